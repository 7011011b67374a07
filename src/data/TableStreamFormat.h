// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Table.h"

#include <QString>

// The stream format every table file is written and read with.
class TableStreamFormat
{
public:
    QString version() const { return QStringLiteral("3.00"); }
    void save(const Table &table, const QString &path) const { table.saveToFile(path); }
    void load(Table &table, const QString &path) const { table.loadFromFile(path); }
};
