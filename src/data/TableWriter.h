// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/TableReader.h"

#include <QByteArray>
#include <QString>

class QIODevice;
class Table;

// Writes a table in the table file format (described in TableReader.h), version 251.
// Errors come back as false plus the message.
namespace TableFile {

constexpr qsizetype kWindow = 16 * kBufferSize; // what a save holds before writing

QByteArray serialize(const Table &table);
// Writes in chunks of the transfer buffer size; "Stream write error" when the device refuses.
bool write(const Table &table, QIODevice *device, QString *error);

// Atomic: a temporary file in the same folder is renamed over the old one only when
// everything was written, so a failed save leaves the previous file whole.
bool save(const Table &table, const QString &path, QString *error);

// 80-bit extended precision, as stored after the 0x05 tag.
void encodeExtended(double value, unsigned char out[10]);

} // namespace TableFile
