// SPDX-License-Identifier: GPL-3.0-or-later
#include "modulodati/Documenti.h"

#include "data/Table.h"

namespace Documenti {

namespace {

// Sorts documents into credit notes and invoices: the table overloads find the cell, and the Value
// overload alone compares the code.
const QString kCampo = QStringLiteral("TipoDocumento");

} // namespace

bool notaDiCredito(const Table &tabella)
{
    return notaDiCredito(tabella, tabella.currentIndex());
}

bool notaDiCredito(const Table &tabella, int riga)
{
    const int c = tabella.fieldIndex(kCampo);
    // A missing column or a row out of range reads as an invoice.
    if (c < 0 || riga < 0 || riga >= tabella.rowCount())
        return false;
    return notaDiCredito(tabella.rowAt(riga)[size_t(c)]);
}

bool notaDiCredito(const Value &v)
{
    // Spaces and case are ignored, so " td04 " matches.
    return !v.null && QStringView(v.text).trimmed().compare(kNotaDiCredito, Qt::CaseInsensitive) == 0;
}

QString codice(const Table &testata)
{
    // Reads row 0, whichever row is current; an unrecognised code gives TD01.
    return notaDiCredito(testata, 0) ? kNotaDiCredito : kFattura;
}

QString nome(bool nota)
{
    return nota ? QStringLiteral("Nota di credito") : QStringLiteral("Fattura");
}

} // namespace Documenti
