// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ProgrammaFixture.h"
#include "document/DocumentoFattura.h"
#include "platform/Errore.h"
#include "platform/FormeTesto.h"
#include "report/AnteprimaReport.h"

#include <QLabel>
#include <QPrinterInfo>
#include <QProcess>
#include <QStatusBar>
#include <QStandardPaths>
#include <QToolButton>

namespace {

// Runs the program against an invoice placed directly in its tables and checks what comes out:
// preview pages and texts, status bar, exported files, proposed names and folders, and the
// messages given when something is lacking. Each test first starts the program with avvia(); those
// that need a preview then install the templates, call fattura() and call mostraFattura(), and
// testi() reads back the prepared pages. Dialogs are scripted, so an answer is queued on ui before
// the command that asks for it, and the proposals and captions the program showed are read from ui
// afterwards.
std::string s(const QString &q) { return q.toStdString(); }

class DocumentoTest : public ProgrammaTest
{
protected:
    // The expected texts are in Italian form, such as "37,50" and "05/03/2024", so the locale is
    // fixed here and does not depend on the machine running the tests.
    void SetUp() override { FormeTesto::impostaLocale(QLocale(QLocale::Italian, QLocale::Italy)); }
    // The locale is set through a static call and would outlast this fixture, so it is withdrawn
    // for the tests that follow in the same process.
    void TearDown() override { FormeTesto::impostaLocale(std::nullopt); }

    // An invoice in the current-invoice tables, as the wizard leaves it.
    void fattura(int righe = 2)
    {
        // The tables belong to the running program, so avvia() must come before fattura().
        TDC &dc = programma->DC;
        // Adds one record: append opens it, the fields are set by name, post closes it. Earlier
        // rows are not removed, which is why the tests call fattura() once for each avvia().
        auto metti = [](Table &t, std::initializer_list<std::pair<const char *, QVariant>> campi) {
            t.append();
            for (const auto &c : campi)
                t.fieldByName(QString::fromUtf8(c.first)).setValue(c.second);
            t.post();
        };
        // The company gets no CodiceFiscale and the customer below gets an empty PartitaIVA. The
        // first test relies on this when it expects each of the two labels once on the page.
        metti(dc.TabellaDitta, {{"Denominazione", "Officina Rossi srl"}, {"PartitaIVA", "01234567890"},
                                {"Indirizzo", "Via Roma 1"}, {"Città", "Bologna"}, {"CAP", "40100"},
                                {"Provincia", "BO"}});
        metti(dc.TabellaClienteInFattura,
              {{"Denominazione", "Alfa snc"}, {"CodiceFiscale", "RSSMRA80A01H501U"}, {"PartitaIVA", ""},
               {"IVA", 22.0}, {"Ritenuta", 20.0}, {"Acconto", 0.0}, {"Numero", 12}, {"Data", QDate(2024, 3, 5)},
               {"Commenti", "Pagamento a 30 giorni\r\nGrazie"}});
        for (int i = 0; i < righe; ++i) {
            // Two rows make 37.5 + 12.5 = 50. With another count each row is worth 1, so the total
            // equals the number of rows: 60 rows give 60,00.
            const double importo = righe == 2 ? (i == 0 ? 37.5 : 12.5) : 1.0;
            metti(dc.TabellaArticoliInFattura,
                  {{"Nome", QStringLiteral("Art%1").arg(i + 1)}, {"Descrizione", "Riparazione è fatta"},
                   {"Quantita", 1.0}, {"Misura", "pz."}, {"Prezzo", importo}, {"Valuta", "€."}, {"Importo", importo}});
        }
        // The wizard is not run here, so the invoice name is set by hand. The export proposal is
        // built from it, as the name followed by the extension of the type on offer.
        mostrata().impostaNome(QStringLiteral("Fattura12 - Alfa snc (5-3-2024)"));
    }
    AnteprimaReport &anteprima() { return *qobject_cast<AnteprimaReport *>(finestra().ReportPreview); }
    // Joins the non-empty texts of the prepared pages in page order, whichever page is on screen.
    // Page limits are lost, so a heading printed on two pages is found twice.
    QStringList testi()
    {
        QStringList out;
        for (const Report::Pagina &p : anteprima().preparato().pages)
            for (const Report::Elemento &it : p.items)
                if (it.kind == Report::Elemento::Tipo::Text && !it.text.isEmpty())
                    out << it.text;
        return out;
    }
    // A file that cannot be opened gives an empty array, so a missing export fails the startsWith
    // checks below.
    QByteArray leggi(const QString &relativo)
    {
        QFile f(percorso(relativo));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(DocumentoTest, TheInvoiceShowsItsDataAndTheTotalsTheTemplateComputes)
{
    avvia();
    installaModelli();
    fattura();
    finestra().mostraFattura();
    AnteprimaReport &a = anteprima();
    EXPECT_EQ(a.numeroPagine(), 1);
    EXPECT_EQ(a.paginaCorrente(), 1);
    EXPECT_EQ(a.zoom(), 100);
    const QStringList t = testi();
    // The two rows add up to 50,00; 22 % VAT is 11,00, which makes 61,00; 20 % withheld on 50,00
    // is 10,00, which leaves 51,00 to pay. The list's contains() wants a whole text element to be
    // equal, not a part of it.
    for (const char *atteso : {"Officina Rossi srl", "Partita IVA: 01234567890", "N. 12", "del 05/03/2024",
                               "Alfa snc", "Codice fiscale: RSSMRA80A01H501U", "37,50", "Imponibile",
                               "50,00 €.", "11,00 €.", "61,00 €.", "- 10,00 €.", "51,00 €.", "Pagina 1 di 1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(atteso))) << atteso;
    // Shown only when present: the company has no tax code, the customer no VAT number.
    EXPECT_FALSE(t.join(u'|').contains(QStringLiteral("Codice fiscale: \n")));
    for (const QString &x : t)
        EXPECT_FALSE(x.startsWith(QStringLiteral("Partita IVA: ")) && x.endsWith(u':')) << s(x);
    // filter() matches parts of a text, so this counts the elements carrying the label: here the
    // customer's code, and below the company's VAT number.
    EXPECT_EQ(t.filter(QStringLiteral("Codice fiscale:")).size(), 1);
    EXPECT_EQ(t.filter(QStringLiteral("Partita IVA:")).size(), 1);

    // The zoom and page commands reach the preview; the status bar follows it.
    const auto stato = [this](const char *nome) {
        const QLabel *l = finestra().BarraStato->findChild<QLabel *>(QString::fromLatin1(nome));
        return l ? s(l->text()) : std::string("<none>");
    };
    EXPECT_EQ(stato("StatoPagina"), "Pagina 1 di 1");
    EXPECT_EQ(stato("StatoZoom"), "Zoom 100%");
    // One press adds 20 to the zoom, from 100 to 120.
    finestra().AvantiBottone->click();
    EXPECT_EQ(a.zoom(), 120);
    EXPECT_EQ(stato("StatoZoom"), "Zoom 120%");
    // Starts the way down from 25, so that one press of the other button takes off 20 and ends at
    // 5.
    finestra().PercentualeClick(25);
    finestra().IndietroBottone->click();
    EXPECT_EQ(a.zoom(), 5);
    EXPECT_EQ(stato("StatoZoom"), "Zoom 5%");
    // The invoice has one page, so asking for the next one leaves the preview where it is.
    finestra().PaginaSuccessivaClick();
    EXPECT_EQ(a.paginaCorrente(), 1);

    // With nowhere to print, printing says so.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // This part depends on the machine: where a printer is installed the button is not pressed
        // at all.
        ui.attendiMessaggio(QStringLiteral("Impossibile stampare la fattura: nessuna stampante installata."));
        finestra().PulsanteStampa->click();
        ui.verifica();
        EXPECT_EQ(s(ui.messaggi.last().didascalia), "Attenzione");
    }
}

TEST_F(DocumentoTest, ALongInvoiceRunsOverPagesWithTheHeadingsRepeated)
{
    avvia();
    installaModelli();
    // Sixty rows of 1.00 are enough to overflow the first page, and their sum is easy to check at
    // the end.
    fattura(60);
    finestra().mostraFattura();
    EXPECT_EQ(anteprima().numeroPagine(), 2);
    finestra().PaginaSuccessivaClick();
    EXPECT_EQ(s(finestra().BarraStato->findChild<QLabel *>(QStringLiteral("StatoPagina"))->text()), "Pagina 2 di 2");
    const QStringList t = testi();
    EXPECT_TRUE(t.contains(QStringLiteral("Pagina 2 di 2")));
    // The column heading is there once for each of the two pages. The rows' own description is a
    // different text and does not count, because count() compares whole elements.
    EXPECT_EQ(t.count(QStringLiteral("Descrizione")), 2);
    // The last row comes out exactly once, so the page break neither drops nor repeats it.
    EXPECT_EQ(t.count(QStringLiteral("Art60")), 1);
    EXPECT_TRUE(t.contains(QStringLiteral("60,00 €.")));
}

TEST_F(DocumentoTest, AMissingTemplateIsReportedByItsMessage)
{
    avvia();
    // The templates are not installed in this test, which is what makes the showing fail.
    fattura();
    try {
        finestra().mostraFattura();
        ADD_FAILURE() << "no error";
    } catch (const Errore &e) {
        EXPECT_EQ(s(e.messaggio()), "Impossibile trovare il file di report della fattura.");
    }
    // After the error the preview holds no page at all.
    EXPECT_EQ(anteprima().numeroPagine(), 0);
}

TEST_F(DocumentoTest, ExportFollowsTheChosenTypeAndKeepsItForTheNextTime)
{
    avvia();
    installaModelli();
    fattura();
    finestra().mostraFattura();
    // The export is started through the menu's action, found by its object name; a null result
    // ends the test before it is used.
    QAction *esporta = finestra().findChild<QAction *>(QStringLiteral("PopupEsportaFattura"));
    ASSERT_TRUE(esporta);

    // A bare name gets the type's extension; the dialog proposed NomeFattura in the program folder.
    ui.attendiFileDaSalvare(percorso("copia"), QStringLiteral("File RTF (*.rtf)"));
    esporta->trigger();
    ui.verifica();
    EXPECT_EQ(s(ui.proposte.last()), s(percorso("Fattura12 - Alfa snc (5-3-2024).pdf")));
    EXPECT_EQ(s(ui.filtriProposti.last()), "File PDF (*.pdf)");
    EXPECT_EQ(s(ui.fileDialoghi.last()), "Esporta Fattura");
    // RTF content is recognised by its opening mark, so this checks what was written and not just
    // the file's name.
    EXPECT_TRUE(leggi("copia.rtf").startsWith("{\\rtf1"));

    // The type chosen last is offered again; a name with another extension keeps it and
    // still gets the chosen type's content, replacing the file without asking.
    scriviFile(QStringLiteral("fattura.pdf"), "vecchio");
    // With no type given here, the one offered stays in force. That is RTF from the export before,
    // hence RTF content under a .pdf name.
    ui.attendiFileDaSalvare(percorso("fattura.pdf"));
    esporta->trigger();
    ui.verifica();
    EXPECT_EQ(s(ui.filtriProposti.last()), "File RTF (*.rtf)");
    EXPECT_TRUE(leggi("fattura.pdf").startsWith("{\\rtf1"));

    // Cancelling writes nothing; an export into a missing folder goes to the error report.
    ui.attendiFileDaSalvare(QString());
    esporta->trigger();
    const QString mancante = percorso("manca/f.csv");
    ui.attendiFileDaSalvare(mancante, QStringLiteral("File CSV (*.csv)"));
    // The folder "manca" is not created, so the file cannot be opened; the message shows the path
    // with the platform's own separators.
    ui.attendiMessaggio(QStringLiteral("Cannot create file %1.").arg(QDir::toNativeSeparators(mancante)));
    esporta->trigger();
    ui.verifica();
}

TEST_F(DocumentoTest, TheExportNameIsTheWholeInvoiceNamePlusTheTypesExtension)
{
    avvia();
    installaModelli();
    fattura();
    // Replaces the name set by fattura(). This one holds dots in "S.p.A.", which must not be taken
    // for the start of an extension.
    mostrata().impostaNome(QStringLiteral("Fattura1 - Bianchi Costruzioni S.p.A. (15-12-2026)"));
    finestra().mostraFattura();
    const QString nome = QStringLiteral("Fattura1 - Bianchi Costruzioni S.p.A. (15-12-2026)");
    const struct
    {
        QString risposta; // what the dialog gives back
        const char *tipo;
        QString file;     // what is written
    } casi[] = {
        // The proposal kept: the program's extension follows the type chosen in the dialog.
        {nome + QStringLiteral(".pdf"), "File RTF (*.rtf)", nome + QStringLiteral(".rtf")},
        // The dialog swapped the extension itself.
        {nome + QStringLiteral(".html"), "File HTML (*.html)", nome + QStringLiteral(".html")},
        // The dots of a company form are no extension.
        {QStringLiteral("Bianchi S.p.A"), "File CSV (*.csv)", QStringLiteral("Bianchi S.p.A.csv")},
        {QStringLiteral("copia.txt"), "File PDF (*.pdf)", QStringLiteral("copia.txt")},
    };
    // Holds the type the next dialog should offer: PDF at the start, then the type chosen in the
    // round before. The four proposals therefore end in .pdf, .rtf, .html and .csv.
    QString tipoPrima = QStringLiteral("File PDF (*.pdf)");
    for (const auto &c : casi) {
        ui.attendiFileDaSalvare(percorso(c.risposta), QString::fromLatin1(c.tipo));
        finestra().EsportaFatturaClick();
        ui.verifica();
        // Takes the extension out of the filter text: from "File RTF (*.rtf)" what follows the
        // star is ".rtf)", and without its last character ".rtf".
        const QString estensione = tipoPrima.section(u'*', 1).chopped(1);
        EXPECT_EQ(s(ui.proposte.last()), s(percorso(nome + estensione)));
        EXPECT_TRUE(QFileInfo::exists(percorso(c.file))) << s(c.file);
        tipoPrima = QString::fromLatin1(c.tipo);
    }
    // The first answer ended in .pdf but RTF was chosen, so the extension was exchanged and no
    // file was left under the .pdf name.
    EXPECT_FALSE(QFileInfo::exists(percorso(nome + QStringLiteral(".pdf"))));
    EXPECT_TRUE(leggi(nome + QStringLiteral(".rtf")).startsWith("{\\rtf1"));
}

TEST_F(DocumentoTest, ThePdfHoldsRealText)
{
    // The check reads the PDF with an outside tool, so it is skipped on machines that lack it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext missing";
    avvia();
    installaModelli();
    fattura();
    finestra().mostraFattura();
    ui.attendiFileDaSalvare(percorso("f"), QStringLiteral("File PDF (*.pdf)"));
    finestra().EsportaFatturaClick();
    ui.verifica();
    QProcess p;
    // The final "-" sends the text to standard output, and -layout keeps it arranged as on the
    // page.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), percorso("f.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString testo = QString::fromUtf8(p.readAllStandardOutput());
    // Finding these texts shows that the PDF holds characters and not a picture of them, accented
    // letters and both lines of the notes included.
    for (const char *atteso : {"Officina Rossi srl", "FATTURA", "Alfa snc", "Riparazione è fatta", "Netto a pagare",
                               "51,00 €.", "Pagamento a 30 giorni", "Grazie", "Pagina 1 di 1"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << s(testo);
}

TEST_F(DocumentoTest, WithNoInvoiceShownPrintExportAndSendSaySo)
{
    avvia();
    installaModelli();
    const QString messaggio = QStringLiteral("E' necessario creare o caricare una fattura");
    // The templates are in place but no invoice was prepared, so each command must stop at the
    // message. Checking the queue inside the loop names the command that failed to show it.
    for (const char *comando : {"Stampa1", "PopupEsportaFattura", "InviaFattura1"}) {
        QAction *voce = finestra().findChild<QAction *>(QString::fromLatin1(comando));
        ASSERT_TRUE(voce) << comando;
        ui.attendiMessaggio(messaggio);
        voce->trigger();
        ASSERT_TRUE(ui.vuota()) << comando;
    }
    EXPECT_EQ(ui.messaggi.size(), 3);
    EXPECT_TRUE(ui.fileDialoghi.isEmpty());
}

TEST_F(DocumentoTest, TheExportDialogOpensWhereTheLastExportWent)
{
    avvia();
    installaModelli();
    fattura();
    finestra().mostraFattura();
    // The folder must exist before the export, which is expected to write into it.
    QDir().mkpath(percorso("altrove"));
    ui.attendiFileDaSalvare(percorso("altrove/copia"), QStringLiteral("File PDF (*.pdf)"));
    finestra().EsportaFatturaClick();
    ui.attendiFileDaSalvare(QString()); // cancelled: the folder stays remembered
    finestra().EsportaFatturaClick();
    ui.verifica();
    // The first dialog opened before any export, so it proposed the program's folder; the second
    // already proposes the folder of the first export.
    EXPECT_EQ(s(ui.proposte[0]), s(percorso("Fattura12 - Alfa snc (5-3-2024).pdf")));
    EXPECT_EQ(s(ui.proposte[1]), s(percorso("altrove/Fattura12 - Alfa snc (5-3-2024).pdf")));

    // Kept in the settings store, so a new start opens there too; a folder gone since
    // falls back to the program's folder.
    avvia();
    // The invoice is entered again after the restart, while the folder is expected to come from
    // the settings.
    fattura();
    ui.attendiFileDaSalvare(QString());
    finestra().EsportaFatturaClick();
    EXPECT_EQ(s(ui.proposte.last()), s(percorso("altrove/Fattura12 - Alfa snc (5-3-2024).pdf")));
    // With the remembered folder deleted, the next proposal must go back to the program's folder.
    QDir(percorso("altrove")).removeRecursively();
    ui.attendiFileDaSalvare(QString());
    finestra().EsportaFatturaClick();
    EXPECT_EQ(s(ui.proposte.last()), s(percorso("Fattura12 - Alfa snc (5-3-2024).pdf")));
    ui.verifica();
}

} // namespace
