// SPDX-License-Identifier: GPL-3.0-or-later
// The all-customers summary of a year, from "Riepilogo" to prepared pages: reading the year
// index, filling TabellaFattureReport under its order, preparing the template. A small year
// and a very large one, to show the time grows as n log n and no faster.
#include "BenchSummary.h"

#include "archive/IndiceAnno.h"
#include "modulodati/TDC.h"
#include "report/PitturaPagine.h"
#include "summary/CostruzioneRiepilogo.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

QString percorsoModello()
{
#ifdef VELBORA_SOURCE_DIR
    const QString radice = QStringLiteral(VELBORA_SOURCE_DIR);
#else
    const QString radice = QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/..");
#endif
    return QDir::cleanPath(radice + QStringLiteral("/resources/Report/RiepilogoTuttiClienti.frf"));
}

// A year of a business with a few hundred customers: names of different shapes and
// lengths, so the collation does real work.
QString cliente(std::mt19937 &rng)
{
    static const char *const famiglie[] = {"Bassi", "Cattaneo", "Donati", "Esposito", "Fabbri", "Guerra",
                                           "Leone",  "Marchetti", "Negri", "Orlando", "Pellegrini", "Sala",
                                           "Testa",  "Valentini", "Zanetti", "Ferri"};
    static const char *const mestieri[] = {"Carpenteria", "Tipografia", "Serramenti", "Trasporti",
                                           "Ceramiche",   "Impianti elettrici", "Vivai", "Autofficina"};
    static const char *const forme[] = {"s.r.l.", "S.n.c.", "& C. s.a.s.", "S.p.A."};
    const unsigned n = rng() % 400;
    const QString famiglia = QString::fromLatin1(famiglie[n % 16]);
    switch (n % 3) {
    case 0:
        return famiglia + QStringLiteral(" Studio associato %1").arg(n);
    case 1:
        return QString::fromLatin1(mestieri[n % 8]) + u' ' + famiglia + u' ' + QString::fromLatin1(forme[n % 4]);
    default:
        return famiglia.toUpper() + QStringLiteral(" di ") + QString::fromLatin1(mestieri[(n / 8) % 8]).toLower() +
               QStringLiteral(" %1").arg(n);
    }
}

struct Anno
{
    explicit Anno(int fatture) : dc(dir.path() + u'/')
    {
        std::mt19937 rng(20240);
        Table t(QStringLiteral("Indice"));
        t.setFields(TDC::campiFatture());
        for (int i = 1; i <= fatture; ++i) {
            t.append();
            t.fieldByName(QStringLiteral("Fattura")).setAsInteger(i);
            t.fieldByName(QStringLiteral("Data")).setAsDate(QDate(2024, 1, 1).addDays(qint64(i) * 365 / (fatture + 1)));
            t.fieldByName(QStringLiteral("Denominazione")).setAsString(cliente(rng));
            t.fieldByName(QStringLiteral("ImportoTotale")).setAsFloat(double(rng() % 500000) / 100.0);
            t.fieldByName(QStringLiteral("IVA")).setAsFloat(i % 7 ? 22 : 10);
            t.fieldByName(QStringLiteral("Ritenuta")).setAsFloat(i % 3 ? 0 : 20);
            t.fieldByName(QStringLiteral("Acconto")).setAsFloat(0);
            t.post();
        }
        QDir().mkpath(dir.filePath(QStringLiteral("Data")));
        t.saveToFile(IndiceAnno::percorsoIndice(dc.cartellaProgramma(), QStringLiteral("2024")));

        motore.impostaSorgenti(Riepilogo::sorgenti(dc));
        motore.impostaRichiestaValore(
            [this](const QString &nome, QVariant &valore) { Riepilogo::ReportGetValue(valori, nome, valore); });
    }
    // What the button does before the preview: the rows, in order, and the sums of each VAT rate.
    void riempi()
    {
        IndiceAnno::ProssimoNumeroFattura(dc, QStringLiteral("2024"));
        Riepilogo::RiepilogoPeriodo(dc, QDate(2024, 1, 1), QDate(2024, 12, 31));
        Riepilogo::impostaAliquote(dc, valori);
    }
    QTemporaryDir dir;
    TDC dc;
    Report::Motore motore;
    Riepilogo::Valori valori{QStringLiteral("2024"), Riepilogo::kTuttiIClienti, QStringLiteral("€."),
                             QDate(2024, 1, 1), QDate(2024, 12, 31)};
};

// "Riepilogo" pressed with all customers and the whole year: the steps of the button,
// without the windows.
void BM_RiepilogoTuttiIClienti(benchmark::State &state)
{
    Anno anno(int(state.range(0)));
    const QString modello = percorsoModello();
    int pagine = 0;
    for (auto _ : state) {
        anno.riempi();
        QString errore;
        if (!anno.motore.caricaModello(modello, &errore)) {
            state.SkipWithError(errore.toStdString().c_str());
            return;
        }
        const Report::ReportPreparato p = anno.motore.prepara();
        pagine = int(p.pages.size());
        benchmark::DoNotOptimize(pagine);
    }
    state.counters["pagine"] = pagine;
}
BENCHMARK(BM_RiepilogoTuttiIClienti)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

// A page drawn at natural size, as the preview draws it.
void dipingi(const Report::Pagina &pagina)
{
    QImage immagine(pagina.size.toSize(), QImage::Format_ARGB32_Premultiplied);
    immagine.fill(Qt::white);
    QPainter painter(&immagine);
    Report::dipingiPagina(pagina, painter, QRectF(QPointF(0, 0), pagina.size));
    painter.end();
    benchmark::DoNotOptimize(immagine.constBits());
}

// "Riepilogo" pressed, up to the first page of the preview drawn: what the user waits for
// before seeing anything. As the preview does, the year index is read again (kept, its file
// unchanged since the summary's choice read it and listed its customers), and the first page
// comes from the first rows alone. False, the benchmark stopped, when it could not.
bool primaPaginaDisegnata(benchmark::State &state, Anno &anno, const QString &modello, Table &prime)
{
    IndiceAnno::ProssimoNumeroFattura(anno.dc, QStringLiteral("2024"));
    QString errore;
    if (!anno.motore.caricaModello(modello, &errore)) {
        state.SkipWithError(errore.toStdString().c_str());
        return false;
    }
    const Report::ReportPreparato prima =
        Riepilogo::primaPagina(anno.dc, anno.motore, anno.valori, QDate(2024, 1, 1), QDate(2024, 12, 31), prime);
    if (prima.isEmpty()) {
        state.SkipWithError("the first page was not made from the first rows");
        return false;
    }
    dipingi(prima.pages.first());
    return true;
}

// The summary table, the rates and the page count follow once that page is drawn
// (BM_RiepilogoPronto).
void BM_RiepilogoPrimaPagina(benchmark::State &state)
{
    Anno anno(int(state.range(0)));
    const QString modello = percorsoModello();
    Table prime(QStringLiteral("PrimeRighe"));
    for (auto _ : state)
        if (!primaPaginaDisegnata(state, anno, modello, prime))
            return;
}
BENCHMARK(BM_RiepilogoPrimaPagina)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The same press when the year index must be read anew (another copy of the program saved
// to it since the summary's choice read it): decoded again, and its customers worked out
// again, before the first page.
void BM_RiepilogoPrimaPaginaIndiceRiletto(benchmark::State &state)
{
    Anno anno(int(state.range(0)));
    const QString modello = percorsoModello();
    Table prime(QStringLiteral("PrimeRighe"));
    for (auto _ : state) {
        state.PauseTiming();
        anno.dc.TabellaFatture.emptyTable();
        state.ResumeTiming();
        if (!primaPaginaDisegnata(state, anno, modello, prime))
            return;
    }
}
BENCHMARK(BM_RiepilogoPrimaPaginaIndiceRiletto)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The same press, on until the preview can page through the summary: the first page
// drawn, then the summary table filled, the rates summed, the pages counted and the
// first page made again with its count.
void BM_RiepilogoPronto(benchmark::State &state)
{
    Anno anno(int(state.range(0)));
    const QString modello = percorsoModello();
    Table prime(QStringLiteral("PrimeRighe"));
    for (auto _ : state) {
        if (!primaPaginaDisegnata(state, anno, modello, prime))
            return;
        Riepilogo::RiepilogoPeriodo(anno.dc, QDate(2024, 1, 1), QDate(2024, 12, 31));
        Riepilogo::impostaAliquote(anno.dc, anno.valori);
        const std::unique_ptr<Report::PreparazioneGraduale> p = anno.motore.preparaGradualmente();
        p->preparaFino(1);
        dipingi(p->pagine().pages.first());
    }
}
BENCHMARK(BM_RiepilogoPronto)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Only the filling of TabellaFattureReport under its order, up to the first read that puts
// the rows in order.
void BM_RiempiFattureReport(benchmark::State &state)
{
    Anno anno(int(state.range(0)));
    IndiceAnno::ProssimoNumeroFattura(anno.dc, QStringLiteral("2024"));
    for (auto _ : state) {
        Riepilogo::RiepilogoPeriodo(anno.dc, QDate(2024, 1, 1), QDate(2024, 12, 31));
        benchmark::DoNotOptimize(anno.dc.TabellaFattureReport.rowAt(0));
    }
}
BENCHMARK(BM_RiempiFattureReport)->Arg(1000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The whole summary keeps within 70 times for 50 times the invoices. The filling alone is
// bound by its sort: n log n predicts about 78 times, a quadratic filling 2,500 times.
const bool registrato =
    BenchSummary::addRatio({"summary of a year, 50,000 / 1,000 invoices", "BM_RiepilogoTuttiIClienti/50000",
                            "BM_RiepilogoTuttiIClienti/1000", 70}) &&
    BenchSummary::addRatio({"filling the sorted summary table, 50,000 / 1,000", "BM_RiempiFattureReport/50000",
                            "BM_RiempiFattureReport/1000", 150}) &&
    // Preparing costs a small multiple of reading the rows, whatever the year's size.
    BenchSummary::addRatio({"summary of 50,000 / reading 50,000 index rows", "BM_RiepilogoTuttiIClienti/50000",
                            "BM_CaricaFattureELeggiTutto/50000", 150}) &&
    // The first page costs the same whatever the year's size, but for one pass over the rows.
    BenchSummary::addRatio({"first summary page, 50,000 / 1,000 invoices", "BM_RiepilogoPrimaPagina/50000",
                            "BM_RiepilogoPrimaPagina/1000", 2}) &&
    // Read anew, the index is decoded whole: that is the reading's own ratio, and no more.
    BenchSummary::addRatio({"first summary page, index read anew, 50,000 / 1,000",
                            "BM_RiepilogoPrimaPaginaIndiceRiletto/50000", "BM_RiepilogoPrimaPaginaIndiceRiletto/1000",
                            70}) &&
    // Paging through needs every row in order and the count: like the whole summary, n log n.
    BenchSummary::addRatio({"summary ready to page through, 50,000 / 1,000", "BM_RiepilogoPronto/50000",
                            "BM_RiepilogoPronto/1000", 70});

} // namespace
