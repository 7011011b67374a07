// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/MailFixture.h"
#include "mail/ServerScriptato.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSslCertificate>

// Sending through servers that require encryption and a login, against a real aiosmtpd
// with throwaway certificates made by openssl for this run.
namespace {

const QString kUtente = QStringLiteral("fatture@rossi.example");
const QString kPassword = QStringLiteral("s3greta:Però");

class SicurezzaMailTest : public MailTest
{
  protected:
    static void SetUpTestSuite()
    {
        certificati = new QTemporaryDir;
        QProcess p;
        p.start(QStringLiteral("bash"),
                {QStringLiteral(VELBORA_SOURCE_DIR "/tests/mail/crea_certificati.sh"), certificati->path()});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            ADD_FAILURE() << "openssl: " << p.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete certificati;
        certificati = nullptr;
    }
    static QString file(const QString &nome) { return certificati->filePath(nome); }
    static QSslCertificate certificato(const QString &nome)
    {
        return QSslCertificate::fromPath(file(nome)).value(0);
    }

    // Options for server_smtp.py: security with the named certificate, and the login.
    static QStringList opzioni(const char *modo, const QString &cert = QStringLiteral("server"))
    {
        return {QStringLiteral("--modo"),     QString::fromLatin1(modo),
                QStringLiteral("--cert"),     file(cert + QStringLiteral(".pem")),
                QStringLiteral("--key"),      file(cert + QStringLiteral(".key")),
                QStringLiteral("--utente"),   kUtente,
                QStringLiteral("--password"), kPassword};
    }

    // The invoice, the server, the security and the login; the test authority is trusted.
    void prepara(quint16 porta, ClientSmtp::Sicurezza sicurezza)
    {
        avvia();
        fattura();
        server(porta);
        mail().Accesso.sicurezza = sicurezza;
        mail().Accesso.utente = kUtente;
        mail().SmtpClient->AutoritaAggiuntive = {certificato(QStringLiteral("ca.pem")).toPem()};
        QObject::connect(mail().SmtpClient.get(), &ClientSmtp::stadio, mail().SmtpClient.get(),
                         [this] { stadi << stato(); });
    }
    void chiediPassword(const QString &password)
    {
        ui.attendiDialogo<TFormPasswordSmtp>([password](TFormPasswordSmtp *d) {
            EXPECT_EQ(d->EditPassword->echoMode(), QLineEdit::Password);
            d->EditPassword->setText(password);
            d->PulsanteConferma->click();
        });
    }
    void inviaEAttendi()
    {
        invia();
        ui.verifica();
        ASSERT_TRUE(attendiEsito(30000));
    }
    // The password shows in no status text, settings value or message box.
    void nessunaTraccia()
    {
        EXPECT_FALSE(stato().contains(kPassword));
        for (const QVariant &v : std::as_const(reg.valori))
            EXPECT_FALSE(v.toString().contains(kPassword));
        for (const auto &m : std::as_const(ui.messaggi))
            EXPECT_FALSE(m.testo.contains(kPassword));
    }

    static inline QTemporaryDir *certificati = nullptr;
    QStringList stadi; // the status text at each TLS and login stage
};

// The two secure ways with a login; the message arrives whole and was sent encrypted.
TEST_F(SicurezzaMailTest, StartTlsWithPlainAndSslTlsWithLogin)
{
    struct Caso
    {
        const char *nome;
        const char *modo;
        ClientSmtp::Sicurezza sicurezza;
        QStringList extra;
        const char *meccanismo;
    };
    const QList<Caso> casi = {
        {"STARTTLS + AUTH PLAIN", "starttls", ClientSmtp::Sicurezza::StartTls, {}, "PLAIN"},
        {"SSL/TLS + AUTH LOGIN",
         "ssl",
         ClientSmtp::Sicurezza::SslTls,
         {QStringLiteral("--solo-login")},
         "LOGIN"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        ServerAiosmtpd server(opzioni(c.modo) + c.extra);
        ASSERT_NE(server.porta, 0) << str(server.errori());
        prepara(server.porta, c.sicurezza);
        // No keychain here: the password is asked for once and kept for the run.
        confermaMail();
        chiediPassword(kPassword);
        inviaEAttendi();
        EXPECT_EQ(str(stato()), "Mail inviata...") << str(server.errori());
        EXPECT_EQ(luce(), QStringLiteral("verde"));
        EXPECT_EQ(stadi, QStringList({QStringLiteral("Connessione Protetta..."),
                                      QStringLiteral("Autenticazione...")}));
        const QJsonArray accessi = server.accessi();
        ASSERT_EQ(accessi.size(), 1);
        EXPECT_EQ(str(accessi[0][QStringLiteral("mechanism")].toString()), c.meccanismo);
        EXPECT_EQ(accessi[0][QStringLiteral("login")].toString(), kUtente);
        EXPECT_TRUE(accessi[0][QStringLiteral("tls")].toBool());
        ASSERT_EQ(server.ricevuti(), 1);
        const QJsonObject m = server.analisi(1);
        EXPECT_TRUE(m[QStringLiteral("envelope")][QStringLiteral("tls")].toBool());
        EXPECT_TRUE(m[QStringLiteral("envelope")][QStringLiteral("authenticated")].toBool());
        const QJsonObject allegato = m[QStringLiteral("parts")].toArray()[1].toObject();
        EXPECT_EQ(QByteArray::fromBase64(allegato[QStringLiteral("data")].toString().toLatin1()),
                  leggi(mostrata().percorsoPdfMail()));

        // The second send asks nothing.
        confermaMail();
        inviaEAttendi();
        EXPECT_EQ(str(stato()), "Mail inviata...");
        EXPECT_EQ(server.ricevuti(), 2);
        nessunaTraccia();
        programma.reset();
        stadi.clear();
    }
}

// Every failure ends red with its message; nothing is sent, and no login is tried in clear
// or towards a server that is not the one named.
TEST_F(SicurezzaMailTest, FailuresSendNothing)
{
    const auto impronta = [](const QString &nome) {
        return QStringLiteral("Impronta SHA-256 del certificato: ") + ClientSmtpRete::impronta(certificato(nome));
    };
    struct Caso
    {
        const char *nome;
        QStringList opzioni;
        ClientSmtp::Sicurezza sicurezza;
        QString password;
        QString prima;
        QString seconda;
        int accessi;
    };
    const QList<Caso> casi = {
        {"wrong password", opzioni("starttls"), ClientSmtp::Sicurezza::StartTls, QStringLiteral("sbagliata"),
         QStringLiteral("Autenticazione non riuscita: controllare nome utente e password."),
         QStringLiteral("535 5.7.8 Authentication credentials invalid"), 1},
        {"server without STARTTLS",
         {QStringLiteral("--utente"), kUtente, QStringLiteral("--password"), kPassword},
         ClientSmtp::Sicurezza::StartTls,
         kPassword,
         QStringLiteral(
             "Il server SMTP non offre la connessione protetta (STARTTLS): la mail non è stata inviata."),
         {},
         0},
        {"certificate for another host name", opzioni("ssl", QStringLiteral("altro")),
         ClientSmtp::Sicurezza::SslTls, kPassword,
         QStringLiteral(
             "Certificato del server SMTP non accettato: il certificato non appartiene a 127.0.0.1."),
         impronta(QStringLiteral("altro.pem")), 0},
        {"certificate of an untrusted authority", opzioni("starttls", QStringLiteral("estraneo")),
         ClientSmtp::Sicurezza::StartTls, kPassword,
         QStringLiteral("Certificato del server SMTP non accettato: il certificato non è garantito da "
                        "un'autorità attendibile."),
         impronta(QStringLiteral("estraneo.pem")), 0},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        ServerAiosmtpd server(c.opzioni);
        ASSERT_NE(server.porta, 0) << str(server.errori());
        prepara(server.porta, c.sicurezza);
        confermaMail();
        chiediPassword(c.password);
        inviaEAttendi();
        EXPECT_EQ(str(primaRiga()), str(c.prima));
        EXPECT_EQ(str(secondaRiga()), str(c.seconda));
        EXPECT_EQ(luce(), QStringLiteral("rosso"));
        EXPECT_EQ(server.accessi().size(), c.accessi);
        EXPECT_EQ(server.ricevuti(), 0);
        EXPECT_FALSE(mail().SmtpClient->connesso());
        nessunaTraccia();
        // The password asked for is forgotten after a refused login only: asked again
        // at the next send, which may start at once.
        confermaMail();
        if (c.accessi > 0)
            chiediPassword(kPassword);
        inviaEAttendi();
        EXPECT_EQ(str(primaRiga()), str(c.accessi > 0 ? QStringLiteral("Mail inviata...") : c.prima));
        programma.reset();
    }
}

// The usual misconfigurations end at once with the setting that mends them, decided from
// what the server did; a server's own reply stays on the second line.
TEST_F(SicurezzaMailTest, TheUsualMisconfigurationsNameTheFix)
{
    const QStringList login = {QStringLiteral("--utente"), kUtente, QStringLiteral("--password"), kPassword};
    const QString sslTls = QStringLiteral("Il server SMTP usa SSL/TLS fin dall'inizio: scegliere SSL/TLS in "
                                          "Sicurezza (Impostazioni > Server SMTP).");
    const QString startTls = QStringLiteral("Il server SMTP non usa SSL/TLS fin dall'inizio: scegliere STARTTLS in "
                                            "Sicurezza (Impostazioni > Server SMTP).");
    const QString richiede = QStringLiteral("Il server SMTP richiede una connessione protetta: scegliere STARTTLS "
                                            "in Sicurezza (Impostazioni > Server SMTP).");
    struct Caso
    {
        const char *nome;
        QStringList opzioni;
        ClientSmtp::Sicurezza sicurezza;
        bool utente;
        QString prima;
        QString seconda;
    };
    const QList<Caso> casi = {
        {"STARTTLS on a server speaking TLS at once", opzioni("ssl"), ClientSmtp::Sicurezza::StartTls, true, sslTls,
         {}},
        {"SSL/TLS on a server greeting in clear", login, ClientSmtp::Sicurezza::SslTls, true, startTls, {}},
        {"Nessuna with a login offered only after STARTTLS", opzioni("starttls"), ClientSmtp::Sicurezza::Nessuna,
         true, richiede, {}},
        {"Nessuna on a server demanding STARTTLS", opzioni("starttls"), ClientSmtp::Sicurezza::Nessuna, false,
         richiede, QStringLiteral("530 Must issue a STARTTLS command first")},
        {"Nessuna without a login on a server demanding one", login, ClientSmtp::Sicurezza::Nessuna, false,
         QStringLiteral("Il server SMTP richiede l'autenticazione: indicare nome utente e password "
                        "(Impostazioni > Server SMTP)."),
         QStringLiteral("530 5.7.0 Authentication required")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        ServerAiosmtpd server(c.opzioni);
        ASSERT_NE(server.porta, 0) << str(server.errori());
        prepara(server.porta, c.sicurezza);
        if (!c.utente)
            mail().Accesso.utente.clear();
        QElapsedTimer tempo;
        tempo.start();
        confermaMail();
        if (c.utente)
            chiediPassword(kPassword);
        inviaEAttendi();
        EXPECT_EQ(str(primaRiga()), str(c.prima));
        EXPECT_EQ(str(secondaRiga()), str(c.seconda));
        EXPECT_EQ(luce(), QStringLiteral("rosso"));
        // Well before the silence limit of a minute.
        EXPECT_LT(tempo.elapsed(), 20000);
        EXPECT_EQ(server.accessi().size(), 0);
        EXPECT_EQ(server.ricevuti(), 0);
        EXPECT_FALSE(mail().SmtpClient->connesso());
        nessunaTraccia();
        programma.reset();
        stadi.clear();
    }
}

// With "Memorizza la password" ticked (in the SMTP dialog or at the prompt), a password typed
// at the send goes to the keychain once the server has taken it (a refused one never does),
// and the next start asks nothing.
TEST_F(SicurezzaMailTest, APasswordTypedAtTheSendIsKeptOnceTheServerTookIt)
{
    ServerAiosmtpd server(opzioni("starttls"));
    ASSERT_NE(server.porta, 0) << str(server.errori());
    const QString chiave = QStringLiteral("smtp:") + kUtente + QStringLiteral("@127.0.0.1");
    const auto avviaConPortachiavi = [&](bool memorizza, const QMap<QString, QString> &voci) {
        prepara(server.porta, ClientSmtp::Sicurezza::StartTls);
        portachiaviProva->disponibile = true;
        portachiaviProva->voci = voci;
        mail().Accesso.memorizzaPassword = memorizza;
    };

    // Not ticked: kept for the run only.
    avviaConPortachiavi(false, {});
    confermaMail();
    chiediPassword(kPassword);
    inviaEAttendi();
    EXPECT_EQ(str(stato()), "Mail inviata...");
    EXPECT_TRUE(portachiaviProva->voci.isEmpty());
    programma.reset();

    // Ticked at the prompt: the same setting as in the SMTP dialog.
    avviaConPortachiavi(false, {});
    confermaMail();
    ui.attendiDialogo<TFormPasswordSmtp>([](TFormPasswordSmtp *d) {
        EXPECT_TRUE(d->CheckMemorizzaPassword->isVisibleTo(d));
        EXPECT_FALSE(d->CheckMemorizzaPassword->isChecked());
        d->EditPassword->setText(QStringLiteral("sbagliata"));
        d->CheckMemorizzaPassword->setChecked(true);
        d->PulsanteConferma->click();
    });
    inviaEAttendi();
    EXPECT_TRUE(mail().Accesso.memorizzaPassword);
    EXPECT_EQ(str(valore("SmtpMemorizzaPassword")), "1");
    EXPECT_EQ(str(primaRiga()), "Autenticazione non riuscita: controllare nome utente e password.");
    EXPECT_TRUE(portachiaviProva->voci.isEmpty());
    confermaMail();
    ui.attendiDialogo<TFormPasswordSmtp>([](TFormPasswordSmtp *d) {
        EXPECT_TRUE(d->CheckMemorizzaPassword->isChecked());
        d->EditPassword->setText(kPassword);
        d->PulsanteConferma->click();
    });
    inviaEAttendi();
    EXPECT_EQ(str(stato()), "Mail inviata...");
    EXPECT_EQ(portachiaviProva->voci.value(chiave), kPassword);
    nessunaTraccia();

    const QMap<QString, QString> voci = portachiaviProva->voci;
    programma.reset();
    stadi.clear();
    avviaConPortachiavi(true, voci);
    confermaMail();
    inviaEAttendi();
    EXPECT_EQ(str(stato()), "Mail inviata...");
    EXPECT_EQ(server.ricevuti(), 3);
}

// A server that accepts the connection and says nothing: the silence limit covers the
// TLS handshake too. A cancelled password dialog sends nothing.
TEST_F(SicurezzaMailTest, SilenceDuringTheHandshakeAndACancelledPassword)
{
    ServerScriptato muto({ServerScriptato::Silenzio});
    prepara(muto.porta(), ClientSmtp::Sicurezza::SslTls);
    mail().SmtpClient->limiteSilenzio = 1000;

    confermaMail();
    ui.attendiDialogo<TFormPasswordSmtp>([](TFormPasswordSmtp *d) { d->PulsanteAnnulla->click(); });
    invia();
    ui.verifica();
    EXPECT_EQ(luce(), QStringLiteral("verde"));
    EXPECT_EQ(str(stato()), "Nessuna mail inviata");
    EXPECT_EQ(muto.connessioni, 0);

    confermaMail();
    chiediPassword(kPassword);
    inviaEAttendi();
    EXPECT_EQ(str(primaRiga()), "Impossibile connettersi al server SMTP");
    EXPECT_EQ(luce(), QStringLiteral("rosso"));
    EXPECT_EQ(muto.connessioni, 1);
    // Only the TLS hello went out, a binary record; nothing of the conversation in clear.
    // (Its random bytes may hold a line break, so the peer's line count proves nothing.)
    EXPECT_TRUE(muto.ricevuto.startsWith("\x16\x03")) << muto.ricevuto.left(16).toHex().toStdString();
    for (const char *comando : {"EHLO", "HELO", "QUIT", "AUTH", "MAIL FROM", "STARTTLS"})
        EXPECT_FALSE(muto.ricevuto.contains(comando)) << comando;
}

} // namespace

namespace {

// The keychain path against a real Secret Service: tests/scripts/portachiavi.sh runs this
// inside a private D-Bus session with gnome-keyring unlocked by a throwaway password.
TEST_F(SicurezzaMailTest, KeychainOfARealSecretService)
{
    if (qEnvironmentVariableIsEmpty("VELBORA_SECRET_SERVICE"))
        GTEST_SKIP() << "run by tests/scripts/portachiavi.sh";
    const QString servizio = QStringLiteral("VelboraProva");
    const auto reale = [&] { mail().portachiavi = Portachiavi::diSistema(servizio); };
    ServerAiosmtpd server(opzioni("starttls"));
    ASSERT_NE(server.porta, 0) << str(server.errori());
    prepara(server.porta, ClientSmtp::Sicurezza::Nessuna);
    reale();
    ui.attendiDialogo<TFormServerSmtp>([&](TFormServerSmtp *d) {
        d->EditHost->setText(QStringLiteral("127.0.0.1"));
        d->EditPort->setText(QString::number(server.porta));
        d->ComboSicurezza->setCurrentIndex(1);
        d->EditUtente->setText(kUtente);
        d->EditPassword->setText(kPassword);
        d->CheckMemorizzaPassword->setChecked(true);
        d->PulsanteConferma->click();
    });
    finestra().findChild<QAction *>(QStringLiteral("ServerSMTP1"))->trigger();
    ui.verifica();
    const QString chiave = QStringLiteral("smtp:") + kUtente + QStringLiteral("@127.0.0.1");
    PortachiaviSistema diretto(servizio);
    QString letta;
    ASSERT_EQ(diretto.leggi(chiave, letta), Portachiavi::Esito::Ok);
    EXPECT_EQ(letta, kPassword);
    nessunaTraccia();

    // After a restart nothing is in memory: the send takes the password from the keychain
    // and asks nothing.
    programma.reset();
    stadi.clear();
    avvia();
    fattura();
    reale();
    mail().SmtpClient->AutoritaAggiuntive = {certificato(QStringLiteral("ca.pem")).toPem()};
    confermaMail();
    inviaEAttendi();
    EXPECT_EQ(str(stato()), "Mail inviata...") << str(server.errori());
    EXPECT_EQ(server.ricevuti(), 1);
    EXPECT_TRUE(server.accessi().at(0).toObject()[QStringLiteral("ok")].toBool());

    // Unticking the box removes it from the keychain.
    ui.attendiDialogo<TFormServerSmtp>([](TFormServerSmtp *d) {
        d->CheckMemorizzaPassword->setChecked(false);
        d->PulsanteConferma->click();
    });
    finestra().findChild<QAction *>(QStringLiteral("ServerSMTP1"))->trigger();
    ui.verifica();
    EXPECT_EQ(diretto.leggi(chiave, letta), Portachiavi::Esito::NonTrovata);
}

} // namespace
