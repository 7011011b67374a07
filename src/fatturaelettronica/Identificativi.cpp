// SPDX-License-Identifier: GPL-3.0-or-later
#include "fatturaelettronica/Identificativi.h"

#include <QRegularExpression>

namespace Identificativi {

namespace {

// Only ASCII digits pass, since QChar::isDigit() would also take digits of other scripts. An empty
// text gives true, so callers test the length as well.
bool soloCifre(const QString &t)
{
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool lettera(QChar c) { return c >= u'A' && c <= u'Z'; }
bool cifra(QChar c) { return c >= u'0' && c <= u'9'; }

// The check digit of the first ten digits of a VAT number (or of a numeric tax code).
int cifraControlloPartitaIva(const QString &t)
{
    // For 1234567890 the even indexes add 1+3+5+7+9 = 25, the odd ones 4+8+3+7+0 = 22 (12 and 16
    // lose 9). The sum 47 gives check digit 3, so 12345678903 is accepted.
    int somma = 0;
    for (int i = 0; i < 10; ++i) {
        int d = t[i].unicode() - '0';
        if (i % 2 == 1) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        somma += d;
    }
    // The outer modulo turns the 10 that comes from a sum ending in 0 into check digit 0.
    return (10 - somma % 10) % 10;
}

// Letters that replace digits in a tax code shared by two people (omocodia): L=0 ... V=9.
const QString kOmocodia = QStringLiteral("LMNPQRSTUV");

// The first 15 characters must already be known to be 0-9 or A-Z: anything else would index
// outside the table.
QChar carattereControlloCodiceFiscale(const QString &t)
{
    // Values of the characters in odd places (first, third, ...), for 0-9 and A-Z alike.
    static const int dispari[26] = {1,  0,  5,  7,  9,  13, 15, 17, 19, 21, 2,  4,  18,
                                    20, 11, 3,  6,  8,  12, 14, 16, 10, 22, 25, 24, 23};
    int somma = 0;
    for (int i = 0; i < 15; ++i) {
        const QChar c = t[i];
        // A digit and the letter of the same rank share one index, so '1' and 'B' both give 1.
        // Index 0 is the first, hence odd, place: there they count dispari[1] = 0, at index 1 they
        // count 1.
        const int v = cifra(c) ? c.unicode() - '0' : c.unicode() - 'A';
        somma += i % 2 == 0 ? dispari[v] : v;
    }
    return QChar(u'A' + somma % 26);
}

} // namespace

QString normalizza(const QString &valore)
{
    QString t;
    t.reserve(valore.size());
    for (QChar c : valore)
        if (!c.isSpace())
            t.append(c.toUpper());
    return t;
}

QString problemaPartitaIva(const QString &valore)
{
    const QString t = normalizza(valore);
    if (t.size() != 11 || !soloCifre(t))
        return QStringLiteral("deve avere 11 cifre");
    if (cifraControlloPartitaIva(t) != t[10].unicode() - '0')
        return QStringLiteral("cifra di controllo errata");
    return {};
}

QString problemaCodiceFiscale(const QString &valore)
{
    const QString t = normalizza(valore);
    // The numeric form is settled first, because its length would fail the 16 character test
    // below.
    if (t.size() == 11 && soloCifre(t))
        return cifraControlloPartitaIva(t) == t[10].unicode() - '0' ? QString()
                                                                     : QStringLiteral("cifra di controllo errata");
    if (t.size() != 16)
        return QStringLiteral("deve avere 16 caratteri, o 11 cifre");
    // Surname, name, year, month, day, town, check: the places of digits may hold the
    // omocodia letters instead.
    static const int posizioniCifre[] = {6, 7, 9, 10, 12, 13, 14};
    // Together the two lists cover all 16 places, so after both loops the check character can be
    // computed without leaving its table.
    static const int posizioniLettere[] = {0, 1, 2, 3, 4, 5, 8, 11, 15};
    for (int i : posizioniLettere)
        if (!lettera(t[i]))
            return QStringLiteral("formato non valido");
    for (int i : posizioniCifre)
        if (!cifra(t[i]) && !kOmocodia.contains(t[i]))
            return QStringLiteral("formato non valido");
    // One letter for each of the twelve months; the others, F for example, are refused even though
    // they are letters.
    if (!QStringLiteral("ABCDEHLMPRST").contains(t[8]))
        return QStringLiteral("formato non valido");
    // Computed on the text as given, with any omocodia letters left in place rather than turned
    // back into digits.
    if (carattereControlloCodiceFiscale(t) != t[15])
        return QStringLiteral("carattere di controllo errato");
    return {};
}

QString problemaCap(const QString &valore)
{
    const QString t = normalizza(valore);
    return t.size() == 5 && soloCifre(t) ? QString() : QStringLiteral("deve avere 5 cifre");
}

QString problemaProvincia(const QString &valore)
{
    const QString t = normalizza(valore);
    return t.size() == 2 && lettera(t[0]) && lettera(t[1]) ? QString() : QStringLiteral("deve avere 2 lettere");
}

QString problemaNazione(const QString &valore)
{
    const QString t = normalizza(valore);
    return t.size() == 2 && lettera(t[0]) && lettera(t[1]) ? QString()
                                                           : QStringLiteral("deve avere 2 lettere, per esempio IT");
}

QString problemaCodiceDestinatario(const QString &valore)
{
    const QString t = normalizza(valore);
    if (t.size() != 7)
        return QStringLiteral("deve avere 7 caratteri");
    for (QChar c : t)
        if (!lettera(c) && !cifra(c))
            return QStringLiteral("solo lettere e cifre");
    return {};
}

QString problemaPec(const QString &valore)
{
    static const QRegularExpression forma(QStringLiteral("^[!#-'*+/-9=?A-Z^-~-]+(\\.[!#-'*+/-9=?A-Z^-~-]+)*"
                                                         "@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
    // Only the ends are trimmed, without normalizza(): a blank inside the address makes it
    // invalid.
    const QString t = valore.trimmed();
    return t.size() <= 256 && forma.match(t).hasMatch() ? QString() : QStringLiteral("indirizzo non valido");
}

QString problemaIban(const QString &valore)
{
    const QString t = normalizza(valore);
    // The whole code is thus 15 to 34 characters long, and the steps below meet only digits and
    // capital letters.
    static const QRegularExpression forma(QStringLiteral("^[A-Z]{2}[0-9]{2}[A-Z0-9]{11,30}$"));
    if (!forma.match(t).hasMatch())
        return QStringLiteral("formato non valido");
    // The check digits: the number made of the rest, then the first four, modulo 97 is 1.
    const QString riordinato = t.mid(4) + t.left(4);
    // The number is far too long for an integer, so the remainder is carried along character by
    // character. A letter stands for two digits (A = 10, Z = 35) and shifts by 100: remainder 5
    // followed by B gives 511 % 97 = 26. The value before the modulo never exceeds 96 * 100 + 35.
    int resto = 0;
    for (QChar c : riordinato) {
        const int v = cifra(c) ? c.unicode() - '0' : c.unicode() - 'A' + 10;
        resto = (v > 9 ? resto * 100 + v : resto * 10 + v) % 97;
    }
    return resto == 1 ? QString() : QStringLiteral("cifre di controllo errate");
}

} // namespace Identificativi
