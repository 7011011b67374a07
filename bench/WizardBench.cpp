// SPDX-License-Identifier: GPL-3.0-or-later
// The commit of a new 20-line invoice, from step 3's "Fatto" to the prepared preview, with
// a year index of 100 and of 10,000 invoices: the index is read and written whole, so it
// may grow with the index, but only linearly.
#include "BenchSummary.h"

#include "app/FormAnteprimaFattura.h"
#include "app/Velbora.h"
#include "archive/IndiceAnno.h"
#include "modulodati/TDC.h"
#include "platform/Interazione.h"
#include "platform/Registro.h"
#include "wizard/ModuloAutocomposizione.h"
#include "wizard/TFormInserimentoIVA.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString modelloFattura()
{
#ifdef VELBORA_SOURCE_DIR
    return QStringLiteral(VELBORA_SOURCE_DIR "/resources/Report/Fattura_Semplice.frf");
#else
    return QFileInfo(QStringLiteral(__FILE__)).absolutePath() +
           QStringLiteral("/../resources/Report/Fattura_Semplice.frf");
#endif
}

// Answers nothing and counts what it was asked: a commit that asks anything has failed.
class InterazioneMuta : public InterazioneSenzaUtente
{
  public:
    int domande = 0;
    QMessageBox::StandardButton messaggio(QWidget *, const QString &, const QString &, QMessageBox::Icon,
                                          QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        ++domande;
        return QMessageBox::Ok;
    }
};

void metti(Table &t, std::initializer_list<std::pair<const char *, QVariant>> campi)
{
    t.append();
    for (const auto &c : campi)
        t.fieldByName(QString::fromUtf8(c.first)).setValue(c.second);
    t.post();
}

// The current invoice as steps 1 and 2 leave it: the customer, 20 lines, the empty last one.
void fatturaDaRegistrare(TDC &dc)
{
    dc.TabellaClienteInFattura.emptyTable();
    dc.TabellaArticoliInFattura.emptyTable();
    metti(dc.TabellaClienteInFattura, {{"Denominazione", "Alfa snc di Bianchi & C."},
                                       {"CodiceFiscale", "RSSMRA80A01H501U"},
                                       {"PartitaIVA", "09876543210"},
                                       {"Indirizzo", "Corso Italia 22"},
                                       {"Città", "Modena"},
                                       {"CAP", "41121"},
                                       {"Provincia", "MO"}});
    for (int i = 0; i < 20; ++i)
        metti(dc.TabellaArticoliInFattura, {{"Nome", QStringLiteral("ART%1").arg(i + 1)},
                                            {"Descrizione", "Riparazione e collaudo"},
                                            {"Quantita", 2.0},
                                            {"Misura", "ore "},
                                            {"Prezzo", 37.5},
                                            {"Valuta", "€."},
                                            {"Importo", 75.0}});
    metti(dc.TabellaArticoliInFattura, {});
}

QByteArray indiceDi(int fatture)
{
    Table t(QStringLiteral("Indice"));
    t.setFields(TDC::campiFatture());
    for (int i = 1; i <= fatture; ++i)
        metti(t, {{"Fattura", i},
                  {"Data", QDate(2024, 1, 1).addDays(i % 365)},
                  {"Denominazione", QStringLiteral("Cliente numero %1 srl").arg(i)},
                  {"ImportoTotale", 1234.5},
                  {"IVA", 22.0},
                  {"Ritenuta", 0.0},
                  {"Acconto", 0.0}});
    QTemporaryDir dir;
    const QString percorso = dir.filePath(QStringLiteral("i.DAT"));
    t.saveToFile(percorso);
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_RegistraNuovaFattura(benchmark::State &state)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        state.SkipWithError("needs a QApplication");
        return;
    }
    QTemporaryDir dir;
    const QString cartella = dir.path() + u'/';
    QDir().mkpath(cartella + QStringLiteral("Report"));
    QDir().mkpath(cartella + QStringLiteral("Data"));
    if (!QFile::copy(modelloFattura(), cartella + QStringLiteral("Report/Fattura_Semplice.frf"))) {
        state.SkipWithError("template not found");
        return;
    }
    const QByteArray indice = indiceDi(int(state.range(0)));
    const QString percorsoIndice = IndiceAnno::percorsoIndice(cartella, QStringLiteral("2024"));

    RegistroMemoria registro;
    InterazioneMuta ui;
    auto programma = std::make_unique<Velbora>(cartella, registro, ui);
    TFormAnteprimaFattura &finestra = *programma->FormAnteprimaFattura;
    programma->Autocomposizione->InModifica = false;

    for (auto _ : state) {
        state.PauseTiming();
        {
            QFile f(percorsoIndice);
            f.open(QIODevice::WriteOnly);
            f.write(indice);
        }
        // The files of the previous round have no row in the index written again: the
        // commit would move them aside and say so.
        QDir(cartella + QStringLiteral("Fatture")).removeRecursively();
        fatturaDaRegistrare(programma->DC);
        auto passo3 = std::make_unique<TFormInserimentoIVA>(programma->Autocomposizione->servizi(), &finestra);
        // After every invoice of the index: an earlier date would stop the commit with a question.
        passo3->EditData->setDate(QDate(2024, 12, 31));
        passo3->show();
        state.ResumeTiming();

        passo3->FattoClick();

        state.PauseTiming();
        if (ui.domande || passo3->isVisible() ||
            programma->DC.TabellaFatture.rowCount() != state.range(0) + 1) {
            state.SkipWithError("the commit did not complete");
            break; // the timer stays paused: the library refuses to resume after an error
        }
        passo3.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    programma.reset();
}

BENCHMARK(BM_RegistraNuovaFattura)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

const bool registrato =
    BenchSummary::addRatio({"commit of a new invoice, index 10,000 / 100", "BM_RegistraNuovaFattura/10000",
                            "BM_RegistraNuovaFattura/100", 3});

} // namespace
