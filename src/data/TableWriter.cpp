// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/TableWriter.h"

#include "data/Table.h"
#include "platform/Cp1252.h"
#include "platform/FileAtomico.h"

#include <QDir>
#include <QIODevice>
#include <cstring>

namespace {

using namespace TableFile;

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
            const qsizetype n = Cp1252::codificaIn(s, base + 2);
            base[0] = char(TagString);
            base[1] = char(quint8(n));
            m_len -= s.size() - n;
            return;
        }
        // Otherwise behind room for the longest header; a text that turns out short then
        // moves back over the header bytes it does not need.
        char *base = room(5 + s.size());
        const qsizetype n = Cp1252::codificaIn(s, base + 5);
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
        encodeExtended(v, reinterpret_cast<unsigned char *>(p + 1));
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
        while (m_len - pos >= kBufferSize || (all && pos < m_len)) {
            const qsizetype n = qMin(kBufferSize, m_len - pos);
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

void writeTable(Writer &w, const Table &table)
{
    w.raw("TPF0", 4);
    w.integer(kVersion);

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

bool save(const Table &table, const QString &path, QString *error)
{
    FileAtomico file(path);
    if (!file.apri()) {
        if (error)
            *error = QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!write(table, &file, error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.conferma()) {
        if (error)
            *error = !file.scritturaFallita() && file.error() == QFileDevice::RenameError
                         ? QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(path))
                         : QStringLiteral("Stream write error");
        return false;
    }
    return true;
}

} // namespace TableFile
