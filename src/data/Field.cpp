// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Field.h"

#include "data/Table.h"
#include "platform/Cp1252.h"
#include "platform/Errore.h"
#include "platform/FormeTesto.h"

#include <QTime>
#include <cmath>

namespace {

// Converts field values between their stored form and text, numbers, dates and variants. The field
// type picks one of three storages, integer, number or text, and each reader and setter branches
// on that choice. Readers fetch their value through read(), while setters obtain theirs through
// writable(), so edits land in the table's pending row. Fixed-point types are integers scaled by
// 10000 and date-like types are day counts, so code touching a raw value must apply the same
// scale.
const char *const kTypeNames[] = {
    "Unknown", "String", "SmallInt", "Integer", "Word", "Boolean", "Float", "Currency",
    "BCD", "Date", "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo",
    "Graphic", "FmtMemo", "ParadoxOle", "dBaseOle", "TypedBinary", "Cursor"};
const char *const kKindNames[] = {"Data", "Calculated", "Lookup", "InternalCalc", "Aggregate"};

bool isDateLike(FieldType t)
{
    return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime;
}

// Both types hold ten-thousandths in an integer: 12.5 is stored as 125000.
bool isFixedPoint(FieldType t) { return t == FieldType::Currency || t == FieldType::BCD; }

} // namespace

QString fieldTypeName(FieldType type)
{
    const int i = int(type);
    // The enum value is the index into the name table, so the names must stay in the enum's order.
    // A value outside the range gives a null string.
    return i >= 0 && i <= int(FieldType::Cursor) ? QString::fromLatin1(kTypeNames[i]) : QString();
}

std::optional<FieldType> fieldTypeFromName(const QString &name)
{
    // The match is exact, including upper and lower case.
    for (int i = 0; i <= int(FieldType::Cursor); ++i)
        if (name == QLatin1String(kTypeNames[i]))
            return FieldType(i);
    return std::nullopt;
}

QString fieldKindName(FieldKind kind) { return QString::fromLatin1(kKindNames[int(kind)]); }

std::optional<FieldKind> fieldKindFromName(const QString &name)
{
    for (int i = 0; i <= int(FieldKind::Aggregate); ++i)
        if (name == QLatin1String(kKindNames[i]))
            return FieldKind(i);
    return std::nullopt;
}

QStringList fieldNames(const QList<FieldDef> &fields)
{
    QStringList out;
    for (const FieldDef &d : fields)
        out << d.name;
    return out;
}

// The size serves twice, as the display width and as the character limit applied by setAsString; a
// size of 0 sets no limit there.
FieldDef FieldDef::string(const QString &name, int size, const QString &label)
{
    FieldDef d;
    d.name = name;
    d.type = FieldType::String;
    d.size = size;
    d.displayWidth = size;
    d.displayLabel = label;
    return d;
}

FieldDef FieldDef::ofType(const QString &name, FieldType type, const QString &label)
{
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = 0;
    d.displayWidth = 10;
    d.displayLabel = label;
    return d;
}

Storage storageOf(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
    case FieldType::Boolean:
    case FieldType::Currency:
    case FieldType::BCD:
        return Storage::Integer;
    case FieldType::Float:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return Storage::Number;
    // Strings, memos, blobs and unknown types all land here, so a type added to the enum is kept
    // as text until it is given a case above.
    default:
        return Storage::Text;
    }
}

// Null gives a null string. The grid model and asString both use this function, so a value reads
// the same in either place.
QString valueText(const FieldDef &def, const Value &v)
{
    if (v.null)
        return QString();
    const FieldType t = def.type;
    switch (storageOf(t)) {
    case Storage::Text:
        return v.text;
    case Storage::Integer:
        if (t == FieldType::Boolean)
            return v.integer ? QStringLiteral("True") : QStringLiteral("False");
        if (isFixedPoint(t))
            return FormeTesto::scriviNumero(double(v.integer) / 10000.0);
        return FormeTesto::scriviIntero(v.integer);
    case Storage::Number:
        // A day count no calendar holds (a damaged file) still shows as what it is.
        if (isDateLike(t) && !FormeTesto::giorniInData(v.number).isValid())
            return FormeTesto::scriviNumero(v.number);
        if (t == FieldType::Date)
            return FormeTesto::scriviData(FormeTesto::giorniInData(v.number));
        if (t == FieldType::Time || t == FieldType::DateTime) {
            // The part after the day is the time: 1.75 leaves 0.75, which is 64800000 ms or
            // 18:00:00. Using floor keeps the fraction positive for negative day counts, so -1.25
            // also leaves 0.75. The remainder turns a fraction that rounds up to a full day into
            // 00:00:00.
            const double frac = v.number - std::floor(v.number);
            const QTime time = QTime(0, 0).addMSecs(int(std::llround(frac * 86400000.0)) % 86400000);
            const QString ts = FormeTesto::locale().toString(time, QStringLiteral("HH:mm:ss"));
            if (t == FieldType::Time)
                return ts;
            return FormeTesto::scriviData(FormeTesto::giorniInData(v.number)) + u' ' + ts;
        }
        return FormeTesto::scriviNumero(v.number);
    }
    return QString();
}

// ---------------------------------------------------------------------------------------
// Field

const FieldDef &Field::def() const { return m_table->m_fields[m_index]; }

// The result refers to the table's own data, so it must be used before the table changes. Outside
// Browse the pending row is read, which lets a caller see its own unsaved edits.
const Value &Field::read() const
{
    const Table &t = *m_table;
    if (t.m_state != Table::State::Browse)
        return t.m_pending[m_index];
    // An empty table still yields a value, taken from the shared null row; an index beyond that
    // row falls back to its first value.
    if (t.m_rows.empty())
        return t.s_nullRow.size() > size_t(m_index) ? t.s_nullRow[m_index] : t.s_nullRow.front();
    // The order must be up to date before m_current is used to pick a row.
    t.ensureOrder();
    return t.slotValues(t.m_rows[t.m_current])[m_index];
}

// Setters write to the pending row and leave the stored rows alone. In Browse state notEditing is
// called before anything is handed out.
Value &Field::writable()
{
    if (m_table->m_state == Table::State::Browse)
        m_table->notEditing();
    return m_table->m_pending[m_index];
}

bool Field::isNull() const { return read().null; }

QString Field::asString() const { return valueText(def(), read()); }

// Null and text that cannot be read as a number both give 0, so a caller that must tell them from
// a real zero has to check isNull or the text.
double Field::asFloat() const
{
    const Value &v = read();
    if (v.null)
        return 0;
    switch (storageOf(def().type)) {
    case Storage::Text:
        return FormeTesto::leggiNumero(v.text).value_or(0);
    case Storage::Integer:
        return isFixedPoint(def().type) ? double(v.integer) / 10000.0 : double(v.integer);
    case Storage::Number:
        return v.number;
    }
    return 0;
}

qint32 Field::asInteger() const
{
    const Value &v = read();
    if (v.null)
        return 0;
    switch (storageOf(def().type)) {
    case Storage::Text:
        return FormeTesto::leggiIntero(v.text).value_or(0);
    case Storage::Integer:
        // Fixed-point values round to the nearest whole number, halves away from zero: 25000 is
        // 2.5 and gives 3, -25000 gives -3.
        return isFixedPoint(def().type) ? qint32(std::llround(double(v.integer) / 10000.0)) : qint32(v.integer);
    case Storage::Number:
        return qint32(std::llround(v.number));
    }
    return 0;
}

QDate Field::asDate() const
{
    const Value &v = read();
    if (v.null)
        return QDate();
    if (storageOf(def().type) == Storage::Text)
        return FormeTesto::leggiData(v.text).value_or(QDate());
    // Going through asFloat removes the fixed-point scale before the number is taken as a day
    // count.
    return FormeTesto::giorniInData(asFloat());
}

QVariant Field::value() const
{
    const Value &v = read();
    if (v.null)
        return QVariant();
    const FieldType t = def().type;
    switch (storageOf(t)) {
    case Storage::Text:
        return v.text;
    case Storage::Integer:
        if (t == FieldType::Boolean)
            return bool(v.integer);
        if (isFixedPoint(t))
            return double(v.integer) / 10000.0;
        return qint32(v.integer);
    case Storage::Number:
        // Only Date becomes a QDate; Time and DateTime are returned as their raw day count.
        if (t == FieldType::Date)
            return asDate();
        return v.number;
    }
    return QVariant();
}

// For numeric storage, empty text sets null and unreadable text throws Errore before the value is
// touched, so the pending value survives a refused entry. In text storage, empty text is kept as a
// value that is not null.
void Field::setAsString(const QString &text)
{
    Value &v = writable();
    const FieldDef &d = def();
    const FieldType t = d.type;
    switch (storageOf(t)) {
    case Storage::Text: {
        // Only what the files can hold is kept, so that memory, the files and the names
        // made from a text always agree; the width then counts characters as the file does.
        const QString kept = Cp1252::rappresentabile(text);
        // The text ends at its first NUL character, if it has one.
        qsizetype n = kept.indexOf(QChar(u'\0'));
        if (n < 0)
            n = kept.size();
        // Only String fields are cut to their size; memos and the other text types keep their full
        // length.
        if (t == FieldType::String && d.size > 0 && n > d.size)
            n = d.size;
        v.text = n == kept.size() ? kept : kept.left(n);
        v.null = false;
        return;
    }
    case Storage::Integer:
        if (text.isEmpty()) {
            v = Value();
            return;
        }
        // Just the words true and false are accepted, in any case and with spaces around them.
        // Anything else, even 1, falls through to the integer error below.
        if (t == FieldType::Boolean) {
            const QString l = text.trimmed().toLower();
            if (l == u"true" || l == u"false") {
                v.integer = l == u"true";
                v.null = false;
                return;
            }
        } else if (isFixedPoint(t)) {
            if (const auto f = FormeTesto::leggiNumero(text)) {
                // Rounding absorbs the binary error of the multiplication: 12.34 becomes exactly
                // 123400.
                v.integer = std::llround(*f * 10000.0);
                v.null = false;
                return;
            }
            throw Errore(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                             .arg(text, d.displayName()));
        } else if (const auto i = FormeTesto::leggiIntero(text)) {
            v.integer = *i;
            v.null = false;
            return;
        }
        throw Errore(
            QStringLiteral("'%1' is not a valid integer value for field '%2'").arg(text, d.displayName()));
    case Storage::Number:
        if (text.isEmpty()) {
            v = Value();
            return;
        }
        if (isDateLike(t)) {
            if (const auto date = FormeTesto::leggiData(text)) {
                v.number = FormeTesto::dataInGiorni(*date);
                v.null = false;
                return;
            }
            throw Errore(QStringLiteral("'%1' is not a valid date").arg(text));
        }
        if (const auto f = FormeTesto::leggiNumero(text)) {
            v.number = *f;
            v.null = false;
            return;
        }
        throw Errore(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                         .arg(text, d.displayName()));
    }
}

void Field::setAsFloat(double value)
{
    Value &v = writable();
    const FieldType t = def().type;
    switch (storageOf(t)) {
    case Storage::Text:
        // Passing through setAsString applies the field's width limit to the number's text as
        // well.
        setAsString(FormeTesto::scriviNumero(value));
        return;
    case Storage::Integer:
        v.integer = isFixedPoint(t) ? std::llround(value * 10000.0) : std::llround(value);
        v.null = false;
        return;
    case Storage::Number:
        // A Date field drops the time of day: 45000.75 is stored as 45000. Time and DateTime keep
        // the fraction.
        v.number = t == FieldType::Date ? std::floor(value) : value;
        v.null = false;
        return;
    }
}

void Field::setAsInteger(qint64 value)
{
    Value &v = writable();
    const FieldType t = def().type;
    switch (storageOf(t)) {
    case Storage::Text:
        setAsString(QString::number(value));
        return;
    case Storage::Integer:
        // Scaling stays in integers, so no rounding is involved: 12 becomes 120000.
        v.integer = isFixedPoint(t) ? value * 10000 : value;
        v.null = false;
        return;
    case Storage::Number:
        v.number = double(value);
        v.null = false;
        return;
    }
}

void Field::setAsDate(const QDate &date)
{
    // An invalid date sets the field to null instead of storing a day count.
    if (!date.isValid()) {
        clear();
        return;
    }
    setAsFloat(FormeTesto::dataInGiorni(date));
}

// Picks the setter from the variant's own type, and that setter then converts to the field's
// storage. An invalid or null variant clears the field.
void Field::setValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        clear();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QDate:
        setAsDate(value.toDate());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        setAsFloat(value.toDouble());
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        setAsInteger(value.toLongLong());
        return;
    case QMetaType::Bool:
        setAsInteger(value.toBool() ? 1 : 0);
        return;
    default:
        // Strings and all remaining types go through their text, so a numeric or date field can
        // throw Errore here.
        setAsString(value.toString());
    }
}

// Leaves the same default value that empty text gives a numeric field.
void Field::clear() { writable() = Value(); }
