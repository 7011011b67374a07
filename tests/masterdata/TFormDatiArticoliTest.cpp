// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/AmbienteMasterData.h"
#include "masterdata/TFormDatiArticoli.h"
#include "platform/NotaCampo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Fills in the article dialog and checks how price, unit of measure and VAT rate travel from the
// fields to the table and to the file. A test may prepare the file, then calls FormCreate and
// passes mostra a function that works on the open dialog and closes it. Most results are then read
// back from disk through leggi, once the close has finished. Prices and units run as parameterized
// tests, where a case carries its input together with the stored value or the refusal expected.
const QString kArticoli = QStringLiteral("Data/Articoli.DAT");

class FormDatiArticoli : public AmbienteMasterData
{
protected:
    // The function is queued before esegui, which is what shows the dialog and so needs it ready.
    // It has to close the dialog itself, or the test would be left inside it.
    void mostra(TFormDatiArticoli &form, std::function<void(TFormDatiArticoli *)> guida)
    {
        ui.attendiDialogo<TFormDatiArticoli>(std::move(guida));
        ui.esegui(&form);
    }
};

// An empty memorizzato occurs both for an empty price and for a refused one; errore tells them
// apart, and the test branches on it.
struct CasoPrezzo
{
    // Becomes part of the test's name, so it must be unique in the suite and made of letters,
    // digits or underscores.
    const char *nome;
    QString testo;
    std::optional<double> memorizzato; // nullopt: empty price
    // Non-empty: refused with this report. It ends in a quote, which takes no full stop.
    QString errore;
};
// GoogleTest finds this by argument lookup and prints the case name in reports; without it a
// struct is shown as raw bytes.
void PrintTo(const CasoPrezzo &caso, std::ostream *os) { *os << caso.nome; }

class Prezzo : public FormDatiArticoli, public ::testing::WithParamInterface<CasoPrezzo>
{
};

// Aggiungi, then Aggiorna over the row already there: both take the price the same way.
TEST_P(Prezzo, ScrittoDalTestoDelCampo)
{
    // The stored row has its own name and the price 0,1, so a row left alone can be told from one
    // overwritten with Posa.
    const CasoPrezzo &caso = GetParam();
    preparaFile(kArticoli, TDC::campiArticoli(),
                {{QStringLiteral("Vite"), QStringLiteral("Vite M4"), QStringLiteral("pz."), QStringLiteral("0,1")}});
    TFormDatiArticoli form(dc, ui, reg);
    form.FormCreate();
    mostra(form, [&](TFormDatiArticoli *d) {
        // Fills the fields again before each press, so that both buttons start from the same input
        // whatever the first one left behind.
        auto scrivi = [&](QPushButton *pulsante) {
            d->Nome->setText(QStringLiteral("Posa"));
            d->Descrizione->setText(QStringLiteral("Posa in opera"));
            d->Misura->setEditText(QStringLiteral("ore "));
            d->Prezzo->setText(caso.testo);
            pulsante->click();
            // A refused price is said beside its field, in Italian, and stays as typed.
            EXPECT_EQ(NotaCampo::testo(d->Prezzo).toStdString(), caso.errore.toStdString());
            if (!caso.errore.isEmpty())
                EXPECT_EQ(d->Prezzo->text(), caso.testo);
        };
        scrivi(d->PulsanteConferma);
        // After an accepted addition the new row is the current one. Going back to the first makes
        // Aggiorna overwrite Vite, which is why both rows are expected to read Posa.
        dc.TabellaArticoli.first();
        scrivi(d->PulsanteModifica);
        if (!caso.errore.isEmpty()) {
            // Mending the text takes the note away.
            d->Prezzo->setText(QStringLiteral("1"));
            // The note goes as soon as the text changes, before any button is pressed.
            EXPECT_EQ(NotaCampo::testo(d->Prezzo), QString());
            // Left unapplied: closing asks, and No leaves the entry as stored.
            ui.attendiMessaggio(QStringLiteral("Applicare le modifiche a «Posa»?"), QMessageBox::No);
        }
        d->close();
    });
    auto t = leggi(kArticoli, TDC::campiArticoli());
    if (!caso.errore.isEmpty()) {
        // Nothing of the refused text is stored, and the row that was there stays as it was.
        ASSERT_EQ(t->rowCount(), 1);
        EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("Nome")), QStringLiteral("Vite"));
        EXPECT_EQ(t->fieldByName(QStringLiteral("Prezzo")).asFloat(), 0.1);
        // The one message is the question at the close: a refused price is told by the note beside
        // the field, not by a message box.
        EXPECT_EQ(ui.messaggi.size(), 1);
        // The checks that follow expect two rows, which a refused price never produces.
        return;
    }
    // One row added and one overwritten, both with the same price.
    ASSERT_EQ(t->rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        t->moveTo(r);
        EXPECT_EQ(t->fieldByName(QStringLiteral("Nome")).asString(), QStringLiteral("Posa"));
        const Field prezzo = t->fieldByName(QStringLiteral("Prezzo"));
        // An empty price must be stored as null, which is not the same as 0.
        EXPECT_EQ(prezzo.isNull(), !caso.memorizzato.has_value()) << r;
        if (caso.memorizzato)
            EXPECT_EQ(prezzo.asFloat(), *caso.memorizzato) << r;
    }
}

INSTANTIATE_TEST_SUITE_P(
    , Prezzo,
    ::testing::Values(
        CasoPrezzo{"VirgolaDecimale", QStringLiteral("12,5"), 12.5, {}},
        CasoPrezzo{"SpaziAttorno", QStringLiteral(" 7 "), 7.0, {}},
        CasoPrezzo{"Vuoto", QString(), std::nullopt, {}},
        CasoPrezzo{"Migliaia", QStringLiteral("1.234,56"), 1234.56, {}},
        CasoPrezzo{"MigliaiaConSpazio", QStringLiteral("1 234,5"), 1234.5, {}},
        CasoPrezzo{"ConEuro", QStringLiteral("€ 12,50"), 12.5, {}},
        CasoPrezzo{"PuntoDecimaleRifiutato", QStringLiteral("12.5"), std::nullopt,
                   QStringLiteral("«12.5» non è un prezzo valido: scrivere ad esempio 1234,56 o 1.234,56")},
        CasoPrezzo{"MigliaiaAmbigueRifiutate", QStringLiteral("1.234"), std::nullopt,
                   QStringLiteral("«1.234» non è un prezzo valido: scrivere ad esempio 1234,56 o 1.234,56")},
        CasoPrezzo{"SoloSpaziRifiutato", QStringLiteral("  "), std::nullopt,
                   QStringLiteral("«  » non è un prezzo valido: scrivere ad esempio 1234,56 o 1.234,56")}),
    [](const auto &info) { return std::string(info.param.nome); });

// A missing price looks different in the two places: blank in the list, "0" in the edit field. The
// second row has only three texts, so its price is never set and stays null.
TEST_F(FormDatiArticoli, PrezzoVuotoNienteNellElencoEZeroNelCampo)
{
    preparaFile(kArticoli, TDC::campiArticoli(),
                {{QStringLiteral("Chiodo"), {}, QStringLiteral("Kg."), QStringLiteral("12,5")},
                 {QStringLiteral("Consulenza"), QStringLiteral("Ora di consulenza"), QStringLiteral("ore ")}});
    TFormDatiArticoli form(dc, ui, reg);
    form.FormCreate();
    mostra(form, [this](TFormDatiArticoli *d) {
        const int colPrezzo = colonnaDi(d->Griglia, dc.TabellaArticoli, QStringLiteral("Prezzo"));
        const QAbstractItemModel *m = d->Griglia->model();
        EXPECT_EQ(m->data(m->index(0, colPrezzo)).toString(), QStringLiteral("12,5"));
        EXPECT_EQ(m->data(m->index(1, colPrezzo)).toString(), QString());
        // Nothing has been clicked yet: the dialog opens with the first row in its fields.
        EXPECT_EQ(d->Prezzo->text(), QStringLiteral("12,5"));

        clicca(d->Griglia, 1, colonnaDi(d->Griglia, dc.TabellaArticoli, QStringLiteral("Nome")));
        EXPECT_EQ(d->Nome->text(), QStringLiteral("Consulenza"));
        EXPECT_EQ(d->Descrizione->text(), QStringLiteral("Ora di consulenza"));
        EXPECT_EQ(d->Misura->currentText(), QStringLiteral("ore "));
        EXPECT_EQ(d->Prezzo->text(), QStringLiteral("0"));
        d->close();
    });
    // The registry starts empty for each test, so this key was made while the dialog was in use.
    EXPECT_TRUE(reg.esisteSottochiave(QStringLiteral("DatiArticoli")));
}

// One of two inputs is used: with voce at 0 or above the entry is picked from the list and
// digitato is ignored; with -1 digitato is typed.
struct CasoMisura
{
    const char *nome;
    int voce;          // entry chosen from the list, or -1
    QString digitato;  // typed instead
    QString memorizzato;
};
void PrintTo(const CasoMisura &caso, std::ostream *os) { *os << caso.nome; }

class Misura : public FormDatiArticoli, public ::testing::WithParamInterface<CasoMisura>
{
};

// No file is prepared, so the article added here is row 0 of a new register.
TEST_P(Misura, MemorizzataComeSceltaOTagliataAQuattroCaratteri)
{
    const CasoMisura &caso = GetParam();
    TFormDatiArticoli form(dc, ui, reg);
    form.FormCreate();
    mostra(form, [&](TFormDatiArticoli *d) {
        d->Nome->setText(QStringLiteral("Articolo"));
        if (caso.voce >= 0) {
            // Entry 1 is "ore ", whose final space must reach the file untrimmed.
            d->Misura->setCurrentIndex(caso.voce);
        } else {
            // Emptied first, because typed keys add to what the box shows. Typing "metri" then
            // stops at the limit of four and leaves "metr".
            d->Misura->lineEdit()->clear();
            digita(d->Misura->lineEdit(), caso.digitato);
        }
        d->PulsanteConferma->click();
        d->close();
    });
    auto t = leggi(kArticoli, TDC::campiArticoli());
    ASSERT_EQ(t->rowCount(), 1);
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("Misura")), caso.memorizzato);
}

INSTANTIATE_TEST_SUITE_P(, Misura,
                         ::testing::Values(CasoMisura{"OreConLoSpazio", 1, {}, QStringLiteral("ore ")},
                                           CasoMisura{"Digitata", -1, QStringLiteral("metri"),
                                                      QStringLiteral("metr")}),
                         [](const auto &info) { return std::string(info.param.nome); });

// Vite is the current row on opening, so no click is needed. After the deletion Dado takes its
// place, and the fields must show Dado.
TEST_F(FormDatiArticoli, EliminaChiedeNominandoLArticolo)
{
    preparaFile(kArticoli, TDC::campiArticoli(),
                {{QStringLiteral("Vite")}, {QStringLiteral("Dado"), QStringLiteral("Dado M4")}});
    TFormDatiArticoli form(dc, ui, reg);
    form.FormCreate();
    mostra(form, [this](TFormDatiArticoli *d) {
        // Queued before the click, because the question is asked and answered while click() is
        // still running.
        ui.attendiMessaggio(QStringLiteral("Eliminare l'articolo «Vite» dall'archivio?"), QMessageBox::Yes);
        d->PulsanteElimina->click();
        EXPECT_EQ(d->Nome->text(), QStringLiteral("Dado"));
        EXPECT_EQ(d->Descrizione->text(), QStringLiteral("Dado M4"));
        d->close();
    });
    ASSERT_EQ(dc.TabellaArticoli.rowCount(), 1);
    // With No as the default, a bare Enter at the question does not delete.
    EXPECT_EQ(ui.messaggi[0].predefinito, QMessageBox::No);
}

// The order counts as well as the texts, since the unit test picks an entry by its position. Each
// entry has at most four characters, the limit of the stored field.
TEST_F(FormDatiArticoli, VociDellUnitaDiMisura)
{
    TFormDatiArticoli form(dc, ui, reg);
    form.FormCreate();
    QStringList voci;
    for (int i = 0; i < form.Misura->count(); ++i)
        voci << form.Misura->itemText(i);
    EXPECT_EQ(voci, QStringList({"pz.", "ore ", "mt.", "mtq.", "mtc.", "lt.", "gr.", "Kg.", "Ql."}));
    EXPECT_TRUE(form.Misura->isEditable());
}

} // namespace

namespace {

// A file of the register written before articles had a rate reads as before and gains the
// field; the rate is a rate or empty (the line's proposal), anything else is refused.
TEST_F(FormDatiArticoli, LAliquotaIVADellArticoloEFacoltativa)
{
    // Only the first four field definitions are written, which gives a file without the rate; the
    // price is the fourth of them.
    preparaFile(kArticoli, TDC::campiArticoli().mid(0, 4),
                {{QStringLiteral("Vite"), QStringLiteral("Vite M4"), QStringLiteral("pz."), QStringLiteral("0,1")}});
    TFormDatiArticoli form(dc, ui, reg);
    form.FormCreate();
    mostra(form, [&](TFormDatiArticoli *d) {
        dc.TabellaArticoli.first();
        // The rate is missing from the file and therefore reads as empty, not as 0 or as some
        // default.
        EXPECT_EQ(d->IVA->currentText(), QString());
        d->IVA->setEditText(QStringLiteral("ventidue"));
        d->PulsanteModifica->click();
        EXPECT_FALSE(NotaCampo::testo(d->IVA->lineEdit()).isEmpty());
        // Accepted after the refusal, and written to the Vite row; the note must go with it.
        d->IVA->setEditText(QStringLiteral("10"));
        d->PulsanteModifica->click();
        EXPECT_EQ(NotaCampo::testo(d->IVA->lineEdit()), QString());
        // Aggiungi now makes a second row with a new name and an empty rate, which has to be
        // accepted as it is.
        d->Nome->setText(QStringLiteral("Dado"));
        d->IVA->setEditText(QString());
        d->PulsanteConferma->click();
        d->close();
    });
    auto t = leggi(kArticoli, TDC::campiArticoli());
    ASSERT_EQ(t->rowCount(), 2);
    // The refused word has left nothing behind: the first row holds the rate given after it.
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("IVA")), QStringLiteral("10"));
    EXPECT_EQ(testoRiga(*t, 1, QStringLiteral("IVA")), QString());
}

} // namespace
