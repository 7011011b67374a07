// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QPointer>

class Table;

// Binds a table to its viewers: one row per table row in the current order, one column
// per field, headed by the field's display name. Follows rows and the current row.
class DataSource : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSource(Table *table, const QString &name, QObject *parent = nullptr);

    Table *table() const { return m_table; }
    int currentRow() const;
    void setCurrentRow(int row); // moves the table's current row

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void currentRowChanged(int row);

private:
    void reset();
    QPointer<Table> m_table;
};
