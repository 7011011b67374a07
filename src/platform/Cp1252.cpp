// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cp1252.h"

#include <array>

namespace {

// Windows-1252 bytes 0x80..0x9F; the five unassigned bytes map to the C1 controls
// of the same value, as Windows itself does.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int bytePer(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

namespace Cp1252 {

qsizetype codificaIn(QStringView text, char *dst)
{
    qsizetype n = 0;
    const qsizetype size = text.size();
    const char16_t *src = text.utf16();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = src[i];
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            dst[n++] = char(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(src[i + 1]))
            ++i; // one character outside the code page, one '?'
        const int b = bytePer(c);
        dst[n++] = b < 0 ? '?' : char(b);
    }
    return n;
}

QByteArray codifica(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char *dst = out.data();
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i; // one character outside the code page, one '?'
        const int b = bytePer(c);
        dst[n++] = b < 0 ? '?' : char(b);
    }
    out.truncate(n);
    return out;
}

QString decodifica(const char *data, qsizetype size)
{
    QString out = QString::fromLatin1(data, size);
    // Latin-1 and Windows-1252 differ only in 0x80..0x9F.
    char16_t *p = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < size; ++i)
        if (p[i] >= 0x80 && p[i] < 0xA0)
            p[i] = kHigh[p[i] - 0x80];
    return out;
}

void decodificaIn(const char *data, qsizetype size, char16_t *out)
{
    // Widen first, in a loop the compiler vectorises; the rare bytes of 0x80..0x9F
    // are mapped in a second pass only when there are any.
    const auto *in = reinterpret_cast<const unsigned char *>(data);
    bool high = false;
    for (qsizetype i = 0; i < size; ++i) {
        out[i] = in[i];
        high |= in[i] >= 0x80 && in[i] < 0xA0;
    }
    if (high)
        for (qsizetype i = 0; i < size; ++i)
            if (out[i] >= 0x80 && out[i] < 0xA0)
                out[i] = kHigh[out[i] - 0x80];
}

bool codificabile(QStringView text)
{
    for (QChar c : text)
        if (bytePer(c.unicode()) < 0)
            return false;
    return true;
}

QString rappresentabile(const QString &text)
{
    if (codificabile(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i;
        out.append(bytePer(c) < 0 ? QChar(u'?') : QChar(c));
    }
    return out;
}

QString primoNonCodificabile(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (bytePer(c) >= 0)
            continue;
        const bool coppia =
            QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode());
        return text.mid(i, coppia ? 2 : 1).toString();
    }
    return {};
}

} // namespace Cp1252
