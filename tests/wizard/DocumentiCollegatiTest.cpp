// SPDX-License-Identifier: GPL-3.0-or-later
// Documents made from the invoice shown (a copy, a credit note of all or part of it) through
// the whole path: wizard, stored files, printed page, electronic invoice, summary.
#include "fatturaelettronica/AmbienteFatturaElettronica.h"
#include "fatturaelettronica/FatturaElettronica.h"
#include "summary/CostruzioneRiepilogo.h"
#include "summary/TabellaRiepilogo.h"
#include "wizard/AmbienteWizard.h"
#include "wizard/ModuloAutocomposizione.h"
#include "report/AnteprimaReport.h"

namespace {

// Drives the wizard from a shown invoice to a copy or a credit note, then looks for the same
// amounts in the stored tables, the previewed page, the electronic invoice and the yearly summary.
// PercorsoDocumenti prepares the company and a customer and reads back the last three outputs;
// DocumentiCollegati runs one scenario for each CasoCopia. In each test the guides for dialogs and
// messages are queued first, then a command is clicked, then the queue must be empty, which shows
// that the expected windows really appeared.
struct CasoCopia
{
    // Becomes the last part of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char *nome;
    // Chooses the command, NotaDiCreditoClick or DuplicaFatturaClick, and with it the expected
    // type, link and sign in the summary.
    bool notaDiCredito;
    bool primaRigaTolta; // a partial credit note: step 2's Elimina on the first line
    // What the new document shows and writes.
    const char *titolo;
    // Written with a decimal comma and no currency sign, because it is compared both with the
    // page, where " €." is appended, and with the XML total after its dot is turned into a comma.
    const char *totaleStampato;
    // The summary's grand total of the invoice and the new document together.
    const char *totaleRiepilogo;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes; it has to stay in the namespace of CasoCopia.
void PrintTo(const CasoCopia &c, std::ostream *os) { *os << c.nome; }

class PercorsoDocumenti : public AmbienteWizard
{
protected:
    // The base SetUp has to come first, because it starts the program that dc() reaches into.
    // Entries of the typical customer that have no column in TabellaClienti are skipped.
    void SetUp() override
    {
        AmbienteWizard::SetUp();
        Riempimento::ditta(dc(), dittaTipica());
        Table &clienti = dc().TabellaClienti;
        clienti.append();
        for (const auto &[campo, valore] : clienteTipico().asKeyValueRange())
            if (clienti.fieldIndex(campo) >= 0)
                clienti.fieldByName(campo).setAsString(valore);
        clienti.post();
    }
    // Collects the non-empty text items of the prepared pages in page order. A contains() on the
    // result matches a whole item, not a part of one.
    QStringList testiPagina()
    {
        QStringList out;
        auto *anteprima = qobject_cast<AnteprimaReport *>(finestra().ReportPreview);
        for (const Report::Pagina &p : anteprima->preparato().pages)
            for (const Report::Elemento &it : p.items)
                if (it.kind == Report::Elemento::Tipo::Text && !it.text.isEmpty())
                    out << it.text;
        return out;
    }
    // The electronic invoice of the shown document, checked by xmllint against the schema.
    QByteArray xmlValido()
    {
        EXPECT_EQ(FatturaElettronica::problemi(dc()), QStringList());
        // The same "00002" goes into the content and into the file name below, so the two agree.
        const QByteArray xml = FatturaElettronica::xml(dc(), QStringLiteral("00002"));
        const QString file = percorso(FatturaElettronica::nomeFile(dc(), QStringLiteral("00002")));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
        // Closing flushes the content to disk before the schema check reads the file by its path.
        f.close();
        const QString errori = erroriSchema(file);
        EXPECT_TRUE(errori.isEmpty()) << s(errori) << "\n" << xml.toStdString();
        return xml;
    }
    // The summary CSV of the whole year.
    QStringList riepilogo(int anno)
    {
        // The returned number is not used; the call is here for its effect on dc(), ahead of the
        // summary computed from it.
        IndiceAnno::ProssimoNumeroFattura(dc(), QString::number(anno));
        Riepilogo::RiepilogoPeriodo(dc(), QDate(anno, 1, 1), QDate(anno, 12, 31));
        return QString::fromUtf8(Riepilogo::inCsv(dc())).split(QStringLiteral("\r\n"));
    }
};

// Adding the parameter in a class of its own lets the TEST_F tests below use PercorsoDocumenti
// without one.
class DocumentiCollegati : public PercorsoDocumenti, public ::testing::WithParamInterface<CasoCopia>
{
};

TEST_P(DocumentiCollegati, IlNuovoDocumentoPrendeIlNumeroSeguenteEDovunqueGliStessiImporti)
{
    const CasoCopia &c = GetParam();
    // Read once, so that the invoice date, the file names, the year and the printed dates expected
    // below all come from one value.
    const QDate oggi = QDate::currentDate();
    Fattura origine;
    origine.cliente = QStringLiteral("Alfa srl");
    origine.data = oggi;
    origine.iva = 22;
    origine.commenti = QStringLiteral("Canone mensile");
    origine.righe = {{QStringLiteral("Art1"), QStringLiteral("Assistenza"), QStringLiteral("2"), QStringLiteral("h"),
                      QStringLiteral("40")},
                     {QStringLiteral("Art2"), QStringLiteral("Materiale"), QStringLiteral("1"), QStringLiteral("pz."),
                      QStringLiteral("20")}};
    nuova(origine);
    ASSERT_EQ(mostrata().identita().numero, 1);

    // The wizard opens on the shown invoice's customer, lines and comments, without its
    // number, dated today.
    attendiPasso1([](TFormInserimentoCliente *d) {
        EXPECT_EQ(s(d->Denominazione->currentText()), "Alfa srl");
        d->PulsanteAvanti->click();
    });
    // Captures the case by value, as the guide runs later, when step 2 opens. In the partial case
    // Elimina removes Art1 (2 × 40 = 80) and leaves Art2 at 20,00; with 4,40 of VAT the credit
    // note totals 24,40, and the summary gives 122,00 - 24,40 = 97,60.
    attendiPasso2([c](TFormInserimentoArticoli *d) {
        EXPECT_EQ(s(d->Nome->currentText()), "Art1");
        EXPECT_EQ(s(d->IVA->currentText()), "22");
        if (c.primaRigaTolta)
            d->PulsanteElimina->click();
        d->PulsanteFatto->click();
    });
    attendiPasso3([c, oggi](TFormInserimentoIVA *d) {
        EXPECT_EQ(d->EditData->date(), oggi);
        EXPECT_EQ(s(d->EditCommenti->toPlainText()), "Canone mensile");
        // Comparing the two booleans checks both directions: the words must be in a credit note's
        // title and absent from a duplicate's.
        EXPECT_EQ(d->windowTitle().contains(QStringLiteral("nota di credito")), c.notaDiCredito);
        d->PulsanteFatto->click();
    });
    // The guides have to be queued by now, because the wizard runs its course within this click.
    if (c.notaDiCredito)
        finestra().NotaDiCreditoClick();
    else
        finestra().DuplicaFatturaClick();
    ASSERT_TRUE(ui.vuota());
    ASSERT_EQ(mostrata().identita().numero, 2);

    // Stored: the header's type and link, the index's type; the first invoice untouched.
    const QString anno = QString::number(oggi.year());
    // Read back from disk, so this checks what was saved and not what the program holds in memory.
    // Row 0 is the original invoice and row 1 the new document.
    const auto indice = leggi(QStringLiteral("Data/Elenco") + anno + QStringLiteral(".DAT"));
    ASSERT_EQ(indice->rowCount(), 2);
    // An ordinary invoice is stored with an empty type; TD01 appears only in the XML checked
    // further down.
    EXPECT_EQ(s(campo(*indice, 1, "TipoDocumento")), c.notaDiCredito ? "TD04" : "");
    EXPECT_EQ(s(campo(*indice, 0, "TipoDocumento")), "");
    const QString base = IndiceAnno::nomeFileFattura(2, QStringLiteral("Alfa srl"), oggi);
    const auto testata = leggi(QStringLiteral("Fatture/") + base + QStringLiteral(".cft"));
    EXPECT_EQ(s(campo(*testata, 0, "TipoDocumento")), c.notaDiCredito ? "TD04" : "");
    EXPECT_EQ(s(campo(*testata, 0, "NumeroCollegata")), c.notaDiCredito ? "1" : "");
    EXPECT_EQ(s(campo(*testata, 0, "DataCollegata")), c.notaDiCredito ? s(FormeTesto::scriviData(oggi)) : "");
    EXPECT_EQ(leggi(QStringLiteral("Fatture/") + base + QStringLiteral(".aft"))->rowCount(),
              c.primaRigaTolta ? 1 : 2);
    // The first invoice still has its two lines, even when Elimina took one out of the credit note
    // made from it.
    EXPECT_EQ(leggi(QStringLiteral("Fatture/") + IndiceAnno::nomeFileFattura(1, QStringLiteral("Alfa srl"), oggi) +
                    QStringLiteral(".aft"))
                  ->rowCount(),
              2);

    // Printed.
    const QStringList pagina = testiPagina();
    EXPECT_TRUE(pagina.contains(QLatin1String(c.titolo))) << s(pagina.join(u'|'));
    EXPECT_TRUE(pagina.contains(QStringLiteral("N. 2")));
    const QString storno = QStringLiteral("a storno della fattura N. 1 del ") + FormeTesto::scriviData(oggi);
    EXPECT_EQ(pagina.contains(storno), c.notaDiCredito) << s(pagina.join(u'|'));
    EXPECT_TRUE(pagina.contains(QLatin1String(c.totaleStampato) + QStringLiteral(" €."))) << s(pagina.join(u'|'));

    // The electronic invoice: valid, of its type, with the printed total.
    const QByteArray xml = xmlValido();
    EXPECT_EQ(s(valore(xml, QStringLiteral("TipoDocumento"))), c.notaDiCredito ? "TD04" : "TD01");
    // A duplicate has no linked invoice, and the missing element is expected to read as an empty
    // string.
    EXPECT_EQ(s(valore(xml, QStringLiteral("IdDocumento"))), c.notaDiCredito ? "1" : "");
    EXPECT_EQ(xml.contains("<DatiFattureCollegate>"), c.notaDiCredito);
    // The XML writes 122.00 where the page has 122,00. A credit note's total is positive here too;
    // the subtraction takes place in the summary.
    EXPECT_EQ(s(valore(xml, QStringLiteral("ImportoTotaleDocumento")).replace(u'.', u',')), c.totaleStampato);

    // The summary: a credit note's amounts are taken off, and it is marked.
    const QStringList csv = riepilogo(oggi.year());
    const QString documento = c.notaDiCredito ? QStringLiteral("NC") : QStringLiteral("Fattura");
    EXPECT_TRUE(csv.value(2).startsWith(QStringLiteral("Fattura;") + documento + QStringLiteral(";2;")))
        << s(csv.join(u'\n'));
    QString totale;
    // The last line that starts with "Totale;" wins.
    for (const QString &riga : csv)
        if (riga.startsWith(QStringLiteral("Totale;")))
            totale = riga;
    // The semicolons around the expected amount make it match a whole cell, so ";0,00;" is not
    // found inside 10,00.
    EXPECT_TRUE(totale.contains(QLatin1String(c.totaleRiepilogo))) << s(totale);
}

// The invoice: 2 h at 40 and 1 piece at 20, 100,00 + 22,00 VAT.
INSTANTIATE_TEST_SUITE_P(
    Casi, DocumentiCollegati,
    ::testing::Values(CasoCopia{"Duplicato", false, false, "FATTURA", "122,00", ";244,00;"},
                      CasoCopia{"NotaDiCreditoTotale", true, false, "NOTA DI CREDITO", "122,00", ";0,00;"},
                      CasoCopia{"NotaDiCreditoParziale", true, true, "NOTA DI CREDITO", "24,40", ";97,60;"}),
    [](const auto &info) { return std::string(info.param.nome); });

// A credit note is issued on an invoice only; without an invoice shown there is nothing to copy.
TEST_F(PercorsoDocumenti, NotaDiCreditoSuNotaDiCreditoESenzaFatturaMostrataSonoRifiutate)
{
    // With no document shown, both commands answer with this message and open no wizard, which is
    // why no step guide is queued.
    ui.attendiMessaggio(QStringLiteral("E' necessario creare o caricare una fattura"), QMessageBox::Ok);
    finestra().NotaDiCreditoClick();
    ui.attendiMessaggio(QStringLiteral("E' necessario creare o caricare una fattura"), QMessageBox::Ok);
    finestra().DuplicaFatturaClick();
    ASSERT_TRUE(ui.vuota());

    // The year's index is of the format before credit notes: it takes them all the same.
    const QDate oggi = QDate::currentDate();
    const QString elenco = QStringLiteral("Data/Elenco%1.DAT").arg(oggi.year());
    {
        QDir().mkpath(percorso(QStringLiteral("Data")));
        Table t(QStringLiteral("t"));
        // The first seven fields do not include TipoDocumento. The column is read from the same
        // file at the end, so it must have been added when the index was saved again.
        t.setFields(TDC::campiFatture().mid(0, 7));
        t.append();
        // This number exists in the index alone; it makes the next invoice number 2 and the credit
        // note number 3.
        t.fieldByName(QStringLiteral("Fattura")).setAsInteger(1);
        t.fieldByName(QStringLiteral("Denominazione")).setAsString(QStringLiteral("Beta spa"));
        t.fieldByName(QStringLiteral("Data")).setAsDate(oggi);
        t.post();
        t.saveToFile(percorso(elenco));
    }
    Fattura f;
    f.data = oggi;
    nuova(f);
    ASSERT_EQ(mostrata().identita().numero, 2);
    attendiPasso1([](TFormInserimentoCliente *d) { d->PulsanteAvanti->click(); });
    attendiPasso2([](TFormInserimentoArticoli *d) { d->PulsanteFatto->click(); });
    // Fatto is clicked twice in one guide: yesterday's date is refused with a message and the step
    // stays open, then today's date, equal to the invoice's, is accepted.
    attendiPasso3([](TFormInserimentoIVA *d) {
        // Not before the invoice it corrects.
        d->EditData->setDate(QDate::currentDate().addDays(-1));
        d->PulsanteFatto->click();
        d->EditData->setDate(QDate::currentDate());
        d->PulsanteFatto->click();
    });
    // Queued after the three steps because it appears last, raised from inside step 3 by the first
    // click on Fatto.
    ui.attendiMessaggio(QStringLiteral("La data della nota di credito non può precedere quella della fattura 2 del ") +
                            FormeTesto::scriviData(QDate::currentDate()) + u'.',
                        QMessageBox::Ok);
    finestra().NotaDiCreditoClick();
    ASSERT_TRUE(ui.vuota());
    ASSERT_EQ(mostrata().identita().numero, 3);
    const auto indice = leggi(elenco);
    // The earlier row, the invoice and the credit note: the refused date left no row of its own.
    ASSERT_EQ(indice->rowCount(), 3);
    EXPECT_EQ(s(campo(*indice, 0, "TipoDocumento")), "");
    EXPECT_EQ(s(campo(*indice, 2, "TipoDocumento")), "TD04");

    ui.attendiMessaggio(QStringLiteral("Il documento mostrato è già una nota di credito: la nota di credito si "
                                       "emette su una fattura."),
                        QMessageBox::Ok);
    finestra().NotaDiCreditoClick();
    ASSERT_TRUE(ui.vuota());
}

// The flat-rate scheme: 0 % with nature N2.2 and the stamp duty proposed above 77,47 EUR, no
// withholding, the company's two legends printed (an empty one is the standard text).
TEST_F(PercorsoDocumenti, InRegimeForfettarioLaFatturaNonHaIVAEPortaLeDiciture)
{
    Table &ditta = dc().TabellaDitta;
    ditta.first();
    ditta.edit();
    // Only the withholding legend gets a text. The other stays as the fixture left it, and the
    // page must then show kLegendaForfettario.
    ditta.fieldByName(QStringLiteral("RegimeFiscale")).setAsString(QStringLiteral("RF19"));
    ditta.fieldByName(QStringLiteral("LegendaRitenutaForfettario")).setAsString(QStringLiteral("Senza ritenuta."));
    ditta.post();

    Fattura f;
    f.cliente = QStringLiteral("Alfa srl");
    // A price of 80 is just above the 77,47 threshold, so the stamp duty is proposed.
    f.righe = {{QStringLiteral("Consulenza"), QString(), QStringLiteral("1"), QStringLiteral("h"), QStringLiteral("80")}};
    attendiPasso1([](TFormInserimentoCliente *d) {
        d->Denominazione->setEditText(QStringLiteral("Alfa srl"));
        d->PulsanteAvanti->click();
    });
    attendiPasso2([f](TFormInserimentoArticoli *d) {
        // A new line proposes no VAT, as an operation outside its scope.
        EXPECT_EQ(s(d->IVA->currentText()), "0");
        EXPECT_EQ(s(d->Natura->currentData().toString()), "N2.2");
        // The line has no rate or nature and no default rate is passed, so riempi leaves both
        // boxes alone and the values proposed by the step go into the invoice.
        riempi(d, f.righe.first());
        d->PulsanteAvanti->click();
        d->PulsanteFatto->click();
    });
    attendiPasso3([](TFormInserimentoIVA *d) {
        EXPECT_EQ(d->EditRitenuta->value(), 0);
        EXPECT_TRUE(d->CheckBollo->isChecked());
        d->PulsanteFatto->click();
    });
    finestra().PulsanteNuovoClick();
    ASSERT_TRUE(ui.vuota());

    const QStringList pagina = testiPagina();
    EXPECT_TRUE(pagina.contains(FatturaElettronica::kLegendaForfettario)) << s(pagina.join(u'|'));
    EXPECT_TRUE(pagina.contains(QStringLiteral("Senza ritenuta."))) << s(pagina.join(u'|'));
    EXPECT_TRUE(pagina.contains(QStringLiteral("80,00 €."))) << s(pagina.join(u'|'));
    const QByteArray xml = xmlValido();
    EXPECT_EQ(s(valore(xml, QStringLiteral("RegimeFiscale"))), "RF19");
    // The nature appears twice: once on the invoice line and once in the VAT summary block.
    EXPECT_EQ(valori(xml, QStringLiteral("Natura")), QStringList({QStringLiteral("N2.2"), QStringLiteral("N2.2")}));
    EXPECT_EQ(s(valore(xml, QStringLiteral("ImportoBollo"))), "2.00");
    // The stamp duty of 2.00 is declared but not added: the total stays at the 80.00 of the line.
    EXPECT_EQ(s(valore(xml, QStringLiteral("ImportoTotaleDocumento"))), "80.00");
    EXPECT_FALSE(xml.contains("<DatiRitenuta>"));

    // Another regime prints no legend.
    ditta.first();
    ditta.edit();
    ditta.fieldByName(QStringLiteral("RegimeFiscale")).setAsString(QStringLiteral("RF01"));
    ditta.post();
    // The page has to be prepared again after the company record changes, since testiPagina reads
    // the pages already prepared.
    mostrata().mostra();
    EXPECT_FALSE(testiPagina().contains(FatturaElettronica::kLegendaForfettario));
}

} // namespace
