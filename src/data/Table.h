// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Field.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QObject>
#include <QString>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace TableFile {
struct Content;
class LoadedRows;
}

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
    // Appends rows at once, as append() and post() would one by one: each a new row, all
    // null, whose values (in field order) are written in place; rowsAppended() ends the
    // appending, making the last one current, telling the viewers once and changing the
    // table's version.
    Value *appendBlankRow();
    void rowsAppended();

    // Ordering: field names separated by ';'. Stays in force for rows posted later.
    void sort(const QString &fieldNames);
    const QString &sortFields() const { return m_sortFields; }
    // The collation text fields sort by.
    static QCollator textCollator();

    // Rows in the current order, for writers and viewers. Inline: passes over every row of a
    // year call it once a row.
    Row rowAt(int index) const
    {
        if (m_sortedCount < qsizetype(m_rows.size()))
            ensureOrder();
        return Row(slotValues(m_rows[size_t(index)]), m_fields.size());
    }
    // Every row, in the order they lie in memory (which is no order to rely on): for a pass
    // whose result does not hang on the order, such as a sum, it reads memory straight through.
    template <class F> void forEachRow(F &&f) const
    {
        std::vector<int> stored(m_rows);
        std::sort(stored.begin(), stored.end());
        for (const int slot : stored)
            f(Row(slotValues(slot), m_fields.size()));
    }

    // A field more after the existing ones; stored rows get it null.
    void addField(const FieldDef &def);

    // Takes over what was read from a table file, in one step: the file's fields (which
    // replace the table's, rows and all), its index definitions and its rows, which are
    // decoded when first read. After a read that failed, the table holds what the content
    // holds; one that changed nothing leaves the table as it was.
    void adopt(TableFile::Content &&content);

    // Through the table file format; failures throw Errore with the format's message.
    void saveToFile(const QString &path) const;
    void loadFromFile(const QString &path);
    // Empties the table and loads the file, as emptyTable() and loadFromFile() would; when
    // the table holds, unchanged, what it last took this way from the very same bytes, the
    // rows already read are kept and only the first row is made current again.
    void reloadFromFile(const QString &path);

    // Changes with every change of the rows, the fields or the order, and only then: equal
    // numbers mean the same contents. No two tables share a number.
    quint64 version() const { return m_version; }

signals:
    void structureChanged();
    void contentChanged();
    void currentChanged(int index);

private:
    friend class Field;
    void clearStructure();
    void finishLoad(); // first row current, viewers told
    void checkBrowseMode();
    void ensureOrder() const;
    void sortAllByRank() const;
    bool lessThan(int slotA, int slotB) const;
    void placeRow(std::vector<Value> &&values);
    void setCurrent(int index);
    [[noreturn]] void notEditing() const;
    void changed();
    bool holdsFile(const QString &path) const;

    // Row storage: slots of fieldCount() values each, in blocks of kBlockRows slots, so
    // that rows take one allocation per block instead of several per row, and a row's
    // values never move while it lives. A block is made, all null, when one of its slots is
    // first read or written; its values live until the rows are dropped. Loaded rows start
    // on a fresh block and wait in the file's bytes, a block at a time, until one of them
    // is first read. m_rows lists the live slots in the current order.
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
        if (m_undecoded > 0 && b < m_waiting.size() && m_waiting[b])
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
    // Rows a load adopted, taking slots [m_loadedFrom, m_loadedFrom + their count).
    mutable std::unique_ptr<TableFile::LoadedRows> m_loaded;
    int m_loadedFrom = 0;
    mutable std::vector<char> m_waiting; // per block: its loaded rows wait to be decoded
    mutable qsizetype m_undecoded = 0;   // blocks still waiting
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
    quint64 m_version = 0;
    // The bytes reloadFromFile() last took the rows from, and the version they gave.
    QByteArray m_fileBytes;
    quint64 m_fileVersion = 0;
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
