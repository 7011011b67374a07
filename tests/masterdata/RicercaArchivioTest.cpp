// SPDX-License-Identifier: GPL-3.0-or-later
// Searching and sorting the registers: what the list shows, never what is saved.
#include "masterdata/AmbienteMasterData.h"
#include "masterdata/TFormDatiArticoli.h"
#include "masterdata/TFormDatiClienti.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Types into the search box, sorts the list and moves the selection of the master-data dialogs,
// then checks that only the view changes while the table keeps its row order. A test that needs
// data writes the register file first and calls FormCreate next. It then queues a function with
// attendiDialogo, and esegui shows the dialog and lets that function act on it. The customer tests
// finally read the file back with leggi, so they judge what is on disk and not what is in memory.
// Two more tests measure the help texts and the length limits of the input fields.
const QString kClienti = QStringLiteral("Data/Clienti.DAT");

// Reads through the view's model, so the texts come in the order and number that filter and sort
// leave, not in table order.
QStringList mostrati(QTableView *griglia, int colonna)
{
    QStringList out;
    for (int r = 0; r < griglia->model()->rowCount(); ++r)
        out << griglia->model()->index(r, colonna).data().toString();
    return out;
}

using RicercaArchivio = AmbienteMasterData;

// Two row numberings meet here: clicca and currentIndex count the rows of the view, testoRiga
// those of the table. They part as soon as a filter or a sort is on.
TEST_F(RicercaArchivio, IlFiltroMostraLeRigheCheContengonoIlNomeEIlFileNonCambia)
{
    preparaFile(kClienti, TDC::campiClienti(),
                {{QStringLiteral("Rossi Mario"), QStringLiteral("CF1")},
                 {QStringLiteral("Bianchi srl"), QStringLiteral("CF2")},
                 {QStringLiteral("Verdi e ROSSI snc"), QStringLiteral("CF3")},
                 {QStringLiteral("Alfa"), QStringLiteral("CF4")}});
    TFormDatiClienti form(dc, ui, reg);
    form.FormCreate();
    ui.attendiDialogo<TFormDatiClienti>([&](TFormDatiClienti *d) {
        EXPECT_EQ(d->windowTitle().toStdString(), "Dati clienti");
        const int nome = colonnaDi(d->Griglia, dc.TabellaClienti, QStringLiteral("Denominazione"));
        clicca(d->Griglia, 0, nome);
        // The current customer is filtered out of sight: nothing acts on it, and the fields
        // belong to no row.
        digita(d->EditCerca, QStringLiteral("bianchi"));
        // The match ignores case: "bianchi" finds "Bianchi srl".
        EXPECT_EQ(mostrati(d->Griglia, nome), QStringList({"Bianchi srl"}));
        EXPECT_EQ(d->EditDenominazione->text().toStdString(), "");
        EXPECT_EQ(d->EditCodiceFiscale->text().toStdString(), "");
        EXPECT_FALSE(d->PulsanteElimina->isEnabled());
        EXPECT_FALSE(d->PulsanteModifica->isEnabled());
        // Clicking a disabled button does nothing in Qt, so no question is asked and the four rows
        // stay.
        d->PulsanteElimina->click();
        EXPECT_EQ(dc.TabellaClienti.rowCount(), 4);
        // digita sends keys, which add to the text already there; without the clear the filter
        // would read "bianchirossi" and match nothing.
        d->EditCerca->clear();
        digita(d->EditCerca, QStringLiteral("rossi"));
        EXPECT_EQ(mostrati(d->Griglia, nome), QStringList({"Rossi Mario", "Verdi e ROSSI snc"}));
        EXPECT_TRUE(d->PulsanteElimina->isEnabled());
        EXPECT_EQ(d->EditDenominazione->text().toStdString(), "Rossi Mario");

        // The filter leaves table rows 0 and 2, so row 1 of the view is row 2 of the table, and
        // the edit below must land there.
        clicca(d->Griglia, 1, nome);
        EXPECT_EQ(d->EditDenominazione->text().toStdString(), "Verdi e ROSSI snc");
        EXPECT_TRUE(d->PulsanteElimina->isEnabled());
        d->EditCodiceFiscale->setText(QStringLiteral("CF3B"));
        d->PulsanteModifica->click();
        EXPECT_EQ(testoRiga(dc.TabellaClienti, 2, QStringLiteral("CodiceFiscale")).toStdString(), "CF3B");

        // Sorted by name, descending: the list only.
        d->Griglia->sortByColumn(nome, Qt::DescendingOrder);
        EXPECT_EQ(mostrati(d->Griglia, nome), QStringList({"Verdi e ROSSI snc", "Rossi Mario"}));
        // The selection follows the customer, not the position: Verdi was row 1 of the view before
        // the sort and is row 0 after it, and the fields still hold its new code.
        EXPECT_EQ(d->Griglia->currentIndex().row(), 0);
        EXPECT_EQ(d->EditCodiceFiscale->text().toStdString(), "CF3B");
        d->EditCerca->clear();
        EXPECT_EQ(mostrati(d->Griglia, nome),
                  QStringList({"Verdi e ROSSI snc", "Rossi Mario", "Bianchi srl", "Alfa"}));
        // Column -1 means no sorting, which brings the rows back to table order. Had the sort
        // touched the table itself, the first order could not return here.
        d->Griglia->sortByColumn(-1, Qt::AscendingOrder);
        EXPECT_EQ(mostrati(d->Griglia, nome),
                  QStringList({"Rossi Mario", "Bianchi srl", "Verdi e ROSSI snc", "Alfa"}));

        // A customer added under a filter that hides it is shown with all the others.
        digita(d->EditCerca, QStringLiteral("zzz"));
        // No name contains "zzz", so the list is empty although the table still has four rows.
        EXPECT_EQ(d->Griglia->model()->rowCount(), 0);
        d->EditDenominazione->setText(QStringLiteral("Gamma"));
        d->PulsanteConferma->click();
        EXPECT_EQ(d->EditCerca->text().toStdString(), "");
        // The four customers and Gamma: the search text was emptied by the addition, so nothing is
        // hidden.
        EXPECT_EQ(d->Griglia->model()->rowCount(), 5);
        d->close();
    });
    ui.esegui(&form);

    // A fresh table read from disk. Gamma comes last because it was added last, and the descending
    // sort has left no trace in the order.
    auto t = leggi(kClienti, TDC::campiClienti());
    QStringList salvati;
    for (int r = 0; r < t->rowCount(); ++r)
        salvati << testoRiga(*t, r, QStringLiteral("Denominazione"));
    EXPECT_EQ(salvati, QStringList({"Rossi Mario", "Bianchi srl", "Verdi e ROSSI snc", "Alfa", "Gamma"}));
}

// Moving with the keys picks a row as a click does: Aggiorna then changes the row the list
// shows as selected, not with the fields of the one left behind.
TEST_F(RicercaArchivio, LeFrecceDellElencoRiempionoICampiComeUnClic)
{
    preparaFile(kClienti, TDC::campiClienti(),
                {{QStringLiteral("Rossi Mario"), QStringLiteral("CF1")},
                 {QStringLiteral("Bianchi srl"), QStringLiteral("CF2")},
                 {QStringLiteral("Verdi snc"), QStringLiteral("CF3")}});
    TFormDatiClienti form(dc, ui, reg);
    form.FormCreate();
    ui.attendiDialogo<TFormDatiClienti>([&](TFormDatiClienti *d) {
        clicca(d->Griglia, 0, colonnaDi(d->Griglia, dc.TabellaClienti, QStringLiteral("Denominazione")));
        // Down moves from row 0 to row 1 without a click, so the fields can only be filled by the
        // change of current row.
        QTest::keyClick(d->Griglia, Qt::Key_Down);
        EXPECT_EQ(d->EditDenominazione->text().toStdString(), "Bianchi srl");
        EXPECT_EQ(d->EditCodiceFiscale->text().toStdString(), "CF2");
        d->EditCodiceFiscale->setText(QStringLiteral("CF2B"));
        d->PulsanteModifica->click();
        // Ctrl is needed to reach the last row; End alone moves along the row to its last column.
        QTest::keyClick(d->Griglia, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(d->EditDenominazione->text().toStdString(), "Verdi snc");
        // After Elimina the fields are those of the row selected next, and Aggiorna
        // writes them back into that row only.
        ui.attendiMessaggio(QStringLiteral("Eliminare il cliente «Verdi snc» dall'archivio?"), QMessageBox::Yes);
        d->PulsanteElimina->click();
        // Row 2 was the last of three, so the selection falls back on the new last row, 1.
        EXPECT_EQ(d->Griglia->currentIndex().row(), 1);
        EXPECT_EQ(d->EditDenominazione->text().toStdString(), "Bianchi srl");
        EXPECT_EQ(d->EditCodiceFiscale->text().toStdString(), "CF2B");
        // Nothing was typed since the deletion, so this writes Bianchi over itself. Fields left
        // from Verdi would turn row 1 into a second Verdi, and the file read below would show it.
        d->PulsanteModifica->click();
        d->close();
    });
    ui.esegui(&form);

    auto t = leggi(kClienti, TDC::campiClienti());
    ASSERT_EQ(t->rowCount(), 2);
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("Denominazione")).toStdString(), "Rossi Mario");
    EXPECT_EQ(testoRiga(*t, 0, QStringLiteral("CodiceFiscale")).toStdString(), "CF1");
    EXPECT_EQ(testoRiga(*t, 1, QStringLiteral("Denominazione")).toStdString(), "Bianchi srl");
    EXPECT_EQ(testoRiga(*t, 1, QStringLiteral("CodiceFiscale")).toStdString(), "CF2B");
}

// The prices are chosen so that the two orders differ: as text "10,5" comes before "2" and "9", as
// numbers 2 < 9 < 10,5. The expected list is therefore Bullone, Vite, Dado.
TEST_F(RicercaArchivio, GliArticoliSiOrdinanoPerPrezzoComeNumeri)
{
    preparaFile(QStringLiteral("Data/Articoli.DAT"), TDC::campiArticoli(),
                {{QStringLiteral("Vite"), {}, {}, QStringLiteral("9")},
                 {QStringLiteral("Dado"), {}, {}, QStringLiteral("10,5")},
                 {QStringLiteral("Bullone"), {}, {}, QStringLiteral("2")}});
    TFormDatiArticoli form(dc, ui, reg);
    form.FormCreate();
    ui.attendiDialogo<TFormDatiArticoli>([&](TFormDatiArticoli *d) {
        const int prezzo = colonnaDi(d->Griglia, dc.TabellaArticoli, QStringLiteral("Prezzo"));
        const int nome = colonnaDi(d->Griglia, dc.TabellaArticoli, QStringLiteral("Nome"));
        // Changing the header's indicator sorts the list only when the view has sorting enabled,
        // so this checks that setting too.
        d->Griglia->horizontalHeader()->setSortIndicator(prezzo, Qt::AscendingOrder);
        EXPECT_EQ(mostrati(d->Griglia, nome), QStringList({"Bullone", "Vite", "Dado"}));
        digita(d->EditCerca, QStringLiteral("D"));
        EXPECT_EQ(mostrati(d->Griglia, nome), QStringList({"Dado"})); // the name only, not the description
        d->close();
    });
    ui.esegui(&form);
}

// Each line of the help must fit the width of its box and the lines together its height, so that
// nothing has to be scrolled.
TEST_F(RicercaArchivio, GliAiutiSiLeggonoRigaPerRigaInteri)
{
    TFormDatiArticoli articoli(dc, ui, reg);
    TFormDatiClienti clienti(dc, ui, reg);
    for (QPlainTextEdit *aiuto : {articoli.Aiuto, clienti.Aiuto}) {
        // The viewport gets its real size only when the window is laid out, so measuring before
        // show() would compare with a size nobody sees.
        aiuto->window()->show();
        // Without wrapping a line of text is one line on screen, which lets the height below be
        // the number of lines times the line spacing.
        EXPECT_EQ(aiuto->lineWrapMode(), QPlainTextEdit::NoWrap);
        const QFontMetrics fm(aiuto->font());
        const QStringList righe = aiuto->toPlainText().split(u'\n');
        for (const QString &riga : righe)
            EXPECT_LE(fm.horizontalAdvance(riga), aiuto->viewport()->width()) << riga.toStdString();
        EXPECT_GE(aiuto->viewport()->height(), int(righe.size()) * fm.lineSpacing());
        aiuto->window()->hide();
    }
}

} // namespace

#include "masterdata/TFormImpostaValuta.h"
#include "masterdata/TFormInserimentoDitta.h"
#include "platform/FiltroCp1252.h"

#include <QComboBox>

namespace {

// Every text field of the master-data dialogs takes at most what its stored field holds;
// beyond it the typing is refused with a note, so nothing is cut unseen.
TEST_F(RicercaArchivio, OgniCampoDiTestoPrendeQuantoIlCampoMemorizzato)
{
    // Installed before any typing, because the note read at the end comes from this filter.
    FiltroCp1252::installa();
    TFormDatiClienti clienti(dc, ui, reg);
    TFormDatiArticoli articoli(dc, ui, reg);
    TFormInserimentoDitta ditta(dc, ui, reg);
    QString valuta = QStringLiteral("€.");
    TFormImpostaValuta formValuta(valuta, reg);
    // Each case names a widget by its object name within a dialog, with the number of characters
    // it must accept.
    const struct
    {
        QWidget *dialogo;
        const char *campo;
        int massimo;
    } casi[] = {
        {&clienti, "EditDenominazione", 128}, {&clienti, "EditIndirizzo", 128}, {&clienti, "EditCitta", 32},
        {&clienti, "EditCAP", 5},             {&clienti, "EditIndirizzoMail", 64}, {&clienti, "EditPEC", 128},
        {&articoli, "Nome", 32},              {&articoli, "Descrizione", 256},    {&articoli, "Misura", 4},
        {&ditta, "EditDenominazione", 192},   {&ditta, "EditIndirizzo", 128},    {&ditta, "EditCitta", 32},
        {&ditta, "EditNumeroTelefono", 16},   {&ditta, "EditNumeroFax", 16},     {&ditta, "EditIndirizzoMail", 64},
        {&formValuta, "Valuta", 4},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.campo);
        // Looked up as a plain QWidget because a case may be a line edit or a combo box; the casts
        // below tell them apart.
        QWidget *w = c.dialogo->findChild<QWidget *>(QString::fromLatin1(c.campo));
        ASSERT_TRUE(w);
        // For a combo box this cast gives null and the limit is read from its inner line edit.
        // That is null too if the combo is not editable, so the assertion after it covers both
        // kinds.
        auto *e = qobject_cast<QLineEdit *>(w);
        if (auto *combo = qobject_cast<QComboBox *>(w))
            e = combo->lineEdit();
        ASSERT_TRUE(e);
        EXPECT_EQ(e->maxLength(), c.massimo);
    }
    clienti.show();
    clienti.EditDenominazione->setFocus();
    // One letter more than the limit: the first 128 go in, and the last is refused and leaves the
    // note. Keys are used because the note belongs to typing.
    digita(clienti.EditDenominazione, QString(129, u'r'));
    EXPECT_EQ(clienti.EditDenominazione->text().size(), 128);
    EXPECT_EQ(FiltroCp1252::ultimaNota().toStdString(), "Il testo può avere al massimo 128 caratteri");
    clienti.hide();
}

} // namespace
