// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>

// The one locale the program converts numbers and dates with: the user's, and Italian
// when the system reports the C/POSIX locale.
namespace FormeTesto {

const QLocale &locale();
// For tests that need another locale; pass a default-constructed optional to go back.
void impostaLocale(std::optional<QLocale> locale);

QChar separatoreDecimale();
// The short date format with the year widened to four digits (05/03/2024).
QString formatoDataBreve();

// General format, up to 15 significant digits: 12.5 -> "12,5", 1e20 -> "1E20".
QString scriviNumero(double value);
QString scriviIntero(qint64 value);
QString scriviData(const QDate &date);
// Fixed notation with the given decimals, rounded half away from zero on the value's
// 15-digit decimal form (2.675 -> "2,68"), no digit grouping.
QString scriviFisso(double value, int decimals);
// The same, with the locale's digit grouping, as the program prints amounts: "1.219.999,99".
QString scriviFissoRaggruppato(double value, int decimals);
// The same rounding, as a number: arrotonda(1.005, 2) == 1.01.
double arrotonda(double value, int decimals);
// The same rounding as a whole number of units of the last decimal (arrotondatoIntero(1.25, 1)
// == 13), when it needs no decimal digits: the value times 10^decimals below 1e11 and not
// within 1e-3 of a half. Nothing otherwise.
std::optional<qint64> arrotondatoIntero(double value, int decimals);

// Blanks around, optional sign, one decimal separator, optional exponent, no grouping.
std::optional<double> leggiNumero(QStringView text);
// The same grammar, given back as a plain decimal ("-12.5e3" style, '.' as separator)
// for exact arithmetic.
std::optional<QString> leggiTestoDecimale(QStringView text);
// An amount as a user types it into an amount field: what leggiTestoDecimale reads, and also
// the forms the program prints: digit grouping ("1.234,56", "1 234,56", "1.234.567") and a
// euro sign before or after ("€ 12,50", "12,50 €"). A grouping must be whole (groups of
// three after the first); a single point group with no decimal part ("1.234") reads both
// ways and is refused. Given back as a plain decimal, as leggiTestoDecimale does.
std::optional<QString> leggiImportoDigitato(QStringView text);
// The typed amount in the field's plain form ("€ 1.234,56" -> "1234,56"); nothing when
// the text cannot be read.
std::optional<QString> testoImportoSemplice(QStringView text);
std::optional<qint32> leggiIntero(QStringView text);
std::optional<QDate> leggiData(QStringView text);
// A date as a user types it into a date field, in the locale's order of day, month and
// year: any of / - . or blanks between the parts ("5/3/2025", "5-3-25", "5.3"), or digits
// only ("05032025", "050325", "0503"); a missing year is the current one, a two-digit year
// the nearest one in this century window.
std::optional<QDate> leggiDataDigitata(QStringView text);

// Dates as day counts since 30 December 1899 (5 March 2024 is 45356).
double dataInGiorni(const QDate &date);
QDate giorniInData(double days);

} // namespace FormeTesto
