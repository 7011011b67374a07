// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/ClientSmtp.h"

#include "platform/Errore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHostInfo>
#include <QRandomGenerator>
#include <QSslConfiguration>

#include <utility>

namespace {

// How long the client waits for the reply to its QUIT after a refusal.
constexpr int kAttesaQuitDopoErrore = 5000;

QString testoRisposta(const QList<QByteArray> &righe)
{
    QString codice;
    QStringList testi;
    for (const QByteArray &r : righe) {
        if (codice.isEmpty())
            codice = QString::fromLatin1(r.left(3));
        testi << QString::fromLatin1(r.mid(4)).trimmed();
    }
    QString testo = (codice + u' ' + testi.join(u' ')).trimmed();
    for (QChar &c : testo)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    constexpr int kMassimo = 300;
    if (testo.size() > kMassimo)
        testo = testo.left(kMassimo) + QStringLiteral("...");
    return testo;
}

bool etichettaValida(QStringView e)
{
    if (e.isEmpty() || e.size() > 63 || e.startsWith(u'-') || e.endsWith(u'-'))
        return false;
    for (const QChar c : e)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'))
            return false;
    return true;
}

} // namespace

ClientSmtp::ClientSmtp(QObject *parent) : QObject(parent)
{
    m_silenzio.setSingleShot(true);
    connect(&m_silenzio, &QTimer::timeout, this, [this] {
        if (m_fase == Fase::ChiusuraDopoErrore) {
            termina(m_erroreInSospeso, m_descrizioneInSospeso);
            m_socket.abort();
            return;
        }
        // Quit succeeds whatever the server does; the other operations fail.
        termina(m_richiesta == Richiesta::Quit ? 0 : kErroreSilenzio, QStringLiteral("No reply from the server"));
        m_socket.abort();
    });
    connect(&m_socket, &QSslSocket::connected, this, [this] {
        if (m_inCorso && m_fase == Fase::Connessione) {
            m_fase = Fase::Saluto;
            m_silenzio.start(limiteSilenzio);
            if (sicurezza == Sicurezza::SslTls)
                emit stadio(Stadio::Protezione);
        }
    });
    connect(&m_socket, &QSslSocket::encrypted, this, [this] {
        if (!m_inCorso)
            return;
        m_silenzio.start(limiteSilenzio);
        if (m_fase == Fase::Handshake) {
            m_fase = Fase::EhloProtetto;
            invia("EHLO " + nomeSaluto(QHostInfo::localHostName(), m_socket.localAddress()).toLatin1());
        }
    });
    connect(&m_socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errori) {
        // Not ignored: the socket ends the handshake, and connessioneChiusa reports why.
        m_erroriSsl = errori;
        m_certificato = m_socket.peerCertificate();
        for (const QSslError &e : errori)
            if (m_certificato.isNull())
                m_certificato = e.certificate();
    });
    connect(&m_socket, &QSslSocket::readyRead, this, &ClientSmtp::leggi);
    const auto scritti = [this] {
        // A long message still going out is not silence.
        if (m_inCorso)
            m_silenzio.start(limiteSilenzio);
    };
    connect(&m_socket, &QSslSocket::bytesWritten, this, scritti);
    connect(&m_socket, &QSslSocket::encryptedBytesWritten, this, scritti);
    connect(&m_socket, &QSslSocket::errorOccurred, this, [this] { connessioneChiusa(); });
    connect(&m_socket, &QSslSocket::disconnected, this, [this] { connessioneChiusa(); });
}

ClientSmtp::~ClientSmtp()
{
    // The socket's own destruction would otherwise call back into a half-destroyed client.
    m_socket.disconnect(this);
    m_socket.abort();
    dimenticaPassword();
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

QString ClientSmtp::nomeSaluto(const QString &nomeMacchina, const QHostAddress &locale)
{
    QString nome = nomeMacchina;
    if (nome.endsWith(u'.'))
        nome.chop(1);
    bool valido = !nome.isEmpty() && nome.size() <= 253;
    const QStringList etichette = nome.split(u'.');
    for (const QString &e : etichette)
        valido = valido && etichettaValida(e);
    // "192.0.2.1" is an address, not a name.
    bool cifre = valido;
    for (const QChar c : etichette.last())
        cifre = cifre && c.isDigit();
    if (valido && !cifre)
        return nome;

    QHostAddress indirizzo = locale;
    indirizzo.setScopeId(QString());
    bool ok = false;
    const quint32 v4 = indirizzo.toIPv4Address(&ok);
    if (ok)
        return u'[' + QHostAddress(v4).toString() + u']';
    if (indirizzo.protocol() == QAbstractSocket::IPv6Protocol)
        return QStringLiteral("[IPv6:") + indirizzo.toString() + u']';
    return QStringLiteral("[127.0.0.1]");
}

QString ClientSmtp::motivoCertificato(const QList<QSslError> &errori, const QString &host)
{
    QStringList motivi;
    for (const QSslError &e : errori) {
        QString m;
        switch (e.error()) {
        case QSslError::HostNameMismatch:
            m = QStringLiteral("il certificato non appartiene a %1").arg(host);
            break;
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
        case QSslError::CertificateRejected:
        case QSslError::InvalidCaCertificate:
            m = QStringLiteral("il certificato non è garantito da un'autorità attendibile");
            break;
        case QSslError::CertificateExpired:
            m = QStringLiteral("il certificato è scaduto");
            break;
        case QSslError::CertificateNotYetValid:
            m = QStringLiteral("il certificato non è ancora valido");
            break;
        case QSslError::CertificateRevoked:
            m = QStringLiteral("il certificato è stato revocato");
            break;
        case QSslError::NoPeerCertificate:
            m = QStringLiteral("il server non presenta alcun certificato");
            break;
        default:
            m = QStringLiteral("il certificato non è valido");
            break;
        }
        if (!motivi.contains(m))
            motivi << m;
    }
    if (motivi.isEmpty())
        motivi << QStringLiteral("il certificato non è valido");
    return motivi.join(QStringLiteral("; "));
}

QString ClientSmtp::impronta(const QSslCertificate &certificato)
{
    if (certificato.isNull())
        return {};
    return QString::fromLatin1(certificato.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

void ClientSmtp::inizia(Richiesta richiesta)
{
    if (m_inCorso)
        throw Errore(QStringLiteral("Il client SMTP sta già eseguendo un'altra operazione"));
    m_richiesta = richiesta;
    m_inCorso = true;
    m_ultimoErrore.clear();
    m_risposta.clear();
}

void ClientSmtp::termina(int errore, const QString &descrizione)
{
    if (!m_inCorso)
        return;
    m_inCorso = false;
    m_silenzio.stop();
    m_fase = Fase::Ferma;
    m_ultimoErrore = senzaSegreti(descrizione);
    // The login is over either way.
    Password.fill(u'\0');
    Password.clear();
    const Richiesta richiesta = m_richiesta;
    QMetaObject::invokeMethod(
        this, [this, richiesta, errore] { emit RequestDone(richiesta, errore); }, Qt::QueuedConnection);
}

void ClientSmtp::rifiuta(int errore, const QString &descrizione)
{
    // A reply code means the description is the server's reply.
    if (errore >= 100)
        m_risposta = senzaSegreti(descrizione);
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        termina(errore, descrizione);
        m_socket.abort();
        return;
    }
    // Ends the conversation now rather than leaving the server to drop it minutes later.
    m_fase = Fase::ChiusuraDopoErrore;
    m_erroreInSospeso = errore;
    m_descrizioneInSospeso = descrizione;
    m_socket.write("QUIT\r\n");
    m_silenzio.start(qMin(limiteSilenzio, kAttesaQuitDopoErrore));
}

void ClientSmtp::dimenticaPassword()
{
    Password.fill(u'\0');
    Password.clear();
    for (QString &s : m_segreti)
        s.fill(u'\0');
    m_segreti.clear();
}

QString ClientSmtp::senzaSegreti(QString testo) const
{
    // A server might echo what it got; what stands for the password never reaches a text.
    for (const QString &s : m_segreti)
        if (!s.isEmpty())
            testo.replace(s, QStringLiteral("***"));
    return testo;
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
    m_righe.clear();
    m_erroriSsl.clear();
    m_certificato = QSslCertificate();
    m_offreStartTls = false;
    m_metodiAuth.clear();
    for (QString &v : m_segreti)
        v.fill(u'\0');
    m_segreti.clear();
    if (!Password.isEmpty()) {
        const QByteArray utf8 = Password.toUtf8();
        m_segreti << Password << QString::fromLatin1(utf8.toBase64())
                  << QString::fromLatin1(('\0' + Utente.toUtf8() + '\0' + utf8).toBase64());
    }
    if (MessaggioMime::contieneACapo(Utente)) {
        termina(kErroreDati, QStringLiteral("Line break in the user name"));
        return;
    }
    const std::optional<quint16> porta = portaServizio(Port);
    m_host = Host.trimmed();
    if (!porta || m_host.isEmpty()) {
        termina(kErroreConnessione, m_host.isEmpty() ? QStringLiteral("No host") : QStringLiteral("Unknown port"));
        return;
    }
    m_fase = Fase::Connessione;
    m_silenzio.start(limiteSilenzio);
    if (sicurezza == Sicurezza::Nessuna) {
        m_socket.connectToHost(m_host, *porta);
        return;
    }
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    if (!AutoritaAggiuntive.isEmpty())
        conf.setCaCertificates(QSslConfiguration::systemCaCertificates() + AutoritaAggiuntive);
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    m_socket.setSslConfiguration(conf);
    m_socket.setPeerVerifyName(m_host);
    if (sicurezza == Sicurezza::SslTls)
        m_socket.connectToHostEncrypted(m_host, *porta);
    else
        m_socket.connectToHost(m_host, *porta);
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
    for (const MessaggioMime::Allegato &a : Allegati)
        campi << a.nome;
    for (const QString &c : campi)
        if (MessaggioMime::contieneACapo(c)) {
            termina(kErroreDati, QStringLiteral("Line break in an address, the subject or a file name"));
            return;
        }

    MessaggioMime::Dati dati;
    dati.da = HdrFrom;
    dati.a = HdrTo;
    dati.oggetto = HdrSubject;
    dati.righe = Corpo;
    dati.allegati = Allegati;
    dati.data = QDateTime::currentDateTime();
    const auto casuale = [] {
        return QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
               QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    };
    // Base64 and quoted-printable text never hold "=_", so the boundary cannot occur in them.
    dati.confine = "=_Velbora_" + casuale();
    dati.idMessaggio = MessaggioMime::idMessaggio(casuale(), FromName, nomeSaluto(QHostInfo::localHostName(), {}));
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
        m_righe << riga;
        bool ok = riga.size() >= 3;
        const int codice = ok ? riga.left(3).toInt(&ok) : 0;
        // "250-..." lines go on to the last line of the reply, "250 ...".
        if (ok && riga.size() > 3 && riga.at(3) == '-')
            continue;
        const QList<QByteArray> righe = std::exchange(m_righe, {});
        const Fase prima = m_fase;
        rispostaRicevuta(ok ? codice : 0, righe);
        // After STARTTLS whatever came in clear is dropped: it could not have come from
        // the server we are about to verify.
        if (prima == Fase::StartTls && m_fase == Fase::Handshake) {
            m_ricevuti.clear();
            return;
        }
    }
}

void ClientSmtp::salutoEsteso(const QList<QByteArray> &righe)
{
    m_offreStartTls = false;
    m_metodiAuth.clear();
    for (qsizetype i = 1; i < righe.size(); ++i) {
        const QString voce = QString::fromLatin1(righe.at(i).mid(4)).trimmed().toUpper();
        if (voce == QLatin1String("STARTTLS"))
            m_offreStartTls = true;
        else if (voce.startsWith(QLatin1String("AUTH ")) || voce.startsWith(QLatin1String("AUTH=")))
            m_metodiAuth << voce.mid(5).split(u' ', Qt::SkipEmptyParts);
    }
}

void ClientSmtp::dopoSaluto()
{
    if (sicurezza == Sicurezza::StartTls && !m_socket.isEncrypted()) {
        if (!m_offreStartTls) {
            rifiuta(kErroreNoStartTls, QStringLiteral("The server does not offer STARTTLS"));
            return;
        }
        m_fase = Fase::StartTls;
        invia("STARTTLS");
        return;
    }
    accedi();
}

void ClientSmtp::accedi()
{
    if (Utente.isEmpty()) {
        termina(0);
        return;
    }
    // A login goes in clear only when the user chose no security.
    if (sicurezza != Sicurezza::Nessuna && !m_socket.isEncrypted()) {
        rifiuta(kErroreTls, QStringLiteral("Not encrypted"));
        return;
    }
    emit stadio(Stadio::Autenticazione);
    if (m_metodiAuth.contains(QLatin1String("PLAIN"))) {
        m_fase = Fase::AuthPlain;
        invia("AUTH PLAIN " + ('\0' + Utente.toUtf8() + '\0' + Password.toUtf8()).toBase64());
    } else if (m_metodiAuth.contains(QLatin1String("LOGIN"))) {
        m_fase = Fase::AuthLoginUtente;
        invia("AUTH LOGIN");
    } else {
        rifiuta(kErroreNoAutenticazione, QStringLiteral("No supported AUTH mechanism"));
    }
}

void ClientSmtp::rispostaRicevuta(int codice, const QList<QByteArray> &righe)
{
    if (!m_inCorso)
        return;
    const QString rifiuto = testoRisposta(righe);
    const int errore = codice > 0 ? codice : kErroreConnessione;
    const QByteArray nome = nomeSaluto(QHostInfo::localHostName(), m_socket.localAddress()).toLatin1();
    switch (m_fase) {
    case Fase::Saluto:
        if (codice != 220) {
            rifiuta(errore, rifiuto);
        } else if (sicurezza == Sicurezza::Nessuna && Utente.isEmpty()) {
            m_fase = Fase::Helo;
            invia("HELO " + nome);
        } else {
            m_fase = Fase::Ehlo;
            invia("EHLO " + nome);
        }
        break;
    case Fase::Helo:
        if (codice == 250)
            termina(0);
        else
            rifiuta(errore, rifiuto);
        break;
    case Fase::Ehlo:
    case Fase::EhloProtetto:
        if (codice != 250) {
            rifiuta(errore, rifiuto);
            break;
        }
        salutoEsteso(righe);
        if (m_fase == Fase::Ehlo)
            dopoSaluto();
        else
            accedi();
        break;
    case Fase::StartTls:
        if (codice != 220) {
            rifiuta(errore, rifiuto);
            break;
        }
        m_fase = Fase::Handshake;
        emit stadio(Stadio::Protezione);
        m_silenzio.start(limiteSilenzio);
        m_socket.startClientEncryption();
        break;
    case Fase::AuthPlain:
    case Fase::AuthLoginFine:
        if (codice == 235)
            termina(0);
        else
            rifiuta(errore, rifiuto);
        break;
    case Fase::AuthLoginUtente:
        if (codice != 334) {
            rifiuta(errore, rifiuto);
            break;
        }
        m_fase = Fase::AuthLoginPassword;
        invia(Utente.toUtf8().toBase64());
        break;
    case Fase::AuthLoginPassword:
        if (codice != 334) {
            rifiuta(errore, rifiuto);
            break;
        }
        m_fase = Fase::AuthLoginFine;
        invia(Password.toUtf8().toBase64());
        break;
    case Fase::MailFrom:
        if (codice == 250) {
            m_destinatario = 0;
            prossimoDestinatario();
        } else {
            rifiuta(errore, rifiuto);
        }
        break;
    case Fase::RcptTo:
        if (codice == 250 || codice == 251) {
            ++m_destinatario;
            prossimoDestinatario();
        } else {
            rifiuta(errore, rifiuto);
        }
        break;
    case Fase::Data:
        if (codice == 354) {
            m_fase = Fase::FineMessaggio;
            m_socket.write(m_messaggio);
            m_silenzio.start(limiteSilenzio);
        } else {
            rifiuta(errore, rifiuto);
        }
        break;
    case Fase::FineMessaggio:
        if (codice == 250)
            termina(0);
        else
            rifiuta(errore, rifiuto);
        break;
    case Fase::Quit:
        // Whatever the reply, the conversation is over once the connection is closed.
        m_fase = Fase::Chiusura;
        m_socket.disconnectFromHost();
        if (m_socket.state() == QAbstractSocket::UnconnectedState)
            termina(0);
        break;
    case Fase::ChiusuraDopoErrore:
        m_socket.disconnectFromHost();
        if (m_socket.state() == QAbstractSocket::UnconnectedState)
            termina(m_erroreInSospeso, m_descrizioneInSospeso);
        break;
    case Fase::Ferma:
    case Fase::Connessione:
    case Fase::Handshake:
    case Fase::Chiusura:
        break;
    }
}

void ClientSmtp::connessioneChiusa()
{
    if (!m_inCorso)
        return;
    if (m_fase == Fase::ChiusuraDopoErrore) {
        termina(m_erroreInSospeso, m_descrizioneInSospeso);
    } else if (m_fase == Fase::Quit || m_fase == Fase::Chiusura || m_richiesta == Richiesta::Quit) {
        termina(0);
    } else if (!m_erroriSsl.isEmpty()) {
        termina(kErroreCertificato, motivoCertificato(m_erroriSsl, m_host));
    } else if (m_socket.error() == QAbstractSocket::SslHandshakeFailedError || m_fase == Fase::Handshake ||
               (sicurezza == Sicurezza::SslTls && m_fase == Fase::Saluto && !m_socket.isEncrypted())) {
        termina(kErroreTls, m_socket.errorString());
    } else {
        termina(kErroreConnessione, m_socket.errorString());
    }
    if (m_socket.state() != QAbstractSocket::UnconnectedState)
        m_socket.abort();
}
