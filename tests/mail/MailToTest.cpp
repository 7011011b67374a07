// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/MailFixture.h"

#include <QCheckBox>
#include <QListWidget>

namespace {

class MailToTest : public MailTest
{
protected:
    void SetUp() override
    {
        MailTest::SetUp();
        avvia();
        fattura();
    }
    QString modello() { return percorso(QStringLiteral("MailText.txt")); }
};

TEST_F(MailToTest, TheTemplateIsSavedOnRequestAndWinsOverTheCompanyUntilItsFileIsDeleted)
{
    TFormMailTo &d = dialogo();
    // First send ever: the company's name and address, an empty body, one attachment.
    d.FormShow();
    EXPECT_EQ(str(d.EditFirma->text()), "Officina Rossi srl");
    EXPECT_EQ(str(d.EditMittente->text()), "fatture@rossi.example");
    EXPECT_EQ(str(d.EditDestinatario->text()), "cliente@alfa.example");
    EXPECT_EQ(str(d.EditOggetto->text()), "Fattura12 - Alfa snc (5-3-2024)");
    EXPECT_EQ(str(d.MemoMail->toPlainText()), "");
    EXPECT_FALSE(d.CheckSalvaMail->isChecked());
    EXPECT_EQ(d.allegati(), QStringList{percorso(QStringLiteral("ExpFattura12 - Alfa snc (5-3-2024).pdf"))});
    // The list shows the name the customer receives it under.
    EXPECT_EQ(d.nomiAllegati(), QStringList{QStringLiteral("Fattura12 - Alfa snc (5-3-2024).pdf")});

    // Conferma with the box checked writes Firma, Mittente and the body in Windows-1252,
    // lines separated by CR LF and nothing after the last one.
    d.EditFirma->setText(QStringLiteral("Mario Rossi"));
    d.EditMittente->setText(QStringLiteral("Mario Rossi <mario@rossi.example>"));
    d.MemoMail->setPlainText(QStringLiteral("Gentile cliente,\nla fattura è pronta: 50 €\nSaluti"));
    d.CheckSalvaMail->setChecked(true);
    d.PulsanteConferma->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(leggi(modello()), QByteArray("Gentile cliente,\r\nla fattura \xE8 pronta: 50 \x80\r\nSaluti"));
    EXPECT_EQ(str(valore("Firma")), "Mario Rossi");
    EXPECT_EQ(str(valore("Mittente")), "Mario Rossi <mario@rossi.example>");

    // The next showing takes the template, whatever the company data say now.
    ditta(QStringLiteral("Bianchi spa"), QStringLiteral("info@bianchi.example"));
    d.MemoMail->clear();
    d.FormShow();
    EXPECT_EQ(str(d.EditFirma->text()), "Mario Rossi");
    EXPECT_EQ(str(d.EditMittente->text()), "Mario Rossi <mario@rossi.example>");
    EXPECT_EQ(str(d.MemoMail->toPlainText()), "Gentile cliente,\nla fattura è pronta: 50 €\nSaluti");
    EXPECT_FALSE(d.CheckSalvaMail->isChecked());

    // Registry values removed by hand read as empty texts.
    reg.valori.clear();
    d.FormShow();
    EXPECT_EQ(str(d.EditFirma->text()), "");
    EXPECT_EQ(str(d.EditMittente->text()), "");

    // Deleting MailText.txt by hand brings the company data back, registry or not.
    reg.valori.insert(QStringLiteral("Generale/Firma"), QStringLiteral("Mario Rossi"));
    ASSERT_TRUE(QFile::remove(modello()));
    d.FormShow();
    EXPECT_EQ(str(d.EditFirma->text()), "Bianchi spa");
    EXPECT_EQ(str(d.EditMittente->text()), "info@bianchi.example");
    EXPECT_EQ(str(d.MemoMail->toPlainText()), "Gentile cliente,\nla fattura è pronta: 50 €\nSaluti");
}

TEST_F(MailToTest, AnnullaWritesNothingAndTheEditedBodyComesBack)
{
    TFormMailTo &d = dialogo();
    d.FormShow();
    d.MemoMail->setPlainText(QStringLiteral("bozza"));
    d.CheckSalvaMail->setChecked(true);
    d.PulsanteAnnulla->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(QFile::exists(modello()));
    EXPECT_FALSE(reg.valori.contains(QStringLiteral("Generale/Firma")));
    d.FormShow();
    EXPECT_EQ(str(d.MemoMail->toPlainText()), "bozza");
    EXPECT_FALSE(d.CheckSalvaMail->isChecked());

    // No company data and a customer with no address: empty fields to fill in.
    programma->DC.TabellaDitta.emptyTable();
    fattura(QString());
    programma->DC.TabellaDitta.emptyTable();
    d.FormShow();
    EXPECT_EQ(str(d.EditFirma->text()), "");
    EXPECT_EQ(str(d.EditMittente->text()), "");
    EXPECT_EQ(str(d.EditDestinatario->text()), "");
}

TEST_F(MailToTest, AnyLineBreakInTheFileCountsAndAFailedSaveStillConfirms)
{
    TFormMailTo &d = dialogo();
    {
        QFile f(modello());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("uno\rdue\nTre\r\n\x80 fine");
    }
    d.FormShow();
    EXPECT_EQ(str(d.MemoMail->toPlainText()), "uno\ndue\nTre\n€ fine");

    // The file cannot be written: the error is shown, the registry is written all the
    // same, and the dialog ends confirmed so the mail goes.
    ASSERT_TRUE(QFile::remove(modello()));
    ASSERT_TRUE(QDir().mkdir(modello()));
    d.EditFirma->setText(QStringLiteral("Firma nuova"));
    d.EditMittente->setText(QStringLiteral("fatture@rossi.example"));
    d.CheckSalvaMail->setChecked(true);
    ui.attendiMessaggio(QStringLiteral("Cannot create file %1.").arg(QDir::toNativeSeparators(modello())));
    d.PulsanteConferma->click();
    ui.verifica();
    ASSERT_FALSE(ui.messaggi.isEmpty());
    EXPECT_EQ(str(ui.messaggi.last().didascalia), "Velbora 2.2");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(str(valore("Firma")), "Firma nuova");
}

TEST_F(MailToTest, TheBodyIsSentLineByLineAsTheFieldWrapsIt)
{
    TFormMailTo &d = dialogo();
    const QString paragrafo = QStringLiteral("Gentile cliente, le inviamo in allegato la fattura del mese "
                                             "di marzo per un totale di 50,00 € da saldare entro trenta giorni.");
    d.MemoMail->setPlainText(paragrafo + QStringLiteral("\n\nCordiali saluti\n"));
    d.show();
    d.resize(260, d.height());
    const QStringList righe = d.righeCorpo();
    d.hide();

    // Broken only where the field wraps; the empty line stays, the empty last one does not.
    ASSERT_GE(righe.size(), 4);
    EXPECT_EQ(str(righe.last()), "Cordiali saluti");
    EXPECT_EQ(str(righe.at(righe.size() - 2)), "");
    const QStringList avvolte = righe.mid(0, righe.size() - 2);
    EXPECT_GE(avvolte.size(), 2);
    EXPECT_EQ(str(avvolte.join(QString())), str(paragrafo));
    for (int i = 0; i + 1 < avvolte.size(); ++i)
        EXPECT_TRUE(avvolte[i].endsWith(u' ')) << "broken at a word boundary: " << str(avvolte[i]);
}

} // namespace
