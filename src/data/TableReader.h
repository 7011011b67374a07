// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The table file: one table, self-describing, as the program writes it (version 251) and
// as older versions wrote it. All numbers are little-endian. The file is a sequence of
// tagged values, a one-byte tag and the value's bytes:
//
//   00 end of list        01 begin of list       08 false              09 true
//   02 int8  (1 byte)     03 int16 (2 bytes)     04 int32 (4 bytes)
//   05 float: 80-bit extended precision: 8 bytes significand with its integer bit
//      written out, then 2 bytes: exponent biased by 16383 (bits 0-14) and sign (bit 15)
//   06 short string: 1 byte length, then the bytes; 0C long string: 4 bytes length, then
//      the bytes. Texts are Windows-1252, with no terminator.
//
// The writer takes the smallest integer tag that holds a value and the short string tag up
// to 255 bytes; the reader accepts any of them, and an integer where a float is due.
//
// Layout:
//   "TPF0", the version as an integer (a file without one, 01 following at once, is read
//   as version 100),
//   the field definitions: 01, per field ten values, 00:
//       name, type name, size (String width, else 0), display label (the name when none),
//       edit mask, display width, required, read-only, kind name (from version 250), and
//       an empty string (after version 250, ignored when read),
//   the index definitions (from version 200): 01, per index seven values, 00:
//       name, fields (';'-separated), the name again, descending, case-insensitive, false
//       (ignored), unique,
//   the rows: 01, per row an entry, 00. Nothing after it is read.
// A row entry: from version 230, 01 and the update status (an integer, always 0 when
// written); then per field, from version 249, a boolean that is true when the field is
// null, and when it is not, the value: an integer for the integer types, a boolean for
// Boolean, a float for Float, Currency and BCD (the amount) and the day counts of Date,
// Time and DateTime (days since 30 December 1899; 0 reads as null), a string for the rest.
// From version 230 older versions of the row may follow (status and values again, only
// in files written with change history: stepped over); then 00.
//
// Type names by code: Unknown, String, SmallInt, Integer, Word, Boolean, Float, Currency,
// BCD, Date, Time, DateTime, Bytes, VarBytes, AutoInc, Blob, Memo, Graphic, FmtMemo,
// ParadoxOle, dBaseOle, TypedBinary, Cursor; codes 1 to 21 are read, the others refused.
// Kind names: Data, Calculated, Lookup, InternalCalc, Aggregate; another name reads as Data.
//
// What an error leaves: before the first field definition, the table as it was; inside
// the definitions, the fields defined before it and no rows; inside the rows, the file's
// fields and every row read whole before it. A file with no definitions adds its rows,
// read with the table's own fields, after the table's rows.

#include "data/Field.h"
#include "data/LoadedRows.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Table;

namespace TableFile {

constexpr int kVersion = 251;
constexpr qsizetype kBufferSize = 16384; // the transfer buffer of reads and writes

enum Tag : unsigned char {
    TagNull = 0x00,
    TagList = 0x01,
    TagInt8 = 0x02,
    TagInt16 = 0x03,
    TagInt32 = 0x04,
    TagExtended = 0x05,
    TagString = 0x06,
    TagFalse = 0x08,
    TagTrue = 0x09,
    TagLString = 0x0C,
};

// What reading a file found, as far as it could be read: all a table needs to take it over.
struct Content
{
    bool definesFields = false; // the file had field definitions: they replace the table's
    QList<FieldDef> fields;     // the file's fields, or the table's own when it had none
    std::optional<QList<IndexDef>> indexDefs; // an index list with entries replaces the table's
    std::unique_ptr<LoadedRows> rows;         // the rows read whole; null when there are none
    QString error;                            // empty when the whole file was read

    bool changesTable() const { return definesFields || rows; }
};

// `tableFields`: the fields the rows are read with when the file defines none. The content
// shares `bytes` (no copy) while rows wait to be decoded.
Content readContent(const QByteArray &bytes, const QList<FieldDef> &tableFields);
// "Cannot open file %s" when the file cannot be opened.
Content loadContent(const QString &path, const QList<FieldDef> &tableFields);

// Read into a table, which adopts what was read (see above for what an error leaves).
// Errors come back as false plus the message.
bool read(Table &table, const QByteArray &bytes, QString *error);
bool read(Table &table, const char *data, qsizetype size, QString *error);
bool load(Table &table, const QString &path, QString *error);

// 80-bit extended precision, as stored after the 0x05 tag.
double decodeExtended(const unsigned char in[10]);

} // namespace TableFile
