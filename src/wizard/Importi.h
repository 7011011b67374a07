// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Money kept exact: a line's amount is the decimal product of quantity and price as typed,
// an invoice total the sum of its line amounts in whole cents. Binary floats would lose
// cents (1 x 1234567,89 as a 32-bit float is 1234567,88).
namespace Importi {

// A signed, exact number of cents, of any size.
class Centesimi
{
  public:
    Centesimi() = default;

    // A plain decimal as FormeTesto::leggiTestoDecimale gives it ("-12.5e3"), rounded half
    // away from zero to cents. Nothing for a malformed text or an absurd size.
    static std::optional<Centesimi> daDecimale(QStringView decimale);
    // The exact product of two such decimals, rounded half away from zero to cents.
    static std::optional<Centesimi> prodotto(QStringView a, QStringView b);
    // A stored amount, through its 15-digit decimal form: the digits a double holds.
    static Centesimi daValore(double valore);
    // The cents of daValore() as a whole number, when they come without the decimal
    // digits (an amount below a billion, not within 1e-5 of half a cent); else nothing.
    static std::optional<qint64> centesimiDiValore(double valore);
    // A whole number of cents.
    static Centesimi daIntero(qint64 centesimi);
    // The number of cents, when it has at most 17 digits.
    std::optional<qint64> intero() const;

    Centesimi &operator+=(const Centesimi &altro);
    bool operator==(const Centesimi &altro) const = default;

    bool zero() const { return m_cifre.isEmpty(); }
    bool negativo() const { return m_negativo; }
    // "1234567,89": two decimals, the locale's separator, no grouping, "-" when below zero.
    QString testo() const;
    // The nearest double, as stored in a Float field.
    double valore() const;

  private:
    bool m_negativo = false;
    QByteArray m_cifre; // the magnitude in cents, no leading zeros; empty for zero
};

// What the amount field of a line shows for the quantity and price texts (empty counts
// as 0). Nothing when a text is not a number.
std::optional<QString> importoRiga(const QString &quantita, const QString &prezzo);

} // namespace Importi
