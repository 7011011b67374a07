// SPDX-License-Identifier: GPL-3.0-or-later
// The commit of an invoice, end to end: Nuova or Modifica in the main window, the three
// steps driven through the seam, then the files read back.
#include "platform/FiltroCp1252.h"
#include "platform/NotaCampo.h"
#include "platform/FormeTesto.h"
#include "wizard/AmbienteWizard.h"

#include "archive/TFormCaricaFattura.h"
#include "platform/FiltroCp1252.h"
#include "report/AnteprimaReport.h"
#include "support/LimiteFile.h"

namespace {

using Registrazione = AmbienteWizard;

// Base path without extension, relative to the program folder: the header is read from it plus
// .cft and the lines from it plus .aft. Day and month carry no leading zero, so 5 March 2024 gives
// 5-3-2024. It fits only invoice number 1 made with the customer and date that a plain Fattura()
// brings.
const QString kFile = QStringLiteral("Fatture/Fattura1 - Alfa snc (5-3-2024)");

// The commit starts from a folder with no data at all, so the index, the header and the lines read
// below can only come from this one invoice. The three files are read back from disk and not from
// the tables in memory, then the window is checked against them.
TEST_F(Registrazione, LaPrimaFatturaDellAnnoCreaCartelleIndiceEFile)
{
    // Without this check, a Data folder left in place beforehand would let the test pass even if
    // the commit did not create it.
    ASSERT_FALSE(QFileInfo::exists(percorso(QStringLiteral("Data"))));
    Fattura f;
    // The two lines give 1 x 37,5 = 37,5 and 2 x 6,25 = 12,5, hence the total of 50. The unit "ore
    // " keeps its trailing blank on purpose, since the saved line is compared with the blank
    // included.
    f.righe = {{QStringLiteral("Art1"), QStringLiteral("Riparazione"), QStringLiteral("1"),
                QStringLiteral("ore "), QStringLiteral("37,5")},
               {QStringLiteral("Art2"), QString(), QStringLiteral("2"), QStringLiteral("pz."),
                QStringLiteral("6,25")}};
    f.iva = 22;
    // A bare line feed goes in here, and the header check further down expects a carriage return
    // and line feed in the file.
    f.commenti = QStringLiteral("Pagamento a 30 giorni\nGrazie");
    nuova(f);

    // The row count is asserted before any field is read, because the reads below address row 0
    // directly.
    auto idx = leggi(QStringLiteral("Data/Elenco2024.DAT"));
    ASSERT_EQ(idx->rowCount(), 1);
    EXPECT_EQ(s(campo(*idx, 0, "Fattura")), "1");
    EXPECT_EQ(s(campo(*idx, 0, "Data")), "05/03/2024");
    EXPECT_EQ(s(campo(*idx, 0, "Denominazione")), "Alfa snc");
    EXPECT_EQ(idx->fieldByName(QStringLiteral("ImportoTotale")).asFloat(), 50.0); // 37,50 + 12,50
    EXPECT_EQ(idx->fieldByName(QStringLiteral("IVA")).asFloat(), 22.0);
    EXPECT_EQ(idx->fieldByName(QStringLiteral("Ritenuta")).asFloat(), 0.0);
    // A deposit that was not given is stored as a real zero. The null check comes apart from the
    // value check because a numeric comparison alone may not tell an empty field from 0.
    EXPECT_FALSE(idx->fieldByName(QStringLiteral("Acconto")).isNull());
    EXPECT_EQ(idx->fieldByName(QStringLiteral("Acconto")).asFloat(), 0.0);

    // The header repeats number, customer, date and rates from the index, and adds the comments,
    // which are checked only here.
    auto testata = leggi(kFile + QStringLiteral(".cft"));
    ASSERT_EQ(testata->rowCount(), 1);
    EXPECT_EQ(s(campo(*testata, 0, "Numero")), "1");
    EXPECT_EQ(s(campo(*testata, 0, "Denominazione")), "Alfa snc");
    EXPECT_EQ(s(campo(*testata, 0, "IVA")), "22");
    EXPECT_EQ(s(campo(*testata, 0, "Ritenuta")), "0");
    EXPECT_EQ(s(campo(*testata, 0, "Acconto")), "0");
    EXPECT_EQ(s(campo(*testata, 0, "Data")), "05/03/2024");
    EXPECT_EQ(s(campo(*testata, 0, "Commenti")), "Pagamento a 30 giorni\r\nGrazie");

    // The empty line that the last Avanti appended is not saved.
    auto righe = leggi(kFile + QStringLiteral(".aft"));
    ASSERT_EQ(righe->rowCount(), 2);
    EXPECT_EQ(s(campo(*righe, 0, "Importo")), "37,5");
    EXPECT_EQ(s(campo(*righe, 0, "Misura")), "ore ");
    EXPECT_EQ(s(campo(*righe, 0, "Valuta")), "€.");
    // 2 x 6,25 is stored as 12,5 with no padding zero. The amount shown in the step has two
    // decimals, as the 75,00 of the modification test shows, so the two forms must not be compared
    // as text.
    EXPECT_EQ(s(campo(*righe, 1, "Importo")), "12,5");
    EXPECT_EQ(s(campo(*righe, 1, "Quantita")), "2");

    EXPECT_EQ(s(mostrata().nome()), "Fattura1 - Alfa snc (5-3-2024)");
    EXPECT_EQ(s(finestra().windowTitle()), "Velbora - Fattura1 - Alfa snc (5-3-2024)");
    EXPECT_TRUE(finestra().modificaAttiva());
    // The preview is reached through a general pointer, so the cast is asserted before the page
    // count is asked of it.
    auto *anteprima = qobject_cast<AnteprimaReport *>(finestra().ReportPreview);
    ASSERT_TRUE(anteprima);
    EXPECT_EQ(anteprima->numeroPagine(), 1);
    // Number and year identify the shown invoice for a later Modifica, so they must be set as soon
    // as the commit ends and agree with the row just written.
    EXPECT_TRUE(mostrata().identita().presente);
    EXPECT_EQ(mostrata().identita().numero, 1);
    EXPECT_EQ(mostrata().identita().anno, 2024);
    // A finished Nuova leaves this flag false, while a finished Modifica leaves it true, as the
    // modification test checks at its end.
    EXPECT_FALSE(programma->Autocomposizione->InModifica);
    // Nothing asked along the way, and the steps remember their places.
    EXPECT_TRUE(ui.messaggi.isEmpty());
    // One settings subkey per step. The key name is streamed into the failure text because the
    // loop would otherwise not say which step failed.
    for (const char *sottochiave : {"InserimentoClienti", "InserimentoArticoli", "InserimentoIVA"})
        EXPECT_TRUE(reg.esisteSottochiave(QString::fromLatin1(sottochiave))) << sottochiave;
}

// Numbering belongs to the year of the invoice's date, whatever year was used last. Three invoices
// are filed into 2024, 2023 and 2025 in turn, and each index is then read back to see that it got
// its own number and no other year's row.
TEST_F(Registrazione, IlNumeroSegueLUltimaRigaDellAnnoDellaData)
{
    // The gap between 1 and 11 matters: a number taken from the count of rows would be 3, while
    // one past the last row is 12.
    indice(QStringLiteral("2024"),
           {{1, QStringLiteral("X"), QDate(2024, 1, 2)}, {11, QStringLiteral("Y"), QDate(2024, 2, 1)}});
    // This year ends at 2, so a number carried over from 2024 would show at once: the invoice of
    // 31 December 2023 must become 3, not 13.
    indice(QStringLiteral("2023"),
           {{1, QStringLiteral("X"), QDate(2023, 1, 2)}, {2, QStringLiteral("Y"), QDate(2023, 2, 1)}});
    Fattura f;
    nuova(f); // 5 March 2024: after 11 comes 12
    EXPECT_EQ(s(finestra().windowTitle()), "Velbora - Fattura12 - Alfa snc (5-3-2024)");
    EXPECT_TRUE(QFileInfo::exists(percorso(QStringLiteral("Fatture/Fattura12 - Alfa snc (5-3-2024).cft"))));
    EXPECT_TRUE(QFileInfo::exists(percorso(QStringLiteral("Fatture/Fattura12 - Alfa snc (5-3-2024).aft"))));

    // The same Fattura is reused with another customer and date. 31 December is the last day of
    // its year, so it also shows that the year is read from the date itself.
    f.cliente = QStringLiteral("Beta");
    f.data = QDate(2023, 12, 31);
    nuova(f);
    f.data = QDate(2025, 1, 2);
    nuova(f);

    auto i2024 = leggi(QStringLiteral("Data/Elenco2024.DAT"));
    ASSERT_EQ(i2024->rowCount(), 3);
    EXPECT_EQ(s(campo(*i2024, 2, "Fattura")), "12"); // appended at the end
    auto i2023 = leggi(QStringLiteral("Data/Elenco2023.DAT"));
    ASSERT_EQ(i2023->rowCount(), 3);
    EXPECT_EQ(s(campo(*i2023, 2, "Fattura")), "3");
    EXPECT_EQ(s(campo(*i2023, 2, "Data")), "31/12/2023");
    auto i2025 = leggi(QStringLiteral("Data/Elenco2025.DAT"));
    // 2025 had no index before, so the commit creates it with a single row and counts from 1.
    ASSERT_EQ(i2025->rowCount(), 1);
    EXPECT_EQ(s(campo(*i2025, 0, "Fattura")), "1");
    EXPECT_EQ(s(mostrata().nome()), "Fattura1 - Beta (2-1-2025)");
}

// The customer's name has two forms: the files carry one in which unusable characters become
// underscores, while index, title and shown name keep it as typed. The cases share one archive, so
// each takes the next number and their order fixes the expected names.
TEST_F(Registrazione, NomiDiClienteCheIFileNonReggono)
{
    // The file name is spelled out in full and not computed, so the test does not repeat the
    // replacement rule it is checking. "A/B" would otherwise name a subfolder and ".." the parent
    // folder, and "%3" looks like a placeholder of QString::arg.
    struct Caso
    {
        const char *cliente, *file;
        int numero;
    } casi[] = {{"A/B", "Fattura1 - A_B (5-3-2024)", 1},
                {"..", "Fattura2 - __ (5-3-2024)", 2},
                {"Sconto 50%3 srl", "Fattura3 - Sconto 50%3 srl (5-3-2024)", 3}};
    for (const Caso &c : casi) {
        Fattura f;
        f.cliente = QString::fromUtf8(c.cliente);
        nuova(f);
        const QString base = QStringLiteral("Fatture/") + QString::fromUtf8(c.file);
        EXPECT_TRUE(QFileInfo::exists(percorso(base + QStringLiteral(".cft")))) << c.file;
        EXPECT_TRUE(QFileInfo::exists(percorso(base + QStringLiteral(".aft")))) << c.file;
        // The number is put in first and the customer last. With the customer inserted earlier,
        // the "%3" in "50%3" would be open to a later arg() call.
        const QString nome = QStringLiteral("Fattura%1 - %2 (5-3-2024)").arg(c.numero).arg(f.cliente);
        EXPECT_EQ(s(mostrata().nome()), s(nome));
        EXPECT_EQ(s(finestra().windowTitle()), s(QStringLiteral("Velbora - ") + nome));
        auto idx = leggi(QStringLiteral("Data/Elenco2024.DAT"));
        // One row is added per case, so invoice number n sits at row n - 1.
        EXPECT_EQ(s(campo(*idx, c.numero - 1, "Denominazione")), c.cliente);
        // The e-mail attachment stays in the program folder too.
        EXPECT_EQ(s(QFileInfo(mostrata().percorsoPdfMail()).absolutePath() + u'/'), s(cartella()));
    }
    // Everything stayed inside the program folder's Fatture/.
    const QStringList tutto = contenuto();
    // Three invoices of two files make 6. The first count takes the paths that contenuto() gives,
    // the second only the files lying directly in Fatture, so the two together show that the slash
    // of "A/B" made no subfolder with files in it.
    EXPECT_EQ(tutto.filter(QStringLiteral("Fatture/")).size(), 6) << s(tutto.join(u' '));
    EXPECT_EQ(QDir(percorso(QStringLiteral("Fatture"))).entryList(QDir::Files).size(), 6);

    // The shown one (the last) is found again by Modifica under the same files.
    attendiPasso1([](TFormInserimentoCliente *d) { d->PulsanteAvanti->click(); });
    attendiPasso2([](TFormInserimentoArticoli *d) { d->PulsanteFatto->click(); });
    attendiPasso3([](TFormInserimentoIVA *d) { d->PulsanteFatto->click(); });
    // The handlers for the three steps are queued first, because this call runs the whole wizard
    // before it returns and nothing could answer the dialogs afterwards.
    finestra().PulsanteModificaClick();
    // Still 6: the modification went through the same replacement and rewrote its own pair. Had it
    // built another name, a seventh and an eighth file would be here.
    EXPECT_EQ(QDir(percorso(QStringLiteral("Fatture"))).entryList(QDir::Files).size(), 6);
}

// The total is built from large amounts beside single cents and from prices that binary fractions
// cannot hold, then compared for exact equality, so an error of one cent or a leftover of the
// additions fails the test.
TEST_F(Registrazione, UnTotaleDiMoltiImportiRestaEsattoAlCentesimo)
{
    Fattura f;
    // A plain Fattura already brings one line, which would add 37,5 to the total worked out below.
    f.righe.clear();
    // Held as a 32-bit float, this total would come out 1100000,00 or so.
    for (const char *prezzo : {"1000000,01", "0,01", "0,01", "99999,99"})
        f.righe.append({QStringLiteral("A"), QString(), QStringLiteral("1"), QStringLiteral("pz."),
                        QString::fromLatin1(prezzo)});
    // Ten lines of 3 x 0,1. Neither 0,1 nor 0,3 is exact in binary, so adding them up unrounded
    // could leave a trace in the last digits. Together they are worth 3,00.
    for (int i = 0; i < 10; ++i)
        f.righe.append({QStringLiteral("B"), QString(), QStringLiteral("3"), QStringLiteral("pz."),
                        QStringLiteral("0,1")});
    f.righe.append({QStringLiteral("C"), QString(), QStringLiteral("1"), QStringLiteral("pz."),
                    QStringLiteral("1234567,89")});
    nuova(f);
    auto idx = leggi(QStringLiteral("Data/Elenco2024.DAT"));
    // 1000000,01 + 0,01 + 0,01 + 99999,99 = 1100000,02, then 3,00 for the ten lines and 1234567,89
    // for the last one give 2334570,91. At this size a 32-bit float moves in steps of 0,25 and
    // could not hold the cents.
    EXPECT_EQ(idx->fieldByName(QStringLiteral("ImportoTotale")).asFloat(), 2334570.91);
    auto righe = leggi(kFile + QStringLiteral(".aft"));
    // 4 + 10 + 1 lines. Row 14 is therefore the last line and row 4 the first of the ten that cost
    // 0,3.
    ASSERT_EQ(righe->rowCount(), 15);
    EXPECT_EQ(s(campo(*righe, 14, "Importo")), "1234567,89");
    EXPECT_EQ(s(campo(*righe, 4, "Importo")), "0,3");
}

// The report template is needed only for the preview, so its absence must not undo a commit that
// is already on disk. One error is shown, and index, pair, title and the Modifica button are as
// after a normal commit.
TEST_F(Registrazione, UnModelloMancanteSiSegnalaDopoCheLaFatturaESalvata)
{
    QDir(percorso(QStringLiteral("Report"))).removeRecursively();
    attendiFattura(Fattura());
    // The message is queued next to the steps and before the click, since it appears inside the
    // same call, after step 3 has filed the invoice.
    ui.attendiMessaggio(QStringLiteral("Impossibile trovare il file di report della fattura."));
    finestra().PulsanteNuovoClick();
    ASSERT_EQ(ui.messaggi.size(), 1);
    EXPECT_EQ(s(ui.messaggi[0].didascalia), "Errore");
    EXPECT_EQ(ui.messaggi[0].icona, QMessageBox::Critical);
    EXPECT_EQ(leggi(QStringLiteral("Data/Elenco2024.DAT"))->rowCount(), 1);
    EXPECT_TRUE(QFileInfo::exists(percorso(kFile + QStringLiteral(".cft"))));
    EXPECT_TRUE(QFileInfo::exists(percorso(kFile + QStringLiteral(".aft"))));
    EXPECT_EQ(s(finestra().windowTitle()), "Velbora - Fattura1 - Alfa snc (5-3-2024)");
    EXPECT_TRUE(finestra().modificaAttiva());
}

// --- Modifica ------------------------------------------------------------------------

TEST_F(Registrazione, LaModificaRiscriveLaSuaRigaNellIndiceDelSuoAnno)
{
    // Six rows in front make the new invoice number 7 at row 6. A commit that rewrote the first
    // row, or the row of some other number, would damage one of these and be seen.
    indice(QStringLiteral("2024"), {{1, QStringLiteral("P"), QDate(2024, 1, 2)},
                                    {2, QStringLiteral("Q"), QDate(2024, 1, 3)},
                                    {3, QStringLiteral("R"), QDate(2024, 1, 4)},
                                    {4, QStringLiteral("S"), QDate(2024, 1, 5)},
                                    {5, QStringLiteral("T"), QDate(2024, 1, 6)},
                                    {6, QStringLiteral("U"), QDate(2024, 1, 7)}});
    // A second year gives the program another index to have open when Modifica starts, so writing
    // to the wrong year becomes possible and can be detected.
    indice(QStringLiteral("2023"), {{1, QStringLiteral("V"), QDate(2023, 5, 5)}});
    Fattura f;
    f.cliente = QStringLiteral("Beta");
    f.righe.append({QStringLiteral("Art2"), QStringLiteral("Seconda"), QStringLiteral("2"),
                    QStringLiteral("pz."), QStringLiteral("5")});
    f.commenti = QStringLiteral("Uno\nDue");
    nuova(f);
    ASSERT_EQ(s(mostrata().nome()), "Fattura7 - Beta (5-3-2024)");
    // The user looks at 2023 in the load dialog meanwhile.
    IndiceAnno::ProssimoNumeroFattura(dc(), QStringLiteral("2023"));
    // Taken after the 2023 index has been read into the shared table of invoices. The modification
    // must bring 2024 back by itself, and this file must come out the same byte for byte.
    const QByteArray prima2023 = byte(QStringLiteral("Data/Elenco2023.DAT"));

    attendiPasso1([](TFormInserimentoCliente *d) {
        EXPECT_EQ(s(d->Denominazione->currentText()), "Beta");
        d->PulsanteAvanti->click();
    });
    attendiPasso2([](TFormInserimentoArticoli *d) {
        EXPECT_EQ(s(d->Nome->currentText()), "Art1");
        EXPECT_EQ(s(d->Importo->text()), "37,5"); // the stored amount, not recomputed
        // Changing the quantity makes the step work the amount out again: 2 x 37,5 is shown as
        // 75,00. Up to that moment the stored amount stood there.
        d->Quantita->setText(QStringLiteral("2"));
        EXPECT_EQ(s(d->Importo->text()), "75,00");
        // In a modification, Avanti on the first line moves on to the second stored line instead
        // of an empty one, and keeps the change just made.
        d->PulsanteAvanti->click();
        EXPECT_EQ(s(d->Nome->currentText()), "Art2");
        d->PulsanteFatto->click();
    });
    attendiPasso3([](TFormInserimentoIVA *d) {
        EXPECT_EQ(s(d->EditCommenti->toPlainText()), "Uno\nDue");
        EXPECT_EQ(d->EditData->date(), QDate(2024, 3, 5));
        d->EditData->setDate(QDate(2024, 3, 6)); // the same year: no question
        d->PulsanteFatto->click();
    });
    finestra().PulsanteModificaClick();
    // An empty queue proves that the three steps really opened. Without it, a Modifica that gave
    // up at once would skip the checks written inside the handlers.
    ASSERT_TRUE(ui.vuota());
    EXPECT_TRUE(ui.messaggi.isEmpty());

    auto idx = leggi(QStringLiteral("Data/Elenco2024.DAT"));
    // Seven rows, not eight: the modification replaces its row and does not append a second one.
    ASSERT_EQ(idx->rowCount(), 7);
    EXPECT_EQ(s(campo(*idx, 6, "Fattura")), "7");
    EXPECT_EQ(s(campo(*idx, 6, "Data")), "06/03/2024");
    // The changed line is worth 75 and the second 2 x 5 = 10, so the total goes from 47,5 to 85.
    EXPECT_EQ(s(campo(*idx, 6, "ImportoTotale")), "85");
    EXPECT_EQ(s(campo(*idx, 5, "Denominazione")), "U"); // the others untouched
    EXPECT_EQ(byte(QStringLiteral("Data/Elenco2023.DAT")), prima2023);
    // The table in memory had one row, that of 2023, when Modifica began. Seven rows show that it
    // now holds the year of the modified invoice.
    EXPECT_EQ(dc().TabellaFatture.rowCount(), 7);

    // The day changed: the new pair replaces the old one.
    EXPECT_TRUE(QFileInfo::exists(percorso(QStringLiteral("Fatture/Fattura7 - Beta (6-3-2024).cft"))));
    EXPECT_TRUE(QFileInfo::exists(percorso(QStringLiteral("Fatture/Fattura7 - Beta (6-3-2024).aft"))));
    // The file name contains the day, so another date means another pair. Two files in all means
    // that the pair named 5-3-2024 has been removed.
    EXPECT_EQ(QDir(percorso(QStringLiteral("Fatture"))).entryList(QDir::Files).size(), 2);
    auto righe = leggi(QStringLiteral("Fatture/Fattura7 - Beta (6-3-2024).aft"));
    ASSERT_EQ(righe->rowCount(), 2);
    EXPECT_EQ(s(campo(*righe, 0, "Importo")), "75");
    auto testata = leggi(QStringLiteral("Fatture/Fattura7 - Beta (6-3-2024).cft"));
    EXPECT_EQ(s(campo(*testata, 0, "Commenti")), "Uno\r\nDue");
    EXPECT_EQ(s(finestra().windowTitle()), "Velbora - Fattura7 - Beta (6-3-2024)");
    EXPECT_TRUE(programma->Autocomposizione->InModifica);
}

// A date that cannot be read is never replaced by another: it stays as typed with its note,
// and Fatto files nothing until it is mended.
TEST_F(Registrazione, UnaDataIlleggibileFermaFattoFinoAllaCorrezione)
{
    attendiPassi12(Fattura());
    // The handler captures by reference because it looks at the folder and the field while step 3
    // is still open, between one press of Fatto and the next.
    attendiPasso3([&](TFormInserimentoIVA *d) {
        d->EditData->setDate(QDate(2024, 3, 5));
        // One text has the form of a date but names a day that does not exist, the other is no
        // date at all. Both must end in the same way.
        for (const QString &testo : {QStringLiteral("31/02/2026"), QStringLiteral("abc")}) {
            d->EditData->setText(testo);
            // Pressing the button must not close the step, since the loop goes on using the same
            // dialog for the next text. The checks after it see the text unchanged, the note that
            // quotes it, and no index of any year.
            d->PulsanteFatto->click();
            EXPECT_EQ(s(d->EditData->text()), s(testo));
            EXPECT_EQ(s(NotaCampo::testo(d->EditData)), s(QStringLiteral("Data non valida: ") + testo));
            EXPECT_EQ(contenuto().filter(QStringLiteral("Elenco")), QStringList());
        }
        // The repair is made in the same dialog, which shows that the two refusals did not leave
        // the step unable to commit.
        d->EditData->setText(QStringLiteral("28/02/2026"));
        d->PulsanteFatto->click();
    });
    finestra().PulsanteNuovoClick();
    ASSERT_TRUE(ui.vuota());
    // Only the index of 2026 exists. The valid date of 2024 set at the start was not kept as a
    // fallback for the texts that could not be read.
    EXPECT_EQ(contenuto().filter(QStringLiteral("Elenco")), QStringList{QStringLiteral("Data/Elenco2026.DAT")});
    auto indice = leggi(QStringLiteral("Data/Elenco2026.DAT"));
    ASSERT_EQ(indice->rowCount(), 1);
    EXPECT_EQ(s(campo(*indice, 0, "Data")), "28/02/2026");
}

// Comments are kept to what their field stores, a line break counting two as in the file.
TEST_F(Registrazione, ICommentiNonSuperanoIlCampoMemorizzato)
{
    attendiPassi12(Fattura());
    // The limit of 512 is counted as the file counts, where the line break takes two places, so
    // the editor holds one character fewer than the field when the text has one break.
    attendiPasso3([&](TFormInserimentoIVA *d) {
        d->EditData->setDate(QDate(2024, 3, 5));
        d->EditCommenti->setFocus();
        // 500 + 1 + 8 = 509 characters in the editor, 510 in the file, which leaves room for
        // exactly two more.
        d->EditCommenti->setPlainText(QString(500, u'a') + u'\n' + QString(8, u'b'));
        // Setting the text puts the cursor back at the start, and the typed letters would go in
        // front of the long run of "a".
        d->EditCommenti->moveCursor(QTextCursor::End);
        digita(d->EditCommenti, QStringLiteral("cde")); // 510 in the file, then two more fit
        // "c" and "d" bring the file's count to 512 and "e" is turned away with a note. The editor
        // then shows 509 + 2 = 511 characters.
        EXPECT_EQ(d->EditCommenti->toPlainText().size(), 511);
        EXPECT_EQ(s(FiltroCp1252::ultimaNota()), "Il testo può avere al massimo 512 caratteri");
        d->PulsanteFatto->click();
    });
    finestra().PulsanteNuovoClick();
    ASSERT_TRUE(ui.vuota());
    const QString commenti = campo(*leggi(QStringLiteral("Fatture/Fattura1 - Alfa snc (5-3-2024).cft")), 0, "Commenti");
    // Read back from the header, the text is complete: 500 + 2 + 8 + 2 = 512, so nothing was cut
    // at the end when it was saved.
    EXPECT_EQ(commenti, QString(500, u'a') + QStringLiteral("\r\n") + QString(8, u'b') + QStringLiteral("cd"));
}

// A stored invoice cannot move to another year. The date is tried in two ways, set as from the
// calendar and typed by hand, and each time one error is shown and the stored date comes back.
TEST_F(Registrazione, IlBloccoDellAnnoRimetteLaDataMemorizzata)
{
    nuova(Fattura());
    const QString messaggio = QStringLiteral("L'anno di riferimento della fattura è 2024.\nNon è possibile "
                                             "cambiare l'anno di riferimento di una fattura caricata.");
    attendiPasso1([](TFormInserimentoCliente *d) { d->PulsanteAvanti->click(); });
    attendiPasso2([](TFormInserimentoArticoli *d) { d->PulsanteFatto->click(); });
    attendiPasso3([&](TFormInserimentoIVA *d) {
        // Queued before the date is set, because the message is shown from inside that call.
        ui.attendiMessaggio(messaggio);
        d->EditData->setDate(QDate(2023, 12, 31)); // picked from the calendar
        EXPECT_EQ(d->EditData->date(), QDate(2024, 3, 5));
        // Typed over: nothing is said while the date is being typed, only once it is read.
        d->EditData->clear();
        // The year is still incomplete and no message is queued yet, so one shown at this point
        // would find no answer prepared for it.
        digita(d->EditData, QStringLiteral("5/3/2"));
        ui.attendiMessaggio(messaggio);
        digita(d->EditData, QStringLiteral("3")); // 5/3/23, read on Enter
        // Sent directly to the field, so the date has been read and put back by the time the next
        // line runs. The year 23 stands for 2023, which is not the invoice's 2024.
        QKeyEvent invio(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(d->EditData, &invio);
        EXPECT_EQ(d->EditData->date(), QDate(2024, 3, 5));
        // The text is restored together with the date, in the full form with leading zeros, and
        // not as it was typed.
        EXPECT_EQ(s(d->EditData->text()), "05/03/2024");
        annulla(d);
    });
    finestra().PulsanteModificaClick();
    // Two messages come from the two attempts at the year. The third is the question that
    // annulla() answers when it leaves the wizard.
    ASSERT_EQ(ui.messaggi.size(), 3);
    EXPECT_EQ(s(ui.messaggi[0].didascalia), "Errore");
    EXPECT_EQ(ui.messaggi[0].icona, QMessageBox::Critical);
    EXPECT_EQ(leggi(QStringLiteral("Data/Elenco2024.DAT"))->rowCount(), 1);
}

// The index changes between the commit and the Modifica, so the shown invoice no longer has its
// row. The steps open and accept edits, and the refusal comes at Fatto with nothing written:
// index, lines and title stay as they were.
TEST_F(Registrazione, ItF01QuandoLaRigaDellaFatturaMostrataNonCEPiu)
{
    struct Caso
    {
        const char *nome;
        // The rows that replace the index after the invoice has been filed. Empty means the row is
        // gone; the other case puts a different customer and day under number 1, so a match by
        // number alone would overwrite that invoice.
        QList<RigaIndice> indice;
    };
    const Caso casi[] = {
        {"riga eliminata", {}},
        // Deleted and renumbered: number 1 is now another invoice.
        {"numero ripreso da un'altra", {{1, QStringLiteral("Gamma"), QDate(2024, 3, 9)}}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Cleared on each pass, so that the invoice is number 1 again and kFile names its files.
        QDir(percorso(QStringLiteral("Data"))).removeRecursively();
        nuova(Fattura());
        indice(QStringLiteral("2024"), c.indice);
        // Taken after the index was replaced and before the wizard opens. These are the bytes that
        // the refused commit has to leave alone.
        const QByteArray primaIndice = byte(QStringLiteral("Data/Elenco2024.DAT"));
        const QByteArray primaRighe = byte(kFile + QStringLiteral(".aft"));
        // A title the program would not build itself. Had the refused commit refreshed the title,
        // even to the same invoice, this word would be gone.
        finestra().impostaTitolo(QStringLiteral("Titolo"));

        attendiPasso1([](TFormInserimentoCliente *d) { d->PulsanteAvanti->click(); });
        attendiPasso2([](TFormInserimentoArticoli *d) {
            d->Quantita->setText(QStringLiteral("4"));
            d->PulsanteFatto->click();
        });
        attendiPasso3([&](TFormInserimentoIVA *d) {
            ui.attendiMessaggio(QStringLiteral("Impossibile trovare la fattura da modificare"));
            d->PulsanteFatto->click();
            EXPECT_TRUE(d->isVisible()); // step 3 stays open
            EXPECT_TRUE(d->ConfermaChiusura);
            annulla(d);
        });
        // Messages pile up across passes, and the check below reads entry 0, which must belong to
        // this pass.
        ui.messaggi.clear();
        finestra().PulsanteModificaClick();
        // More than one is normal here, because annulla() adds its own question after the error.
        ASSERT_GE(ui.messaggi.size(), 1);
        EXPECT_EQ(s(ui.messaggi[0].didascalia), "Errore ITF01");
        EXPECT_EQ(ui.messaggi[0].icona, QMessageBox::Critical);
        EXPECT_EQ(byte(QStringLiteral("Data/Elenco2024.DAT")), primaIndice);
        EXPECT_EQ(byte(kFile + QStringLiteral(".aft")), primaRighe);
        EXPECT_EQ(s(finestra().windowTitle()), "Titolo");
        QDir(percorso(QStringLiteral("Fatture"))).removeRecursively();
    }
}

// The wizard works in tables shared with the shown invoice, so a cancelled Nuova leaves a
// stranger's data in them. Modifica must then read the shown invoice from its files, while the
// edits of a cancelled Modifica are kept for the next one.
TEST_F(Registrazione, ModificaDopoUnaNuovaAnnullataModificaLaFatturaMostrata)
{
    Fattura f;
    f.righe.append({QStringLiteral("Art2"), QString(), QStringLiteral("1"), QStringLiteral("pz."),
                    QStringLiteral("12,5")});
    nuova(f);
    const QString titolo = finestra().windowTitle();

    // Nuova, a customer and a line written, then one answer cancels the whole wizard.
    attendiPasso1([](TFormInserimentoCliente *d) {
        d->Denominazione->setEditText(QStringLiteral("Zeta"));
        d->PulsanteAvanti->click();
        // Avanti hides step 1 before step 2 opens, so only one step is on screen at a time.
        EXPECT_FALSE(d->isVisible());
    });
    attendiPasso2([&](TFormInserimentoArticoli *d) {
        riempi(d, {QStringLiteral("Z1"), QString(), QStringLiteral("1"), QStringLiteral("pz."),
                   QStringLiteral("1")});
        // Avanti writes the line into the table before the cancel. A line merely typed would not
        // show whether written data is dropped.
        d->PulsanteAvanti->click();
        // Answering No returns to the step as it was; only the second cancel, accepted, ends the
        // whole wizard.
        annulla(d, QMessageBox::No);
        EXPECT_TRUE(d->isVisible());
        annulla(d);
    });
    finestra().PulsanteNuovoClick();
    ASSERT_TRUE(ui.vuota());
    EXPECT_EQ(finestra().windowTitle(), titolo);
    EXPECT_EQ(leggi(QStringLiteral("Data/Elenco2024.DAT"))->rowCount(), 1);

    // Modifica works on the invoice shown, read back from its files; a cancelled
    // Modifica keeps its edits for the next one.
    attendiPasso1([](TFormInserimentoCliente *d) {
        EXPECT_EQ(s(d->Denominazione->currentText()), "Alfa snc");
        d->Mail->setText(QStringLiteral("alfa@example.it"));
        d->PulsanteAvanti->click();
    });
    attendiPasso2([&](TFormInserimentoArticoli *d) {
        EXPECT_EQ(s(d->Nome->currentText()), "Art1");
        annulla(d);
    });
    finestra().PulsanteModificaClick();
    attendiPasso1([](TFormInserimentoCliente *d) {
        EXPECT_EQ(s(d->Mail->text()), "alfa@example.it");
        d->PulsanteAvanti->click();
    });
    attendiPasso2([](TFormInserimentoArticoli *d) { d->PulsanteFatto->click(); });
    attendiPasso3([](TFormInserimentoIVA *d) { d->PulsanteFatto->click(); });
    finestra().PulsanteModificaClick();
    ASSERT_TRUE(ui.vuota());

    auto idx = leggi(QStringLiteral("Data/Elenco2024.DAT"));
    // One row and a total of 37,5 + 12,5 = 50: neither the line worth 1 from the cancelled Nuova
    // nor its customer has reached the stored invoice.
    ASSERT_EQ(idx->rowCount(), 1);
    EXPECT_EQ(s(campo(*idx, 0, "Denominazione")), "Alfa snc");
    EXPECT_EQ(idx->fieldByName(QStringLiteral("ImportoTotale")).asFloat(), 50.0);
    auto testata = leggi(kFile + QStringLiteral(".cft"));
    // The address typed in the cancelled Modifica is filed by the next one, although it was not
    // typed again.
    EXPECT_EQ(s(campo(*testata, 0, "IndirizzoMail")), "alfa@example.it");
    EXPECT_EQ(leggi(kFile + QStringLiteral(".aft"))->rowCount(), 2);
    // This looks at the paths in the folder, not inside the files. The name is part of a file
    // name, so a pair filed for the cancelled invoice would show here.
    EXPECT_FALSE(contenuto().join(u'|').contains(QStringLiteral("Zeta")));
}

// What leaves the program is the invoice as stored: an export after a cancelled Modifica or
// Nuova writes the shown invoice, not what the wizard left in the tables.
TEST_F(Registrazione, LEsportazioneDopoUnAnnullamentoScriveLaFatturaMemorizzata)
{
    nuova(Fattura());
    // Exports to the same file each time and returns its text. The answer to the save dialog is
    // queued before the click that opens it, and verifica() comes before the file is read back.
    const auto esportata = [this] {
        ui.attendiFileDaSalvare(percorso(QStringLiteral("copia.txt")), QStringLiteral("File TXT (*.txt)"));
        finestra().EsportaFatturaClick();
        ui.verifica();
        return QString::fromLatin1(byte(QStringLiteral("copia.txt")));
    };
    const QString memorizzata = esportata();
    // Makes sure the reference text really holds the invoice's amount. Two empty exports would
    // otherwise be equal and the comparisons below would prove nothing.
    ASSERT_TRUE(memorizzata.contains(QStringLiteral("37,50"))) << s(memorizzata);

    modificaAnnullata(QStringLiteral("99"));
    EXPECT_EQ(s(campo(dc().TabellaArticoliInFattura, 0, "Prezzo")), "99") << "the edit is in the tables";
    EXPECT_EQ(esportata(), memorizzata);

    // The harder case: the tables now hold another customer altogether, and the export must still
    // give the text of the invoice in the window.
    nuovaAnnullata(QStringLiteral("Zeta"));
    EXPECT_EQ(esportata(), memorizzata);
}

} // namespace

namespace {

// Deleting in the load dialog moves other invoices under the shown one's number and file
// names; a later Modifica must never file the shown invoice over them.
class ModificaDopoEliminazione : public AmbienteWizard
{
protected:
    // Three stored invoices of 5 March 2024, told apart by their line's price.
    void treFatture(const QString &clienteDellaSeconda)
    {
        // Prices 10, 20 and 30 follow the order of creation and stay with an invoice when its
        // number changes, so they tell which one it is. The numbers are 1 to 3 only if the year's
        // index is empty beforehand. The third invoice is the one left on show.
        for (int i = 1; i <= 3; ++i) {
            Fattura f;
            f.cliente = i == 2 ? clienteDellaSeconda : QStringLiteral("Alfa snc");
            f.righe[0].prezzo = QString::number(10 * i);
            nuova(f);
        }
    }
    void carica(int numero)
    {
        // The handler is queued before the load button is clicked, since the dialog runs inside
        // that click. The year is set first because the number is then looked up among that year's
        // rows.
        ui.attendiDialogo<TFormCaricaFattura>([numero, this](TFormCaricaFattura *d) {
            d->EditAnno->impostaAnno(QStringLiteral("2024"));
            ASSERT_TRUE(dc().TabellaFatture.locate(QStringLiteral("Fattura"), numero));
            d->PulsanteCarica->click();
        });
        finestra().PulsanteCaricaClick();
        // A failed assertion inside the handler only leaves the handler, so the queue is checked
        // here as well.
        ASSERT_TRUE(ui.vuota());
    }
    void elimina(int numero, QMessageBox::StandardButton rinumera)
    {
        ui.attendiDialogo<TFormCaricaFattura>([=, this](TFormCaricaFattura *d) {
            d->EditAnno->impostaAnno(QStringLiteral("2024"));
            ASSERT_TRUE(dc().TabellaFatture.locate(QStringLiteral("Fattura"), numero));
            // The question quotes date and customer of the row being deleted. They are read from
            // the table after locate(), so the row must be found before this text is put together.
            ui.attendiMessaggio(QStringLiteral("Eliminare definitivamente la fattura %1 del %2 intestata a %3?")
                                    .arg(numero)
                                    .arg(FormeTesto::scriviData(dc().TabellaFatture.fieldByName(QStringLiteral("Data")).asDate()),
                                         dc().TabellaFatture.fieldByName(QStringLiteral("Denominazione")).asString()),
                                QMessageBox::Yes);
            ui.attendiMessaggio(QStringLiteral("Aggiornare i numeri di fattura successivi?\nRinumerare fatture già emesse è ammesso solo se non sono "
                                               "ancora state inviate al cliente né al Sistema di Interscambio."), rinumera);
            // Both answers are queued before this click, as the two questions come one after the
            // other inside it. Annulla then closes the dialog without loading another invoice.
            d->PulsanteElimina->click();
            d->PulsanteAnnulla->click();
        });
        finestra().PulsanteCaricaClick();
        ASSERT_TRUE(ui.vuota());
    }
    // Every stored file and the index, byte for byte.
    QMap<QString, QByteArray> archivio() const
    {
        // Comparing two of these maps compares names and contents together. Only files lying
        // directly in the two folders are taken, so a folder placed where a file should go, or one
        // below Fatture, does not appear in it.
        QMap<QString, QByteArray> out;
        for (const QString &cartellaDati : {QStringLiteral("Data"), QStringLiteral("Fatture")})
            for (const QString &nome : QDir(percorso(cartellaDati)).entryList(QDir::Files))
                out[cartellaDati + u'/' + nome] = byte(cartellaDati + u'/' + nome);
        return out;
    }
    // A second invoice of Alfa snc whose first Fatto fails after `guasta` with `errore`; then
    // `ripara` mends the cause and Fatto is pressed again in the same step 3: one invoice
    // filed, with the number the first attempt would have had.
    void secondaFattura(const std::function<void()> &guasta, const QString &errore,
                        const std::function<void()> &ripara, int numero = 2)
    {
        // Declared outside the handler because it is filled in step 3 and needed again after the
        // wizard has closed, for the count of files.
        QMap<QString, QByteArray> prima;
        // The table may still hold an earlier state, so it is emptied and read again from the
        // index. The row count then stands for what is on disk, and is 0 when the year has no
        // index.
        dc().TabellaFatture.emptyTable();
        IndiceAnno::ProssimoNumeroFattura(dc(), QStringLiteral("2024"));
        const int righeIndice = dc().TabellaFatture.rowCount();
        Fattura f;
        attendiPassi12(f);
        attendiPasso3([&](TFormInserimentoIVA *d) {
            d->EditData->setDate(f.data);
            // Taken after the steps have opened and just before the obstacle is set up, so it
            // shows the archive as the first Fatto finds it.
            prima = archivio();
            guasta();
            ui.attendiMessaggio(errore);
            d->PulsanteFatto->click();
            // The obstacle is removed before the archive is looked at, so that it cannot get in
            // the way of the comparison. Whatever the failed attempt left behind would still be
            // there.
            ripara();
            EXPECT_TRUE(d->isVisible()) << "step 3 stays open";
            EXPECT_TRUE(archivio() == prima) << "the files and the index are as before the commit";
            // The row must be gone from the table in memory too. If it stayed there, the second
            // Fatto would count on from it and leave a gap in the numbers.
            EXPECT_EQ(dc().TabellaFatture.rowCount(), righeIndice);
            d->PulsanteFatto->click();
        });
        finestra().PulsanteNuovoClick();
        ASSERT_TRUE(ui.vuota());
        const QString nome = QStringLiteral("Fattura%1 - Alfa snc (5-3-2024)").arg(numero);
        EXPECT_EQ(s(mostrata().nome()), s(nome));
        auto idx = leggi(QStringLiteral("Data/Elenco2024.DAT"));
        ASSERT_EQ(idx->rowCount(), righeIndice + 1);
        EXPECT_EQ(s(campo(*idx, righeIndice, "Fattura")), s(QString::number(numero)));
        EXPECT_TRUE(QFileInfo::exists(percorso(QStringLiteral("Fatture/") + nome + QStringLiteral(".aft"))));
        // A commit adds the pair, and also the index when the year had none: 2 files or 3.
        // Anything beyond that would be a remnant of the first attempt.
        EXPECT_EQ(archivio().size(), prima.size() + (prima.contains(QStringLiteral("Data/Elenco2024.DAT")) ? 2 : 3));
    }
    // With `apreIPassi` true the refusal is expected at Fatto, after the three steps; with false
    // it must come on the click itself. In that case no step is queued, so a wizard that opened
    // all the same would find no handler.
    void modificaRifiutata(bool apreIPassi)
    {
        const auto prima = archivio();
        // The error is then the first message, even when the steps are left through annulla(),
        // which asks its own question afterwards.
        ui.messaggi.clear();
        if (apreIPassi) {
            attendiPasso1([](TFormInserimentoCliente *d) { d->PulsanteAvanti->click(); });
            attendiPasso2([](TFormInserimentoArticoli *d) { d->PulsanteFatto->click(); });
            attendiPasso3([this](TFormInserimentoIVA *d) {
                ui.attendiMessaggio(QStringLiteral("Impossibile trovare la fattura da modificare"));
                d->PulsanteFatto->click();
                annulla(d);
            });
        } else {
            ui.attendiMessaggio(QStringLiteral("Impossibile trovare la fattura da modificare"));
        }
        finestra().PulsanteModificaClick();
        ASSERT_TRUE(ui.vuota());
        EXPECT_EQ(s(ui.messaggi[0].didascalia), "Errore ITF01");
        EXPECT_TRUE(archivio() == prima) << "nothing may be written";
    }
};

// The shown invoice is deleted, and with renumbering and the same customer the next one takes
// exactly its number and its file names. The window must forget which invoice it showed, so that
// Modifica is refused at once in all three cases.
TEST_F(ModificaDopoEliminazione, LaFatturaMostrataEliminataNonSovrascriveQuellaCheNePrendeIlPosto)
{
    const struct
    {
        const char *caso;
        QString seconda;
        QMessageBox::StandardButton rinumera;
    } casi[] = {
        {"stesso cliente, rinumerate", QStringLiteral("Alfa snc"), QMessageBox::Yes},
        {"stesso cliente, non rinumerate", QStringLiteral("Alfa snc"), QMessageBox::No},
        {"altro cliente, rinumerate", QStringLiteral("Beta"), QMessageBox::Yes},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        // Both folders are cleared so that treFatture() starts again from number 1.
        QDir(percorso(QStringLiteral("Data"))).removeRecursively();
        QDir(percorso(QStringLiteral("Fatture"))).removeRecursively();
        treFatture(c.seconda);
        // After treFatture() the third invoice is on show, so the first has to be loaded before it
        // can be deleted while shown.
        carica(1);
        elimina(1, c.rinumera);
        EXPECT_FALSE(mostrata().identita().presente);
        modificaRifiutata(false);
    }
}

TEST_F(ModificaDopoEliminazione, UnaRinumerazioneCheSpostaLaMostrataLaPortaConSe)
{
    // Invoice 2 (price 20) is shown; deleting 1 makes it number 1, and 3 takes over its old
    // number and file names. The window follows it.
    treFatture(QStringLiteral("Alfa snc"));
    // Loading is needed here because the invoice on show after treFatture() is the third, which
    // would become number 2 and not 1.
    carica(2);
    elimina(1, QMessageBox::Yes);
    const QString nome = QStringLiteral("Fattura1 - Alfa snc (5-3-2024)");
    ASSERT_TRUE(mostrata().identita().presente);
    EXPECT_EQ(mostrata().identita().numero, 1);
    EXPECT_EQ(s(mostrata().nome()), s(nome));
    EXPECT_EQ(s(finestra().windowTitle()), s(QStringLiteral("Velbora - ") + nome));
    // The tables in memory follow as well: the header takes the new number, while the line still
    // has price 20, so this is the same invoice under another number and not the contents of its
    // neighbour.
    EXPECT_EQ(s(campo(dc().TabellaClienteInFattura, 0, "Numero")), "1");
    EXPECT_EQ(s(campo(dc().TabellaArticoliInFattura, 0, "Prezzo")), "20");

    // A modification rewrites it under its new number, never the invoice now numbered 2.
    const QByteArray terza = byte(QStringLiteral("Fatture/Fattura2 - Alfa snc (5-3-2024).aft"));
    attendiPasso1([](TFormInserimentoCliente *d) { d->PulsanteAvanti->click(); });
    attendiPasso2([](TFormInserimentoArticoli *d) {
        d->Quantita->setText(QStringLiteral("4"));
        d->PulsanteFatto->click();
    });
    attendiPasso3([](TFormInserimentoIVA *d) { d->PulsanteFatto->click(); });
    ui.messaggi.clear();
    finestra().PulsanteModificaClick();
    ASSERT_TRUE(ui.vuota());
    EXPECT_TRUE(ui.messaggi.isEmpty());
    EXPECT_EQ(byte(QStringLiteral("Fatture/Fattura2 - Alfa snc (5-3-2024).aft")), terza);
    // The new quantity is found under number 1, which proves that the modification was filed and
    // not silently dropped.
    EXPECT_EQ(s(campo(*leggi(QStringLiteral("Fatture/") + nome + QStringLiteral(".aft")), 0, "Quantita")), "4");
    EXPECT_EQ(leggi(QStringLiteral("Data/Elenco2024.DAT"))->rowCount(), 2);
}

// Two rows that hold one number name no invoice for certain: a Modifica of either is
// refused, whether the index was so when Modifica began or became so before Fatto.
TEST_F(ModificaDopoEliminazione, UnNumeroSuDueRigheNonRiscriveNessunaDelleDue)
{
    // The index is rewritten by hand so that rows 1 and 2 both hold number 2, one for Beta and one
    // for Alfa snc. Both invoices have files of their own and can be loaded, so it is the doubled
    // number that stops the modification.
    treFatture(QStringLiteral("Beta"));
    const QDate giorno(2024, 3, 5);
    const QList<RigaIndice> doppio{{1, QStringLiteral("Alfa snc"), giorno},
                                   {2, QStringLiteral("Beta"), giorno},
                                   {2, QStringLiteral("Alfa snc"), giorno}};
    // The third invoice's files under number 2, as the row that names them.
    for (const QString &estensione : {QStringLiteral(".cft"), QStringLiteral(".aft")})
        ASSERT_TRUE(QFile::rename(percorso(QStringLiteral("Fatture/Fattura3 - Alfa snc (5-3-2024)") + estensione),
                                  percorso(QStringLiteral("Fatture/Fattura2 - Alfa snc (5-3-2024)") + estensione)));
    indice(QStringLiteral("2024"), doppio);
    // Row positions counted from 0, not invoice numbers: these are the two rows that share number
    // 2.
    for (int riga : {1, 2}) {
        SCOPED_TRACE(riga);
        ui.attendiDialogo<TFormCaricaFattura>([&](TFormCaricaFattura *d) {
            d->EditAnno->impostaAnno(QStringLiteral("2024"));
            // Moved to by position, because a search for number 2 could reach only one of the two
            // rows.
            dc().TabellaFatture.moveTo(riga);
            d->PulsanteCarica->click();
        });
        finestra().PulsanteCaricaClick();
        ASSERT_TRUE(ui.vuota());
        EXPECT_EQ(mostrata().identita().numero, 2);
        modificaRifiutata(false);
    }

    // One row when Modifica begins, two when Fatto is pressed.
    indice(QStringLiteral("2024"), {doppio[0], doppio[1]});
    // With the double gone, number 2 is Beta's alone and Modifica opens its steps as usual.
    carica(2);
    attendiPasso1([](TFormInserimentoCliente *d) { d->PulsanteAvanti->click(); });
    attendiPasso2([](TFormInserimentoArticoli *d) { d->PulsanteFatto->click(); });
    attendiPasso3([&](TFormInserimentoIVA *d) {
        // The second row returns while step 3 is open, so the check made when Modifica began is
        // out of date. The snapshot follows this change, which belongs to the test and not to the
        // commit.
        indice(QStringLiteral("2024"), doppio);
        const auto prima = archivio();
        ui.attendiMessaggio(QStringLiteral("Impossibile trovare la fattura da modificare"));
        d->PulsanteFatto->click();
        EXPECT_TRUE(archivio() == prima) << "nothing may be written";
        annulla(d);
    });
    ui.messaggi.clear();
    finestra().PulsanteModificaClick();
    ASSERT_TRUE(ui.vuota());
    EXPECT_EQ(s(ui.messaggi[0].didascalia), "Errore ITF01");
}

// A pair that a killed commit left without its row carries the number the next invoice
// takes: it is moved aside, with a word, and the new invoice is the only one of that number.
TEST_F(ModificaDopoEliminazione, UnaCoppiaSenzaRigaVaInRecuperateAlCommitSuccessivo)
{
    // One invoice is filed, so the next number is 2, the one that the stray pair below already
    // carries.
    nuova(Fattura());
    // Not a table of any kind: the stray files have to be moved as they are, and the same bytes
    // are looked for at their new place.
    const QByteArray orfana = "coppia rimasta";
    scriviFile(QStringLiteral("Fatture/Fattura2 - Zeta (1-3-2024).cft"), orfana);
    scriviFile(QStringLiteral("Fatture/Fattura2 - Zeta (1-3-2024).aft"), orfana);
    scriviFile(QStringLiteral("Fatture/Fattura3 - Zeta (1-3-2024).cft"), orfana); // another number: left
    attendiPassi12(Fattura());
    attendiPasso3([&](TFormInserimentoIVA *d) {
        d->EditData->setDate(QDate(2024, 3, 5));
        // The message is shown during Fatto and names the pair, the year, the folder and the
        // number. The folder is written with the system's own separators, so the expected text is
        // built in the same way.
        ui.attendiMessaggio(QStringLiteral("Nella cartella Fatture c'erano i file di «Fattura2 - Zeta (1-3-2024)», "
                                           "che non è nell'elenco delle fatture del 2024: sono stati spostati nella "
                                           "cartella %1 e il numero 2 va alla nuova fattura.")
                                .arg(QDir::toNativeSeparators(percorso(QStringLiteral("Fatture/Recuperate/")))));
        d->PulsanteFatto->click();
    });
    finestra().PulsanteNuovoClick();
    ASSERT_TRUE(ui.vuota());
    EXPECT_EQ(s(mostrata().nome()), "Fattura2 - Alfa snc (5-3-2024)");
    EXPECT_EQ(byte(QStringLiteral("Fatture/Recuperate/Fattura2 - Zeta (1-3-2024).cft")), orfana);
    EXPECT_EQ(byte(QStringLiteral("Fatture/Recuperate/Fattura2 - Zeta (1-3-2024).aft")), orfana);
    // The pair was moved, not copied. Left here as well, it would put two invoices numbered 2 in
    // the folder.
    EXPECT_FALSE(QFileInfo::exists(percorso(QStringLiteral("Fatture/Fattura2 - Zeta (1-3-2024).cft"))));
    EXPECT_TRUE(QFileInfo::exists(percorso(QStringLiteral("Fatture/Fattura3 - Zeta (1-3-2024).cft"))));
}

} // namespace

namespace {

using CommitInterrotto = ModificaDopoEliminazione;

// The base name that the second invoice must get at both attempts. The obstacles are placed on
// exactly these paths, so a first attempt under another number would not meet them.
const QString kSeconda = QStringLiteral("Fatture/Fattura2 - Alfa snc (5-3-2024)");

// A second invoice whose commit fails; then the cause is mended and Fatto pressed again in
// the same step 3: one invoice, with the number the first attempt would have had.
TEST_F(CommitInterrotto, UnCommitFallitoNonLasciaNeBuchiNeDoppioni)
{
    // The two cases stop the commit at different points: at the first file of the pair, or at the
    // second when the header has already been written and must be taken back.
    const struct
    {
        const char *caso;
        QString ostacolo; // a folder where the commit wants a file
    } casi[] = {
        {"cft", kSeconda + QStringLiteral(".cft")},
        {"aft dopo il cft", kSeconda + QStringLiteral(".aft")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        QDir(percorso(QStringLiteral("Data"))).removeRecursively();
        QDir(percorso(QStringLiteral("Fatture"))).removeRecursively();
        nuova(Fattura());
        // A folder bearing the file's name stops the file from being created. It is removed again
        // before the second Fatto, which then needs the same path.
        secondaFattura([&] { ASSERT_TRUE(QDir().mkpath(percorso(c.ostacolo))); },
                       QStringLiteral("Cannot create file %1.").arg(QDir::toNativeSeparators(percorso(c.ostacolo))),
                       [&] { QDir(percorso(c.ostacolo)).removeRecursively(); });
    }
}

#ifdef Q_OS_UNIX
TEST_F(CommitInterrotto, UnIndiceCheIlDiscoRifiutaNonLasciaLaNuovaCoppia)
{
    // An index far larger than an invoice's files: a full disk lets the pair through and
    // refuses the index.
    QList<RigaIndice> righe;
    // The rows number 1 to 400, so the invoice under test is 401, the number handed to
    // secondaFattura() at the end of the call.
    for (int n = 1; n <= 400; ++n)
        righe.append({n, QStringLiteral("Cliente numero %1").arg(n), QDate(2024, 1, 2)});
    indice(QStringLiteral("2024"), righe);
    // Held outside the two functions because one puts the limit in place and the other lifts it.
    // The limit lasts as long as the object does.
    std::unique_ptr<LimiteFile> pieno;
    secondaFattura([&] { pieno = std::make_unique<LimiteFile>(8000); }, QStringLiteral("Stream write error."),
                   [&] { pieno.reset(); }, 401);

    // A modification under another name that fails the same way keeps the old pair and row.
    const QString vecchia = QStringLiteral("Fatture/Fattura401 - Alfa snc (5-3-2024)");
    // The new customer changes the file names, so the commit writes a second pair beside the old
    // one. While the index has not been saved, the old pair is the one its row names and must
    // remain.
    attendiPasso1([](TFormInserimentoCliente *d) {
        d->Denominazione->setEditText(QStringLiteral("Alfa snc e figli"));
        d->PulsanteAvanti->click();
    });
    attendiPasso2([](TFormInserimentoArticoli *d) { d->PulsanteFatto->click(); });
    attendiPasso3([&](TFormInserimentoIVA *d) {
        ui.attendiMessaggio(QStringLiteral("Stream write error."));
        const auto prima = archivio();
        {
            // The inner block ends the limit right after the click, before the archive is compared
            // and the wizard is left.
            LimiteFile disco(8000);
            d->PulsanteFatto->click();
        }
        // Equality covers both sides: no file with the new name is left over, and the old pair and
        // its row are unchanged.
        EXPECT_TRUE(archivio() == prima);
        annulla(d);
    });
    finestra().PulsanteModificaClick();
    ASSERT_TRUE(ui.vuota());
    EXPECT_TRUE(QFileInfo::exists(percorso(vecchia + QStringLiteral(".cft"))));
}
#endif

} // namespace

namespace {

TEST_F(Registrazione, DopoIlNumeroPiuAltoIlCommitRifiutaSenzaScrivere)
{
    // 2147483647 is the highest value of a 32-bit signed integer, so one past it cannot be held
    // and there is no next number for 2024.
    indice(QStringLiteral("2024"), {{2147483647, QStringLiteral("X"), QDate(2024, 1, 2)}});
    const QByteArray primaIndice = byte(QStringLiteral("Data/Elenco2024.DAT"));
    Fattura f;
    attendiPassi12(f);
    attendiPasso3([&](TFormInserimentoIVA *d) {
        d->EditData->setDate(f.data);
        ui.attendiMessaggio(QStringLiteral("Impossibile registrare la fattura: l'elenco delle fatture del 2024 ha "
                                           "raggiunto il numero più alto possibile (2147483647)."));
        // The number is refused before anything is written: step 3 stays open, the index keeps its
        // bytes, and the Fatture folder is not even created.
        d->PulsanteFatto->click();
        EXPECT_TRUE(d->isVisible());
        annulla(d);
    });
    finestra().PulsanteNuovoClick();
    ASSERT_TRUE(ui.vuota());
    EXPECT_EQ(byte(QStringLiteral("Data/Elenco2024.DAT")), primaIndice);
    EXPECT_FALSE(QFileInfo::exists(percorso(QStringLiteral("Fatture"))));
}

// A name with letters the files cannot hold is stored as the files hold it, so that the
// index, the files and the title name the same invoice, which loads and modifies again.
TEST_F(ModificaDopoEliminazione, UnNomeFuoriDallaCodificaRestaRaggiungibile)
{
    Fattura f;
    // Three characters lie outside the code page. The last one takes two units in a QString, yet
    // it must become one question mark and not two.
    f.cliente = QStringLiteral("Łukasz Żak \U0001F600");
    nuova(f);
    EXPECT_EQ(s(finestra().windowTitle()), "Velbora - Fattura1 - ?ukasz ?ak ? (5-3-2024)");
    auto idx = leggi(QStringLiteral("Data/Elenco2024.DAT"));
    EXPECT_EQ(s(campo(*idx, 0, "Denominazione")), "?ukasz ?ak ?");
    // The invoice is loaded through its row in the index. This works only if the name in that row
    // leads to the files that were written, so it would fail if one of them kept the original
    // letters.
    carica(1);
    EXPECT_EQ(s(finestra().windowTitle()), "Velbora - Fattura1 - ?ukasz ?ak ? (5-3-2024)");
    attendiPasso1([](TFormInserimentoCliente *d) { d->PulsanteAvanti->click(); });
    attendiPasso2([](TFormInserimentoArticoli *d) { d->PulsanteFatto->click(); });
    attendiPasso3([](TFormInserimentoIVA *d) { d->PulsanteFatto->click(); });
    ui.messaggi.clear();
    finestra().PulsanteModificaClick();
    ASSERT_TRUE(ui.vuota());
    EXPECT_TRUE(ui.messaggi.isEmpty());
    // The modification found and rewrote its own pair. A name converted differently the second
    // time would have left four files.
    EXPECT_EQ(QDir(percorso(QStringLiteral("Fatture"))).entryList(QDir::Files).size(), 2);

    // Typed into the step's fields, such letters do not even enter them.
    attendiPasso1([this](TFormInserimentoCliente *d) {
        d->Denominazione->setEditText(QString());
        // Typed key by key into the inner line edit, the name loses its first letter and the rest
        // goes in. In the invoice above, which was given the whole name at once, a question mark
        // took the letter's place.
        digita(d->Denominazione->lineEdit(), QStringLiteral("Łukasz"));
        EXPECT_EQ(s(d->Denominazione->currentText()), "ukasz");
        EXPECT_EQ(s(FiltroCp1252::ultimaNota()), s(FiltroCp1252::nota(QStringLiteral("Ł"))));
        annulla(d);
    });
    finestra().PulsanteModificaClick();
    ASSERT_TRUE(ui.vuota());
}

} // namespace

#ifdef Q_OS_UNIX
// An invoice names the customer and its tax code: its folders and files are the user's
// alone, and so is an export saved in the data folder; one saved elsewhere is as any file.
TEST_F(Registrazione, LaFatturaEDelSoloUtente)
{
    // The invoice is filed first, so the two folders are those the commit itself made, with the
    // permissions it gave them.
    nuova(Fattura());
    // True when group and others have no right at all. The owner's own rights are not looked at,
    // so the same test serves for files and for folders, which need the execute right.
    const auto privato = [](const QString &percorso) {
        return (QFile::permissions(percorso) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                QFile::ReadOther | QFile::WriteOther | QFile::ExeOther)) == 0;
    };
    for (const QString &p : {QStringLiteral("Data"), QStringLiteral("Fatture"), QStringLiteral("Data/Elenco2024.DAT"),
                             kFile + QStringLiteral(".cft"), kFile + QStringLiteral(".aft")})
        EXPECT_TRUE(privato(percorso(p))) << s(p);

    QTemporaryDir fuori;
    ASSERT_TRUE(fuori.isValid());
    // The same export goes to both places, so the destination is the only difference between the
    // two results.
    for (const QString &destinazione : {percorso(QStringLiteral("copia.pdf")), fuori.filePath(QStringLiteral("copia.pdf"))}) {
        ui.attendiFileDaSalvare(destinazione, QStringLiteral("File PDF (*.pdf)"));
        finestra().EsportaFatturaClick();
        ui.verifica();
        ASSERT_TRUE(QFileInfo::exists(destinazione));
    }
    EXPECT_TRUE(privato(percorso(QStringLiteral("copia.pdf"))));
    // An ordinary file made beside the export serves as the measure. What permissions a new file
    // gets depends on the user's settings, so a fixed value here could fail on another machine.
    QFile libero(fuori.filePath(QStringLiteral("libero")));
    ASSERT_TRUE(libero.open(QIODevice::WriteOnly));
    EXPECT_EQ(QFile::permissions(fuori.filePath(QStringLiteral("copia.pdf"))), libero.permissions())
        << "outside the data folder, as the system makes files";
}
#endif
