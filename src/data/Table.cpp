// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/Table.h"

#include "data/TableFile.h"

#include "platform/Errore.h"
#include "platform/FormeTesto.h"

#include <QCollator>
#include <QFile>
#include <QCollatorSortKey>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// Searching and both ways of sorting take their collator from here, so they agree on which texts
// are equal and which comes first.
QCollator makeCollator()
{
    QCollator c(FormeTesto::locale());
    c.setCaseSensitivity(Qt::CaseSensitive);
    return c;
}

} // namespace

QCollator Table::textCollator() { return makeCollator(); }

namespace {

bool isFixedPoint(FieldType t) { return t == FieldType::Currency || t == FieldType::BCD; }

} // namespace

const std::vector<Value> Table::s_nullRow(1);

void Table::changed()
{
    // One counter for every table: a number stands for one table's contents at one moment.
    static std::atomic<quint64> last{0};
    // holdsFile relies on this number: an unchanged m_version means the table has not been altered
    // since the number was noted. Each path that changes rows or fields must therefore call this.
    m_version = ++last;
}

Table::Table(const QString &name, QObject *parent) : QObject(parent) { setObjectName(name); }

Table::~Table() { dropRows(); }

// Drops the rows along with the old fields. The sort text in m_sortFields survives, so addField
// puts the sort back as soon as the fields it names exist again.
void Table::setFields(const QList<FieldDef> &fields)
{
    clearStructure();
    for (const FieldDef &d : fields)
        addField(d);
    finishLoad();
    emit structureChanged();
}

// Names are compared without regard to case and the first match wins; -1 means there is none.
int Table::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Field Table::fieldByName(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Errore(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    // The handle keeps the position, not the name, so it follows whatever field stands at that
    // index if the structure is replaced.
    return Field(this, i);
}

int Table::currentIndex() const
{
    // Rows may have been added since the last look. Putting them in order can move the current
    // row, and m_current is corrected with it, so it must not be read before this.
    ensureOrder();
    return m_current;
}

void Table::setCurrent(int index)
{
    // Moving to the same index is silent. Code that changes the rows themselves emits
    // currentChanged directly, since the same index may then mean another row.
    if (m_current != index) {
        m_current = index;
        emit currentChanged(index);
    }
}

void Table::first()
{
    // Navigation saves a pending row rather than refusing or dropping it; the other moves do the
    // same.
    checkBrowseMode();
    ensureOrder();
    m_bof = true;
    m_eof = m_rows.empty();
    setCurrent(m_rows.empty() ? -1 : 0);
}

void Table::last()
{
    checkBrowseMode();
    ensureOrder();
    m_eof = true;
    m_bof = m_rows.empty();
    // With no rows this gives -1, the mark for no current row.
    setCurrent(int(m_rows.size()) - 1);
}

void Table::next()
{
    checkBrowseMode();
    ensureOrder();
    m_bof = false;
    // On the last row the position stays and only m_eof is raised. With 3 rows and m_current 2, 2
    // + 1 >= 3 holds, so a loop that runs until the end flag visits row 2 once before stopping.
    if (m_rows.empty() || m_current + 1 >= int(m_rows.size())) {
        m_eof = true;
        return;
    }
    m_eof = false;
    setCurrent(m_current + 1);
}

void Table::prior()
{
    checkBrowseMode();
    ensureOrder();
    m_eof = false;
    if (m_rows.empty() || m_current <= 0) {
        m_bof = true;
        // An empty table is at its beginning and its end at once.
        m_eof = m_rows.empty();
        return;
    }
    m_bof = false;
    setCurrent(m_current - 1);
}

void Table::moveTo(int index)
{
    checkBrowseMode();
    ensureOrder();
    if (m_rows.empty())
        return;
    // An index outside the rows goes to the nearest end: with 5 rows, 9 becomes 4 and -3 becomes
    // 0.
    index = std::clamp(index, 0, int(m_rows.size()) - 1);
    m_eof = m_bof = false;
    setCurrent(index);
}

// Scans the rows in their present order and makes the first match current. When nothing matches,
// the position and the end flags stay as they were after any pending row was posted.
bool Table::locate(const QString &fieldName, const QVariant &value)
{
    checkBrowseMode();
    const int col = fieldByName(fieldName).index();
    ensureOrder();
    const FieldDef &d = m_fields[col];
    const Storage storage = storageOf(d.type);
    const bool wantNull = !value.isValid() || value.isNull();
    QCollator collator = makeCollator();
    const QString wantText = value.toString();
    // Dates are stored as day numbers, so a date is converted to one before it is compared.
    const double wantNumber = value.typeId() == QMetaType::QDate ? FormeTesto::dataInGiorni(value.toDate())
                                                                  : value.toDouble();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Value &v = slotValues(m_rows[i])[col];
        bool match = false;
        // A null looks only for a null: it does not match an empty text or a zero, nor do those
        // match a null.
        if (wantNull || v.null) {
            match = wantNull && v.null;
        } else if (storage == Storage::Text) {
            // Texts of equal length are first compared directly, which is cheaper. The collator
            // has the last word, because texts with different characters can still collate as
            // equal.
            match = v.text.size() == wantText.size() ? v.text == wantText || collator.compare(v.text, wantText) == 0
                                                     : collator.compare(v.text, wantText) == 0;
        } else if (storage == Storage::Integer) {
            // Fixed-point fields hold the value times 10000, so a search for 12.5 compares with
            // 125000.
            match = isFixedPoint(d.type) ? v.integer == std::llround(wantNumber * 10000.0)
                                         : v.integer == value.toLongLong();
        } else {
            match = v.number == wantNumber;
        }
        if (match) {
            m_eof = m_bof = false;
            setCurrent(int(i));
            return true;
        }
    }
    return false;
}

// Leaves no pending row behind: an edit or insert in progress is posted, with the signals that
// brings.
void Table::checkBrowseMode()
{
    if (m_state != State::Browse)
        post();
}

void Table::notEditing() const { throw Errore(QStringLiteral("Dataset is not in edit mode.")); }

void Table::append()
{
    checkBrowseMode();
    // The new row lives only in m_pending, with all values null, until post gives it a slot.
    // m_current does not move yet, so cancel simply returns to the row that was current.
    m_pending.assign(m_fields.size(), Value());
    m_state = State::Insert;
}

void Table::edit()
{
    // An edit or insert already under way goes on with its pending values untouched.
    if (m_state != State::Browse)
        return;
    if (m_rows.empty()) {
        // Editing an empty table starts a new row, as the data-aware controls expect.
        append();
        return;
    }
    ensureOrder();
    const Value *values = slotValues(m_rows[m_current]);
    // Changes go to a copy, so the stored row stays intact until post and cancel has nothing to
    // undo.
    m_pending.assign(values, values + m_fields.size());
    m_state = State::Edit;
}

void Table::post()
{
    if (m_state == State::Browse)
        throw Errore(QStringLiteral("Dataset not in edit or insert mode"));
    if (m_state == State::Insert) {
        // The state goes back to Browse before the row is placed and before the signals, so a
        // listener that moves through the table does not post a second time.
        m_state = State::Browse;
        placeRow(std::move(m_pending));
    } else {
        ensureOrder();
        const int slot = m_rows[m_current];
        // The row keeps its slot; only the values in it are replaced.
        std::move(m_pending.begin(), m_pending.end(), slotValues(slot));
        // The slot's sort keys came from the old text and have to be made again.
        clearKeys(slot);
        m_state = State::Browse;
    }
    m_pending.clear();
    m_eof = m_bof = false;
    changed();
    emit contentChanged();
    emit currentChanged(m_current);
}

void Table::cancel()
{
    // No signal is emitted, as the stored rows and the position have not changed.
    m_pending.clear();
    m_state = State::Browse;
}

void Table::deleteRow()
{
    // A row being inserted is not stored yet, so deleting it is only a matter of dropping the
    // pending values; no stored row goes.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_rows.empty())
        throw Errore(QStringLiteral("Cannot perform this operation on an empty dataset"));
    ensureOrder();
    // The slot has to be freed while m_rows still names it, before the erase.
    freeSlot(m_rows[m_current]);
    m_rows.erase(m_rows.begin() + m_current);
    // Taking one row out of an ordered list leaves the rest in order, so nothing needs sorting
    // again.
    m_sortedCount = qsizetype(m_rows.size());
    // The next row moves into the deleted one's place. After the last one the position steps back:
    // deleting index 2 of 3 leaves 2 rows and index 1. Deleting the only row gives -1.
    if (m_current >= int(m_rows.size()))
        m_current = int(m_rows.size()) - 1;
    m_eof = m_bof = m_rows.empty();
    changed();
    emit contentChanged();
    emit currentChanged(m_current);
}

// For filling many rows at once: it emits nothing and does not move the position. The caller fills
// the values in and calls rowsAppended once after the last row, which brings counters, position
// and listeners up to date.
Value *Table::appendBlankRow()
{
    checkBrowseMode();
    const int slot = newSlot();
    // The slot may have belonged to a deleted row, whose keys must not be taken for the new one's.
    clearKeys(slot);
    m_rows.push_back(slot);
    return slotValues(slot);
}

void Table::rowsAppended()
{
    if (m_rows.empty())
        return;
    // Under a sort the count stays behind, which is how ensureOrder knows that there are new rows
    // to place.
    if (m_sortColumns.empty())
        m_sortedCount = qsizetype(m_rows.size());
    m_current = int(m_rows.size()) - 1;
    m_eof = m_bof = false;
    changed();
    emit contentChanged();
    emit currentChanged(m_current);
}

void Table::emptyTable()
{
    cancel();
    // The blocks wait for the rows that come next, as a table refilled at once would
    // otherwise give its memory back only to ask for it again.
    dropRows(true);
    m_current = -1;
    m_eof = m_bof = true;
    changed();
    emit contentChanged();
    emit currentChanged(-1);
}

void Table::sort(const QString &fieldNames)
{
    checkBrowseMode();
    // The names are resolved before any member of the sort is touched, so an unknown field throws
    // with the old sort still in force.
    std::vector<int> cols;
    for (const QString &name : fieldNames.split(u';', Qt::SkipEmptyParts))
        cols.push_back(fieldByName(name.trimmed()).index());
    // Rows not yet placed are first put in the old order. The new sort is stable, so rows that tie
    // under it keep that order: sorting by name and then by city leaves each city in name order.
    ensureOrder();
    m_sortFields = fieldNames;
    m_sortColumns = cols;
    // Keys are laid out by the number of sort columns and belong to those columns, so none can be
    // kept for another sort.
    m_keys.clear();
    m_keyed.clear();
    m_sortedCount = 0; // everything is re-placed on the next look
    ensureOrder();
    changed();
    emit contentChanged();
    m_eof = m_bof = m_rows.empty();
    setCurrent(m_rows.empty() ? -1 : 0);
}

// Compares two slots column by column and decides at the first difference. Nulls come before
// values and two nulls tie. Rows equal in all columns give false both ways, as the stable sort and
// the merge need.
bool Table::lessThan(int slotA, int slotB) const
{
    const size_t keyCount = m_sortColumns.size();
    for (size_t k = 0; k < keyCount; ++k) {
        const int col = m_sortColumns[k];
        const Value &va = slotValues(slotA)[col];
        const Value &vb = slotValues(slotB)[col];
        if (va.null || vb.null) {
            if (va.null != vb.null)
                return va.null;
            continue;
        }
        int c = 0;
        switch (storageOf(m_fields[col].type)) {
        case Storage::Text:
            // Keys lie in groups by slot: with 2 sort columns, slot 5 has its second key at 5 * 2
            // + 1 = 11. Both slots must have been keyed by ensureOrder beforehand.
            c = m_keys[size_t(slotA) * keyCount + k]->compare(*m_keys[size_t(slotB) * keyCount + k]);
            break;
        case Storage::Integer:
            c = va.integer < vb.integer ? -1 : (va.integer > vb.integer ? 1 : 0);
            break;
        case Storage::Number:
            c = va.number < vb.number ? -1 : (va.number > vb.number ? 1 : 0);
            break;
        }
        if (c != 0)
            return c < 0;
    }
    return false;
}

// Keeps the rule that the first m_sortedCount entries of m_rows are in order and the rest are new.
// Placing the rows is put off until someone looks, so a series of additions costs one sort. It is
// const because only the arrangement changes, not the contents.
void Table::ensureOrder() const
{
    if (m_sortedCount >= qsizetype(m_rows.size()))
        return;
    if (m_sortColumns.empty()) {
        m_sortedCount = qsizetype(m_rows.size());
        return;
    }
    // Many new rows (a table filled at once) are cheaper to order by ranks than by keys.
    const size_t tail = m_rows.size() - size_t(m_sortedCount);
    // The tail must have at least 256 rows and be a quarter of the table. With 300 new rows out of
    // 1000, 1200 >= 1000 takes this way; with 300 out of 2000 the merge below is used.
    if (tail >= 256 && tail * 4 >= m_rows.size()) {
        sortAllByRank();
        return;
    }
    // Rows posted since the last look form an unsorted tail: sort it and merge it in,
    // stably, so equal rows keep the order in which they were posted.
    const int current = m_current >= 0 ? m_rows[m_current] : -1;
    QCollator collator = makeCollator();
    const size_t keyCount = m_sortColumns.size();
    // Both arrays are indexed by slot, not by position, so keys stay valid while rows move and
    // only slots without the mark need collating.
    m_keys.resize(size_t(m_slotCount) * keyCount);
    m_keyed.resize(size_t(m_slotCount), 0);
    for (const int slot : m_rows) {
        if (m_keyed[size_t(slot)])
            continue;
        m_keyed[size_t(slot)] = 1;
        for (size_t k = 0; k < keyCount; ++k) {
            const int col = m_sortColumns[k];
            if (storageOf(m_fields[col].type) == Storage::Text)
                m_keys[size_t(slot) * keyCount + k] = collator.sortKey(slotValues(slot)[col].text);
        }
    }
    auto less = [this](int a, int b) { return lessThan(a, b); };
    const auto mid = m_rows.begin() + m_sortedCount;
    std::stable_sort(mid, m_rows.end(), less);
    // For equal rows the merge takes those of the first part first, so older rows stay ahead of
    // newly posted ones.
    std::inplace_merge(m_rows.begin(), mid, m_rows.end(), less);
    m_sortedCount = qsizetype(m_rows.size());
    // The current row is remembered by its slot, which does not change, and looked up again
    // because its index may have.
    if (current >= 0) {
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i] == current) {
                m_current = int(i);
                break;
            }
    }
}

// Orders every row at once, as the keys would: each text is collated once per distinct
// value and stands as its rank among them, so the rows compare by whole numbers. The sort
// is stable over the rows as they stand, which puts equal rows in the order they came.
void Table::sortAllByRank() const
{
    const int current = m_current >= 0 ? m_rows[m_current] : -1;
    const size_t n = m_rows.size();
    const size_t keyCount = m_sortColumns.size();
    // Per row and key: whether the value is there (a missing one comes first), then the value.
    std::vector<qint64> keys(n * keyCount * 2);
    for (size_t k = 0; k < keyCount; ++k) {
        const int col = m_sortColumns[k];
        const Storage storage = storageOf(m_fields[col].type);
        if (storage == Storage::Text) {
            QHash<QString, int> distinct;
            // -1 marks a null text, whose two key entries stay 0.
            std::vector<int> which(n, -1);
            for (size_t i = 0; i < n; ++i) {
                const Value &v = slotValues(m_rows[i])[col];
                if (v.null)
                    continue;
                auto d = distinct.find(v.text);
                if (d == distinct.end())
                    d = distinct.insert(v.text, int(distinct.size()));
                // Distinct texts are numbered as they are met: for b, a, b the numbers are b = 0
                // and a = 1, and the rows get 0, 1, 0. Only two sort keys are then made for the
                // three rows.
                which[i] = d.value();
            }
            std::vector<QString> texts(size_t(distinct.size()));
            for (auto it = distinct.cbegin(); it != distinct.cend(); ++it)
                texts[size_t(it.value())] = it.key();
            QCollator collator = makeCollator();
            std::vector<QCollatorSortKey> sortKeys;
            sortKeys.reserve(texts.size());
            for (const QString &t : texts)
                sortKeys.push_back(collator.sortKey(t));
            std::vector<int> byKey(texts.size());
            for (size_t i = 0; i < byKey.size(); ++i)
                byKey[i] = int(i);
            std::sort(byKey.begin(), byKey.end(),
                      [&](int a, int b) { return sortKeys[size_t(a)].compare(sortKeys[size_t(b)]) < 0; });
            std::vector<qint64> rank(texts.size());
            qint64 r = 0;
            for (size_t i = 0; i < byKey.size(); ++i) {
                // The rank rises only when the collation key differs, so texts that collate as
                // equal share a rank and leave the decision to the next column. In the example a
                // gets 0 and b gets 1, so the rows carry 1, 0, 1.
                if (i > 0 && sortKeys[size_t(byKey[i - 1])].compare(sortKeys[size_t(byKey[i])]) != 0)
                    ++r;
                rank[size_t(byKey[i])] = r;
            }
            for (size_t i = 0; i < n; ++i)
                if (which[i] >= 0) {
                    keys[(i * keyCount + k) * 2] = 1;
                    keys[(i * keyCount + k) * 2 + 1] = rank[size_t(which[i])];
                }
            continue;
        }
        for (size_t i = 0; i < n; ++i) {
            const Value &v = slotValues(m_rows[i])[col];
            if (v.null)
                continue;
            qint64 key = 0;
            if (storage == Storage::Integer) {
                key = v.integer;
            } else if (v.number != 0) { // -0 and 0 are equal
                // The bits of a double, turned so that whole numbers order as the doubles do.
                std::memcpy(&key, &v.number, sizeof key);
                // Among negative doubles the bits grow with the magnitude, so -2 would come after
                // -1. Flipping all bits but the sign reverses them and keeps them below the
                // positive ones: -2 becomes 0xBFFFFFFFFFFFFFFF, less than 0xC00FFFFFFFFFFFFF for
                // -1.
                if (key < 0)
                    key ^= std::numeric_limits<qint64>::max();
            }
            keys[(i * keyCount + k) * 2] = 1;
            keys[(i * keyCount + k) * 2 + 1] = key;
        }
    }
    const size_t width = keyCount * 2;
    const auto less = [&](int a, int b) {
        const qint64 *ka = keys.data() + size_t(a) * width;
        const qint64 *kb = keys.data() + size_t(b) * width;
        // The presence mark precedes the value in each pair, so a null (0, 0) comes before any
        // present value (1, x), even a negative one.
        return std::lexicographical_compare(ka, ka + width, kb, kb + width);
    };
    std::vector<int> order(n);
    if (storageOf(m_fields[m_sortColumns[0]].type) == Storage::Text) {
        // The first key is a rank: the rows go to its buckets in their order (the missing
        // ones first), and each bucket is sorted by the keys that follow.
        qint64 ranks = 0;
        for (size_t i = 0; i < n; ++i)
            ranks = std::max(ranks, keys[i * width + 1] + 1);
        std::vector<size_t> start(size_t(ranks) + 2, 0);
        const auto bucket = [&](size_t i) { return keys[i * width] ? size_t(keys[i * width + 1]) + 1 : 0; };
        // Each count goes one place further on, so that the running sum turns start[b] into the
        // first position of bucket b. Ranks 1, null, 0, 1 fall in buckets 2, 0, 1, 2 and give
        // start = 0, 1, 2, 4.
        for (size_t i = 0; i < n; ++i)
            ++start[bucket(i) + 1];
        for (size_t b = 1; b < start.size(); ++b)
            start[b] += start[b - 1];
        std::vector<size_t> next(start.begin(), start.end() - 1);
        // Rows are dealt out in their present order, which keeps the sort stable. In the example,
        // order becomes 1, 2, 0, 3: the null row, rank 0, then the two rows of rank 1 as they
        // stood.
        for (size_t i = 0; i < n; ++i)
            order[next[bucket(i)]++] = int(i);
        if (keyCount > 1)
            for (size_t b = 0; b + 1 < start.size(); ++b)
                if (start[b + 1] - start[b] > 1)
                    std::stable_sort(order.begin() + qsizetype(start[b]), order.begin() + qsizetype(start[b + 1]),
                                     less);
    } else {
        for (size_t i = 0; i < n; ++i)
            order[i] = int(i);
        std::stable_sort(order.begin(), order.end(), less);
    }
    std::vector<int> rows(n);
    for (size_t i = 0; i < n; ++i)
        rows[i] = m_rows[size_t(order[i])];
    // order holds positions in the old list, so the new list is built apart and swapped in once it
    // is complete.
    m_rows.swap(rows);
    m_sortedCount = qsizetype(n);
    if (current >= 0) {
        for (size_t i = 0; i < n; ++i)
            if (m_rows[i] == current) {
                m_current = int(i);
                break;
            }
    }
}

void Table::placeRow(std::vector<Value> &&values)
{
    const int slot = newSlot();
    std::move(values.begin(), values.end(), slotValues(slot));
    values.clear();
    m_rows.push_back(slot);
    // Without a sort the end is the row's right place. With one, ensureOrder moves it later and
    // takes m_current along.
    if (m_sortColumns.empty())
        m_sortedCount = qsizetype(m_rows.size());
    m_current = int(m_rows.size()) - 1;
}

// A slot is a row's fixed storage number, while m_rows gives the order of the rows. Freed slots
// are reused first, the latest one first; they were reset to nulls when freed.
int Table::newSlot()
{
    if (!m_freeSlots.empty()) {
        const int slot = m_freeSlots.back();
        m_freeSlots.pop_back();
        return slot;
    }
    const int slot = m_slotCount++;
    // Only an entry for the block is added here; its memory comes from makeBlock.
    if (size_t(slot / kBlockRows) >= m_blocks.size())
        m_blocks.emplace_back(nullptr);
    return slot;
}

// Gives a block its memory and constructs all its values as null. A spare block is raw memory
// whose values were destroyed, and it fits only if it was made for the same number of fields.
Value *Table::makeBlock(size_t block) const
{
    const size_t count = size_t(kBlockRows) * size_t(m_fields.size());
    Value *values = nullptr;
    if (!m_spareBlocks.empty() && m_spareFieldCount == m_fields.size()) {
        values = m_spareBlocks.back().release();
        m_spareBlocks.pop_back();
    } else {
        values = static_cast<Value *>(::operator new(sizeof(Value) * count));
    }
    std::uninitialized_default_construct_n(values, count);
    m_blocks[block].reset(values);
    return values;
}

void Table::decodeBlock(size_t block) const
{
    m_waiting[block] = 0;
    Value *values = blockValues(block);
    // Only the part of the block that holds loaded rows is decoded; new rows may already use slots
    // after them. With blocks of 256 rows, 600 loaded rows and m_loadedFrom 0, block 2 decodes
    // slots 512 to 599.
    const int from = qMax(int(block) * kBlockRows, m_loadedFrom);
    const int to = qMin(int(block + 1) * kBlockRows, m_loadedFrom + int(m_loaded->count()));
    m_loaded->decode(from - m_loadedFrom, to - from, values + qsizetype(from % kBlockRows) * m_fields.size());
    if (--m_undecoded == 0) {
        // Every row has its values: the file's bytes are no longer needed.
        m_loaded.reset();
        m_waiting.clear();
    }
}

void Table::decodeAll() const
{
    // decodeBlock clears m_waiting after the last block, so the count of undecoded blocks is
    // tested before the list is looked at again.
    for (size_t block = 0; m_undecoded > 0 && block < m_waiting.size(); ++block)
        if (m_waiting[block])
            decodeBlock(block);
}

void Table::freeSlot(int slot)
{
    // The values go now; the slot waits for the next new row.
    std::fill_n(slotValues(slot), m_fields.size(), Value());
    clearKeys(slot);
    m_freeSlots.push_back(slot);
}

void Table::clearKeys(int slot) const
{
    // The marks grow only when ensureOrder makes keys, so a newer slot may lie beyond them and has
    // no mark to clear.
    if (size_t(slot) < m_keyed.size())
        m_keyed[size_t(slot)] = 0;
}

void Table::dropRows(bool keepBlocks)
{
    m_rows.clear();
    m_sortedCount = 0;
    // The number of values to destroy follows from m_fields, so the rows must be dropped before
    // the field list changes.
    const size_t perBlock = size_t(kBlockRows) * size_t(m_fields.size());
    if (!keepBlocks || m_spareFieldCount != m_fields.size())
        m_spareBlocks.clear();
    m_spareFieldCount = m_fields.size();
    for (auto &block : m_blocks) {
        if (block) {
            // Values are destroyed even when the block is kept, which releases their texts; only
            // the raw memory goes to the spares. Entries without memory are passed over.
            std::destroy_n(block.get(), perBlock);
            if (keepBlocks)
                m_spareBlocks.push_back(std::move(block));
        }
    }
    m_blocks.clear();
    m_slotCount = 0;
    m_freeSlots.clear();
    m_keys.clear();
    m_keyed.clear();
    m_loaded.reset();
    m_waiting.clear();
    m_undecoded = 0;
    m_loadedFrom = 0;
}

void Table::clearStructure()
{
    cancel();
    // A reload is the common case: the blocks wait for the rows that replace these.
    dropRows(true);
    m_current = -1;
    changed();
    // This comes after dropRows, which still needs the old field count. m_sortFields is left
    // alone, so the sort can be applied to the new structure.
    m_fields.clear();
    m_indexDefs.clear();
    m_sortColumns.clear();
}

// Emits no signal; callers add all their fields first and then announce the change once.
void Table::addField(const FieldDef &def)
{
    // Rows already stored are laid out again, one more value each; rows still waiting in a
    // source are decoded first, in the layout they were stored with.
    decodeAll();
    changed();
    const size_t oldCount = size_t(m_fields.size());
    m_fields.append(def);
    const size_t newCount = oldCount + 1;
    std::vector<std::unique_ptr<Value, FreeBlock>> old;
    old.swap(m_blocks);
    for (auto &from : old) {
        if (!from) {
            m_blocks.emplace_back(nullptr);
            continue;
        }
        auto *to = static_cast<Value *>(::operator new(sizeof(Value) * kBlockRows * newCount));
        for (size_t r = 0; r < size_t(kBlockRows); ++r) {
            // The distance between rows grows by one value. With 3 fields before, row 2 moves from
            // values 6 to 8 to values 8 to 10, and the new null value is made at 11.
            std::uninitialized_move_n(from.get() + r * oldCount, oldCount, to + r * newCount);
            new (to + r * newCount + oldCount) Value();
        }
        // Moved-from values are still objects and must be destroyed before the old block's memory
        // is released.
        std::destroy_n(from.get(), kBlockRows * oldCount);
        m_blocks.emplace_back(to);
    }
    m_keys.clear();
    m_keyed.clear();
    // A sort names fields; it applies again once they exist.
    m_sortColumns.clear();
    for (const QString &name : m_sortFields.split(u';', Qt::SkipEmptyParts)) {
        const int i = fieldIndex(name.trimmed());
        if (i >= 0)
            m_sortColumns.push_back(i);
    }
}

void Table::adopt(TableFile::Content &&content)
{
    changed();
    // Content that defines fields replaces the whole table. Content without them adds its rows to
    // those already here.
    if (content.definesFields) {
        clearStructure();
        for (const FieldDef &d : content.fields)
            addField(d);
    }
    if (content.indexDefs)
        m_indexDefs = std::move(*content.indexDefs);
    const bool rowsAdded = content.rows && content.rows->count() > 0;
    if (rowsAdded) {
        // Rows of an earlier load are decoded first, with the fields they were read with.
        decodeAll();
        m_loaded = std::move(content.rows);
        m_waiting.clear();
        // The loaded rows start a block of their own; the slots skipped wait for new rows.
        while (m_slotCount % kBlockRows != 0)
            m_freeSlots.push_back(m_slotCount++);
        m_loadedFrom = m_slotCount;
        // Rows get their slots and places now but no values; each block touched is marked as
        // waiting and filled by decodeBlock.
        const int count = int(m_loaded->count());
        m_rows.reserve(m_rows.size() + size_t(count));
        for (int i = 0; i < count; ++i) {
            const int slot = m_slotCount++;
            if (slot % kBlockRows == 0) {
                m_blocks.emplace_back(nullptr);
                // m_waiting is indexed by block number, so blocks from before this load get a 0.
                m_waiting.resize(size_t(slot / kBlockRows), 0);
                m_waiting.push_back(1);
                ++m_undecoded;
            }
            m_rows.push_back(slot);
        }
        if (m_sortColumns.empty())
            m_sortedCount = qsizetype(m_rows.size());
    }
    if (content.definesFields || rowsAdded) {
        // The position is settled on the first row before structureChanged, so its listeners find
        // the table ready for use.
        finishLoad();
        if (content.definesFields)
            emit structureChanged();
    }
}

void Table::finishLoad()
{
    // Spare blocks beyond what the rows can take are given back.
    if (m_spareBlocks.size() > m_blocks.size())
        m_spareBlocks.resize(m_blocks.size());
    // Any pending row is discarded here, not posted, and the signals go out even if the index is
    // the same, since the rows behind it may be new.
    cancel();
    ensureOrder();
    m_current = m_rows.empty() ? -1 : 0;
    m_eof = m_bof = m_rows.empty();
    emit contentChanged();
    emit currentChanged(m_current);
}

void Table::saveToFile(const QString &path) const
{
    QString error;
    if (!TableFile::save(*this, path, &error))
        throw Errore(error);
}

void Table::loadFromFile(const QString &path)
{
    QString error;
    if (!TableFile::load(*this, path, &error))
        throw Errore(error);
}

void Table::reloadFromFile(const QString &path)
{
    // When the file still matches what the table holds, the load is skipped, yet listeners get the
    // same signals and the position returns to the first row.
    if (holdsFile(path)) {
        finishLoad();
        return;
    }
    // Forgotten before loading, so a load that throws leaves nothing behind that a later call
    // could take for the table's contents.
    m_fileBytes.clear();
    emptyTable();
    loadFromFile(path);
    // Only rows that wait in the file's bytes, all of them read from it, can be told by them.
    if (m_loaded && m_loadedFrom == 0 && m_loaded->count() == qsizetype(m_rows.size())) {
        // The byte array is shared, not copied, and outlives m_loaded, which goes once every row
        // is decoded. If a listener has already added a field to these rows, they were all
        // decoded, m_loaded is empty and nothing is remembered.
        m_fileBytes = m_loaded->bytes();
        m_fileVersion = m_version;
    }
}

// True only if the table is unchanged since the file was read, no row is pending, and the file is
// byte for byte the same. A failure to open or read counts as a difference, so the caller loads it
// again.
bool Table::holdsFile(const QString &path) const
{
    if (m_fileBytes.isEmpty() || m_fileVersion != m_version || m_state != State::Browse)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.size() != m_fileBytes.size())
        return false;
    // Read piece by piece, not mapped: a file cut short by another program must not hurt us.
    constexpr qsizetype kPiece = 64 * 1024;
    QByteArray piece(qMin(kPiece, m_fileBytes.size()), Qt::Uninitialized);
    qsizetype at = 0;
    while (at < m_fileBytes.size()) {
        // A read may return less than was asked for; the comparison covers just the bytes received
        // and goes on from there.
        const qint64 got = file.read(piece.data(), qMin(kPiece, m_fileBytes.size() - at));
        if (got <= 0 || std::memcmp(piece.constData(), m_fileBytes.constData() + at, size_t(got)) != 0)
            return false;
        at += got;
    }
    // Nothing after the bytes compared: the file did not grow meanwhile.
    char more;
    // Zero is the end of the file; a further byte or a read error makes this false.
    return file.read(&more, 1) == 0;
}
