// SPDX-License-Identifier: GPL-3.0-or-later
// Support tool for Velbora's table files: inspect one, or rewrite it in the current format.
#include "data/Table.h"
#include "data/TableFile.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

// Returns the exit status 2 so that main can end with it directly; a failed load or save gives 1
// instead.
int usage()
{
    std::fputs("uso: velbora-tabella dump FILE\n"
               "     velbora-tabella copy IN OUT\n",
               stderr);
    return 2;
}

void printError(const QString &message)
{
    // Errors go to stderr, which keeps them out of a dump redirected from stdout.
    QTextStream err(stderr);
    err.setEncoding(QStringConverter::Utf8);
    err << message << '\n';
}

QString cell(const FieldDef &def, const Value &v)
{
    // A null gets its own mark, so it differs from an empty text.
    if (v.null)
        return QStringLiteral("<null>");
    // Keep one row on one line whatever the text holds.
    QString t = valueText(def, v);
    // Backslashes must be doubled first: a tab becomes \t, and doubling afterwards would turn that
    // into \\t, which stands for a backslash followed by t.
    t.replace(u'\\', QLatin1String("\\\\")).replace(u'\t', QLatin1String("\\t"));
    t.replace(u'\r', QLatin1String("\\r")).replace(u'\n', QLatin1String("\\n"));
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();

    Table table(QStringLiteral("Tabella"));
    QString error;
    if (args[0] == QLatin1String("dump") && args.size() == 2) {
        if (!TableFile::load(table, args[1], &error)) {
            printError(error);
            return 1;
        }
        QTextStream out(stdout);
        out.setEncoding(QStringConverter::Utf8);
        for (const FieldDef &d : table.fields())
            out << d.name << '\t' << fieldTypeName(d.type) << '\t' << d.size << '\t' << d.displayName() << '\n';
        // The blank line ends the field list; the rows follow, with cells in the same field order.
        out << '\n';
        for (int r = 0; r < table.rowCount(); ++r) {
            const Row &row = table.rowAt(r);
            QStringList cells;
            for (int f = 0; f < table.fieldCount(); ++f)
                cells << cell(table.fields()[f], row[size_t(f)]);
            out << cells.join(u'\t') << '\n';
        }
        return 0;
    }
    if (args[0] == QLatin1String("copy") && args.size() == 3) {
        // If loading fails, save is not called and error holds the load's message.
        if (!TableFile::load(table, args[1], &error) || !TableFile::save(table, args[2], &error)) {
            printError(error);
            return 1;
        }
        return 0;
    }
    // Reached by an unknown command or a wrong count, such as "copy IN" without OUT.
    return usage();
}
