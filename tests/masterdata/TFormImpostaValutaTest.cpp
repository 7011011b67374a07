// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/AmbienteMasterData.h"
#include "masterdata/TFormImpostaValuta.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Drives the currency dialog through its combo box and buttons and checks what it leaves behind.
// The dialog works on the caller's QString and on the settings held by reg, so a test sets up one
// or both, runs the dialog and inspects them afterwards. Preselection is checked on a form that is
// built but not shown. The other tests pass mostra a guide that acts on the open dialog and ends
// by confirming, cancelling or closing it.
class FormImpostaValuta : public AmbienteMasterData
{
protected:
    void mostra(QString &valuta, std::function<void(TFormImpostaValuta *)> guida)
    {
        // The guide is registered before the form runs, so that it is already waiting when the
        // dialog opens.
        ui.attendiDialogo<TFormImpostaValuta>(std::move(guida));
        TFormImpostaValuta form(valuta, reg);
        ui.esegui(&form);
    }
};

struct CasoPreselezione
{
    const char *nome;
    QString predefinita;
    // Expected index in the list, or -1 when no entry equals the default; testo is then empty.
    int voce;
    QString testo;
};
// GoogleTest finds this overload by argument type and prints the case name in failure messages.
void PrintTo(const CasoPreselezione &caso, std::ostream *os) { *os << caso.nome; }

class Preselezione : public FormImpostaValuta, public ::testing::WithParamInterface<CasoPreselezione>
{
};

TEST_P(Preselezione, SceglieLaVoceUgualeAllaValutaPredefinita)
{
    QString valuta = GetParam().predefinita;
    // The form is not run here, so the choice must already be made by the constructor.
    TFormImpostaValuta form(valuta, reg);
    EXPECT_EQ(form.Valuta->currentIndex(), GetParam().voce);
    EXPECT_EQ(form.Valuta->currentText(), GetParam().testo);
}

INSTANTIATE_TEST_SUITE_P(, Preselezione,
                         ::testing::Values(CasoPreselezione{"Euro", QStringLiteral("€."), 1, QStringLiteral("€.")},
                                           CasoPreselezione{"Dollaro", QStringLiteral("$."), 0, QStringLiteral("$.")},
                                           CasoPreselezione{"Sterlina", QStringLiteral("£."), 2, QStringLiteral("£.")},
                                           CasoPreselezione{"Digitata", QStringLiteral("CHF"), -1, QString()}),
                         [](const auto &info) { return std::string(info.param.nome); });

struct CasoConferma
{
    const char *nome;
    // With false the dialog can be confirmed, but neither the currency nor the settings may
    // change.
    bool softwareApribile;
    QString digitato; // empty: choose "$." from the list
    QString attesa;   // the value written and the new default; empty: nothing changes
};
void PrintTo(const CasoConferma &caso, std::ostream *os) { *os << caso.nome; }

class Conferma : public FormImpostaValuta, public ::testing::WithParamInterface<CasoConferma>
{
};

TEST_P(Conferma, ScriveGeneraleValutaEAggiornaLaPredefinita)
{
    const CasoConferma &caso = GetParam();
    reg.softwareApribile = caso.softwareApribile;
    QString valuta = QStringLiteral("€.");
    mostra(valuta, [&](TFormImpostaValuta *d) {
        // Index 0 is "$.", which differs from the starting "€.", so a confirmation that did
        // nothing would be noticed.
        if (caso.digitato.isEmpty())
            d->Valuta->setCurrentIndex(0);
        else
            d->Valuta->setEditText(caso.digitato);
        d->PulsanteConferma->click();
    });
    if (caso.attesa.isEmpty()) {
        EXPECT_EQ(valuta, QStringLiteral("€."));
        // Checks the whole store, so a write under another key would also fail the test.
        EXPECT_TRUE(reg.valori.isEmpty());
        return;
    }
    EXPECT_EQ(valuta, caso.attesa);
    EXPECT_EQ(reg.leggi(QStringLiteral("Generale"), QStringLiteral("Valuta")).toString(), caso.attesa);
    EXPECT_TRUE(reg.esisteSottochiave(QStringLiteral("Generale")));
    EXPECT_TRUE(reg.esisteSottochiave(QStringLiteral("ImpostaValuta")));
}

INSTANTIATE_TEST_SUITE_P(, Conferma,
                         ::testing::Values(CasoConferma{"Scelta", true, {}, QStringLiteral("$.")},
                                           CasoConferma{"Digitata", true, QStringLiteral("CHF"), QStringLiteral("CHF")},
                                           CasoConferma{"SoftwareNonApribile", false, QStringLiteral("CHF"), {}}),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_F(FormImpostaValuta, AnnullaEChiusuraNonCambianoNulla)
{
    // The same value in the settings and in the variable lets the end of the test detect a change
    // to either.
    reg.scrivi(QStringLiteral("Generale"), QStringLiteral("Valuta"), QStringLiteral("€."));
    QString valuta = QStringLiteral("€.");
    mostra(valuta, [](TFormImpostaValuta *d) {
        d->Valuta->setCurrentIndex(2);
        d->PulsanteAnnulla->click();
    });
    // Runs on the same variable as the first showing, so the final checks cover both ways of
    // leaving.
    mostra(valuta, [](TFormImpostaValuta *d) {
        d->Valuta->setEditText(QStringLiteral("CHF"));
        d->close();
    });
    EXPECT_EQ(valuta, QStringLiteral("€."));
    EXPECT_EQ(reg.leggi(QStringLiteral("Generale"), QStringLiteral("Valuta")).toString(), QStringLiteral("€."));
}

TEST_F(FormImpostaValuta, ConfermaDiUnTestoVuotoSvuotaLaValuta)
{
    QString valuta = QStringLiteral("CHF");
    mostra(valuta, [](TFormImpostaValuta *d) {
        // "CHF" is not in the list, so the box starts empty and confirming it untouched replaces
        // "CHF" with an empty string.
        EXPECT_EQ(d->Valuta->currentText(), QString());
        d->PulsanteConferma->click();
    });
    EXPECT_EQ(valuta, QString());
    // Compared as a QVariant because toString() would give an empty string for an invalid value
    // too.
    EXPECT_EQ(reg.leggi(QStringLiteral("Generale"), QStringLiteral("Valuta")), QVariant(QString()));
}

} // namespace
