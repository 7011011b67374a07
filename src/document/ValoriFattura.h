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

// Answers CFDitta, PIVADitta, PIVACliente and CFCliente (exact names) with 1 or 0;
// NaturaIVA with "code - description" of the invoice's nature when it is wholly at 0 % by
// one nature ("" otherwise); the VAT by rate: NumeroAliquote (rates, and natures at 0 %),
// TotaleImponibile (the lines') and TotaleIVA (the sum of the rates'); ImportoContributo and
// DescrizioneContributo (the professional fund's contribution, 0 and "" without one) and
// BaseRitenuta (the lines, with the contribution when it is subject to it); RigheIVA and ImportiRigheIVA
// (the totals' "IVA nn%" lines and their amounts, one text line per rate), and for the
// "Riepilogo IVA" block RiepilogoAliquote, RiepilogoImponibili, RiepilogoImposte and
// RiepilogoNature; TitoloDocumento with "FATTURA" or "NOTA DI CREDITO", RiferimentoCollegata
// with "a storno della fattura N. y del d/m/yyyy" for a credit note ("" otherwise),
// LegendaForfettario and LegendaRitenutaForfettario with the company's legends of the
// flat-rate scheme ("" for another regime). Leaves every other name untouched for the engine.
void ReportGetValue(TDC &dc, const QString &nome, QVariant &valore);

} // namespace ValoriFattura
