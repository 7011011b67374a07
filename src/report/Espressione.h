// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

// Expressions of the report templates: numbers, 'texts', names (Name or Source.Field),
// + - * /, comparisons, and/or/not, and functions such as SUM, ROUND, IF, FORMAT.
namespace Report {

struct Nodo
{
    enum class Tipo { Costante, Nome, Unario, Binario, Funzione };
    enum class Op { Piu, Meno, Per, Diviso, Uguale, Diverso, Minore, Maggiore, MinoreUguale, MaggioreUguale, E, O, Non };
    // The functions, known when the expression is read, so that evaluating one compares no names.
    enum class Funzione { Sum, Count, Min, Max, Avg, Round, If, Format, FormatDate, Trim, Upper, Lower, Len, Abs,
                          IsEmpty, Str, Year };

    Tipo tipo = Tipo::Costante;
    QVariant costante;
    QString nome;     // Nome: the whole name as written; Funzione: upper-case function name
    QString sorgente; // Nome: the part before the dot, if any
    QString campo;    // Nome: the part after the dot, or the whole name
    Op op = Op::Piu;
    Funzione funzione = Funzione::Sum; // Funzione: which one
    std::vector<std::unique_ptr<Nodo>> figli;
};

// Parses one expression; on failure gives nullptr and a message in Italian.
std::unique_ptr<Nodo> analizza(const QString &testo, QString *errore);

// A text with [expressions] inside: literal parts and expressions, in order. "[[" is a
// literal "[".
struct Segmento
{
    QString testo;
    std::unique_ptr<Nodo> espressione; // null for a literal part
};
bool analizzaTesto(const QString &testo, std::vector<Segmento> &out, QString *errore);

// Calls `visita` for every node of the tree, depth first.
template <class F> void visita(const Nodo &n, F &&f)
{
    f(n);
    for (const auto &c : n.figli)
        visita(*c, f);
}

// Values: numbers are doubles (or ints), texts QString, dates QDate, null an invalid QVariant.
double comeNumero(const QVariant &v);
QString comeTesto(const QVariant &v); // the locale's text forms
bool comeVero(const QVariant &v);

// FORMAT's patterns: "0.00", "#,##0.00", "0" ... with the locale's separators and
// half-away-from-zero rounding.
QString formattaNumero(double valore, const QString &formato);

} // namespace Report
