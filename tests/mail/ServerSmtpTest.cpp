#include "mail/MailFixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

namespace {

using Dialogo = TFormServerSmtp;

class ServerSmtpTest : public MailTest
{
protected:
    // Shows the dialog by its menu item; `guida` sees it as shown and closes it.
    void mostra(std::function<void(Dialogo *)> guida)
    {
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
    EXPECT_EQ(str(d.Aiuto->toPlainText()),
              "Per inviare una mail è necessario definire un server SMTP. L'indirizzo \n"
              "del proprio server SMTP è comunicato dal proprio provider.\n"
              "Generalmente il formato è 'smtp.nomeprovider.ext'.\n"
              "La porta TCP del server è standard, anche se alcuni provider\n"
              "utilizzano porte differenti. Se il vostro provider vi ha comunicato \n"
              "unicamente un indirizzo SMTP senza specificare una porta, lasciate\n"
              "indicato 'smtp'.");
    EXPECT_TRUE(d.Aiuto->isReadOnly());
    EXPECT_FALSE(d.Aiuto->isEnabled());
    EXPECT_EQ(str(d.findChild<QGroupBox *>()->title()), "Dati Server");
    QStringList etichette;
    for (QLabel *l : d.findChildren<QLabel *>())
        etichette << l->text();
    EXPECT_TRUE(etichette.contains(QStringLiteral("Indirizzo server SMTP")));
    EXPECT_TRUE(etichette.contains(QStringLiteral("Porta servizio SMTP")));
    EXPECT_EQ(str(d.PulsanteAnnulla->text()), "Annulla");
    EXPECT_EQ(str(d.PulsanteAnnulla->toolTip()), "Chiude la finestra senza effettuare modifiche.");
    EXPECT_EQ(str(d.PulsanteConferma->text()), "Conferma");
    EXPECT_EQ(str(d.PulsanteConferma->toolTip()), "Conferma le modifiche ai campi sopra riportati.");
    EXPECT_EQ(d.EditHost->width(), 210);
    EXPECT_EQ(d.EditPort->width(), 70);

    TFormMailTo &m = dialogo();
    EXPECT_EQ(str(m.windowTitle()), "Invio Mail");
    etichette.clear();
    for (QLabel *l : m.findChildren<QLabel *>())
        etichette << l->text();
    for (const char *t : {" Intestazione mail", " Allegati mail", " Testo mail", "Firma", "Mittente", "Destinatario",
                          "Oggetto"})
        EXPECT_TRUE(etichette.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(str(m.CheckSalvaMail->text()), "Salva modello mail");
    EXPECT_EQ(str(m.CheckSalvaMail->toolTip()), "Salva informazioni quali la firma e il testo della mail.");
    EXPECT_EQ(str(m.PulsanteAnnulla->text()), "Annulla");
    EXPECT_EQ(str(m.PulsanteConferma->text()), "Conferma");
    // Neither button is pressed by Enter in a field.
    for (QPushButton *p : {m.PulsanteAnnulla, m.PulsanteConferma, d.PulsanteAnnulla, d.PulsanteConferma})
        EXPECT_FALSE(p->autoDefault() || p->isDefault()) << str(p->objectName());

    // Each remembers its placement under its own subkey.
    mostra([](Dialogo *x) { x->PulsanteAnnulla->click(); });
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
    EXPECT_EQ(str(valore("SmtpHost")), "");
    EXPECT_EQ(str(valore("SmtpPort")), "smtp");
    EXPECT_EQ(str(finestra().SmtpPort), "smtp");

    // Blanks are kept; a cleared port is stored empty, and shown as "smtp" next time only.
    mostra([](Dialogo *d) {
        d->EditHost->setText(QStringLiteral(" smtp.rossi.example "));
        d->EditPort->clear();
        d->PulsanteConferma->click();
    });
    EXPECT_EQ(str(valore("SmtpHost")), " smtp.rossi.example ");
    EXPECT_EQ(str(valore("SmtpPort")), "");
    EXPECT_EQ(str(finestra().SmtpHost), " smtp.rossi.example ");
    EXPECT_EQ(str(finestra().SmtpPort), "");

    // What is typed and cancelled is forgotten by the next showing.
    mostra([](Dialogo *d) {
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
    EXPECT_EQ(str(valore("SmtpHost")), " smtp.rossi.example ");
    EXPECT_EQ(str(valore("SmtpPort")), "");
    EXPECT_EQ(str(finestra().SmtpHost), " smtp.rossi.example ");
    EXPECT_EQ(str(finestra().SmtpPort), "");
}

TEST_F(ServerSmtpTest, AStoredPortIsShownAndAClosedRegistryStoresNothing)
{
    reg.valori.insert(QStringLiteral("Generale/SmtpHost"), QStringLiteral("mail.example"));
    reg.valori.insert(QStringLiteral("Generale/SmtpPort"), QStringLiteral("587"));
    avvia();
    mostra([](Dialogo *d) {
        EXPECT_EQ(str(d->EditHost->text()), "mail.example");
        EXPECT_EQ(str(d->EditPort->text()), "587");
        d->PulsanteAnnulla->click();
    });

    reg.softwareApribile = false;
    mostra([](Dialogo *d) {
        d->EditHost->setText(QStringLiteral("nuovo.example"));
        d->PulsanteConferma->click();
    });
    EXPECT_EQ(str(valore("SmtpHost")), "mail.example");
    EXPECT_EQ(str(finestra().SmtpHost), "mail.example");
    EXPECT_EQ(str(finestra().SmtpPort), "587");
}

} // namespace
