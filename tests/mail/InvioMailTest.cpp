// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/MailFixture.h"
#include "mail/ServerScriptato.h"
#include "wizard/FileFattura.h"

#include <QFileInfo>
#include <QHostInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QToolButton>

namespace {

const QString kNoConnessione = QStringLiteral("Impossibile connettersi al server SMTP");
const QString kNoInvio = QStringLiteral("Impossibile inviare la mail al server SMTP");
const QString kOccupato = QStringLiteral(
    "E' già in corso l'invio di un'altra mail.\nE' necessario attendere che si completi questa operazione.");

class InvioMailTest : public MailTest
{
protected:
    QString pdf() { return mostrata().percorsoPdfMail(); }
};

TEST_F(InvioMailTest, TheChecksBeforeSending)
{
    avvia();
    // Right after start-up: no invoice, one message and nothing else.
    ui.attendiMessaggio(QStringLiteral("E' necessario creare o caricare una fattura"));
    invia();
    ui.verifica();
    ASSERT_EQ(ui.messaggi.size(), 1);
    EXPECT_EQ(str(ui.messaggi[0].didascalia), "Errore");
    EXPECT_EQ(ui.messaggi[0].icona, QMessageBox::Critical);
    EXPECT_EQ(luce(), QStringLiteral("verde"));
    EXPECT_EQ(str(stato()), "Nessuna mail inviata");

    // No server set: No ends the command without any dialog.
    fattura();
    const QString domanda = QStringLiteral("Prima di poter inviare mail è necessario impostare i dati del server "
                                           "SMTP.\nSi desidera impostare ora tali parametri?");
    ui.attendiMessaggio(domanda, QMessageBox::No);
    invia();
    ui.verifica();
    EXPECT_EQ(str(ui.messaggi.last().didascalia), "Impostare SMTP?");
    EXPECT_EQ(ui.messaggi.last().icona, QMessageBox::Question);
    EXPECT_EQ(ui.messaggi.last().pulsanti, QMessageBox::Yes | QMessageBox::No);

    // Yes shows the settings, and the command goes on however they were closed; the
    // mail dialog cancelled writes nothing and leaves the light alone.
    ui.attendiMessaggio(domanda, QMessageBox::Yes);
    ui.attendiDialogo<TFormServerSmtp>([](TFormServerSmtp *d) { d->PulsanteAnnulla->click(); });
    annullaMail();
    invia();
    ui.verifica();
    EXPECT_FALSE(QFile::exists(pdf()));
    EXPECT_EQ(luce(), QStringLiteral("verde"));
    EXPECT_EQ(str(stato()), "Nessuna mail inviata");

    // Left empty, the host makes the connection fail as any other.
    ui.attendiMessaggio(domanda, QMessageBox::Yes);
    ui.attendiDialogo<TFormServerSmtp>([](TFormServerSmtp *d) { d->PulsanteConferma->click(); });
    confermaMail();
    invia();
    ui.verifica();
    EXPECT_TRUE(QFile::exists(pdf()));
    EXPECT_EQ(luce(), QStringLiteral("giallo"));
    EXPECT_EQ(str(stato()), "Connessione Server...");
    ASSERT_TRUE(attendiEsito());
    EXPECT_EQ(luce(), QStringLiteral("rosso"));
    EXPECT_EQ(stato(), kNoConnessione);
}

// Success against a real SMTP server; the message is read back by Python's email package.
TEST_F(InvioMailTest, TheInvoiceReachesARealServerIntact)
{
    ServerAiosmtpd server;
    ASSERT_NE(server.porta, 0) << str(server.errori());
    avvia();
    fattura();
    programma->Generali.SmtpHost = QStringLiteral("127.0.0.1");
    programma->Generali.SmtpPort = QStringLiteral(" %1 ").arg(server.porta); // blanks are ignored

    const QStringList corpo = {QStringLiteral("Gentile cliente,"), QStringLiteral(".una riga che inizia col punto"),
                               QStringLiteral("Totale: 50,00 €"), QString(), QStringLiteral("Saluti")};
    confermaMail([&](TFormMailTo *d) {
        d->EditDestinatario->setText(QStringLiteral("cliente@alfa.example; \"Bianchi, Mario\" <mario@bianchi.example>"));
        d->EditOggetto->setText(QStringLiteral("Fattura 12 - Società Àlfa"));
        d->MemoMail->setPlainText(corpo.join(u'\n'));
        EXPECT_EQ(d->righeCorpo(), corpo);
    });
    invia();
    ui.verifica();
    // The PDF is written before connecting, and the command returns at once.
    const QByteArray scritto = leggi(pdf());
    EXPECT_TRUE(scritto.startsWith("%PDF"));
    EXPECT_EQ(luce(), QStringLiteral("giallo"));
    EXPECT_EQ(str(stato()), "Connessione Server...");
    ASSERT_TRUE(attendiEsito());
    EXPECT_EQ(str(stato()), "Mail inviata...");
    EXPECT_EQ(luce(), QStringLiteral("verde"));
    ASSERT_EQ(server.ricevuti(), 1);

    const QJsonObject m = server.analisi(1);
    const QJsonObject busta = m[QStringLiteral("envelope")].toObject();
    // The greeting names the machine, not the company (whose name may be no domain name).
    EXPECT_EQ(busta[QStringLiteral("helo")].toString(),
              ClientSmtpRete::nomeSaluto(QHostInfo::localHostName(), QHostAddress(QHostAddress::LocalHost)));
    EXPECT_EQ(str(busta[QStringLiteral("mail_from")].toString()), "fatture@rossi.example");
    EXPECT_EQ(busta[QStringLiteral("rcpt_tos")].toArray(),
              QJsonArray({QStringLiteral("cliente@alfa.example"), QStringLiteral("mario@bianchi.example")}));
    const QJsonObject h = m[QStringLiteral("headers")].toObject();
    // Firma names the sender; the envelope keeps the bare address.
    EXPECT_EQ(str(h[QStringLiteral("From")].toString()), "Officina Rossi srl <fatture@rossi.example>");
    EXPECT_EQ(str(m[QStringLiteral("from_name")].toString()), "Officina Rossi srl");
    EXPECT_EQ(str(h[QStringLiteral("Sender")].toString()), "Officina Rossi srl <fatture@rossi.example>");
    // A display name with a comma is quoted, so it stays one address.
    EXPECT_EQ(str(h[QStringLiteral("To")].toString()), "cliente@alfa.example, \"Bianchi, Mario\" <mario@bianchi.example>");
    EXPECT_EQ(m[QStringLiteral("to_addresses")].toArray(),
              QJsonArray({QStringLiteral("cliente@alfa.example"), QStringLiteral("mario@bianchi.example")}));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^<[0-9a-f]+@rossi\\.example>$"))
                    .match(h[QStringLiteral("Message-ID")].toString())
                    .hasMatch())
        << str(h[QStringLiteral("Message-ID")].toString());
    EXPECT_EQ(str(h[QStringLiteral("Subject")].toString()), "Fattura 12 - Società Àlfa");
    EXPECT_TRUE(m[QStringLiteral("raw_subject")].toString().startsWith(QStringLiteral("=?iso-8859-1?B?")))
        << str(m[QStringLiteral("raw_subject")].toString());
    EXPECT_EQ(str(h[QStringLiteral("Mime-Version")].toString()), "1.0");
    EXPECT_TRUE(m[QStringLiteral("date_ok")].toBool());
    EXPECT_EQ(str(m[QStringLiteral("content_type")].toString()), "multipart/mixed");
    EXPECT_TRUE(m[QStringLiteral("seven_bit")].toBool());
    EXPECT_LE(m[QStringLiteral("max_line")].toInt(), 78);
    EXPECT_EQ(m[QStringLiteral("bare_lf")].toInt(), 0);
    EXPECT_TRUE(m[QStringLiteral("defects")].toArray().isEmpty());

    const QJsonArray parti = m[QStringLiteral("parts")].toArray();
    ASSERT_EQ(parti.size(), 2);
    const QJsonObject testo = parti[0].toObject();
    EXPECT_EQ(str(testo[QStringLiteral("type")].toString()), "text/plain");
    EXPECT_EQ(str(testo[QStringLiteral("charset")].toString()), "utf-8") << "the euro sign is not in ISO-8859-1";
    EXPECT_EQ(str(testo[QStringLiteral("text")].toString().replace(QStringLiteral("\r\n"), QStringLiteral("\n"))),
              str(corpo.join(u'\n')));
    const QJsonObject allegato = parti[1].toObject();
    EXPECT_EQ(str(allegato[QStringLiteral("type")].toString()), "application/pdf");
    EXPECT_EQ(str(allegato[QStringLiteral("cte")].toString()), "base64");
    // Under the invoice's name, not the working file's.
    EXPECT_EQ(str(allegato[QStringLiteral("filename")].toString()), "Fattura12 - Alfa snc (5-3-2024).pdf");
    EXPECT_EQ(QByteArray::fromBase64(allegato[QStringLiteral("data")].toString().toLatin1()), scritto);
    EXPECT_TRUE(testo[QStringLiteral("defects")].toArray().isEmpty());
    EXPECT_TRUE(allegato[QStringLiteral("defects")].toArray().isEmpty());

    // A second send: ISO-8859-1 is enough for this body, an ASCII subject is left as it is.
    confermaMail([](TFormMailTo *d) {
        d->EditOggetto->setText(QStringLiteral("Fattura 12"));
        d->MemoMail->setPlainText(QStringLiteral("Città: è tutto a posto."));
    });
    invia();
    ui.verifica();
    ASSERT_TRUE(attendiEsito());
    EXPECT_EQ(str(stato()), "Mail inviata...");
    ASSERT_EQ(server.ricevuti(), 2);
    const QJsonObject m2 = server.analisi(2);
    EXPECT_EQ(str(m2[QStringLiteral("raw_subject")].toString()), "Fattura 12");
    EXPECT_EQ(str(m2[QStringLiteral("headers")].toObject()[QStringLiteral("To")].toString()), "cliente@alfa.example");
    const QJsonObject testo2 = m2[QStringLiteral("parts")].toArray()[0].toObject();
    EXPECT_EQ(str(testo2[QStringLiteral("charset")].toString()), "iso-8859-1");
    EXPECT_EQ(str(testo2[QStringLiteral("text")].toString().trimmed()), "Città: è tutto a posto.");

    // An accented invoice name gives an accented file name; long lines are folded and
    // soft-broken, and all arrive whole.
    mostrata().impostaNome(QStringLiteral("Fattura13 - Caffè Città (6-3-2024)"));
    const QString oggetto = QStringLiteral("Fattura13 - Caffè Città (6-3-2024): importo di 50,00 € da saldare "
                                           "entro trenta giorni 🙂 grazie");
    const QString lunga = QStringLiteral("èèèèèèèèèè èèèèèèèèèè èèèèèèèèèè èèèèèèèè = fine ");
    confermaMail([&](TFormMailTo *d) {
        d->EditFirma->setText(QStringLiteral("Caffè Nicolò Srl"));
        d->EditOggetto->setText(oggetto);
        d->EditDestinatario->setText(QStringLiteral("Mario Bianchì <mario@bianchi.example>"));
        d->MemoMail->setPlainText(lunga);
    });
    invia();
    ui.verifica();
    ASSERT_TRUE(attendiEsito());
    EXPECT_EQ(str(stato()), "Mail inviata...");
    ASSERT_EQ(server.ricevuti(), 3);
    const QJsonObject m3 = server.analisi(3);
    EXPECT_EQ(str(m3[QStringLiteral("headers")].toObject()[QStringLiteral("Subject")].toString()), str(oggetto));
    EXPECT_EQ(str(m3[QStringLiteral("headers")].toObject()[QStringLiteral("To")].toString()),
              "Mario Bianchì <mario@bianchi.example>");
    EXPECT_LE(m3[QStringLiteral("max_line")].toInt(), 78);
    EXPECT_TRUE(m3[QStringLiteral("defects")].toArray().isEmpty());
    const QJsonArray parti3 = m3[QStringLiteral("parts")].toArray();
    ASSERT_EQ(parti3.size(), 2);
    EXPECT_EQ(str(parti3[0].toObject()[QStringLiteral("text")].toString()), str(lunga));
    EXPECT_EQ(str(parti3[1].toObject()[QStringLiteral("filename")].toString()),
              "Fattura13 - Caffè Città (6-3-2024).pdf");
    // An accented Firma is encoded as the other headers are, and reads back whole.
    EXPECT_EQ(str(m3[QStringLiteral("from_name")].toString()), "Caffè Nicolò Srl");
    EXPECT_TRUE(m3[QStringLiteral("raw_from")].toString().startsWith(QStringLiteral("=?iso-8859-1?")))
        << str(m3[QStringLiteral("raw_from")].toString());
    EXPECT_EQ(str(m3[QStringLiteral("envelope")][QStringLiteral("mail_from")].toString()), "fatture@rossi.example");
    EXPECT_EQ(QByteArray::fromBase64(parti3[1].toObject()[QStringLiteral("data")].toString().toLatin1()), leggi(pdf()));

    // The PDF stays in the program folder until "Nuova".
    EXPECT_TRUE(QFile::exists(pdf()));
    ui.rifiutaAltriDialoghi = true;
    finestra().PulsanteNuovo->click();
    EXPECT_FALSE(QFile::exists(pdf()));
}

// A comma separates recipients as a semicolon does; the real server takes both.
TEST_F(InvioMailTest, ACommaSeparatesRecipientsToo)
{
    ServerAiosmtpd server;
    ASSERT_NE(server.porta, 0) << str(server.errori());
    avvia();
    fattura(QStringLiteral("uno@alfa.example, due@alfa.example"));
    this->server(server.porta);
    confermaMail();
    invia();
    ASSERT_TRUE(attendiEsito());
    EXPECT_EQ(str(stato()), "Mail inviata...");
    ASSERT_EQ(server.ricevuti(), 1);
    EXPECT_EQ(server.analisi(1)[QStringLiteral("envelope")][QStringLiteral("rcpt_tos")].toArray(),
              QJsonArray({QStringLiteral("uno@alfa.example"), QStringLiteral("due@alfa.example")}));
}

// What goes on the wire, and the status bar at each stage.
TEST_F(InvioMailTest, TheConversationOnTheWire)
{
    ServerScriptato server({QStringLiteral("220 pronto"), QStringLiteral("250 ciao"), QStringLiteral("250 ok"),
                            QStringLiteral("250 ok"), QStringLiteral("251 inoltro"), QStringLiteral("250 ok"),
                            QStringLiteral("354 avanti"), QStringLiteral("250 ricevuto"), QStringLiteral("221 ciao")});
    QStringList stati;
    server.alComando = [&](const QString &) { stati << stato(); };
    avvia();
    fattura();
    this->server(server.porta());
    const auto modifica = [](TFormMailTo *d) {
        d->EditMittente->setText(QStringLiteral("Officina Rossi <fatture@rossi.example>"));
        d->EditDestinatario->setText(QStringLiteral("Anna <anna@alfa.example>;uno@alfa.example, due@alfa.example;;"));
        d->MemoMail->setPlainText(QStringLiteral(".\n..due punti\nfine"));
    };
    confermaMail(modifica);
    invia();
    ui.verifica();
    // A second send while the first is still connecting passes the busy test; the client
    // refuses it through the general error report and the first one goes on.
    confermaMail(modifica);
    ui.attendiMessaggio(QStringLiteral("Una connessione al server SMTP è già in corso."));
    invia();
    ui.verifica();
    EXPECT_EQ(str(ui.messaggi.last().didascalia), "Velbora 2.2");
    EXPECT_EQ(luce(), QStringLiteral("giallo"));
    ASSERT_TRUE(attendiEsito());
    EXPECT_EQ(str(stato()), "Mail inviata...");
    EXPECT_EQ(server.comandi,
              QStringList({QStringLiteral("HELO ") + ClientSmtpRete::nomeSaluto(QHostInfo::localHostName(),
                                                                            QHostAddress(QHostAddress::LocalHost)),
                           QStringLiteral("MAIL FROM:<fatture@rossi.example>"),
                           QStringLiteral("RCPT TO:<anna@alfa.example>"),
                           QStringLiteral("RCPT TO:<uno@alfa.example>"), QStringLiteral("RCPT TO:<due@alfa.example>"),
                           QStringLiteral("DATA"), QStringLiteral("QUIT")}));
    EXPECT_EQ(stati,
              QStringList({QStringLiteral("Connessione Server..."), QStringLiteral("Invio Mail..."),
                           QStringLiteral("Invio Mail..."), QStringLiteral("Invio Mail..."),
                           QStringLiteral("Invio Mail..."), QStringLiteral("Invio Mail..."),
                           QStringLiteral("Chiusura Server...")}));
    // Lines beginning with a full stop get another one on the wire; empty entries are left out.
    EXPECT_TRUE(server.messaggio.contains("\r\nTo: Anna <anna@alfa.example>, uno@alfa.example, due@alfa.example\r\n"))
        << server.messaggio.left(600).toStdString();
    EXPECT_TRUE(server.messaggio.contains("\r\n..\r\n...due punti\r\nfine\r\n"));
    EXPECT_TRUE(server.messaggio.startsWith("From: Officina Rossi <fatture@rossi.example>\r\n"));
    EXPECT_TRUE(server.messaggio.contains("\r\nMessage-ID: <")) << server.messaggio.left(600).toStdString();
    EXPECT_TRUE(server.messaggio.contains("\r\nContent-Type: application/pdf;\r\n"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !server.collegato(); }, 5000)) << "the connection is closed after QUIT";
    EXPECT_EQ(server.connessioni, 1);
}

// The attachment is read when the send starts; after a cancelled Nuova the send attaches
// the invoice shown, reloaded from its files as Modifica does.
TEST_F(InvioMailTest, NuovaDuringASendAndAfterACancelledNuova)
{
    ServerAiosmtpd server;
    ASSERT_NE(server.porta, 0) << str(server.errori());
    avvia();
    fattura();
    this->server(server.porta);
    // The invoice shown is stored, as after its commit.
    const QDate data(2024, 3, 5);
    const QString base = FileFattura::percorsoBase(dir.path() + u'/', 12, QStringLiteral("Alfa snc"), data);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(base).path()));
    programma->DC.SaveFormat.save(programma->DC.TabellaClienteInFattura, base + QStringLiteral(".cft"));
    programma->DC.SaveFormat.save(programma->DC.TabellaArticoliInFattura, base + QStringLiteral(".aft"));
    mostrata().impostaIdentita({true, 12, 2024, QStringLiteral("Alfa snc"), data});
    ui.rifiutaAltriDialoghi = true;
    const auto allegatoRicevuto = [&](int n) {
        return QByteArray::fromBase64(
            server.analisi(n)[QStringLiteral("parts")].toArray()[1].toObject()[QStringLiteral("data")].toString().toLatin1());
    };

    confermaMail();
    invia();
    ui.verifica();
    const QByteArray scritto = leggi(pdf());
    ASSERT_TRUE(scritto.startsWith("%PDF"));
    finestra().PulsanteNuovo->click(); // deletes the PDF while the conversation runs
    EXPECT_FALSE(QFile::exists(pdf()));
    ASSERT_TRUE(attendiEsito());
    EXPECT_EQ(str(stato()), "Mail inviata...");
    ASSERT_EQ(server.ricevuti(), 1);
    EXPECT_EQ(allegatoRicevuto(1), scritto);

    // The cancelled Nuova left the tables empty: the send puts the shown invoice back first.
    ASSERT_TRUE(programma->DC.TabellaClienteInFattura.isEmpty());
    confermaMail([](TFormMailTo *d) { EXPECT_EQ(str(d->EditDestinatario->text()), "cliente@alfa.example"); });
    invia();
    ui.verifica();
    EXPECT_FALSE(programma->DC.TabellaArticoliInFattura.isEmpty());
    ASSERT_TRUE(attendiEsito());
    EXPECT_EQ(str(stato()), "Mail inviata...");
    ASSERT_EQ(server.ricevuti(), 2);
    EXPECT_EQ(allegatoRicevuto(2), leggi(pdf()));

    // Files gone: the send is refused rather than attaching an empty invoice.
    finestra().PulsanteNuovo->click();
    QFile::remove(base + QStringLiteral(".cft"));
    ui.attendiMessaggio(QStringLiteral("Impossibile trovare il file relativo alla fattura selezionata\n"
                                       "Il file potrebbe essere stato eliminato"));
    invia();
    ui.verifica();
    EXPECT_EQ(server.ricevuti(), 2);
}

TEST_F(InvioMailTest, APdfThatCannotBeWrittenStopsBeforeConnecting)
{
    ServerScriptato server({QStringLiteral("220 si")});
    avvia();
    fattura();
    this->server(server.porta());
    ASSERT_TRUE(QDir().mkdir(pdf()));
    confermaMail();
    ui.attendiMessaggio(QStringLiteral("Cannot create file %1.").arg(QDir::toNativeSeparators(pdf())));
    invia();
    ui.verifica();
    QTest::qWait(50);
    EXPECT_EQ(server.connessioni, 0);
    EXPECT_EQ(luce(), QStringLiteral("verde"));
    EXPECT_EQ(str(stato()), "Nessuna mail inviata");
}

// Failures against a scripted server: the first refusal ends the operation, the client
// says QUIT and closes at once, and the server's reply shows on a second line.
TEST_F(InvioMailTest, RefusalsAndSilence)
{
    struct Caso
    {
        const char *nome;
        QStringList risposte;
        QString destinatario;
        QString esito;
        QString risposta; // the second line
        int comandi;      // command lines the server gets, QUIT included
    };
    const QString ok = QStringLiteral("250 ok");
    const QList<Caso> casi = {
        {"greeting 554", {QStringLiteral("554 no")}, {}, kNoConnessione, QStringLiteral("554 no"), 1},
        {"HELO refused", {QStringLiteral("220 si"), QStringLiteral("501 no")}, {}, kNoConnessione,
         QStringLiteral("501 no"), 2},
        // A reply of several lines shows whole on one line.
        {"MAIL refused", {QStringLiteral("220 si"), ok, QStringLiteral("550-5.1.0 mittente\r\n550 5.1.0 rifiutato")},
         {}, kNoInvio, QStringLiteral("550 5.1.0 mittente 5.1.0 rifiutato"), 3},
        {"second recipient refused",
         {QStringLiteral("220 si"), ok, ok, ok, QStringLiteral("550 5.1.1 utente sconosciuto")},
         QStringLiteral("cliente@alfa.example; altro@alfa.example"),
         kNoInvio,
         QStringLiteral("550 5.1.1 utente sconosciuto"),
         5},
        {"DATA refused", {QStringLiteral("220 si"), ok, ok, ok, QStringLiteral("554 no")}, {}, kNoInvio,
         QStringLiteral("554 no"), 5},
        {"message refused",
         {QStringLiteral("220 si"), ok, ok, ok, QStringLiteral("354 si"), QStringLiteral("554 no")},
         {},
         kNoInvio,
         QStringLiteral("554 no"),
         5},
        {"silent at the greeting", {ServerScriptato::Silenzio}, {}, kNoConnessione, {}, 0},
        {"silent after MAIL", {QStringLiteral("220 si"), ok, ServerScriptato::Silenzio}, {}, kNoInvio, {}, 2},
        {"dropped after RCPT", {QStringLiteral("220 si"), ok, ok, ServerScriptato::Chiudi}, {}, kNoInvio, {}, 3},
    };
    avvia();
    fattura();
    mail().SmtpClient->limiteSilenzio = 1000;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        ServerScriptato server(c.risposte);
        this->server(server.porta());
        confermaMail([&](TFormMailTo *d) {
            if (!c.destinatario.isEmpty())
                d->EditDestinatario->setText(c.destinatario);
        });
        invia();
        ui.verifica();
        ASSERT_TRUE(attendiEsito());
        EXPECT_EQ(str(primaRiga()), str(c.esito));
        EXPECT_EQ(str(secondaRiga()), str(c.risposta));
        EXPECT_EQ(luce(), QStringLiteral("rosso"));
        EXPECT_EQ(server.comandi.size(), c.comandi) << str(server.comandi.join(u'|'));
        // A refusal is followed by QUIT; silence and a dropped connection are not.
        EXPECT_EQ(server.comandi.value(server.comandi.size() - 1) == QStringLiteral("QUIT"), !c.risposta.isEmpty());
        if (c.nome == std::string("second recipient refused")) {
            EXPECT_EQ(str(server.comandi.value(3)), "RCPT TO:<altro@alfa.example>");
            EXPECT_TRUE(server.messaggio.isEmpty());
        }
        // The connection is closed by the time the failure shows: a new send starts at once.
        EXPECT_FALSE(mail().SmtpClient->connesso());
        annullaMail();
        invia();
        ui.verifica();
    }
}

TEST_F(InvioMailTest, NoConnectionMeansRed)
{
    quint16 chiusa = 0;
    {
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress(QHostAddress::LocalHost), 0));
        chiusa = s.serverPort();
    }
    avvia();
    fattura();
    for (const QString &porta : {QString::number(chiusa), QStringLiteral("nessuna"), QStringLiteral("  "),
                                 QStringLiteral("70000")}) {
        SCOPED_TRACE(str(porta));
        programma->Generali.SmtpHost = QStringLiteral("127.0.0.1");
        programma->Generali.SmtpPort = porta;
        confermaMail();
        invia();
        ui.verifica();
        ASSERT_TRUE(attendiEsito());
        EXPECT_EQ(stato(), kNoConnessione);
        EXPECT_EQ(luce(), QStringLiteral("rosso"));
        EXPECT_FALSE(mail().SmtpClient->connesso());
    }
}

// A line break in what would go on the wire is refused before connecting.
TEST_F(InvioMailTest, LineBreaksNeverReachTheWire)
{
    struct Caso
    {
        const char *campo;
        std::function<void(TFormMailTo *)> modifica;
        QString messaggio; // a message box after the dialog; empty: the dialog itself refuses
    };
    const QString campo = QStringLiteral("Il campo \"%1\" contiene un ritorno a capo, che non è ammesso in una "
                                         "mail.\nCorreggere il testo e ripetere l'invio.");
    const QList<Caso> casi = {
        {"Mittente", [](TFormMailTo *d) { d->EditMittente->setText(QStringLiteral("a@b.it>\r\nRCPT TO:<c@d.it")); },
         {}},
        {"Destinatario", [](TFormMailTo *d) { d->EditDestinatario->setText(QStringLiteral("a@b.it\nBcc: c@d.it")); },
         {}},
        {"Oggetto", [](TFormMailTo *d) { d->EditOggetto->setText(QStringLiteral("Fattura\rBcc: c@d.it")); },
         campo.arg(QStringLiteral("Oggetto"))},
        {"Firma", [](TFormMailTo *d) { d->EditFirma->setText(QStringLiteral("Rossi\r\nBcc: c@d.it")); },
         campo.arg(QStringLiteral("Firma"))},
    };
    ServerScriptato server({QStringLiteral("220 si")});
    avvia();
    fattura();
    this->server(server.porta());
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.campo);
        if (c.messaggio.isEmpty()) {
            ui.attendiDialogo<TFormMailTo>([&](TFormMailTo *d) {
                c.modifica(d);
                d->PulsanteConferma->click();
                EXPECT_TRUE(d->isVisible());
                EXPECT_FALSE(d->Avviso->text().isEmpty());
                d->PulsanteAnnulla->click();
            });
        } else {
            confermaMail(c.modifica);
            ui.attendiMessaggio(c.messaggio);
        }
        invia();
        ui.verifica();
        if (!c.messaggio.isEmpty())
            EXPECT_EQ(str(ui.messaggi.last().didascalia), "Errore");
    }
    // A line break in the invoice's name never reaches a file name: the attachment is
    // named as the file written, with "_" in its place.
    mostrata().impostaNome(QStringLiteral("Fattura12 - Alfa\nsnc"));
    EXPECT_TRUE(mostrata().percorsoPdfMail().endsWith(QStringLiteral("ExpFattura12 - Alfa_snc.pdf")));
    QTest::qWait(50);
    EXPECT_EQ(server.connessioni, 0);
    EXPECT_EQ(luce(), QStringLiteral("verde"));
    EXPECT_EQ(str(stato()), "Nessuna mail inviata");

    // The client itself refuses them too, whoever set its fields.
    ClientSmtpRete client;
    client.Host = QStringLiteral("127.0.0.1");
    client.Port = QString::number(server.porta());
    client.Utente = QStringLiteral("a\r\nb");
    QSignalSpy fatto(&client, &ClientSmtp::RequestDone);
    client.Open();
    EXPECT_TRUE(fatto.isEmpty()) << "never inside the call";
    ASSERT_TRUE(fatto.wait(5000));
    EXPECT_NE(fatto.at(0).at(1).toInt(), 0);
    EXPECT_EQ(server.connessioni, 0);
}

} // namespace
