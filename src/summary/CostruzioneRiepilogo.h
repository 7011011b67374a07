// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/Motore.h"
#include "wizard/Importi.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class TDC;
class Table;

// Building a summary, without its windows: filling TabellaFattureReport from the year
// index and binding the summary report to it. The dialogs and the benchmark share it.
namespace Riepilogo {

inline const QString kTuttiIClienti = QStringLiteral("Tutti i clienti");
// CartellaModelli + this: the one template of both kinds of summary.
inline const QString kModello = QStringLiteral("Report/RiepilogoTuttiClienti.frf");
// The record source the template reads the rows from.
inline const QString kSorgente = QStringLiteral("DbSourceFattureReport");

// All customers: TabellaFattureReport takes (and keeps for good) the order Denominazione,
// Fattura, and receives every row of TabellaFatture dated from `da` to `a`, both included.
void RiepilogoPeriodo(TDC &dc, const QDate &da, const QDate &a);
// One customer: the rows whose Denominazione is exactly `cliente`, in the table's
// current order (index order until an all-customers summary has sorted it).
void RiepilogoCliente(TDC &dc, const QString &cliente, const QDate &da, const QDate &a);

// The customers of the year index in TabellaFatture: the distinct names in the order they
// first come, and each row's customer and date. Worked out once for each content of the
// index (its version) and shared by the customers the summary's choice lists and the first
// rows of a summary; null when the index's fields are not the program's own.
struct ClientiIndice
{
    QStringList nomi;
    std::vector<int> cliente;   // per row of the index: its customer's place in `nomi`
    std::vector<double> giorno; // per row: its date as the index counts days, NaN for none
};
const ClientiIndice *clientiIndice(TDC &dc);

// Fills `prime`, a table with the summary table's fields and order, with the first rows of
// the all-customers summary of the period: the first `almeno` rows the summary table holds
// (more when names that collate as one mix their rows; all when fewer). False, and
// `prime` left alone, when the index's fields are not the program's own or a date is missing.
bool primeRighe(TDC &dc, const QDate &da, const QDate &a, Table &prime, int almeno);

// The values the template asks the program for.
struct Valori
{
    QString anno;    // VarAnno
    QString cliente; // VarCliente
    QString valuta;  // VarValuta
    QDate da, a;     // VarDa, VarA: the period, as dates in the locale's short form
    // VarAliquota1 .. VarAliquota<kSlotAliquote>: the VAT rates of the rows, highest first,
    // each given once; an empty text past the last. VarAltreAliquote is "S" when there are
    // more rates than that, so the template can sum the rest on a line of its own.
    QList<double> aliquote = {};
    // VarFattureN, VarImponibileN, VarImpostaN, VarRitenutaN, VarTotaleN: the sums of each
    // rate of `aliquote`, an invoice of several rates split across them; VarAltre... the
    // sums of the rates past the last slot.
    struct Somme
    {
        int fatture = 0;
        Importi::Centesimi imponibile, imposta, ritenuta;
    };
    QList<Somme> somme = {};
};

// The slots of VAT rates the template lays out in its breakdown.
inline constexpr int kSlotAliquote = 8;
// Sets `valori.aliquote`, the distinct VAT rates of the summary's rows, highest first
// (every rate of an invoice of several rates), and `valori.somme`, their sums in the same
// order, in one pass over the rows.
void impostaAliquote(const TDC &dc, Valori &valori);
// The VAT breakdown of row `riga` of a table with the year index's fields: the stored one,
// or for a row of one rate (an index written before rows had it), its rate with its total
// and VAT.
struct AliquotaRiga
{
    double aliquota = 0;
    Importi::Centesimi imponibile, imposta, ritenuta;
};
QList<AliquotaRiga> aliquoteRiga(const Table &t, int riga);
// True for the names above: the engine asks for every name it meets, and only these
// need the values gathered.
bool nomeValore(const QString &nome);
// Sets `valore` for the names above; any other name is left to the engine.
void ReportGetValue(const Valori &valori, const QString &nome, QVariant &valore);

// The first page of the all-customers summary of the period, made from its first rows alone
// (into `prime`) before the summary table is filled, its page count shown as still to come.
// Empty when those rows cannot tell it: the page would need the rates and their sums (which
// `valori` need not hold yet), or more rows than the first ones.
Report::ReportPreparato primaPagina(TDC &dc, const Report::Motore &motore, const Valori &valori, const QDate &da,
                                    const QDate &a, Table &prime);

// Binds the report to TabellaFattureReport (as DbSourceFattureReport) and to the company
// data (as ReportDitta), for the heading.
QList<Report::Sorgente> sorgenti(TDC &dc);

} // namespace Riepilogo
