// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileAtomico.h"

#include <QByteArray>
#include <QString>

class TDC;

namespace Riepilogo {

// The summary as a table a spreadsheet set to Italian opens as one: UTF-8 with a byte-order
// mark, ';' between fields, CR LF, one header row, and every row with the same columns:
//   Riga;Documento;Numero;Data;Cliente;Aliquota IVA;Imponibile;IVA;Ritenuta;Totale;Acconto;Netto
// "Riga" says what the row is: "Fattura" for an invoice of TabellaFattureReport (in its
// order), "Totale cliente" after each customer's invoices, "Totale" for the whole summary
// and "Totale aliquota" for each VAT rate, highest first. Amounts are computed as the
// summary prints them (each rounded to the cent), written with the decimal comma and no
// grouping or currency sign.
QByteArray inCsv(const TDC &dc);

// Writes inCsv() to `percorso`, atomically. False with the export's error texts.
bool esportaCsv(const TDC &dc, const QString &percorso, QString *errore, FileAtomico::Accesso accesso);

} // namespace Riepilogo
