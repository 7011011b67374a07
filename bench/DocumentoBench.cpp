// SPDX-License-Identifier: GPL-3.0-or-later
// Preparing the invoice and exporting it to PDF: a short and a long invoice, to show the
// time grows with the lines and nothing more.
#include "BenchSummary.h"

#include "modulodati/TDC.h"
#include "document/ValoriFattura.h"
#include "report/Esportazione.h"
#include "report/Motore.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Fills the company, the customer and righe article rows in memory, so the benchmark needs no
// saved invoice. The three tables must already have their fields, since metti only looks them up
// by name.
void riempi(TDC &dc, int righe)
{
    auto metti = [](Table &t, std::initializer_list<std::pair<const char *, QVariant>> campi) {
        t.append();
        for (const auto &c : campi)
            t.fieldByName(QString::fromUtf8(c.first)).setValue(c.second);
        t.post();
    };
    metti(dc.TabellaDitta, {{"Denominazione", "Officina Rossi srl"}, {"PartitaIVA", "01234567890"},
                            {"CodiceFiscale", "01234567890"}, {"Indirizzo", "Via Roma 1"}, {"Città", "Bologna"},
                            {"CAP", "40100"}, {"Provincia", "BO"}, {"NumeroTelefono", "051 123456"},
                            {"IndirizzoMail", "info@rossi.example"}});
    metti(dc.TabellaClienteInFattura,
          {{"Denominazione", "Alfa snc di Bianchi & C."}, {"CodiceFiscale", "RSSMRA80A01H501U"},
           {"PartitaIVA", "09876543210"}, {"Indirizzo", "Corso Italia 22"}, {"Città", "Modena"}, {"CAP", "41121"},
           {"Provincia", "MO"}, {"IVA", 22.0}, {"Ritenuta", 20.0}, {"Acconto", 0.0}, {"Numero", 12},
           {"Data", QDate(2024, 3, 5)}, {"Commenti", "Pagamento a 30 giorni data fattura."}});
    // Every fifth line gets the long description: 4 of 20 and 200 of 1,000. Both sizes have the
    // same mix, so their ratio reflects the number of lines alone. Importo is Quantita times
    // Prezzo, 2 × 37.5 = 75.
    for (int i = 0; i < righe; ++i)
        metti(dc.TabellaArticoliInFattura,
              {{"Nome", QStringLiteral("ART%1").arg(i + 1)},
               {"Descrizione", i % 5 == 1 ? QStringLiteral("Manutenzione straordinaria dell'impianto di riscaldamento "
                                                            "con sostituzione della caldaia e verifica dei fumi")
                                          : QStringLiteral("Riparazione e collaudo")},
               {"Quantita", 2.0}, {"Misura", "ore "}, {"Prezzo", 37.5}, {"Valuta", "€."}, {"Importo", 75.0}});
}

struct Fattura
{
    // The value callback captures this, so the object must stay at the address where it was built.
    explicit Fattura(int righe) : dc(QStringLiteral("/nonexistent/"))
    {
        riempi(dc, righe);
        motore.titolo = QStringLiteral("Velbora Print");
        motore.impostaSorgenti(ValoriFattura::sorgenti(dc));
        motore.impostaRichiestaValore([this](const QString &n, QVariant &v) { ValoriFattura::ReportGetValue(dc, n, v); });
        QString errore;
        ok = motore.caricaModello(QStringLiteral(VELBORA_SOURCE_DIR "/resources/Report/Fattura_Semplice.frf"), &errore);
    }
    // Declared before motore, so it is destroyed after it: the engine's callback reads dc.
    TDC dc;
    Report::Motore motore;
    // Stays false unless the template loads; the benchmark checks it before timing anything.
    bool ok = false;
};

// Filling the tables and loading the template happen once, before the loop. Each timed round
// prepares the pages and writes the PDF to the same path.
void BM_PreparaEdEsportaPdf(benchmark::State &state)
{
    Fattura f(int(state.range(0)));
    if (!f.ok) {
        state.SkipWithError("template not found");
        return;
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("fattura.pdf"));
    for (auto _ : state) {
        const Report::ReportPreparato p = f.motore.prepara();
        QString errore;
        if (!Report::esporta(Report::FormatoEsportazione::Pdf, p, pdf, &errore))
            state.SkipWithError("export failed");
        benchmark::DoNotOptimize(p.pages.size());
    }
    // For the comparison script: the same invoice as HTML, to print with a browser.
    if (const char *html = std::getenv("VELBORA_BENCH_HTML"); html && state.range(0) == 20) {
        // Runs after the loop, so it adds nothing to the time, and only for the 20-line invoice.
        QString errore;
        Report::esporta(Report::FormatoEsportazione::Html, f.motore.prepara(), QString::fromLocal8Bit(html), &errore);
    }
}
BENCHMARK(BM_PreparaEdEsportaPdf)->Arg(20)->Arg(1000)->Unit(benchmark::kMillisecond);

// Initialising this constant registers the ratio before main starts. 1,000 lines are 50 times 20,
// so a limit of 60 leaves a fifth above strictly linear growth. Both names must match the function
// and its Arg values.
const bool registrato = BenchSummary::addRatio(
    {"invoice to PDF, 1,000 lines / 20 lines", "BM_PreparaEdEsportaPdf/1000", "BM_PreparaEdEsportaPdf/20", 60});

} // namespace
