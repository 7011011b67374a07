// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "wizard/Importi.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Table;

// The VAT of an invoice whose lines may carry different rates: the taxable amount of each
// rate (and, at 0 %, of each nature), the VAT of each computed on its own taxable amount
// and rounded to the cent half away from zero, the totals as their sums. A line without a
// rate of its own (a file written before lines had one) takes the header's rate and nature.
namespace AliquoteIVA {

struct Voce
{
    double aliquota = 0;
    QString natura; // only at 0 %
    Importi::Centesimi imponibile;
    Importi::Centesimi imposta;
};

// A professional fund's contribution on an invoice: its type (TC01 to TC22), its rate
// (0: none) and whether it is subject to the withholding.
struct Cassa
{
    QString tipo;
    double aliquota = 0;
    bool ritenuta = false;
};

struct Riepilogo
{
    QList<Voce> voci; // highest rate first; at one rate, natures in code order
    Importi::Centesimi imponibile;
    Importi::Centesimi imposta;
    double aliquotaMassima = 0;
    // The taxable amount of the lines at 0 %: the stamp duty is due above 77,47 EUR.
    Importi::Centesimi imponibileEsente;
    // The lines' taxable amount alone; `imponibile` adds the fund's contribution to it.
    Importi::Centesimi imponibileRighe;
    // The fund's contribution on the lines' taxable amount, taxed at the highest rate of the
    // invoice (at 0 %, with that rate's nature), and the base of the withholding: the lines,
    // and the contribution when it is subject to it.
    Cassa cassa;
    Importi::Centesimi contributo;
    double aliquotaContributo = 0;
    QString naturaContributo;
    Importi::Centesimi baseRitenuta;

    bool mista() const { return voci.size() > 1; }
    // Adds `importo` at a rate (and nature), keeping the order.
    void aggiungi(double aliquota, const QString &natura, const Importi::Centesimi &importo);
    // Adds the fund's contribution, computes each rate's VAT and the totals; call after the
    // last aggiungi().
    void chiudi(const Cassa &cassa = {});
};

// The VAT of `base` at `aliquota` percent, rounded half away from zero to the cent.
Importi::Centesimi imposta(const Importi::Centesimi &base, double aliquota);
// The same on whole cents, when it needs no decimal digits; else nothing.
std::optional<qint64> impostaIntera(qint64 base, double aliquota);

// The rate and nature of line `riga` of `righe`, its own or else the header's.
double aliquotaRiga(const Table &righe, int riga, double ivaTestata);
QString naturaRiga(const Table &righe, int riga, const QString &naturaTestata);

// The breakdown of every line with an amount of the lines table; `ivaTestata` and
// `naturaTestata` are the invoice header's, for lines without their own.
Riepilogo calcola(const Table &righe, double ivaTestata, const QString &naturaTestata, const Cassa &cassa = {});
// The fund's contribution of an invoice header; none for a file without it.
Cassa cassaTestata(const Table &testata);
// The same for the current-invoice tables (header row and lines), with the header's fund.
Riepilogo dellaFattura(const Table &testata, const Table &righe);
// "Contributo integrativo 4%", or "Rivalsa INPS 4%" for the INPS gestione separata (TC22).
QString descrizioneContributo(const Cassa &cassa);

// A compact text of the breakdown for the year index, so that summaries need not open the
// invoices: "22|100.00|22.00;10|50.00|5.00;0N2.2|80.00|0.00" (rate, nature after the rate at
// 0 %, taxable amount and VAT with a point).
QString compatto(const Riepilogo &r);
// The breakdown read back; an empty or unreadable text gives no rate.
Riepilogo daCompatto(const QString &testo);

// "22", "10", "5,5": a rate as the program shows it.
QString testoAliquota(double aliquota);
// A typed rate ("22", "5,5", "10 %"): nothing unless it is 0 to 100 with at most two decimals.
std::optional<double> leggiAliquota(const QString &testo);
// The Italian rates offered in the lists: 22, 10, 5, 4, 0.
QStringList aliquoteComuni();

} // namespace AliquoteIVA
