#pragma once

#include "report/Motore.h"

#include <QString>
#include <QVariant>

class TDC;

// What the invoice template gets from the program: three record sources and four
// named values telling whether each party has a tax code and a VAT number.
namespace ValoriFattura {

QList<Report::Sorgente> sorgenti(TDC &dc);

// Answers CFDitta, PIVADitta, PIVACliente and CFCliente (exact names) with 1 or 0;
// leaves every other name untouched for the engine.
void ReportGetValue(TDC &dc, const QString &nome, QVariant &valore);

} // namespace ValoriFattura
