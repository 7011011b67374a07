// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/Importi.h"

#include "platform/FormeTesto.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace Importi {

namespace {

// Beyond this many digits of cents a number is no amount anyone types; it also bounds
// the work a pasted text can cause.
constexpr qsizetype kCifreMassime = 2000;
// Capping the exponent here keeps esponente * 10 + digit far inside qint64, however long the typed
// exponent is. A capped value is still far beyond kCifreMassime, so inCentesimi() treats it like
// the real one.
constexpr qint64 kEsponenteMassimo = 1000000000;

// A decimal as sign, integer digits and a power of ten: value = cifre x 10^esponente.
struct Decimale
{
    bool negativo = false;
    QByteArray cifre; // no leading zeros; empty for zero
    qint64 esponente = 0;
};

QByteArray senzaZeriIniziali(const QByteArray &cifre)
{
    qsizetype i = 0;
    while (i < cifre.size() && cifre[i] == '0')
        ++i;
    return cifre.mid(i);
}

// Reads an optional sign, digits with at most one point, and an optional exponent. "-12.5e3" gives
// digits "125", one decimal and exponent 3 - 1 = 2, so -125 x 10^2. The point may come first or
// last (".5", "5."), but a comma, a space or any other leftover character gives nothing.
std::optional<Decimale> leggiDecimale(QStringView t)
{
    Decimale d;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        d.negativo = t[i++] == u'-';
    QByteArray cifre;
    qint64 decimali = 0;
    bool punto = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= '0' && c <= '9') {
            cifre.append(char(c));
            if (punto)
                ++decimali;
        } else if (c == '.' && !punto) {
            punto = true;
        } else {
            break;
        }
    }
    if (cifre.isEmpty())
        return std::nullopt;
    qint64 esponente = 0;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        bool negativo = false;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            negativo = t[i++] == u'-';
        const qsizetype inizio = i;
        for (; i < t.size() && t[i].unicode() >= '0' && t[i].unicode() <= '9'; ++i)
            esponente = std::min(kEsponenteMassimo, esponente * 10 + (t[i].unicode() - '0'));
        // An "e" must be followed by at least one digit: "1e" and "1e+" are malformed.
        if (i == inizio)
            return std::nullopt;
        if (negativo)
            esponente = -esponente;
    }
    if (i != t.size())
        return std::nullopt;
    // The decimals were counted before the leading zeros go, so "0.05" becomes "5" with exponent
    // -2. A zero of any length becomes empty, but keeps its sign in `negativo`; the callers drop
    // it.
    d.cifre = senzaZeriIniziali(cifre);
    d.esponente = esponente - decimali;
    return d;
}

// Long multiplication from the last digit. A cell never exceeds 9 + 81 + 9 = 99 before it is
// split, so the carry stays one digit, and the product always fits in a.size() + b.size() cells.
QByteArray moltiplica(const QByteArray &a, const QByteArray &b)
{
    std::vector<int> r(size_t(a.size() + b.size()), 0);
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        int riporto = 0;
        for (qsizetype j = b.size() - 1; j >= 0; --j) {
            const size_t k = size_t(i + j + 1);
            const int v = r[k] + (a[i] - '0') * (b[j] - '0') + riporto;
            r[k] = v % 10;
            riporto = v / 10;
        }
        // No earlier row has reached this cell, so it is still 0 and the last carry leaves a
        // single digit in it.
        r[size_t(i)] += riporto;
    }
    QByteArray out;
    out.reserve(qsizetype(r.size()));
    for (int c : r)
        out.append(char('0' + c));
    return senzaZeriIniziali(out);
}

// Adds one: trailing nines turn to zeros, and when all are nines a digit is put in front, "999"
// becoming "1000".
QByteArray incrementa(QByteArray cifre)
{
    qsizetype i = cifre.size() - 1;
    while (i >= 0 && cifre[i] == '9')
        cifre[i--] = '0';
    if (i < 0)
        cifre.prepend('1');
    else
        cifre[i] = char(cifre[i] + 1);
    return cifre;
}

// The longer number is the larger one only because neither has leading zeros; at equal length the
// byte order is the numeric order.
int confronta(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a < b ? -1 : (a == b ? 0 : 1);
}

QByteArray somma(const QByteArray &a, const QByteArray &b)
{
    QByteArray out;
    int riporto = 0;
    // The loop also runs for a carry left after both numbers end: "99" + "1" gives "100".
    for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0 || j >= 0 || riporto; --i, --j) {
        const int v = (i >= 0 ? a[i] - '0' : 0) + (j >= 0 ? b[j] - '0' : 0) + riporto;
        out.prepend(char('0' + v % 10));
        riporto = v / 10;
    }
    return out;
}

// a - b with a >= b.
QByteArray differenza(const QByteArray &a, const QByteArray &b)
{
    // The result starts as long as `a` and may need trimming: "1000" - "1" fills "0999" and
    // returns "999".
    QByteArray out(a.size(), '0');
    int prestito = 0;
    for (qsizetype i = a.size() - 1, j = b.size() - 1; i >= 0; --i, --j) {
        int v = (a[i] - '0') - (j >= 0 ? b[j] - '0' : 0) - prestito;
        prestito = v < 0;
        if (v < 0)
            v += 10;
        out[i] = char('0' + v);
    }
    return senzaZeriIniziali(out);
}

// Cents of cifre x 10^esponente: shift by two places, then round half away from zero at
// the first digit dropped.
std::optional<QByteArray> inCentesimi(const QByteArray &cifre, qint64 esponente)
{
    if (cifre.isEmpty())
        return QByteArray();
    const qint64 spostamento = esponente + 2;
    if (spostamento >= 0) {
        // The size is tested before the zeros are appended, so a text like "1e999999999" is
        // refused without allocating them.
        if (cifre.size() + spostamento > kCifreMassime)
            return std::nullopt;
        return cifre + QByteArray(qsizetype(spostamento), '0');
    }
    const qint64 scartate = -spostamento;
    // More digits are dropped than there are, so the value is below a tenth of a cent and cannot
    // round up: 0.0009 is "9" with two digits to drop.
    if (scartate > cifre.size())
        return QByteArray();
    const QByteArray tenute = cifre.left(cifre.size() - qsizetype(scartate));
    // For 1.005 the digits "1005" lose one: "100" is kept, the dropped 5 rounds up, and the result
    // is 101 cents. For 0.005 nothing is kept and the count starts from "0", giving 1 cent.
    const bool suArrotonda = cifre[cifre.size() - qsizetype(scartate)] >= '5';
    return senzaZeriIniziali(suArrotonda ? incrementa(tenute.isEmpty() ? QByteArray("0") : tenute) : tenute);
}

} // namespace

std::optional<Centesimi> Centesimi::daDecimale(QStringView decimale)
{
    const auto d = leggiDecimale(decimale);
    if (!d || d->cifre.size() > kCifreMassime)
        return std::nullopt;
    const auto cifre = inCentesimi(d->cifre, d->esponente);
    if (!cifre)
        return std::nullopt;
    Centesimi c;
    c.m_cifre = *cifre;
    // An amount that rounds to zero loses its sign. With it, "-0.001" would differ from zero in
    // operator== and show as "-0,00".
    c.m_negativo = d->negativo && !c.m_cifre.isEmpty();
    return c;
}

std::optional<Centesimi> Centesimi::prodotto(QStringView a, QStringView b)
{
    const auto da = leggiDecimale(a);
    const auto db = leggiDecimale(b);
    // The limit on each factor is checked before moltiplica(), whose work grows with the product
    // of the two lengths.
    if (!da || !db || da->cifre.size() > kCifreMassime || db->cifre.size() > kCifreMassime)
        return std::nullopt;
    Centesimi c;
    if (da->cifre.isEmpty() || db->cifre.isEmpty())
        return c;
    // Rounding happens once, on the full product: 0.333 x 3 is 999 x 10^-3, hence 100 cents, while
    // rounding 0.333 first would give 99.
    const auto cifre = inCentesimi(moltiplica(da->cifre, db->cifre), da->esponente + db->esponente);
    if (!cifre)
        return std::nullopt;
    c.m_cifre = *cifre;
    c.m_negativo = (da->negativo != db->negativo) && !c.m_cifre.isEmpty();
    return c;
}

std::optional<qint64> Centesimi::centesimiDiValore(double valore)
{
    return FormeTesto::arrotondatoIntero(valore, 2);
}

Centesimi Centesimi::daValore(double valore)
{
    // Infinity and NaN count as zero.
    if (!std::isfinite(valore))
        return {};
    if (const auto c = centesimiDiValore(valore))
        return daIntero(*c);
    // Format 'e' with 14 decimals writes 15 significant digits. The largest double has about 309
    // integer digits, well within kCifreMassime.
    return daDecimale(QString::fromLatin1(QByteArray::number(valore, 'e', 14))).value_or(Centesimi());
}

Centesimi Centesimi::daIntero(qint64 centesimi)
{
    Centesimi c;
    if (centesimi == 0)
        return c;
    c.m_negativo = centesimi < 0;
    // The magnitude, also of the smallest qint64.
    c.m_cifre = QByteArray::number(centesimi < 0 ? 0 - quint64(centesimi) : quint64(centesimi));
    return c;
}

std::optional<qint64> Centesimi::intero() const
{
    // With 17 digits at most, the sum of two such values stays below 2 x 10^17, so operator+= can
    // add them in a qint64 without overflow.
    if (m_cifre.size() > 17)
        return std::nullopt;
    qint64 n = 0;
    for (const char c : m_cifre)
        n = n * 10 + (c - '0');
    return m_negativo ? -n : n;
}

// Takes the whole-number way when both amounts fit, else works on the digit strings. Each way
// leaves zero as empty digits without a sign, which zero() and operator== rely on.
Centesimi &Centesimi::operator+=(const Centesimi &altro)
{
    if (altro.zero())
        return *this;
    if (zero()) {
        *this = altro;
        return *this;
    }
    // Amounts of up to 17 digits add as whole numbers.
    if (const auto a = intero(), b = altro.intero(); a && b) {
        *this = daIntero(*a + *b);
        return *this;
    }
    if (m_negativo == altro.m_negativo) {
        m_cifre = somma(m_cifre, altro.m_cifre);
        return *this;
    }
    // With opposite signs the smaller magnitude is taken from the larger, as differenza()
    // requires, and the sign of the larger remains.
    const int c = confronta(m_cifre, altro.m_cifre);
    if (c == 0) {
        *this = Centesimi();
    } else if (c > 0) {
        m_cifre = differenza(m_cifre, altro.m_cifre);
    } else {
        m_cifre = differenza(altro.m_cifre, m_cifre);
        m_negativo = altro.m_negativo;
    }
    return *this;
}

QString Centesimi::testo() const
{
    QByteArray cifre = m_cifre;
    // Padding to three digits leaves one before the separator: 5 cents become "005" and show as
    // "0,05", and the empty digits of zero as "0,00".
    if (cifre.size() < 3)
        cifre.prepend(QByteArray(3 - cifre.size(), '0'));
    QString out = m_negativo ? QStringLiteral("-") : QString();
    out += QString::fromLatin1(cifre.left(cifre.size() - 2));
    out += FormeTesto::separatoreDecimale();
    out += QString::fromLatin1(cifre.right(2));
    return out;
}

double Centesimi::valore() const
{
    // Cents below 2^53 are exact doubles, and their quotient by 100 is the double nearest
    // the decimal, as reading it gives.
    if (const auto n = intero(); n && std::abs(*n) < (qint64(1) << 53))
        return double(*n) / 100.0;
    QByteArray cifre = m_cifre;
    if (cifre.size() < 3)
        cifre.prepend(QByteArray(3 - cifre.size(), '0'));
    const QByteArray testo = (m_negativo ? "-" : "") + cifre.left(cifre.size() - 2) + '.' + cifre.right(2);
    return testo.toDouble();
}

std::optional<QString> importoRiga(const QString &quantita, const QString &prezzo)
{
    // Brings a typed text to the plain decimal form that prodotto() reads. An empty text becomes
    // "0", so a line with only a price shows zero, while one unreadable text leaves the whole line
    // without an amount.
    auto decimale = [](const QString &testo) -> std::optional<QString> {
        if (testo.isEmpty())
            return QStringLiteral("0");
        const auto semplice = FormeTesto::testoImportoSemplice(testo);
        if (!semplice || !FormeTesto::leggiNumero(*semplice))
            return std::nullopt;
        return FormeTesto::leggiTestoDecimale(*semplice);
    };
    const auto q = decimale(quantita);
    const auto p = decimale(prezzo);
    if (!q || !p)
        return std::nullopt;
    const auto c = Centesimi::prodotto(*q, *p);
    if (!c)
        return std::nullopt;
    return c->testo();
}

} // namespace Importi
