// SPDX-License-Identifier: GPL-3.0-or-later
// Documents through the whole path, one table of cases: the wizard's tables, the commit,
// the stored files, the printed page, the electronic invoice (checked against the schema,
// its figures found on the printed page) and the yearly summary.
#include "fatturaelettronica/AmbienteFatturaElettronica.h"
#include "report/AnteprimaReport.h"
#include "summary/TFormAnteprimaRiepilogo.h"
#include "summary/TabellaRiepilogo.h"
#include "summary/TFormSceltaRiepilogo.h"
#include "wizard/AmbienteWizard.h"

#include <QAction>
#include <QToolButton>

namespace {

// One expected summary block of the XML, a rate with its taxable amount and tax. Amounts are texts
// with a point and two decimals, compared as written. natura stays empty for a rate that has none,
// and then no element is expected for it.
struct RiepilogoXml
{
    QString aliquota, natura, imponibile, imposta; // as the XML writes them
};

// One rate in the yearly summary: "IVA 22%", invoices, taxable, VAT.
struct RigaRiepilogo
{
    // The four texts as the summary prints them one after another. The test compares them as a run
    // of four, so their order here is the order on the page.
    QString aliquota, fatture, imponibile, imposta;
};

// One document with its input and what is expected of it at each stage. The cases are written as
// plain lists without member names, so a member added in the middle shifts the values after it.
// Members with a default at the end can be left out.
struct Caso
{
    const char *nome;
    QList<AmbienteWizard::Riga> righe;
    QDate data;
    // Step 3.
    QString ritenuta = QStringLiteral("0");
    // The invoice is read back from its files by a new start of the program.
    bool riavvio = false;
    // The files lose the fields of rates by line, as written before lines had them.
    bool fileVecchio = false;
    // Expected: the lines' rates stored, the printed "IVA" lines, the XML's summaries,
    // total and stamp duty, the summary's rates.
    QStringList aliquoteRighe;
    // Texts looked for within the printed page. Several rates are one text with line breaks, each
    // with its taxable amount; a single rate is often expected without it, as "IVA 0%".
    QStringList righeIVA;
    QList<RiepilogoXml> riepiloghi;
    QString totaleDocumento;
    // Empty where the XML should carry no stamp duty.
    QString bollo;
    // Figures of the whole year, not of this document: they include the cases before with the same
    // year and rate.
    QList<RigaRiepilogo> riepilogoAnno;
    QStringList stampati = {}; // further texts of the printed page
    // The company's data for this document only, and further elements of the XML.
    QMap<QString, QString> ditta = {};
    // Element name to expected text, for elements the other members do not cover.
    QMap<QString, QString> xml = {};
    QStringList csv = {}; // lines of the summary's CSV
    // Made from the document before by Fattura > Duplica Fattura (1) or Nota di credito (2),
    // keeping its lines (`righe` then only counts them); 0: a new invoice.
    int copia = 0;
};

// Adds to the wizard fixture what a document needs from entry to yearly summary: filling the three
// steps, turning stored files into older ones, and collecting the texts of the printed page and of
// the summary.
class Documenti : public AmbienteWizard
{
  protected:
    // Registers what to do in each step's dialog first, then starts the wizard with a click; the
    // handlers run as the dialogs open. The check at the end makes sure none was left waiting. An
    // ASSERT in here leaves just this method, so the caller checks for itself that an invoice is
    // shown.
    void registra(const Caso &c)
    {
        // A copy comes with customer and lines already filled in, so the first two steps are
        // confirmed as they stand and step 3 changes the date alone.
        if (c.copia) {
            attendiPasso1([](TFormInserimentoCliente *d) { d->PulsanteAvanti->click(); });
            attendiPasso2([](TFormInserimentoArticoli *d) { d->PulsanteFatto->click(); });
            attendiPasso3([c](TFormInserimentoIVA *d) {
                d->EditData->setDate(c.data);
                d->PulsanteFatto->click();
            });
            if (c.copia == 1)
                finestra().DuplicaFatturaClick();
            else
                finestra().NotaDiCreditoClick();
            ASSERT_TRUE(ui.vuota());
            return;
        }
        attendiPasso1([](TFormInserimentoCliente *d) {
            d->Denominazione->setEditText(QStringLiteral("Alfa srl"));
            d->IVA->setText(QStringLiteral("12345678903"));
            d->Indirizzo->setText(QStringLiteral("Corso Italia 10"));
            d->City->setText(QStringLiteral("Torino"));
            d->CAP->setText(QStringLiteral("10121"));
            d->Provincia->setText(QStringLiteral("TO"));
            d->CodiceDestinatario->setText(QStringLiteral("M5UXCR1"));
            d->PulsanteAvanti->click();
        });
        // PulsanteAvanti takes the line just filled in and makes room for the next, PulsanteFatto
        // ends the step. The case is captured by value, so the handler does not depend on the
        // caller's object.
        attendiPasso2([c](TFormInserimentoArticoli *d) {
            for (const Riga &r : c.righe) {
                riempi(d, r);
                d->PulsanteAvanti->click();
            }
            d->PulsanteFatto->click();
        });
        attendiPasso3([c](TFormInserimentoIVA *d) {
            d->EditData->setDate(c.data);
            // The rate is written in the locale's form. A text that is not a number counts as 0,
            // which means no withholding.
            d->EditRitenuta->setValue(FormeTesto::leggiNumero(c.ritenuta).value_or(0));
            d->PulsanteFatto->click();
        });
        finestra().PulsanteNuovoClick();
        ASSERT_TRUE(ui.vuota());
    }

    // Rewrites a stored table without the named fields, as an older program wrote it.
    void senzaCampi(const QString &relativo, const QStringList &campi)
    {
        auto letta = leggi(relativo);
        Table t(QStringLiteral("t"));
        // The remaining fields keep their definitions and order; the new table is built from them
        // and the rows are copied over.
        QList<FieldDef> restano;
        for (const FieldDef &f : letta->fields())
            if (!campi.contains(f.name))
                restano << f;
        t.setFields(restano);
        for (int r = 0; r < letta->rowCount(); ++r) {
            t.append();
            // Values travel as text, written and read in the same locale, so one statement serves
            // for every type of field.
            for (const FieldDef &f : restano)
                t.fieldByName(f.name).setAsString(campo(*letta, r, f.name.toUtf8().constData()));
            t.post();
        }
        // Overwrites the stored file, so whatever reads it next finds the reduced layout.
        t.saveToFile(percorso(relativo));
    }

    // Joins the texts of every prepared page with a bar. A text searched for in the result is
    // therefore found within one element, not across two neighbours, as long as it has no bar
    // itself.
    QString testiStampati()
    {
        auto *anteprima = qobject_cast<AnteprimaReport *>(finestra().ReportPreview);
        QStringList out;
        for (const Report::Pagina &p : anteprima->preparato().pages)
            for (const Report::Elemento &it : p.items)
                out << it.text;
        return out.join(u'|');
    }

    // Opens the yearly summary from its menu action, chooses the year, collects the preview's
    // texts and closes it. Empty texts and elements of other kinds are skipped, so a rate and its
    // three figures end up next to each other in the list.
    QStringList testiRiepilogo(int anno)
    {
        QStringList out;
        QAction *voce = finestra().findChild<QAction *>(QStringLiteral("PopupRiepilogoFatture"));
        ui.attendiDialogo<TFormSceltaRiepilogo>([&](TFormSceltaRiepilogo *d) {
            d->EditAnno->impostaAnno(QString::number(anno));
            // Registered from inside the first dialog and before its button is clicked, because
            // that click is what opens the preview.
            ui.attendiDialogo<TFormAnteprimaRiepilogo>([&](TFormAnteprimaRiepilogo *p) {
                for (const Report::Pagina &pagina : p->Anteprima->preparato().pages)
                    for (const Report::Elemento &it : pagina.items)
                        if (it.kind == Report::Elemento::Tipo::Text && !it.text.isEmpty())
                            out << it.text;
                // Closes the preview, so that the click which opened it can return.
                p->Esci->click();
            });
            d->PulsanteRiepilogoCliente->click();
        });
        voce->trigger();
        // Checks the dialogs once the action has returned, before the collected texts are used.
        ui.verifica();
        return out;
    }
};

const QString kPz = QStringLiteral("pz.");

// Runs the cases one after another in the same data folder, so their order matters: the duplicate
// copies the invoice before it, the credit note cancels the duplicate, and numbers and yearly
// figures build up. In 2025 the taxable amounts go 100, 200 and back to 100 while the count
// reaches 3.
TEST_F(Documenti, OgniDocumentoDallaComposizioneAlRiepilogo)
{
    using R = AmbienteWizard::Riga;
    // The first case by hand: 2 x 10 is 20 at 22 %, tax 4,40; 3 x 15 is 45 at 10 %, tax 4,50;
    // total 73,90. Withholding is 20 % of 65, that is 13, leaving 60,90. Split by rate it gives 4
    // and 9, and so 20,40 and 40,50. In the fund case the withholding also covers the
    // contribution: 20 % of 1.040 is 208, and 1.268,80 less 208 is 1.060,80.
    const QList<Caso> casi = {
        {"due aliquote",
         {R{QStringLiteral("Vino"), QStringLiteral("Rosso"), QStringLiteral("2"), kPz, QStringLiteral("10"), QStringLiteral("22")},
          R{QStringLiteral("Pasto"), QStringLiteral("Menu"), QStringLiteral("3"), kPz, QStringLiteral("15"), QStringLiteral("10")}},
         QDate(2021, 3, 5),
         QStringLiteral("20"),
         false,
         false,
         {"22", "10"},
         {"IVA 22% su 20,00\nIVA 10% su 45,00"},
         {{"22.00", "", "20.00", "4.40"}, {"10.00", "", "45.00", "4.50"}},
         "73.90",
         "",
         {{"IVA 22%", "1 fatt.", "20,00", "4,40"}, {"IVA 10%", "1 fatt.", "45,00", "4,50"}},
         {"Riepilogo IVA", "Ritenuta d'acconto 20%", "13,00"},
         {},
         {},
         // The invoice names both rates and is split across them.
         {"Fattura;Fattura;1;05/03/2021;Alfa srl;22 / 10;65,00;8,90;13,00;73,90;0,00;60,90",
          "Totale aliquota;;;;;22;20,00;4,40;4,00;24,40;0,00;20,40",
          "Totale aliquota;;;;;10;45,00;4,50;9,00;49,50;0,00;40,50"}},
        {"tre aliquote, una riga a 0% con il bollo",
         {R{QStringLiteral("A"), QStringLiteral("Lavoro"), QStringLiteral("1"), kPz, QStringLiteral("100"), QStringLiteral("22")},
          R{QStringLiteral("B"), QStringLiteral("Pane"), QStringLiteral("1"), kPz, QStringLiteral("10,05"), QStringLiteral("10")},
          R{QStringLiteral("C"), QStringLiteral("Spese"), QStringLiteral("1"), kPz, QStringLiteral("80"), QStringLiteral("0"),
            QStringLiteral("N4")}},
         QDate(2022, 6, 1),
         QStringLiteral("0"),
         false,
         false,
         {"22", "10", "0"},
         {"IVA 22% su 100,00\nIVA 10% su 10,05\nIVA 0% su 80,00"},
         // 10 % of 10,05 is 1,005: 1,01, half away from zero.
         {{"22.00", "", "100.00", "22.00"}, {"10.00", "", "10.05", "1.01"}, {"0.00", "N4", "80.00", "0.00"}},
         "213.06",
         "2.00",
         {{"IVA 22%", "1 fatt.", "100,00", "22,00"}, {"IVA 10%", "1 fatt.", "10,05", "1,01"},
          {"IVA 0%", "1 fatt.", "80,00", "0,00"}},
         {"N4 - Esenti", "Imposta di bollo assolta in modo virtuale: 2,00 €"}},
        {"due aliquote, riletta dopo un riavvio",
         {R{QStringLiteral("Viti"), QStringLiteral("Inox"), QStringLiteral("1000"), kPz, QStringLiteral("0,045"), QStringLiteral("22")},
          R{QStringLiteral("Libro"), QStringLiteral("Manuale"), QStringLiteral("1"), kPz, QStringLiteral("50"), QStringLiteral("4")}},
         QDate(2023, 1, 10),
         QStringLiteral("0"),
         true,
         false,
         {"22", "4"},
         {"IVA 22% su 45,00\nIVA 4% su 50,00"},
         {{"22.00", "", "45.00", "9.90"}, {"4.00", "", "50.00", "2.00"}},
         "106.90",
         "",
         {{"IVA 22%", "1 fatt.", "45,00", "9,90"}, {"IVA 4%", "1 fatt.", "50,00", "2,00"}},
         // The unit price with the decimals it has.
         {"0,045"}},
        {"una sola aliquota, nei file di prima",
         {R{QStringLiteral("Art1"), QStringLiteral("Riparazione"), QStringLiteral("1"), kPz, QStringLiteral("37,5"), QStringLiteral("20")}},
         QDate(2024, 3, 5),
         QStringLiteral("0"),
         true,
         true,
         {"20"},
         {"IVA 20%"},
         {{"20.00", "", "37.50", "7.50"}},
         "45.00",
         "",
         {{"IVA 20%", "1 fatt.", "37,50", "7,50"}},
         {"45,00"}},
        {"rivalsa INPS 4% soggetta a ritenuta",
         {R{QStringLiteral("Consulenza"), QStringLiteral("Progetto"), QStringLiteral("1"), QStringLiteral("ore "),
            QStringLiteral("1000"), QStringLiteral("22")}},
         QDate(2024, 6, 3),
         QStringLiteral("20"),
         false,
         false,
         {"22"},
         {"IVA 22% su 1.040,00"},
         // The contribution is taxed with the services: 1.000 + 40 at 22 %.
         {{"22.00", "", "1040.00", "228.80"}},
         "1268.80",
         "",
         {{"IVA 22%", "1 fatt.", "1.040,00", "228,80"}},
         {"Rivalsa INPS 4%", "40,00", "- 208,00", "1.060,80"},
         {{QStringLiteral("CassaPrevidenziale"), QStringLiteral("TC22")},
          {QStringLiteral("AliquotaCassa"), QStringLiteral("4")},
          {QStringLiteral("CassaRitenuta"), QStringLiteral("1")}},
         {{QStringLiteral("TipoCassa"), QStringLiteral("TC22")},
          {QStringLiteral("AlCassa"), QStringLiteral("4.00")},
          {QStringLiteral("ImportoContributoCassa"), QStringLiteral("40.00")},
          {QStringLiteral("ImponibileCassa"), QStringLiteral("1000.00")},
          {QStringLiteral("ImportoRitenuta"), QStringLiteral("208.00")},
          {QStringLiteral("ImportoPagamento"), QStringLiteral("1060.80")}}},
        // The flat-rate scheme: the line takes the proposed 0 % with N2.2, the stamp duty
        // follows, the company's two legends are printed.
        {"regime forfettario con il bollo",
         {R{QStringLiteral("Consulenza"), QStringLiteral("Sito"), QStringLiteral("1"), QStringLiteral("h"),
            QStringLiteral("100")}},
         QDate(2025, 2, 3),
         QStringLiteral("0"),
         false,
         false,
         {"0"},
         {"IVA 0%"},
         {{"0.00", "N2.2", "100.00", "0.00"}},
         "100.00",
         "2.00",
         {{"IVA 0%", "1 fatt.", "100,00", "0,00"}},
         {"Operazione in franchigia da IVA effettuata ai sensi dell'art. 1, commi da 54 a 89",
          "Compenso non soggetto a ritenuta d'acconto ai sensi dell'art. 1, comma 67, Legge n. 190/2014",
          "FATTURA"},
         {{QStringLiteral("RegimeFiscale"), QStringLiteral("RF19")}},
         {{QStringLiteral("RegimeFiscale"), QStringLiteral("RF19")}}},
        // The same invoice again, a day later, with the next number.
        {"duplicato",
         {R{}},
         QDate(2025, 2, 4),
         QStringLiteral("0"),
         false,
         false,
         {"0"},
         {"IVA 0%"},
         {{"0.00", "N2.2", "100.00", "0.00"}},
         "100.00",
         "2.00",
         {{"IVA 0%", "2 fatt.", "200,00", "0,00"}},
         {"FATTURA", "N. 2"},
         {{QStringLiteral("RegimeFiscale"), QStringLiteral("RF19")}},
         {{QStringLiteral("TipoDocumento"), QStringLiteral("TD01")}},
         {},
         1},
        // Its credit note, read back after a restart: the next number, TD04 with the invoice
        // it cancels, taken off the year's summary.
        {"nota di credito, riletta dopo un riavvio",
         {R{}},
         QDate(2025, 2, 5),
         QStringLiteral("0"),
         true,
         false,
         {"0"},
         {"IVA 0%"},
         {{"0.00", "N2.2", "100.00", "0.00"}},
         "100.00",
         "2.00",
         {{"IVA 0%", "3 fatt.", "100,00", "0,00"}},
         {"NOTA DI CREDITO", "N. 3", "a storno della fattura N. 2 del 04/02/2025"},
         {{QStringLiteral("RegimeFiscale"), QStringLiteral("RF19")}},
         {{QStringLiteral("TipoDocumento"), QStringLiteral("TD04")}, {QStringLiteral("IdDocumento"), QStringLiteral("2")}},
         {"Fattura;NC;3;05/02/2025;Alfa srl;0;-100,00;0,00;0,00;-100,00;0,00;-100,00"},
         2},
    };

    // Data common to all the cases. The four fields that vary are set again for each case in the
    // loop.
    QMap<QString, QString> ditta = dittaTipica();
    ditta[QStringLiteral("TipoRitenuta")] = QStringLiteral("RT01");
    ditta[QStringLiteral("IBAN")] = QStringLiteral("IT60X0542811101000000123456");
    Riempimento::ditta(dc(), ditta);
    QDir().mkpath(percorso(QStringLiteral("Data")));
    // Written to disk as well, because some cases start the program anew and it then has just the
    // files to read. The folder has to exist first.
    dc().SaveFormat.save(dc().TabellaDitta, percorso(QStringLiteral("Data/Ditta.DAT")));
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Looked up again for each case: after a restart in the case before, a reference taken
        // earlier must not be used.
        Table &tabellaDitta = dc().TabellaDitta;
        tabellaDitta.first();
        tabellaDitta.edit();
        // All four are written every time. A field the case does not name gets an empty value, so
        // the fund of one case, TC22 at 4 %, does not carry over into the next.
        for (const QString &campo : {QStringLiteral("CassaPrevidenziale"), QStringLiteral("AliquotaCassa"),
                                     QStringLiteral("CassaRitenuta"), QStringLiteral("RegimeFiscale")})
            tabellaDitta.fieldByName(campo).setAsString(c.ditta.value(campo));
        tabellaDitta.post();
        registra(c);
        // Covers a failed ASSERT inside registra too, which does not stop this test by itself; the
        // paths below need the name of the invoice shown.
        ASSERT_TRUE(mostrata().presente());
        const QString base = QStringLiteral("Fatture/") + mostrata().nome();
        // The index is one file per year of the document's date, so cases of the same year add
        // rows to the same one.
        const QString indice = QStringLiteral("Data/Elenco%1.DAT").arg(c.data.year());

        // The stored files: each line's rate, the index's VAT and highest rate.
        auto righe = leggi(base + QStringLiteral(".aft"));
        QStringList aliquote;
        for (int r = 0; r < righe->rowCount(); ++r)
            aliquote << campo(*righe, r, "IVA");
        EXPECT_EQ(aliquote, c.aliquoteRighe);
        auto elenco = leggi(indice);
        // The new document is the last row of the index, which holds one rate per document. The
        // cases list their highest rate first, so 22, 10 and 0 must give 22.
        EXPECT_EQ(campo(*elenco, elenco->rowCount() - 1, "IVA"), c.aliquoteRighe.first());

        // After the checks on the files as written, and before the restart, so that the new
        // program meets the old layout. The index keeps its own IVA column; the lines lose theirs.
        if (c.fileVecchio) {
            senzaCampi(base + QStringLiteral(".aft"), {QStringLiteral("IVA"), QStringLiteral("Natura")});
            senzaCampi(indice, {QStringLiteral("ImportoIVA"), QStringLiteral("RiepilogoIVA")});
        }
        if (c.riavvio) {
            // The old program is destroyed before the new one is built, so nothing can be taken
            // over in memory. processEvents then lets work queued during the start run before the
            // shown invoice is asked for.
            programma.reset();
            avvia();
            QCoreApplication::processEvents();
            ASSERT_TRUE(mostrata().presente());
        }

        // The printed page.
        const QString stampato = testiStampati();
        for (const QString &t : c.righeIVA + c.stampati)
            EXPECT_TRUE(stampato.contains(t)) << s(t) << " not in " << s(stampato);
        // The box with the rates is printed for two or more of them and must be missing for a
        // single one.
        EXPECT_EQ(stampato.contains(QStringLiteral("Riepilogo IVA")), c.riepiloghi.size() > 1);

        // The electronic invoice: valid, its summaries as expected and on the printed page.
        const QString file = percorso(QStringLiteral("fattura%1.xml").arg(c.data.year()));
        // The answer to the file dialog is prepared before the click that opens it. Cases of the
        // same year use the same name, so the file is written again.
        ui.attendiFileDaSalvare(file);
        finestra().FatturaElettronicaClick();
        ASSERT_TRUE(ui.vuota());
        const QByteArray xml = byte(QStringLiteral("fattura%1.xml").arg(c.data.year()));
        EXPECT_TRUE(erroriSchema(file).isEmpty()) << s(erroriSchema(file));
        // The part after the last line and before the payment data. Lines carry AliquotaIVA and
        // Natura too, so searching the whole file would mix their values with those of the
        // summaries.
        const QString riepiloghi =
            QString::fromUtf8(xml).section(QStringLiteral("</DettaglioLinee>"), -1).section(QStringLiteral("<DatiPagamento>"), 0, 0);
        const QStringList aliquoteXml = valori(riepiloghi.toUtf8(), QStringLiteral("AliquotaIVA"));
        const QStringList imponibili = valori(riepiloghi.toUtf8(), QStringLiteral("ImponibileImporto"));
        const QStringList imposte = valori(riepiloghi.toUtf8(), QStringLiteral("Imposta"));
        const QStringList nature = valori(riepiloghi.toUtf8(), QStringLiteral("Natura"));
        // Stops here on a different number of rates, as the comparison by position below would say
        // little.
        ASSERT_EQ(aliquoteXml.size(), c.riepiloghi.size());
        const QLocale it(QLocale::Italian, QLocale::Italy);
        QStringList natureAttese;
        for (int i = 0; i < c.riepiloghi.size(); ++i) {
            EXPECT_EQ(aliquoteXml.value(i), c.riepiloghi[i].aliquota);
            EXPECT_EQ(imponibili.value(i), c.riepiloghi[i].imponibile);
            EXPECT_EQ(imposte.value(i), c.riepiloghi[i].imposta);
            // Rates without a code add nothing, so for 22, 10 and 0 with N4 the expected list is
            // just N4. It is compared whole after the loop, which also catches a code too many.
            if (!c.riepiloghi[i].natura.isEmpty())
                natureAttese << c.riepiloghi[i].natura;
            // The XML's text is turned into the printed form, "1040.00" into "1.040,00", so both
            // documents are held to the same figures.
            for (const QString &v : {imponibili.value(i), imposte.value(i)})
                EXPECT_TRUE(stampato.contains(it.toString(v.toDouble(), 'f', 2))) << s(v);
        }
        EXPECT_EQ(nature, natureAttese);
        // Each line carries its own rate.
        const QStringList aliquoteLinee =
            valori(QString::fromUtf8(xml)
                       .section(QStringLiteral("<DatiBeniServizi>"), 1)
                       .section(QStringLiteral("<DatiRiepilogo>"), 0, 0)
                       .toUtf8(),
                   QStringLiteral("AliquotaIVA"));
        // Cut off before the first summary block, so the rates counted are those of the lines.
        // Copies have one empty Riga in the table to make this count come out as 1.
        EXPECT_EQ(aliquoteLinee.size(), c.righe.size());
        // The stamp duty is not part of this total: 100 + 22 + 10,05 + 1,01 + 80 is 213,06, with
        // the 2,00 stated apart.
        EXPECT_EQ(valore(xml, QStringLiteral("ImportoTotaleDocumento")), c.totaleDocumento);
        EXPECT_TRUE(stampato.contains(it.toString(c.totaleDocumento.toDouble(), 'f', 2)));
        EXPECT_EQ(valore(xml, QStringLiteral("ImportoBollo")), c.bollo);
        // Inside this loop the name it is the iterator and hides the locale used above.
        for (auto it = c.xml.begin(); it != c.xml.end(); ++it)
            EXPECT_EQ(valore(xml, it.key()), it.value()) << s(it.key());

        // The summary of the year: each rate with its share of the invoice.
        const QStringList t = testiRiepilogo(c.data.year());
        // inCsv is given no year, so it is called after testiRiepilogo has run the summary for the
        // one wanted. Lines are compared whole, with every separator, not as parts of a longer
        // text.
        const QStringList csv = QString::fromUtf8(Riepilogo::inCsv(dc())).split(QStringLiteral("\r\n"));
        for (const QString &riga : c.csv)
            EXPECT_TRUE(csv.contains(riga)) << s(riga) << " not in " << s(csv.join(u'\n'));
        for (const RigaRiepilogo &r : c.riepilogoAnno) {
            // The rate may appear earlier on the pages, so the last occurrence is taken and the
            // three texts after it are its figures. The entry must equal the rate exactly, so "IVA
            // 2%" would not match "IVA 22%".
            const qsizetype i = t.lastIndexOf(r.aliquota);
            ASSERT_GE(i, 0) << s(r.aliquota);
            EXPECT_EQ(t.mid(i, 4), (QStringList{r.aliquota, r.fatture, r.imponibile, r.imposta}));
        }
    }
}

// The company's fund is proposed in step 3 with its amount, and may be left out of one invoice.
TEST_F(Documenti, IlContributoDellaCassaSiPuoTogliereDaUnaFattura)
{
    QMap<QString, QString> ditta = dittaTipica();
    ditta[QStringLiteral("CassaPrevidenziale")] = QStringLiteral("TC04");
    ditta[QStringLiteral("AliquotaCassa")] = QStringLiteral("4");
    Riempimento::ditta(dc(), ditta);
    // Two invoices in the same fixture, the first with the contribution and the second without.
    // The box must be checked again for the second, so the company's setting is what proposes it.
    for (const bool togli : {false, true}) {
        SCOPED_TRACE(togli);
        attendiPassi12(Fattura{});
        attendiPasso3([togli](TFormInserimentoIVA *d) {
            EXPECT_TRUE(d->CheckContributo->isVisibleTo(d));
            EXPECT_TRUE(d->CheckContributo->isChecked());
            // 4 % of the 37,50 of the default invoice is 1,50. The & marks the shortcut letter and
            // is part of the text.
            EXPECT_EQ(s(d->CheckContributo->text()), "&Contributo integrativo 4%: 1,50");
            if (togli)
                d->CheckContributo->click();
            d->EditData->setDate(QDate(2024, 3, 5));
            d->PulsanteFatto->click();
        });
        finestra().PulsanteNuovoClick();
        ASSERT_TRUE(ui.vuota());
        const Table &testata = dc().TabellaClienteInFattura;
        // Leaving the contribution out does not clear the fund's code. The stored rate of 0 is
        // what marks the invoice as having none, so code reading these fields has to look at the
        // rate.
        EXPECT_EQ(campo(testata, 0, "CassaPrevidenziale"), QStringLiteral("TC04"));
        EXPECT_EQ(campo(testata, 0, "AliquotaCassa"), togli ? QStringLiteral("0") : QStringLiteral("4"));
        EXPECT_EQ(testiStampati().contains(QStringLiteral("Contributo integrativo 4%")), !togli);
        auto elenco = leggi(QStringLiteral("Data/Elenco2024.DAT"));
        // The last row of the index is the invoice just made. Its total holds the taxable amount
        // with the contribution, 37,5 + 1,5 = 39, and no VAT.
        EXPECT_EQ(campo(*elenco, elenco->rowCount() - 1, "ImportoTotale"), togli ? QStringLiteral("37,5") : QStringLiteral("39"));
    }
}

} // namespace
