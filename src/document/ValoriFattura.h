// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/Motore.h"

#include <QString>
#include <QVariant>

class TDC;

// What the invoice template gets from the program: three record sources, four named values
// telling whether each party has a tax code and a VAT number, and the nature of an
// operation without VAT in words.
namespace ValoriFattura {

QList<Report::Sorgente> sorgenti(TDC &dc);

// Answers CFDitta, PIVADitta, PIVACliente and CFCliente (exact names) with 1 or 0, and
// NaturaIVA with "code - description" of the invoice's nature when its VAT rate is 0 (""
// otherwise), TitoloDocumento with "FATTURA" or "NOTA DI CREDITO", RiferimentoCollegata
// with "a storno della fattura N. y del d/m/yyyy" for a credit note ("" otherwise),
// LegendaForfettario and LegendaRitenutaForfettario with the company's legends of the
// flat-rate scheme ("" for another regime); leaves
// every other name untouched for the engine.
void ReportGetValue(TDC &dc, const QString &nome, QVariant &valore);

} // namespace ValoriFattura
