// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCollatorSortKey>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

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

// Where the values of rows that were loaded but not looked at yet come from. The file
// reader keeps the file's bytes and decodes rows the first time anything reads them, so a
// load costs a checking pass over the bytes, not the making of every value.
class RowSource
{
public:
    virtual ~RowSource() = default;
    // Fills in `count` rows stored one after another from `offset`, fieldCount() values
    // each; they are all null on entry.
    virtual void decode(qsizetype offset, int count, Value *values) = 0;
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

class Table : public QObject
{
    Q_OBJECT
public:
    enum class State { Browse, Insert, Edit };

    explicit Table(const QString &name, QObject *parent = nullptr);
    ~Table() override;

    QString name() const { return objectName(); }

    // Structure.
    void setFields(const QList<FieldDef> &fields); // replaces fields, drops rows
    const QList<FieldDef> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    int fieldIndex(const QString &name) const; // -1 when missing
    Field fieldByName(const QString &name);    // throws Errore when missing
    Field field(int index) { return Field(this, index); }
    const QList<IndexDef> &indexDefs() const { return m_indexDefs; }
    void setIndexDefs(const QList<IndexDef> &defs) { m_indexDefs = defs; }

    // Navigation.
    bool isEmpty() const { return m_rows.empty(); }
    int rowCount() const { return int(m_rows.size()); }
    int currentIndex() const; // -1 on an empty table
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void next();
    void prior();
    void last();
    void moveTo(int index);
    bool locate(const QString &fieldName, const QVariant &value);

    // Editing.
    State state() const { return m_state; }
    void append();
    void edit();
    void post();
    void cancel();
    void deleteRow();
    void emptyTable();

    // Ordering: field names separated by ';'. Stays in force for rows posted later.
    void sort(const QString &fieldNames);
    const QString &sortFields() const { return m_sortFields; }

    // Rows in the current order, for writers and viewers.
    Row rowAt(int index) const;

    // Used by the file reader: drop everything, then rebuild.
    void clearStructure();
    void addField(const FieldDef &def);
    // Rows added from now on are decoded by `source` when first read. Rows of an earlier
    // source are decoded first.
    void setRowSource(std::unique_ptr<RowSource> source);
    void addSourcedRow(qsizetype offset); // the next row of the source, stored at `offset`
    void finishLoad();                    // first row current, viewers told

    // Through the table file format; failures throw Errore with the format's message.
    void saveToFile(const QString &path) const;
    void loadFromFile(const QString &path);

signals:
    void structureChanged();
    void contentChanged();
    void currentChanged(int index);

private:
    friend class Field;
    void checkBrowseMode();
    void ensureOrder() const;
    bool lessThan(int slotA, int slotB) const;
    void placeRow(std::vector<Value> &&values);
    void setCurrent(int index);
    [[noreturn]] void notEditing() const;

    // Row storage: slots of fieldCount() values each, in blocks of kBlockRows slots, so
    // that rows take one allocation per block instead of several per row, and a row's
    // values never move while it lives. A block is made, all null, when one of its slots is
    // first read or written; its values live until the rows are dropped. Loaded rows start
    // on a fresh block and wait in the row source, a block at a time, until one of them is
    // first read. m_rows lists the live slots in the current order.
    static constexpr int kBlockRows = 128;
    struct FreeBlock
    {
        void operator()(Value *block) const { ::operator delete(block); }
    };
    int newSlot();
    void freeSlot(int slot);
    void dropRows(bool keepBlocks = false);
    Value *slotValues(int slot) const
    {
        const size_t b = size_t(slot / kBlockRows);
        if (m_undecoded > 0 && b < m_blockAt.size() && m_blockAt[b] >= 0)
            decodeBlock(b);
        return blockValues(b) + qsizetype(slot % kBlockRows) * m_fields.size();
    }
    Value *blockValues(size_t block) const
    {
        Value *values = m_blocks[block].get();
        return values ? values : makeBlock(block);
    }
    Value *makeBlock(size_t block) const;
    void decodeBlock(size_t block) const;
    void decodeAll() const;
    void clearKeys(int slot) const;

    QList<FieldDef> m_fields;
    QList<IndexDef> m_indexDefs;
    mutable std::vector<std::unique_ptr<Value, FreeBlock>> m_blocks;
    // Blocks of rows a reload dropped, values destroyed, memory kept for the rows that
    // replace them, so a reload does not give memory back only to ask for it again.
    mutable std::vector<std::unique_ptr<Value, FreeBlock>> m_spareBlocks;
    qsizetype m_spareFieldCount = 0; // the row width the spare blocks were made for
    mutable std::unique_ptr<RowSource> m_source;
    mutable std::vector<qsizetype> m_blockAt; // per block: where its rows start in m_source, or -1
    mutable qsizetype m_undecoded = 0;        // blocks still waiting in m_source
    int m_sourcedFrom = 0;                    // slots [m_sourcedFrom, m_sourcedTo) come from it
    int m_sourcedTo = 0;
    int m_slotCount = 0;                  // slots handed out from the blocks
    std::vector<int> m_freeSlots;         // slots of deleted rows, for reuse
    mutable std::vector<int> m_rows;      // slots, in the current order
    mutable qsizetype m_sortedCount = 0;  // rows [0, m_sortedCount) are in order
    mutable int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Browse;
    std::vector<Value> m_pending;
    QString m_sortFields;
    std::vector<int> m_sortColumns;
    // Collation keys of the text sort columns, per slot, made on demand.
    mutable std::vector<std::optional<QCollatorSortKey>> m_keys;
    mutable std::vector<char> m_keyed;
    static const std::vector<Value> s_nullRow;
};

// Fills the pending row through `fill` and posts it; on any failure the pending row is
// cancelled, so the table stays as it was, and the failure goes on to the caller.
template <class F> void postFilled(Table &table, F &&fill)
{
    try {
        fill();
        table.post();
    } catch (...) {
        table.cancel();
        throw;
    }
}
