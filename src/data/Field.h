// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

// The field types of the table file format, by their code (position in this list).
enum class FieldType : int {
    Unknown = 0, String, SmallInt, Integer, Word, Boolean, Float, Currency, BCD, Date, Time,
    DateTime, Bytes, VarBytes, AutoInc, Blob, Memo, Graphic, FmtMemo, ParadoxOle, dBaseOle,
    TypedBinary, Cursor
};
enum class FieldKind : int { Data = 0, Calculated, Lookup, InternalCalc, Aggregate };

QString fieldTypeName(FieldType type);
std::optional<FieldType> fieldTypeFromName(const QString &name);
QString fieldKindName(FieldKind kind);
std::optional<FieldKind> fieldKindFromName(const QString &name);

struct FieldDef
{
    QString name;
    FieldType type = FieldType::String;
    int size = 0;
    QString displayLabel;
    QString editMask;
    int displayWidth = 10;
    bool required = false;
    bool readOnly = false;
    FieldKind kind = FieldKind::Data;

    // The name used in messages and grid headings.
    QString displayName() const { return displayLabel.isEmpty() ? name : displayLabel; }

    static FieldDef string(const QString &name, int size, const QString &label = {});
    static FieldDef ofType(const QString &name, FieldType type, const QString &label = {});
};

// The names of the fields, in order.
QStringList fieldNames(const QList<FieldDef> &fields);

struct IndexDef
{
    QString name;
    QString fields;
    bool descending = false;
    bool caseInsensitive = false;
    bool unique = false;
};

// One stored value. Which member holds it depends on the field's type.
struct Value
{
    QString text; // text types
    union {
        double number = 0; // Float, Date, Time, DateTime
        qint64 integer;    // integer types, Boolean, Currency and BCD (fixed point, 4 decimals)
    };
    bool null = true;
};

// The values of one stored row, read in place. Stays valid while the row exists; a load,
// a delete or a change of structure ends it.
class Row
{
public:
    Row(const Value *values, qsizetype count) : m_values(values), m_count(count) {}
    const Value &operator[](size_t index) const { return m_values[index]; }
    size_t size() const { return size_t(m_count); }
    const Value *begin() const { return m_values; }
    const Value *end() const { return m_values + m_count; }

private:
    const Value *m_values;
    qsizetype m_count;
};


enum class Storage { Text, Number, Integer };
Storage storageOf(FieldType type);
// The text form of a value: empty when null, the locale's forms of numbers and dates.
QString valueText(const FieldDef &def, const Value &value);

class Table;

// A handle on one field of a table; reads and writes the current or pending row.
class Field
{
public:
    Field(Table *table, int index) : m_table(table), m_index(index) {}

    const FieldDef &def() const;
    const QString &name() const { return def().name; }
    int index() const { return m_index; }

    bool isNull() const;
    QString asString() const;
    double asFloat() const;
    qint32 asInteger() const;
    QDate asDate() const;
    QVariant value() const;

    void setAsString(const QString &text);
    void setAsFloat(double value);
    void setAsInteger(qint64 value);
    void setAsDate(const QDate &date);
    void setValue(const QVariant &value);
    void clear();

private:
    const Value &read() const;
    Value &writable();
    Table *m_table;
    int m_index;
};
