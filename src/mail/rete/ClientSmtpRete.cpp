// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/rete/ClientSmtpRete.h"

#include "platform/Errore.h"

#include <QDateTime>
#include <QHostInfo>
#include <QRandomGenerator>
#include <QSslConfiguration>

#include <utility>

namespace {

// How long the client waits for the reply to its QUIT after a refusal.
constexpr int kAttesaQuitDopoErrore = 5000;
// How long the second connection after a failed handshake waits for a greeting.
constexpr int kAttesaSonda = 5000;

// Joins a reply into one line for messages: "550-No such" and "550 user" become "550 No such
// user". The code comes from the first line, and from every line the first four characters, code
// and separator, are dropped.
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
    // Control characters become spaces, so a server's reply cannot break the line or upset the
    // display where the text is shown.
    for (QChar &c : testo)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    // The limit applies before the dots are added, so a shortened text has 303 characters.
    constexpr int kMassimo = 300;
    if (testo.size() > kMassimo)
        testo = testo.left(kMassimo) + QStringLiteral("...");
    return testo;
}

// Accepts one label of a host name: 1 to 63 ASCII letters, digits or hyphens, with no hyphen at
// either end. "mail-1" passes; "-mail" and "mio_pc" do not.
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

// The client is a state machine driven by socket signals and two timers: m_fase tells which reply
// is awaited, and every operation goes from inizia to termina. m_silenzio limits the wait for the
// server and is restarted by traffic. m_attesaSaluto is shorter-lived: it only covers the wait for
// the greeting on a connection opened in clear.
ClientSmtpRete::ClientSmtpRete(QObject *parent) : ClientSmtp(parent)
{
    m_silenzio.setSingleShot(true);
    m_attesaSaluto.setSingleShot(true);
    // A server that expects TLS from the first byte stays silent on a clear connection, waiting
    // for the client. The probe is started only if not a single byte has come, and the first
    // connection keeps waiting meanwhile.
    connect(&m_attesaSaluto, &QTimer::timeout, this, [this] {
        if (m_inCorso && m_fase == Fase::Saluto && m_ricevuti.isEmpty() && sicurezza != Sicurezza::SslTls)
            sondaTls();
    });
    connect(&m_silenzio, &QTimer::timeout, this, [this] {
        // While probing or closing after a refusal, the real cause is already known. It is
        // reported in place of the silence, which would hide it.
        if (m_fase == Fase::Sonda) {
            fermaSonda();
            termina(m_erroreInSospeso, m_descrizioneInSospeso);
            return;
        }
        if (m_fase == Fase::ChiusuraDopoErrore) {
            // termina comes before abort: once the operation is over, the signals caused by abort
            // reach connessioneChiusa with nothing in progress and cannot report a second result.
            termina(m_erroreInSospeso, m_descrizioneInSospeso);
            presa().abort();
            return;
        }
        // Quit succeeds whatever the server does; the other operations fail.
        termina(m_richiesta == Richiesta::Quit ? 0 : kErroreSilenzio, QStringLiteral("No reply from the server"));
        presa().abort();
    });
}

QSslSocket &ClientSmtpRete::presa()
{
    // Made with the first conversation: a TLS socket loads and sets up the TLS library,
    // which nothing needs before mail is sent.
    if (m_presa)
        return *m_presa;
    m_presa = std::make_unique<QSslSocket>();
    // The signal also comes for SSL/TLS, where it means only that TCP is up and the handshake
    // still has to run. The phase is Saluto in both cases, since the greeting is the next thing to
    // read.
    connect(m_presa.get(), &QSslSocket::connected, this, [this] {
        if (m_inCorso && m_fase == Fase::Connessione) {
            m_fase = Fase::Saluto;
            m_silenzio.start(limiteSilenzio);
            if (sicurezza == Sicurezza::SslTls)
                emit stadio(Stadio::Protezione);
            else
                m_attesaSaluto.start(attesaSaluto);
        }
    });
    connect(m_presa.get(), &QSslSocket::encrypted, this, [this] {
        if (!m_inCorso)
            return;
        m_silenzio.start(limiteSilenzio);
        // Handshake is the phase of a STARTTLS upgrade, after which the server expects a new EHLO,
        // since what it offered in clear no longer counts. With SSL/TLS from the start the phase
        // is still Saluto and the client waits for the greeting.
        if (m_fase == Fase::Handshake) {
            m_fase = Fase::EhloProtetto;
            invia("EHLO " + nomeSaluto(QHostInfo::localHostName(), m_presa->localAddress()).toLatin1());
        }
    });
    connect(m_presa.get(), &QSslSocket::sslErrors, this, [this](const QList<QSslError> &errori) {
        // Not ignored: the socket ends the handshake, and connessioneChiusa reports why.
        m_erroriSsl = errori;
        // Some failures leave the socket without a peer certificate. The first one found in the
        // errors is then taken, so that improntaServer has something to work on.
        QSslCertificate certificato = m_presa->peerCertificate();
        for (const QSslError &e : errori)
            if (certificato.isNull())
                certificato = e.certificate();
        m_certificato = certificato;
    });
    connect(m_presa.get(), &QSslSocket::readyRead, this, &ClientSmtpRete::leggi);
    const auto scritti = [this] {
        // A long message still going out is not silence.
        if (m_inCorso)
            m_silenzio.start(limiteSilenzio);
    };
    connect(m_presa.get(), &QSslSocket::bytesWritten, this, scritti);
    connect(m_presa.get(), &QSslSocket::encryptedBytesWritten, this, scritti);
    // One failure can emit both signals. connessioneChiusa finishes the operation at the first and
    // finds nothing in progress at the second.
    connect(m_presa.get(), &QSslSocket::errorOccurred, this, [this] { connessioneChiusa(); });
    connect(m_presa.get(), &QSslSocket::disconnected, this, [this] { connessioneChiusa(); });
    return *m_presa;
}

ClientSmtpRete::~ClientSmtpRete()
{
    fermaSonda();
    // The socket's own destruction would otherwise call back into a half-destroyed client.
    if (m_presa) {
        m_presa->disconnect(this);
        m_presa->abort();
    }
    dimenticaPassword();
}

// Looks at m_presa directly, because presa() would create the socket just to answer the question.
// A connection still sending its last data in ClosingState counts as connected.
bool ClientSmtpRete::connesso() const
{
    return m_presa && (m_presa->state() == QAbstractSocket::ConnectedState ||
                       m_presa->state() == QAbstractSocket::ClosingState);
}

// The certificate is recorded when verification reports errors and cleared by Open. With none
// recorded the result is an empty string.
QString ClientSmtpRete::improntaServer() const
{
    return m_certificato && !m_certificato->isNull() ? impronta(*m_certificato) : QString();
}

QString ClientSmtpRete::nomeSaluto(const QString &nomeMacchina, const QHostAddress &locale)
{
    QString nome = nomeMacchina;
    if (nome.endsWith(u'.'))
        nome.chop(1);
    bool valido = !nome.isEmpty() && nome.size() <= 253;
    // Splitting an empty name still gives one empty label, so the call to last() below is valid
    // even then.
    const QStringList etichette = nome.split(u'.');
    for (const QString &e : etichette)
        valido = valido && etichettaValida(e);
    // "192.0.2.1" is an address, not a name.
    bool cifre = valido;
    for (const QChar c : etichette.last())
        cifre = cifre && c.isDigit();
    if (valido && !cifre)
        return nome;

    // The scope names an interface of this machine and means nothing to the server: "fe80::1%eth0"
    // is sent as "[IPv6:fe80::1]".
    QHostAddress indirizzo = locale;
    indirizzo.setScopeId(QString());
    bool ok = false;
    const quint32 v4 = indirizzo.toIPv4Address(&ok);
    if (ok)
        return u'[' + QHostAddress(v4).toString() + u']';
    if (indirizzo.protocol() == QAbstractSocket::IPv6Protocol)
        return QStringLiteral("[IPv6:") + indirizzo.toString() + u']';
    // Reached with a null address, which is what Mail passes when it only needs a name for the
    // message identifier.
    return QStringLiteral("[127.0.0.1]");
}

// Marks the client busy and clears the results of the previous operation. A second operation
// before termina throws and leaves the running one untouched.
void ClientSmtpRete::inizia(Richiesta richiesta)
{
    if (m_inCorso)
        throw Errore(QStringLiteral("Il client SMTP sta già eseguendo un'altra operazione"));
    m_richiesta = richiesta;
    m_inCorso = true;
    m_ultimoErrore.clear();
    m_risposta.clear();
}

// Ends the current operation and announces its result. Several paths may arrive here for the same
// failure; the first one wins and the rest return at once, so each operation gives one
// RequestDone.
void ClientSmtpRete::termina(int errore, const QString &descrizione)
{
    if (!m_inCorso)
        return;
    m_inCorso = false;
    m_silenzio.stop();
    m_attesaSaluto.stop();
    fermaSonda();
    m_fase = Fase::Ferma;
    m_ultimoErrore = senzaSegreti(descrizione);
    // The login is over either way.
    Password.fill(u'\0');
    Password.clear();
    const Richiesta richiesta = m_richiesta;
    // Queued, so the receiver runs after the socket handler in progress has returned and may start
    // the next operation from its slot. The request is copied because m_richiesta could belong to
    // a new operation by then.
    QMetaObject::invokeMethod(
        this, [this, richiesta, errore] { emit RequestDone(richiesta, errore); }, Qt::QueuedConnection);
}

// Fails the operation after a reply that rules out going on. If still connected, it says QUIT
// first and holds the error back; the server's answer, the closing of the connection or the timer
// then delivers it.
void ClientSmtpRete::rifiuta(int errore, const QString &descrizione)
{
    // A reply code means the description is the server's reply.
    if (errore >= 100)
        m_risposta = senzaSegreti(descrizione);
    if (presa().state() != QAbstractSocket::ConnectedState) {
        termina(errore, descrizione);
        presa().abort();
        return;
    }
    // Ends the conversation now rather than leaving the server to drop it minutes later.
    m_fase = Fase::ChiusuraDopoErrore;
    m_erroreInSospeso = errore;
    m_descrizioneInSospeso = descrizione;
    presa().write("QUIT\r\n");
    // The shorter limit wins: with a limiteSilenzio of 60000 the wait is 5000, and with 3000 it
    // stays 3000.
    m_silenzio.start(qMin(limiteSilenzio, kAttesaQuitDopoErrore));
}

// For errors that carry one of the client's own codes but whose text is still the server's reply.
// rifiuta alone would not keep that text in m_risposta for a code below 100.
void ClientSmtpRete::rifiutaRisposta(int errore, const QString &risposta)
{
    m_risposta = senzaSegreti(risposta);
    rifiuta(errore, risposta);
}

void ClientSmtpRete::fermaSonda()
{
    if (!m_sonda)
        return;
    // Disconnected before abort, which could otherwise emit signals and run the probe's handlers
    // while it is being discarded.
    m_sonda->disconnect(this);
    m_sonda->abort();
    // Possibly inside one of its own signals.
    m_sonda.release()->deleteLater();
}

// Opens a second connection to the same port, this time with TLS at once, to explain a missing
// greeting. A successful handshake means the chosen security does not suit the port, and the
// operation ends with kErroreSoloTls.
void ClientSmtpRete::sondaTls()
{
    fermaSonda();
    m_sonda = std::make_unique<QSslSocket>();
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    // It only learns whether TLS answers: nothing is sent over it, so no certificate matters.
    conf.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_sonda->setSslConfiguration(conf);
    connect(m_sonda.get(), &QSslSocket::encrypted, this, [this] {
        // The greeting may have arrived on the first connection while the probe was still shaking
        // hands. The result then no longer matters.
        if (!m_inCorso || m_fase != Fase::Saluto)
            return;
        termina(kErroreSoloTls, QStringLiteral("No greeting; the server speaks TLS at once"));
        presa().abort();
    });
    // Anything else tells nothing: the first connection goes on waiting for its greeting.
    connect(m_sonda.get(), &QSslSocket::errorOccurred, this, [this] { fermaSonda(); });
    m_sonda->connectToHostEncrypted(m_host, m_porta);
}

// The reverse of sondaTls: after a failed SSL/TLS start it connects in clear and looks for a
// greeting. The TLS error is set aside first and remains the result unless the greeting proves
// that the server begins without TLS.
void ClientSmtpRete::sondaInChiaro(const QString &descrizione)
{
    m_fase = Fase::Sonda;
    m_erroreInSospeso = kErroreTls;
    m_descrizioneInSospeso = descrizione;
    m_silenzio.start(qMin(limiteSilenzio, kAttesaSonda));
    fermaSonda();
    m_ricevutiSonda.clear();
    m_sonda = std::make_unique<QSslSocket>();
    connect(m_sonda.get(), &QSslSocket::readyRead, this, [this] {
        m_ricevutiSonda += m_sonda->readAll();
        // A greeting may arrive in pieces, so it waits for a whole line. The 512-byte limit stops
        // the collection when a server sends data without a line end.
        if (!m_ricevutiSonda.contains('\n') && m_ricevutiSonda.size() < 512)
            return;
        // A greeting in clear: an SMTP server that does not start with TLS.
        const bool inChiaro = m_ricevutiSonda.startsWith("220");
        if (inChiaro) {
            m_sonda->write("QUIT\r\n");
            // termina discards the probe with abort, which drops unsent data, so QUIT has to be
            // pushed out before that.
            m_sonda->flush();
        }
        termina(inChiaro ? kErroreSenzaTls : m_erroreInSospeso,
                inChiaro ? QStringLiteral("The server greets in clear") : m_descrizioneInSospeso);
    });
    const auto fallita = [this] {
        if (m_inCorso && m_fase == Fase::Sonda)
            termina(m_erroreInSospeso, m_descrizioneInSospeso);
    };
    connect(m_sonda.get(), &QSslSocket::errorOccurred, this, fallita);
    connect(m_sonda.get(), &QSslSocket::disconnected, this, fallita);
    m_sonda->connectToHost(m_host, m_porta);
}

// Also empties m_segreti, after which senzaSegreti has nothing left to replace. Texts that still
// need masking must go through it earlier.
void ClientSmtpRete::dimenticaPassword()
{
    Password.fill(u'\0');
    Password.clear();
    for (QString &s : m_segreti)
        s.fill(u'\0');
    m_segreti.clear();
}

QString ClientSmtpRete::senzaSegreti(QString testo) const
{
    // A server might echo what it got; what stands for the password never reaches a text.
    for (const QString &s : m_segreti)
        if (!s.isEmpty())
            testo.replace(s, QStringLiteral("***"));
    return testo;
}

// Adds the line end, so commands are passed without one. It does not look for line breaks inside
// the command: callers must have checked whatever the user typed.
void ClientSmtpRete::invia(const QByteArray &comando)
{
    presa().write(comando + "\r\n");
    m_silenzio.start(limiteSilenzio);
}

// Starts a connection and returns at once. Calling it in the wrong state throws, while bad data
// and network failures arrive through RequestDone. Everything learned from the previous server is
// cleared first, so its extensions and certificate cannot be taken for those of the new one.
void ClientSmtpRete::Open()
{
    if (presa().state() != QAbstractSocket::UnconnectedState)
        throw Errore(QStringLiteral("Una connessione al server SMTP è già in corso"));
    inizia(Richiesta::Open);
    m_ricevuti.clear();
    m_righe.clear();
    m_erroriSsl.clear();
    m_certificato.reset();
    m_offreStartTls = false;
    m_metodiAuth.clear();
    for (QString &v : m_segreti)
        v.fill(u'\0');
    m_segreti.clear();
    // The forms in which the password can travel or come back: as typed, in Base64 as AUTH LOGIN
    // sends it, and in Base64 with the user name between zero bytes as AUTH PLAIN does.
    // senzaSegreti masks all three.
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
    // Checked before any connection is tried, so these failures leave the socket unconnected and
    // Open can be called again.
    if (!porta || m_host.isEmpty()) {
        termina(kErroreConnessione, m_host.isEmpty() ? QStringLiteral("No host") : QStringLiteral("Unknown port"));
        return;
    }
    m_porta = *porta;
    m_fase = Fase::Connessione;
    m_silenzio.start(limiteSilenzio);
    if (sicurezza == Sicurezza::Nessuna) {
        presa().connectToHost(m_host, *porta);
        return;
    }
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    // setCaCertificates replaces the whole list, so the system's authorities are loaded first and
    // the additional ones appended. Otherwise adding one authority would stop ordinary providers
    // from being recognised.
    if (!AutoritaAggiuntive.isEmpty()) {
        QList<QSslCertificate> autorita = QSslConfiguration::systemCaCertificates();
        for (const QByteArray &pem : AutoritaAggiuntive)
            autorita += QSslCertificate::fromData(pem, QSsl::Pem);
        conf.setCaCertificates(autorita);
    }
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    presa().setSslConfiguration(conf);
    // Sets the name the certificate has to match. It is set for STARTTLS too, although that
    // handshake starts only later on the same socket.
    presa().setPeerVerifyName(m_host);
    if (sicurezza == Sicurezza::SslTls)
        presa().connectToHostEncrypted(m_host, *porta);
    else
        presa().connectToHost(m_host, *porta);
}

// Sends one message over the connection made by Open. The whole message is composed before the
// first command, and the replies then lead through MAIL FROM, one RCPT TO per recipient, DATA and
// the text. Faults found here use termina rather than rifiuta, as no command has been sent and the
// connection can stay open.
void ClientSmtpRete::Mail()
{
    inizia(Richiesta::Mail);
    if (presa().state() != QAbstractSocket::ConnectedState) {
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
    // Two 64-bit numbers in hexadecimal, at most 32 digits. It is called twice, so the boundary
    // and the message identifier do not share a value.
    const auto casuale = [] {
        return QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
               QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    };
    // Base64 and quoted-printable text never hold "=_", so the boundary cannot occur in them.
    dati.confine = "=_Velbora_" + casuale();
    dati.idMessaggio = MessaggioMime::idMessaggio(casuale(), FromName, nomeSaluto(QHostInfo::localHostName(), {}));
    // A line holding a single dot ends the message in SMTP, so dots at the start of a line are
    // doubled and the real end is added afterwards. The composed text has to finish with a line
    // end for that last dot to stand alone.
    m_messaggio = MessaggioMime::puntiRaddoppiati(MessaggioMime::componi(dati)) + ".\r\n";

    m_fase = Fase::MailFrom;
    invia("MAIL FROM:<" + MessaggioMime::indirizzoNudo(FromName).toUtf8() + '>');
}

// Having no connection to close counts as success, so callers can use it without checking connesso
// first.
void ClientSmtpRete::Quit()
{
    inizia(Richiesta::Quit);
    if (presa().state() != QAbstractSocket::ConnectedState) {
        termina(0);
        return;
    }
    m_fase = Fase::Quit;
    invia("QUIT");
}

// m_destinatario is the index of the next recipient and grows only after the server accepts one.
// With two recipients it sends RCPT TO at 0 and 1, and at 2 it moves on to DATA.
void ClientSmtpRete::prossimoDestinatario()
{
    if (m_destinatario < ListaDestinatari.size()) {
        m_fase = Fase::RcptTo;
        invia("RCPT TO:<" + MessaggioMime::indirizzoNudo(ListaDestinatari.at(m_destinatario)).toUtf8() + '>');
    } else {
        m_fase = Fase::Data;
        invia("DATA");
    }
}

// Data arrives in arbitrary pieces: an unfinished line stays in m_ricevuti and the lines of an
// unfinished reply stay in m_righe until a later call completes them. One call may also hold
// several replies, which are handled in order.
void ClientSmtpRete::leggi()
{
    m_ricevuti += presa().readAll();
    if (m_inCorso)
        m_silenzio.start(limiteSilenzio);
    // It greets: no question of TLS.
    if (m_fase != Fase::Sonda) {
        m_attesaSaluto.stop();
        fermaSonda();
    }
    qsizetype fine;
    while ((fine = m_ricevuti.indexOf('\n')) >= 0) {
        QByteArray riga = m_ricevuti.left(fine);
        m_ricevuti.remove(0, fine + 1);
        if (riga.endsWith('\r'))
            riga.chop(1);
        m_righe << riga;
        // A line without a numeric code is passed on as code 0, which rispostaRicevuta turns into
        // kErroreConnessione.
        bool ok = riga.size() >= 3;
        const int codice = ok ? riga.left(3).toInt(&ok) : 0;
        // "250-..." lines go on to the last line of the reply, "250 ...".
        if (ok && riga.size() > 3 && riga.at(3) == '-')
            continue;
        // Takes the lines and empties m_righe in one step, so the next reply starts afresh
        // whatever the handler does.
        const QList<QByteArray> righe = std::exchange(m_righe, {});
        // Remembered because the handler changes m_fase, and the test below needs the phase on
        // both sides of the call.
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

// Takes one complete reply and, by the current phase, sends the next command or ends the
// operation. Replies that arrive with no operation in progress are ignored.
void ClientSmtpRete::rispostaRicevuta(int codice, const QList<QByteArray> &righe)
{
    if (!m_inCorso)
        return;
    const QString rifiuto = testoRisposta(righe);
    const int errore = codice > 0 ? codice : kErroreConnessione;
    // 530: the server wants STARTTLS or a login first; the reply's own words say which.
    if (codice == 530 && m_fase != Fase::Quit && m_fase != Fase::ChiusuraDopoErrore) {
        if (!presa().isEncrypted() && rifiuto.contains(QLatin1String("STARTTLS"), Qt::CaseInsensitive)) {
            rifiutaRisposta(kErroreRichiedeStartTls, rifiuto);
            return;
        }
        if (Utente.isEmpty()) {
            rifiutaRisposta(kErroreRichiedeAccesso, rifiuto);
            return;
        }
    }
    const QByteArray nome = nomeSaluto(QHostInfo::localHostName(), presa().localAddress()).toLatin1();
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
        // The extensions are read from each EHLO reply before deciding how to go on. The first
        // reply leads to dopoSaluto; the one after the upgrade goes straight to the login.
        salutoEsteso(righe);
        if (m_fase == Fase::Ehlo)
            dopoSaluto();
        else
            accedi();
        break;
    case Fase::StartTls:
    case Fase::AuthPlain:
    case Fase::AuthLoginFine:
    case Fase::AuthLoginUtente:
    case Fase::AuthLoginPassword:
        rispostaAccesso(codice, errore, rifiuto);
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
        // 251 means the recipient is not local but the server will forward the message, so it
        // counts as accepted. Any other code ends the whole operation before DATA, and the
        // recipients already accepted get nothing either.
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
            // Written directly and not through invia, because the message already carries its
            // closing dot and line end.
            presa().write(m_messaggio);
            m_silenzio.start(limiteSilenzio);
        } else {
            rifiuta(errore, rifiuto);
        }
        break;
    case Fase::FineMessaggio:
        // Only this reply means that the server has taken the message. The connection stays open
        // for another Mail or for Quit.
        if (codice == 250)
            termina(0);
        else
            rifiuta(errore, rifiuto);
        break;
    case Fase::Quit:
        // Whatever the reply, the conversation is over once the connection is closed.
        m_fase = Fase::Chiusura;
        presa().disconnectFromHost();
        // The socket may close at once or later, once pending data is out. In the second case the
        // disconnected signal brings connessioneChiusa, which ends the operation with the same
        // result.
        if (presa().state() == QAbstractSocket::UnconnectedState)
            termina(0);
        break;
    case Fase::ChiusuraDopoErrore:
        presa().disconnectFromHost();
        if (presa().state() == QAbstractSocket::UnconnectedState)
            termina(m_erroreInSospeso, m_descrizioneInSospeso);
        break;
    case Fase::Ferma:
    case Fase::Connessione:
    case Fase::Handshake:
    case Fase::Chiusura:
        break;
    }
}

// Gives the reason for a lost connection, with the most specific cause first. A refusal already
// received outranks the closing that follows it, and a closing during Quit is a success.
void ClientSmtpRete::connessioneChiusa()
{
    if (!m_inCorso || m_fase == Fase::Sonda)
        return;
    if (m_fase == Fase::ChiusuraDopoErrore) {
        termina(m_erroreInSospeso, m_descrizioneInSospeso);
    } else if (m_fase == Fase::Quit || m_fase == Fase::Chiusura || m_richiesta == Richiesta::Quit) {
        termina(0);
    } else if (!m_erroriSsl.isEmpty()) {
        termina(kErroreCertificato, motivoCertificato(m_erroriSsl, m_host));
    } else if (sicurezza == Sicurezza::SslTls && m_fase == Fase::Saluto && !presa().isEncrypted()) {
        // The handshake failed at once: a server greeting in clear is told apart by asking it.
        sondaInChiaro(presa().errorString());
        presa().abort();
        return;
    } else if (presa().error() == QAbstractSocket::SslHandshakeFailedError || m_fase == Fase::Handshake) {
        termina(kErroreTls, presa().errorString());
    } else {
        termina(kErroreConnessione, presa().errorString());
    }
    // The operation is already over, so the signals from this abort have no effect. It leaves the
    // socket unconnected, as the next Open requires.
    if (presa().state() != QAbstractSocket::UnconnectedState)
        presa().abort();
}
