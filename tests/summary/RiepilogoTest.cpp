// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NotaCampo.h"
#include "app/ProgrammaFixture.h"
#include "archive/IndiceAnno.h"
#include "platform/CampoData.h"
#include "platform/FormeTesto.h"
#include "report/AnteprimaReport.h"
#include "summary/CostruzioneRiepilogo.h"
#include "summary/ModuloRiepilogo.h"
#include "summary/TFormAnteprimaRiepilogo.h"
#include "summary/TFormSceltaRiepilogo.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <map>
#include <random>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QDateEdit>
#include <QLabel>
#include <QStatusBar>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// Tests the invoice summary from the choice dialog to the preview, the printing and the exported
// files, then the functions that build it. The first cases write a year index to disk, start the
// program, open the dialog from its menu action and look at the preview from a callback. Since
// dialogs are answered by a script, an expectation is registered before the click that needs it.
// The later cases use a bare TDC without windows and compare two ways of reaching the same rows,
// sums or first page.
std::string s(const QString &q) { return q.toStdString(); }

// One invoice for scriviIndice(). iva and ritenuta are percentages: 100 with 22 and 20 gives a tax
// of 22,00 and a withholding of 20,00. The defaults let a test that cares about rows alone give
// number, date and customer.
struct Fattura
{
    int numero;
    QDate data;
    const char *cliente;
    double imponibile = 100;
    double iva = 22;
    double ritenuta = 0;
};

class RiepilogoTest : public ProgrammaTest
{
protected:
    // The summary's amounts and dates are compared as Italian text, so the locale is set for each
    // test and taken away again in TearDown.
    void SetUp() override { FormeTesto::impostaLocale(QLocale(QLocale::Italian, QLocale::Italy)); }
    void TearDown() override { FormeTesto::impostaLocale(std::nullopt); }

    // A year index file, as the commit writes it.
    void scriviIndice(int anno, const std::vector<Fattura> &fatture)
    {
        // Built on the program's own field list, so the file has the fields the program looks for
        // when it loads a year.
        Table t(QStringLiteral("Indice"));
        t.setFields(TDC::campiFatture());
        for (const Fattura &f : fatture) {
            t.append();
            t.fieldByName(QStringLiteral("Fattura")).setAsInteger(f.numero);
            t.fieldByName(QStringLiteral("Data")).setAsDate(f.data);
            t.fieldByName(QStringLiteral("Denominazione")).setAsString(QString::fromUtf8(f.cliente));
            t.fieldByName(QStringLiteral("ImportoTotale")).setAsFloat(f.imponibile);
            t.fieldByName(QStringLiteral("IVA")).setAsFloat(f.iva);
            t.fieldByName(QStringLiteral("Ritenuta")).setAsFloat(f.ritenuta);
            t.fieldByName(QStringLiteral("Acconto")).setAsFloat(0);
            t.post();
        }
        // Some tests write an index before the program is started, when the folder may not exist
        // yet. mkpath() also succeeds when it does.
        QDir().mkpath(percorso(QStringLiteral("Data")));
        t.saveToFile(IndiceAnno::percorsoIndice(cartella(), QString::number(anno)));
    }

    void aggiungiCliente(const QString &nome)
    {
        // The register belongs to the running program, so this is called after avvia() or
        // avviaConModelli().
        Table &c = programma->DC.TabellaClienti;
        c.append();
        c.fieldByName(QStringLiteral("Denominazione")).setAsString(nome);
        c.post();
    }

    // The program with its templates installed, as a summary needs them.
    void avviaConModelli()
    {
        avvia();
        installaModelli();
    }

    TFormSceltaRiepilogo &scelta() { return *programma->Riepilogo->FormSceltaRiepilogo; }
    TFormAnteprimaRiepilogo &anteprima() { return *programma->Riepilogo->FormAnteprimaRiepilogo; }

    // "Riepilogo fatture..." from the menu; `guida` fills the dialog in and presses its buttons.
    void apriRiepilogo(std::function<void(TFormSceltaRiepilogo *)> guida)
    {
        // The callback has to be registered before the action is triggered, because the trigger
        // opens the dialog. When this helper returns, the dialog has been dealt with, and callers
        // read the summary table right after it.
        QAction *voce = finestra().findChild<QAction *>(QStringLiteral("PopupRiepilogoFatture"));
        ASSERT_TRUE(voce);
        ui.attendiDialogo<TFormSceltaRiepilogo>(std::move(guida));
        voce->trigger();
        ui.verifica();
    }

    // Year, period and customer chosen, "Riepilogo" pressed; `vista` looks at the preview
    // before Esci closes it.
    void riepilogo(const QString &anno, const QDate &da, const QDate &a, const QString &cliente,
                   std::function<void(TFormAnteprimaRiepilogo *)> vista = {})
    {
        apriRiepilogo([&](TFormSceltaRiepilogo *d) {
            // The year comes first: choosing it sets both dates to the whole year and would
            // overwrite a period entered before.
            d->EditAnno->impostaAnno(anno);
            // An invalid date means that the test keeps the default, the first or the last day of
            // the year.
            if (da.isValid())
                d->EditDa->setDate(da);
            if (a.isValid())
                d->EditA->setDate(a);
            // findText() returns the first exact match. A customer of the register who is also
            // called "Tutti i clienti" cannot be reached this way, so the test about that name
            // sets the index itself. A name that is missing gives -1 and is caught by the check
            // below.
            d->EditDenominazione->setCurrentIndex(d->EditDenominazione->findText(cliente));
            ASSERT_EQ(s(d->EditDenominazione->currentText()), s(cliente));
            // The preview opens from within the click on PulsanteRiepilogoCliente, so it is
            // announced first. Clicking Esci closes it, and the choice dialog with it.
            ui.attendiDialogo<TFormAnteprimaRiepilogo>([&](TFormAnteprimaRiepilogo *p) {
                if (vista)
                    vista(p);
                p->Esci->click();
            });
            d->PulsanteRiepilogoCliente->click();
        });
    }

    // The rows of TabellaFattureReport as "customer number".
    QStringList righe()
    {
        // Cells are read by position: 0 is the invoice number and 2 the customer. A change in the
        // order of the fields would have to be followed here.
        const Table &t = programma->DC.TabellaFattureReport;
        QStringList out;
        for (int r = 0; r < t.rowCount(); ++r)
            out << QStringLiteral("%1 %2").arg(t.rowAt(r)[2].text).arg(t.rowAt(r)[0].integer);
        return out;
    }

    // The texts of all pages in drawing order, empty ones left out. Tests join them with a bar to
    // check that cells follow one another.
    static QStringList testi(const TFormAnteprimaRiepilogo &p)
    {
        QStringList out;
        for (const Report::Pagina &pagina : p.Anteprima->preparato().pages)
            for (const Report::Elemento &it : pagina.items)
                if (it.kind == Report::Elemento::Tipo::Text && !it.text.isEmpty())
                    out << it.text;
        return out;
    }
};

// The first entry of the customer list, which the summary also prints as the customer's name when
// all are chosen.
const QString kTutti = QStringLiteral("Tutti i clienti");

TEST_F(RiepilogoTest, CreationSelectsTheCurrentYearAndLoadsItsIndex)
{
    const int anno = QDate::currentDate().year();
    // Written before the program starts, because the dialog loads the index of the current year
    // while it is being created.
    scriviIndice(anno, {{1, QDate(anno, 2, 3), "Alfa"}, {2, QDate(anno, 3, 4), "Beta"}});
    avvia();
    TFormSceltaRiepilogo &d = scelta();
    EXPECT_EQ(s(d.windowTitle()), "Parametri riepilogo");
    EXPECT_EQ(d.annoScelto(), anno);
    EXPECT_EQ(d.EditDa->date(), QDate(anno, 1, 1));
    EXPECT_EQ(d.EditA->date(), QDate(anno, 12, 31));
    EXPECT_EQ(programma->DC.TabellaFatture.rowCount(), 2);
    EXPECT_TRUE(d.EditDa->calendarWidget());
    EXPECT_FALSE(d.EditAnno->isEditable());
    EXPECT_EQ(d.EditAnno->itemText(0), QStringLiteral("2005"));
    // The list runs from 2005 to the year after the current one.
    EXPECT_EQ(d.EditAnno->itemText(d.EditAnno->count() - 1), QString::number(anno + 1));
    EXPECT_EQ(d.Aiuto->toPlainText().split(u'\n').size(), 5);
}

TEST_F(RiepilogoTest, ChoosingAYearSetsTheWholeYearWithoutAMessage)
{
    scriviIndice(2021, {{1, QDate(2021, 6, 1), "Alfa"}});
    avvia();
    apriRiepilogo([&](TFormSceltaRiepilogo *d) {
        d->EditAnno->impostaAnno(QStringLiteral("2021"));
        EXPECT_EQ(d->EditDa->date(), QDate(2021, 1, 1));
        EXPECT_EQ(d->EditA->date(), QDate(2021, 12, 31));
        EXPECT_EQ(programma->DC.TabellaFatture.rowCount(), 1);
        // No index exists for 2019. The table is emptied rather than left with the rows of 2021,
        // and no message appears.
        d->EditAnno->impostaAnno(QStringLiteral("2019"));
        EXPECT_EQ(d->EditDa->date(), QDate(2019, 1, 1));
        EXPECT_EQ(d->EditA->date(), QDate(2019, 12, 31));
        EXPECT_EQ(programma->DC.TabellaFatture.rowCount(), 0);
        d->PulsanteAnnulla->click();
    });
    EXPECT_TRUE(ui.messaggi.isEmpty());
}

TEST_F(RiepilogoTest, APeriodDateOutsideTheYearIsReportedAndSetBack)
{
    avvia();
    struct Caso
    {
        const char *campo;
        QDate scelta;
        QDate attesa;
    };
    // Each field is tried on both sides of the year, including the days right next to it. "Da"
    // goes back to the first day of the year and "A" to the last, whichever side the wrong date
    // was on.
    const Caso casi[] = {
        {"EditDa", QDate(2023, 5, 1), QDate(2024, 1, 1)},
        {"EditDa", QDate(2025, 1, 1), QDate(2024, 1, 1)},
        {"EditA", QDate(2025, 2, 1), QDate(2024, 12, 31)},
        {"EditA", QDate(2023, 12, 31), QDate(2024, 12, 31)},
    };
    apriRiepilogo([&](TFormSceltaRiepilogo *d) {
        d->EditAnno->impostaAnno(QStringLiteral("2024"));
        for (const Caso &c : casi) {
            CampoData *campo = d->findChild<CampoData *>(QString::fromLatin1(c.campo));
            ASSERT_TRUE(campo);
            ui.attendiMessaggio(QStringLiteral("Selezionare una data compatibile con l'anno di riferimento"));
            // The message opens from within setDate(), so it is announced just before and checked
            // just after, once for each case.
            campo->setDate(c.scelta);
            ui.verifica();
            EXPECT_EQ(campo->date(), c.attesa) << c.campo << " " << s(c.scelta.toString());
            EXPECT_EQ(s(ui.messaggi.last().didascalia), "Errore");
            EXPECT_EQ(ui.messaggi.last().icona, QMessageBox::Critical);
        }
        // Typed: one message once the date is read, on Enter or on leaving the field.
        d->EditDa->clear();
        QTest::keyClicks(d->EditDa, QStringLiteral("5-3-23"));
        // Announced after the typing and before Enter, since it is Enter that makes the field read
        // the date.
        ui.attendiMessaggio(QStringLiteral("Selezionare una data compatibile con l'anno di riferimento"));
        QTest::keyClick(d->EditDa, Qt::Key_Return);
        ui.verifica();
        EXPECT_EQ(d->EditDa->date(), QDate(2024, 1, 1));

        // Inside the year nothing is said, even with "Da" after "A".
        d->EditDa->setDate(QDate(2024, 9, 1));
        d->EditA->setDate(QDate(2024, 3, 1));
        EXPECT_EQ(d->EditDa->date(), QDate(2024, 9, 1));
        d->PulsanteAnnulla->click();
    });
    // Four cases of the table and the typed date; the dates inside the year add nothing.
    EXPECT_EQ(ui.messaggi.size(), 5);
}

// A period date that cannot be read stays as typed with its note, and no summary is built
// on a date the user did not see.
TEST_F(RiepilogoTest, AnUnreadablePeriodDateStopsRiepilogoUntilMended)
{
    avviaConModelli();
    // Written after the start this time: the index is read when the year is chosen in the dialog.
    scriviIndice(2024, {{1, QDate(2024, 2, 10), "Alfa", 100, 22, 0}, {2, QDate(2024, 6, 1), "Beta", 50, 22, 0}});
    apriRiepilogo([&](TFormSceltaRiepilogo *d) {
        d->EditAnno->impostaAnno(QStringLiteral("2024"));
        d->EditDenominazione->setCurrentIndex(0);
        // One text has the shape of a date but names a day that does not exist, the other is no
        // date at all. Both must be kept as typed.
        for (const QString &testo : {QStringLiteral("31/02/2024"), QStringLiteral("abc")}) {
            d->EditDa->setText(testo);
            d->PulsanteRiepilogoCliente->click(); // no preview is asked for
            EXPECT_EQ(s(d->EditDa->text()), s(testo));
            EXPECT_EQ(s(NotaCampo::testo(d->EditDa)), s(QStringLiteral("Data non valida: ") + testo));
        }
        // A readable date clears the note and lets the summary go ahead. Starting on 1 March
        // leaves out the invoice of 10 February, so only Beta's remains.
        d->EditDa->setText(QStringLiteral("1/3/2024"));
        EXPECT_EQ(s(NotaCampo::testo(d->EditDa)), "");
        ui.attendiDialogo<TFormAnteprimaRiepilogo>([](TFormAnteprimaRiepilogo *p) { p->Esci->click(); });
        d->PulsanteRiepilogoCliente->click();
    });
    EXPECT_EQ(righe(), QStringList{QStringLiteral("Beta 2")});
    EXPECT_TRUE(ui.messaggi.isEmpty());
}

TEST_F(RiepilogoTest, ThePeriodIncludesItsFirstAndLastDay)
{
    // For the period from 10 March to 20 June, invoices 2 and 4 lie exactly on its ends and
    // invoices 1 and 5 one day outside.
    scriviIndice(2024, {{1, QDate(2024, 3, 9), "Alfa"},
                        {2, QDate(2024, 3, 10), "Alfa"},
                        {3, QDate(2024, 6, 15), "Beta"},
                        {4, QDate(2024, 6, 20), "Alfa"},
                        {5, QDate(2024, 6, 21), "Alfa"}});
    avviaConModelli();
    aggiungiCliente(QStringLiteral("Alfa"));
    struct Caso
    {
        QDate da, a;
        const char *cliente;
        QStringList attese;
    };
    const Caso casi[] = {
        {QDate(2024, 3, 10), QDate(2024, 6, 20), "Tutti i clienti", {"Alfa 2", "Alfa 4", "Beta 3"}},
        {QDate(2024, 3, 10), QDate(2024, 6, 20), "Alfa", {"Alfa 2", "Alfa 4"}},
        {QDate(2024, 6, 15), QDate(2024, 6, 15), "Tutti i clienti", {"Beta 3"}},
        // "Da" after "A": no message, no rows.
        {QDate(2024, 6, 20), QDate(2024, 3, 10), "Tutti i clienti", {}},
        {QDate(2024, 6, 20), QDate(2024, 3, 10), "Alfa", {}},
    };
    for (const Caso &c : casi) {
        // The cases run one after the other on the same program, so each also shows that the rows
        // of the summary before are gone.
        riepilogo(QStringLiteral("2024"), c.da, c.a, QString::fromUtf8(c.cliente));
        EXPECT_EQ(righe(), c.attese) << s(c.da.toString()) << " " << s(c.a.toString()) << " " << c.cliente;
    }
    EXPECT_TRUE(ui.messaggi.isEmpty());
}

TEST_F(RiepilogoTest, AllCustomersComeByNameThenNumberAndTheOrderStays)
{
    // "beta" and "Beta" are two customers, and the numbers 2 and 10 would change places if they
    // were compared as text.
    scriviIndice(2024, {{1, QDate(2024, 1, 5), "Beta"},
                        {2, QDate(2024, 1, 6), "Alfa"},
                        {3, QDate(2024, 1, 7), "Beta"},
                        {4, QDate(2024, 1, 8), "beta"},
                        {10, QDate(2024, 1, 9), "Alfa"}});
    avviaConModelli();
    aggiungiCliente(QStringLiteral("Beta"));

    // Before any all-customers summary a customer's rows come in index order.
    riepilogo(QStringLiteral("2024"), {}, {}, QStringLiteral("Beta"));
    // Invoice 4, of "beta", is missing: the customer's name is matched with its case.
    EXPECT_EQ(righe(), QStringList({"Beta 1", "Beta 3"}));

    riepilogo(QStringLiteral("2024"), {}, {}, kTutti);
    // Numbers compare as numbers (2 before 10); names by the locale, lower case first.
    EXPECT_EQ(righe(), QStringList({"Alfa 2", "Alfa 10", "beta 4", "Beta 1", "Beta 3"}));
    // The sort order belongs to the summary table and outlives the summary that set it, so the
    // one-customer summary that follows finds it still in place.
    EXPECT_EQ(s(programma->DC.TabellaFattureReport.sortFields()), "Denominazione;Fattura");

    riepilogo(QStringLiteral("2024"), {}, {}, QStringLiteral("Beta"));
    EXPECT_EQ(righe(), QStringList({"Beta 1", "Beta 3"}));
    EXPECT_EQ(s(programma->DC.TabellaFattureReport.sortFields()), "Denominazione;Fattura");
}

TEST_F(RiepilogoTest, TheCustomerNameMustMatchExactly)
{
    scriviIndice(2024, {{1, QDate(2024, 1, 5), "Rossi srl"},
                        {2, QDate(2024, 1, 6), "Tutti i clienti"},
                        {3, QDate(2024, 1, 7), "Bianchi"}});
    avviaConModelli();
    // Three near misses against the names in the index: another case, a space at the end, and a
    // customer named like the entry for all customers.
    for (const char *nome : {"Rossi SRL", "Rossi srl ", "Tutti i clienti"})
        aggiungiCliente(QString::fromUtf8(nome));

    // The list: "Tutti i clienti" first, then the register in its order, then the customers
    // of the year's invoices that the register lacks, by name.
    apriRiepilogo([&](TFormSceltaRiepilogo *d) {
        auto voci = [d] {
            QStringList out;
            for (int i = 0; i < d->EditDenominazione->count(); ++i)
                out << d->EditDenominazione->itemText(i);
            return out;
        };
        d->EditAnno->impostaAnno(QString::number(QDate::currentDate().year())); // no invoices
        EXPECT_EQ(voci(), QStringList({"Tutti i clienti", "Rossi SRL", "Rossi srl ", "Tutti i clienti"}));
        // The second entry of the register, chosen before the list is rebuilt for 2024. The
        // rebuild adds names after the register, so the entry keeps its position.
        d->EditDenominazione->setCurrentIndex(2);
        d->EditAnno->impostaAnno(QStringLiteral("2024"));
        EXPECT_EQ(voci(), QStringList({"Tutti i clienti", "Rossi SRL", "Rossi srl ", "Tutti i clienti", "Bianchi",
                                       "Rossi srl"}));
        EXPECT_EQ(d->EditDenominazione->currentIndex(), 2); // the choice stays
        d->PulsanteAnnulla->click();
    });

    // The index has "Rossi srl". The names from the register differ from it by case or by the
    // final space, so neither finds an invoice and no attempt is made to match them loosely.
    for (const char *nome : {"Rossi SRL", "Rossi srl "}) {
        riepilogo(QStringLiteral("2024"), {}, {}, QString::fromUtf8(nome));
        EXPECT_TRUE(righe().isEmpty()) << nome;
    }
    // The register's own "Tutti i clienti" is the all-customers summary.
    apriRiepilogo([&](TFormSceltaRiepilogo *d) {
        d->EditAnno->impostaAnno(QStringLiteral("2024"));
        // Entry 3 is the customer from the register, not the fixed entry 0. The two have the same
        // text and lead to the same summary.
        d->EditDenominazione->setCurrentIndex(3);
        ui.attendiDialogo<TFormAnteprimaRiepilogo>([&](TFormAnteprimaRiepilogo *p) {
            QVariant v;
            p->ReportGetValue(QStringLiteral("VarCliente"), v);
            EXPECT_EQ(s(v.toString()), "Tutti i clienti");
            p->Esci->click();
        });
        d->PulsanteRiepilogoCliente->click();
    });
    EXPECT_EQ(righe(), QStringList({"Bianchi 3", "Rossi srl 1", "Tutti i clienti 2"}));
}

TEST_F(RiepilogoTest, BuildingReadsTheSelectedYearWhateverWasLoadedSince)
{
    scriviIndice(2023, {{1, QDate(2023, 4, 1), "Vecchio"}});
    scriviIndice(2024, {{1, QDate(2024, 4, 1), "Nuovo"}});
    avviaConModelli();
    apriRiepilogo([&](TFormSceltaRiepilogo *d) {
        d->EditAnno->impostaAnno(QStringLiteral("2024"));
        // What the load dialog does when the user looks at another year.
        IndiceAnno::ProssimoNumeroFattura(programma->DC, QStringLiteral("2023"));
        ui.attendiDialogo<TFormAnteprimaRiepilogo>([](TFormAnteprimaRiepilogo *p) { p->Esci->click(); });
        d->PulsanteRiepilogoCliente->click();
    });
    EXPECT_EQ(righe(), QStringList({"Nuovo 1"}));

    // A commit of the other year changed the file on disk since: the summary reads it anew.
    scriviIndice(2024, {{1, QDate(2024, 4, 1), "Nuovo"}, {2, QDate(2024, 4, 2), "Nuovo"}});
    // The table holds 2023 again while the file of 2024 has gained an invoice. Both rows can
    // appear only if the summary goes back to the file.
    IndiceAnno::ProssimoNumeroFattura(programma->DC, QStringLiteral("2023"));
    riepilogo(QStringLiteral("2024"), {}, {}, kTutti);
    EXPECT_EQ(righe(), QStringList({"Nuovo 1", "Nuovo 2"}));
}

TEST_F(RiepilogoTest, TheTemplateIsToldTheYearTheCustomerAndTheCurrency)
{
    scriviIndice(2024, {{7, QDate(2024, 2, 1), "Alfa"}});
    avviaConModelli();
    aggiungiCliente(QStringLiteral("Alfa"));
    // Set to a text with its own full stop, so the amounts below show that the currency is printed
    // as configured.
    programma->Generali.ValutaPredefinita = QStringLiteral("€.");
    struct Caso
    {
        const char *cliente;
        const char *varCliente;
    };
    for (const Caso &c : {Caso{"Tutti i clienti", "Tutti i clienti"}, Caso{"Alfa", "Alfa"}}) {
        // The period holds the single invoice of 1 February, 100 plus 22 percent, so its total of
        // 122,00 can be looked for in either summary.
        riepilogo(QStringLiteral("2024"), QDate(2024, 1, 15), QDate(2024, 3, 31), QString::fromUtf8(c.cliente),
                  [&](TFormAnteprimaRiepilogo *p) {
                      // Asks the form as the engine would. A QVariant that comes back invalid
                      // means that the name was not answered here.
                      auto valore = [p](const char *nome) {
                          QVariant v;
                          p->ReportGetValue(QString::fromLatin1(nome), v);
                          return v;
                      };
                      EXPECT_EQ(s(valore("VarAnno").toString()), "2024");
                      EXPECT_EQ(s(valore("VarCliente").toString()), c.varCliente);
                      EXPECT_EQ(s(valore("VarValuta").toString()), "€.");
                      EXPECT_EQ(s(valore("VarDa").toString()), "15/01/2024");
                      EXPECT_EQ(s(valore("VarA").toString()), "31/03/2024");
                      // Any other name is the engine's: fields, the template's own variables.
                      for (const char *altro : {"varanno", "DbSourceFattureReport.Fattura", "Imponibile", "PAGE"})
                          EXPECT_FALSE(valore(altro).isValid()) << altro;
                      const QStringList t = testi(*p);
                      for (const QString &atteso :
                           {QStringLiteral("Anno 2024"), QString::fromUtf8(c.varCliente),
                            QStringLiteral("dal 15/01/2024 al 31/03/2024"), QStringLiteral("Importi in €."),
                            QStringLiteral("122,00 €.")})
                          EXPECT_TRUE(t.contains(atteso)) << s(atteso) << "\n" << s(t.join(u'|'));
                  });
    }
}

TEST_F(RiepilogoTest, TheSummaryListsTheInvoicesWithSubtotalsPerCustomerAndTotals)
{
    // Beta: 100 + 1234,50 = 1334,50 taxable, tax 22 + 123,45 = 145,45, together 1479,95. Alfa adds
    // 200 and 44. The summary therefore ends at 1534,50 and 189,45, which make 1723,95.
    scriviIndice(2024, {{1, QDate(2024, 1, 10), "Beta", 100, 22, 20},
                        {2, QDate(2024, 2, 15), "Alfa", 200, 22, 0},
                        {3, QDate(2024, 12, 31), "Beta", 1234.5, 10, 0}});
    avviaConModelli();
    aggiungiCliente(QStringLiteral("Beta"));
    programma->Generali.ValutaPredefinita = QStringLiteral("€.");

    riepilogo(QStringLiteral("2024"), {}, {}, kTutti, [](TFormAnteprimaRiepilogo *p) {
        const QStringList t = testi(*p);
        // Joined with a bar, neighbouring cells can be checked in one search: the text matches
        // only if the values stand side by side in this order.
        const QString tutto = t.join(u'|');
        // Per invoice: number, date, customer, taxable, rates, and the amounts the template computes.
        EXPECT_TRUE(tutto.contains(QStringLiteral("1|10/01/2024|Beta|100,00|22%|20%|22,00|20,00|122,00"))) << s(tutto);
        EXPECT_TRUE(tutto.contains(QStringLiteral("3|31/12/2024|Beta|1.234,50|10%|0%|123,45|0,00|1.357,95")))
            << s(tutto);
        // A customer's group: its heading, its rows, its totals.
        EXPECT_TRUE(tutto.contains(QStringLiteral("Alfa|2|15/02/2024|Alfa|200,00|22%|0%|44,00|0,00|244,00|"
                                                  "Totale Alfa|1 fattura|200,00|44,00|0,00|244,00")))
            << s(tutto);
        EXPECT_TRUE(tutto.contains(QStringLiteral("Totale Beta|2 fatture|1.334,50|145,45|20,00|1.479,95")))
            << s(tutto);
        EXPECT_TRUE(tutto.contains(QStringLiteral("Totale generale|3 fatture|1.534,50|189,45|20,00|1.723,95")))
            << s(tutto);
        // The closing figures: the total of 1.723,95 less the withholding of 20,00 leaves
        // 1.703,95.
        for (const char *atteso : {"RIEPILOGO FATTURE", "Anno 2024", "Tutti i clienti", "dal 01/01/2024 al 31/12/2024",
                                   "1.723,95 €.", "- 20,00 €.", "1.703,95 €.", "Pagina 1 di 1"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(atteso))) << atteso << "\n" << s(tutto);
        // The group heading comes before each customer's rows, Alfa first.
        EXPECT_LT(t.indexOf(QStringLiteral("Alfa")), t.indexOf(QStringLiteral("Beta")));
    });

    // One customer: no subtotals, the same totals for its rows.
    riepilogo(QStringLiteral("2024"), {}, {}, QStringLiteral("Beta"), [](TFormAnteprimaRiepilogo *p) {
        const QString tutto = testi(*p).join(u'|');
        // With a single customer a subtotal would just repeat the general total, so its line is
        // not expected.
        EXPECT_FALSE(tutto.contains(QStringLiteral("Totale Beta"))) << s(tutto);
        EXPECT_TRUE(tutto.contains(QStringLiteral("Totale generale|2 fatture|1.334,50|145,45|20,00|1.479,95")))
            << s(tutto);
    });

    // No invoice in the period: said so, no totals.
    riepilogo(QStringLiteral("2024"), QDate(2024, 3, 1), QDate(2024, 3, 31), kTutti, [](TFormAnteprimaRiepilogo *p) {
        // March has no invoices. The preview opens all the same, with a sentence in place of the
        // totals.
        const QStringList t = testi(*p);
        EXPECT_TRUE(t.contains(QStringLiteral("Nessuna fattura nel periodo selezionato."))) << s(t.join(u'|'));
        EXPECT_FALSE(t.contains(QStringLiteral("Totale generale")));
    });
}

TEST_F(RiepilogoTest, ALongSummaryRunsOverPagesWithHeadingsAndPageNumbers)
{
    std::vector<Fattura> fatture;
    // Every third invoice goes to Beta, so there are 100 for Alfa and 50 for Beta. 150 days after
    // 1 January is still in May, which keeps each date inside the year.
    for (int i = 1; i <= 150; ++i)
        fatture.push_back({i, QDate(2024, 1, 1).addDays(i), i % 3 ? "Alfa" : "Beta", 10.0 * i, 22, 0});
    scriviIndice(2024, fatture);
    avviaConModelli();
    riepilogo(QStringLiteral("2024"), {}, {}, kTutti, [](TFormAnteprimaRiepilogo *p) {
        const int pagine = p->Anteprima->numeroPagine();
        ASSERT_GE(pagine, 3);
        const QStringList t = testi(*p);
        // Every column heading, the totals and the VAT breakdown.
        EXPECT_EQ(t.count(QStringLiteral("Imponibile")), pagine + 2);
        // One page fewer than the total goes with this running title, so a summary of a single
        // page does not have it at all.
        EXPECT_EQ(t.count(QStringLiteral("Riepilogo fatture 2024")), pagine - 1);
        // arg() fills both markers with the same number, which gives the text of the last page.
        EXPECT_TRUE(t.contains(QStringLiteral("Pagina %1 di %1").arg(pagine)));
        EXPECT_TRUE(t.contains(QStringLiteral("Totale generale")));
        EXPECT_TRUE(t.contains(QStringLiteral("150 fatture")));
        // Every item stays inside its page's margins.
        for (const Report::Pagina &pg : p->Anteprima->preparato().pages) {
            // The allowed area leaves 39 points on either side, 33 at the top and 62 - 33 = 29 at
            // the bottom.
            const QRectF margini(39, 33, pg.size.width() - 78, pg.size.height() - 62);
            for (const Report::Elemento &it : pg.items) {
                // A line may run from right to left or upwards, which gives a negative size, so
                // the rectangle is put in order first. Testing two opposite corners also works for
                // a line that has no width or no height.
                const QRectF r = it.rect.normalized();
                EXPECT_TRUE(margini.contains(r.topLeft()) && margini.contains(r.bottomRight())) << s(it.text);
            }
        }
    });
}

TEST_F(RiepilogoTest, ThePreviewZoomsWithinItsLimitsAndKeepsTheZoomForTheNextSummary)
{
    scriviIndice(2024, {{1, QDate(2024, 1, 5), "Alfa"}});
    avviaConModelli();
    riepilogo(QStringLiteral("2024"), {}, {}, kTutti, [](TFormAnteprimaRiepilogo *p) {
        EXPECT_EQ(s(p->windowTitle()), "Anteprima Riepilogo");
        EXPECT_TRUE(p->windowState() & Qt::WindowMaximized);
        AnteprimaReport *a = p->Anteprima;
        // A first summary opens at 100; the changes made below are what the next ones have to
        // find.
        EXPECT_EQ(a->zoom(), 100);
        struct Caso
        {
            double da;
            QToolButton *pulsante;
            double atteso;
        };
        // The buttons follow the rule of the preview itself: a step is allowed below 800 going up
        // and above 20 going down. So 790 ends at 810, 30 ends at 10, and 800, 810 and 20 do not
        // move.
        for (const Caso &c : {Caso{800, p->AvantiBottone, 800}, Caso{790, p->AvantiBottone, 810},
                              Caso{810, p->AvantiBottone, 810}, Caso{100, p->AvantiBottone, 120},
                              Caso{20, p->IndietroBottone, 20}, Caso{30, p->IndietroBottone, 10},
                              Caso{100, p->IndietroBottone, 80}}) {
            a->zoomFisso(c.da);
            c.pulsante->click();
            EXPECT_DOUBLE_EQ(a->zoom(), c.atteso) << s(c.pulsante->objectName()) << " from " << c.da;
        }
        p->Normale->click();
        // The page-width mode is a state of its own and not just a zoom value. A press on either
        // zoom button or a fixed zoom ends it, and 140 is what is left for the next summary.
        EXPECT_TRUE(a->modoLarghezzaPagina());
        p->IndietroBottone->click();
        a->zoomFisso(140);
    });
    riepilogo(QStringLiteral("2024"), {}, {}, kTutti, [](TFormAnteprimaRiepilogo *p) {
        EXPECT_EQ(p->Anteprima->zoom(), 140);
        // Leaves the preview in page-width mode, which the third summary must find again.
        p->Normale->click();
    });
    riepilogo(QStringLiteral("2024"), {}, {}, kTutti,
              [](TFormAnteprimaRiepilogo *p) { EXPECT_TRUE(p->Anteprima->modoLarghezzaPagina()); });
}

TEST_F(RiepilogoTest, ThePreviewToolbarEsciPlacementAndPrinting)
{
    avviaConModelli();
    // No index was written for 2024, so this is the preview of an empty summary: a single page, as
    // the status bar says below.
    riepilogo(QStringLiteral("2024"), {}, {}, kTutti, [&](TFormAnteprimaRiepilogo *p) {
        QStringList nomi;
        for (QToolButton *b : p->BarraPulsanti->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
            if (b->isVisible())
                nomi << b->objectName() + u':' + b->text();
        // The buttons are sorted by their place on the screen, so the list below checks the order
        // the user sees and not the order of creation. The part before the colon is the object
        // name that finds the button again.
        std::sort(nomi.begin(), nomi.end(), [p](const QString &x, const QString &y) {
            return p->findChild<QToolButton *>(x.section(u':', 0, 0))->x() <
                   p->findChild<QToolButton *>(y.section(u':', 0, 0))->x();
        });
        EXPECT_EQ(nomi, QStringList({"PulsanteStampa:&Stampa", "ImpostaStampante:&Imposta",
                                     "PulsanteEsporta:&Esporta", "AvantiBottone:&Avanti",
                                     "Normale:&Normale", "IndietroBottone:In&dietro", "Esci:Es&ci"}));

        // Esci is kept 12 pixels from the right edge of the window. The check is repeated after
        // each change of size, because the button has to be moved along.
        auto esciAlMargine = [p] {
            EXPECT_EQ(p->Esci->x(), p->frameGeometry().width() - p->Esci->width() - 12);
        };
        esciAlMargine();
        // The window opens maximised and has to leave that state before a new size is given to it.
        p->setWindowState(Qt::WindowNoState);
        p->resize(700, 500);
        esciAlMargine();
        p->resize(1000, 640);
        esciAlMargine();

        // The status bar shows the page and the zoom.
        EXPECT_EQ(s(p->BarraStato->findChild<QLabel *>(QStringLiteral("StatoPagina"))->text()), "Pagina 1 di 1");
        p->AvantiBottone->click();
        EXPECT_EQ(s(p->BarraStato->findChild<QLabel *>(QStringLiteral("StatoZoom"))->text()),
                  s(QStringLiteral("Zoom %1%").arg(qRound(p->Anteprima->zoom()))));

        // The printer setup goes through the seam; with no printer, printing says so.
        ui.attendiImpostaStampante(false);
        p->ImpostaStampante->click();
        ui.verifica();
        // Printing is tried only where no printer is installed; elsewhere the button is left
        // alone, so the test does not print on a real machine.
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            ui.attendiMessaggio(QStringLiteral("Impossibile stampare il riepilogo: nessuna stampante installata."));
            p->PulsanteStampa->click();
            ui.verifica();
        }
    });

    // Shown again, it opens maximised.
    riepilogo(QStringLiteral("2024"), {}, {}, kTutti,
              [](TFormAnteprimaRiepilogo *p) { EXPECT_TRUE(p->windowState() & Qt::WindowMaximized); });
}

TEST_F(RiepilogoTest, ClosingThePreviewClosesTheDialogWhichKeepsYearAndPeriodButNotTheCustomer)
{
    scriviIndice(2022, {{1, QDate(2022, 5, 5), "Alfa"}});
    avviaConModelli();
    aggiungiCliente(QStringLiteral("Alfa"));
    // The period is narrower than the year, so that a dialog which kept it can be told from one
    // that went back to the whole year.
    riepilogo(QStringLiteral("2022"), QDate(2022, 2, 1), QDate(2022, 8, 31), QStringLiteral("Alfa"));
    EXPECT_FALSE(scelta().isVisible());
    EXPECT_FALSE(anteprima().isVisible());

    aggiungiCliente(QStringLiteral("Beta"));
    apriRiepilogo([&](TFormSceltaRiepilogo *d) {
        EXPECT_EQ(s(d->EditAnno->anno()), "2022");
        EXPECT_EQ(d->EditDa->date(), QDate(2022, 2, 1));
        EXPECT_EQ(d->EditA->date(), QDate(2022, 8, 31));
        EXPECT_EQ(s(d->EditDenominazione->currentText()), "Tutti i clienti");
        // The fixed entry, Alfa and Beta. Alfa's invoice of 2022 adds no entry of its own because
        // the register has that name.
        EXPECT_EQ(d->EditDenominazione->count(), 3);
        d->PulsanteAnnulla->click();
    });
    // Its placement is kept under its own name.
    EXPECT_TRUE(reg.esisteSottochiave(QStringLiteral("SceltaRiepilogo")));
}

// A summary of many invoices shows its first page before its page count: the summary
// table is filled and the pages counted once that page is drawn, or anything more is asked
// of the pages, or the preview closes.
TEST_F(RiepilogoTest, ALargeSummaryShowsItsFirstPageBeforeItsCount)
{
    static const char *const nomi[] = {"Alfa", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"};
    std::vector<Fattura> fatture;
    int daFebbraio = 0;
    // 300 invoices shared evenly among six customers, 50 each. daFebbraio counts those from 1
    // February on, for the last part of the test.
    for (int i = 1; i <= 300; ++i) {
        fatture.push_back({i, QDate(2024, 1, 1).addDays(i % 360), nomi[i % 6]});
        daFebbraio += fatture.back().data >= QDate(2024, 2, 1);
    }
    scriviIndice(2024, fatture);
    avviaConModelli();
    const auto stato = [](TFormAnteprimaRiepilogo *p) {
        return s(p->findChild<QLabel *>(QStringLiteral("StatoPagina"))->text());
    };
    riepilogo(QStringLiteral("2024"), {}, {}, kTutti, [&](TFormAnteprimaRiepilogo *p) {
        // Up to here just the first page exists. The page count shows an ellipsis and the summary
        // table is still empty.
        EXPECT_TRUE(p->Anteprima->contoInArrivo());
        EXPECT_EQ(stato(p), "Pagina 1 di …");
        EXPECT_TRUE(righe().isEmpty());
        // Asking for the number of pages forces the rest of the work: after this call the count is
        // known, the status bar shows it and the table holds all 300 rows.
        const int pagine = p->Anteprima->numeroPagine();
        EXPECT_GT(pagine, 1);
        EXPECT_FALSE(p->Anteprima->contoInArrivo());
        EXPECT_EQ(stato(p), s(QStringLiteral("Pagina 1 di %1").arg(pagine)));
        EXPECT_EQ(righe().size(), 300);
    });
    // Drawn: the rest follows on its own.
    riepilogo(QStringLiteral("2024"), {}, {}, kTutti, [&](TFormAnteprimaRiepilogo *p) {
        ASSERT_TRUE(p->Anteprima->contoInArrivo());
        // repaint() draws at once, without waiting for the event loop. The count follows from the
        // loop, which the code below runs for at most five seconds, so a count that does not
        // arrive fails the test instead of hanging it.
        p->Anteprima->viewport()->repaint();
        QDeadlineTimer limite(5000);
        while (p->Anteprima->contoInArrivo() && !limite.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_FALSE(p->Anteprima->contoInArrivo());
        EXPECT_NE(stato(p), "Pagina 1 di …");
    });
    // Closed at once: the summary table holds the period's rows all the same.
    riepilogo(QStringLiteral("2024"), QDate(2024, 2, 1), {}, kTutti,
              [&](TFormAnteprimaRiepilogo *p) { EXPECT_TRUE(p->Anteprima->contoInArrivo()); });
    EXPECT_EQ(righe().size(), daFebbraio);
}

TEST_F(RiepilogoTest, AMissingTemplateGoesToTheErrorReportAndTheDialogStaysOpen)
{
    scriviIndice(2024, {{1, QDate(2024, 1, 5), "Alfa"}, {2, QDate(2024, 1, 6), "Beta"}});
    // Started without installing the templates, so the file named in the message does not exist.
    avvia();
    apriRiepilogo([&](TFormSceltaRiepilogo *d) {
        d->EditAnno->impostaAnno(QStringLiteral("2024"));
        ui.attendiMessaggio(QStringLiteral("Cannot open file %1.")
                                .arg(QDir::toNativeSeparators(percorso("Report/RiepilogoTuttiClienti.frf"))));
        d->PulsanteRiepilogoCliente->click();
        ui.verifica();
        EXPECT_TRUE(d->isVisible());
        // The summary table is filled and sorted before the template is opened, so its rows are
        // there although no preview came up.
        EXPECT_EQ(righe(), QStringList({"Alfa 1", "Beta 2"}));
        d->PulsanteAnnulla->click();
    });
}

TEST_F(RiepilogoTest, TheSummaryEndsWithTheVatOfEachRate)
{
    // Two invoices share the rate of 22: 300 taxable and 66 of tax. Beta's withholding is 20
    // percent of 200, that is 40; it has its own column and is not taken off the total of 366.
    scriviIndice(2024, {{1, QDate(2024, 1, 5), "Alfa", 100, 22, 0},
                        {2, QDate(2024, 2, 5), "Beta", 200, 22, 20},
                        {3, QDate(2024, 3, 5), "Alfa", 50, 10, 0},
                        {4, QDate(2024, 4, 5), "Gamma", 1000, 4, 0}});
    avviaConModelli();
    riepilogo(QStringLiteral("2024"), {}, {}, kTutti, [&](TFormAnteprimaRiepilogo *p) {
        const QStringList t = testi(*p);
        ASSERT_TRUE(t.contains(QStringLiteral("Riepilogo IVA per aliquota")));
        // The rate, its invoices, taxable, VAT, withholding and total, highest rate first.
        auto riga = [&](const char *aliquota) {
            // The label is followed by its five cells, hence the six texts. A rate that is missing
            // gives an empty list, which fails the comparison clearly instead of cutting at a
            // wrong place.
            const qsizetype i = t.indexOf(QString::fromUtf8(aliquota));
            return i < 0 ? QStringList() : t.mid(i, 6);
        };
        EXPECT_EQ(riga("IVA 22%"), (QStringList{"IVA 22%", "2 fatt.", "300,00", "66,00", "40,00", "366,00"}));
        EXPECT_EQ(riga("IVA 10%"), (QStringList{"IVA 10%", "1 fatt.", "50,00", "5,00", "0,00", "55,00"}));
        EXPECT_EQ(riga("IVA 4%"), (QStringList{"IVA 4%", "1 fatt.", "1.000,00", "40,00", "0,00", "1.040,00"}));
        EXPECT_LT(t.indexOf(QStringLiteral("IVA 22%")), t.indexOf(QStringLiteral("IVA 10%")));
        EXPECT_FALSE(t.contains(QStringLiteral("Altre aliquote")));
    });
}

TEST_F(RiepilogoTest, EsportaWritesThePdfOrTheCsvOfTheSummaryShown)
{
    scriviIndice(2024, {{1, QDate(2024, 1, 5), "Alfa", 100, 22, 0}});
    avviaConModelli();
    aggiungiCliente(QStringLiteral("Alfa"));
    QDir().mkpath(percorso("conti"));
    riepilogo(QStringLiteral("2024"), {}, {}, QStringLiteral("Alfa"), [&](TFormAnteprimaRiepilogo *p) {
        EXPECT_EQ(s(p->PulsanteEsporta->text()), "&Esporta");
        // The name is given without an extension, so the type chosen in the list decides: the file
        // read back further down is riepilogo.csv.
        ui.attendiFileDaSalvare(percorso("conti/riepilogo"), QStringLiteral("File CSV (*.csv)"));
        p->PulsanteEsporta->click();
        ui.attendiFileDaSalvare(percorso("conti/riepilogo.pdf"), QStringLiteral("File PDF (*.pdf)"));
        p->PulsanteEsporta->click();
    });
    EXPECT_EQ(s(ui.fileDialoghi.last()), "Esporta Riepilogo");
    EXPECT_EQ(s(ui.proposte[0]), s(percorso("Riepilogo fatture 2024 - Alfa.pdf")));
    // The second proposal starts in the folder of the first export and takes the extension of the
    // type used there. The name itself is made from the year and the customer.
    EXPECT_EQ(s(ui.proposte[1]), s(percorso("conti/Riepilogo fatture 2024 - Alfa.csv")));
    EXPECT_EQ(s(ui.filtriProposti[0]), "File PDF (*.pdf)");
    EXPECT_EQ(s(ui.filtriProposti[1]), "File CSV (*.csv)"); // the type chosen last

    QFile csv(percorso("conti/riepilogo.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // A row holds its kind, document, number, date, customer and rate, then the amounts. The last
    // one, the net, equals the total here because nothing was withheld or paid in advance.
    EXPECT_TRUE(csv.readAll().contains("Fattura;Fattura;1;05/01/2024;Alfa;22;100,00;22,00;0,00;122,00;0,00;122,00"));

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext missing";
    QProcess pdf;
    // The final dash sends the text to standard output, where it can be read without another file.
    pdf.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), percorso("conti/riepilogo.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(pdf.waitForFinished(30000));
    const QString testo = QString::fromUtf8(pdf.readAllStandardOutput());
    for (const char *atteso : {"RIEPILOGO FATTURE", "Alfa", "Riepilogo IVA per aliquota", "IVA 22%", "122,00"})
        EXPECT_TRUE(testo.contains(QString::fromUtf8(atteso))) << atteso << "\n" << s(testo);
}

// The CSV is one table, read back as a spreadsheet reads it: every row the same columns,
// the figures the summary prints, without grouping or currency.
TEST_F(RiepilogoTest, TheCsvIsATableWithEveryFigure)
{
    // The fifth customer has quotes and a semicolon in the name, the two characters that break a
    // row unless the field is quoted. Its tax is 271.6032, which is written as 271,60.
    scriviIndice(2024, {{1, QDate(2024, 1, 5), "Alfa", 100, 22, 0},
                        {2, QDate(2024, 2, 5), "Beta", 200, 22, 20},
                        {3, QDate(2024, 3, 5), "Alfa", 50, 10, 0},
                        {4, QDate(2024, 4, 5), "Gamma", 1000, 4, 0},
                        {5, QDate(2024, 5, 5), "Delta \"La; Bottega\"", 1234.56, 22, 0}});
    avviaConModelli();
    QDir().mkpath(percorso("conti"));
    riepilogo(QStringLiteral("2024"), {}, {}, kTutti, [&](TFormAnteprimaRiepilogo *p) {
        // The extension typed decides, whatever the type list says; the list follows it.
        ui.attendiFileDaSalvare(percorso("conti/tabella.csv"), QStringLiteral("File PDF (*.pdf)"));
        p->PulsanteEsporta->click();
        ui.attendiFileDaSalvare(percorso("conti/pagine.PDF"), QStringLiteral("File CSV (*.csv)"));
        p->PulsanteEsporta->click();
    });
    // The first file was saved as CSV because of the extension typed, although the list said PDF.
    // The second dialog therefore proposes CSV.
    EXPECT_EQ(s(ui.filtriProposti[1]), "File CSV (*.csv)");
    QFile pdf(percorso("conti/pagine.PDF"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The extension in capitals counts as well, so this file is a PDF although the list said CSV.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");

    QFile f(percorso("conti/tabella.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark, which tells a spreadsheet how to read the
    // accented letters.
    EXPECT_TRUE(f.read(3) == "\xEF\xBB\xBF");
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "python3 missing";
    QProcess lettore;
    // An independent reader takes the file apart. "utf-8-sig" drops the byte order mark, which
    // would otherwise stick to the first heading, and the empty newline setting leaves the line
    // ends to the csv module. The rows come back as JSON.
    lettore.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import csv, json, sys\n"
                                  "with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:\n"
                                  "    print(json.dumps(list(csv.reader(f, delimiter=';'))))"),
                   percorso("conti/tabella.csv")});
    ASSERT_TRUE(lettore.waitForFinished(30000));
    // This local array hides the fixture's righe() for the rest of the test.
    const QJsonArray righe = QJsonDocument::fromJson(lettore.readAllStandardOutput()).array();
    QList<QStringList> letto;
    for (const QJsonValue &r : righe) {
        QStringList campi;
        for (const QJsonValue &c : r.toArray())
            campi << c.toString();
        letto << campi;
    }
    const QString delta = QStringLiteral("Delta \"La; Bottega\"");
    // Every row has twelve columns, blank where a total has no value for them. The net is the
    // total less withholding and advance: 244,00 - 40,00 - 0,00 = 204,00 for Beta. The rows of the
    // rates add up to the row "Totale": 1534,56 + 50,00 + 1000,00 = 2584,56.
    const QList<QStringList> atteso = {
        {"Riga", "Documento", "Numero", "Data", "Cliente", "Aliquota IVA", "Imponibile", "IVA", "Ritenuta", "Totale",
         "Acconto", "Netto"},
        {"Fattura", "Fattura", "1", "05/01/2024", "Alfa", "22", "100,00", "22,00", "0,00", "122,00", "0,00", "122,00"},
        {"Fattura", "Fattura", "3", "05/03/2024", "Alfa", "10", "50,00", "5,00", "0,00", "55,00", "0,00", "55,00"},
        {"Totale cliente", "", "", "", "Alfa", "", "150,00", "27,00", "0,00", "177,00", "0,00", "177,00"},
        {"Fattura", "Fattura", "2", "05/02/2024", "Beta", "22", "200,00", "44,00", "40,00", "244,00", "0,00", "204,00"},
        {"Totale cliente", "", "", "", "Beta", "", "200,00", "44,00", "40,00", "244,00", "0,00", "204,00"},
        {"Fattura", "Fattura", "5", "05/05/2024", delta, "22", "1234,56", "271,60", "0,00", "1506,16", "0,00",
         "1506,16"},
        {"Totale cliente", "", "", "", delta, "", "1234,56", "271,60", "0,00", "1506,16", "0,00", "1506,16"},
        {"Fattura", "Fattura", "4", "05/04/2024", "Gamma", "4", "1000,00", "40,00", "0,00", "1040,00", "0,00",
         "1040,00"},
        {"Totale cliente", "", "", "", "Gamma", "", "1000,00", "40,00", "0,00", "1040,00", "0,00", "1040,00"},
        {"Totale", "", "", "", "", "", "2584,56", "382,60", "40,00", "2967,16", "0,00", "2927,16"},
        {"Totale aliquota", "", "", "", "", "22", "1534,56", "337,60", "40,00", "1872,16", "0,00", "1832,16"},
        {"Totale aliquota", "", "", "", "", "10", "50,00", "5,00", "0,00", "55,00", "0,00", "55,00"},
        {"Totale aliquota", "", "", "", "", "4", "1000,00", "40,00", "0,00", "1040,00", "0,00", "1040,00"},
    };
    // The sizes are checked first, since the loop below reads both lists with the same index.
    ASSERT_EQ(letto.size(), atteso.size()) << lettore.readAllStandardError().toStdString();
    for (qsizetype i = 0; i < atteso.size(); ++i)
        EXPECT_EQ(letto[i], atteso[i]) << i;
}

TEST_F(RiepilogoTest, ANewSummaryOpensAtTheTopOfItsFirstPage)
{
    std::vector<Fattura> molte;
    for (int n = 1; n <= 120; ++n)
        molte.push_back({n, QDate(2024, 1, 1).addDays(n), "Alfa"});
    scriviIndice(2024, molte);
    avviaConModelli();
    riepilogo(QStringLiteral("2024"), {}, {}, kTutti, [&](TFormAnteprimaRiepilogo *p) {
        ASSERT_GT(p->Anteprima->numeroPagine(), 1);
        // Five steps of 20 take the zoom from 100 to the 200 that the next summary has to show.
        for (int i = 0; i < 5; ++i)
            p->AvantiBottone->click();
        // The view is moved to the last page, so that a place carried over by mistake would be
        // noticed.
        p->Anteprima->mostraPagina(p->Anteprima->numeroPagine());
        EXPECT_GT(p->Anteprima->verticalScrollBar()->value(), 0);
    });
    riepilogo(QStringLiteral("2024"), {}, {}, kTutti, [&](TFormAnteprimaRiepilogo *p) {
        EXPECT_EQ(p->Anteprima->zoom(), 200); // the zoom carries over, the place does not
        EXPECT_EQ(p->Anteprima->paginaCorrente(), 1);
        EXPECT_EQ(p->Anteprima->verticalScrollBar()->value(), 0);
        EXPECT_EQ(p->Anteprima->horizontalScrollBar()->value(), 0);
    });
}

} // namespace

namespace {

// The summary table made from an index of the program's own fields, value by value, is the
// one made through the fields' texts, as for an index whose fields have other types.
TEST(RiepilogoRiempimento, ValueByValueMakesTheRowsTheFieldsMake)
{
    FormeTesto::impostaLocale(QLocale(QLocale::Italian, QLocale::Italy));
    // Fills an index, builds the summary of 2024 and returns its rows as text. With altriTipi the
    // number field is text instead of a number, so the index no longer has the program's own types
    // and the rows are made through the fields' texts.
    const auto riempi = [](TDC &dc, bool altriTipi) {
        QList<FieldDef> campi = TDC::campiFatture();
        if (altriTipi)
            campi[0] = FieldDef::string(QStringLiteral("Fattura"), 10);
        Table &t = dc.TabellaFatture;
        t.setFields(campi);
        struct R
        {
            int numero;
            QDate data;
            const char *nome;
            double totale, iva, ritenuta, acconto;
            // Optional, because a field that was not set differs from one set to zero: the first
            // is left null in the index, the second is stored.
            std::optional<double> importoIVA, importoRitenuta;
            const char *tipo, *riepilogo;
        };
        // Each row brings its own difficulty: half a cent in an amount, a given tax with an
        // explicit zero withholding, a date outside the period, no date, no customer, and a
        // negative amount under an accented name.
        const R righe[] = {
            {1, QDate(2024, 1, 5), "Beta", 100.005, 22, 20, 0, {}, {}, "", nullptr},
            {2, QDate(2024, 2, 6), "Alfa", 1234.5, 10, 0, 50, 123.45, 0, "TD04", "10|1234.50|123.45"},
            {3, QDate(2023, 12, 31), "Alfa", 10, 22, 0, 0, {}, {}, nullptr, nullptr},
            {4, QDate(), "Gamma", 10, 22, 0, 0, {}, {}, nullptr, nullptr},
            {5, QDate(2024, 12, 31), nullptr, 80, 0, 0, 0, 0, {}, "", "0N4|80.00|0.00"},
            {6, QDate(2024, 3, 1), "Àlfa", -5, 22, 20, 0, {}, 1, "TD01", nullptr},
        };
        for (const R &r : righe) {
            t.append();
            t.fieldByName(QStringLiteral("Fattura")).setAsInteger(r.numero);
            if (r.data.isValid())
                t.fieldByName(QStringLiteral("Data")).setAsDate(r.data);
            if (r.nome)
                t.fieldByName(QStringLiteral("Denominazione")).setAsString(QString::fromUtf8(r.nome));
            t.fieldByName(QStringLiteral("ImportoTotale")).setAsFloat(r.totale);
            t.fieldByName(QStringLiteral("IVA")).setAsFloat(r.iva);
            t.fieldByName(QStringLiteral("Ritenuta")).setAsFloat(r.ritenuta);
            t.fieldByName(QStringLiteral("Acconto")).setAsFloat(r.acconto);
            if (r.importoIVA)
                t.fieldByName(QStringLiteral("ImportoIVA")).setAsFloat(*r.importoIVA);
            if (r.importoRitenuta)
                t.fieldByName(QStringLiteral("ImportoRitenuta")).setAsFloat(*r.importoRitenuta);
            if (r.tipo)
                t.fieldByName(QStringLiteral("TipoDocumento")).setAsString(QString::fromLatin1(r.tipo));
            if (r.riepilogo)
                t.fieldByName(QStringLiteral("RiepilogoIVA")).setAsString(QString::fromLatin1(r.riepilogo));
            t.post();
        }
        Riepilogo::RiepilogoPeriodo(dc, QDate(2024, 1, 1), QDate(2024, 12, 31));
        QStringList out;
        const Table &report = dc.TabellaFattureReport;
        for (int i = 0; i < report.rowCount(); ++i) {
            QStringList campiRiga;
            const Row riga = report.rowAt(i);
            // A null is written apart from an empty text, so the two ways must also agree on which
            // fields were left unset.
            for (int c = 0; c < report.fieldCount(); ++c)
                campiRiga << (riga[size_t(c)].null ? QStringLiteral("<null>")
                                                   : valueText(report.fields()[c], riga[size_t(c)]));
            out << campiRiga.join(u'|');
        }
        return out;
    };
    // Two separate data sets, so that neither run finds the rows or the sort order of the other.
    TDC propri(QStringLiteral("/nonexistent/")), altri(QStringLiteral("/nonexistent/"));
    const QStringList attesi = riempi(altri, true);
    EXPECT_EQ(attesi.size(), 4); // the rows of 2023 and without a date are left out
    EXPECT_EQ(riempi(propri, false), attesi);
    // This test has no fixture, so it puts the locale back itself.
    FormeTesto::impostaLocale(std::nullopt);
}

} // namespace

namespace {

// The sums of each rate, whole cents where they fit and digits where they do not, are the
// sums of every row's own breakdown.
TEST(RiepilogoRiempimento, TheSumsOfEachRateAreThoseOfTheRows)
{
    TDC dc(QStringLiteral("/nonexistent/"));
    Table &t = dc.TabellaFattureReport;
    // A fixed seed gives the same rows on each run, so a failure can be repeated.
    std::mt19937 rng(12);
    for (int i = 0; i < 3000; ++i) {
        t.append();
        t.fieldByName(QStringLiteral("Fattura")).setAsInteger(i);
        // Every 500th row is multiplied by 1e12, so that very large amounts take part in the sums.
        // The others lie between -1000,00 and 18999,99.
        const double grande = i % 500 == 0 ? 1e12 : 1;
        t.fieldByName(QStringLiteral("ImportoTotale")).setAsFloat(double(int(rng() % 2000000) - 100000) / 100 * grande);
        t.fieldByName(QStringLiteral("IVA")).setAsFloat(QList<double>{22, 10, 4, 0, 5.5}[int(rng() % 5)]);
        t.fieldByName(QStringLiteral("Ritenuta")).setAsFloat(i % 3 ? 0 : 20);
        // A tax given with the row, half a cent included, in place of one worked out from the
        // rate.
        if (i % 7 == 0)
            t.fieldByName(QStringLiteral("ImportoIVA")).setAsFloat(double(rng() % 100000) / 100 + 0.005);
        // These rows bring a breakdown of their own with two entries, so one invoice can count
        // under more than one rate.
        if (i % 11 == 0)
            t.fieldByName(QStringLiteral("RiepilogoIVA")).setAsString(QStringLiteral("22|100.00|22.00;0N4|80.50|0.00"));
        if (i % 13 == 0)
            t.fieldByName(QStringLiteral("TipoDocumento")).setAsString(QStringLiteral("TD04"));
        t.post();
    }
    // Sorted from the highest rate down, the order in which impostaAliquote() returns them, so
    // both can be walked together below.
    std::map<double, Riepilogo::Valori::Somme, std::greater<>> attese;
    for (int r = 0; r < t.rowCount(); ++r)
        for (const Riepilogo::AliquotaRiga &a : Riepilogo::aliquoteRiga(t, r)) {
            // The plain way: each row is broken down and added to its rate, one at a time. This is
            // the reference for the faster sums.
            auto &s = attese[a.aliquota];
            ++s.fatture;
            s.imponibile += a.imponibile;
            s.imposta += a.imposta;
            s.ritenuta += a.ritenuta;
        }
    Riepilogo::Valori v;
    Riepilogo::impostaAliquote(dc, v);
    // Checked before the loop, which uses k as an index into the lists of v.
    ASSERT_EQ(v.aliquote.size(), qsizetype(attese.size()));
    int k = 0;
    for (const auto &[aliquota, s] : attese) {
        EXPECT_EQ(v.aliquote[k], aliquota);
        EXPECT_EQ(v.somme[k].fatture, s.fatture) << aliquota;
        // The sums are compared by their text, digit by digit, so a small rounding difference is
        // not let through.
        EXPECT_EQ(v.somme[k].imponibile.testo().toStdString(), s.imponibile.testo().toStdString()) << aliquota;
        EXPECT_EQ(v.somme[k].imposta.testo().toStdString(), s.imposta.testo().toStdString()) << aliquota;
        EXPECT_EQ(v.somme[k].ritenuta.testo().toStdString(), s.ritenuta.testo().toStdString()) << aliquota;
        ++k;
    }
}

} // namespace

namespace {

// A year of many invoices for the first page made from the first rows: customers of
// every size, names that differ only in case or accents or by a soft hyphen (which the
// collation passes over), an empty name, numbers given twice, rows outside the period or
// without a date, credit notes.
void annoGrande(TDC &dc, int fatture)
{
    static const char *const nomi[] = {"Beta", "beta", "Àlfa", "alfa", "", "Al\u00ADfa", "Gamma", "Delta & C."};
    // With a fixed seed the invoices are the same on each run, and so is the first page made from
    // them.
    std::mt19937 rng(7);
    Table &t = dc.TabellaFatture;
    t.setFields(TDC::campiFatture());
    for (int i = 1; i <= fatture; ++i) {
        t.append();
        // The numbers are drawn from 0 to 399, so with 900 invoices many come up more than once,
        // also for the same customer.
        t.fieldByName(QStringLiteral("Fattura")).setAsInteger(i % 37 == 0 ? i - 1 : int(rng() % 400));
        // Every 53rd invoice has no date and every 41st is dated 2023, so both kinds must be left
        // out. At most 359 days are added, which keeps the date in its year.
        if (i % 53 != 0)
            t.fieldByName(QStringLiteral("Data")).setAsDate(QDate(i % 41 == 0 ? 2023 : 2024, 1, 1).addDays(int(rng() % 360)));
        // One large customer, a few middling, many small.
        const unsigned scelta = rng() % 10;
        // Out of ten draws, four go to Alfa, three to one of the eight difficult names and three
        // to one of sixty numbered customers.
        const QString nome = scelta < 4 ? QStringLiteral("Alfa") : scelta < 7 ? QString::fromUtf8(nomi[rng() % 8])
                                                                             : QStringLiteral("Cliente %1").arg(rng() % 60);
        t.fieldByName(QStringLiteral("Denominazione")).setAsString(nome);
        t.fieldByName(QStringLiteral("ImportoTotale")).setAsFloat(double(rng() % 100000) / 100);
        t.fieldByName(QStringLiteral("IVA")).setAsFloat(22);
        t.fieldByName(QStringLiteral("Ritenuta")).setAsFloat(0);
        t.fieldByName(QStringLiteral("Acconto")).setAsFloat(0);
        if (i % 17 == 0)
            t.fieldByName(QStringLiteral("TipoDocumento")).setAsString(QStringLiteral("TD04"));
        t.post();
    }
}

QStringList righeDi(const Table &t, int quante)
{
    QStringList out;
    // Stops at the end of the table when fewer rows are there than asked for.
    for (int i = 0; i < quante && i < t.rowCount(); ++i) {
        QStringList campi;
        const Row riga = t.rowAt(i);
        // Nulls are marked, so a field left unset cannot pass for an empty one.
        for (int c = 0; c < t.fieldCount(); ++c)
            campi << (riga[size_t(c)].null ? QStringLiteral("<null>") : valueText(t.fields()[c], riga[size_t(c)]));
        out << campi.join(u'|');
    }
    return out;
}

// Every item of a page, compactly, the page count shown as `pagine`.
QStringList elementi(const Report::Pagina &p, const QString &pagine = {})
{
    QStringList out;
    for (const Report::Elemento &e : p.items) {
        QString testo = e.text;
        // The first page is made before the pages are counted and carries a mark where the total
        // goes. Putting the real total in its place makes it comparable with the finished page;
        // without a count the mark stays.
        if (!pagine.isEmpty())
            testo.replace(Report::kPagineDaContare, pagine);
        // Place, size, font and colours are part of the text, so two pages agree only if they also
        // look the same.
        out << QStringLiteral("%1 %2,%3 %4x%5 %6 %7 %8%9 %10 %11")
                   .arg(int(e.kind))
                   .arg(e.rect.x())
                   .arg(e.rect.y())
                   .arg(e.rect.width())
                   .arg(e.rect.height())
                   .arg(testo, e.fontFamily)
                   .arg(e.fontSize)
                   .arg(e.bold)
                   .arg(e.italic)
                   .arg(e.color.name(), e.fill.isValid() ? e.fill.name() : QString());
    }
    return out;
}

// Compares the first page made ahead of time with the one of the whole summary, without the
// program or its windows. It holds the data set, the table for the first rows, the period and the
// values that the template asks for.
class RiepilogoPrimaPagina : public ::testing::Test
{
protected:
    void SetUp() override { FormeTesto::impostaLocale(QLocale(QLocale::Italian, QLocale::Italy)); }
    void TearDown() override { FormeTesto::impostaLocale(std::nullopt); }

    // The first page made from the first rows, and the first page of the whole summary.
    std::pair<Report::ReportPreparato, Report::ReportPreparato> pagine(const QByteArray &modello, int fatture)
    {
        // Both reports come from the same index, so a difference between them comes from the way
        // they were made.
        annoGrande(dc, fatture);
        Report::Motore motore;
        QString errore;
        // EXPECT and not ASSERT, because this function returns a value and gtest's ASSERT macros
        // need a void one.
        EXPECT_TRUE(motore.caricaModelloDaTesto(modello, QStringLiteral("modello"), &errore)) << s(errore);
        motore.impostaSorgenti(Riepilogo::sorgenti(dc));
        motore.impostaRichiestaValore([this](const QString &nome, QVariant &v) {
            // Names that the summary does not know are left without a value, so the engine looks
            // them up among fields and variables.
            if (Riepilogo::nomeValore(nome))
                Riepilogo::ReportGetValue(valori, nome, v);
        });
        // Has to come before the next two calls: the summary table is not filled yet, so this page
        // can rest on nothing but the first rows.
        Report::ReportPreparato prima = Riepilogo::primaPagina(dc, motore, valori, da, a, prime);
        Riepilogo::RiepilogoPeriodo(dc, da, a);
        // The sums by rate are taken from the summary table and therefore need it filled by the
        // line above.
        Riepilogo::impostaAliquote(dc, valori);
        // The same engine prepares the whole report, so primaPagina() must leave it fit to read
        // the complete tables again.
        return {std::move(prima), motore.prepara()};
    }
    static QByteArray modello()
    {
        // The template is read from the source tree, so the test checks the one that is shipped
        // and needs no installation.
        QFile f(QStringLiteral(VELBORA_SOURCE_DIR "/resources/Report/RiepilogoTuttiClienti.frf"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    TDC dc{QStringLiteral("/nonexistent/")};
    Table prime{QStringLiteral("PrimeRighe")};
    // Declared before valori, whose initialiser uses both dates: members are initialised in the
    // order of their declaration.
    const QDate da{2024, 1, 1}, a{2024, 12, 31};
    Riepilogo::Valori valori{QStringLiteral("2024"), Riepilogo::kTuttiIClienti, QStringLiteral("€."), da, a};
};

// The first rows are the rows the summary table holds first, in its order, however many
// are asked for: whole customers or part of the last one.
TEST_F(RiepilogoPrimaPagina, TheFirstRowsAreTheFirstRowsOfTheSummaryTable)
{
    annoGrande(dc, 900);
    Riepilogo::RiepilogoPeriodo(dc, da, a);
    // A reference, so after the second call of RiepilogoPeriodo() further down it shows the new
    // rows.
    const Table &tutte = dc.TabellaFattureReport;
    // The sizes let the request end at different places within or between customers. 5000 is more
    // than there are, so the whole table is expected.
    for (const int almeno : {1, 5, 40, 120, 200, 260, 5000}) {
        ASSERT_TRUE(Riepilogo::primeRighe(dc, da, a, prime, almeno));
        // More rows than asked for are allowed, fewer only when the table has no more. What counts
        // is that they are the first ones.
        EXPECT_GE(prime.rowCount(), std::min(almeno, tutte.rowCount())) << almeno;
        EXPECT_EQ(righeDi(prime, prime.rowCount()), righeDi(tutte, prime.rowCount())) << almeno;
    }
    // Without a valid start date no first rows can be told, and the function reports it by
    // returning false.
    EXPECT_FALSE(Riepilogo::primeRighe(dc, QDate(), a, prime, 10));

    // A row posted to the index since is among them.
    Table &indice = dc.TabellaFatture;
    indice.append();
    indice.fieldByName(QStringLiteral("Fattura")).setAsInteger(999);
    indice.fieldByName(QStringLiteral("Data")).setAsDate(QDate(2024, 6, 1));
    // Sorts ahead of Alfa, so its row falls within the first 60. An order remembered from the
    // calls above would miss it.
    indice.fieldByName(QStringLiteral("Denominazione")).setAsString(QStringLiteral("Aaron"));
    indice.post();
    Riepilogo::RiepilogoPeriodo(dc, da, a);
    ASSERT_TRUE(Riepilogo::primeRighe(dc, da, a, prime, 60));
    EXPECT_TRUE(righeDi(prime, prime.rowCount()).join(u'\n').contains(QStringLiteral("Aaron")));
    EXPECT_EQ(righeDi(prime, prime.rowCount()), righeDi(tutte, prime.rowCount()));
}

// Made from the first rows, the first page is the whole summary's first page, but for the
// page count still to come.
TEST_F(RiepilogoPrimaPagina, TheFirstPageIsTheWholeSummarysFirstPage)
{
    const auto [prima, tutte] = pagine(modello(), 900);
    ASSERT_EQ(prima.pages.size(), 1);
    // Several pages are needed for the test to mean something, since the first must be made
    // without seeing the rest.
    ASSERT_GT(tutte.pages.size(), 3);
    const QStringList attesi = elementi(tutte.pages.first());
    // The total is put in place of the mark; everything else has to match item by item, in the
    // same order.
    EXPECT_EQ(elementi(prima.pages.first(), QString::number(tutte.pages.size())), attesi);
    EXPECT_TRUE(attesi.join(u'\n').contains(QStringLiteral("Pagina 1 di %1").arg(tutte.pages.size())));
    EXPECT_TRUE(elementi(prima.pages.first()).join(u'\n').contains(QStringLiteral("Pagina 1 di …")));
}

// No first page is made from the first rows when it could come out otherwise: rows that
// end on it, a total of every row on it, the rates of every row on it.
TEST_F(RiepilogoPrimaPagina, NoFirstPageWhenTheFirstRowsCannotTellIt)
{
    // Twelve invoices end on the first page, where the totals would follow. The first rows cannot
    // tell those, so the result is empty and the whole summary has to be prepared.
    EXPECT_TRUE(pagine(modello(), 12).first.isEmpty());
    const QByteArray titolo = QByteArrayLiteral("Anno [VarAnno]</text>");
    // If the title were worded differently, replace() would change nothing and the cases below
    // would test the plain template without notice.
    ASSERT_TRUE(modello().contains(titolo));
    // Each addition puts something on the first page that depends on all rows: a sum, a count, and
    // the first of the rates.
    for (const QByteArray &aggiunta : {QByteArrayLiteral("Anno [VarAnno] [FORMAT(SUM(TotaleFattura), '#,##0.00')]</text>"),
                                      QByteArrayLiteral("Anno [VarAnno] [COUNT()]</text>"),
                                      QByteArrayLiteral("Anno [VarAnno] [VarAliquota1]</text>")}) {
        SCOPED_TRACE(aggiunta.toStdString());
        const auto [prima, tutte] = pagine(QByteArray(modello()).replace(titolo, aggiunta), 900);
        EXPECT_TRUE(prima.isEmpty());
        // The whole summary still runs over several pages, so the first page was refused because
        // of the added expression and not because the rows ended on it.
        EXPECT_GT(tutte.pages.size(), 3);
    }
}

} // namespace
