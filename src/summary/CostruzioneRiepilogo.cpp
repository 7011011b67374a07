// SPDX-License-Identifier: GPL-3.0-or-later
#include "summary/CostruzioneRiepilogo.h"

#include "data/Documenti.h"
#include "data/TDC.h"
#include "platform/TextForms.h"

#include <QSignalBlocker>
#include <algorithm>
#include <functional>

namespace Riepilogo {

namespace {

const QString kOrdine = QStringLiteral("Denominazione;Fattura");

struct Campi
{
    explicit Campi(Table &t)
        : fattura(t.fieldByName(QStringLiteral("Fattura"))), data(t.fieldByName(QStringLiteral("Data"))),
          denominazione(t.fieldByName(QStringLiteral("Denominazione"))),
          importoTotale(t.fieldByName(QStringLiteral("ImportoTotale"))), iva(t.fieldByName(QStringLiteral("IVA"))),
          ritenuta(t.fieldByName(QStringLiteral("Ritenuta"))), acconto(t.fieldByName(QStringLiteral("Acconto")))
    {
    }
    Field fattura, data, denominazione, importoTotale, iva, ritenuta, acconto;
};

const QString kTipoDocumento = QStringLiteral("TipoDocumento");

// Appends to TabellaFattureReport every row of the year index that `ammessa` accepts.
template <class Filtro> void riempi(TDC &dc, Filtro &&ammessa)
{
    Table &indice = dc.TabellaFatture;
    Table &report = dc.TabellaFattureReport;
    Campi da(indice);
    Campi a(report);
    // The index is only read: its viewers need not follow the walk, and it ends where it began.
    const QSignalBlocker silenzio(&indice);
    const int corrente = indice.currentIndex();
    const int tipo = report.fieldIndex(kTipoDocumento);
    for (indice.first(); !indice.eof(); indice.next()) {
        if (!ammessa(da))
            continue;
        // A credit note takes its amounts off the totals: its rows carry them negative.
        const bool nota = Documenti::notaDiCredito(indice);
        const double segno = nota ? -1 : 1;
        report.append();
        a.fattura.setAsString(da.fattura.asString());
        a.data.setAsString(da.data.asString());
        a.denominazione.setAsString(da.denominazione.asString());
        a.importoTotale.setAsFloat(segno * da.importoTotale.asFloat());
        a.iva.setAsFloat(da.iva.asFloat());
        a.ritenuta.setAsFloat(da.ritenuta.asFloat());
        a.acconto.setAsFloat(segno * da.acconto.asFloat());
        if (tipo >= 0)
            report.field(tipo).setAsString(nota ? Documenti::kNotaDiCredito : QString());
        report.post();
    }
    if (corrente >= 0)
        indice.moveTo(corrente);
}

bool nelPeriodo(const Field &data, const QDate &da, const QDate &a)
{
    // A row without a date is in no period.
    const QDate d = data.asDate();
    return d.isValid() && d >= da && d <= a;
}

} // namespace

void RiepilogoPeriodo(TDC &dc, const QDate &da, const QDate &a)
{
    Table &report = dc.TabellaFattureReport;
    // Emptied before the order is given: re-sorting the old rows would be wasted work.
    report.emptyTable();
    if (report.sortFields() != kOrdine)
        report.sort(kOrdine);
    riempi(dc, [&](const Campi &c) { return nelPeriodo(c.data, da, a); });
}

void RiepilogoCliente(TDC &dc, const QString &cliente, const QDate &da, const QDate &a)
{
    dc.TabellaFattureReport.emptyTable();
    riempi(dc, [&](const Campi &c) { return c.denominazione.asString() == cliente && nelPeriodo(c.data, da, a); });
}

QList<double> aliquoteIVA(const TDC &dc)
{
    const Table &report = dc.TabellaFattureReport;
    QList<double> aliquote;
    const int c = report.fieldIndex(QStringLiteral("IVA"));
    if (c < 0)
        return aliquote;
    const FieldDef &def = report.fields()[c];
    for (int i = 0; i < report.rowCount(); ++i)
        if (const auto v = TextForms::parseFloat(valueText(def, report.rowAt(i)[size_t(c)]));
            v && !aliquote.contains(*v))
            aliquote << *v;
    std::sort(aliquote.begin(), aliquote.end(), std::greater<>());
    return aliquote;
}

namespace {

// The slot of VarAliquotaN (from 0), or -1 for another name.
int slotAliquota(const QString &nome)
{
    static const QString prefisso = QStringLiteral("VarAliquota");
    if (!nome.startsWith(prefisso))
        return -1;
    bool ok = false;
    const int n = QStringView(nome).mid(prefisso.size()).toInt(&ok);
    return ok && n >= 1 && n <= kSlotAliquote ? n - 1 : -1;
}

} // namespace

bool nomeValore(const QString &nome)
{
    return nome == u"VarAnno" || nome == u"VarCliente" || nome == u"VarValuta" || nome == u"VarDa" ||
           nome == u"VarA" || nome == u"VarAltreAliquote" || slotAliquota(nome) >= 0;
}

void ReportGetValue(const Valori &valori, const QString &nome, QVariant &valore)
{
    if (nome == u"VarAnno")
        valore = valori.anno;
    else if (nome == u"VarCliente")
        valore = valori.cliente;
    else if (nome == u"VarValuta")
        valore = valori.valuta;
    else if (nome == u"VarDa")
        valore = TextForms::formatDate(valori.da);
    else if (nome == u"VarA")
        valore = TextForms::formatDate(valori.a);
    else if (nome == u"VarAltreAliquote")
        valore = valori.aliquote.size() > kSlotAliquote ? QStringLiteral("S") : QStringLiteral("");
    else if (const int slot = slotAliquota(nome); slot >= 0)
        valore = slot < valori.aliquote.size() ? QVariant(valori.aliquote[slot]) : QVariant(QStringLiteral(""));
}

QList<Report::Sorgente> sorgenti(TDC &dc)
{
    return {{kSorgente, &dc.TabellaFattureReport}, {QStringLiteral("ReportDitta"), &dc.TabellaDitta}};
}

} // namespace Riepilogo
