#include "mail/ClientSmtp.h"

#include "mail/MessaggioMime.h"
#include "platform/Errore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

ClientSmtp::ClientSmtp(QObject *parent) : QObject(parent)
{
    m_silenzio.setSingleShot(true);
    connect(&m_silenzio, &QTimer::timeout, this, [this] {
        // Quit succeeds whatever the server does; the other operations fail.
        termina(m_richiesta == Richiesta::Quit ? 0 : kErroreSilenzio,
                QStringLiteral("No reply from the server"));
        m_socket.abort();
    });
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        if (m_inCorso && m_fase == Fase::Connessione) {
            m_fase = Fase::Saluto;
            m_silenzio.start(limiteSilenzio);
        }
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, &ClientSmtp::leggi);
    connect(&m_socket, &QTcpSocket::bytesWritten, this, [this] {
        // A long message still going out is not silence.
        if (m_inCorso)
            m_silenzio.start(limiteSilenzio);
    });
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] { connessioneChiusa(); });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] { connessioneChiusa(); });
}

ClientSmtp::~ClientSmtp()
{
    // The socket's own destruction would otherwise call back into a half-destroyed client.
    m_socket.disconnect(this);
    m_socket.abort();
}

bool ClientSmtp::connesso() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState || m_socket.state() == QAbstractSocket::ClosingState;
}

std::optional<quint16> ClientSmtp::portaServizio(const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool numero = true;
    for (const QChar c : t)
        numero = numero && c >= u'0' && c <= u'9';
    if (numero) {
        bool ok = false;
        const uint porta = t.toUInt(&ok);
        if (ok && porta >= 1 && porta <= 65535)
            return quint16(porta);
        return std::nullopt;
    }
    static const struct
    {
        const char *nome;
        quint16 porta;
    } servizi[] = {{"smtp", 25}, {"submission", 587}, {"smtps", 465}};
    for (const auto &s : servizi)
        if (t.compare(QLatin1String(s.nome), Qt::CaseInsensitive) == 0)
            return s.porta;
    return std::nullopt;
}

void ClientSmtp::inizia(Richiesta richiesta)
{
    if (m_inCorso)
        throw Errore(QStringLiteral("Il client SMTP sta già eseguendo un'altra operazione"));
    m_richiesta = richiesta;
    m_inCorso = true;
    m_ultimoErrore.clear();
}

void ClientSmtp::termina(int errore, const QString &descrizione)
{
    if (!m_inCorso)
        return;
    m_inCorso = false;
    m_silenzio.stop();
    m_fase = Fase::Ferma;
    m_ultimoErrore = descrizione;
    const Richiesta richiesta = m_richiesta;
    QMetaObject::invokeMethod(
        this, [this, richiesta, errore] { emit RequestDone(richiesta, errore); }, Qt::QueuedConnection);
}

void ClientSmtp::invia(const QByteArray &comando)
{
    m_socket.write(comando + "\r\n");
    m_silenzio.start(limiteSilenzio);
}

void ClientSmtp::Open()
{
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        throw Errore(QStringLiteral("Una connessione al server SMTP è già in corso"));
    inizia(Richiesta::Open);
    m_ricevuti.clear();
    if (MessaggioMime::contieneACapo(SignOn)) {
        termina(kErroreDati, QStringLiteral("Line break in the sign-on name"));
        return;
    }
    const std::optional<quint16> porta = portaServizio(Port);
    const QString host = Host.trimmed();
    if (!porta || host.isEmpty()) {
        termina(kErroreConnessione, host.isEmpty() ? QStringLiteral("No host") : QStringLiteral("Unknown port"));
        return;
    }
    m_fase = Fase::Connessione;
    m_silenzio.start(limiteSilenzio);
    m_socket.connectToHost(host, *porta);
}

void ClientSmtp::Mail()
{
    inizia(Richiesta::Mail);
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        termina(kErroreStato, QStringLiteral("Not connected"));
        return;
    }

    // Nothing the user typed may end a command or a header line early.
    QStringList campi = {FromName, HdrFrom, HdrSubject};
    campi << HdrTo << ListaDestinatari;
    QList<MessaggioMime::Allegato> allegati;
    for (const QString &percorso : Allegati)
        allegati.append({QFileInfo(percorso).fileName(), {}});
    for (const MessaggioMime::Allegato &a : allegati)
        campi << a.nome;
    for (const QString &c : campi)
        if (MessaggioMime::contieneACapo(c)) {
            termina(kErroreDati, QStringLiteral("Line break in an address, the subject or a file name"));
            return;
        }

    for (qsizetype i = 0; i < Allegati.size(); ++i) {
        QFile f(Allegati.at(i));
        if (!f.open(QIODevice::ReadOnly)) {
            termina(kErroreDati, QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(Allegati.at(i))));
            return;
        }
        allegati[i].contenuto = f.readAll();
    }

    MessaggioMime::Dati dati;
    dati.da = HdrFrom;
    dati.a = HdrTo;
    dati.oggetto = HdrSubject;
    dati.righe = Corpo;
    dati.allegati = allegati;
    dati.data = QDateTime::currentDateTime();
    // Base64 and quoted-printable text never hold "=_", so the boundary cannot occur in them.
    dati.confine = "=_Velbora_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
                   QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    m_messaggio = MessaggioMime::puntiRaddoppiati(MessaggioMime::componi(dati)) + ".\r\n";

    m_fase = Fase::MailFrom;
    invia("MAIL FROM:<" + MessaggioMime::indirizzoNudo(FromName).toUtf8() + '>');
}

void ClientSmtp::Quit()
{
    inizia(Richiesta::Quit);
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        termina(0);
        return;
    }
    m_fase = Fase::Quit;
    invia("QUIT");
}

void ClientSmtp::prossimoDestinatario()
{
    if (m_destinatario < ListaDestinatari.size()) {
        m_fase = Fase::RcptTo;
        invia("RCPT TO:<" + MessaggioMime::indirizzoNudo(ListaDestinatari.at(m_destinatario)).toUtf8() + '>');
    } else {
        m_fase = Fase::Data;
        invia("DATA");
    }
}

void ClientSmtp::leggi()
{
    m_ricevuti += m_socket.readAll();
    if (m_inCorso)
        m_silenzio.start(limiteSilenzio);
    qsizetype fine;
    while ((fine = m_ricevuti.indexOf('\n')) >= 0) {
        QByteArray riga = m_ricevuti.left(fine);
        m_ricevuti.remove(0, fine + 1);
        if (riga.endsWith('\r'))
            riga.chop(1);
        bool ok = riga.size() >= 3;
        const int codice = ok ? riga.left(3).toInt(&ok) : 0;
        // "250-..." lines go on to the last line of the reply, "250 ...".
        if (ok && riga.size() > 3 && riga.at(3) == '-')
            continue;
        rispostaRicevuta(ok ? codice : 0, riga);
    }
}

void ClientSmtp::rispostaRicevuta(int codice, const QByteArray &riga)
{
    if (!m_inCorso)
        return;
    const QString rifiuto = QString::fromLatin1(riga);
    const int errore = codice > 0 ? codice : kErroreConnessione;
    switch (m_fase) {
    case Fase::Saluto:
        if (codice == 220) {
            m_fase = Fase::Helo;
            invia("HELO " + SignOn.toUtf8());
        } else {
            // A server that does not greet us is not talked to further.
            termina(errore, rifiuto);
            m_socket.abort();
        }
        break;
    case Fase::Helo:
        termina(codice == 250 ? 0 : errore, rifiuto);
        break;
    case Fase::MailFrom:
        if (codice == 250) {
            m_destinatario = 0;
            prossimoDestinatario();
        } else {
            termina(errore, rifiuto);
        }
        break;
    case Fase::RcptTo:
        if (codice == 250 || codice == 251) {
            ++m_destinatario;
            prossimoDestinatario();
        } else {
            termina(errore, rifiuto);
        }
        break;
    case Fase::Data:
        if (codice == 354) {
            m_fase = Fase::FineMessaggio;
            m_socket.write(m_messaggio);
            m_silenzio.start(limiteSilenzio);
        } else {
            termina(errore, rifiuto);
        }
        break;
    case Fase::FineMessaggio:
        termina(codice == 250 ? 0 : errore, rifiuto);
        break;
    case Fase::Quit:
        // Whatever the reply, the conversation is over once the connection is closed.
        m_fase = Fase::Chiusura;
        m_socket.disconnectFromHost();
        if (m_socket.state() == QAbstractSocket::UnconnectedState)
            termina(0);
        break;
    case Fase::Ferma:
    case Fase::Connessione:
    case Fase::Chiusura:
        break;
    }
}

void ClientSmtp::connessioneChiusa()
{
    if (!m_inCorso)
        return;
    if (m_fase == Fase::Quit || m_fase == Fase::Chiusura || m_richiesta == Richiesta::Quit)
        termina(0);
    else
        termina(kErroreConnessione, m_socket.errorString());
}
