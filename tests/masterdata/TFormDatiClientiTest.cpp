// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/AmbienteMasterData.h"
#include "masterdata/TFormDatiClienti.h"

#include "platform/Errore.h"

#include <QDir>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Drives the customer dialog as a user would and compares the table, the list and the file after
// each kind of action: adding, changing, deleting, closing, failing to save and loading a damaged
// file. FormCreate loads the register and must come first; mostra then shows the dialog while a
// function works on it. Expected questions are queued on the scripted seam before the action that
// raises them, because the answer is needed during that action. The file is read back into
// separate tables, so a change that stayed in memory is not mistaken for a saved one.
std::string s(const QString &q) { return q.toStdString(); }

const QString kClienti = QStringLiteral("Data/Clienti.DAT");

// Gives a row as texts in the order of the table's fields, so position 0 is the name, 1 the tax
// code and 4 the city. It moves the table to that row, which is harmless on tables read back from
// the file but would shift the selection on the one the dialog shows.
QStringList riga(Table &t, int r)
{
    QStringList testi;
    t.moveTo(r);
    for (int c = 0; c < t.fieldCount(); ++c)
        testi << t.field(c).asString();
    return testi;
}

class FormDatiClienti : public AmbienteMasterData
{
protected:
    // Created as start-up does it, then shown through the seam as the command does.
    void mostra(TFormDatiClienti &form, std::function<void(TFormDatiClienti *)> guida)
    {
        // Queued first, since esegui shows the dialog and hands it to this function.
        ui.attendiDialogo<TFormDatiClienti>(std::move(guida));
        ui.esegui(&form);
    }
};

// There is no file and no Data folder at the start: a first use must work without either, and the
// save has to make them.
TEST_F(FormDatiClienti, PrimoUsoAggiungiSoloNomeEChiusuraCreanoIlFile)
{
    TFormDatiClienti form(dc, ui, reg);
    form.FormCreate();
    mostra(form, [this](TFormDatiClienti *d) {
        EXPECT_EQ(d->Griglia->model()->rowCount(), 0);
        EXPECT_EQ(d->EditDenominazione->text(), QString());
        d->EditDenominazione->setText(QStringLiteral("Rossi Mario"));
        d->PulsanteConferma->click();
        d->close();
    });
    auto t = leggi(kClienti, TDC::campiClienti());
    ASSERT_EQ(t->rowCount(), 1);
    // Eleven fields: the name, nine empty ones and "IT", which is filled in although nobody typed
    // it.
    EXPECT_EQ(riga(*t, 0),
              QStringList({QStringLiteral("Rossi Mario"), {}, {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("IT")}));
    EXPECT_TRUE(reg.esisteSottochiave(QStringLiteral("DatiClienti")));
}

// One sequence of button presses on an empty register, with the number of rows it must leave in
// the file.
struct CasoScrittura
{
    const char *nome;
    // Pointers to members, because the cases are built before any dialog exists; the test applies
    // them to the open dialog.
    QList<QPushButton *TFormDatiClienti::*> pulsanti;
    int righeAttese;
};
// Shows the case by name in test reports instead of its raw bytes.
void PrintTo(const CasoScrittura &caso, std::ostream *os) { *os << caso.nome; }

class ScritturaRegistro : public FormDatiClienti, public ::testing::WithParamInterface<CasoScrittura>
{
};

// The fields are filled once and the buttons of the case pressed in turn, so each row written must
// hold the same data.
TEST_P(ScritturaRegistro, RigheMemorizzateComeDigitate)
{
    TFormDatiClienti form(dc, ui, reg);
    form.FormCreate();
    mostra(form, [this](TFormDatiClienti *d) {
        d->EditDenominazione->setText(QStringLiteral("Bianchi"));
        d->EditIndirizzo->setText(QStringLiteral("Via Roma 1"));
        d->EditCitta->setText(QStringLiteral("Milano"));
        // Six digits are typed and the sixth is refused, leaving "20123". Postal code and province
        // are typed, not set, so that the limit and the upper-casing of the keys take part.
        digita(d->EditCAP, QStringLiteral("201234"));
        digita(d->EditProvincia, QStringLiteral("mi"));
        d->EditCodiceFiscale->setText(QStringLiteral("BNCMRA80A01F205X"));
        d->EditPartitaIVA->setText(QStringLiteral("01234567890"));
        d->EditIndirizzoMail->setText(QStringLiteral("b@example.it"));
        EXPECT_EQ(d->EditCAP->text(), QStringLiteral("20123"));
        EXPECT_EQ(d->EditProvincia->text(), QStringLiteral("MI"));
        // With two additions the first pass finds no rows and asks nothing; the second finds one
        // and raises two questions, both answered Yes. An update raises none.
        for (auto pulsante : GetParam().pulsanti)
        {
            // A second Aggiungi on the fields of the entry just added asks for the copy first,
            // then about the VAT number it repeats.
            if (pulsante == &TFormDatiClienti::PulsanteConferma && d->Griglia->model()->rowCount() > 0)
                ui.attendiMessaggio(
                      QStringLiteral("I dati sono quelli di «Bianchi», già in archivio. Aggiungerne una copia?"),
                      QMessageBox::Yes)
                    .attendiMessaggio(QStringLiteral("La partita IVA 01234567890 è già del cliente «Bianchi». "
                                                     "Scrivere comunque?"),
                                      QMessageBox::Yes);
            (d->*pulsante)->click();
        }
        // The new row is the one selected in the list.
        EXPECT_EQ(d->Griglia->currentIndex().row(), d->Griglia->model()->rowCount() - 1);
        d->close();
    });
    auto t = leggi(kClienti, TDC::campiClienti());
    ASSERT_EQ(t->rowCount(), GetParam().righeAttese);
    // In the order of the stored fields, which differs from the order in which the dialog was
    // filled: the tax code and VAT number come before the address.
    const QStringList attesa = {QStringLiteral("Bianchi"),    QStringLiteral("BNCMRA80A01F205X"),
                                QStringLiteral("01234567890"), QStringLiteral("Via Roma 1"),
                                QStringLiteral("Milano"),     QStringLiteral("20123"),
                                QStringLiteral("MI"),         QStringLiteral("b@example.it"),
                                {},                           {},
                                QStringLiteral("IT")};
    // A confirmed copy is a full row of its own, so both rows must equal the same list.
    for (int r = 0; r < t->rowCount(); ++r)
        EXPECT_EQ(riga(*t, r), attesa) << r;
}

INSTANTIATE_TEST_SUITE_P(
    , ScritturaRegistro,
    ::testing::Values(CasoScrittura{"AggiungiDueVolte",
                                    {&TFormDatiClienti::PulsanteConferma, &TFormDatiClienti::PulsanteConferma},
                                    2},
                      // With an empty register the edit starts a new row.
                      CasoScrittura{"AggiornaSuRegistroVuoto", {&TFormDatiClienti::PulsanteModifica}, 1}),
    [](const auto &info) { return std::string(info.param.nome); });

// Tries each way to delete with no rows: the button, which is disabled, and Ctrl+Canc, which does
// not pass through the button and so needs its own check for an empty register.
TEST_F(FormDatiClienti, SuRegistroVuotoNonCeNullaDaEliminare)
{
    TFormDatiClienti form(dc, ui, reg);
    form.FormCreate();
    mostra(form, [](TFormDatiClienti *d) {
        EXPECT_FALSE(d->PulsanteElimina->isEnabled());
        d->PulsanteElimina->click();
        // Must neither ask nor remove anything, and must not close the dialog.
        premi(d->Griglia, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_TRUE(d->isVisible());
        d->close();
    });
    // Had either attempt got as far as the question, a message would be recorded here.
    EXPECT_TRUE(ui.messaggi.isEmpty());
    EXPECT_EQ(dc.TabellaClienti.rowCount(), 0);
}

// Checks the link between list and table in both directions: a click moves the table, and moving
// the table moves the selection.
TEST_F(FormDatiClienti, ClicSullaRigaLaRendeCorrenteERiempieICampiAggiornaScriveQuellaRiga)
{
    preparaFile(kClienti, TDC::campiClienti(),
                {{QStringLiteral("Alfa"), QStringLiteral("CFALFA")},
                 {QStringLiteral("Beta"), QStringLiteral("CFBETA"), {}, {}, QStringLiteral("Roma")},
                 {QStringLiteral("Gamma")}});
    TFormDatiClienti form(dc, ui, reg);
    form.FormCreate();
    ASSERT_EQ(dc.TabellaClienti.rowCount(), 3);
    mostra(form, [this](TFormDatiClienti *d) {
        // Shown on the first row.
        EXPECT_EQ(d->EditDenominazione->text(), QStringLiteral("Alfa"));
        EXPECT_EQ(d->Griglia->currentIndex().row(), 0);
        // Only the listed fields, under their own titles.
        QHeaderView *h = d->Griglia->horizontalHeader();
        QStringList titoli;
        // Hidden columns still count as sections of the header, so they are skipped here; seven of
        // the eleven fields are listed.
        for (int c = 0; c < h->count(); ++c)
            if (!d->Griglia->isColumnHidden(c))
                titoli << d->Griglia->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titoli, QStringList({"Denominazione", "Codice Fiscale", "Partita IVA", "Indirizzo",
                                       QStringLiteral("Città"), "CAP", "PV"}));

        // The click lands on the city column to show that any cell picks its row, not just the
        // name.
        clicca(d->Griglia, 1, colonnaDi(d->Griglia, dc.TabellaClienti, QStringLiteral("Città")));
        EXPECT_EQ(dc.TabellaClienti.currentIndex(), 1);
        EXPECT_EQ(d->EditDenominazione->text(), QStringLiteral("Beta"));
        EXPECT_EQ(d->EditCitta->text(), QStringLiteral("Roma"));
        EXPECT_EQ(d->EditCodiceFiscale->text(), QStringLiteral("CFBETA"));

        d->EditCitta->setText(QStringLiteral("Napoli"));
        d->PulsanteModifica->click();
        // An update changes the row in place: no row is added and the selection stays where it
        // was.
        EXPECT_EQ(dc.TabellaClienti.rowCount(), 3);
        EXPECT_EQ(d->Griglia->currentIndex().row(), 1);

        // Moving the table moves the list's selection.
        dc.TabellaClienti.last();
        EXPECT_EQ(d->Griglia->currentIndex().row(), 2);
        // The whole row must be selected, not just the current cell; the empty index stands for
        // the top level of the model.
        EXPECT_TRUE(d->Griglia->selectionModel()->isRowSelected(2, {}));
        d->close();
    });
    auto t = leggi(kClienti, TDC::campiClienti());
    ASSERT_EQ(t->rowCount(), 3);
    // The city alone has changed, and the row above is untouched.
    EXPECT_EQ(testoRiga(*t, 1, QStringLiteral("Città")), QStringLiteral("Napoli"));
    EXPECT_EQ(testoRiga(*t, 1, QStringLiteral("Denominazione")), QStringLiteral("Beta"));
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("Denominazione")), QStringLiteral("Alfa"));
}

// The rows include two identical customers and a postal code with leading zeros, so merging
// duplicates or reading "00123" as a number would change the file.
TEST_F(FormDatiClienti, AperturaEChiusuraSenzaModificheRiscrivonoLeStesseRighe)
{
    const QList<QStringList> righe = {{QStringLiteral("Alfa"), QStringLiteral("CF1")},
                                      {QStringLiteral("Alfa"), QStringLiteral("CF1")},
                                      {QStringLiteral("Zeta"), {}, {}, {}, {}, QStringLiteral("00123")}};
    preparaFile(kClienti, TDC::campiClienti(), righe);
    // Holds the file's bytes as written before the dialog loads it. The inner block closes the
    // file before it is removed further on.
    QByteArray prima;
    {
        QFile f(percorso(kClienti));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        prima = f.readAll();
    }
    TFormDatiClienti form(dc, ui, reg);
    form.FormCreate();
    // Gone from disk: only the close step can bring it back.
    ASSERT_TRUE(QFile::remove(percorso(kClienti)));
    mostra(form, [](TFormDatiClienti *d) {
        EXPECT_EQ(d->Griglia->model()->rowCount(), 3);
        d->close();
    });
    QFile f(percorso(kClienti));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte for byte, which is stricter than comparing rows: the field definitions and the
    // layout must come back the same too.
    EXPECT_EQ(f.readAll(), prima);
}

// One way to ask for the deletion and one answer, with the rows and the fields expected
// afterwards.
struct CasoEliminazione
{
    const char *nome;
    bool conTasti; // Ctrl+Canc in the list instead of the button
    QMessageBox::StandardButton risposta;
    // One text per row left in the file, as name/tax code/city.
    QStringList restano;
    QString mostrato; // the name in the fields afterwards
};
// Names the case in test reports.
void PrintTo(const CasoEliminazione &caso, std::ostream *os) { *os << caso.nome; }

class Eliminazione : public FormDatiClienti, public ::testing::WithParamInterface<CasoEliminazione>
{
};

// Elimina and Ctrl+Canc ask first, naming the entry; afterwards the fields are those of the
// row then selected, so Aggiorna writes that row with its own data, never the deleted one's.
TEST_P(Eliminazione, ChiedeNominandoLaVoceEICampiSeguonoLaSelezione)
{
    // The three tax codes differ, so a row written with another customer's data would show in the
    // result.
    const CasoEliminazione &caso = GetParam();
    preparaFile(kClienti, TDC::campiClienti(),
                {{QStringLiteral("Alfa"), QStringLiteral("CFA")},
                 {QStringLiteral("Rossi Srl"), QStringLiteral("CFR")},
                 {QStringLiteral("Gamma"), QStringLiteral("CFG")}});
    TFormDatiClienti form(dc, ui, reg);
    form.FormCreate();
    mostra(form, [&](TFormDatiClienti *d) {
        // Rossi Srl is the middle row, so there is a row after it to move up when it goes.
        clicca(d->Griglia, 1, 0);
        ui.attendiMessaggio(QStringLiteral("Eliminare il cliente «Rossi Srl» dall'archivio?"), caso.risposta);
        if (caso.conTasti)
            premi(d->Griglia, Qt::Key_Delete, Qt::ControlModifier);
        else
            d->PulsanteElimina->click();
        ui.verifica();
        EXPECT_EQ(d->EditDenominazione->text(), caso.mostrato);
        // Row 1 in both outcomes: after No it is still Rossi Srl, after Yes it is Gamma, moved up
        // from row 2.
        EXPECT_EQ(d->Griglia->currentIndex().row(), 1);
        // The city shows which row the update writes. After Yes the file has "Gamma/CFG/Napoli",
        // after No "Rossi Srl/CFR/Napoli", and the other rows keep an empty city.
        d->EditCitta->setText(QStringLiteral("Napoli"));
        d->PulsanteModifica->click();
        d->close();
    });
    // The question about the deletion is the only one; the update after it asks nothing.
    ASSERT_EQ(ui.messaggi.size(), 1);
    EXPECT_EQ(ui.messaggi[0].didascalia, QStringLiteral("Conferma"));
    EXPECT_EQ(ui.messaggi[0].pulsanti, QMessageBox::Yes | QMessageBox::No);
    // A bare Enter keeps the customer.
    EXPECT_EQ(ui.messaggi[0].predefinito, QMessageBox::No);
    auto t = leggi(kClienti, TDC::campiClienti());
    QStringList restano;
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList v = riga(*t, r);
        // The name, the tax code and the city, by their positions in the stored row.
        restano << v[0] + u'/' + v[1] + u'/' + v[4];
    }
    EXPECT_EQ(restano, caso.restano);
}

// Button and keys are paired with the same results for the same answer, so the two ways cannot
// drift apart.
INSTANTIATE_TEST_SUITE_P(
    , Eliminazione,
    ::testing::Values(
        CasoEliminazione{"PulsanteSi", false, QMessageBox::Yes, {"Alfa/CFA/", "Gamma/CFG/Napoli"}, "Gamma"},
        CasoEliminazione{"CtrlCancSi", true, QMessageBox::Yes, {"Alfa/CFA/", "Gamma/CFG/Napoli"}, "Gamma"},
        CasoEliminazione{"PulsanteNo", false, QMessageBox::No,
                         {"Alfa/CFA/", "Rossi Srl/CFR/Napoli", "Gamma/CFG/"}, "Rossi Srl"},
        CasoEliminazione{"CtrlCancNo", true, QMessageBox::No,
                         {"Alfa/CFA/", "Rossi Srl/CFR/Napoli", "Gamma/CFG/"}, "Rossi Srl"}),
    [](const auto &info) { return std::string(info.param.nome); });

// Goes through saving at a change, at the close and at quitting while the folder cannot be made,
// and checks that no entry is lost from memory in any of them.
TEST_F(FormDatiClienti, ChiusuraConSalvataggioFallitoMostraLErroreERestaAperta)
{
    TFormDatiClienti form(dc, ui, reg);
    form.FormCreate();
    // Placed after FormCreate, so loading is not disturbed and the failure starts with the first
    // save.
    bloccaCartellaData();
    const QString errore = QStringLiteral("Impossibile salvare il file %1: il disco potrebbe essere pieno o la "
                                          "cartella protetta dalla scrittura.")
                               .arg(QDir::toNativeSeparators(percorso(QStringLiteral("Data/Clienti.DAT"))));
    const QString domanda = QStringLiteral("Chiudere senza salvare le modifiche?");
    mostra(form, [&](TFormDatiClienti *d) {
        d->EditDenominazione->setText(QStringLiteral("Delta"));
        // The change is kept in memory when its own save fails, and saved at the close.
        ui.attendiMessaggio(errore);
        d->PulsanteConferma->click();
        // The save has failed, but the row stays in the table and in the list, so a later save can
        // still write it.
        EXPECT_EQ(d->Griglia->model()->rowCount(), 1);
        // Neither the frame nor Esc keeps the user in for ever: both ask, No stays.
        ui.attendiMessaggio(errore).attendiMessaggio(domanda, QMessageBox::No);
        // The close first tries to save, which gives the error, and only then asks whether to
        // leave without saving. Hence two messages in this order.
        d->close();
        EXPECT_TRUE(d->isVisible());
        ui.attendiMessaggio(errore).attendiMessaggio(domanda, QMessageBox::No);
        premi(d, Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible());
        ui.verifica();
        // The default answer keeps the user in the dialog, so a bare Enter does not leave changes
        // unsaved.
        EXPECT_EQ(ui.messaggi.last().predefinito, QMessageBox::No);
        // Once the folder can be made, the same close goes through.
        ASSERT_TRUE(QFile::remove(percorso(QStringLiteral("Data"))));
        // Nothing is queued for this close: the save works now, so neither the error nor the
        // question may appear.
        d->close();
        EXPECT_FALSE(d->isVisible());
    });
    // Delta was added while saving was impossible, and it reaches the file with this close.
    EXPECT_EQ(leggi(kClienti, TDC::campiClienti())->rowCount(), 1);

    // Yes leaves the dialog; what was not saved stays in memory for the next save.
    ASSERT_TRUE(QDir(percorso(QStringLiteral("Data"))).removeRecursively());
    // The save has made a real folder by now, so it is removed with its contents first; otherwise
    // a file could not take its name.
    bloccaCartellaData();
    // The same dialog is shown again without another FormCreate, so its table still holds Delta.
    mostra(form, [&](TFormDatiClienti *d) {
        d->EditDenominazione->setText(QStringLiteral("Epsilon"));
        ui.attendiMessaggio(errore);
        d->PulsanteConferma->click();
        ui.attendiMessaggio(errore).attendiMessaggio(domanda, QMessageBox::Yes);
        premi(d, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
    });
    // Delta and Epsilon: leaving without saving gives up the write, not the rows.
    EXPECT_EQ(dc.TabellaClienti.rowCount(), 2);
    ASSERT_TRUE(QFile::remove(percorso(QStringLiteral("Data"))));
    // Called with the dialog hidden: it saves what is pending and returns true when the file is
    // written.
    EXPECT_TRUE(form.chiudi());
    EXPECT_EQ(leggi(kClienti, TDC::campiClienti())->rowCount(), 2);

    // The quit path closes the hidden dialog the same way.
    QFile::remove(percorso(kClienti));
    ASSERT_TRUE(QDir(percorso(QStringLiteral("Data"))).removeRecursively());
    // The register file was deleted just above, so the two rows read at the end can only come from
    // a new save from memory.
    bloccaCartellaData();
    ui.attendiMessaggio(errore);
    // With the dialog hidden only the error is shown. There is no question about leaving; false
    // tells the caller that the save failed.
    EXPECT_FALSE(form.chiudi());
    ASSERT_TRUE(QFile::remove(percorso(QStringLiteral("Data"))));
    // The failed attempt has dropped nothing, so the same call works once the folder can be made.
    EXPECT_TRUE(form.chiudi());
    EXPECT_EQ(leggi(kClienti, TDC::campiClienti())->rowCount(), 2);
}

// The file exists but is not a table. This must be an error, unlike a missing file, which just
// gives an empty register.
TEST_F(FormDatiClienti, FileIlleggibileAllaCreazionePropagaLErrore)
{
    QDir(cartella).mkpath(QStringLiteral("Data"));
    QFile f(percorso(kClienti));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("non una tabella");
    // Closed before loading, so that the text is really on disk when FormCreate reads it.
    f.close();
    TFormDatiClienti form(dc, ui, reg);
    EXPECT_THROW(form.FormCreate(), Errore);
}

// Every change the user confirms reaches the file at once, before the dialog closes.
TEST_F(FormDatiClienti, OgniModificaConfermataRaggiungeSubitoIlFile)
{
    TFormDatiClienti form(dc, ui, reg);
    form.FormCreate();
    // Reads the file into a new table at each call, so the result shows what is on disk at that
    // moment and does not move the row the dialog is on.
    auto nomi = [this] {
        QStringList out;
        auto t = leggi(kClienti, TDC::campiClienti());
        for (int r = 0; r < t->rowCount(); ++r)
            out << testoRiga(*t, r, QStringLiteral("Denominazione"));
        return out;
    };
    mostra(form, [&](TFormDatiClienti *d) {
        d->EditDenominazione->setText(QStringLiteral("Alfa"));
        d->PulsanteConferma->click();
        EXPECT_EQ(nomi(), QStringList{QStringLiteral("Alfa")});
        d->EditDenominazione->setText(QStringLiteral("Beta"));
        d->PulsanteConferma->click();
        EXPECT_EQ(nomi(), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta")}));
        // Beta was just added and is the current row, so the update renames it and leaves Alfa
        // alone.
        d->EditDenominazione->setText(QStringLiteral("Beta bis"));
        d->PulsanteModifica->click();
        EXPECT_EQ(nomi(), (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta bis")}));
        ui.attendiMessaggio(QStringLiteral("Eliminare il cliente «Beta bis» dall'archivio?"), QMessageBox::Yes);
        d->PulsanteElimina->click();
        // Alfa becomes the current row after this deletion, which is why the next question names
        // it.
        EXPECT_EQ(nomi(), QStringList{QStringLiteral("Alfa")});
        ui.attendiMessaggio(QStringLiteral("Eliminare il cliente «Alfa» dall'archivio?"), QMessageBox::Yes);
        // The second deletion goes by the keys, to show that this way saves at once as well.
        QKeyEvent canc(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
        QCoreApplication::sendEvent(d->Griglia, &canc);
        // Removing the last customer is saved like any other change and leaves a register with no
        // rows.
        EXPECT_EQ(nomi(), QStringList());
        d->close();
    });
}

// A register cut by damage: the program keeps its own fields, the rows read before the damage,
// and the damaged file itself, under a name that no later damage takes.
TEST_F(FormDatiClienti, UnRegistroDanneggiatoNonDiventaUnRegistroPiuPiccolo)
{
    preparaFile(kClienti, TDC::campiClienti(),
                {{QStringLiteral("Alfa"), QStringLiteral("AAA")}, {QStringLiteral("Beta"), QStringLiteral("BBB")}});
    QFile f(percorso(kClienti));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray intero = f.readAll();
    f.close();
    // Four bytes before the text "Beta". The second case cuts six bytes further on, so its file
    // ends after "Be", in the middle of the second row's name.
    const qsizetype dopoLaPrimaRiga = intero.indexOf("Beta") - 4;
    // Two damaged versions of the same file, each with the names that can still be read and the
    // ending expected for the saved copy.
    const struct
    {
        const char *caso;
        QByteArray danneggiato;
        // Names of the rows expected in memory after the failed load.
        QStringList righe;
        // Added to the register's file name to give the name of the kept copy.
        QString copia;
    } casi[] = {
        // Cut inside the field list, after the first definition.
        {"nei campi", intero.left(intero.indexOf("CodiceFiscale") + 3), {}, QStringLiteral(".illeggibile")},
        // Cut inside the second row: the first one is kept.
        {"nelle righe", intero.left(dopoLaPrimaRiga + 6), {QStringLiteral("Alfa")}, QStringLiteral(".illeggibile.2")},
    };
    // The order of the cases matters. They share one folder, so the second finds ".illeggibile"
    // already taken by the first and must use ".illeggibile.2".
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        // The file now holds the register saved by the case before, so it is emptied before the
        // damaged bytes go in.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.danneggiato);
        f.close();
        // A table set of its own for each case, so rows loaded or added in the first do not show
        // up in the second.
        TDC dati(cartella);
        TFormDatiClienti form(dati, ui, reg);
        try {
            // Must throw. The line after it is reached only when the damage went unnoticed, and
            // marks the test as failed.
            form.FormCreate();
            ADD_FAILURE() << "a damaged file is reported";
        } catch (const Errore &e) {
            EXPECT_TRUE(e.messaggio().contains(QDir::toNativeSeparators(percorso(kClienti)))) << s(e.messaggio());
        }
        // Holds also when the cut is inside the field list: the table has the program's full set
        // of fields and not the few that could be read.
        EXPECT_EQ(fieldNames(dati.TabellaClienti.fields()), fieldNames(TDC::campiClienti()));
        QStringList letti;
        for (int r = 0; r < dati.TabellaClienti.rowCount(); ++r)
            letti << testoRiga(dati.TabellaClienti, r, QStringLiteral("Denominazione"));
        EXPECT_EQ(letti, c.righe);
        // Applies to the second case only, as the first saves no row. The kept row must be whole,
        // not just its name.
        if (!c.righe.isEmpty())
            EXPECT_EQ(s(testoRiga(dati.TabellaClienti, 0, QStringLiteral("CodiceFiscale"))), "AAA");

        const QString copia = QDir::toNativeSeparators(percorso(kClienti + c.copia));
        // The dialog is used after FormCreate has thrown, so the error must leave it able to add
        // and save.
        mostra(form, [&](TFormDatiClienti *d) {
            d->EditDenominazione->setText(QStringLiteral("Gamma"));
            d->EditCodiceFiscale->setText(QStringLiteral("GGG"));
            ui.attendiMessaggio(QStringLiteral("Il file danneggiato %1 è stato conservato, senza modifiche, come %2.")
                                    .arg(QDir::toNativeSeparators(percorso(kClienti)), copia));
            // This first save would replace the damaged file, so the file is put aside under its
            // new name and the user is told where.
            d->PulsanteConferma->click();
            // Said once: the next change is saved without a word. The fields are now those of
            // the entry just added: a copy is asked for first.
            ui.attendiMessaggio(
                  QStringLiteral("I dati sono quelli di «Gamma», già in archivio. Aggiungerne una copia?"),
                  QMessageBox::Yes)
                .attendiMessaggio(
                    QStringLiteral("Il codice fiscale GGG è già del cliente «Gamma». Scrivere comunque?"),
                    QMessageBox::Yes);
            // Raises the two questions about the repeated entry and nothing about the damaged
            // file.
            d->PulsanteConferma->click();
            d->close();
        });
        QFile conservato(copia);
        ASSERT_TRUE(conservato.open(QIODevice::ReadOnly));
        // The copy must hold the same bytes as the damaged file, so that whatever it contains can
        // still be recovered.
        EXPECT_EQ(conservato.readAll(), c.danneggiato);
        // No fields are given here, so the definitions come from the file itself and show that the
        // new register is complete again.
        auto t = leggi(kClienti, {});
        EXPECT_EQ(fieldNames(t->fields()), fieldNames(TDC::campiClienti()));
        // The rows rescued and the two just added: 0 + 2 in the first case, 1 + 2 in the second.
        EXPECT_EQ(t->rowCount(), c.righe.size() + 2);
    }
    // Checked after both cases, when a second damage could have overwritten the first copy.
    EXPECT_TRUE(QFile::exists(percorso(kClienti + QStringLiteral(".illeggibile")))) << "the first copy is kept";
}

} // namespace
