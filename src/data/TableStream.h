// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The cursor over a table file's tagged values, shared by the reader, which checks every
// row of a file, and LoadedRows, which decodes them later. Its reads are inline: they run
// once per value.

#include "data/TableReader.h"
#include "platform/Cp1252.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstring>
#include <vector>

namespace TableFile::detail {

struct ReadError
{
    QString message;
};

[[noreturn]] inline void fail(const char *message) { throw ReadError{QString::fromLatin1(message)}; }

class FileFeed; // the file read piece by piece (TableReader.cpp)
class TextPool; // the buffers the texts of one load share (LoadedRows.cpp)

// Reads tagged values, checking each against the bytes that are there; a value that does
// not fit or a tag out of place throws ReadError with the format's message.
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
            const double v = decodeExtended(m_p);
            m_p += 10;
            return v;
        }
        return integer();
    }
    QString string()
    {
        const quint32 n = stringLength();
        const QString s = Cp1252::decodifica(reinterpret_cast<const char *>(m_p), qsizetype(n));
        m_p += n;
        return s;
    }
    // A stored text: it ends at its first NUL or after maxLength characters (when not
    // negative), whichever comes first. Both cuts are made on the bytes, one per character.
    QString text(qsizetype maxLength, TextPool &pool);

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
    void settle();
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

    Q_DECL_COLD_FUNCTION void more(qsizetype n);
    void rebase(); // the feed's buffer may have moved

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

inline std::vector<Column> columnsOf(const QList<FieldDef> &fields)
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

// Checks one row's values and steps over them; the same checks, in the same order, as
// reading them, so a file fails a load with the message it would give when decoded.
inline void skipValues(Reader &r, int version, const std::vector<Column> &columns)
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
inline void skipHistory(Reader &r, int version, const std::vector<Column> &columns)
{
    while (!r.endOfList()) {
        r.skipInteger();
        skipValues(r, version, columns);
    }
    r.listEnd();
}


} // namespace TableFile::detail
