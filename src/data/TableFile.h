// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;
class Table;

// The self-describing binary table file ("TPF0", version 251): field definitions,
// index definitions, then the rows. Errors come back as false plus the message.
namespace TableFile {

constexpr int kVersion = 251;
constexpr qsizetype kBufferSize = 16384;
constexpr qsizetype kWindow = 16 * kBufferSize; // what a save holds before writing

QByteArray serialize(const Table &table);
// Writes in chunks of the transfer buffer size; "Stream write error" when the device refuses.
bool write(const Table &table, QIODevice *device, QString *error);
// Replaces the table's structure and rows with the file's (see the failure rules in the
// implementation for what survives an error).
// The table keeps a reference to `bytes` (not a copy) while rows wait to be decoded.
bool read(Table &table, const QByteArray &bytes, QString *error);
bool read(Table &table, const char *data, qsizetype size, QString *error);

// Atomic: a temporary file in the same folder is renamed over the old one only when
// everything was written, so a failed save leaves the previous file whole.
bool save(const Table &table, const QString &path, QString *error);
bool load(Table &table, const QString &path, QString *error);

// 80-bit extended precision, as stored after the 0x05 tag.
void encodeExtended(double value, unsigned char out[10]);
double decodeExtended(const unsigned char in[10]);

} // namespace TableFile
