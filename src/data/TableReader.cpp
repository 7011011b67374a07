// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/TableReader.h"

#include "data/Table.h"
#include "data/TableStream.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <vector>

namespace TableFile::detail {

// A file read into its buffer piece by piece while the reader works through it, so the
// bytes are checked while they are still in the processor's cache.
class FileFeed
{
public:
    FileFeed(QFile &file, QByteArray &buffer, qsizetype size) : m_file(file), m_buffer(buffer), m_capacity(size)
    {
        m_buffer = QByteArray(qMin(size, kFirstPiece), Qt::Uninitialized);
        m_data = m_buffer.data();
    }

    const unsigned char *base() const { return reinterpret_cast<const unsigned char *>(m_data); }
    qsizetype filled() const { return m_filled; }

    // Reads on until `want` bytes are there or the file ends.
    void extend(qsizetype want)
    {
        want = qMin(want, m_capacity);
        if (want > m_buffer.size())
            takeWholeFile();
        while (m_filled < want) {
            const qsizetype n = qMin(m_buffer.size() - m_filled, qMax(kPiece, want - m_filled));
            const qint64 got = m_file.read(m_data + m_filled, n);
            if (got <= 0)
                break; // the file ended early, or failed: the reader reports what is missing
            m_filled += got;
        }
    }

    // The buffer grows to the whole file once, before the rows: by then a reload has
    // dropped the rows it replaces, so the file's bytes can take the memory theirs held,
    // still in the cache, rather than fresh memory beside them.
    void takeWholeFile()
    {
        if (m_buffer.size() == m_capacity)
            return;
        QByteArray whole(m_capacity, Qt::Uninitialized);
        std::memcpy(whole.data(), m_data, size_t(m_filled));
        m_buffer.swap(whole);
        m_data = m_buffer.data();
    }

private:
    static constexpr qsizetype kFirstPiece = 16 * 1024;
    static constexpr qsizetype kPiece = 256 * 1024;

    QFile &m_file;
    QByteArray &m_buffer;
    // Taken while the buffer is ours alone: once the table shares it, data() would copy it.
    char *m_data;
    qsizetype m_capacity;
    qsizetype m_filled = 0;
};

void Reader::settle()
{
    if (m_feed) {
        m_feed->takeWholeFile();
        rebase();
    }
}

void Reader::more(qsizetype n)
{
    if (m_feed) {
        m_feed->extend(offset() + n);
        rebase();
    }
    if (m_end - m_p < n)
        fail("Stream read error");
}

void Reader::rebase()
{
    const qsizetype at = offset();
    m_base = m_feed->base();
    m_p = m_base + at;
    m_end = m_base + m_feed->filled();
}

} // namespace TableFile::detail

namespace {

using namespace TableFile;
using namespace TableFile::detail;

// Extended values that are no exact double: rounded to the nearest one.
double decodeWideExtended(quint64 mant, int e, bool negative)
{
    double v;
    if (e == 0x7FFF)
        v = (mant << 1) == 0 ? HUGE_VAL : std::nan("");
    else if (mant == 0)
        v = 0;
    else
        v = std::ldexp(double(mant), e - 16383 - 63);
    return negative ? -v : v;
}

// Reads a file from `bytes`, of which the first `available` are there; `feed`, when given,
// reads the rest into `bytes` as it is needed.
Content readFrom(const QByteArray &bytes, qsizetype available, FileFeed *feed, const QList<FieldDef> &tableFields)
{
    Content c;
    c.fields = tableFields;
    Reader r(reinterpret_cast<const unsigned char *>(bytes.constData()), available, feed);
    int version = kVersion;
    std::vector<qsizetype> offsets;
    try {
        r.need(4);
        if (std::memcmp(bytes.constData(), "TPF0", 4) != 0)
            fail("Invalid stream format");
        r.skip(4);
        version = r.peekTag() == TagList ? 100 : r.integer();

        r.listBegin();
        while (!r.endOfList()) {
            FieldDef d;
            d.name = r.string();
            const QString typeName = r.string();
            d.size = r.integer();
            d.displayLabel = r.string();
            d.editMask = r.string();
            d.displayWidth = r.integer();
            d.required = r.boolean();
            d.readOnly = r.boolean();
            QString kindName = QStringLiteral("Data");
            if (version >= 250)
                kindName = r.string();
            if (version > 250)
                r.string();
            const auto type = fieldTypeFromName(typeName);
            if (!type || int(*type) < 1 || int(*type) > 21)
                throw ReadError{QStringLiteral("Unknown field type (%1)").arg(typeName)};
            d.type = *type;
            d.kind = fieldKindFromName(kindName).value_or(FieldKind::Data);
            if (!c.definesFields) {
                // From the first definition on, the file's fields replace the table's.
                c.definesFields = true;
                c.fields.clear();
            }
            if (d.name.isEmpty())
                fail("Field name missing");
            c.fields.append(d);
        }
        r.listEnd();

        if (version >= 200) {
            QList<IndexDef> indexes;
            r.listBegin();
            while (!r.endOfList()) {
                IndexDef x;
                x.name = r.string();
                x.fields = r.string();
                r.string();
                x.descending = r.boolean();
                x.caseInsensitive = r.boolean();
                r.boolean();
                x.unique = r.boolean();
                indexes.append(x);
            }
            r.listEnd();
            if (!indexes.isEmpty())
                c.indexDefs = indexes;
        }

        if (c.fields.isEmpty())
            fail("Couldnt determine field count for load.");

        // Each row is checked here and its place noted; its values are made when the
        // table first reads them.
        const std::vector<Column> columns = columnsOf(c.fields);
        r.settle();
        r.listBegin();
        while (!r.endOfList()) {
            const qsizetype offset = r.offset();
            if (version >= 230) {
                r.listBegin();
                r.skipInteger(); // update status: the program keeps no history
            }
            skipValues(r, version, columns);
            if (version >= 230)
                skipHistory(r, version, columns); // older versions of the row
            offsets.push_back(offset);
        }
        r.listEnd();
    } catch (const ReadError &e) {
        c.error = e.message;
    }
    if (!offsets.empty())
        c.rows = std::make_unique<LoadedRows>(bytes, version, c.fields, std::move(offsets));
    return c;
}

} // namespace

namespace TableFile {

double decodeExtended(const unsigned char in[10])
{
    const quint64 mant = qFromLittleEndian<quint64>(in);
    const quint16 se = qFromLittleEndian<quint16>(in + 8);
    const bool negative = se & 0x8000;
    const int e = se & 0x7FFF;
    // A value the writer made from a double: its bits move over as they are.
    const int unbiased = e - 16383;
    if ((mant >> 63) && (mant & 0x7FF) == 0 && unbiased >= -1022 && unbiased <= 1023) {
        const quint64 bits = (quint64(negative) << 63) | (quint64(unbiased + 1023) << 52) |
                             ((mant >> 11) & ((quint64(1) << 52) - 1));
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }
    return decodeWideExtended(mant, e, negative);
}

} // namespace TableFile

namespace TableFile {

Content readContent(const QByteArray &bytes, const QList<FieldDef> &tableFields)
{
    return readFrom(bytes, bytes.size(), nullptr, tableFields);
}

Content loadContent(const QString &path, const QList<FieldDef> &tableFields)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        Content c;
        c.error = QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(path));
        return c;
    }
    if (file.isSequential()) {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            Content c;
            c.error = QStringLiteral("Stream read error");
            return c;
        }
        return readContent(bytes, tableFields);
    }
    QByteArray bytes;
    FileFeed feed(file, bytes, file.size());
    return readFrom(bytes, 0, &feed, tableFields);
}

namespace {

bool adopt(Table &table, Content &&content, QString *error)
{
    const bool ok = content.error.isEmpty();
    if (!ok && error)
        *error = content.error;
    table.adopt(std::move(content));
    return ok;
}

} // namespace

bool read(Table &table, const QByteArray &bytes, QString *error)
{
    return adopt(table, readContent(bytes, table.fields()), error);
}

bool read(Table &table, const char *data, qsizetype size, QString *error)
{
    return read(table, QByteArray(data, size), error);
}

bool load(Table &table, const QString &path, QString *error)
{
    return adopt(table, loadContent(path, table.fields()), error);
}

} // namespace TableFile
