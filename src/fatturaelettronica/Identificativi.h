// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Checks of the Italian identifiers. Each gives an empty text for a good value and
// otherwise the reason in the user's words ("cifra di controllo errata"), so a dialog can
// warn beside the field and the electronic invoice can list it. Blanks around or inside a
// value are ignored, letters compared in upper case.
namespace Identificativi {

// The value as checked and as written into the electronic invoice: no blanks, upper case.
QString normalizza(const QString &valore);

// 11 digits, the last one the check digit.
QString problemaPartitaIva(const QString &valore);
// 16 characters with the check character (omocodia letters allowed in the digit places),
// or 11 digits as a VAT number (companies and bodies).
QString problemaCodiceFiscale(const QString &valore);
// 5 digits.
QString problemaCap(const QString &valore);
// 2 letters.
QString problemaProvincia(const QString &valore);
// 2 letters (IT, FR, ...).
QString problemaNazione(const QString &valore);
// 7 letters or digits, the code of the customer's exchange channel.
QString problemaCodiceDestinatario(const QString &valore);
// Something like nome@dominio.it.
QString problemaPec(const QString &valore);
// Country, 2 check digits, 11 to 30 letters or digits.
QString problemaIban(const QString &valore);

} // namespace Identificativi
