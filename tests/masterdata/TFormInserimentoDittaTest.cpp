// SPDX-License-Identifier: GPL-3.0-or-later
#include "fatturaelettronica/FatturaElettronica.h"
#include "masterdata/AmbienteMasterData.h"
#include "masterdata/TFormInserimentoDitta.h"
#include "platform/FiltroCp1252.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {

// Runs the company data form against the table in dc and the Ditta file, checking what is shown,
// what is stored and when closing asks a question. A test opens the form with mostra, and its
// guide fills fields and ends the showing with Avanti or by closing. Avanti stores the single
// company row, which the next showing loads again. Closing before a successful Avanti raises
// kDomanda, so a guide must register the expected answer before it closes the form.
const QString kDitta = QStringLiteral("Data/Ditta.DAT");
const QString kDomanda = QStringLiteral("Questa operazione annullerà l'inserimento dei dati.\nAnnullare l'inserimento?");

class FormInserimentoDitta : public AmbienteMasterData
{
protected:
    // One showing, as the command does it: created anew, shown through the seam.
    void mostra(std::function<void(TFormInserimentoDitta *)> guida)
    {
        ui.attendiDialogo<TFormInserimentoDitta>(std::move(guida));
        // The form is built from dc, which outlives it; this is how a second showing finds what
        // the first one stored.
        TFormInserimentoDitta form(dc, ui, reg);
        ui.esegui(&form);
    }
};

TEST_F(FormInserimentoDitta, AvantiConCampiVuotiScriveUnaRigaVuota)
{
    mostra([](TFormInserimentoDitta *d) {
        // Stays true until Avanti succeeds, so that any earlier closing asks for confirmation.
        EXPECT_TRUE(d->ConfermaChiusura);
        d->PulsanteAvanti->click();
        EXPECT_FALSE(d->isVisible());
        EXPECT_FALSE(d->ConfermaChiusura);
    });
    auto t = leggi(kDitta, TDC::campiDitta());
    ASSERT_EQ(t->rowCount(), 1);
    // The fields of the electronic invoice keep their defaults.
    const QMap<QString, QString> predefiniti = {{QStringLiteral("RegimeFiscale"), QStringLiteral("RF01")},
                                                {QStringLiteral("Nazione"), QStringLiteral("IT")},
                                                {QStringLiteral("CausalePagamento"), QStringLiteral("A")}};
    // QMap::value gives an empty string for a name not in the map, so one loop checks both kinds
    // of field: RegimeFiscale must be "RF01", Denominazione must be empty.
    for (int c = 0; c < t->fieldCount(); ++c)
        EXPECT_EQ(t->field(c).asString(), predefiniti.value(t->fields()[c].name)) << t->fields()[c].name.toStdString();
    EXPECT_TRUE(reg.esisteSottochiave(QStringLiteral("InserimentoDitta")));
}

TEST_F(FormInserimentoDitta, DueShowingTengonoUnaRigaConIValoriDelSecondo)
{
    mostra([](TFormInserimentoDitta *d) {
        d->EditDenominazione->setText(QStringLiteral("Alfa srl"));
        d->EditCitta->setText(QStringLiteral("Udine"));
        // Entered as keystrokes in lower case; the next showing and the stored row must both have
        // "UD".
        digita(d->EditProvincia, QStringLiteral("ud"));
        d->PulsanteAvanti->click();
    });
    mostra([](TFormInserimentoDitta *d) {
        // The second showing starts from what the first stored.
        EXPECT_EQ(d->EditDenominazione->text(), QStringLiteral("Alfa srl"));
        EXPECT_EQ(d->EditProvincia->text(), QStringLiteral("UD"));
        EXPECT_TRUE(d->ConfermaChiusura);
        // Only the name and the mail address change here, so "Udine" in the final row shows that
        // untouched fields keep their stored values.
        d->EditDenominazione->setText(QStringLiteral("Beta snc"));
        d->EditIndirizzoMail->setText(QStringLiteral("beta@example.it"));
        d->PulsanteAvanti->click();
    });
    auto t = leggi(kDitta, TDC::campiDitta());
    // One row after two saves means that the second replaced the first instead of adding to it.
    ASSERT_EQ(t->rowCount(), 1);
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("Denominazione")), QStringLiteral("Beta snc"));
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("Città")), QStringLiteral("Udine"));
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("Provincia")), QStringLiteral("UD"));
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("IndirizzoMail")), QStringLiteral("beta@example.it"));
    EXPECT_EQ(dc.TabellaDitta.rowCount(), 1);
}

// The legends of the flat-rate scheme: shown with the standard texts, usable only with RF19;
// a reworded one is stored, a standard one stays empty so that it follows the program.
TEST_F(FormInserimentoDitta, DicitureDelForfettarioConITestiPropostiEModificabili)
{
    mostra([](TFormInserimentoDitta *d) {
        EXPECT_EQ(d->EditLegendaForfettario->text(), FatturaElettronica::kLegendaForfettario);
        EXPECT_EQ(d->EditLegendaRitenutaForfettario->text(), FatturaElettronica::kLegendaRitenutaForfettario);
        // The regime starts at RF01, where the legends can be read but not edited.
        EXPECT_FALSE(d->EditLegendaForfettario->isEnabled());
        // Looks the entry up by its code, held as item data, so the test does not depend on the
        // visible text or the order of the list.
        d->ComboRegimeFiscale->setCurrentIndex(d->ComboRegimeFiscale->findData(QStringLiteral("RF19")));
        EXPECT_TRUE(d->EditLegendaForfettario->isEnabled());
        // Only this legend is reworded; the other keeps its standard text, so its field in the row
        // must be empty.
        d->EditLegendaRitenutaForfettario->setText(QStringLiteral("Non soggetto a ritenuta."));
        d->PulsanteAvanti->click();
    });
    auto t = leggi(kDitta, TDC::campiDitta());
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("RegimeFiscale")), QStringLiteral("RF19"));
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("LegendaForfettario")), QString());
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("LegendaRitenutaForfettario")), QStringLiteral("Non soggetto a ritenuta."));
    mostra([](TFormInserimentoDitta *d) {
        EXPECT_EQ(d->EditLegendaRitenutaForfettario->text(), QStringLiteral("Non soggetto a ritenuta."));
        d->PulsanteAvanti->click();
    });
}

// A text longer than its field cannot be typed: what is stored is what the user sees.
TEST_F(FormInserimentoDitta, TestiLunghiFermatiAllaLarghezzaDelCampo)
{
    FiltroCp1252::installa();
    // 200 characters for a field of 192. The eight B's are the excess, so a result of A's alone
    // shows that the end was cut and nothing else.
    const QString nome = QString(192, u'A') + QString(8, u'B');
    mostra([&](TFormInserimentoDitta *d) {
        d->EditDenominazione->setFocus();
        // The limit is tested with keystrokes, and the filter's last note must tell the user why
        // the rest was not taken.
        digita(d->EditDenominazione, nome);
        EXPECT_EQ(d->EditDenominazione->text(), QString(192, u'A'));
        EXPECT_EQ(FiltroCp1252::ultimaNota(), QStringLiteral("Il testo può avere al massimo 192 caratteri"));
        // Seven digits for a field of five: "3310099" must be kept as "33100".
        digita(d->EditCap, QStringLiteral("3310099"));
        d->PulsanteAvanti->click();
    });
    auto t = leggi(kDitta, TDC::campiDitta());
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("Denominazione")), QString(192, u'A'));
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("CAP")), QStringLiteral("33100"));
}

// Every short code is seen whole, with room for the warning sign of a wrong value.
TEST_F(FormInserimentoDitta, ICodiciBreviSiVedonoInteri)
{
    // The widths are measured inside the guide, while the form is open and its fields have been
    // laid out.
    mostra([&](TFormInserimentoDitta *d) {
        const struct
        {
            QLineEdit *campo;
            QString valore;
        } casi[] = {{d->EditCap, QStringLiteral("47121")},
                    {d->EditProvincia, QStringLiteral("MW")},
                    {d->EditCodiceFiscale, QStringLiteral("MRTMTT25D09F205Z")},
                    {d->EditPartitaIVA, QStringLiteral("01234567890")},
                    {d->EditIBAN, QStringLiteral("IT60X0542811101000000123456")}};
        for (const auto &c : casi) {
            c.campo->setText(c.valore);
            QStyleOptionFrame opt;
            opt.initFrom(c.campo);
            // Asks the style for the area left to the text inside the frame, which is narrower
            // than the widget itself.
            const QRect area = c.campo->style()->subElementRect(QStyle::SE_LineEditContents, &opt, c.campo);
            // The field height stands for the width of a square sign. A field 24 pixels high whose
            // text takes 130 therefore needs at least 154.
            EXPECT_GE(area.width(), c.campo->fontMetrics().horizontalAdvance(c.valore) + c.campo->height())
                << c.valore.toStdString();
        }
        // The form closes without Avanti, so it asks its question; the answer Yes ends the
        // showing.
        ui.attendiMessaggio(kDomanda, QMessageBox::Yes);
        d->close();
    });
}

struct CasoChiusura
{
    const char *nome;
    bool conEsc; // Esc instead of the window frame
};
void PrintTo(const CasoChiusura &caso, std::ostream *os) { *os << caso.nome; }

class ChiusuraPrimaDiAvanti : public FormInserimentoDitta, public ::testing::WithParamInterface<CasoChiusura>
{
};

TEST_P(ChiusuraPrimaDiAvanti, ChiedeNoTieneITestiSiNonCambiaNulla)
{
    // The row gives only its first field, the company name, which the form must show when it
    // opens.
    preparaFile(kDitta, TDC::campiDitta(), {{QStringLiteral("Vecchia spa")}});
    // Called after the file is written, so that the table in dc holds the old row before the form
    // is built.
    dc.DataModuleCreate();
    // Keeps the file's bytes for the comparison at the end, which would catch even a rewrite with
    // equal values. The lambda closes the file before the form runs.
    const QByteArray prima = [&] {
        QFile f(percorso(kDitta));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const bool esc = GetParam().conEsc;
    // close() returns bool, and the cast to void gives both arms of the conditional the same type.
    auto chiudi = [esc](TFormInserimentoDitta *d) { esc ? premi(d, Qt::Key_Escape) : void(d->close()); };

    mostra([&](TFormInserimentoDitta *d) {
        EXPECT_EQ(d->EditDenominazione->text(), QStringLiteral("Vecchia spa"));
        d->EditDenominazione->setText(QStringLiteral("Nuova spa"));
        d->EditCap->setText(QStringLiteral("00100"));
        // No must leave the form open with the edited texts; the second attempt, answered Yes,
        // closes it.
        ui.attendiMessaggio(kDomanda, QMessageBox::No);
        chiudi(d);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->EditDenominazione->text(), QStringLiteral("Nuova spa"));
        EXPECT_EQ(d->EditCap->text(), QStringLiteral("00100"));
        ui.attendiMessaggio(kDomanda, QMessageBox::Yes);
        chiudi(d);
        EXPECT_FALSE(d->isVisible());
    });

    // One question for each attempt. The assertion stops the test before the list is indexed if
    // none was recorded.
    ASSERT_EQ(ui.messaggi.size(), 2);
    EXPECT_EQ(ui.messaggi[0].didascalia, QStringLiteral("Attenzione!"));
    EXPECT_EQ(ui.messaggi[0].icona, QMessageBox::Warning);
    EXPECT_EQ(ui.messaggi[0].pulsanti, QMessageBox::Yes | QMessageBox::No);
    // After Yes the edits must have reached neither the table in memory nor the file on disk.
    ASSERT_EQ(dc.TabellaDitta.rowCount(), 1);
    EXPECT_EQ(testoRiga(dc.TabellaDitta, 0, QStringLiteral("Denominazione")), QStringLiteral("Vecchia spa"));
    QFile f(percorso(kDitta));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), prima);
}

INSTANTIATE_TEST_SUITE_P(, ChiusuraPrimaDiAvanti,
                         ::testing::Values(CasoChiusura{"Cornice", false}, CasoChiusura{"Esc", true}),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(FormInserimentoDitta, SalvataggioFallitoMostraLErroreERestaAperto)
{
    // Done before the form runs, so that the save started by Avanti fails.
    bloccaCartellaData();
    // The path uses the platform's separators, as the expected message does: backslashes on
    // Windows, slashes elsewhere.
    const QString errore = QStringLiteral("Cannot create file %1.")
                               .arg(QDir::toNativeSeparators(percorso(QStringLiteral("Data/Ditta.DAT"))));
    ui.attendiDialogo<TFormInserimentoDitta>([&](TFormInserimentoDitta *d) {
        d->EditDenominazione->setText(QStringLiteral("Gamma"));
        ui.attendiMessaggio(errore);
        d->PulsanteAvanti->click();
        EXPECT_TRUE(d->isVisible());
        // A failed save does not count as done, so the flag stays true and the close below still
        // asks its question.
        EXPECT_TRUE(d->ConfermaChiusura);
        ui.attendiMessaggio(kDomanda, QMessageBox::Yes);
        d->close();
    });
    TFormInserimentoDitta form(dc, ui, reg);
    ui.esegui(&form);

    // The error comes before the closing question, so it is the first message recorded.
    ASSERT_GE(ui.messaggi.size(), 1);
    EXPECT_EQ(ui.messaggi[0].didascalia, QStringLiteral("Velbora 2.2"));
    EXPECT_EQ(ui.messaggi[0].icona, QMessageBox::Critical);
    // The row is in memory even though the file could not be written.
    ASSERT_EQ(dc.TabellaDitta.rowCount(), 1);
    EXPECT_EQ(testoRiga(dc.TabellaDitta, 0, QStringLiteral("Denominazione")), QStringLiteral("Gamma"));
}

} // namespace
