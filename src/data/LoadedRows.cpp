// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/LoadedRows.h"

#include "data/TableStream.h"
#include "platform/Cp1252.h"

#include <cmath>
#include <cstring>

namespace TableFile::detail {

// The texts of one load share large UTF-16 buffers instead of taking an allocation each.
// Every text holds a reference on its buffer, as any QString does on its data, so a buffer
// lives while some text uses it, copies are safe, and a text changed later is detached by
// QString as usual. Each text is followed by a '\0', as QString promises of its data.
class TextPool
{
public:
    QString make(const char *data, qsizetype size)
    {
        if (size == 0)
            return Cp1252::decodifica(data, 0);
        if (size >= kChunk / 8) {
            QString own(size, Qt::Uninitialized);
            Cp1252::decodificaIn(data, size, reinterpret_cast<char16_t *>(own.data()));
            return own;
        }
        if (m_used + size + 1 > kChunk) {
            QString chunk(kChunk, Qt::Uninitialized);
            m_chunk = std::move(chunk.data_ptr());
            m_used = 0;
        }
        char16_t *text = m_chunk.data() + m_used;
        Cp1252::decodificaIn(data, size, text);
        text[size] = u'\0';
        m_used += size + 1;
        m_chunk.d_ptr()->ref();
        return QString(QString::DataPointer(m_chunk.d_ptr(), text, size));
    }

private:
    static constexpr qsizetype kChunk = 32768; // UTF-16 units
    QString::DataPointer m_chunk;
    qsizetype m_used = kChunk;
};

QString Reader::text(qsizetype maxLength, TextPool &pool)
{
    const quint32 n = stringLength();
    const char *p = reinterpret_cast<const char *>(m_p);
    qsizetype length = maxLength >= 0 && maxLength < qsizetype(n) ? maxLength : qsizetype(n);
    if (const void *nul = std::memchr(p, 0, size_t(length)))
        length = static_cast<const char *>(nul) - p;
    m_p += n;
    return pool.make(p, length);
}

namespace {

// Fills one row's values, which must all be null on entry.
void readValues(Reader &r, int version, const std::vector<Column> &columns, Value *row, TextPool &pool)
{
    for (size_t i = 0; i < columns.size(); ++i) {
        Value &v = row[i];
        if (version >= 249 && r.boolean())
            continue; // null
        switch (columns[i].kind) {
        case Column::Integer:
            v.integer = r.integer();
            v.null = false;
            break;
        case Column::Boolean:
            v.integer = r.boolean() ? 1 : 0;
            v.null = false;
            break;
        case Column::Float:
            v.number = r.number();
            v.null = false;
            break;
        case Column::FixedPoint:
            v.integer = std::llround(r.number() * 10000.0);
            v.null = false;
            break;
        case Column::Date: {
            const double d = r.number();
            if (d != 0) {
                v.number = d;
                v.null = false;
            }
            break;
        }
        case Column::Text:
            v.text = r.text(columns[i].maxLength, pool);
            v.null = false;
            break;
        }
    }
}

} // namespace

} // namespace TableFile::detail

namespace TableFile {

using namespace detail;

struct LoadedRows::Decoding
{
    std::vector<Column> columns;
    TextPool pool;
};

LoadedRows::LoadedRows(const QByteArray &bytes, int version, const QList<FieldDef> &fields,
                       std::vector<qsizetype> offsets)
    : m_bytes(bytes), m_version(version), m_offsets(std::move(offsets)),
      m_decoding(std::make_unique<Decoding>())
{
    m_decoding->columns = columnsOf(fields);
}

LoadedRows::~LoadedRows() = default;

void LoadedRows::decode(qsizetype first, int count, Value *values)
{
    const qsizetype offset = m_offsets[size_t(first)];
    const std::vector<Column> &columns = m_decoding->columns;
    Reader r(reinterpret_cast<const unsigned char *>(m_bytes.constData()) + offset, m_bytes.size() - offset);
    try {
        for (int i = 0; i < count; ++i) {
            if (m_version >= 230) {
                r.listBegin();
                r.skipInteger();
            }
            readValues(r, m_version, columns, values + qsizetype(i) * qsizetype(columns.size()), m_decoding->pool);
            if (m_version >= 230)
                skipHistory(r, m_version, columns);
        }
    } catch (const ReadError &) {
        // Cannot happen: every row kept was checked whole when the file was read.
    }
}

} // namespace TableFile
