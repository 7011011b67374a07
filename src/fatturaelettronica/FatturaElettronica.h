// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TDC;

// The electronic invoice (FatturaPA, ordinary invoices between private parties, FPR12) of
// the current invoice: the header and lines of TDC as stored, the company row as the
// issuer. One body per file, document type TD01 (TD04 for a credit note, which names the
// invoice it corrects), amounts in euro.
namespace FatturaElettronica {

// Everything that keeps the current invoice from being written, one line per problem in
// the user's words; empty when the file can be written.
QStringList problemi(TDC &dc);

// The texts the file holds shorter than the invoice stores them (a name keeps 80 characters
// there, an address 60), one line each in the user's words; empty when none.
QStringList accorciati(TDC &dc);

// The file's bytes (UTF-8) for the current invoice with the given progressive. The same
// invoice and progressive always give the same bytes. Call only when problemi() is empty.
QByteArray xml(TDC &dc, const QString &progressivo);

// "IT" + the company's VAT number (its tax code when it has none) + "_" + progressivo + ".xml".
QString nomeFile(TDC &dc, const QString &progressivo);

// The progressive after `ultimo`: 5 characters of [0-9A-Z] counting upwards, "00001" after
// nothing (or after something that is not a progressive) and after "ZZZZZ".
QString progressivoSuccessivo(const QString &ultimo);

// The nature codes of an operation at 0 % with their descriptions, and the fiscal regimes,
// payment methods and withholding types, for the lists of the dialogs.
struct Voce
{
    QString codice;
    QString descrizione;
};
const QList<Voce> &nature();
const QList<Voce> &regimiFiscali();
const QList<Voce> &modalitaPagamento();
const QList<Voce> &tipiRitenuta();
// The professional funds (TC01 to TC22; TC22 is the INPS contribution of the gestione separata).
const QList<Voce> &tipiCassa();

// Bollo virtuale proposed on a 0 % invoice whose taxable amount exceeds this many cents.
constexpr int kSogliaBolloCentesimi = 7747;
constexpr double kImportoBollo = 2.0;

// The flat-rate scheme: no VAT (nature N2.2), no withholding, and two legends on the printed
// invoice, which the company may word otherwise (an empty field is the standard text).
inline const QString kRegimeForfettario = QStringLiteral("RF19");
inline const QString kNaturaForfettario = QStringLiteral("N2.2");
inline const QString kLegendaForfettario =
    QStringLiteral("Operazione in franchigia da IVA effettuata ai sensi dell'art. 1, commi da 54 a 89, della "
                   "Legge n. 190/2014 \u2013 Regime forfettario");
inline const QString kLegendaRitenutaForfettario =
    QStringLiteral("Compenso non soggetto a ritenuta d'acconto ai sensi dell'art. 1, comma 67, Legge n. 190/2014");
// True when the company row holds the flat-rate regime.
bool regimeForfettario(TDC &dc);
// The company's legend in `campo` (LegendaForfettario or LegendaRitenutaForfettario), the
// standard text when it is empty; "" when the company is not in the flat-rate scheme.
QString legendaForfettario(TDC &dc, const QString &campo);

} // namespace FatturaElettronica
