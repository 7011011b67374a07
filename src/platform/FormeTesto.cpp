// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FormeTesto.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace FormeTesto {

namespace {

QLocale sistemaOItaliano()
{
    const QLocale sys = QLocale::system();
    if (sys.language() == QLocale::C)
        return QLocale(QLocale::Italian, QLocale::Italy);
    return sys;
}

std::optional<QLocale> &sostituito()
{
    static std::optional<QLocale> value;
    return value;
}

const QDate kEpoch(1899, 12, 30);

bool spazio(QChar c) { return c == u' ' || c == u'\t'; }

// Where a text begins and ends without the blanks around it.
std::pair<qsizetype, qsizetype> senzaSpazi(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && spazio(text[b]))
        ++b;
    while (e > b && spazio(text[e - 1]))
        --e;
    return {b, e};
}

// The 15 significant digits a double holds reliably, and the power of ten of the first:
// 2.675 (a hair below in binary) gives "267500000000000" and 0.
// The powers of ten a long double of 64 mantissa bits holds exactly (5^27 < 2^64).
constexpr long double kPotenze[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// The common case of cifreSignificative, without the exact decimal conversion: |value| scaled
// to 15 integer digits by one exactly rounded multiplication or division, so its error is
// below 1e-4 of the last digit. False when that is not sure to round as the exact digits
// do (a fraction near one half), or where long double is no wider than double.
bool cifreVeloci(double a, QByteArray &cifre, int *exp10)
{
    if constexpr (std::numeric_limits<long double>::digits < 64) {
        return false;
    } else {
        if (!(a >= 1e-12 && a < 1e26))
            return false;
        int e = int(std::floor(std::log10(a)));
        long double x = 0;
        // log10 may miss the exponent by one either way near a power of ten.
        for (int tentativo = 0; tentativo < 3; ++tentativo) {
            const int k = 14 - e;
            if (k > 27 || k < -27)
                return false;
            x = k >= 0 ? (long double)a * kPotenze[k] : (long double)a / kPotenze[-k];
            if (x < 1e14L)
                --e;
            else if (x >= 1e15L)
                ++e;
            else
                break;
        }
        if (x < 1e14L || x >= 1e15L)
            return false;
        const long double intera = std::floor(x);
        const long double resto = x - intera;
        if (std::fabs(resto - 0.5L) < 0.01L)
            return false;
        unsigned long long n = (unsigned long long)intera + (resto > 0.5L ? 1 : 0);
        if (n == 1000000000000000ULL) {
            n = 100000000000000ULL;
            ++e;
        }
        cifre = QByteArray::number(n);
        *exp10 = e;
        return true;
    }
}

QByteArray cifreSignificative(double value, int *exp10)
{
    QByteArray cifre;
    if (cifreVeloci(std::fabs(value), cifre, exp10))
        return cifre;
    const QByteArray e = QByteArray::number(std::fabs(value), 'e', 14);
    const qsizetype ePos = e.indexOf('e');
    *exp10 = e.mid(ePos + 1).toInt();
    return e.left(1) + e.mid(2, ePos - 2);
}

} // namespace

const QLocale &locale()
{
    static const QLocale value = sistemaOItaliano();
    if (sostituito())
        return *sostituito();
    return value;
}

void impostaLocale(std::optional<QLocale> l) { sostituito() = std::move(l); }

QChar separatoreDecimale()
{
    const QString dp = locale().decimalPoint();
    return dp.isEmpty() ? QChar(u',') : dp.at(0);
}

QString formatoDataBreve()
{
    QString f = locale().dateFormat(QLocale::ShortFormat);
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

QString scriviNumero(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");
    // 15 significant digits, then the general layout: fixed while the point falls within
    // those digits and the value is at least 0.00001, scientific otherwise.
    int exp10 = 0;
    QByteArray digits = cifreSignificative(value, &exp10);
    while (digits.size() > 1 && digits.endsWith('0'))
        digits.chop(1);
    const QString sep = separatoreDecimale();
    QString out = value < 0 ? QStringLiteral("-") : QString();
    if (exp10 >= 15 || exp10 < -5) {
        out += QChar(digits[0]);
        if (digits.size() > 1)
            out += sep + QString::fromLatin1(digits.mid(1));
        out += u'E' + QString::number(exp10);
        return out;
    }
    if (exp10 < 0) {
        out += u'0' + sep + QString(-exp10 - 1, u'0') + QString::fromLatin1(digits);
        return out;
    }
    const qsizetype intDigits = exp10 + 1;
    if (digits.size() <= intDigits) {
        out += QString::fromLatin1(digits) + QString(intDigits - digits.size(), u'0');
    } else {
        out += QString::fromLatin1(digits.left(intDigits)) + sep + QString::fromLatin1(digits.mid(intDigits));
    }
    return out;
}

QString scriviIntero(qint64 value) { return QString::number(value); }

QString scriviData(const QDate &date) { return locale().toString(date, formatoDataBreve()); }

namespace {

// The value as a decimal of 15 significant digits, the precision a double holds
// reliably: 2.675 (a hair below in binary) reads 2.67500000000000.
void decimaleDi(double value, QByteArray &intPart, QByteArray &frac)
{
    int exp10 = 0;
    const QByteArray digits = cifreSignificative(value, &exp10);
    if (exp10 < 0) {
        intPart = "0";
        frac = QByteArray(-exp10 - 1, '0') + digits;
    } else if (exp10 + 1 >= digits.size()) {
        intPart = digits + QByteArray(exp10 + 1 - digits.size(), '0');
        frac.clear();
    } else {
        intPart = digits.left(exp10 + 1);
        frac = digits.mid(exp10 + 1);
    }
}

// Rounds half away from zero at the given decimals; gives plain digits with '.'.
QByteArray decimaleArrotondato(double value, int decimals, bool *isZero)
{
    QByteArray intPart, frac;
    decimaleDi(value, intPart, frac);
    if (frac.size() > decimals) {
        const bool roundUp = frac[decimals] >= '5';
        frac.truncate(decimals);
        if (roundUp) {
            QByteArray all = intPart + frac;
            qsizetype i = all.size() - 1;
            while (i >= 0 && all[i] == '9')
                all[i--] = '0';
            if (i < 0)
                all.prepend('1');
            else
                all[i] = char(all[i] + 1);
            intPart = all.left(all.size() - decimals);
            frac = all.right(decimals);
        }
    }
    while (frac.size() < decimals)
        frac.append('0');
    *isZero = !std::any_of(intPart.begin(), intPart.end(), [](char c) { return c != '0'; }) &&
              !std::any_of(frac.begin(), frac.end(), [](char c) { return c != '0'; });
    return decimals > 0 ? intPart + '.' + frac : intPart;
}

} // namespace

QString scriviFisso(double value, int decimals)
{
    if (!std::isfinite(value))
        return scriviNumero(value);
    bool zero = false;
    QString out = QString::fromLatin1(decimaleArrotondato(value, decimals, &zero));
    if (decimals > 0)
        out.replace(u'.', separatoreDecimale());
    if (value < 0 && !zero)
        out.prepend(u'-');
    return out;
}

QString scriviFissoRaggruppato(double value, int decimals)
{
    QString s = scriviFisso(value, decimals);
    qsizetype fine = decimals > 0 ? s.indexOf(separatoreDecimale()) : s.size();
    if (fine < 0)
        fine = s.size();
    const qsizetype inizio = s.startsWith(u'-') ? 1 : 0;
    const QString gs = locale().groupSeparator();
    for (qsizetype k = fine - 3; k > inizio; k -= 3)
        s.insert(k, gs);
    return s;
}

namespace {

} // namespace

// A value that scaled by 10^decimals stays below 1e11 has its 15 significant digits to
// within 1e-4 of the last decimal kept, so a fraction at least 1e-3 away from one half
// rounds as theirs does.
std::optional<qint64> arrotondatoIntero(double value, int decimals)
{
    if constexpr (std::numeric_limits<long double>::digits < 64) {
        return std::nullopt;
    } else {
        if (decimals < 0 || decimals > 15)
            return std::nullopt;
        const long double x = (long double)std::fabs(value) * kPotenze[decimals];
        if (!(x < 1e11L)) // also for NaN
            return std::nullopt;
        const long double intera = std::floor(x);
        const long double resto = x - intera;
        if (std::fabs(resto - 0.5L) < 1e-3L)
            return std::nullopt;
        const qint64 n = qint64(intera) + (resto > 0.5L ? 1 : 0);
        return value < 0 ? -n : n;
    }
}

double arrotonda(double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0 || decimals > 15)
        return value;
    // The quotient of two exact doubles is the nearest double to the decimal, as reading
    // the digits gives it.
    if (const auto n = arrotondatoIntero(value, decimals))
        return *n == 0 ? 0.0 : double(*n) / double(kPotenze[decimals]);
    bool zero = false;
    const double r = decimaleArrotondato(value, decimals, &zero).toDouble();
    return zero ? 0.0 : (value < 0 ? -r : r);
}

std::optional<QString> leggiTestoDecimale(QStringView text)
{
    const auto [b, e] = senzaSpazi(text);
    const QChar sep = separatoreDecimale();
    QString out;
    qsizetype i = b;
    if (i < e && (text[i] == u'+' || text[i] == u'-'))
        out += text[i++];
    int mantissaDigits = 0;
    while (i < e && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
        out += text[i++];
        ++mantissaDigits;
    }
    if (i < e && text[i] == sep) {
        out += u'.';
        ++i;
        while (i < e && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            out += text[i++];
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < e && (text[i] == u'e' || text[i] == u'E')) {
        out += u'e';
        ++i;
        if (i < e && (text[i] == u'+' || text[i] == u'-'))
            out += text[i++];
        int expDigits = 0;
        while (i < e && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            out += text[i++];
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != e)
        return std::nullopt;
    return out;
}

std::optional<double> leggiNumero(QStringView text)
{
    const auto dec = leggiTestoDecimale(text);
    if (!dec)
        return std::nullopt;
    bool ok = false;
    const double v = dec->toLatin1().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

namespace {

bool spazioDiGruppo(QChar c) { return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F); }

} // namespace

std::optional<QString> leggiImportoDigitato(QStringView text)
{
    if (const auto plain = leggiTestoDecimale(text))
        return plain;
    QString t = text.toString().trimmed();
    // The euro sign, before or after the number, and a sign before either.
    QString sign;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        sign = t.left(1);
        t = t.mid(1).trimmed();
    }
    if (t.startsWith(u'€'))
        t = t.mid(1).trimmed();
    else if (t.endsWith(u'€'))
        t.chop(1);
    t = t.trimmed();
    if (sign.isEmpty() && (t.startsWith(u'-') || t.startsWith(u'+'))) {
        sign = t.left(1);
        t = t.mid(1);
    }
    if (t.isEmpty() || spazio(t.front()))
        return std::nullopt;
    const QChar sep = separatoreDecimale();
    const qsizetype virgola = t.indexOf(sep);
    const QString intero = virgola < 0 ? t : t.left(virgola);
    const QString decimali = virgola < 0 ? QString() : t.mid(virgola);
    // The integer part: plain digits, or groups of three after a first of one to three,
    // all parted by the same separator (the locale's, or a blank).
    QString cifre;
    QChar gruppo;
    int gruppi = 0, nelGruppo = 0;
    for (const QChar c : intero) {
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            cifre += c;
            ++nelGruppo;
            continue;
        }
        const bool separatore = c == locale().groupSeparator() || spazioDiGruppo(c);
        if (!separatore || (!gruppo.isNull() && c != gruppo))
            return std::nullopt;
        if (nelGruppo == 0 || nelGruppo > 3 || (gruppi > 0 && nelGruppo != 3))
            return std::nullopt;
        gruppo = c;
        ++gruppi;
        nelGruppo = 0;
    }
    if (gruppi == 0)
        return leggiTestoDecimale(QString(sign + t));
    if (nelGruppo != 3)
        return std::nullopt;
    // "1.234" alone is a thousand here and one point something elsewhere.
    if (gruppi == 1 && decimali.isEmpty() && !spazioDiGruppo(gruppo))
        return std::nullopt;
    return leggiTestoDecimale(QString(sign + cifre + decimali));
}

std::optional<QString> testoImportoSemplice(QStringView text)
{
    if (leggiTestoDecimale(text))
        return text.toString().trimmed();
    const auto plain = leggiImportoDigitato(text);
    if (!plain)
        return std::nullopt;
    QString out = *plain;
    out.replace(u'.', separatoreDecimale());
    return out;
}

std::optional<qint32> leggiIntero(QStringView text)
{
    const auto [b, e] = senzaSpazi(text);
    qsizetype i = b;
    bool negative = false;
    if (i < e && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i == e)
        return std::nullopt;
    qint64 v = 0;
    for (; i < e; ++i) {
        const char16_t c = text[i].unicode();
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
        if (v > qint64(1) << 31)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return qint32(v);
}

namespace {

// The order of day, month and year in the locale's short format ('d', 'm', 'y').
QList<QChar> ordineData()
{
    QList<QChar> order;
    for (QChar c : formatoDataBreve()) {
        const QChar l = c.toLower();
        if ((l == u'd' || l == u'm' || l == u'y') && !order.contains(l))
            order.append(l);
    }
    if (order.size() != 3)
        order = {u'd', u'm', u'y'};
    return order;
}

// A year typed with one or two digits: the one of that ending nearest to this year.
int allargaAnno(int y)
{
    const int now = QDate::currentDate().year();
    int full = (now / 100) * 100 + y;
    if (full > now + 49)
        full -= 100;
    else if (full < now - 50)
        full += 100;
    return full;
}

} // namespace

std::optional<QDate> leggiData(QStringView text)
{
    const QString t = text.toString().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QString fmt = formatoDataBreve();
    // The separator and the order of day, month and year come from the locale's format.
    QChar sepChar = u'/';
    for (QChar c : fmt)
        if (!c.isLetter()) {
            sepChar = c;
            break;
        }
    const QList<QChar> order = ordineData();
    const QStringList parts = t.split(sepChar);
    if (parts.size() != 3 && parts.size() != 2)
        return std::nullopt;
    int d = 0, m = 0, y = QDate::currentDate().year();
    bool yearGiven = false;
    int idx = 0;
    for (QChar which : order) {
        if (which == u'y' && parts.size() == 2)
            continue;
        if (idx >= parts.size())
            return std::nullopt;
        const QString p = parts[idx++].trimmed();
        if (p.isEmpty() || p.size() > 4)
            return std::nullopt;
        for (QChar c : p)
            if (c.unicode() < '0' || c.unicode() > '9')
                return std::nullopt;
        const int v = p.toInt();
        if (which == u'd')
            d = v;
        else if (which == u'm')
            m = v;
        else {
            y = v;
            yearGiven = p.size() <= 2;
        }
    }
    if (yearGiven)
        y = allargaAnno(y);
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDate> leggiDataDigitata(QStringView text)
{
    const QString t = text.toString().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    QStringList parts;
    bool onlyDigits = true;
    for (QChar c : t)
        onlyDigits = onlyDigits && c.unicode() >= '0' && c.unicode() <= '9';
    if (onlyDigits) {
        // Digits only: two for each of day and month, then the year's two or four.
        if (t.size() != 4 && t.size() != 6 && t.size() != 8)
            return std::nullopt;
        const QList<QChar> order = ordineData();
        qsizetype at = 0;
        for (QChar which : order) {
            const qsizetype n = which == u'y' ? t.size() - 4 : 2;
            if (n > 0)
                parts << t.mid(at, n);
            at += n;
        }
        if (t.size() == 4 && order.indexOf(u'y') != 2)
            return std::nullopt; // without a year only a trailing one can be missing
    } else {
        static const QRegularExpression separators(QStringLiteral("[-/. ]+"));
        parts = t.split(separators);
        for (const QString &p : parts)
            for (QChar c : p)
                if (c.unicode() < '0' || c.unicode() > '9')
                    return std::nullopt;
    }
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    int d = 0, m = 0, y = QDate::currentDate().year();
    int idx = 0;
    for (QChar which : ordineData()) {
        if (which == u'y' && parts.size() == 2)
            continue;
        if (idx >= parts.size())
            return std::nullopt;
        const QString &p = parts[idx++];
        if (p.isEmpty() || p.size() > (which == u'y' ? 4 : 2) || (which == u'y' && p.size() == 3))
            return std::nullopt;
        const int v = p.toInt();
        if (which == u'd')
            d = v;
        else if (which == u'm')
            m = v;
        else
            y = p.size() <= 2 ? allargaAnno(v) : v;
    }
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

double dataInGiorni(const QDate &date) { return double(kEpoch.daysTo(date)); }

QDate giorniInData(double days)
{
    // A day count from a damaged file can be anything: beyond the years a date can hold
    // it is no date at all.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return QDate();
    return kEpoch.addDays(qint64(std::floor(days)));
}

} // namespace FormeTesto
