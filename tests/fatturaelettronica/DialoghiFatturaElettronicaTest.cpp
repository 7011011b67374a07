// SPDX-License-Identifier: GPL-3.0-or-later
// The fields of the electronic invoice in the company and customer dialogs and in the
// wizard: stored, proposed, and warned about when an identifier is wrong.
#include "fatturaelettronica/AvvisoCampo.h"
#include "masterdata/AmbienteMasterData.h"
#include "masterdata/TFormDatiClienti.h"
#include "masterdata/TFormInserimentoDitta.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Fills in the company and customer dialogs as a user would, then reads the stored files back.
// Each handler is queued on ui first and runs when ui.esegui() shows the form. The warnings are
// read right after a field is set, while the button that stores is pressed with wrong values still
// in place, since a warning does not stop the saving.
class DialoghiXml : public AmbienteMasterData
{
};

TEST_F(DialoghiXml, LaDittaSalvaRegimeRitenutaEPagamentoEAvvisaSugliIdentificativi)
{
    ui.attendiDialogo<TFormInserimentoDitta>([](TFormInserimentoDitta *d) {
        // The list keeps the bare code as item data and shows the code with its description; the
        // code alone is what gets stored.
        EXPECT_EQ(d->ComboRegimeFiscale->currentData().toString(), QStringLiteral("RF01"));
        EXPECT_EQ(d->ComboRegimeFiscale->currentText(), QStringLiteral("RF01 - Ordinario"));
        EXPECT_EQ(d->ComboRegimeFiscale->count(), 19); // RF01 to RF20, RF03 no longer exists
        EXPECT_EQ(d->EditNazione->text(), QStringLiteral("IT"));
        EXPECT_EQ(d->EditCausalePagamento->text(), QStringLiteral("A"));

        // The digits before the last one call for a final 7, so the number ending in 0 is refused
        // and the one ending in 7 clears the warning.
        d->EditPartitaIVA->setText(QStringLiteral("01234567890"));
        EXPECT_EQ(d->AvvisoPartitaIVA->testo(), QStringLiteral("Partita IVA non valida (cifra di controllo errata)"));
        d->EditPartitaIVA->setText(QStringLiteral("01234567897"));
        EXPECT_EQ(d->AvvisoPartitaIVA->testo(), QString());
        d->EditCap->setText(QStringLiteral("2012"));
        EXPECT_EQ(d->AvvisoCap->testo(), QStringLiteral("CAP non valido (deve avere 5 cifre)"));
        // The first fifteen characters give 98, which leaves 20 when divided by 26, so the final
        // letter should be U and not A.
        d->EditCodiceFiscale->setText(QStringLiteral("RSSMRA80A01H501A"));
        EXPECT_EQ(d->AvvisoCodiceFiscale->testo(),
                  QStringLiteral("Codice fiscale non valido (carattere di controllo errato)"));

        // The entry is looked up by its code, so the test does not depend on the order or the
        // wording of the list.
        d->ComboRegimeFiscale->setCurrentIndex(d->ComboRegimeFiscale->findData(QStringLiteral("RF19")));
        d->ComboTipoRitenuta->setCurrentIndex(d->ComboTipoRitenuta->findData(QStringLiteral("RT02")));
        // Typed in lower case and in groups; the stored value checked below is in capitals without
        // spaces.
        d->EditIBAN->setText(QStringLiteral("it60 x054 2811 1010 0000 0123 456"));
        d->ComboModalitaPagamento->setCurrentIndex(d->ComboModalitaPagamento->findData(QStringLiteral("MP05")));
        d->EditGiorniPagamento->setText(QStringLiteral("30"));
        // A wrong value is stored all the same.
        d->PulsanteAvanti->click();
    });
    TFormInserimentoDitta form(dc, ui, reg);
    ui.esegui(&form);
    ui.verifica();

    // Reads the file on disk and not the table in memory, so it shows that the dialog really
    // saved.
    auto t = leggi(QStringLiteral("Data/Ditta.DAT"), TDC::campiDitta());
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("CAP")), QStringLiteral("2012"));
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("RegimeFiscale")), QStringLiteral("RF19"));
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("TipoRitenuta")), QStringLiteral("RT02"));
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("IBAN")), QStringLiteral("IT60X0542811101000000123456"));
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("ModalitaPagamento")), QStringLiteral("MP05"));
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("GiorniPagamento")), QStringLiteral("30"));

    // The next showing starts from what was stored.
    ui.attendiDialogo<TFormInserimentoDitta>([](TFormInserimentoDitta *d) {
        EXPECT_EQ(d->ComboRegimeFiscale->currentData().toString(), QStringLiteral("RF19"));
        EXPECT_EQ(d->ComboTipoRitenuta->currentData().toString(), QStringLiteral("RT02"));
        // Nobody types in this second form, so the warning must come from the stored value as it
        // is loaded.
        EXPECT_EQ(d->AvvisoCap->testo(), QStringLiteral("CAP non valido (deve avere 5 cifre)"));
        d->PulsanteAvanti->click();
    });
    TFormInserimentoDitta di_nuovo(dc, ui, reg);
    ui.esegui(&di_nuovo);
}

TEST_F(DialoghiXml, IlRegistroClientiTieneIlRecapitoEAvvisaSoloPerLItalia)
{
    TFormDatiClienti form(dc, ui, reg);
    form.FormCreate();
    ui.attendiDialogo<TFormDatiClienti>([](TFormDatiClienti *d) {
        EXPECT_EQ(d->EditNazione->text(), QStringLiteral("IT"));
        d->EditDenominazione->setText(QStringLiteral("Gamma GmbH"));
        // Nine digits are too few for an Italian number, and the country is still IT at this
        // point.
        d->EditPartitaIVA->setText(QStringLiteral("123456789"));
        EXPECT_EQ(d->AvvisoPartitaIVA->testo(), QStringLiteral("Partita IVA non valida (deve avere 11 cifre)"));
        EXPECT_TRUE(d->AvvisoPartitaIVA->azione()->isVisible());
        // The VAT number itself does not change here: a new country alone makes the dialog judge
        // it again, and the Italian rule no longer applies.
        d->EditNazione->setText(QStringLiteral("DE"));
        EXPECT_EQ(d->AvvisoPartitaIVA->testo(), QString());
        d->EditCodiceDestinatario->setText(QStringLiteral("XXXXXXX"));
        // The address draws a warning but is saved as typed, as the file shows at the end.
        d->EditPEC->setText(QStringLiteral("gamma@pec"));
        EXPECT_EQ(d->AvvisoPEC->testo(), QStringLiteral("PEC non valida (indirizzo non valido)"));
        d->PulsanteConferma->click();
        // The form is closed explicitly after confirming, so that ui.esegui() can return.
        d->close();
    });
    ui.esegui(&form);
    ui.verifica();
    auto t = leggi(QStringLiteral("Data/Clienti.DAT"), TDC::campiClienti());
    // One row must be there before row 0 is read.
    ASSERT_EQ(t->rowCount(), 1);
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("Nazione")), QStringLiteral("DE"));
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("CodiceDestinatario")), QStringLiteral("XXXXXXX"));
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("PEC")), QStringLiteral("gamma@pec"));
}

} // namespace
