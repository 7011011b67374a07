// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmbienteArchivio.h"

#include "masterdata/DialogoArchivio.h"
#include "report/AnteprimaReport.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {

// Day and month are single digits on purpose in the expected names: they are written without
// padding, so this date reads 5-3-2024 there, while the deletion question writes dates as
// 12/03/2024.
const QDate k5Marzo(2024, 3, 5);
// Expected when the .cft or .aft of the chosen row is not on disk; a file that exists but cannot
// be read as a table, even an empty one, gives kDanneggiato instead.
const QString kMancante = QStringLiteral("Impossibile trovare il file relativo alla fattura selezionata\n"
                                         "Il file potrebbe essere stato eliminato");
const QString kDanneggiato = QStringLiteral("Impossibile caricare il file relativo alla fattura selezionata.\n"
                                            "Il file potrebbe essere danneggiato");

// The tests drive the real dialog: the function passed to apriCarica runs while it is open and has
// to press a button that closes it. What the load or the cancel left behind is then checked on the
// main window, the data tables and the disk.
class CaricaFatturaTest : public AmbienteArchivio
{
protected:
    // Reads the page count from the preview widget itself, so 0 means that nothing is rendered.
    // ReportPreview has to be an AnteprimaReport, since qobject_cast gives null for any other
    // type.
    int pagineMostrate() { return qobject_cast<AnteprimaReport *>(finestra().ReportPreview)->numeroPagine(); }
    // Walks the model's columns in their own order and skips the hidden ones. A position in the
    // result equals the model's column number only while no hidden column comes before it.
    static QStringList colonneVisibili(QTableView *g)
    {
        QStringList out;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (!g->isColumnHidden(c))
                out << g->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
};

TEST_F(CaricaFatturaTest, LoadingTakesTheNumberOfTheIndexRowAndShowsTheInvoice)
{
    avvia();
    // Provides the report template. Without it a load still succeeds but ends in the message
    // expected in AMissingTemplateAndAnEmptyList.
    installaModelli();
    // Renumbered: the index says 7, the header still says 8.
    const Voce beta{6, QStringLiteral("Beta srl"), QDate(2024, 2, 1)};
    const Voce alfa{7, QStringLiteral("Alfa snc"), k5Marzo};
    // The order written here is the row order of the grid: beta is row 0, alfa row 1.
    scriviIndice(2024, {beta, alfa});
    scriviFattura(beta);
    scriviFattura(alfa, 8);
    // Stands for an invoice shown earlier. Its exported attachment is named "Exp" plus this name
    // plus ".pdf", which is the file that opening Carica has to remove.
    programma->Fattura->impostaNome(QStringLiteral("Vecchia"));
    scriviFile(QStringLiteral("ExpVecchia.pdf"));

    apriCarica([&](TFormCaricaFattura *d) {
        EXPECT_EQ(s(d->windowTitle()), "Caricamento Fattura");
        EXPECT_EQ(s(d->Aiuto->toPlainText()),
                  " Selezionare la fattura che si desidera caricare. \n"
                  " Premere carica o eseguire un doppio-click del mouse per caricarla effettivamente nella \n"
                  " finestra principale. \n"
                  " Premere 'Annulla' per tornare alla finestra precedente.");
        EXPECT_EQ(d->EditAnno->anno().toInt(), QDate::currentDate().year());
        EXPECT_FALSE(d->EditAnno->isEditable());
        // The dialog starts on the current year, while the invoices are written in 2024, so the
        // year has to be chosen before the grid is read.
        d->EditAnno->impostaAnno(QStringLiteral("2024"));
        EXPECT_EQ(colonneVisibili(d->Griglia),
                  (QStringList{"Fattura", "Data", "Denominazione", "Totale", "Tipo", "SdI"}));
        EXPECT_EQ(d->Griglia->model()->rowCount(), 2);
        // The most recent invoice is selected, whole row.
        EXPECT_EQ(d->Griglia->selectionModel()->currentIndex().row(), 1);
        EXPECT_EQ(d->Griglia->selectionModel()->selectedRows().size(), 1);
        EXPECT_EQ(d->Griglia->selectionBehavior(), QAbstractItemView::SelectRows);
        d->PulsanteCarica->click();
    });

    TDC &dc = programma->DC;
    // The row's number wins over the saved one: the header file holds 8, but the loaded table has
    // to say 7, as do the name, the title and the identity checked below.
    EXPECT_EQ(dc.TabellaClienteInFattura.fieldByName(QStringLiteral("Numero")).asInteger(), 7);
    EXPECT_EQ(dc.TabellaArticoliInFattura.fieldByName(QStringLiteral("Nome")).asString(), QStringLiteral("Art7"));
    EXPECT_EQ(s(programma->Fattura->nome()), "Fattura7 - Alfa snc (5-3-2024)");
    EXPECT_EQ(s(finestra().windowTitle()), "Velbora - Fattura7 - Alfa snc (5-3-2024)");
    const auto &m = programma->Fattura->identita();
    EXPECT_TRUE(m.presente);
    EXPECT_EQ(m.numero, 7);
    EXPECT_EQ(m.anno, 2024);
    EXPECT_EQ(s(m.denominazione), "Alfa snc");
    EXPECT_EQ(m.data, k5Marzo);
    // After a load the invoice can be modified, but editing has not begun: the two states are
    // separate.
    EXPECT_TRUE(finestra().modificaAttiva());
    EXPECT_FALSE(programma->Autocomposizione->InModifica);
    EXPECT_GT(pagineMostrate(), 0);
    EXPECT_FALSE(dialogo().isVisible());
    EXPECT_EQ(dialogo().result(), QDialog::Accepted);
    EXPECT_EQ(dc.TabellaFatture.currentIndex(), 1); // the loaded row stays current
    EXPECT_FALSE(QFileInfo::exists(percorso("ExpVecchia.pdf")));

    // Carica deletes the attachment of the invoice now shown even when the dialog is then
    // cancelled; the year chosen before is still chosen and its index read afresh.
    scriviFile(QStringLiteral("ExpFattura7 - Alfa snc (5-3-2024).pdf"));
    // The third row tells two rules apart. Three rows in the grid prove that the index was read
    // again, and a selection on row 1 rather than 2 proves that the shown invoice is preferred to
    // the most recent one.
    scriviIndice(2024, {beta, alfa, {8, QStringLiteral("Gamma"), k5Marzo}});
    apriCarica([&](TFormCaricaFattura *d) {
        EXPECT_EQ(s(d->EditAnno->anno()), "2024");
        EXPECT_EQ(d->Griglia->model()->rowCount(), 3);
        EXPECT_EQ(d->Griglia->selectionModel()->currentIndex().row(), 1); // the invoice shown
        d->PulsanteAnnulla->click();
    });
    EXPECT_FALSE(QFileInfo::exists(percorso("ExpFattura7 - Alfa snc (5-3-2024).pdf")));
    EXPECT_EQ(dialogo().result(), QDialog::Rejected);
    EXPECT_EQ(s(programma->Fattura->nome()), "Fattura7 - Alfa snc (5-3-2024)");

    // A double click on a row loads it.
    apriCarica([&](TFormCaricaFattura *d) {
        const QModelIndex prima = d->Griglia->model()->index(0, 0);
        // A real double click makes the row current before the signal goes out. Emitting the
        // signal by hand skips that step, so it is done here first.
        d->Griglia->selectionModel()->setCurrentIndex(prima, QItemSelectionModel::ClearAndSelect);
        emit d->Griglia->doubleClicked(prima);
    });
    EXPECT_EQ(s(programma->Fattura->nome()), "Fattura6 - Beta srl (1-2-2024)");
}

// What is shown is what is stored: a load that fails leaves the page, the title and the
// current invoice as they were, whether an invoice was shown or none.
TEST_F(CaricaFatturaTest, ALoadThatFailsLeavesTheShownInvoiceAsItWas)
{
    avvia();
    installaModelli();
    const Voce mostrata{2, QStringLiteral("Gamma srl"), QDate(2024, 2, 1)};
    const Voce v{3, QStringLiteral("Delta spa"), k5Marzo};
    scriviIndice(2024, {mostrata, v});
    scriviFattura(mostrata);
    // Each case spoils one file of the pair and leaves the other good, so both the .cft and the
    // .aft have to be checked before anything shown is replaced.
    const struct
    {
        const char *estensione;
        const char *contenuto; // null: the file is missing
        // A reference to one of the two constants at the top, which outlive this table, so the
        // address passed to carica stays valid.
        const QString &messaggio;
    } casi[] = {
        {".cft", nullptr, kMancante},
        {".cft", "TPF0 danneggiato", kDanneggiato},
        {".aft", nullptr, kMancante},
        {".aft", "", kDanneggiato},
        {".aft", "non una tabella", kDanneggiato},
    };
    // Loads the given row of 2024: 0 is mostrata, 1 is v. A null messaggio means that the load is
    // expected to succeed without any message.
    const auto carica = [&](int riga, const QString *messaggio) {
        apriCarica([&](TFormCaricaFattura *d) {
            d->EditAnno->impostaAnno(QStringLiteral("2024"));
            // The row is chosen in the table behind the grid. This has to follow the choice of the
            // year, which is what fills that table.
            programma->DC.TabellaFatture.moveTo(riga);
            if (messaggio)
                ui.attendiMessaggio(*messaggio);
            d->PulsanteCarica->click();
        });
    };
    TDC &dc = programma->DC;
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.estensione) + " " + (c.contenuto ? c.contenuto : "mancante"));
        // Writes the pair again for each case, so that damage done by the case before does not
        // decide which message appears.
        scriviFattura(v);
        const QString file = base(v) + QString::fromLatin1(c.estensione);
        QFile::remove(file);
        // Tests the pointer, not the text: null leaves the file removed, while "" creates an empty
        // file and so belongs to the damaged cases.
        if (c.contenuto)
            scriviFile(QDir(cartella()).relativeFilePath(file), c.contenuto);

        for (const bool conMostrata : {false, true}) {
            SCOPED_TRACE(conMostrata ? "shown" : "none shown");
            // The case before ended with Gamma shown. Without this reset the "none shown" pass
            // would start with an invoice on the page.
            programma->Fattura->dimentica();
            if (conMostrata)
                carica(0, nullptr);
            // Title and pages are taken after the good load and before the failing one, so they
            // describe exactly what has to survive.
            const QString titolo = finestra().windowTitle();
            const int pagine = pagineMostrate();
            carica(1, &c.messaggio);
            EXPECT_EQ(ui.messaggi.last().didascalia, QStringLiteral("Errore"));
            EXPECT_EQ(ui.messaggi.last().icona, QMessageBox::Critical);
            EXPECT_EQ(finestra().windowTitle(), titolo);
            EXPECT_EQ(pagineMostrate(), pagine);
            EXPECT_EQ(programma->Fattura->identita().presente, conMostrata);
            if (conMostrata) {
                EXPECT_EQ(s(programma->Fattura->nome()), "Fattura2 - Gamma srl (1-2-2024)");
                EXPECT_EQ(dc.TabellaClienteInFattura.fieldByName(QStringLiteral("Denominazione")).asString(),
                          QStringLiteral("Gamma srl"));
                EXPECT_EQ(dc.TabellaClienteInFattura.fieldByName(QStringLiteral("Numero")).asInteger(), 2);
                // The fields below are read from the current row, so the test stops here if the
                // table has lost its only one.
                ASSERT_EQ(dc.TabellaArticoliInFattura.rowCount(), 1);
                EXPECT_EQ(dc.TabellaArticoliInFattura.fieldByName(QStringLiteral("Nome")).asString(),
                          QStringLiteral("Art2"));
            } else {
                EXPECT_TRUE(programma->Fattura->nome().isEmpty());
                EXPECT_EQ(pagine, 0);
                EXPECT_TRUE(dc.TabellaClienteInFattura.isEmpty());
                EXPECT_TRUE(dc.TabellaArticoliInFattura.isEmpty());
            }
            // Holds in both passes, also in the very first one, where no load has succeeded yet.
            EXPECT_TRUE(finestra().modificaAttiva());
            EXPECT_FALSE(dialogo().isVisible());
        }
    }
}

// Two cases in which Carica runs into a message: one where the load goes through all the same, and
// one where there is no row to act on.
TEST_F(CaricaFatturaTest, AMissingTemplateAndAnEmptyList)
{
    avvia();
    const Voce v{1, QStringLiteral("Alfa snc"), k5Marzo};
    scriviAnno(2024, {v});

    // Without the template the invoice is still loaded, named and made modifiable.
    apriCarica([&](TFormCaricaFattura *d) {
        d->EditAnno->impostaAnno(QStringLiteral("2024"));
        ui.attendiMessaggio(QStringLiteral("Impossibile trovare il file di report della fattura."));
        d->PulsanteCarica->click();
    });
    EXPECT_EQ(s(programma->Fattura->nome()), "Fattura1 - Alfa snc (5-3-2024)");
    EXPECT_TRUE(finestra().modificaAttiva());
    EXPECT_FALSE(dialogo().isVisible());

    // On a year without invoices both buttons end in the date conversion error; the
    // dialog stays open and nothing is written.
    apriCarica([&](TFormCaricaFattura *d) {
        d->EditAnno->impostaAnno(QStringLiteral("2023"));
        EXPECT_EQ(d->Griglia->model()->rowCount(), 0);
        // click() does nothing on a disabled button, so the expected message also proves that both
        // stay enabled on an empty year. A filter without matches disables them instead, as the
        // next test shows.
        for (QPushButton *p : {d->PulsanteCarica, d->PulsanteElimina}) {
            ui.attendiMessaggio(QStringLiteral("'' is not a valid date."));
            p->click();
            // The caption differs from the "Errore" of a failed load, which tells the conversion
            // error apart from a missing or damaged file.
            EXPECT_EQ(s(ui.messaggi.last().didascalia), "Velbora 2.2");
            EXPECT_TRUE(d->isVisible());
        }
        d->PulsanteAnnulla->click();
    });
    // Looking at a year must not create an index for it.
    EXPECT_FALSE(QFileInfo::exists(IndiceAnno::percorsoIndice(cartella(), QStringLiteral("2023"))));
    EXPECT_EQ(s(programma->Fattura->nome()), "Fattura1 - Alfa snc (5-3-2024)");
}

TEST_F(CaricaFatturaTest, TheCustomerFilterTheTotalAndAGridThatFits)
{
    avvia();
    installaModelli();
    // ImportoTotale is 100 x the number, at 22 %: invoice 3 totals 366,00.
    scriviAnno(2024, {{1, QStringLiteral("Rossi srl"), QDate(2024, 1, 10)},
                      {2, QStringLiteral("Bianchi"), QDate(2024, 2, 11)},
                      {3, QStringLiteral("Verdi e Rossi"), QDate(2024, 3, 12)}});
    apriCarica([&](TFormCaricaFattura *d) {
        d->EditAnno->impostaAnno(QStringLiteral("2024"));
        // Used further down as a model column, which works because no hidden column comes before
        // Totale.
        const int totale = colonneVisibili(d->Griglia).indexOf(QStringLiteral("Totale"));
        QAbstractItemModel *m = d->Griglia->model();
        // Finds a column by its title among the visible ones and returns its texts in row order.
        // Hidden columns are passed over even if their title matches; with no match c ends at
        // columnCount, past the last column.
        auto colonna = [&](const QString &titolo) {
            int c = 0;
            while (c < m->columnCount() && (d->Griglia->isColumnHidden(c) || m->headerData(c, Qt::Horizontal) != titolo))
                ++c;
            QStringList out;
            for (int r = 0; r < m->rowCount(); ++r)
                out << m->index(r, c).data().toString();
            return out;
        };
        // indexOf gives -1 for a title that is not there. A failed ASSERT returns from this
        // function only, before -1 is used as a column.
        ASSERT_GE(totale, 0);
        EXPECT_EQ(colonna(QStringLiteral("Totale")), (QStringList{"122,00", "244,00", "366,00"}));
        // Alignment flags usually combine a horizontal and a vertical part, so only the right-hand
        // bit is compared.
        EXPECT_EQ(m->index(0, totale).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
        // Every column within the grid's width: no sideways scrolling.
        EXPECT_LE(d->Griglia->horizontalHeader()->length(), d->Griglia->viewport()->width());

        EXPECT_EQ(d->Griglia->selectionModel()->currentIndex().row(), 2); // Verdi e Rossi
        // The filter ignores case and matches anywhere in the name: "bianchi" finds Bianchi, and
        // "ROSSI" below finds both Rossi srl and Verdi e Rossi.
        d->EditCliente->setText(QStringLiteral("bianchi"));
        EXPECT_EQ(colonna(QStringLiteral("Denominazione")), QStringList{"Bianchi"});
        // The invoice chosen before is filtered out: the one shown is chosen instead.
        EXPECT_EQ(programma->DC.TabellaFatture.currentIndex(), 1);
        EXPECT_EQ(d->Griglia->selectionModel()->currentIndex().row(), 0);
        d->EditCliente->setText(QStringLiteral("ROSSI"));
        EXPECT_EQ(colonna(QStringLiteral("Denominazione")), (QStringList{"Rossi srl", "Verdi e Rossi"}));
        d->EditCliente->setText(QStringLiteral("nessuno"));
        EXPECT_EQ(m->rowCount(), 0);
        EXPECT_FALSE(d->PulsanteCarica->isEnabled());
        EXPECT_FALSE(d->PulsanteElimina->isEnabled());
        d->EditCliente->setText(QStringLiteral("verdi"));
        // Deleting asks first, naming the invoice; No leaves everything as it was.
        ui.attendiMessaggio(
            QStringLiteral("Eliminare definitivamente la fattura 3 del 12/03/2024 intestata a Verdi e Rossi?"),
            QMessageBox::No);
        d->PulsanteElimina->click();
        EXPECT_EQ(ui.messaggi.last().pulsanti, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(s(ui.messaggi.last().didascalia), "Conferma");
        // The table still counts the whole year, although the filter leaves one row in the grid.
        EXPECT_EQ(programma->DC.TabellaFatture.rowCount(), 3);
        EXPECT_TRUE(QFileInfo::exists(base(3, QStringLiteral("Verdi e Rossi"), QDate(2024, 3, 12)) + ".cft"));
        d->PulsanteCarica->click();
    });
    EXPECT_EQ(s(programma->Fattura->nome()), "Fattura3 - Verdi e Rossi (12-3-2024)");
    EXPECT_EQ(numeriNelFile(2024), (QList<int>{1, 2, 3}));
}

TEST_F(CaricaFatturaTest, ItOpensOnTheShownInvoiceWithTheWholeYear)
{
    avvia();
    installaModelli();
    // A different year is needed: with the current one the dialog would show the right year by
    // default, and the check on EditAnno would prove nothing.
    const int anno = QDate::currentDate().year() - 1; // not the year the dialog starts on
    scriviAnno(anno, {{1, QStringLiteral("Rossi srl"), QDate(anno, 1, 10)},
                      {2, QStringLiteral("Bianchi"), QDate(anno, 2, 11)},
                      {3, QStringLiteral("Verdi"), QDate(anno, 3, 12)}});
    apriCarica([&](TFormCaricaFattura *d) {
        d->EditAnno->impostaAnno(QString::number(anno));
        // Loads through a filter that leaves one row, so the next opening has something to clear
        // before it can show all three.
        d->EditCliente->setText(QStringLiteral("bian"));
        d->PulsanteCarica->click();
    });
    EXPECT_EQ(programma->Fattura->identita().numero, 2);
    apriCarica([&](TFormCaricaFattura *d) {
        EXPECT_EQ(s(d->EditCliente->text()), "");
        EXPECT_EQ(d->Griglia->model()->rowCount(), 3);
        EXPECT_EQ(d->EditAnno->anno().toInt(), anno);
        // Row 1 is invoice 2, the one shown. Falling back on the most recent invoice would give
        // row 2.
        EXPECT_EQ(d->Griglia->selectionModel()->currentIndex().row(), 1);
        // focusWidget() names the child that has the focus or would get it on activation, so the
        // check does not depend on the window being active.
        EXPECT_EQ(d->focusWidget(), d->Griglia);
        d->PulsanteAnnulla->click();
    });
}

// The second question of a deletion, after the confirmation. Yes moves the later invoices down by
// one; No deletes all the same and leaves a gap in the numbers.
const QString kRinumera = QStringLiteral(
    "Aggiornare i numeri di fattura successivi?\nRinumerare fatture già emesse è ammesso solo se non sono ancora "
    "state inviate al cliente né al Sistema di Interscambio.");

// Works on one fixed year of four invoices. ricomincia writes them, elimina deletes one through
// the dialog, and coppie reports which files are left, so each case has to start with ricomincia.
class EliminaFatturaTest : public AmbienteArchivio
{
protected:
    // Numbers run from 1 without gaps, so elimina can find an invoice at numero - 1. The names
    // differ, so a file can still be recognised after its number has changed.
    const QList<Voce> quattro{{1, QStringLiteral("A"), QDate(2024, 1, 10)},
                              {2, QStringLiteral("B"), QDate(2024, 2, 11)},
                              {3, QStringLiteral("C"), QDate(2024, 3, 12)},
                              {4, QStringLiteral("D"), QDate(2024, 4, 13)}};

    void ricomincia()
    {
        // Both folders go first: files renamed by an earlier case would otherwise still be there
        // and coppie would list them.
        QDir(percorso("Data")).removeRecursively();
        QDir(percorso("Fatture")).removeRecursively();
        scriviAnno(2024, quattro);
    }

    // Selects the row of `numero` in 2024 and presses Elimina; `dopo` runs with the dialog still open.
    void elimina(int numero, QMessageBox::StandardButton risposta,
                 const std::function<void(TFormCaricaFattura *)> &dopo = {}, const QString &avviso = {})
    {
        apriCarica([&](TFormCaricaFattura *d) {
            d->EditAnno->impostaAnno(QStringLiteral("2024"));
            programma->DC.TabellaFatture.locate(QStringLiteral("Fattura"), numero);
            const Voce &v = quattro[numero - 1];
            // Answers are queued before the click, in the order the messages come: confirmation,
            // renumbering question, then the warning if one is expected.
            ui.attendiMessaggio(QStringLiteral("Eliminare definitivamente la fattura %1 del %2 intestata a %3?")
                                    .arg(numero)
                                    .arg(FormeTesto::scriviData(v.data), v.denominazione),
                                QMessageBox::Yes);
            // The year's last invoice has no later number to move: nothing is asked.
            const bool ultima = numero == quattro.size();
            if (!ultima)
                ui.attendiMessaggio(kRinumera, risposta);
            if (!avviso.isEmpty())
                ui.attendiMessaggio(avviso);
            d->PulsanteElimina->click();
            // Counts from the end because messages pile up over several dialogs. Deleting invoice
            // 1 with a warning shows three, and the question is the last but one; without a
            // warning it is the last. For the year's last invoice this is the confirmation itself.
            const auto &domanda = ui.messaggi[ui.messaggi.size() - (avviso.isEmpty() ? 1 : 2)];
            if (!ultima) {
                EXPECT_EQ(s(domanda.didascalia), "Aggiorna numero fatture");
                EXPECT_EQ(domanda.icona, QMessageBox::Question);
                EXPECT_EQ(domanda.pulsanti, QMessageBox::Yes | QMessageBox::No);
            } else {
                EXPECT_EQ(s(domanda.didascalia), "Conferma");
            }
            // A deletion does not close the dialog, so dopo can look at the updated grid. Annulla
            // then only closes it: the deletion is not undone.
            EXPECT_TRUE(d->isVisible());
            if (dopo)
                dopo(d);
            d->PulsanteAnnulla->click();
        });
    }

    // The invoice files present, as "number name" for every .cft and .aft pair.
    QStringList coppie() const
    {
        // Tries the four names with each number from 1 to 4, so entries come by name and then by
        // number. Files with any other name, date or number are not seen.
        QStringList out;
        for (const Voce &v : quattro)
            for (int n = 1; n <= 4; ++n) {
                const QString b = base(n, v.denominazione, v.data);
                const bool cft = QFileInfo::exists(b + QStringLiteral(".cft"));
                const bool aft = QFileInfo::exists(b + QStringLiteral(".aft"));
                // Half a pair is listed too, with what it lacks: a .cft alone for C under 3 gives
                // "3 C senza aft".
                if (cft || aft)
                    out << QStringLiteral("%1 %2%3%4").arg(n).arg(v.denominazione, cft ? QString() : QStringLiteral(" senza cft"),
                                                          aft ? QString() : QStringLiteral(" senza aft"));
            }
        return out;
    }
};

TEST_F(EliminaFatturaTest, DeletingRenumbersTheLaterInvoicesOnlyWhenAsked)
{
    avvia();
    const struct
    {
        int eliminata;
        // Has no effect when invoice 4 is deleted, since no second question is asked.
        QMessageBox::StandardButton risposta;
        QList<int> indice;
        QStringList file;
        // One more than the highest number left, without filling gaps: 1, 2, 3 gives 4, but 1, 3,
        // 4 gives 5.
        int prossimo;
    } casi[] = {
        {2, QMessageBox::Yes, {1, 2, 3}, {"1 A", "2 C", "3 D"}, 4},
        {2, QMessageBox::No, {1, 3, 4}, {"1 A", "3 C", "4 D"}, 5},
        {4, QMessageBox::Yes, {1, 2, 3}, {"1 A", "2 B", "3 C"}, 4},
    };
    for (const auto &c : casi) {
        // Gives 21, 20 and 41 for the three cases: the deleted number, then 1 for Yes or 0 for No.
        SCOPED_TRACE(c.eliminata * 10 + (c.risposta == QMessageBox::Yes));
        ricomincia();
        // A name that matches none of the four invoices, so no deletion here may clear it.
        programma->Fattura->impostaNome(QStringLiteral("Mostrata"));
        elimina(c.eliminata, c.risposta, [&](TFormCaricaFattura *d) {
            // The same list is expected in memory while the dialog is open and, below, in the
            // index file after it has closed.
            EXPECT_EQ(numeri(programma->DC.TabellaFatture), c.indice);
            EXPECT_EQ(d->Griglia->model()->rowCount(), 3);
        });
        EXPECT_EQ(numeriNelFile(2024), c.indice);
        EXPECT_EQ(coppie(), c.file);
        EXPECT_EQ(s(programma->Fattura->nome()), "Mostrata");
        EXPECT_FALSE(finestra().modificaAttiva());
        EXPECT_EQ(IndiceAnno::ProssimoNumeroFattura(programma->DC, QStringLiteral("2024")), c.prossimo);
    }
    // Only the names change: the renamed header still carries the number it was saved with.
    Table testata(QStringLiteral("t"));
    testata.loadFromFile(base(2, QStringLiteral("B"), QDate(2024, 2, 11)) + QStringLiteral(".cft"));
    EXPECT_EQ(testata.fieldByName(QStringLiteral("Numero")).asInteger(), 2);
}

TEST_F(EliminaFatturaTest, DeletingTheShownInvoiceClearsThePageAndTheTitle)
{
    avvia();
    installaModelli();
    ricomincia();
    apriCarica([&](TFormCaricaFattura *d) {
        d->EditAnno->impostaAnno(QStringLiteral("2024"));
        programma->DC.TabellaFatture.locate(QStringLiteral("Fattura"), 2);
        d->PulsanteCarica->click();
    });
    // Preconditions: unless the invoice is really shown, the empty page and title checked after
    // the deletion would prove nothing.
    ASSERT_EQ(s(finestra().windowTitle()), "Velbora - Fattura2 - B (11-2-2024)");
    ASSERT_GT(qobject_cast<AnteprimaReport *>(finestra().ReportPreview)->numeroPagine(), 0);
    scriviFile(QStringLiteral("ExpFattura2 - B (11-2-2024).pdf"));

    // No keeps the other invoices under their numbers, so only the clearing of the shown one is at
    // work.
    elimina(2, QMessageBox::No);
    EXPECT_EQ(s(finestra().windowTitle()), "Velbora");
    EXPECT_TRUE(programma->Fattura->nome().isEmpty());
    EXPECT_EQ(qobject_cast<AnteprimaReport *>(finestra().ReportPreview)->numeroPagine(), 0);
    EXPECT_FALSE(programma->Fattura->identita().presente);
    EXPECT_TRUE(programma->DC.TabellaClienteInFattura.isEmpty());
    EXPECT_TRUE(programma->DC.TabellaArticoliInFattura.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(percorso("ExpFattura2 - B (11-2-2024).pdf")));
    // Modifica stays where it was and says that the invoice is gone.
    EXPECT_TRUE(finestra().modificaAttiva());
}

TEST_F(EliminaFatturaTest, ARenameThatFailsStopsThereAndTheIndexStillNamesTheFiles)
{
    avvia();
    // With invoice 1 deleted, the later ones move in ascending order: B goes from 2 to 1, C fails
    // on its way from 3 to 2, and D is not tried and stays 4. Both cases therefore leave 1, 3, 4
    // in the index.
    const struct
    {
        const char *caso;
        // Run after ricomincia, because it spoils files that have to be written first.
        std::function<void()> guasta;
        QStringList file;
    } casi[] = {
        // The .aft goes first: missing, the row keeps its number and its .cft is not touched.
        {"aft mancante", [&] { QFile::remove(base(quattro[2]) + QStringLiteral(".aft")); },
         {"1 B", "3 C senza aft", "4 D"}},
        // The .cft's new name is taken: the .aft already renamed comes back.
        {"nome occupato", [&] { scriviFile(QDir(cartella()).relativeFilePath(base(2, QStringLiteral("C"), quattro[2].data) + QStringLiteral(".cft"))); },
         {"1 B", "2 C senza aft", "3 C", "4 D"}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        ricomincia();
        c.guasta();
        elimina(
            1, QMessageBox::Yes,
            [&](TFormCaricaFattura *) {
                EXPECT_EQ(s(ui.messaggi.last().didascalia), "Errore");
                // A warning, not the critical icon of a failed load: the deletion itself has been
                // carried out.
                EXPECT_EQ(ui.messaggi.last().icona, QMessageBox::Warning);
            },
            QStringLiteral("Errore nella ridefinizione dei numeri di fattura."));
        // Renamed rows under their new numbers, the rest under their old ones.
        EXPECT_EQ(numeri(programma->DC.TabellaFatture), (QList<int>{1, 3, 4}));
        // The index is saved even though the renumbering stopped halfway, so that B is found under
        // 1 when the year is next read.
        EXPECT_EQ(numeriNelFile(2024), (QList<int>{1, 3, 4}));
        EXPECT_EQ(coppie(), c.file);
    }
}

} // namespace
