// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>

class Table;
struct Value;

// The kinds of document the program issues under one numbering per year: the invoice and
// the credit note that corrects one. The kind is stored in the header (TipoDocumento, with
// the corrected invoice's NumeroCollegata and DataCollegata) and in the year index; a file
// without it holds an invoice.
namespace Documenti {

inline const QString kFattura = QStringLiteral("TD01");
inline const QString kNotaDiCredito = QStringLiteral("TD04");

// True when the table's current row (a header or an index row) holds a credit note.
bool notaDiCredito(const Table &tabella);
// The same for a row of the table, without moving it.
bool notaDiCredito(const Table &tabella, int riga);
// The same for the stored value of a TipoDocumento field.
bool notaDiCredito(const Value &tipoDocumento);
// The code for the electronic invoice: TD04 for a credit note, TD01 otherwise.
QString codice(const Table &testata);

// "Fattura" or "Nota di credito", for the lists.
QString nome(bool notaDiCredito);

} // namespace Documenti
