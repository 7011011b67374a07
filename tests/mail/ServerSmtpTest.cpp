// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/MailFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

namespace {

using Dialogo = TFormServerSmtp;

// Drives the SMTP settings dialog through its real menu action and compares three places after
// each step: the fields shown, the values in the test registry `reg`, and the copy in memory in
// `programma->Generali`. Tests call avvia() first, then mostra() once for each showing; what one
// showing stores is the starting state of the next. The tests after these cover security, login
// and the keychain by the same pattern. The last ones need no dialog: they check the greeting name
// and the mail headers as plain functions, from tables of input and expected output.
class ServerSmtpTest : public MailTest
{
protected:
    // Shows the dialog by its menu item; `guida` sees it as shown and closes it.
    void mostra(std::function<void(Dialogo *)> guida)
    {
        // The callback is registered before the action fires, because it is what closes the dialog
        // that trigger() opens.
        ui.attendiDialogo<Dialogo>(std::move(guida));
        finestra().findChild<QAction *>(QStringLiteral("ServerSMTP1"))->trigger();
        ui.verifica();
    }
};

TEST_F(ServerSmtpTest, TextsOfTheTwoDialogsAndTheirOrderAtStartUp)
{
    avvia();
    // Created at start-up, mail dialog first; both belong to the main window.
    const QList<QDialog *> dialoghi = finestra().findChildren<QDialog *>(Qt::FindDirectChildrenOnly);
    // Gives -1 for a name that is not found, so the ASSERT_GE below has to come first: a missing
    // FormMailTo at -1 would otherwise pass the "comes before" check. The order rests on Qt
    // listing children in the order they were created.
    const auto posizione = [&](const char *nome) {
        for (int i = 0; i < dialoghi.size(); ++i)
            if (dialoghi[i]->objectName() == QLatin1String(nome))
                return i;
        return -1;
    };
    ASSERT_GE(posizione("FormMailTo"), 0);
    EXPECT_LT(posizione("FormMailTo"), posizione("FormServerSmtp"));

    Dialogo &d = *mail().FormServerSmtp;
    EXPECT_EQ(str(d.windowTitle()), "Impostazioni server SMTP");
    // Today's providers: STARTTLS on 587 or SSL/TLS on 465, with a login.
    for (const char *t : {"STARTTLS sulla porta 587", "SSL/TLS sulla 465", "nome utente", "password"})
        EXPECT_TRUE(d.Aiuto->toPlainText().contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(d.Aiuto->isReadOnly());
    // Being disabled as well as read-only keeps the help text out of the Tab chain, on which the
    // tab order test further down relies.
    EXPECT_FALSE(d.Aiuto->isEnabled());
    EXPECT_EQ(str(d.findChild<QGroupBox *>()->title()), "Dati Server");
    QStringList etichette;
    for (QLabel *l : d.findChildren<QLabel *>())
        etichette << l->text();
    EXPECT_TRUE(etichette.contains(QStringLiteral("Indirizzo server SMTP")));
    EXPECT_TRUE(etichette.contains(QStringLiteral("Porta servizio SMTP")));
    EXPECT_EQ(str(d.PulsanteAnnulla->text()), "&Annulla");
    EXPECT_EQ(str(d.PulsanteAnnulla->toolTip()), "Chiude la finestra senza effettuare modifiche.");
    EXPECT_EQ(str(d.PulsanteConferma->text()), "&Conferma");
    EXPECT_EQ(str(d.PulsanteConferma->toolTip()), "Conferma le modifiche ai campi sopra riportati.");
    EXPECT_EQ(d.EditHost->width(), 210);
    EXPECT_EQ(d.EditPort->width(), 70);

    TFormMailTo &m = dialogo();
    EXPECT_EQ(str(m.windowTitle()), "Invio Mail");
    // The list is reused, so the labels of the first dialog must go, or one of them could satisfy
    // a check meant for the mail dialog.
    etichette.clear();
    for (QLabel *l : m.findChildren<QLabel *>())
        etichette << l->text();
    // Whole strings are compared, so the leading blank of the three section titles is part of what
    // is expected.
    for (const char *t : {" Intestazione mail", " Allegati mail", " Testo mail", "Firma", "Mittente", "Destinatario",
                          "Oggetto"})
        EXPECT_TRUE(etichette.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(str(m.CheckSalvaMail->text()), "&Salva modello mail");
    EXPECT_EQ(str(m.CheckSalvaMail->toolTip()), "Salva informazioni quali la firma e il testo della mail.");
    EXPECT_EQ(str(m.PulsanteAnnulla->text()), "&Annulla");
    EXPECT_EQ(str(m.PulsanteConferma->text()), "&Conferma");
    // Neither button is pressed by Enter in a field.
    for (QPushButton *p : {m.PulsanteAnnulla, m.PulsanteConferma, d.PulsanteAnnulla, d.PulsanteConferma})
        EXPECT_FALSE(p->autoDefault() || p->isDefault()) << str(p->objectName());

    // Each remembers its placement under its own subkey.
    mostra([](Dialogo *x) { x->PulsanteAnnulla->click(); });
    // The dialog was left with Annulla, so its subkey must not depend on confirming.
    EXPECT_TRUE(reg.esisteSottochiave(QStringLiteral("ServerSmtp")));
    m.show();
    m.hide();
    EXPECT_TRUE(reg.esisteSottochiave(QStringLiteral("InvioMail")));
}

TEST_F(ServerSmtpTest, ConfermaStoresAsTypedAndAnnullaChangesNothing)
{
    avvia();
    // First run: an empty host and the standard port.
    mostra([](Dialogo *d) {
        EXPECT_EQ(str(d->EditHost->text()), "");
        EXPECT_EQ(str(d->EditPort->text()), "smtp");
        d->PulsanteConferma->click();
    });
    // Conferma with nothing edited still writes what the fields show, so the proposed "smtp"
    // becomes a stored value.
    EXPECT_EQ(str(valore("SmtpHost")), "");
    EXPECT_EQ(str(valore("SmtpPort")), "smtp");
    EXPECT_EQ(str(programma->Generali.SmtpPort), "smtp");

    // Blanks are kept; a cleared port is stored empty, and shown as "smtp" next time only.
    mostra([](Dialogo *d) {
        d->EditHost->setText(QStringLiteral(" smtp.rossi.example "));
        d->EditPort->clear();
        d->PulsanteConferma->click();
    });
    EXPECT_EQ(str(valore("SmtpHost")), " smtp.rossi.example ");
    EXPECT_EQ(str(valore("SmtpPort")), "");
    EXPECT_EQ(str(programma->Generali.SmtpHost), " smtp.rossi.example ");
    // The memory copy holds the empty port too: "smtp" is a fallback of the display and is not put
    // into the settings.
    EXPECT_EQ(str(programma->Generali.SmtpPort), "");

    // What is typed and cancelled is forgotten by the next showing.
    mostra([](Dialogo *d) {
        // The store holds "" at this point; the field alone turns it into "smtp".
        EXPECT_EQ(str(d->EditPort->text()), "smtp");
        d->EditHost->setText(QStringLiteral("altro.example"));
        d->EditPort->setText(QStringLiteral("2525"));
        d->PulsanteAnnulla->click();
    });
    mostra([](Dialogo *d) {
        EXPECT_EQ(str(d->EditHost->text()), " smtp.rossi.example ");
        EXPECT_EQ(str(d->EditPort->text()), "smtp");
        d->close(); // by the frame: like Annulla
    });
    // Two showings have ended without Conferma. The port must still be "", which shows that
    // neither the typed 2525 nor the displayed "smtp" leaked into the store or the memory copy.
    EXPECT_EQ(str(valore("SmtpHost")), " smtp.rossi.example ");
    EXPECT_EQ(str(valore("SmtpPort")), "");
    EXPECT_EQ(str(programma->Generali.SmtpHost), " smtp.rossi.example ");
    EXPECT_EQ(str(programma->Generali.SmtpPort), "");
}

TEST_F(ServerSmtpTest, AStoredPortIsShownAndAClosedRegistryStoresNothing)
{
    // Inserted before avvia(), so that the values are there when the program starts.
    reg.valori.insert(QStringLiteral("Generale/SmtpHost"), QStringLiteral("mail.example"));
    reg.valori.insert(QStringLiteral("Generale/SmtpPort"), QStringLiteral("587"));
    avvia();
    mostra([](Dialogo *d) {
        EXPECT_EQ(str(d->EditHost->text()), "mail.example");
        EXPECT_EQ(str(d->EditPort->text()), "587");
        d->PulsanteAnnulla->click();
    });

    // From here the registry cannot be opened. Conferma must then leave the memory copy alone as
    // well, so that both still say "mail.example" and the run does not go on with a host that was
    // not stored.
    reg.softwareApribile = false;
    mostra([](Dialogo *d) {
        d->EditHost->setText(QStringLiteral("nuovo.example"));
        d->PulsanteConferma->click();
    });
    EXPECT_EQ(str(valore("SmtpHost")), "mail.example");
    EXPECT_EQ(str(programma->Generali.SmtpHost), "mail.example");
    EXPECT_EQ(str(programma->Generali.SmtpPort), "587");
}

} // namespace

namespace {

class AccessoSmtpTest : public MailTest
{
protected:
    // Same contract as the function of this name above: the callback must close the dialog.
    void mostra(std::function<void(TFormServerSmtp *)> guida)
    {
        ui.attendiDialogo<TFormServerSmtp>(std::move(guida));
        finestra().findChild<QAction *>(QStringLiteral("ServerSMTP1"))->trigger();
        ui.verifica();
    }
};

TEST_F(AccessoSmtpTest, FieldsTabOrderAndTheUsualPorts)
{
    avvia();
    TFormServerSmtp &d = *mail().FormServerSmtp;
    QStringList etichette;
    for (QLabel *l : d.findChildren<QLabel *>())
        etichette << l->text();
    for (const char *t : {"Sicurezza", "Nome utente", "Password"})
        EXPECT_TRUE(etichette.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(str(d.CheckMemorizzaPassword->text()), "&Memorizza la password");
    QStringList scelte;
    for (int i = 0; i < d.ComboSicurezza->count(); ++i)
        scelte << d.ComboSicurezza->itemText(i);
    EXPECT_EQ(scelte, QStringList({QStringLiteral("Nessuna"), QStringLiteral("STARTTLS"), QStringLiteral("SSL/TLS")}));
    EXPECT_EQ(d.EditPassword->echoMode(), QLineEdit::Password);

    // Tab goes down the fields, then to the buttons.
    QStringList ordine;
    // The focus chain is a ring through the whole window, so the walk ends when it is back at
    // EditHost. The test has to come after the step, since start and end are the same widget.
    QWidget *w = d.EditHost;
    do {
        // Keeps just the widgets where Tab can stop: labels fall out by their focus policy, the
        // help text because it is disabled.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && d.isAncestorOf(w))
            ordine << w->objectName();
        w = w->nextInFocusChain();
    } while (w != d.EditHost);
    EXPECT_EQ(ordine, QStringList({QStringLiteral("EditHost"), QStringLiteral("EditPort"),
                                   QStringLiteral("ComboSicurezza"), QStringLiteral("EditUtente"),
                                   QStringLiteral("EditPassword"), QStringLiteral("CheckMemorizzaPassword"),
                                   QStringLiteral("PulsanteAnnulla"), QStringLiteral("PulsanteConferma")}));

    // Choosing a security proposes its port over an empty or usual one, never over another.
    struct Caso
    {
        const char *porta;
        // Index in ComboSicurezza, in the order checked above: 0 Nessuna, 1 STARTTLS, 2 SSL/TLS.
        int scelta;
        const char *attesa;
    };
    // The proposed ports are 25, 587 and 465 for choices 0, 1 and 2. Service names count as usual
    // ports and blanks around them are ignored: " submission " with choice 2 becomes "465". "2525"
    // is none of the usual ones, so it survives choice 1.
    const Caso casi[] = {{"smtp", 1, "587"}, {"587", 2, "465"}, {"465", 0, "25"}, {"", 1, "587"},
                         {" submission ", 2, "465"}, {"2525", 1, "2525"}, {"25", 2, "465"}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.porta);
        mostra([&](TFormServerSmtp *x) {
            // Starts from a different choice, since setting a combo box to its current index emits
            // no change and would propose nothing. The port is written after this step because
            // this first change may propose one itself. For {"465", 0}: choice 1, text "465",
            // choice 0, result "25".
            x->ComboSicurezza->setCurrentIndex(c.scelta == 0 ? 1 : 0);
            x->EditPort->setText(QString::fromUtf8(c.porta));
            x->ComboSicurezza->setCurrentIndex(c.scelta);
            EXPECT_EQ(str(x->EditPort->text()), c.attesa);
            // Cancelled, so that no row leaves a stored value behind for the next.
            x->PulsanteAnnulla->click();
        });
    }
    // Showing the stored choice proposes nothing.
    reg.valori.insert(QStringLiteral("Generale/SmtpSicurezza"), QStringLiteral("SSL/TLS"));
    reg.valori.insert(QStringLiteral("Generale/SmtpPort"), QStringLiteral("2465"));
    // A full restart makes the program read the values just inserted. `d` belongs to the program
    // ended here, so the callback below uses the dialog it is handed.
    programma.reset();
    avvia();
    mostra([](TFormServerSmtp *x) {
        EXPECT_EQ(str(x->ComboSicurezza->currentText()), "SSL/TLS");
        EXPECT_EQ(str(x->EditPort->text()), "2465");
        x->PulsanteAnnulla->click();
    });
}

// The settings go to Generale, the password to the keychain only; unticking the box or
// changing the account removes it from there.
TEST_F(AccessoSmtpTest, ThePasswordGoesToTheKeychainOnly)
{
    const QString password = QStringLiteral("Pa55-segreta");
    avvia();
    portachiaviProva->disponibile = true;
    mostra([&](TFormServerSmtp *d) {
        EXPECT_EQ(str(d->ComboSicurezza->currentText()), "Nessuna");
        d->EditHost->setText(QStringLiteral("smtp.rossi.example"));
        // Also moves the port from the proposed "smtp" to 587, which is why 587 is expected below
        // though the test never types it.
        d->ComboSicurezza->setCurrentIndex(1);
        // Blanks around the user name are dropped before it is stored and before it becomes part
        // of the keychain key, unlike those around the host, which are kept.
        d->EditUtente->setText(QStringLiteral(" fatture@rossi.example "));
        d->EditPassword->setText(password);
        d->CheckMemorizzaPassword->setChecked(true);
        d->PulsanteConferma->click();
        // The dialog object outlives its closing, so the typed password must not stay in its
        // field.
        EXPECT_TRUE(d->EditPassword->text().isEmpty());
    });
    EXPECT_EQ(str(valore("SmtpHost")), "smtp.rossi.example");
    EXPECT_EQ(str(valore("SmtpPort")), "587");
    EXPECT_EQ(str(valore("SmtpSicurezza")), "STARTTLS");
    EXPECT_EQ(str(valore("SmtpUtente")), "fatture@rossi.example");
    EXPECT_EQ(str(valore("SmtpMemorizzaPassword")), "1");
    // Searches inside each value, so a password embedded in a longer setting is found too.
    for (const QVariant &v : std::as_const(reg.valori))
        EXPECT_FALSE(v.toString().contains(password));
    // The key is "smtp:", the user name, "@" and the host. A change of user or host therefore
    // means a different entry.
    const QString chiave = QStringLiteral("smtp:fatture@rossi.example@smtp.rossi.example");
    EXPECT_EQ(portachiaviProva->voci, (QMap<QString, QString>{{chiave, password}}));

    // Read back at the next start; the field stays empty, and empty keeps the password.
    programma.reset();
    avvia();
    // The test keychain is filled again after the restart, both its availability and its entry, so
    // nothing here relies on its contents outliving the program.
    portachiaviProva->disponibile = true;
    portachiaviProva->voci.insert(chiave, password);
    EXPECT_EQ(mail().Accesso.sicurezza, ClientSmtp::Sicurezza::StartTls);
    EXPECT_EQ(str(mail().Accesso.utente), "fatture@rossi.example");
    EXPECT_TRUE(mail().Accesso.memorizzaPassword);
    mostra([](TFormServerSmtp *d) {
        EXPECT_TRUE(d->EditPassword->text().isEmpty());
        // The placeholder tells the user that a password is stored without putting it in the
        // field.
        EXPECT_EQ(str(d->EditPassword->placeholderText()), "(memorizzata)");
        EXPECT_TRUE(d->CheckMemorizzaPassword->isChecked());
        d->PulsanteConferma->click();
    });
    EXPECT_EQ(portachiaviProva->voci.value(chiave), password);

    // Another server: the old entry goes.
    mostra([](TFormServerSmtp *d) {
        // The new host gives a new key, and with the password field empty there is nothing to
        // store under it, so the keychain ends up empty.
        d->EditHost->setText(QStringLiteral("smtp.altro.example"));
        d->PulsanteConferma->click();
    });
    EXPECT_TRUE(portachiaviProva->voci.isEmpty());

    // Unticked: removed, and the typed password is kept for this run only.
    portachiaviProva->voci.insert(QStringLiteral("smtp:fatture@rossi.example@smtp.altro.example"), password);
    // The entry for the new host was put in by hand, as the step before left the keychain empty;
    // finding it empty afterwards proves a removal.
    mostra([&](TFormServerSmtp *d) {
        d->CheckMemorizzaPassword->setChecked(false);
        d->EditPassword->setText(password);
        d->PulsanteConferma->click();
    });
    EXPECT_TRUE(portachiaviProva->voci.isEmpty());
    EXPECT_EQ(str(valore("SmtpMemorizzaPassword")), "0");
    for (const QVariant &v : std::as_const(reg.valori))
        EXPECT_FALSE(v.toString().contains(password));

    // Ticked again with the field empty: the password given in this run goes to the keychain.
    mostra([](TFormServerSmtp *d) {
        // Field and keychain are both empty now, so the entry expected below can only come from
        // the password held in memory since the last showing.
        d->CheckMemorizzaPassword->setChecked(true);
        d->PulsanteConferma->click();
    });
    EXPECT_EQ(portachiaviProva->voci,
              (QMap<QString, QString>{{QStringLiteral("smtp:fatture@rossi.example@smtp.altro.example"), password}}));
}

TEST_F(AccessoSmtpTest, NoKeychainKeepsThePasswordForTheRunAndSaysSo)
{
    // The keychain is not made available here, unlike in the test above, so storing the password
    // fails.
    avvia();
    ui.attendiDialogo<TFormServerSmtp>([this](TFormServerSmtp *d) {
        d->EditHost->setText(QStringLiteral("127.0.0.1"));
        d->EditUtente->setText(QStringLiteral("mario"));
        d->EditPassword->setText(QStringLiteral("segreta"));
        d->CheckMemorizzaPassword->setChecked(true);
        // A login with no security is confirmed first.
        ui.attendiMessaggioCome(QStringLiteral("(?s)Con Sicurezza \"Nessuna\".*"), QMessageBox::Yes);
        // Both messages are announced before the click that raises them, in the order in which
        // they appear: the question, answered Yes, then this warning.
        ui.attendiMessaggio(QStringLiteral("Non è stato possibile memorizzare la password nel portachiavi del sistema.\n"
                                           "Sarà chiesta al primo invio dopo ogni avvio del programma."));
        d->PulsanteConferma->click();
    });
    finestra().findChild<QAction *>(QStringLiteral("ServerSMTP1"))->trigger();
    ui.verifica();
    EXPECT_EQ(str(ui.messaggi.last().didascalia), "Attenzione");
    EXPECT_TRUE(portachiaviProva->voci.isEmpty());
    // Kept in memory: a send (here to a closed port) asks for nothing.
    fattura();
    programma->Generali.SmtpPort = QStringLiteral("1");
    confermaMail();
    invia();
    ui.verifica();
    // Stops here if no outcome arrives, since the status line would then say nothing about the
    // send.
    ASSERT_TRUE(attendiEsito());
    EXPECT_EQ(str(primaRiga()), "Impossibile connettersi al server SMTP");
}

TEST(NomeSaluto, AValidHostNameOrTheAddressLiteral)
{
    const QHostAddress v4(QStringLiteral("192.0.2.7"));
    struct Caso
    {
        const char *nome;
        // Used only when `nome` is not fit to be sent.
        QHostAddress locale;
        const char *atteso;
    };
    const Caso casi[] = {
        {"ufficio-pc", v4, "ufficio-pc"},
        {"pc.rossi.example.", v4, "pc.rossi.example"},
        {"Falegnameria Però S.n.c.", v4, "[192.0.2.7]"},
        {"", v4, "[192.0.2.7]"},
        {"-pc", v4, "[192.0.2.7]"},
        {"pc_ufficio", v4, "[192.0.2.7]"},
        {"10.0.0.1", v4, "[192.0.2.7]"},
        {"", QHostAddress(QStringLiteral("2001:db8::1")), "[IPv6:2001:db8::1]"},
        {"", QHostAddress(QStringLiteral("::ffff:192.0.2.7")), "[192.0.2.7]"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(str(ClientSmtpRete::nomeSaluto(QString::fromUtf8(c.nome), c.locale)), c.atteso) << c.nome;
}

} // namespace

namespace {

TEST(MessaggioMimeIntestazioni, AttachmentTypesQuotedNamesAndMessageId)
{
    using namespace MessaggioMime;
    // The type follows the file name's ending, whatever its case, and an ending not known gives
    // the general binary type. Only the first element spells out std::pair; the others take their
    // type from it.
    for (const auto &[nome, tipo] : {std::pair{"ExpFattura1.pdf", "application/pdf"},
                                     {"FATTURA.PDF", "application/pdf"},
                                     {"IT01234567890_00001.xml", "application/xml"},
                                     {"archivio.zip", "application/octet-stream"}})
        EXPECT_EQ(tipoAllegato(QString::fromUtf8(nome)), QByteArray(tipo)) << nome;

    // A display name is quoted when it holds a comma, full stop, semicolon or quote, and inner
    // quotes get a backslash. A name already quoted is not quoted twice, and plain words or a bare
    // address pass unchanged.
    for (const auto &[scritto, atteso] :
         {std::pair{"Rossi, Mario <mario@example.it>", "\"Rossi, Mario\" <mario@example.it>"},
          {"\"Rossi, Mario\" <mario@example.it>", "\"Rossi, Mario\" <mario@example.it>"},
          {"Falegnameria Rossi S.n.c. <f@rossi.example>", "\"Falegnameria Rossi S.n.c.\" <f@rossi.example>"},
          {"Say \"ciao\"; Bob <b@x.example>", "\"Say \\\"ciao\\\"; Bob\" <b@x.example>"},
          {"Anna Bianchi <anna@x.example>", "Anna Bianchi <anna@x.example>"},
          {"anna@x.example", "anna@x.example"}})
        EXPECT_EQ(indirizzoIntestazione(QString::fromUtf8(scritto)), QByteArray(atteso)) << scritto;

    // The domain comes from the sender's address, without the closing bracket; "pc" is ignored
    // here.
    EXPECT_EQ(idMessaggio("abc", QStringLiteral("Rossi <fatture@rossi.example>"), QStringLiteral("pc")),
              QByteArray("<abc@rossi.example>"));
    // With no "@" in the sender there is no domain to take, so the third argument stands in for
    // it, brackets included.
    EXPECT_EQ(idMessaggio("abc", QStringLiteral("senza chiocciola"), QStringLiteral("[127.0.0.1]")),
              QByteArray("<abc@[127.0.0.1]>"));
}

} // namespace
