// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgrammaFixture.h"

#include "app/Guida.h"

#include "archive/TFormCaricaFattura.h"
#include "modulodati/TDC.h"
#include "masterdata/TFormDatiArticoli.h"
#include "masterdata/TFormDatiClienti.h"
#include "masterdata/TFormImpostaValuta.h"
#include "masterdata/TFormInserimentoDitta.h"
#include "platform/RapportoErrori.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace {

// Starts the program in the test's own folder with an in-memory registry and scripted answers,
// then checks start-up, quitting and the main window's commands. A test puts files or settings in
// place, calls avvia(), queues the expected dialogs in ui and then triggers the command, because a
// dialog opens and is answered inside the click itself. What a command did is read from
// contenuto(), the program's tables and reg. Sharing finestra() and mostrata(), the tests can
// change the window and the current invoice directly. kEuro is the currency expected when the
// settings give none.
const QString kEuro = QString::fromUtf8("€.");

// Reads the file back into a throwaway table, so the count comes from the disk and not from the
// program's own tables.
int righeNelFile(const QString &percorso)
{
    Table t(QStringLiteral("Letta"));
    t.loadFromFile(percorso);
    return t.rowCount();
}

} // namespace

// A confirmed quit writes both registers even when they have no rows, so the folder goes from
// empty to two files that load as empty tables.
TEST_F(ProgrammaTest, PrimoAvvioInCartellaVuotaPoiUscitaSalvaIRegistri)
{
    avvia();
    TFormAnteprimaFattura &w = finestra();

    // With nothing stored, start-up still creates the key, and just the currency gets a default:
    // the SMTP settings stay empty.
    EXPECT_TRUE(reg.esisteSottochiave(QStringLiteral("Generale")));
    EXPECT_EQ(programma->Generali.ValutaPredefinita, kEuro);
    EXPECT_EQ(programma->Generali.SmtpHost, QString());
    EXPECT_EQ(programma->Generali.SmtpPort, QString());
    EXPECT_EQ(mostrata().nome(), QString());
    EXPECT_FALSE(programma->Autocomposizione->InModifica);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Velbora"));
    EXPECT_EQ(programma->TitoloApplicazione, QStringLiteral("Velbora 2.2"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isMaximized());
    EXPECT_EQ(w.centralWidget(), w.ReportPreview);
    EXPECT_EQ(w.ReportPreview->objectName(), QStringLiteral("ReportPreview"));
    EXPECT_FALSE(w.modificaAttiva());
    // isVisibleTo() judges the LED relative to the window, so the result does not depend on the
    // window itself being on screen.
    EXPECT_TRUE(w.LedGreen->isVisibleTo(&w));
    EXPECT_FALSE(w.LedRed->isVisibleTo(&w));
    EXPECT_FALSE(w.LedYellow->isVisibleTo(&w));
    EXPECT_EQ(w.MailMessage->text(), QStringLiteral("Nessuna mail inviata"));
    // ASSERT and not EXPECT, because the next checks dereference both pointers.
    ASSERT_TRUE(programma->FormDatiArticoli);
    ASSERT_TRUE(programma->FormDatiClienti);
    EXPECT_FALSE(programma->FormDatiArticoli->isVisible());
    EXPECT_FALSE(programma->FormDatiClienti->isVisible());
    EXPECT_EQ(contenuto(), QStringList()) << "nothing is written before something is saved";

    // The answer has to be queued before the click: the confirmation opens while click() is
    // running.
    rispondiUscita(QMessageBox::Yes);
    w.Esci->click();

    EXPECT_FALSE(w.isVisible());
    // The listing includes folders, hence the bare "Data". Ditta.DAT is absent because no company
    // data was entered.
    EXPECT_EQ(contenuto(), (QStringList{"Data", "Data/Articoli.DAT", "Data/Clienti.DAT"}));
    EXPECT_EQ(righeNelFile(percorso("Data/Articoli.DAT")), 0);
    EXPECT_EQ(righeNelFile(percorso("Data/Clienti.DAT")), 0);
}

// A stored currency is taken as it stands, while an empty one and a missing one both give kEuro.
// The SMTP port is text, so a service name such as "submission" must come through unchanged.
TEST_F(ProgrammaTest, ImpostazioniLetteAllAvvio)
{
    // valuta is a QVariant to keep three states apart: a text, a stored empty text and no stored
    // value.
    struct Caso
    {
        QVariant valuta; // invalid: the value is missing
        QString attesa;
    };
    const Caso casi[] = {
        {QStringLiteral("$."), QStringLiteral("$.")},
        {QString(), kEuro},
        {QVariant(), kEuro},
        {QStringLiteral("CHF"), QStringLiteral("CHF")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.valuta.toString().toStdString());
        // A fresh registry for each case. Otherwise the third case, which inserts no currency,
        // would find the empty one left by the second and would not test a missing value.
        reg = RegistroMemoria();
        reg.valori.insert(QStringLiteral("Generale/SmtpHost"), QStringLiteral("posta.example"));
        reg.valori.insert(QStringLiteral("Generale/SmtpPort"), QStringLiteral("submission"));
        // A QVariant holding an empty QString is still valid, so the second case stores an empty
        // value and the third stores nothing.
        if (c.valuta.isValid())
            reg.valori.insert(QStringLiteral("Generale/Valuta"), c.valuta);
        avvia();
        EXPECT_EQ(programma->Generali.ValutaPredefinita, c.attesa);
        EXPECT_EQ(programma->Generali.SmtpHost, QStringLiteral("posta.example"));
        EXPECT_EQ(programma->Generali.SmtpPort, QStringLiteral("submission"));
        // The program is destroyed before the next round replaces reg, so each case is a complete
        // start-up of its own.
        programma.reset();
    }
}

// When the registry's software key cannot be opened, the currency stays empty and does not fall
// back to kEuro. That differs from a key that opens but holds no currency.
TEST_F(ProgrammaTest, SoftwareNonApribileNienteLettoNeValutaDiRiserva)
{
    reg.softwareApribile = false;
    // Values are stored on purpose: with an empty registry, an empty host after start-up would not
    // show that reading was skipped.
    reg.valori.insert(QStringLiteral("Generale/Valuta"), QStringLiteral("$."));
    reg.valori.insert(QStringLiteral("Generale/SmtpHost"), QStringLiteral("posta.example"));
    avvia();
    EXPECT_EQ(programma->Generali.ValutaPredefinita, QString());
    EXPECT_EQ(programma->Generali.SmtpHost, QString());
    EXPECT_EQ(programma->Generali.SmtpPort, QString());
    EXPECT_FALSE(reg.esisteSottochiave(QStringLiteral("Generale")));
}

// Esci, Esci1 and the window frame take the same path; anything but Yes changes nothing.
TEST_F(ProgrammaTest, UscitaNonConfermataNonCambiaNulla)
{
    avvia();
    TFormAnteprimaFattura &w = finestra();
    // The current invoice's PDF is "Exp" plus its name plus ".pdf", here "ExpFattura1 - Rossi
    // (01-02-2024).pdf". A confirmed quit deletes it, so its presence shows that the quit was
    // really refused.
    mostrata().impostaNome(QStringLiteral("Fattura1 - Rossi (01-02-2024)"));
    scriviFile(QStringLiteral("Exp") + mostrata().nome() + QStringLiteral(".pdf"));
    // This row exists in memory and not on disk. If a refused quit saved the registers,
    // Data/Clienti.DAT would appear in the listing.
    programma->DC.TabellaClienti.append();
    programma->DC.TabellaClienti.fieldByName(QStringLiteral("Denominazione"))
        .setAsString(QStringLiteral("Rossi"));
    programma->DC.TabellaClienti.post();
    // Both snapshots are taken after the set-up, so a later difference can come only from the quit
    // attempts.
    const QStringList prima = contenuto();
    const auto registroPrima = reg.valori;

    // For the frame, close() itself must return false, meaning that the close event was refused.
    // The other two ways give no result and are judged by the window staying visible.
    const std::pair<const char *, std::function<void()>> vie[] = {
        {"Esci", [&] { w.Esci->click(); }},
        {"Esci1", [&] { w.findChild<QAction *>(QStringLiteral("Esci1"))->trigger(); }},
        {"cornice", [&] { EXPECT_FALSE(w.close()); }},
    };
    for (const auto &[nome, via] : vie) {
        SCOPED_TRACE(nome);
        // ui.messaggi accumulates, so it is cleared here to make the count of one below refer to
        // this way of quitting alone.
        ui.messaggi.clear();
        rispondiUscita(QMessageBox::No);
        via();
        ui.verifica();
        // ASSERT, because the lines below index the first message.
        ASSERT_EQ(ui.messaggi.size(), 1);
        EXPECT_EQ(ui.messaggi[0].didascalia, QStringLiteral("Conferma"));
        EXPECT_EQ(ui.messaggi[0].icona, QMessageBox::Question);
        EXPECT_EQ(ui.messaggi[0].pulsanti, QMessageBox::Yes | QMessageBox::No);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(contenuto(), prima);
    }
    EXPECT_EQ(reg.valori, registroPrima);
    EXPECT_EQ(programma->DC.TabellaClienti.rowCount(), 1);

    // The frame, confirmed, ends the program the same way as Esci.
    rispondiUscita(QMessageBox::Yes);
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    // The PDF, which was the folder's one file before, is gone, and the two registers have been
    // created.
    EXPECT_EQ(contenuto(), (QStringList{"Data", "Data/Articoli.DAT", "Data/Clienti.DAT"}));
    // The customer row that was only in memory has now reached the disk.
    EXPECT_EQ(righeNelFile(percorso("Data/Clienti.DAT")), 1);
}

// A register that cannot be saved stops the quit and leaves the window open, so the unsaved rows
// are not lost and the user can try again. Deleting the current PDF comes earlier in the sequence
// and is not undone.
TEST_F(ProgrammaTest, RegistroNonScrivibileFermaLUscita)
{
    scriviFile(QStringLiteral("Data")); // a file where the folder should go
    avvia();
    TFormAnteprimaFattura &w = finestra();
    mostrata().impostaNome(QStringLiteral("F1"));
    scriviFile(QStringLiteral("ExpF1.pdf"));

    rispondiUscita(QMessageBox::Yes);
    // Queued after the confirmation because the messages are expected in this order: first the
    // question, then the failure naming Articoli.DAT, the register saved first.
    ui.attendiMessaggio(QStringLiteral("Impossibile salvare il file %1: il disco potrebbe essere pieno o la "
                                       "cartella protetta dalla scrittura.")
                            .arg(QDir::toNativeSeparators(percorso(QStringLiteral("Data/Articoli.DAT")))));
    w.Esci->click();
    ui.verifica();
    // The article register failed, so the customer register was not even tried.
    ASSERT_EQ(ui.messaggi.size(), 2);
    EXPECT_EQ(ui.messaggi[1].didascalia, QStringLiteral("Velbora 2.2"));
    EXPECT_EQ(ui.messaggi[1].icona, QMessageBox::Critical);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(contenuto(), QStringList{"Data"}) << "the PDF goes before the registers are saved";

    // Once the way is clear, quitting works.
    QFile::remove(percorso(QStringLiteral("Data")));
    // The earlier answer was used up by the failed attempt, so the second attempt needs one of its
    // own.
    rispondiUscita(QMessageBox::Yes);
    w.Esci->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(contenuto(), (QStringList{"Data", "Data/Articoli.DAT", "Data/Clienti.DAT"}));
}

// A damaged file is reported and start-up goes on: the window appears, the settings are read and
// both register dialogs exist. The damaged file is left in place until the first save, which moves
// it aside before writing a new one.
TEST_F(ProgrammaTest, ErroreInUnPassoDiAvvioRiportatoELAvvioProsegue)
{
    scriviFile(QStringLiteral("Data/Ditta.DAT"), "non una tabella");
    scriviFile(QStringLiteral("Data/Clienti.DAT"), "non una tabella");
    // The report names each damaged file.
    const auto danneggiato = [this](const char *file) {
        return QStringLiteral("Il file %1 è danneggiato (Invalid stream format): sono disponibili solo i dati letti "
                              "prima del danno.\nAl primo salvataggio il file danneggiato sarà conservato a parte, "
                              "senza modifiche.")
            .arg(QDir::toNativeSeparators(percorso(QString::fromLatin1(file))));
    };
    // Both reports are queued before avvia(), since the files are read during start-up: the
    // company data first, then the customers.
    ui.attendiMessaggio(danneggiato("Data/Ditta.DAT"));
    ui.attendiMessaggio(danneggiato("Data/Clienti.DAT"));
    avvia();
    ui.verifica();
    for (const auto &m : ui.messaggi)
        EXPECT_EQ(m.didascalia, QStringLiteral("Velbora 2.2"));
    EXPECT_TRUE(finestra().isVisible());
    EXPECT_EQ(programma->Generali.ValutaPredefinita, kEuro);
    EXPECT_TRUE(programma->FormDatiArticoli);
    ASSERT_TRUE(programma->FormDatiClienti);

    // The quit saves the register, and the file it could not read is kept aside.
    ui.attendiMessaggio(QStringLiteral("Sicuri di voler uscire dal programma?"), QMessageBox::Yes);
    // arg() replaces both occurrences of %1, so the one path gives the damaged file's name and,
    // with ".illeggibile" added, the name of the kept copy.
    ui.attendiMessaggio(QStringLiteral("Il file danneggiato %1 è stato conservato, senza modifiche, come %1.illeggibile.")
                            .arg(QDir::toNativeSeparators(percorso("Data/Clienti.DAT"))));
    finestra().Esci->click();
    ui.verifica();
    // The kept copy must have the original bytes, while the file under the usual name must load
    // again as a table.
    QFile vecchio(percorso("Data/Clienti.DAT.illeggibile"));
    ASSERT_TRUE(vecchio.open(QIODevice::ReadOnly));
    EXPECT_EQ(vecchio.readAll(), QByteArray("non una tabella"));
    Table t(QStringLiteral("t"));
    EXPECT_NO_THROW(t.loadFromFile(percorso("Data/Clienti.DAT")));
}

// Wizard step 1, which Nuova and Modifica open, closed at once as if never used.
static void attendiPasso1(InterazioneScriptata &ui)
{
    // Hiding a QDialog ends its exec() loop, so the command that opened it returns as if the user
    // had left the step without entering anything.
    ui.attendiDialogo<QDialog>([](QDialog *d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("FormInserimentoCliente"));
        d->hide();
    });
}

// Modifica does nothing until attivaModifica() has been called. After that it sets InModifica even
// when the invoice is not found, and Nuova clears the flag again.
TEST_F(ProgrammaTest, ModificaPrimaDiUnaFatturaNonFaNulla)
{
    avvia();
    TFormAnteprimaFattura &w = finestra();
    w.PulsanteModifica->click();
    // Calling the handler directly goes past the button, so the handler itself has to refuse too.
    w.PulsanteModificaClick();
    EXPECT_FALSE(programma->Autocomposizione->InModifica);
    EXPECT_FALSE(w.modificaAttiva());

    // Usable, but with no stored invoice shown there is nothing it could rewrite.
    w.attivaModifica();
    ui.attendiMessaggio(QStringLiteral("Impossibile trovare la fattura da modificare"));
    w.PulsanteModifica->click();
    EXPECT_TRUE(programma->Autocomposizione->InModifica);
    attendiPasso1(ui);
    w.PulsanteNuovo->click();
    EXPECT_FALSE(programma->Autocomposizione->InModifica);
    EXPECT_TRUE(w.modificaAttiva()) << "once active it stays so";
}

// Both commands delete the current invoice's PDF, but Nuova also empties the two invoice tables
// and resets InModifica, whereas Carica leaves those as they are when its dialog is cancelled.
TEST_F(ProgrammaTest, NuovaECaricaEliminanoSoloIlPdfDellaFatturaCorrente)
{
    avvia();
    TFormAnteprimaFattura &w = finestra();
    mostrata().impostaNome(QStringLiteral("Fattura3 - Rossi (05-03-2024)"));
    // Near misses that a loose pattern would delete: the prefix with no invoice name, another
    // invoice's PDF, the right name without the prefix, and the right name with a further
    // extension.
    const QStringList altri = {"Exp.pdf", "ExpFattura2 - Rossi (01-03-2024).pdf",
                               "Fattura3 - Rossi (05-03-2024).pdf", "Exp" + mostrata().nome() + ".PDF.bak"};
    // Restores the starting state before each command, since the one before it removed the PDF and
    // may have emptied the tables. Field 0 is used so that one loop serves both tables.
    auto prepara = [&] {
        for (const QString &f : altri)
            scriviFile(f);
        scriviFile("Exp" + mostrata().nome() + ".pdf");
        for (Table *t : {&programma->DC.TabellaClienteInFattura, &programma->DC.TabellaArticoliInFattura}) {
            t->append();
            t->field(0).setAsString(QStringLiteral("riga"));
            t->post();
        }
    };
    // Sorted because contenuto() lists the folder in sorted order and the comparison is exact.
    QStringList attesi = altri;
    attesi.sort();

    prepara();
    // Set by hand as if Modifica had been used, so that the reset done by Nuova can be seen.
    programma->Autocomposizione->InModifica = true;
    attendiPasso1(ui);
    w.findChild<QAction *>(QStringLiteral("PopupAutocomposizioneFattura"))->trigger();
    EXPECT_EQ(contenuto(), attesi);
    EXPECT_TRUE(programma->DC.TabellaClienteInFattura.isEmpty());
    EXPECT_TRUE(programma->DC.TabellaArticoliInFattura.isEmpty());
    EXPECT_FALSE(programma->Autocomposizione->InModifica);
    EXPECT_EQ(mostrata().nome(), QStringLiteral("Fattura3 - Rossi (05-03-2024)"));

    // Carica deletes the same file but leaves the current invoice and InModifica alone.
    prepara();
    programma->Autocomposizione->InModifica = true;
    auto annullaCarica = [&] {
        ui.attendiDialogo<TFormCaricaFattura>([](TFormCaricaFattura *d) { d->PulsanteAnnulla->click(); });
    };
    annullaCarica();
    w.PulsanteCarica->click();
    EXPECT_EQ(contenuto(), attesi);
    // Nuova emptied the table, prepara() added one row, and Carica must leave that row there.
    EXPECT_EQ(programma->DC.TabellaClienteInFattura.rowCount(), 1);
    EXPECT_TRUE(programma->Autocomposizione->InModifica);

    // With no file to delete nothing is reported.
    attendiPasso1(ui);
    w.PulsanteNuovo->click();
    annullaCarica();
    w.PulsanteCarica->click();
}

// Each command reaches its dialog, wired to this program's data and settings.
TEST_F(ProgrammaTest, ComandiCheApronoUnDialogo)
{
    avvia();
    TFormAnteprimaFattura &w = finestra();
    using Via = std::function<void()>;
    // Returns an action that looks the button up by object name only when it runs. findChild gives
    // null for a name that does not match, so these strings must equal the object names exactly.
    auto pulsante = [&](const char *nome) -> Via {
        return [&w, nome] { w.findChild<QToolButton *>(nome)->click(); };
    };
    auto voce = [&](const char *nome) -> Via {
        return [&w, nome] { w.findChild<QAction *>(nome)->trigger(); };
    };

    for (const Via &via : {pulsante("InfoPersonali"), voce("Datiazienda1")}) {
        // Removed before each way in, so the second one cannot pass on the file saved by the
        // first.
        QFile::remove(percorso("Data/Ditta.DAT"));
        ui.attendiDialogo<TFormInserimentoDitta>([](TFormInserimentoDitta *d) {
            d->EditDenominazione->setText(QStringLiteral("Ditta"));
            d->PulsanteAvanti->click();
        });
        via();
        ui.verifica();
        EXPECT_TRUE(QFile::exists(percorso("Data/Ditta.DAT")));
    }

    for (const Via &via : {pulsante("PulsanteValuta"), voce("Valuta1")}) {
        // The new value must differ from the current one or the check would prove nothing.
        // Starting from the euro, the button sets CHF; the menu then finds CHF and sets "$.".
        const QString nuova = programma->Generali.ValutaPredefinita == u"CHF" ? QStringLiteral("$.") : QStringLiteral("CHF");
        ui.attendiDialogo<TFormImpostaValuta>([&](TFormImpostaValuta *d) {
            d->Valuta->setEditText(nuova);
            d->PulsanteConferma->click();
        });
        via();
        ui.verifica();
        EXPECT_EQ(programma->Generali.ValutaPredefinita, nuova);
        // The choice must reach the registry as well as the running program, or the next start
        // would bring the old currency back.
        EXPECT_EQ(reg.leggi(QStringLiteral("Generale"), QStringLiteral("Valuta")).toString(), nuova);
    }

    // The registers are the same dialogs each time: created once at start-up.
    for (const Via &via : {pulsante("PulsanteClienti"), voce("Clienti1")}) {
        ui.attendiDialogo<TFormDatiClienti>([&](TFormDatiClienti *d) {
            // Comparing addresses shows that the command opens the existing dialog and does not
            // build another with the same content.
            EXPECT_EQ(d, programma->FormDatiClienti.get());
            d->close();
        });
        via();
        ui.verifica();
    }
    for (const Via &via : {pulsante("PulsanteArticoli"), voce("Articoli1")}) {
        ui.attendiDialogo<TFormDatiArticoli>([&](TFormDatiArticoli *d) {
            EXPECT_EQ(d, programma->FormDatiArticoli.get());
            d->close();
        });
        via();
        ui.verifica();
    }

    // The guide is the program's own window: nothing goes to a browser.
    voce("GuidadiVelbora1")();
    // No dialog is queued for the guide, because its window stays open beside the program and the
    // command returns at once.
    ASSERT_TRUE(programma->Guida->finestra());
    EXPECT_TRUE(programma->Guida->finestra()->isVisible());
}

TEST_F(ProgrammaTest, EsciRestaAllEstremitaDestra)
{
    avvia();
    TFormAnteprimaFattura &w = finestra();
    // Pending events are processed first, so that the resize has been delivered and the bar laid
    // out before positions are read. Esci must end 12 pixels from the frame's right edge: with a
    // frame 1000 wide and a button 80 wide, its x is 908.
    auto controlla = [&] {
        QCoreApplication::processEvents();
        EXPECT_EQ(w.Esci->x(), w.frameGeometry().width() - w.Esci->width() - 12) << "width " << w.width();
        EXPECT_EQ(w.Esci->parentWidget(), static_cast<QWidget *>(w.BarraPulsanti));
        EXPECT_TRUE(w.Esci->isVisibleTo(&w));
    };
    controlla(); // maximised
    w.showNormal();
    // The widths go up and then down, so the button has to follow the edge in both directions,
    // even in a window too narrow for the whole bar.
    for (const int larghezza : {784, 1000, 640, 400}) {
        w.resize(larghezza, 520);
        controlla();
    }
}
