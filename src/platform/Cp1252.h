#pragma once

#include <QByteArray>
#include <QString>

// The program's files hold single-byte Windows-1252 text.
namespace Cp1252 {

// A character outside the code page becomes '?'.
QByteArray encode(QStringView text);
QString decode(const char *data, qsizetype size);
inline QString decode(const QByteArray &bytes) { return decode(bytes.constData(), bytes.size()); }

// True when every character of the text has a Windows-1252 byte.
bool canEncode(QStringView text);

} // namespace Cp1252
