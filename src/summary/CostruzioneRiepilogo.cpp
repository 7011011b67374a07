// SPDX-License-Identifier: GPL-3.0-or-later
#include "summary/CostruzioneRiepilogo.h"

#include "modulodati/Documenti.h"
#include "modulodati/TDC.h"
#include "platform/FormeTesto.h"
#include "wizard/AliquoteIVA.h"

#include <QSignalBlocker>
#include <QCollator>
#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <tuple>
#include <functional>
#include <map>

namespace Riepilogo {

namespace {

const QString kOrdine = QStringLiteral("Denominazione;Fattura");

struct Campi
{
    explicit Campi(Table &t)
        : fattura(t.fieldByName(QStringLiteral("Fattura"))), data(t.fieldByName(QStringLiteral("Data"))),
          denominazione(t.fieldByName(QStringLiteral("Denominazione"))),
          importoTotale(t.fieldByName(QStringLiteral("ImportoTotale"))), iva(t.fieldByName(QStringLiteral("IVA"))),
          ritenuta(t.fieldByName(QStringLiteral("Ritenuta"))), acconto(t.fieldByName(QStringLiteral("Acconto"))),
          importoIVA(t.fieldByName(QStringLiteral("ImportoIVA"))), riepilogoIVA(t.fieldByName(QStringLiteral("RiepilogoIVA"))),
          importoRitenuta(t.fieldByName(QStringLiteral("ImportoRitenuta")))
    {
    }
    Field fattura, data, denominazione, importoTotale, iva, ritenuta, acconto, importoIVA, riepilogoIVA, importoRitenuta;
};

const QString kTipoDocumento = QStringLiteral("TipoDocumento");

// Appends to TabellaFattureReport every row of the year index that `ammessa` accepts, one at
// a time through the fields: the way for an index whose fields have other types than the
// program's own (each value then goes through its text).
template <class Filtro> void riempiPerCampi(TDC &dc, Filtro &&ammessa)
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
        if (!ammessa(da.data.asDate(), da.denominazione.asString()))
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
        // A row written before the index kept the VAT and the withholding: those of its one
        // rate on its whole taxable amount, rounded as the summary always rounded them. The
        // stored breakdown stays as written; aliquoteRiga() turns a credit note's negative.
        const double imponibile = FormeTesto::arrotonda(da.importoTotale.asFloat(), 2);
        a.importoIVA.setAsFloat(segno * (da.importoIVA.isNull()
                                             ? FormeTesto::arrotonda(imponibile * da.iva.asFloat() / 100, 2)
                                             : da.importoIVA.asFloat()));
        a.riepilogoIVA.setAsString(da.riepilogoIVA.asString());
        a.importoRitenuta.setAsFloat(segno * (da.importoRitenuta.isNull()
                                                  ? FormeTesto::arrotonda(imponibile * da.ritenuta.asFloat() / 100, 2)
                                                  : da.importoRitenuta.asFloat()));
        if (tipo >= 0)
            report.field(tipo).setAsString(nota ? Documenti::kNotaDiCredito : QString());
        report.post();
    }
    if (corrente >= 0)
        indice.moveTo(corrente);
}

// Where each field the summary takes is, in a table of the year index's fields.
struct Posti
{
    int fattura, data, denominazione, importoTotale, iva, ritenuta, acconto, importoIVA, riepilogoIVA,
        importoRitenuta, tipo;
    explicit Posti(const Table &t)
        : fattura(t.fieldIndex(QStringLiteral("Fattura"))), data(t.fieldIndex(QStringLiteral("Data"))),
          denominazione(t.fieldIndex(QStringLiteral("Denominazione"))),
          importoTotale(t.fieldIndex(QStringLiteral("ImportoTotale"))), iva(t.fieldIndex(QStringLiteral("IVA"))),
          ritenuta(t.fieldIndex(QStringLiteral("Ritenuta"))), acconto(t.fieldIndex(QStringLiteral("Acconto"))),
          importoIVA(t.fieldIndex(QStringLiteral("ImportoIVA"))),
          riepilogoIVA(t.fieldIndex(QStringLiteral("RiepilogoIVA"))),
          importoRitenuta(t.fieldIndex(QStringLiteral("ImportoRitenuta"))), tipo(t.fieldIndex(kTipoDocumento))
    {
    }
    // True when every field is there with the type the program gives it.
    bool comeIlProgramma(const Table &t) const
    {
        const QList<FieldDef> campi = TDC::campiFatture();
        for (const int c : {fattura, data, denominazione, importoTotale, iva, ritenuta, acconto, importoIVA,
                            riepilogoIVA, importoRitenuta, tipo}) {
            if (c < 0)
                return false;
            const FieldDef &d = t.fields()[c];
            const auto proprio = std::find_if(campi.cbegin(), campi.cend(),
                                              [&](const FieldDef &p) { return p.name == d.name; });
            if (proprio == campi.cend() || proprio->type != d.type || proprio->size != d.size)
                return false;
        }
        return true;
    }
};

double numero(const Value &v) { return v.null ? 0 : v.number; }

Value numeroValore(double x)
{
    Value v;
    v.number = x;
    v.null = false;
    return v;
}

Value testoValore(const Value &v)
{
    // A missing text is read as an empty one, and written so.
    Value t;
    t.text = v.text;
    t.null = false;
    return t;
}

// Row `r` of the index as the summary table takes it, written into the blank row `riga`.
void copiaRiga(const Row &r, const Posti &da, const Posti &a, Value *riga)
{
    const Value &data = r[size_t(da.data)];
    const bool nota = Documenti::notaDiCredito(r[size_t(da.tipo)]);
    const double segno = nota ? -1 : 1;
    riga[a.fattura] = r[size_t(da.fattura)];
    riga[a.data] = numeroValore(FormeTesto::dataInGiorni(FormeTesto::giorniInData(data.number)));
    riga[a.denominazione] = testoValore(r[size_t(da.denominazione)]);
    const double totale = numero(r[size_t(da.importoTotale)]);
    const double aliquota = numero(r[size_t(da.iva)]);
    const double ritenuta = numero(r[size_t(da.ritenuta)]);
    riga[a.importoTotale] = numeroValore(segno * totale);
    riga[a.iva] = numeroValore(aliquota);
    riga[a.ritenuta] = numeroValore(ritenuta);
    riga[a.acconto] = numeroValore(segno * numero(r[size_t(da.acconto)]));
    const double imponibile = FormeTesto::arrotonda(totale, 2);
    const Value &importoIVA = r[size_t(da.importoIVA)];
    riga[a.importoIVA] = numeroValore(
        segno * (importoIVA.null ? FormeTesto::arrotonda(imponibile * aliquota / 100, 2) : importoIVA.number));
    riga[a.riepilogoIVA] = testoValore(r[size_t(da.riepilogoIVA)]);
    const Value &importoRitenuta = r[size_t(da.importoRitenuta)];
    riga[a.importoRitenuta] = numeroValore(
        segno * (importoRitenuta.null ? FormeTesto::arrotonda(imponibile * ritenuta / 100, 2) : importoRitenuta.number));
    Value tipo;
    tipo.text = nota ? Documenti::kNotaDiCredito : QString();
    tipo.null = false;
    riga[a.tipo] = std::move(tipo);
}

// The same rows as riempiPerCampi() makes, value by value: an index of the program's own
// fields holds every value as the summary table takes it, with nothing to convert.
template <class Filtro> void riempi(TDC &dc, Filtro &&ammessa)
{
    Table &indice = dc.TabellaFatture;
    Table &report = dc.TabellaFattureReport;
    const Posti da(indice), a(report);
    if (!da.comeIlProgramma(indice) || !a.comeIlProgramma(report)) {
        riempiPerCampi(dc, ammessa);
        return;
    }
    const int n = indice.rowCount();
    for (int i = 0; i < n; ++i) {
        const Row r = indice.rowAt(i);
        const Value &data = r[size_t(da.data)];
        // A row without a date is in no period.
        if (data.null || !ammessa(FormeTesto::giorniInData(data.number), r[size_t(da.denominazione)].text))
            continue;
        copiaRiga(r, da, a, report.appendBlankRow());
    }
    report.rowsAppended();
}

bool nelPeriodo(const QDate &d, const QDate &da, const QDate &a)
{
    // A row without a date is in no period.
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
    riempi(dc, [&](const QDate &data, const QString &) { return nelPeriodo(data, da, a); });
}

void RiepilogoCliente(TDC &dc, const QString &cliente, const QDate &da, const QDate &a)
{
    dc.TabellaFattureReport.emptyTable();
    riempi(dc, [&](const QDate &data, const QString &denominazione) {
        return denominazione == cliente && nelPeriodo(data, da, a);
    });
}

namespace {

// A name's hash from its length and three runs of four characters (start, middle, end): a
// pass over every row of a year hashes each row's name, and names that match there are
// told apart by comparing them whole.
quint64 hashNome(QStringView s)
{
    constexpr quint64 kPrimo = 0x100000001B3ull;
    quint64 h = quint64(s.size()) * 0x9E3779B97F4A7C15ull;
    const qsizetype n = s.size();
    if (n < 4) {
        for (const QChar c : s)
            h = (h ^ c.unicode()) * kPrimo;
    } else {
        for (const qsizetype da : {qsizetype(0), n / 2 - 2, n - 4}) {
            quint64 quattro;
            std::memcpy(&quattro, s.utf16() + da, sizeof quattro);
            h = (h ^ quattro) * kPrimo;
        }
    }
    return h ^ (h >> 31);
}

} // namespace

const ClientiIndice *clientiIndice(TDC &dc)
{
    static ClientiIndice fatto;
    static quint64 versione = 0;
    Table &indice = dc.TabellaFatture;
    if (versione != 0 && versione == indice.version())
        return &fatto;
    const Posti di(indice);
    if (!di.comeIlProgramma(indice))
        return nullptr;
    // Each row's customer by name, through a table open-addressed on hashNome().
    const int n = indice.rowCount();
    ClientiIndice c;
    c.cliente.resize(size_t(n));
    c.giorno.resize(size_t(n));
    std::vector<int> posti(1024, -1);
    const auto posto = [&](QStringView nome, size_t maschera) {
        size_t p = size_t(hashNome(nome)) & maschera;
        while (posti[p] >= 0 && c.nomi[posti[p]] != nome)
            p = (p + 1) & maschera;
        return p;
    };
    for (int i = 0; i < n; ++i) {
#if defined(__GNUC__)
        // A year's rows fill more memory than the caches hold: those a few steps ahead are
        // asked for while this one is looked at.
        if (i + 8 < n) {
            const Row avanti = indice.rowAt(i + 8);
            __builtin_prefetch(&avanti[size_t(di.data)]);
            __builtin_prefetch(&avanti[size_t(di.denominazione)]);
        }
        if (i + 2 < n)
            __builtin_prefetch(indice.rowAt(i + 2)[size_t(di.denominazione)].text.constData());
#endif
        const Row r = indice.rowAt(i);
        const Value &data = r[size_t(di.data)];
        c.giorno[size_t(i)] = data.null ? std::numeric_limits<double>::quiet_NaN() : data.number;
        const QString &nome = r[size_t(di.denominazione)].text;
        size_t p = posto(nome, posti.size() - 1);
        if (posti[p] < 0) {
            if (size_t(c.nomi.size()) * 2 >= posti.size()) {
                // Kept at most half full: the table doubles and every name moves.
                posti.assign(posti.size() * 2, -1);
                for (qsizetype k = 0; k < c.nomi.size(); ++k)
                    posti[posto(c.nomi[k], posti.size() - 1)] = int(k);
                p = posto(nome, posti.size() - 1);
            }
            posti[p] = int(c.nomi.size());
            c.nomi << nome;
        }
        c.cliente[size_t(i)] = posti[p];
    }
    fatto = std::move(c);
    versione = indice.version();
    return &fatto;
}

bool primeRighe(TDC &dc, const QDate &da, const QDate &a, Table &prime, int almeno)
{
    Table &indice = dc.TabellaFatture;
    Table &report = dc.TabellaFattureReport;
    const Posti di(indice), pr(report);
    const ClientiIndice *clienti = clientiIndice(dc);
    if (!clienti || !pr.comeIlProgramma(report) || !da.isValid() || !a.isValid())
        return false;
    // The days of the period as the index counts them: a row is in it when its day count,
    // whole days taken, lies between them (no number, and no count of a damaged file, does).
    const double primo = FormeTesto::dataInGiorni(da);
    const double oltre = FormeTesto::dataInGiorni(a) + 1;
    const int n = indice.rowCount();
    // The customer of each row of the period (-1 outside it), and each customer's rows in it.
    std::vector<int> clienteDi(size_t(n), -1);
    std::vector<int> righe(size_t(clienti->nomi.size()), 0);
    for (int i = 0; i < n; ++i) {
        const double giorno = clienti->giorno[size_t(i)];
        if (giorno >= primo && giorno < oltre) {
            clienteDi[size_t(i)] = clienti->cliente[size_t(i)];
            ++righe[size_t(clienteDi[size_t(i)])];
        }
    }
    // The customers of the period in the order the table gives their names (it orders by
    // name first); names that collate as one stay together.
    const QCollator collatore = Table::textCollator();
    std::vector<QCollatorSortKey> chiavi;
    std::vector<int> ordine;
    for (qsizetype k = 0; k < clienti->nomi.size(); ++k)
        if (righe[size_t(k)] > 0)
            ordine.push_back(int(k));
    chiavi.reserve(ordine.size());
    std::vector<int> chiaveDi(righe.size(), -1);
    for (const int k : ordine) {
        chiaveDi[size_t(k)] = int(chiavi.size());
        chiavi.push_back(collatore.sortKey(clienti->nomi[k]));
    }
    const auto chiave = [&](int k) -> const QCollatorSortKey & { return chiavi[size_t(chiaveDi[size_t(k)])]; };
    std::sort(ordine.begin(), ordine.end(), [&](int x, int y) { return chiave(x).compare(chiave(y)) < 0; });
    std::vector<char> scelto(righe.size(), 0);
    int quante = 0;
    size_t k = 0;
    for (; k < ordine.size() && quante < almeno; ++k) {
        scelto[size_t(ordine[k])] = 1;
        quante += righe[size_t(ordine[k])];
    }
    const auto uguali = [&](size_t x, size_t y) { return chiave(ordine[x]).compare(chiave(ordine[y])) == 0; };
    // The last customer taken shares its place in the order with another one.
    const bool insieme = (k > 0 && k < ordine.size() && uguali(k, k - 1)) || (k > 1 && uguali(k - 1, k - 2));
    for (; k > 0 && k < ordine.size() && uguali(k, k - 1); ++k)
        scelto[size_t(ordine[k])] = 1;
    // Of a large last customer, only the rows that come first in the table: by number
    // (none first), equal numbers in index order. Not when names that collate as one mix
    // their rows.
    std::vector<char> riga;
    if (!insieme && k > 0 && quante > almeno) {
        const int ultimo = ordine[k - 1];
        // (no number, number, row): ordered as the table orders them.
        std::vector<std::tuple<bool, qint64, int>> sue;
        for (int i = 0; i < n; ++i)
            if (clienteDi[size_t(i)] == ultimo) {
                const Value &numero = indice.rowAt(i)[size_t(di.fattura)];
                sue.emplace_back(!numero.null, numero.null ? 0 : numero.integer, i);
            }
        std::sort(sue.begin(), sue.end());
        riga.assign(size_t(n), 1);
        const int servono = almeno - (quante - righe[size_t(ultimo)]);
        for (size_t j = size_t(servono); j < sue.size(); ++j)
            riga[size_t(std::get<2>(sue[j]))] = 0;
    }
    // The summary table's fields are the program's own (checked above), fixed for good.
    if (prime.fieldCount() != report.fieldCount())
        prime.setFields(report.fields());
    prime.emptyTable();
    if (prime.sortFields() != kOrdine)
        prime.sort(kOrdine);
    // Posted in index order, as the summary table receives them.
    const Posti pp(prime);
    for (int i = 0; i < n; ++i)
        if (clienteDi[size_t(i)] >= 0 && scelto[size_t(clienteDi[size_t(i)])] && (riga.empty() || riga[size_t(i)]))
            copiaRiga(indice.rowAt(i), di, pp, prime.appendBlankRow());
    prime.rowsAppended();
    return true;
}

namespace {
bool dipendeDaTutteLeRighe(const QString &nome);
}

Report::ReportPreparato primaPagina(TDC &dc, const Report::Motore &motore, const Valori &valori, const QDate &da,
                                    const QDate &a, Table &prime)
{
    QList<Report::Sorgente> sorgenti = Riepilogo::sorgenti(dc);
    for (Report::Sorgente &s : sorgenti)
        if (s.nome == kSorgente)
            s.tabella = &prime;
    bool diTutte = false;
    const Report::RichiestaValore richiesta = [&](const QString &nome, QVariant &valore) {
        if (!nomeValore(nome))
            return;
        // The rates and their sums are of every row: a page that shows them waits for them.
        if (dipendeDaTutteLeRighe(nome))
            diTutte = true;
        else
            ReportGetValue(valori, nome, valore);
    };
    // A page holds a few dozen rows: a few hundred make it, unless the customers' groups
    // or the totals of the first ones need more.
    for (const int almeno : {256, 4096}) {
        if (!primeRighe(dc, da, a, prime, almeno))
            break;
        diTutte = false;
        Report::ReportPreparato pagina = motore.primaPagina(sorgenti, richiesta);
        if (!pagina.isEmpty() && !diTutte)
            return pagina;
        if (diTutte || prime.rowCount() < almeno)
            break; // more rows would not help
    }
    return {};
}

namespace {

// The columns aliquoteRiga() reads, found once for all the rows of a table.
struct ColonneAliquote
{
    int ritenuta, riepilogo, totale, iva, importoIVA, importoRitenuta, tipo;
    explicit ColonneAliquote(const Table &t)
        : ritenuta(t.fieldIndex(QStringLiteral("Ritenuta"))), riepilogo(t.fieldIndex(QStringLiteral("RiepilogoIVA"))),
          totale(t.fieldIndex(QStringLiteral("ImportoTotale"))), iva(t.fieldIndex(QStringLiteral("IVA"))),
          importoIVA(t.fieldIndex(QStringLiteral("ImportoIVA"))),
          importoRitenuta(t.fieldIndex(QStringLiteral("ImportoRitenuta"))), tipo(t.fieldIndex(kTipoDocumento))
    {
    }
};

QList<AliquotaRiga> aliquoteRiga(const Row &r, const ColonneAliquote &c)
{
    const auto campo = [&](int colonna) -> const Value * {
        return colonna < 0 || r[size_t(colonna)].null ? nullptr : &r[size_t(colonna)];
    };
    const Value *ritenuta = campo(c.ritenuta);
    const double percentualeRitenuta = ritenuta ? ritenuta->number : 0;
    QList<AliquotaRiga> out;
    if (const Value *riepilogo = campo(c.riepilogo); riepilogo && !riepilogo->text.isEmpty()) {
        // A credit note's breakdown is stored as issued, and taken off here.
        const bool nota = c.tipo >= 0 && Documenti::notaDiCredito(r[size_t(c.tipo)]);
        const auto segno = [nota](const Importi::Centesimi &x) {
            return nota ? Importi::Centesimi::daValore(-x.valore()) : x;
        };
        for (AliquoteIVA::Voce v : AliquoteIVA::daCompatto(riepilogo->text).voci) {
            v.imponibile = segno(v.imponibile);
            v.imposta = segno(v.imposta);
            // Natures of one rate are one rate here.
            if (!out.isEmpty() && out.last().aliquota == v.aliquota) {
                out.last().imponibile += v.imponibile;
                out.last().imposta += v.imposta;
            } else {
                out << AliquotaRiga{v.aliquota, v.imponibile, v.imposta, {}};
            }
        }
    }
    if (out.isEmpty()) {
        const Value *totale = campo(c.totale);
        const Value *iva = campo(c.iva);
        const Value *importoIVA = campo(c.importoIVA);
        AliquotaRiga a;
        a.aliquota = iva ? FormeTesto::arrotonda(iva->number, 2) : 0;
        a.imponibile = Importi::Centesimi::daValore(totale ? totale->number : 0);
        a.imposta = importoIVA ? Importi::Centesimi::daValore(importoIVA->number)
                               : AliquoteIVA::imposta(a.imponibile, a.aliquota);
        const Value *importoRitenuta = campo(c.importoRitenuta);
        a.ritenuta = importoRitenuta ? Importi::Centesimi::daValore(importoRitenuta->number)
                                     : AliquoteIVA::imposta(a.imponibile, percentualeRitenuta);
        out << a;
        return out;
    }
    // Several rates: the withholding shared out by each one's taxable amount.
    for (AliquotaRiga &a : out)
        a.ritenuta = AliquoteIVA::imposta(a.imponibile, percentualeRitenuta);
    return out;
}

// The one rate of a row without a stored breakdown, in whole cents, as aliquoteRiga() gives
// it; nothing for a row with a breakdown, or whose cents need their decimal digits.
struct RigaIntera
{
    double aliquota;
    qint64 imponibile, imposta, ritenuta;
};
std::optional<RigaIntera> rigaIntera(const Row &r, const ColonneAliquote &c)
{
    const auto campo = [&](int colonna) -> const Value * {
        return colonna < 0 || r[size_t(colonna)].null ? nullptr : &r[size_t(colonna)];
    };
    if (const Value *riepilogo = campo(c.riepilogo); riepilogo && !riepilogo->text.isEmpty())
        return std::nullopt;
    const Value *totale = campo(c.totale), *iva = campo(c.iva), *importoIVA = campo(c.importoIVA);
    const Value *ritenuta = campo(c.ritenuta), *importoRitenuta = campo(c.importoRitenuta);
    RigaIntera out;
    out.aliquota = iva ? FormeTesto::arrotonda(iva->number, 2) : 0;
    const auto imponibile = Importi::Centesimi::centesimiDiValore(totale ? totale->number : 0);
    if (!imponibile)
        return std::nullopt;
    const auto imposta = importoIVA ? Importi::Centesimi::centesimiDiValore(importoIVA->number)
                                    : AliquoteIVA::impostaIntera(*imponibile, out.aliquota);
    const auto trattenuta = importoRitenuta ? Importi::Centesimi::centesimiDiValore(importoRitenuta->number)
                                            : AliquoteIVA::impostaIntera(*imponibile, ritenuta ? ritenuta->number : 0);
    if (!imposta || !trattenuta)
        return std::nullopt;
    out.imponibile = *imponibile;
    out.imposta = *imposta;
    out.ritenuta = *trattenuta;
    return out;
}

// The sums of every rate of the summary's rows, highest rate first.
std::map<double, Valori::Somme, std::greater<>> sommePerAliquota(const TDC &dc)
{
    const Table &report = dc.TabellaFattureReport;
    const ColonneAliquote colonne(report);
    std::map<double, Valori::Somme, std::greater<>> somme;
    // Rows of one rate add up in whole cents (each below 1e13, so a year of them cannot
    // overflow before it is carried over); the others in digits.
    struct Intere
    {
        int fatture = 0;
        qint64 imponibile = 0, imposta = 0, ritenuta = 0;
    };
    std::map<double, Intere, std::greater<>> intere;
    const auto riporta = [&](double aliquota, Intere &i) {
        Valori::Somme &s = somme[aliquota];
        s.fatture += i.fatture;
        s.imponibile += Importi::Centesimi::daIntero(i.imponibile);
        s.imposta += Importi::Centesimi::daIntero(i.imposta);
        s.ritenuta += Importi::Centesimi::daIntero(i.ritenuta);
        i = Intere();
    };
    // Sums of cents come out the same in any order.
    report.forEachRow([&](const Row &riga) {
        if (const std::optional<RigaIntera> r = rigaIntera(riga, colonne)) {
            Intere &i = intere[r->aliquota];
            ++i.fatture;
            i.imponibile += r->imponibile;
            i.imposta += r->imposta;
            i.ritenuta += r->ritenuta;
            if (i.fatture % 100000 == 0)
                riporta(r->aliquota, i);
            return;
        }
        for (const AliquotaRiga &a : aliquoteRiga(riga, colonne)) {
            Valori::Somme &s = somme[a.aliquota];
            ++s.fatture;
            s.imponibile += a.imponibile;
            s.imposta += a.imposta;
            s.ritenuta += a.ritenuta;
        }
    });
    for (auto &[aliquota, i] : intere)
        riporta(aliquota, i);
    return somme;
}

} // namespace

QList<AliquotaRiga> aliquoteRiga(const Table &t, int riga)
{
    return aliquoteRiga(t.rowAt(riga), ColonneAliquote(t));
}

void impostaAliquote(const TDC &dc, Valori &valori)
{
    valori.aliquote.clear();
    valori.somme.clear();
    for (const auto &[aliquota, s] : sommePerAliquota(dc)) {
        valori.aliquote << aliquota;
        valori.somme << s;
    }
}

namespace {

const QStringList &prefissiSlot()
{
    static const QStringList p = {QStringLiteral("VarAliquota"), QStringLiteral("VarFatture"),
                                  QStringLiteral("VarImponibile"), QStringLiteral("VarImposta"),
                                  QStringLiteral("VarRitenuta"), QStringLiteral("VarTotale")};
    return p;
}

// The slot of VarAliquotaN and its companions (from 0), or -1 for another name; `quale`
// the companion's place in prefissiSlot().
int slotAliquota(const QString &nome, int *quale = nullptr)
{
    for (int q = 0; q < prefissiSlot().size(); ++q) {
        const QString &prefisso = prefissiSlot()[q];
        if (!nome.startsWith(prefisso))
            continue;
        bool ok = false;
        const int n = QStringView(nome).mid(prefisso.size()).toInt(&ok);
        if (ok && n >= 1 && n <= kSlotAliquote) {
            if (quale)
                *quale = q;
            return n - 1;
        }
    }
    return -1;
}

QVariant valoreSomme(const Valori::Somme &s, int quale)
{
    switch (quale) {
    case 1:
        return s.fatture;
    case 2:
        return s.imponibile.valore();
    case 3:
        return s.imposta.valore();
    case 4:
        return s.ritenuta.valore();
    default: {
        Importi::Centesimi totale = s.imponibile;
        totale += s.imposta;
        return totale.valore();
    }
    }
}

// The companion of the rates past the last slot: VarAltreImponibile and the like.
int altre(const QString &nome)
{
    static const QString prefisso = QStringLiteral("VarAltre");
    if (!nome.startsWith(prefisso))
        return -1;
    for (int q = 1; q < prefissiSlot().size(); ++q)
        if (QStringView(nome).mid(prefisso.size()) == QStringView(prefissiSlot()[q]).mid(3))
            return q;
    return -1;
}

} // namespace

bool nomeValore(const QString &nome)
{
    return nome == u"VarAnno" || nome == u"VarCliente" || nome == u"VarValuta" || nome == u"VarDa" ||
           nome == u"VarA" || nome == u"VarAltreAliquote" || slotAliquota(nome) >= 0 || altre(nome) >= 0;
}

namespace {

bool dipendeDaTutteLeRighe(const QString &nome)
{
    return nome == u"VarAltreAliquote" || slotAliquota(nome) >= 0 || altre(nome) >= 0;
}

} // namespace

void ReportGetValue(const Valori &valori, const QString &nome, QVariant &valore)
{
    if (nome == u"VarAnno")
        valore = valori.anno;
    else if (nome == u"VarCliente")
        valore = valori.cliente;
    else if (nome == u"VarValuta")
        valore = valori.valuta;
    else if (nome == u"VarDa")
        valore = FormeTesto::scriviData(valori.da);
    else if (nome == u"VarA")
        valore = FormeTesto::scriviData(valori.a);
    else if (nome == u"VarAltreAliquote")
        valore = valori.aliquote.size() > kSlotAliquote ? QStringLiteral("S") : QStringLiteral("");
    else if (int quale = 0, slot = slotAliquota(nome, &quale); slot >= 0) {
        if (slot >= valori.aliquote.size())
            valore = QStringLiteral("");
        else if (quale == 0)
            valore = valori.aliquote[slot];
        else
            valore = valoreSomme(valori.somme.value(slot), quale);
    } else if (const int q = altre(nome); q >= 0) {
        Valori::Somme resto;
        for (qsizetype i = kSlotAliquote; i < valori.somme.size(); ++i) {
            resto.fatture += valori.somme[i].fatture;
            resto.imponibile += valori.somme[i].imponibile;
            resto.imposta += valori.somme[i].imposta;
            resto.ritenuta += valori.somme[i].ritenuta;
        }
        valore = valoreSomme(resto, q);
    }
}

QList<Report::Sorgente> sorgenti(TDC &dc)
{
    return {{kSorgente, &dc.TabellaFattureReport}, {QStringLiteral("ReportDitta"), &dc.TabellaDitta}};
}

} // namespace Riepilogo
