// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/MailFixture.h"
#include "mail/ServerScriptato.h"

#include <QComboBox>
#include <QListWidget>
#include <QToolButton>

// The mail dialog around a send, and what the user meets when a send fails or the SMTP
// settings are about to be confirmed; sends go to real servers on loopback.
namespace {

class DialogoMailTest : public MailTest
{
  protected:
    void mostraServer(std::function<void(TFormServerSmtp *)> guida)
    {
        ui.attendiDialogo<TFormServerSmtp>(std::move(guida));
        finestra().findChild<QAction *>(QStringLiteral("ServerSMTP1"))->trigger();
        ui.verifica();
    }
};

// Each showing starts in the first empty field of Mittente, Destinatario and Oggetto, or
// in Destinatario: never on the button that had the focus when it last closed.
TEST_F(DialogoMailTest, TheFocusStartsInTheFirstEmptyAddressField)
{
    avvia();
    fattura();
    TFormMailTo &d = dialogo();
    const struct
    {
        const char *nome;
        QString mittenteDitta, mailCliente;
        const char *atteso;
    } casi[] = {
        {"all proposed", QStringLiteral("fatture@rossi.example"), QStringLiteral("cliente@alfa.example"),
         "EditDestinatario"},
        {"no company address", QString(), QStringLiteral("cliente@alfa.example"), "EditMittente"},
        {"no customer address", QStringLiteral("fatture@rossi.example"), QString(), "EditDestinatario"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        ditta(QStringLiteral("Officina Rossi srl"), c.mittenteDitta);
        programma->DC.TabellaClienteInFattura.edit();
        programma->DC.TabellaClienteInFattura.fieldByName(QStringLiteral("IndirizzoMail")).setValue(c.mailCliente);
        programma->DC.TabellaClienteInFattura.post();
        d.FormShow();
        d.show();
        ASSERT_TRUE(d.focusWidget());
        EXPECT_EQ(str(d.focusWidget()->objectName()), c.atteso);
        // Left on a button, as after a click: the next showing does not start there.
        d.PulsanteConferma->setFocus();
        d.hide();
    }
    // The recipients' field says how several are written.
    EXPECT_TRUE(d.EditDestinatario->toolTip().contains(QStringLiteral("\";\" o con \",\"")));
}

// A missing or malformed sender or recipient keeps the dialog open with the reason beside
// the field, and nothing reaches the server; mended, the mail goes.
TEST_F(DialogoMailTest, AMissingOrMalformedAddressIsRefusedBeforeConnecting)
{
    ServerAiosmtpd server;
    ASSERT_NE(server.porta, 0) << str(server.errori());
    avvia();
    fattura();
    this->server(server.porta);
    const struct
    {
        const char *nome;
        QString mittente, destinatario;
        const char *campo;
        const char *avviso;
    } casi[] = {
        {"empty sender", QString(), QStringLiteral("cliente@alfa.example"), "EditMittente",
         "Indicare l'indirizzo e-mail del mittente."},
        {"sender without @", QStringLiteral("fatture.rossi.example"), QStringLiteral("cliente@alfa.example"),
         "EditMittente", "Mittente non valido: manca la chiocciola (@)."},
        {"no recipient", QStringLiteral("fatture@rossi.example"), QStringLiteral(" ; "), "EditDestinatario",
         "Indicare almeno un destinatario."},
        {"unquoted comma in a name", QStringLiteral("fatture@rossi.example"),
         QStringLiteral("Rossi, Mario <mario@rossi.example>"), "EditDestinatario",
         "Destinatario \"Rossi\" non valido: manca la chiocciola (@)."},
    };
    int inviate = 0;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        ui.attendiDialogo<TFormMailTo>([&](TFormMailTo *d) {
            d->EditMittente->setText(c.mittente);
            d->EditDestinatario->setText(c.destinatario);
            d->PulsanteConferma->click();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(str(d->Avviso->text()), c.avviso);
            EXPECT_TRUE(d->Avviso->isVisibleTo(d));
            ASSERT_TRUE(d->focusWidget());
            EXPECT_EQ(str(d->focusWidget()->objectName()), c.campo);
            auto *segno = d->findChild<QAction *>(QStringLiteral("Avviso") + QString::fromLatin1(c.campo));
            ASSERT_TRUE(segno);
            EXPECT_TRUE(segno->isVisible());
            EXPECT_EQ(server.ricevuti(), inviate);
            // Mended: Conferma closes the dialog and the warning goes.
            d->EditMittente->setText(QStringLiteral("fatture@rossi.example"));
            d->EditDestinatario->setText(QStringLiteral("\"Rossi, Mario\" <mario@rossi.example>"));
            d->PulsanteConferma->click();
            EXPECT_FALSE(d->Avviso->isVisibleTo(d));
            EXPECT_FALSE(segno->isVisible());
        });
        invia();
        ui.verifica();
        ASSERT_TRUE(attendiEsito());
        EXPECT_EQ(str(stato()), "Mail inviata...");
        ASSERT_EQ(server.ricevuti(), ++inviate);
        const QJsonObject busta = server.analisi(inviate)[QStringLiteral("envelope")].toObject();
        EXPECT_EQ(str(busta[QStringLiteral("mail_from")].toString()), "fatture@rossi.example");
        EXPECT_EQ(busta[QStringLiteral("rcpt_tos")].toArray(), QJsonArray({QStringLiteral("mario@rossi.example")}));
    }
}

// Quitting while a mail goes out asks first, with No as the default; once the send is
// over the usual question comes back.
TEST_F(DialogoMailTest, QuittingDuringASendAsksFirst)
{
    ServerScriptato muto({ServerScriptato::Silenzio});
    avvia();
    fattura();
    server(muto.porta());
    mail().SmtpClient->limiteSilenzio = 1500;
    mail().SmtpClient->attesaSaluto = 60000; // no TLS question to this peer
    confermaMail();
    invia();
    ui.verifica();
    ASSERT_TRUE(QTest::qWaitFor([&] { return muto.connessioni == 1; }, 5000));
    EXPECT_TRUE(mail().invioInCorso());
    ui.attendiMessaggio(QStringLiteral("È in corso l'invio di una mail: uscire comunque?"), QMessageBox::No);
    finestra().Esci->click();
    ui.verifica();
    EXPECT_EQ(ui.messaggi.last().predefinito, QMessageBox::No);
    EXPECT_EQ(str(ui.messaggi.last().didascalia), "Conferma");
    EXPECT_TRUE(finestra().isVisible());
    EXPECT_EQ(luce(), QStringLiteral("giallo"));

    ASSERT_TRUE(attendiEsito());
    EXPECT_FALSE(mail().invioInCorso());
    ui.attendiMessaggio(QStringLiteral("Sicuri di voler uscire dal programma?"), QMessageBox::No);
    finestra().Esci->click();
    ui.verifica();
}

// A failure's first line shows in the bar; the whole text is its tip, and a click shows
// it in a message box.
TEST_F(DialogoMailTest, AFailureShowsWholeOnHoverAndOnAClick)
{
    ServerScriptato server({QStringLiteral("220 si"), QStringLiteral("250 ok"),
                            QStringLiteral("550 5.7.1 Relaying denied for this sender"), QStringLiteral("221 ciao")});
    avvia();
    fattura();
    this->server(server.porta());
    confermaMail();
    invia();
    ui.verifica();
    ASSERT_TRUE(attendiEsito());
    const QString intero = QStringLiteral("Impossibile inviare la mail al server SMTP\n"
                                          "550 5.7.1 Relaying denied for this sender");
    EXPECT_EQ(str(stato()), str(intero));
    QLabel *etichetta = finestra().MailMessage;
    EXPECT_FALSE(etichetta->text().contains(u'\n'));
    EXPECT_TRUE(etichetta->text().startsWith(QStringLiteral("Impossibile inviare la mail al server SMTP")));
    EXPECT_EQ(str(etichetta->toolTip()), str(intero));
    ui.attendiMessaggio(intero);
    QTest::mouseClick(etichetta, Qt::LeftButton);
    ui.verifica();
    EXPECT_EQ(ui.messaggi.last().icona, QMessageBox::Critical);
    EXPECT_EQ(str(ui.messaggi.last().didascalia), "Invio Mail");

    // A one-line state is shown as it is, and a click on it asks nothing.
    ServerAiosmtpd vero;
    ASSERT_NE(vero.porta, 0) << str(vero.errori());
    this->server(vero.porta);
    confermaMail();
    invia();
    ui.verifica();
    ASSERT_TRUE(attendiEsito());
    EXPECT_EQ(str(etichetta->text()), "Mail inviata...");
    EXPECT_EQ(str(etichetta->toolTip()), "");
    QTest::mouseClick(etichetta, Qt::LeftButton);
    EXPECT_TRUE(ui.vuota());
}

// A new installation proposes STARTTLS on 587; settings stored before the security existed
// keep the plain conversation on their port.
TEST_F(DialogoMailTest, NewInstallationsProposeStartTlsOn587)
{
    avvia();
    mail().avvio(); // as at start-up, without the tests' plain default
    EXPECT_EQ(mail().Accesso.sicurezza, ClientSmtp::Sicurezza::StartTls);
    mostraServer([](TFormServerSmtp *d) {
        EXPECT_EQ(str(d->ComboSicurezza->currentText()), "STARTTLS");
        EXPECT_EQ(str(d->EditPort->text()), "587");
        d->EditHost->setText(QStringLiteral("smtp.rossi.example"));
        d->PulsanteConferma->click();
    });
    EXPECT_EQ(str(valore("SmtpSicurezza")), "STARTTLS");
    EXPECT_EQ(str(valore("SmtpPort")), "587");

    programma.reset();
    reg.valori.clear();
    reg.valori.insert(QStringLiteral("Generale/SmtpHost"), QStringLiteral("mail.example"));
    reg.valori.insert(QStringLiteral("Generale/SmtpPort"), QStringLiteral("25"));
    avvia();
    mail().avvio();
    EXPECT_EQ(mail().Accesso.sicurezza, ClientSmtp::Sicurezza::Nessuna);
    mostraServer([](TFormServerSmtp *d) {
        EXPECT_EQ(str(d->ComboSicurezza->currentText()), "Nessuna");
        EXPECT_EQ(str(d->EditPort->text()), "25");
        d->PulsanteAnnulla->click();
    });
}

// "Nessuna" with a user name: the password would travel in clear, and the dialog asks
// before storing; No leaves everything as it was.
TEST_F(DialogoMailTest, ALoginWithoutSecurityIsConfirmedFirst)
{
    avvia();
    const QString domanda =
        QStringLiteral("Con Sicurezza \"Nessuna\" la password viaggia in chiaro sulla rete: chi ha accesso alla rete "
                       "può leggerla.\nSe il provider offre STARTTLS o SSL/TLS, sceglierne uno.\n\n"
                       "Confermare comunque senza sicurezza?");
    const auto compila = [](TFormServerSmtp *d) {
        d->EditHost->setText(QStringLiteral("smtp.rossi.example"));
        d->ComboSicurezza->setCurrentIndex(0);
        d->EditUtente->setText(QStringLiteral("fatture@rossi.example"));
    };
    mostraServer([&](TFormServerSmtp *d) {
        compila(d);
        ui.attendiMessaggio(domanda, QMessageBox::No);
        d->PulsanteConferma->click();
        EXPECT_TRUE(d->isVisible());
        d->PulsanteAnnulla->click();
    });
    EXPECT_EQ(str(valore("SmtpUtente")), "<manca>");
    EXPECT_EQ(ui.messaggi.last().predefinito, QMessageBox::No);
    EXPECT_EQ(ui.messaggi.last().icona, QMessageBox::Warning);

    mostraServer([&](TFormServerSmtp *d) {
        compila(d);
        ui.attendiMessaggio(domanda, QMessageBox::Yes);
        d->PulsanteConferma->click();
    });
    EXPECT_EQ(str(valore("SmtpUtente")), "fatture@rossi.example");
    EXPECT_EQ(str(valore("SmtpSicurezza")), "Nessuna");
    // Chosen once, not asked at every Conferma; no login or a security asks nothing.
    mostraServer([](TFormServerSmtp *d) { d->PulsanteConferma->click(); });
    mostraServer([](TFormServerSmtp *d) {
        d->ComboSicurezza->setCurrentIndex(1);
        d->PulsanteConferma->click();
    });
    EXPECT_EQ(str(valore("SmtpSicurezza")), "STARTTLS");
}

} // namespace
