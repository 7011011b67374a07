// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/DataSource.h"

#include "data/Table.h"

// Presents a table to Qt views as a read-only model in which every cell is text. Content or
// structure changes in the table reset the whole model, while moves of the current row are passed
// on as currentRowChanged. The table pointer empties itself when the table is destroyed, and the
// model then reports no rows or columns.
DataSource::DataSource(Table *table, const QString &name, QObject *parent)
    : QAbstractTableModel(parent), m_table(table)
{
    setObjectName(name);
    connect(table, &Table::contentChanged, this, &DataSource::reset);
    connect(table, &Table::structureChanged, this, &DataSource::reset);
    connect(table, &Table::currentChanged, this, &DataSource::currentRowChanged);
}

void DataSource::reset()
{
    beginResetModel();
    endResetModel();
}

int DataSource::currentRow() const { return m_table ? m_table->currentIndex() : -1; }

void DataSource::setCurrentRow(int row)
{
    // A row that is already current is not moved to again, so a view answering currentRowChanged
    // with this call starts no second move.
    if (m_table && row >= 0 && row < m_table->rowCount() && row != m_table->currentIndex())
        m_table->moveTo(row);
}

int DataSource::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_table ? 0 : m_table->rowCount();
}

int DataSource::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_table ? 0 : m_table->fieldCount();
}

QVariant DataSource::data(const QModelIndex &index, int role) const
{
    if (!m_table || !index.isValid() || index.row() >= m_table->rowCount() ||
        index.column() >= m_table->fieldCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return valueText(m_table->fields()[index.column()], m_table->rowAt(index.row())[size_t(index.column())]);
}

QVariant DataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_table)
        return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < m_table->fieldCount())
        return m_table->fields()[section].displayName();
    // Row headings count from 1: section 0 reads 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    return {};
}
