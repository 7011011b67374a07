// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The program's files hold single-byte Windows-1252 text.
namespace Cp1252 {

// A character outside the code page becomes '?'.
QByteArray codifica(QStringView text);
// The same into room for text.size() bytes; gives the number of bytes written.
qsizetype codificaIn(QStringView text, char *out);
QString decodifica(const char *data, qsizetype size);
inline QString decodifica(const QByteArray &bytes) { return decodifica(bytes.constData(), bytes.size()); }
// Decodes into room for size UTF-16 units that the caller provides.
void decodificaIn(const char *data, qsizetype size, char16_t *out);

// True when every character of the text has a Windows-1252 byte.
bool codificabile(QStringView text);
// The text as the files keep it: every character outside the code page becomes one '?'
// (a character beyond the 16-bit range too), so one character is one byte.
QString rappresentabile(const QString &text);
// The first character of the text outside the code page (both halves of a surrogate pair),
// or an empty text when there is none.
QString primoNonCodificabile(QStringView text);

} // namespace Cp1252
