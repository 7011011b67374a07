// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/TableFile.h"
#include "platform/Cp1252.h"

#include <QByteArray>
#include <QString>

// Builds table files by hand, tag by tag, for versions and damage the program never writes.
class FileBuilder
{
public:
    // The version goes through i(), so its width follows its value: 251 is above 127 and comes out
    // as 03 FB 00. Without it the stream stops after the signature, and the caller appends what
    // follows.
    explicit FileBuilder(int version = 251, bool withVersion = true)
    {
        m_b.append("TPF0", 4);
        if (withVersion)
            i(version);
    }
    FileBuilder &raw(const QByteArray &bytes)
    {
        m_b.append(bytes);
        return *this;
    }
    FileBuilder &list() { return tag(0x01); }
    FileBuilder &end() { return tag(0x00); }
    FileBuilder &tag(int t)
    {
        m_b.append(char(t));
        return *this;
    }
    // Picks the narrowest of three widths, low byte first: 5 gives 02 05, while 200 needs 03 C8
    // 00.
    FileBuilder &i(qint32 v)
    {
        if (v >= -128 && v <= 127)
            return tag(0x02).raw(QByteArray(1, char(v)));
        if (v >= -32768 && v <= 32767)
            return tag(0x03).raw(QByteArray(1, char(v & 0xFF))).raw(QByteArray(1, char((v >> 8) & 0xFF)));
        tag(0x04);
        for (int k = 0; k < 4; ++k)
            m_b.append(char((quint32(v) >> (8 * k)) & 0xFF));
        return *this;
    }
    FileBuilder &s(const QString &text)
    {
        // The length is one byte, counted after encoding, so the encoded text must fit in 255
        // bytes.
        const QByteArray b = Cp1252::codifica(text);
        tag(0x06).raw(QByteArray(1, char(b.size())));
        return raw(b);
    }
    FileBuilder &b(bool v) { return tag(v ? 0x09 : 0x08); }
    FileBuilder &f(double v)
    {
        unsigned char e[10];
        TableFile::encodeExtended(v, e);
        return tag(0x05).raw(QByteArray(reinterpret_cast<const char *>(e), 10));
    }
    // A field definition as written by the given version.
    FileBuilder &field(const QString &name, const QString &type, int size, int version = 251)
    {
        // A size of 0 is written as 0 here, but as 10 in the later slot.
        s(name).s(type).i(size).s(name).s(QString()).i(size ? size : 10).b(false).b(false);
        // This version is independent of the constructor's, so pass the same one to both. Version
        // 250 adds "Data" alone; 251 adds an empty string too.
        if (version >= 250)
            s(QStringLiteral("Data"));
        if (version > 250)
            s(QString());
        return *this;
    }
    const QByteArray &bytes() const { return m_b; }
    operator QByteArray() const { return m_b; }

private:
    QByteArray m_b;
};
