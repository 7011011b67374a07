// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/TableFile.h"

#include "data/Table.h"
#include "platform/Cp1252.h"
#include "platform/FileAtomico.h"
#include "platform/Errore.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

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

// ----- writing -------------------------------------------------------------------------

class Writer
{
public:
    // Writes through a cursor into `out`, grown ahead of need; finish() trims it. Byte by
    // byte appends to the array cost more than the rest of the save together. With a
    // `sink`, `out` is a window instead: whole transfer-buffer chunks go to the device as it
    // fills, so a save never holds the whole file and writes from memory still in cache.
    explicit Writer(QByteArray &out, QIODevice *sink = nullptr) : m_out(out), m_len(0), m_sink(sink) {}

    void raw(const char *data, qsizetype n) { std::memcpy(room(n), data, size_t(n)); }

    // False when the device refused a chunk; nothing more was written after it.
    bool finish()
    {
        if (m_sink) {
            send(true);
            return !m_failed;
        }
        m_out.resize(m_len);
        return true;
    }

    void tag(unsigned char t) { *room(1) = char(t); }
    void integer(qint64 v)
    {
        if (v >= -128 && v <= 127) {
            char *p = room(2);
            p[0] = char(TagInt8);
            p[1] = char(qint8(v));
        } else if (v >= -32768 && v <= 32767) {
            char *p = room(3);
            const quint16 x = quint16(qint16(v));
            p[0] = char(TagInt16);
            p[1] = char(x & 0xFF);
            p[2] = char(x >> 8);
        } else {
            char *p = room(5);
            const quint32 x = quint32(qint32(v));
            p[0] = char(TagInt32);
            for (int i = 0; i < 4; ++i)
                p[1 + i] = char((x >> (8 * i)) & 0xFF);
        }
    }
    void string(const QString &s)
    {
        // A text never takes more bytes than UTF-16 units, so one of up to 255 units has
        // the short header for sure and is encoded straight behind it.
        if (s.size() <= 255) {
            char *base = room(2 + s.size());
            const qsizetype n = Cp1252::encodeInto(s, base + 2);
            base[0] = char(TagString);
            base[1] = char(quint8(n));
            m_len -= s.size() - n;
            return;
        }
        // Otherwise behind room for the longest header; a text that turns out short then
        // moves back over the header bytes it does not need.
        char *base = room(5 + s.size());
        const qsizetype n = Cp1252::encodeInto(s, base + 5);
        if (n <= 255) {
            base[0] = char(TagString);
            base[1] = char(quint8(n));
            std::memmove(base + 2, base + 5, size_t(n));
            m_len -= 5 + s.size() - (2 + n);
        } else {
            base[0] = char(TagLString);
            for (int i = 0; i < 4; ++i)
                base[1 + i] = char((quint32(n) >> (8 * i)) & 0xFF);
            m_len -= s.size() - n;
        }
    }
    void boolean(bool b) { tag(b ? TagTrue : TagFalse); }
    void number(double v)
    {
        char *p = room(11);
        p[0] = char(TagExtended);
        TableFile::encodeExtended(v, reinterpret_cast<unsigned char *>(p + 1));
    }

private:
    char *room(qsizetype n)
    {
        if (m_len + n > m_out.size()) {
            if (m_sink)
                send(false);
            if (m_len + n > m_out.size())
                m_out.resize(qMax(m_len + n, m_out.size() * 2));
        }
        char *p = m_out.data() + m_len;
        m_len += n;
        return p;
    }

    // Hands the device every whole chunk (and with `all` the last part one too); what is
    // left moves to the front of the window.
    void send(bool all)
    {
        qsizetype pos = 0;
        while (m_len - pos >= TableFile::kBufferSize || (all && pos < m_len)) {
            const qsizetype n = qMin(TableFile::kBufferSize, m_len - pos);
            if (!m_failed && m_sink->write(m_out.constData() + pos, n) != n)
                m_failed = true;
            pos += n;
        }
        std::memmove(m_out.data(), m_out.constData() + pos, size_t(m_len - pos));
        m_len -= pos;
    }

    QByteArray &m_out;
    qsizetype m_len;
    QIODevice *m_sink;
    bool m_failed = false;
};

void writeValue(Writer &w, const FieldDef &def, const Value &v)
{
    switch (def.type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::AutoInc:
        w.integer(v.integer);
        break;
    case FieldType::Boolean:
        w.boolean(v.integer != 0);
        break;
    case FieldType::Float:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        w.number(v.number);
        break;
    case FieldType::Currency:
    case FieldType::BCD:
        w.number(double(v.integer) / 10000.0);
        break;
    default:
        w.string(v.text);
    }
}

// ----- reading -------------------------------------------------------------------------

struct ReadError
{
    QString message;
};

[[noreturn]] void fail(const char *message) { throw ReadError{QString::fromLatin1(message)}; }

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
            return Cp1252::decode(data, 0);
        if (size >= kChunk / 8) {
            QString own(size, Qt::Uninitialized);
            Cp1252::decodeInto(data, size, reinterpret_cast<char16_t *>(own.data()));
            return own;
        }
        if (m_used + size + 1 > kChunk) {
            QString chunk(kChunk, Qt::Uninitialized);
            m_chunk = std::move(chunk.data_ptr());
            m_used = 0;
        }
        char16_t *text = m_chunk.data() + m_used;
        Cp1252::decodeInto(data, size, text);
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

class Reader
{
public:
    Reader(const unsigned char *data, qsizetype size, FileFeed *feed = nullptr)
        : m_base(data), m_p(data), m_end(data + size), m_feed(feed)
    {
    }

    void need(qsizetype n)
    {
        if (m_end - m_p < n)
            more(n);
    }
    unsigned char peekTag()
    {
        need(1);
        return *m_p;
    }
    unsigned char readTag()
    {
        need(1);
        return *m_p++;
    }
    bool endOfList() { return peekTag() == TagNull; }
    void listBegin()
    {
        if (readTag() != TagList)
            fail("Invalid property value");
    }
    void listEnd()
    {
        if (readTag() != TagNull)
            fail("Invalid property value");
    }
    qint32 integer()
    {
        switch (readTag()) {
        case TagInt8:
            need(1);
            return qint8(*m_p++);
        case TagInt16: {
            need(2);
            const qint16 v = qint16(quint16(m_p[0] | (m_p[1] << 8)));
            m_p += 2;
            return v;
        }
        case TagInt32: {
            need(4);
            const quint32 v = quint32(m_p[0]) | (quint32(m_p[1]) << 8) | (quint32(m_p[2]) << 16) |
                              (quint32(m_p[3]) << 24);
            m_p += 4;
            return qint32(v);
        }
        default:
            fail("Invalid property value");
        }
    }
    // Only the true tag counts as true; any other single byte reads as false.
    bool boolean() { return readTag() == TagTrue; }
    double number()
    {
        if (peekTag() == TagExtended) {
            ++m_p;
            need(10);
            const double v = TableFile::decodeExtended(m_p);
            m_p += 10;
            return v;
        }
        return integer();
    }
    QString string()
    {
        const quint32 n = stringLength();
        const QString s = Cp1252::decode(reinterpret_cast<const char *>(m_p), qsizetype(n));
        m_p += n;
        return s;
    }
    // A stored text: it ends at its first NUL or after maxLength characters (when not
    // negative), whichever comes first. Both cuts are made on the bytes, one per character.
    QString text(qsizetype maxLength, TextPool &pool)
    {
        const quint32 n = stringLength();
        const char *p = reinterpret_cast<const char *>(m_p);
        qsizetype length = maxLength >= 0 && maxLength < qsizetype(n) ? maxLength : qsizetype(n);
        if (const void *nul = std::memchr(p, 0, size_t(length)))
            length = static_cast<const char *>(nul) - p;
        m_p += n;
        return pool.make(p, length);
    }

    // Checks a value as the readers above would and steps over it; the value itself is
    // never used, so the compiler drops its making.
    void skipInteger() { (void)integer(); }
    void skipNumber()
    {
        if (peekTag() == TagExtended) {
            ++m_p;
            skip(10);
            return;
        }
        skipInteger();
    }
    void skipText() { m_p += stringLength(); }
    void skipByte()
    {
        need(1);
        ++m_p;
    }

    qsizetype offset() const { return m_p - m_base; }
    // From here on the bytes stay where they are (see FileFeed::takeWholeFile).
    void settle()
    {
        if (m_feed) {
            m_feed->takeWholeFile();
            rebase();
        }
    }
    void skip(qsizetype n)
    {
        need(n);
        m_p += n;
    }

private:
    // Reads a string's tag and length and checks that its bytes are there.
    quint32 stringLength()
    {
        quint32 n = 0;
        switch (readTag()) {
        case TagString:
            need(1);
            n = *m_p++;
            break;
        case TagLString:
            need(4);
            n = quint32(m_p[0]) | (quint32(m_p[1]) << 8) | (quint32(m_p[2]) << 16) | (quint32(m_p[3]) << 24);
            m_p += 4;
            break;
        default:
            fail("Invalid property value");
        }
        // A length is never trusted beyond the bytes the file has.
        need(qsizetype(n));
        return n;
    }

    Q_DECL_COLD_FUNCTION void more(qsizetype n)
    {
        if (m_feed) {
            m_feed->extend(offset() + n);
            rebase();
        }
        if (m_end - m_p < n)
            fail("Stream read error");
    }
    // The feed's buffer may have moved.
    void rebase()
    {
        const qsizetype at = offset();
        m_base = m_feed->base();
        m_p = m_base + at;
        m_end = m_base + m_feed->filled();
    }

    const unsigned char *m_base;
    const unsigned char *m_p;
    const unsigned char *m_end;
    FileFeed *m_feed;
};

// How each field's value is read, worked out once per load rather than once per value.
struct Column
{
    enum Kind : unsigned char { Integer, Boolean, Float, FixedPoint, Date, Text } kind = Text;
    qsizetype maxLength = -1; // text only; negative for no limit
};

std::vector<Column> columnsOf(const QList<FieldDef> &fields)
{
    std::vector<Column> columns;
    columns.reserve(size_t(fields.size()));
    for (const FieldDef &def : fields) {
        Column c;
        switch (def.type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word:
        case FieldType::AutoInc:
            c.kind = Column::Integer;
            break;
        case FieldType::Boolean:
            c.kind = Column::Boolean;
            break;
        case FieldType::Float:
            c.kind = Column::Float;
            break;
        case FieldType::Currency:
        case FieldType::BCD:
            c.kind = Column::FixedPoint;
            break;
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime:
            c.kind = Column::Date;
            break;
        default:
            c.kind = Column::Text;
            if (def.type == FieldType::String && def.size > 0)
                c.maxLength = def.size;
        }
        columns.push_back(c);
    }
    return columns;
}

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

// Checks one row's values and steps over them; the same checks, in the same order, as
// reading them, so a file fails a load with the message it would give when decoded.
void skipValues(Reader &r, int version, const std::vector<Column> &columns)
{
    const bool nullFlags = version >= 249;
    for (const Column &c : columns) {
        if (nullFlags && r.boolean())
            continue; // null
        switch (c.kind) {
        case Column::Integer:
            r.skipInteger();
            break;
        case Column::Boolean:
            r.skipByte();
            break;
        case Column::Float:
        case Column::FixedPoint:
        case Column::Date:
            r.skipNumber();
            break;
        case Column::Text:
            r.skipText();
            break;
        }
    }
}

// Steps over the older versions of a row and the end of its list.
void skipHistory(Reader &r, int version, const std::vector<Column> &columns)
{
    while (!r.endOfList()) {
        r.skipInteger();
        skipValues(r, version, columns);
    }
    r.listEnd();
}

// The rows of one loaded file, decoded from its bytes when the table first reads them.
class FileRows final : public RowSource
{
public:
    FileRows(const QByteArray &bytes, int version, std::vector<Column> columns)
        : m_bytes(bytes), m_version(version), m_columns(std::move(columns))
    {
    }

    void decode(qsizetype offset, int count, Value *values) override
    {
        Reader r(reinterpret_cast<const unsigned char *>(m_bytes.constData()) + offset, m_bytes.size() - offset);
        try {
            for (int i = 0; i < count; ++i) {
                if (m_version >= 230) {
                    r.listBegin();
                    r.skipInteger();
                }
                readValues(r, m_version, m_columns, values + qsizetype(i) * qsizetype(m_columns.size()), m_pool);
                if (m_version >= 230)
                    skipHistory(r, m_version, m_columns);
            }
        } catch (const ReadError &) {
            // Cannot happen: the load checked every row it kept.
        }
    }

private:
    const QByteArray m_bytes;
    const int m_version;
    const std::vector<Column> m_columns;
    TextPool m_pool;
};

QString nativePath(const QString &path) { return QDir::toNativeSeparators(path); }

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

} // namespace

namespace TableFile {

void encodeExtended(double value, unsigned char out[10])
{
    std::memset(out, 0, 10);
    quint64 bits;
    std::memcpy(&bits, &value, 8);
    const bool negative = bits >> 63;
    const int exp = int((bits >> 52) & 0x7FF);
    const quint64 frac = bits & ((quint64(1) << 52) - 1);
    quint64 mant = 0;
    int e = 0;
    if (exp == 0 && frac == 0) {
        return; // zero is ten zero bytes
    } else if (exp == 0x7FF) {
        e = 0x7FFF;
        mant = frac ? (quint64(0xC) << 60) | (frac << 11) : quint64(1) << 63;
    } else if (exp == 0) {
        int msb = 63;
        while (!(frac >> msb))
            --msb;
        mant = frac << (63 - msb);
        e = 16383 - 1074 + msb;
    } else {
        mant = (quint64(1) << 63) | (frac << 11);
        e = exp - 1023 + 16383;
    }
    for (int i = 0; i < 8; ++i)
        out[i] = (unsigned char)((mant >> (8 * i)) & 0xFF);
    const quint16 se = quint16(e | (negative ? 0x8000 : 0));
    out[8] = (unsigned char)(se & 0xFF);
    out[9] = (unsigned char)(se >> 8);
}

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

namespace {

void writeTable(Writer &w, const Table &table)
{
    w.raw("TPF0", 4);
    w.integer(TableFile::kVersion);

    const QList<FieldDef> &fields = table.fields();
    w.tag(TagList);
    for (const FieldDef &d : fields) {
        w.string(d.name);
        w.string(fieldTypeName(d.type));
        w.integer(d.size);
        w.string(d.displayLabel.isEmpty() ? d.name : d.displayLabel);
        w.string(d.editMask);
        w.integer(d.displayWidth);
        w.boolean(d.required);
        w.boolean(d.readOnly);
        w.string(fieldKindName(d.kind));
        w.string(QString());
    }
    w.tag(TagNull);

    w.tag(TagList);
    for (const IndexDef &x : table.indexDefs()) {
        w.string(x.name);
        w.string(x.fields);
        w.string(x.name);
        w.boolean(x.descending);
        w.boolean(x.caseInsensitive);
        w.boolean(false);
        w.boolean(x.unique);
    }
    w.tag(TagNull);

    w.tag(TagList);
    const int rows = table.rowCount();
    for (int r = 0; r < rows; ++r) {
        const Row row = table.rowAt(r);
        w.tag(TagList);
        w.integer(0); // no change history is kept
        for (qsizetype f = 0; f < fields.size(); ++f) {
            const Value &v = row[size_t(f)];
            w.boolean(v.null);
            if (!v.null)
                writeValue(w, fields[f], v);
        }
        w.tag(TagNull);
    }
    w.tag(TagNull);
}

} // namespace

namespace TableFile {

QByteArray serialize(const Table &table)
{
    QByteArray out(4096 + qsizetype(table.rowCount()) * 16 * qMax(1, table.fieldCount()), Qt::Uninitialized);
    Writer w(out);
    writeTable(w, table);
    w.finish();
    return out;
}

bool write(const Table &table, QIODevice *device, QString *error)
{
    QByteArray window(kWindow, Qt::Uninitialized);
    Writer w(window, device);
    writeTable(w, table);
    if (!w.finish()) {
        if (error)
            *error = QStringLiteral("Stream write error");
        return false;
    }
    return true;
}

} // namespace TableFile

namespace {

// Reads the table from `bytes`, of which the first `available` are there; `feed`, when
// given, reads the rest into `bytes` as it is needed.
bool readFrom(Table &table, const QByteArray &bytes, qsizetype available, FileFeed *feed, QString *error)
{
    Reader r(reinterpret_cast<const unsigned char *>(bytes.constData()), available, feed);
    bool restructured = false;
    bool rowsAdded = false;
    try {
        r.need(4);
        if (std::memcmp(bytes.constData(), "TPF0", 4) != 0)
            fail("Invalid stream format");
        r.skip(4);
        const int version = r.peekTag() == TagList ? 100 : r.integer();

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
            if (!restructured) {
                table.clearStructure();
                restructured = true;
            }
            if (d.name.isEmpty())
                fail("Field name missing");
            table.addField(d);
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
                table.setIndexDefs(indexes);
        }

        if (table.fieldCount() == 0)
            fail("Couldnt determine field count for load.");

        std::vector<Column> columns = columnsOf(table.fields());
        r.settle();
        r.listBegin();
        if (!r.endOfList()) {
            // Each row is checked here and its place noted; the table decodes rows from
            // the file's bytes when they are first read.
            table.setRowSource(std::make_unique<FileRows>(bytes, version, columns));
        }
        while (!r.endOfList()) {
            const qsizetype offset = r.offset();
            if (version >= 230) {
                r.listBegin();
                r.skipInteger(); // update status: the program keeps no history
            }
            skipValues(r, version, columns);
            if (version >= 230)
                skipHistory(r, version, columns); // older versions of the row
            table.addSourcedRow(offset);
            rowsAdded = true;
        }
        r.listEnd();
    } catch (const ReadError &e) {
        if (restructured || rowsAdded) {
            table.finishLoad();
            if (restructured)
                emit table.structureChanged();
        }
        if (error)
            *error = e.message;
        return false;
    }
    table.finishLoad();
    if (restructured)
        emit table.structureChanged();
    return true;
}

} // namespace

namespace TableFile {

bool read(Table &table, const QByteArray &bytes, QString *error)
{
    return readFrom(table, bytes, bytes.size(), nullptr, error);
}

bool read(Table &table, const char *data, qsizetype size, QString *error)
{
    return read(table, QByteArray(data, size), error);
}

bool save(const Table &table, const QString &path, QString *error)
{
    FileAtomico file(path);
    if (!file.apri()) {
        if (error)
            *error = QStringLiteral("Cannot create file %1").arg(nativePath(path));
        return false;
    }
    if (!write(table, &file, error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.conferma()) {
        if (error)
            *error = !file.scritturaFallita() && file.error() == QFileDevice::RenameError
                         ? QStringLiteral("Cannot create file %1").arg(nativePath(path))
                         : QStringLiteral("Stream write error");
        return false;
    }
    return true;
}

bool load(Table &table, const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = QStringLiteral("Cannot open file %1").arg(nativePath(path));
        return false;
    }
    if (file.isSequential()) {
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            if (error)
                *error = QStringLiteral("Stream read error");
            return false;
        }
        return read(table, bytes, error);
    }
    QByteArray bytes;
    FileFeed feed(file, bytes, file.size());
    return readFrom(table, bytes, 0, &feed, error);
}

} // namespace TableFile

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
