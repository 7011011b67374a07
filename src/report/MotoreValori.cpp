// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/MotorePreparazione.h"

#include "data/Table.h"
#include "platform/FormeTesto.h"

#include <QDate>
#include <algorithm>
#include <cmath>

namespace Report {

namespace {

// Turns a stored field value into the QVariant that expressions compute with. Currency and BCD
// amounts are stored as integers in ten-thousandths, so a stored 12500 becomes 1.25. A null
// becomes an invalid QVariant, which the functions below take as "no value", distinct from 0 or an
// empty text.
QVariant valoreDi(const FieldDef &def, const Value &v)
{
    if (v.null)
        return QVariant();
    switch (storageOf(def.type)) {
    case Storage::Text:
        return v.text;
    case Storage::Integer:
        if (def.type == FieldType::Currency || def.type == FieldType::BCD)
            return double(v.integer) / 10000.0;
        if (def.type == FieldType::Boolean)
            return bool(v.integer);
        return qint32(v.integer);
    case Storage::Number:
        if (def.type == FieldType::Date)
            return FormeTesto::giorniInData(v.number);
        return v.number;
    }
    return QVariant();
}

// One text operand is enough for valuta() to join with + or to compare as strings, so the type a
// value carries decides the operation.
bool testuale(const QVariant &v) { return v.typeId() == QMetaType::QString; }

// A function over the rows of a range, not of one row.
bool aggregato(const Nodo &n)
{
    using F = Nodo::Funzione;
    // Min and Max have two forms: with one argument they run over the rows, with two or more they
    // compare values of the same row and so do not count as aggregates.
    return n.funzione == F::Sum || n.funzione == F::Avg || n.funzione == F::Count ||
           ((n.funzione == F::Min || n.funzione == F::Max) && n.figli.size() < 2);
}
} // namespace

Table *Preparatore::tabella(const QString &nome) const
{
    for (const Sorgente &s : m_sorgenti)
        if (s.nome == nome)
            return s.tabella;
    return nullptr;
}

QVariant Preparatore::campo(Table *t, int indice) const
{
    // The row depends on the part the table plays at this moment. The aggregate's table is tested
    // first, so that while perOgniRiga() walks another source its fields follow m_aggRiga and not
    // the table's own current row.
    if (!t || indice < 0 || t->isEmpty())
        return QVariant();
    int riga;
    if (t == m_aggTabella) {
        riga = m_aggRiga;
    } else if (t == m_dettaglio) {
        riga = m_riga;
    } else {
        // A source that is neither walked nor the detail one is read at its own current row, or at
        // its first row when it has none; the table is known not to be empty here.
        riga = t->currentIndex();
        if (riga < 0)
            riga = 0;
    }
    // m_riga is -1 until a detail row is set, and a field of the detail table then has no value.
    if (riga < 0 || riga >= t->rowCount())
        return QVariant();
    return valoreDi(t->fields()[indice], t->rowAt(riga)[size_t(indice)]);
}

QVariant Preparatore::nome(const Nodo &n)
{
    // A name the value handler left once is left to the engine from then on: the
    // handler answers the same during one preparation, and is asked for every row.
    if (m_richiesta && !m_memoria.nonRisposti.contains(&n)) {
        // The handler is asked before the engine looks at its own names, so its answer replaces
        // even a variable, a field or PAGE.
        QVariant v;
        m_richiesta(n.nome, v);
        if (v.isValid())
            return v;
        m_memoria.nonRisposti.insert(&n);
    }
    const Risolto r = risolto(n);
    switch (r.tipo) {
    case Risolto::Campo:
        return campo(r.tabella, r.indice);
    case Risolto::Variabile:
        return variabile(size_t(r.indice));
    case Risolto::Pagina:
        return m_pagina;
    case Risolto::Pagine:
        // With only the first rows given the total is not known, so a constant takes its place.
        if (m_primeRighe)
            return kPagineDaContare;
        return m_totalePagine;
    case Risolto::Riga:
        // Rows count from 0 and lines from 1: row 0 reads as 1, and outside the detail rows (-1)
        // the result is 0.
        return m_riga + 1;
    case Risolto::Oggi:
        return QDate::currentDate();
    case Risolto::Nulla:
        break;
    }
    return QVariant();
}

QVariant Preparatore::calcolaVariabile(size_t i)
{
    // The counter follows variables nested in one another. The 65th level gets an empty value, and
    // the counter is put back on this path too, or later evaluations would start too deep.
    if (++m_profondita > 64) {
        --m_profondita;
        return QVariant(); // a variable that refers to itself
    }
    QVariant v = valuta(*m_m.variabili[i].espressione);
    --m_profondita;
    return v;
}

// A variable that depends on its row alone is computed once per detail row, however
// many totals read it. The value handler is taken to answer the same during one
// preparation.
QVariant Preparatore::variabile(size_t i)
{
    // The memory is by detail row, so it is passed over when there is none, and inside an
    // aggregate over another source, where the value also depends on m_aggRiga. The call to
    // soloRiga() also sizes m_memoria.valori, so it has to come before the indexing below.
    if (m_aggTabella || m_riga < 0 || m_riga >= m_righe || !soloRiga(i))
        return calcolaVariabile(i);
    std::vector<QVariant> &valori = m_memoria.valori[i];
    if (valori.empty())
        valori.resize(size_t(m_righe));
    // This reference stays valid while calcolaVariabile() runs: nested variables fill vectors of
    // their own, and the outer vector already has its full size.
    QVariant &v = valori[size_t(m_riga)];
    // An invalid value doubles as the mark for "not computed yet", so a variable whose result is
    // empty is worked out again at each reading.
    if (!v.isValid())
        v = calcolaVariabile(i);
    return v;
}

// Settles the question once per variable and keeps the answer in m_memoria, where the second pass
// finds it. The size test fills both vectors on first use, and they must keep the same length as
// the template's variables.
bool Preparatore::soloRiga(size_t i)
{
    if (m_memoria.soloRiga.size() != m_m.variabili.size()) {
        m_memoria.soloRiga.assign(m_m.variabili.size(), -1);
        m_memoria.valori.assign(m_m.variabili.size(), {});
    }
    if (m_memoria.soloRiga[i] < 0) {
        m_memoria.soloRiga[i] = 0; // while it is looked at: a variable that refers to itself
        m_memoria.soloRiga[i] = dipendeSoloDallaRiga(*m_m.variabili[i].espressione) ? 1 : 0;
    }
    return m_memoria.soloRiga[i] == 1;
}

bool Preparatore::dipendeSoloDallaRiga(const Nodo &radice)
{
    // LINE is accepted here because it follows from the row number, which is the key of the
    // memory. soloCampiDellaRiga() refuses it, since there two rows with equal fields must give
    // equal results.
    bool si = true;
    visita(radice, [&](const Nodo &n) {
        // The callback has no way to stop the walk, so once the answer is no the remaining nodes
        // are passed over.
        if (!si)
            return;
        if (n.tipo == Nodo::Tipo::Funzione) {
            if (aggregato(n))
                si = false;
        } else if (n.tipo == Nodo::Tipo::Nome) {
            const Risolto r = risolto(n);
            if (r.tipo == Risolto::Pagina || r.tipo == Risolto::Pagine)
                si = false;
            else if (r.tipo == Risolto::Variabile && m_memoria.soloRiga[size_t(r.indice)] != 1)
                si = m_memoria.soloRiga[size_t(r.indice)] < 0 && soloRiga(size_t(r.indice));
        }
    });
    return si;
}

// Whether the value handler answers the name: then it is the same for every row. A name it
// leaves is left to the engine from then on, as nome() does.
bool Preparatore::rispostoDalProgramma(const Nodo &n)
{
    if (!m_richiesta || m_memoria.nonRisposti.contains(&n))
        return false;
    QVariant v;
    m_richiesta(n.nome, v);
    if (v.isValid())
        return true;
    m_memoria.nonRisposti.insert(&n);
    return false;
}

// True when the expression reads nothing that changes from row to row but fields of the
// detail row, whose columns go into `colonne`: no total, no page or line number.
bool Preparatore::soloCampiDellaRiga(const Nodo &radice, std::vector<int> &colonne, int profondita)
{
    // The columns are collected along the way, so `colonne` may already hold some when the answer
    // turns out to be no; it has a meaning only with a true result. A column read twice is added
    // twice.
    bool si = true;
    visita(radice, [&](const Nodo &n) {
        if (!si)
            return;
        if (n.tipo == Nodo::Tipo::Funzione) {
            si = !aggregato(n);
            return;
        }
        if (n.tipo != Nodo::Tipo::Nome || rispostoDalProgramma(n))
            return;
        const Risolto r = risolto(n);
        switch (r.tipo) {
        case Risolto::Campo:
            // Another source stays on its row while the report is prepared.
            if (r.tabella == m_dettaglio)
                colonne.push_back(r.indice);
            break;
        case Risolto::Variabile:
            // Variables are followed into their own expressions, with the columns going into the
            // same list. The depth bound ends a variable that refers to itself with the answer no.
            si = profondita < 64 &&
                 soloCampiDellaRiga(*m_m.variabili[size_t(r.indice)].espressione, colonne, profondita + 1);
            break;
        case Risolto::Pagina:
        case Risolto::Pagine:
        case Risolto::Riga:
            si = false;
            break;
        // The date does not vary by row, and a name that stands for nothing has the same empty
        // value on each row, so neither spoils the answer.
        case Risolto::Oggi:
        case Risolto::Nulla:
            break;
        }
    });
    return si;
}

// The column of the detail row a name reads as it is, when it is a text field; else -1.
int Preparatore::colonnaDiTesto(const Nodo &n)
{
    // A name the handler answers does not show the field, even when a column has that name.
    if (n.tipo != Nodo::Tipo::Nome || !m_dettaglio || rispostoDalProgramma(n))
        return -1;
    const Risolto r = risolto(n);
    if (r.tipo != Risolto::Campo || r.tabella != m_dettaglio ||
        storageOf(m_dettaglio->fields()[r.indice].type) != Storage::Text)
        return -1;
    return r.indice;
}

// What a name stands for, worked out once per name.
Preparatore::Risolto Preparatore::risolto(const Nodo &n)
{
    // The key is the node's address, so the template's expression trees must stay in place while
    // this object works.
    auto cache = m_nomi.find(&n);
    if (cache == m_nomi.end())
        cache = m_nomi.insert(&n, risolvi(n));
    return cache.value();
}

Preparatore::Risolto Preparatore::risolvi(const Nodo &n) const
{
    Risolto r;
    // A name written with its source is looked for there and nowhere else: an unknown source or
    // field gives Nulla, without falling back on variables or on other sources.
    if (!n.sorgente.isEmpty()) {
        if (Table *t = tabella(n.sorgente)) {
            const int i = t->fieldIndex(n.campo);
            if (i >= 0)
                return {Risolto::Campo, t, i};
        }
        return r;
    }
    // For a bare name the order below is the precedence: variables, the four built-in names, the
    // detail table, then the other sources. A variable called PAGE hides the page number, while a
    // field called PAGE can be reached only with its source in front.
    for (size_t i = 0; i < m_m.variabili.size(); ++i)
        if (m_m.variabili[i].nome == n.campo)
            return {Risolto::Variabile, nullptr, int(i)};
    if (n.campo == u"PAGE")
        return {Risolto::Pagina};
    if (n.campo == u"PAGES")
        return {Risolto::Pagine};
    if (n.campo == u"LINE")
        return {Risolto::Riga};
    if (n.campo == u"TODAY")
        return {Risolto::Oggi};
    if (m_dettaglio) {
        const int i = m_dettaglio->fieldIndex(n.campo);
        if (i >= 0)
            return {Risolto::Campo, m_dettaglio, i};
    }
    // When several sources have the field, the first in the list wins.
    for (const Sorgente &s : m_sorgenti)
        if (s.tabella) {
            const int i = s.tabella->fieldIndex(n.campo);
            if (i >= 0)
                return {Risolto::Campo, s.tabella, i};
        }
    return r;
}

// Runs `f` with the current row set to each row of the aggregate range; an aggregate
// over another source than the detail one runs over all that source's rows.
template <class F> void Preparatore::perOgniRiga(const Nodo &arg, F &&f)
{
    // Only names written with their source are looked at; the first whose table is not the detail
    // one chooses the rows to run over.
    Table *altra = nullptr;
    visita(arg, [&](const Nodo &n) {
        if (!altra && n.tipo == Nodo::Tipo::Nome && !n.sorgente.isEmpty()) {
            Table *t = tabella(n.sorgente);
            if (t && t != m_dettaglio)
                altra = t;
        }
    });
    if (altra) {
        // The previous table and row are put back afterwards, so that an aggregate nested in
        // another's argument leaves the outer one on its own row.
        Table *const salvataT = m_aggTabella;
        const int salvataR = m_aggRiga;
        m_aggTabella = altra;
        for (int r = 0; r < altra->rowCount(); ++r) {
            m_aggRiga = r;
            f();
        }
        m_aggTabella = salvataT;
        m_aggRiga = salvataR;
        return;
    }
    // A total up to the last of the first rows may take in rows that follow them.
    if (m_primeRighe && m_aggFine >= m_righe)
        m_incerta = true;
    const int salvata = m_riga;
    // The range excludes its end: with m_aggInizio 3 and m_aggFine 7 it covers rows 3 to 6, and
    // Count without arguments gives 4.
    for (int r = m_aggInizio; r < m_aggFine; ++r) {
        m_riga = r;
        f();
    }
    m_riga = salvata;
}

QVariant Preparatore::funzione(const Nodo &n)
{
    using F = Nodo::Funzione;
    const F f = n.funzione;
    // Arguments are evaluated only when asked for, and a missing one reads as an empty value. This
    // lets If work out just the branch it takes, and lets an aggregate evaluate its argument anew
    // on each row.
    const auto arg = [&](size_t i) { return i < n.figli.size() ? valuta(*n.figli[i]) : QVariant(); };
    switch (f) {
    case F::If:
        return comeVero(arg(0)) ? arg(1) : arg(2);
    case F::Sum:
    case F::Avg: {
        // Compensated summation keeps a long column of cents exact to the last digit.
        double somma = 0, correzione = 0;
        int conta = 0;
        perOgniRiga(*n.figli[0], [&] {
            const double x = comeNumero(arg(0));
            const double t = somma + x;
            // What an addition loses to rounding is recovered from the larger operand. With somma
            // at 1e16 and x at 1, t stays 1e16 and (somma - t) + x gives the lost 1, which is
            // added back after the loop.
            correzione += std::fabs(somma) >= std::fabs(x) ? (somma - t) + x : (x - t) + somma;
            somma = t;
            // Rows where the argument has no value are counted too, so they weigh in the average.
            ++conta;
        });
        somma += correzione;
        // An average over no rows is 0, not a division by zero.
        if (f == F::Avg)
            return conta ? somma / conta : 0.0;
        return somma;
    }
    case F::Count: {
        // Without arguments the rows themselves are counted, with no walk; the check that
        // perOgniRiga() makes for the first rows is therefore repeated here. With an argument,
        // only rows where it has a value count.
        if (n.figli.empty()) {
            if (m_primeRighe && m_aggFine >= m_righe)
                m_incerta = true;
            return double(m_aggFine - m_aggInizio);
        }
        int conta = 0;
        perOgniRiga(*n.figli[0], [&] {
            const QVariant v = arg(0);
            if (v.isValid() && !v.isNull())
                ++conta;
        });
        return double(conta);
    }
    case F::Min:
    case F::Max: {
        if (n.figli.size() >= 2) { // two values
            const double a = comeNumero(arg(0)), b = comeNumero(arg(1));
            return f == F::Min ? std::min(a, b) : std::max(a, b);
        }
        // Stays invalid when no row has a value. The comparison is by number, but the winner is
        // returned as it was read, with its own type; among equals the first row is kept.
        QVariant migliore;
        perOgniRiga(*n.figli[0], [&] {
            const QVariant v = arg(0);
            if (!v.isValid() || v.isNull())
                return;
            if (!migliore.isValid() || (f == F::Min ? comeNumero(v) < comeNumero(migliore)
                                                    : comeNumero(v) > comeNumero(migliore)))
                migliore = v;
        });
        return migliore;
    }
    case F::Round: {
        const QVariant v = arg(0);
        if (!v.isValid() || v.isNull())
            return QVariant();
        return FormeTesto::arrotonda(comeNumero(v), n.figli.size() > 1 ? int(comeNumero(arg(1))) : 0);
    }
    case F::Format: {
        const QVariant v = arg(0);
        // The result is an empty text rather than an invalid value, so + and the comparisons in
        // valuta() treat it as text.
        if (!v.isValid() || v.isNull())
            return QString();
        return formattaNumero(comeNumero(v), comeTesto(arg(1)));
    }
    case F::FormatDate: {
        const QVariant v = arg(0);
        if (!v.isValid() || v.isNull())
            return QString();
        // A value that is not already a date is read as a number of days.
        const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : FormeTesto::giorniInData(comeNumero(v));
        const QString formato = n.figli.size() > 1 ? comeTesto(arg(1)) : FormeTesto::formatoDataBreve();
        return FormeTesto::locale().toString(d, formato);
    }
    case F::Year: {
        const QVariant v = arg(0);
        if (!v.isValid() || v.isNull())
            return QVariant();
        return v.typeId() == QMetaType::QDate ? v.toDate().year()
                                              : FormeTesto::giorniInData(comeNumero(v)).year();
    }
    case F::Trim:
        return comeTesto(arg(0)).trimmed();
    case F::Upper:
        return comeTesto(arg(0)).toUpper();
    case F::Lower:
        return comeTesto(arg(0)).toLower();
    case F::Len:
        return double(comeTesto(arg(0)).size());
    case F::Abs:
        return std::fabs(comeNumero(arg(0)));
    case F::IsEmpty:
        return comeTesto(arg(0)).isEmpty();
    case F::Str:
        return comeTesto(arg(0));
    }
    return QVariant();
}

QVariant Preparatore::valuta(const Nodo &n)
{
    switch (n.tipo) {
    case Nodo::Tipo::Costante:
        return n.costante;
    case Nodo::Tipo::Nome:
        return nome(n);
    case Nodo::Tipo::Funzione:
        return funzione(n);
    case Nodo::Tipo::Unario: {
        const QVariant v = valuta(*n.figli[0]);
        if (n.op == Nodo::Op::Non)
            return !comeVero(v);
        return -comeNumero(v);
    }
    case Nodo::Tipo::Binario:
        break;
    }
    // And and Or come before the operands are evaluated below, so the right side is left alone
    // when the left one decides.
    if (n.op == Nodo::Op::E)
        return comeVero(valuta(*n.figli[0])) && comeVero(valuta(*n.figli[1]));
    if (n.op == Nodo::Op::O)
        return comeVero(valuta(*n.figli[0])) || comeVero(valuta(*n.figli[1]));
    const QVariant a = valuta(*n.figli[0]);
    const QVariant b = valuta(*n.figli[1]);
    switch (n.op) {
    case Nodo::Op::Piu:
        // Two empty operands stay empty instead of becoming 0 or an empty text; with only one
        // empty, the other decides between joining and adding.
        if ((!a.isValid() || a.isNull()) && (!b.isValid() || b.isNull()))
            return QVariant();
        if (testuale(a) || testuale(b))
            return comeTesto(a) + comeTesto(b);
        return comeNumero(a) + comeNumero(b);
    case Nodo::Op::Meno:
        return comeNumero(a) - comeNumero(b);
    case Nodo::Op::Per:
        return comeNumero(a) * comeNumero(b);
    case Nodo::Op::Diviso: {
        const double d = comeNumero(b);
        // Dividing by zero gives 0, so a ratio over an empty total still yields a number.
        return d == 0 ? 0.0 : comeNumero(a) / d;
    }
    default:
        break;
    }
    // The six comparisons share one sign: -1, 0 or 1. If either side is text both are compared as
    // strings, by character code, so the text "10" comes before the text "9".
    int c;
    if (testuale(a) || testuale(b)) {
        const QString sa = comeTesto(a), sb = comeTesto(b);
        c = sa < sb ? -1 : (sa == sb ? 0 : 1);
    } else {
        const double da = comeNumero(a), db = comeNumero(b);
        c = da < db ? -1 : (da == db ? 0 : 1);
    }
    switch (n.op) {
    case Nodo::Op::Uguale: return c == 0;
    case Nodo::Op::Diverso: return c != 0;
    case Nodo::Op::Minore: return c < 0;
    case Nodo::Op::Maggiore: return c > 0;
    case Nodo::Op::MinoreUguale: return c <= 0;
    case Nodo::Op::MaggioreUguale: return c >= 0;
    default: return QVariant();
    }
}

} // namespace Report
