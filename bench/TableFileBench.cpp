// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and loading the tables that grow: a year's invoice index and the lines of a long
// invoice. Each load is set against reading the same file's bytes, the floor no reader beats.
#include "BenchSummary.h"

#include "modulodati/TDC.h"
#include "data/Table.h"
#include "data/TableFile.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>

namespace {

// These lists are UTF-8, with accented names among them, so the saved text is not all ASCII. They
// must go through pick, which decodes them as UTF-8.
const char *const kCognomi[] = {"Rossi",   "Russo",   "Ferrari",  "Esposito", "Bianchi", "Romano",  "Colombo",
                                "Ricci",   "Marino",  "Greco",    "Bruno",    "Gallo",   "Conti",   "De Luca",
                                "Mancini", "Costa",   "Giordano", "Rizzo",    "Lombardi", "Moretti", "Barbieri",
                                "Fontana", "Santoro", "Mariani",  "Rinaldi",  "Caruso",  "Ferrara", "Galli"};
const char *const kNomi[] = {"Mario",  "Giuseppe", "Anna",     "Francesca", "Luca",   "Marco",   "Giulia",
                             "Chiara", "Alessandro", "Paola", "Nicolò",    "Rosaria", "Andrea", "Federica",
                             "Stefano", "Lucia",  "Niccolò",  "Simona",    "Davide", "Elisabetta"};
const char *const kAttivita[] = {"Ferramenta", "Impresa edile", "Studio tecnico", "Officina meccanica",
                                 "Autotrasporti", "Falegnameria", "Idraulica", "Elettroforniture"};
const char *const kLuoghi[] = {"Forlì", "Cesena", "Rimini", "Faenza", "Ravenna", "Imola", "Cantù", "Urbino"};
const char *const kForme[] = {"S.r.l.", "S.p.A.", "S.n.c.", "S.a.s.", "& Figli"};

// N is deduced from the array itself, so a list can grow without a count to update. It must be
// passed as an array: a plain pointer would not compile.
template <size_t N>
QString pick(std::mt19937 &rng, const char *const (&list)[N])
{
    return QString::fromUtf8(list[rng() % N]);
}

QString clienteQualsiasi(std::mt19937 &rng)
{
    // Three shapes, about equally likely: a person, a trade with a surname, or a trade with a
    // town, such as "Idraulica di Imola S.r.l.".
    switch (rng() % 3) {
    case 0:
        return pick(rng, kCognomi) + u' ' + pick(rng, kNomi);
    case 1:
        return pick(rng, kAttivita) + u' ' + pick(rng, kCognomi) + u' ' + pick(rng, kForme);
    default:
        return pick(rng, kAttivita) + QStringLiteral(" di ") + pick(rng, kLuoghi) + u' ' + pick(rng, kForme);
    }
}

// A random amount rounded to whole cents: 12.3456 becomes 1234.56, then 1235, then 12.35.
double importo(std::mt19937 &rng, double from, double to)
{
    const double v = std::uniform_real_distribution<double>(from, to)(rng);
    return std::round(v * 100.0) / 100.0;
}

// One year's index, as the commit of each invoice leaves it.
void riempiFatture(Table &t, int rows)
{
    // A fixed seed makes each run build the same rows, so times can be compared between runs.
    // Another standard library may still give other amounts, since only the generator's sequence
    // is standardised, not the distribution's.
    std::mt19937 rng(2024);
    const QDate inizio(2024, 1, 2);
    // 22 is listed three times so that about three invoices in five carry it, and one in five each
    // of the others.
    const double aliquote[] = {22, 22, 22, 10, 4};
    for (int i = 0; i < rows; ++i) {
        t.append();
        const double iva = aliquote[rng() % 5];
        const double ritenuta = rng() % 4 == 0 ? 20 : 0;
        const double imponibile = importo(rng, 40, 25000);
        // Fields are set by position here, so these indexes must follow the order of
        // TDC::campiFatture().
        t.field(0).setAsInteger(i + 1);
        // Spreads the dates evenly and never backwards over the year. With 10,000 rows, row 5,000
        // falls 181 days after 2 January, on 1 July, and the last one 362 days after, on 29
        // December. The division comes last to keep the fractions, and qint64 keeps the product
        // from overflowing with very many rows.
        t.field(1).setAsDate(inizio.addDays(qint64(i) * 363 / rows));
        t.field(2).setAsString(clienteQualsiasi(rng));
        // Multiplying by a percentage already gives cents, so rounding comes before the division:
        // 100.50 at 22 less 20 is 100.50 × 102 = 10251, stored as 102.51.
        t.field(3).setAsFloat(std::round(imponibile * (100 + iva - ritenuta)) / 100.0);
        t.field(4).setAsFloat(iva);
        t.field(5).setAsFloat(ritenuta);
        t.field(6).setAsFloat(0);
        t.post();
    }
}

// A long invoice: mixed goods and work, descriptions of a line or two.
void riempiArticoliInFattura(Table &t, int rows)
{
    // Its own fixed seed, so these rows do not depend on whether the year index was built first.
    std::mt19937 rng(7);
    const char *const articoli[] = {"Vite M6x20", "Bullone M8", "Tassello 8mm", "Manodopera", "Consulenza",
                                    "Trasporto", "Cavo 3x2,5", "Guaina 20mm", "Tubo rame 18", "Silicone"};
    const char *const descrizioni[] = {
        "Viti zincate a testa esagonale, confezione da cento pezzi",
        "Intervento di manutenzione ordinaria presso la sede del cliente, compreso il sopralluogo "
        "preliminare e la verifica dell'impianto esistente",
        "Fornitura e posa in opera di materiale elettrico secondo il preventivo approvato",
        "Trasporto con automezzo proprio fino al cantiere di Forlì",
        "Consulenza tecnica per la pratica di agibilità, con redazione della relazione e degli allegati "
        "richiesti dal Comune; incluse due revisioni del progetto",
        ""};
    const char *const misure[] = {"pz.", "ore", "kg", "m", "cad."};
    for (int i = 0; i < rows; ++i) {
        t.append();
        // About one line in three has a quantity with decimals, from 0.5 to 40; the others are
        // whole, from 1 to 50.
        const double quantita = rng() % 3 == 0 ? importo(rng, 0.5, 40) : double(1 + rng() % 50);
        const double prezzo = importo(rng, 0.1, 900);
        // By position again, in the order of TDC::campiArticoliInFattura().
        t.field(0).setAsString(pick(rng, articoli));
        t.field(1).setAsString(pick(rng, descrizioni));
        t.field(2).setAsFloat(quantita);
        t.field(3).setAsString(pick(rng, misure));
        t.field(4).setAsFloat(prezzo);
        t.field(5).setAsString(QStringLiteral("€"));
        // Rounded to cents: 1.25 × 9.95 = 12.4375 is stored as 12.44.
        t.field(6).setAsFloat(std::round(quantita * prezzo * 100.0) / 100.0);
        t.post();
    }
}

// Tables and their files are built once per run and shared by the benchmarks of one kind.
struct Fixture
{
    // Null until the entry is built, which is how fixture() tells a new entry from a ready one.
    std::unique_ptr<Table> table;
    QString path;
    // Size of the saved file, from which counters() works out the throughput.
    qint64 bytes = 0;
};

// Created at the first call and deleted with its files when the program ends, so the paths kept in
// the fixtures stay good for the whole run.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Builds the table and its file at the first request for a kind and size, and afterwards returns
// the same entry. Callers ask for it before their loop, so the building is not timed. References
// into a std::map survive later insertions, so one already returned stays valid when another size
// is added.
const Fixture &fixture(bool fatture, int rows)
{
    static std::map<std::pair<bool, int>, Fixture> cache;
    // A missing key gets a default Fixture here, with a null table.
    Fixture &f = cache[{fatture, rows}];
    if (!f.table) {
        f.table = std::make_unique<Table>(QStringLiteral("Bench"));
        if (fatture) {
            f.table->setFields(TDC::campiFatture());
            riempiFatture(*f.table, rows);
        } else {
            f.table->setFields(TDC::campiArticoliInFattura());
            riempiArticoliInFattura(*f.table, rows);
        }
        f.path = folder().filePath(QStringLiteral("%1-%2.DAT").arg(QLatin1String(fatture ? "Elenco" : "Articoli")).arg(rows));
        f.table->saveToFile(f.path);
        // Measured only after the save, when the file has its full size.
        f.bytes = QFileInfo(f.path).size();
    }
    return f;
}

// Called after the loop, when the iteration count is final. The save benchmarks use the fixture's
// file size too, since they write the same table.
void counters(benchmark::State &state, const Fixture &f)
{
    state.SetBytesProcessed(state.iterations() * f.bytes);
    state.counters["rows"] = double(f.table->rowCount());
    state.counters["file_KiB"] = double(f.bytes) / 1024.0;
}

// Writes to a file of its own, so the one the loading and byte-reading benchmarks use is left
// alone. Every round saves over the previous one.
void salva(benchmark::State &state, bool fatture)
{
    const Fixture &f = fixture(fatture, int(state.range(0)));
    const QString path = folder().filePath(QStringLiteral("salvato.DAT"));
    QString error;
    for (auto _ : state) {
        if (!TableFile::save(*f.table, path, &error)) {
            state.SkipWithError(qPrintable(error));
            // SkipWithError only marks the run as failed; leaving the loop is up to the code.
            break;
        }
    }
    counters(state, f);
}

void carica(benchmark::State &state, bool fatture)
{
    const Fixture &f = fixture(fatture, int(state.range(0)));
    // Loading into the same table again, as the program does when the year changes: the
    // previous rows are dropped as part of the load.
    Table t(QStringLiteral("Bench"));
    QString error;
    for (auto _ : state) {
        if (!TableFile::load(t, f.path, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        benchmark::DoNotOptimize(t.rowCount());
    }
    // Catches a load that reports success but leaves rows out, which would otherwise look like a
    // fast one.
    if (t.rowCount() != f.table->rowCount())
        state.SkipWithError("the load gave a different number of rows");
    counters(state, f);
}

// The same load into a new table, dropping it outside the timing: the reader's own share,
// without the freeing of the previous rows.
void BM_CaricaFattureInTabellaVuota(benchmark::State &state)
{
    const Fixture &f = fixture(true, int(state.range(0)));
    QString error;
    for (auto _ : state) {
        // Creating the table is kept out of the time; only the load and the row count are
        // measured.
        state.PauseTiming();
        auto t = std::make_unique<Table>(QStringLiteral("Bench"));
        state.ResumeTiming();
        if (!TableFile::load(*t, f.path, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        benchmark::DoNotOptimize(t->rowCount());
        // Freeing the rows is not timed. The timer must be running again before the round ends,
        // because the library stops it itself when the loop finishes.
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
    counters(state, f);
}

// A load followed by a look at every value, as a summary over the whole year does: rows
// are decoded when first read, so this is the whole cost of having every row in memory.
void BM_CaricaFattureELeggiTutto(benchmark::State &state)
{
    const Fixture &f = fixture(true, int(state.range(0)));
    Table t(QStringLiteral("Bench"));
    QString error;
    for (auto _ : state) {
        if (!TableFile::load(t, f.path, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        double sum = 0;
        qsizetype letters = 0;
        for (int r = 0; r < t.rowCount(); ++r) {
            const Row row = t.rowAt(r);
            // The total means nothing in itself: with the letter count, it gives the reads a
            // result the compiler cannot drop. Column 0 is read as an integer, column 2 as text
            // and the others as numbers, the date included.
            sum += row[0].integer + row[1].number + row[3].number + row[4].number + row[5].number;
            letters += row[2].text.size();
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(letters);
    }
    counters(state, f);
}

// Opens, reads and closes the file in each round without decoding anything, which gives the
// divisor for the load ratios.
void leggiByte(benchmark::State &state, bool fatture)
{
    const Fixture &f = fixture(fatture, int(state.range(0)));
    for (auto _ : state) {
        QFile file(f.path);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("cannot open the file");
            break;
        }
        const QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(bytes.constData());
    }
    counters(state, f);
}

// One function for each name, because BENCHMARK takes the printed name from the function. True
// picks the year index, false the invoice lines.
void BM_SalvaFatture(benchmark::State &state) { salva(state, true); }
void BM_CaricaFatture(benchmark::State &state) { carica(state, true); }
void BM_LeggiByteFatture(benchmark::State &state) { leggiByte(state, true); }
void BM_SalvaArticoliInFattura(benchmark::State &state) { salva(state, false); }
void BM_CaricaArticoliInFattura(benchmark::State &state) { carica(state, false); }
void BM_LeggiByteArticoliInFattura(benchmark::State &state) { leggiByte(state, false); }

BENCHMARK(BM_SalvaFatture)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The ratios below name these runs as function/Arg, such as "BM_CaricaFatture/10000", so a size
// changed here must be changed there too. From 10,000 to 100,000 rows is ten times the work; the
// limit of 12 leaves a fifth above linear.
BENCHMARK(BM_CaricaFatture)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaricaFattureInTabellaVuota)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// 50,000 rows: the year the summary benchmarks prepare.
BENCHMARK(BM_CaricaFattureELeggiTutto)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeggiByteFatture)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalvaArticoliInFattura)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaricaArticoliInFattura)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeggiByteArticoliInFattura)->Arg(500)->Unit(benchmark::kMillisecond);

// Loading may cost at most ten readings of the bytes, and grows about linearly with the rows.
[[maybe_unused]] const bool kRatios =
    BenchSummary::addRatio({"load / read bytes, year index 10,000 rows", "BM_CaricaFatture/10000",
                            "BM_LeggiByteFatture/10000", 10})
    && BenchSummary::addRatio({"load / read bytes, year index 100,000 rows", "BM_CaricaFatture/100000",
                               "BM_LeggiByteFatture/100000", 10})
    && BenchSummary::addRatio({"load / read bytes, invoice lines 500 rows", "BM_CaricaArticoliInFattura/500",
                               "BM_LeggiByteArticoliInFattura/500", 10})
    && BenchSummary::addRatio({"load 100,000 rows / load 10,000 rows", "BM_CaricaFatture/100000",
                               "BM_CaricaFatture/10000", 12})
    && BenchSummary::addRatio({"load into a new table / read bytes, 100,000 rows",
                               "BM_CaricaFattureInTabellaVuota/100000", "BM_LeggiByteFatture/100000", 10})
    && BenchSummary::addRatio({"load into a new table, 100,000 / 10,000 rows",
                               "BM_CaricaFattureInTabellaVuota/100000", "BM_CaricaFattureInTabellaVuota/10000", 12})
    && BenchSummary::addRatio({"save 100,000 rows / save 10,000 rows", "BM_SalvaFatture/100000",
                               "BM_SalvaFatture/10000", 12});

} // namespace
