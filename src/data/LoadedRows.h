// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Field.h"

#include <QByteArray>
#include <QList>
#include <memory>
#include <vector>

namespace TableFile {

// The rows of a file, kept as the file's bytes and decoded when first needed: reading a
// file costs a checking pass over its bytes, not the making of every value.
class LoadedRows
{
public:
    // `offsets`: where each row's entry starts in `bytes`; every row was checked whole.
    LoadedRows(const QByteArray &bytes, int version, const QList<FieldDef> &fields, std::vector<qsizetype> offsets);
    ~LoadedRows();
    LoadedRows(const LoadedRows &) = delete;
    LoadedRows &operator=(const LoadedRows &) = delete;

    qsizetype count() const { return qsizetype(m_offsets.size()); }
    const QByteArray &bytes() const { return m_bytes; }
    // Fills in rows [first, first + count), one value per field each, all null on entry.
    void decode(qsizetype first, int count, Value *values);

private:
    struct Decoding; // how each field is read, and the buffers the texts share
    const QByteArray m_bytes;
    const int m_version;
    const std::vector<qsizetype> m_offsets;
    std::unique_ptr<Decoding> m_decoding;
};

} // namespace TableFile
