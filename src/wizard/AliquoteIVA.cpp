// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/AliquoteIVA.h"

#include "data/Table.h"
#include "platform/FormeTesto.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using Importi::Centesimi;

namespace AliquoteIVA {

namespace {

// A rate to two decimals: 21.999999 and 22 are one rate.
double normalizzata(double aliquota)
{
    // Rates are compared with == throughout this code, which holds only because they pass through
    // here first. Infinite and not-a-number rates become 0.
    return std::isfinite(aliquota) ? FormeTesto::arrotonda(aliquota, 2) : 0;
}

// The compact form and the decimal product both need a point, whatever separator testo() writes.
QString conPunto(const Centesimi &c) { return c.testo().replace(FormeTesto::separatoreDecimale(), u'.'); }

// A missing column, a row outside the table and a null value all give nullptr, so callers have a
// single test for "not given", also on a header table without rows.
const Value *valore(const Table &t, int riga, const QString &campo)
{
    const int c = t.fieldIndex(campo);
    if (c < 0 || riga < 0 || riga >= t.rowCount())
        return nullptr;
    const Row r = t.rowAt(riga);
    const Value &v = r[size_t(c)];
    return v.null ? nullptr : &v;
}

} // namespace

void Riepilogo::aggiungi(double aliquota, const QString &natura, const Centesimi &importo)
{
    aliquota = normalizzata(aliquota);
    // The nature tells entries apart only at rate 0: two lines at 22 with different natures share
    // one entry, while two at 0 with different natures stay separate.
    const QString n = aliquota == 0 ? natura.trimmed() : QString();
    auto it = std::find_if(voci.begin(), voci.end(),
                           [&](const Voce &v) { return v.aliquota == aliquota && v.natura == n; });
    if (it == voci.end()) {
        // Highest rate first; at one rate, natures in their code order.
        auto dove = std::find_if(voci.begin(), voci.end(), [&](const Voce &v) {
            // Inserting before the first entry that must follow keeps `voci` sorted at all times;
            // chiudi() relies on this when it takes the first entry as the highest rate.
            return v.aliquota < aliquota || (v.aliquota == aliquota && v.natura > n);
        });
        it = voci.insert(dove, Voce{aliquota, n, {}, {}});
    }
    it->imponibile += importo;
}

// To be called once, after the last aggiungi(): the fund contribution is added into the first
// entry, so a second call would count it among the lines and charge it again.
void Riepilogo::chiudi(const Cassa &conCassa)
{
    imponibileRighe = {};
    for (const Voce &v : voci)
        imponibileRighe += v.imponibile;
    cassa = conCassa;
    contributo = {};
    aliquotaContributo = 0;
    naturaContributo.clear();
    // The contribution is worked out on all the lines but taxed at the highest rate. With 1000.00
    // at 22, 500.00 at 10 and a 4 % fund, it is 60.00; the first entry grows to 1060.00 and the
    // withholding base is 1500.00, or 1560.00 if the fund is subject to withholding.
    if (cassa.aliquota > 0 && !voci.isEmpty()) {
        contributo = AliquoteIVA::imposta(imponibileRighe, cassa.aliquota);
        aliquotaContributo = voci.first().aliquota;
        naturaContributo = voci.first().natura;
        voci.first().imponibile += contributo;
    }
    baseRitenuta = imponibileRighe;
    if (cassa.ritenuta)
        baseRitenuta += contributo;

    imponibile = {};
    imposta = {};
    imponibileEsente = {};
    aliquotaMassima = 0;
    // Tax comes after the contribution has been placed, so that it covers it: in the same example
    // 233.20 on 1060.00 plus 50.00 on 500.00 makes 283.20. Each entry is rounded by itself before
    // the sum.
    for (Voce &v : voci) {
        v.imposta = AliquoteIVA::imposta(v.imponibile, v.aliquota);
        imponibile += v.imponibile;
        imposta += v.imposta;
        if (v.aliquota == 0)
            imponibileEsente += v.imponibile;
    }
    if (!voci.isEmpty())
        aliquotaMassima = voci.first().aliquota;
}

// Tax in cents on a base in cents. An empty result means the figures are too large for this path,
// not that the tax is zero; imposta() then turns to the decimal product.
std::optional<qint64> impostaIntera(qint64 base, double aliquota)
{
    if (base == 0 || !std::isfinite(aliquota) || aliquota == 0)
        return 0;
    // An amount below 1e13 cents at a rate below 1,000 %, in hundredths of a point: their
    // product is whole, and rounds half away from zero to cents as the digits do.
    const double r = normalizzata(aliquota);
    if (std::abs(base) >= qint64(10000000000000) || std::fabs(r) >= 1000)
        return std::nullopt;
    const qint64 p = base * std::llround(r * 100); // below 1e13 x 1e5: no overflow
    // The half is added to the absolute value because whole division truncates towards zero. For
    // 25 cents at 10 %, p is 25000 and (25000 + 5000) / 10000 gives 3; -25 cents give -3.
    const qint64 c = (std::abs(p) + 5000) / 10000;
    return p < 0 ? -c : c;
}

Centesimi imposta(const Centesimi &base, double aliquota)
{
    if (base.zero() || !std::isfinite(aliquota) || aliquota == 0)
        return {};
    if (const auto b = base.intero())
        if (const auto c = impostaIntera(*b, aliquota))
            return Centesimi::daIntero(*c);
    // The exponent divides the percentage by 100 within the text, so 22 is passed as "22.00e-2". A
    // product that cannot be formed counts as zero tax.
    return Centesimi::prodotto(conPunto(base), QString::number(normalizzata(aliquota), 'f', 2) + QStringLiteral("e-2"))
        .value_or(Centesimi());
}

double aliquotaRiga(const Table &righe, int riga, double ivaTestata)
{
    // Only a null or missing rate falls back to the header's: a line with an explicit 0 stays at 0
    // under a header at 22.
    const Value *v = valore(righe, riga, QStringLiteral("IVA"));
    return v ? v->number : ivaTestata;
}

QString naturaRiga(const Table &righe, int riga, const QString &naturaTestata)
{
    // A line with a rate of its own has its own nature too, empty or not.
    if (!valore(righe, riga, QStringLiteral("IVA")))
        return naturaTestata;
    const Value *v = valore(righe, riga, QStringLiteral("Natura"));
    return v ? v->text.trimmed() : QString();
}

Riepilogo calcola(const Table &righe, double ivaTestata, const QString &naturaTestata, const Cassa &cassa)
{
    Riepilogo r;
    const int importo = righe.fieldIndex(QStringLiteral("Importo"));
    // Without an "Importo" column no line is read, and the summary is still closed, with no
    // entries. Null amounts are skipped, but an amount of 0 does open an entry at its rate.
    for (int i = 0; importo >= 0 && i < righe.rowCount(); ++i) {
        const Row riga = righe.rowAt(i);
        const Value &v = riga[size_t(importo)];
        if (v.null)
            continue;
        r.aggiungi(aliquotaRiga(righe, i, ivaTestata), naturaRiga(righe, i, naturaTestata),
                   Centesimi::daValore(v.number));
    }
    r.chiudi(cassa);
    return r;
}

Cassa cassaTestata(const Table &testata)
{
    Cassa c;
    const Value *aliquota = valore(testata, 0, QStringLiteral("AliquotaCassa"));
    const Value *tipo = valore(testata, 0, QStringLiteral("CassaPrevidenziale"));
    const Value *ritenuta = valore(testata, 0, QStringLiteral("CassaRitenuta"));
    // A fund needs both a rate and a type; lacking either, the header yields a default Cassa.
    if (!aliquota || !tipo || tipo->text.trimmed().isEmpty())
        return c;
    c.tipo = tipo->text.trimmed();
    c.aliquota = normalizzata(aliquota->number);
    c.ritenuta = ritenuta && ritenuta->integer != 0;
    return c;
}

Riepilogo dellaFattura(const Table &testata, const Table &righe)
{
    // A header without a rate counts as 0 for the lines that have none of their own.
    const Value *iva = valore(testata, 0, QStringLiteral("IVA"));
    const Value *natura = valore(testata, 0, QStringLiteral("Natura"));
    return calcola(righe, iva ? iva->number : 0, natura ? natura->text : QString(), cassaTestata(testata));
}

QString descrizioneContributo(const Cassa &cassa)
{
    const QString aliquota = testoAliquota(cassa.aliquota) + u'%';
    return cassa.tipo == QLatin1String("TC22") ? QStringLiteral("Rivalsa INPS ") + aliquota
                                               : QStringLiteral("Contributo integrativo ") + aliquota;
}

QString compatto(const Riepilogo &r)
{
    QStringList voci;
    // Two decimals are always written first, so the pattern strips only decimal zeros: "10.00"
    // becomes "10" and "5.50" becomes "5.5". The nature follows the rate directly, as in "0N4".
    for (const Voce &v : r.voci)
        voci << QString::number(v.aliquota, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$"))) + v.natura +
                    u'|' + conPunto(v.imponibile) + u'|' + conPunto(v.imposta);
    return voci.join(u';');
}

Riepilogo daCompatto(const QString &testo)
{
    // One malformed entry discards the whole text and returns an empty summary, never a partial
    // one. Tax is taken as stored, not recalculated, and the fund and withholding fields are not
    // filled.
    Riepilogo r;
    for (const QString &voce : testo.split(u';', Qt::SkipEmptyParts)) {
        const QStringList parti = voce.split(u'|');
        if (parti.size() != 3)
            return {};
        // The rate ends at the first character that is neither digit nor point; the rest is the
        // nature, so "0N4" splits into 0 and "N4". With no leading digits the conversion fails and
        // the text is refused.
        qsizetype fine = 0;
        while (fine < parti[0].size() && (parti[0][fine].isDigit() || parti[0][fine] == u'.'))
            ++fine;
        bool ok = false;
        const double aliquota = parti[0].left(fine).toDouble(&ok);
        const auto imponibile = Centesimi::daDecimale(parti[1]);
        const auto imposta = Centesimi::daDecimale(parti[2]);
        if (!ok || !imponibile || !imposta)
            return {};
        Voce v{normalizzata(aliquota), parti[0].mid(fine), *imponibile, *imposta};
        r.voci << v;
        r.imponibile += v.imponibile;
        r.imposta += v.imposta;
        if (v.aliquota == 0)
            r.imponibileEsente += v.imponibile;
        // The maximum is sought entry by entry, so the order in the text does not matter.
        r.aliquotaMassima = std::max(r.aliquotaMassima, v.aliquota);
    }
    return r;
}

QString testoAliquota(double aliquota) { return FormeTesto::scriviNumero(normalizzata(aliquota)); }

std::optional<double> leggiAliquota(const QString &testo)
{
    QString t = testo.trimmed();
    if (t.endsWith(u'%'))
        t.chop(1);
    const auto v = FormeTesto::leggiNumero(t.trimmed());
    // At most two decimals are accepted: 22.5 gives 2250 and passes, 22.345 gives 2234.5 and is
    // refused. The small tolerance lets through rates whose product with 100 is not exactly whole
    // in binary.
    if (!v || !std::isfinite(*v) || *v < 0 || *v > 100 || std::abs(*v * 100 - std::round(*v * 100)) > 1e-6)
        return std::nullopt;
    return normalizzata(*v);
}

QStringList aliquoteComuni()
{
    return {QStringLiteral("22"), QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("0")};
}

} // namespace AliquoteIVA
