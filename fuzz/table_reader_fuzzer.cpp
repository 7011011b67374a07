// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the table reader. Whatever it accepts (in whole or in part) must
// survive a save and a reload unchanged: the reader and the writer agree on every table the
// reader can build, not only on the files the program writes.
#include "data/Table.h"
#include "data/TableFile.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void failure(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "table_reader_fuzzer: %s %s\n", what, qPrintable(detail));
    std::abort();
}

// The reader reports only the messages of the format; anything else is a new failure path.
bool knownMessage(const QString &m)
{
    return m == QLatin1String("Stream read error") || m == QLatin1String("Invalid property value")
           || m == QLatin1String("Invalid stream format") || m == QLatin1String("Field name missing")
           || m == QLatin1String("Couldnt determine field count for load.")
           || (m.startsWith(QLatin1String("Unknown field type (")) && m.endsWith(u')'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Table table(QStringLiteral("Fuzz"));
    QString error;
    const bool ok = TableFile::read(table, reinterpret_cast<const char *>(data), qsizetype(size), &error);
    if (ok != error.isEmpty())
        failure("success and message disagree:", error);
    if (!ok && !knownMessage(error))
        failure("unexpected message:", error);
    if (ok && table.fieldCount() == 0)
        failure("a successful read left no field");
    // A failed read may still leave fields and rows behind; those must save cleanly too.
    if (table.fieldCount() == 0)
        return 0;

    // With VELBORA_FUZZ_TEXT set, every value is also turned into text, as the dump tool and
    // the grids do with whatever a file holds.
    static const bool asText = qEnvironmentVariableIsSet("VELBORA_FUZZ_TEXT");
    if (asText) {
        for (int r = 0; r < table.rowCount(); ++r)
            for (int f = 0; f < table.fieldCount(); ++f)
                (void)valueText(table.fields()[f], table.rowAt(r)[size_t(f)]);
    }

    const QByteArray first = TableFile::serialize(table);
    Table again(QStringLiteral("Fuzz"));
    if (!TableFile::read(again, first, &error))
        failure("the reader refused the writer's own output:", error);
    if (again.fieldCount() != table.fieldCount() || again.rowCount() != table.rowCount())
        failure("the reload changed the shape of the table");
    const QByteArray second = TableFile::serialize(again);
    if (first != second)
        failure("save, load and save again gave different bytes");
    return 0;
}
