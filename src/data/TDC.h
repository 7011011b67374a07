#pragma once

#include "data/DataSource.h"
#include "data/Table.h"

#include <QObject>

// The stream format every table file is written and read with.
class TableStreamFormat
{
public:
    QString version() const { return QStringLiteral("3.00"); }
    void save(const Table &table, const QString &path) const { table.saveToFile(path); }
    void load(Table &table, const QString &path) const { table.loadFromFile(path); }
};

// The data module: owns the seven tables and their data sources for the whole run.
class TDC : public QObject
{
    Q_OBJECT
public:
    // cartellaProgramma ends with a separator.
    explicit TDC(const QString &cartellaProgramma, QObject *parent = nullptr);

    // The creation step: loads Data/Ditta.DAT when present. Throws Errore on a bad file.
    void DataModuleCreate();

    const QString &cartellaProgramma() const { return m_cartella; }

    static QList<FieldDef> campiDitta();
    static QList<FieldDef> campiClienti();
    static QList<FieldDef> campiArticoli();
    static QList<FieldDef> campiClienteInFattura();
    static QList<FieldDef> campiArticoliInFattura();
    static QList<FieldDef> campiFatture();

    Table TabellaDitta{QStringLiteral("TabellaDitta")};
    Table TabellaClienti{QStringLiteral("TabellaClienti")};
    Table TabellaArticoli{QStringLiteral("TabellaArticoli")};
    Table TabellaClienteInFattura{QStringLiteral("TabellaClienteInFattura")};
    Table TabellaArticoliInFattura{QStringLiteral("TabellaArticoliInFattura")};
    Table TabellaFatture{QStringLiteral("TabellaFatture")};
    Table TabellaFattureReport{QStringLiteral("TabellaFattureReport")};

    DataSource SourceDitta{&TabellaDitta, QStringLiteral("SourceDitta")};
    DataSource SourceClienti{&TabellaClienti, QStringLiteral("SourceClienti")};
    DataSource SourceArticoli{&TabellaArticoli, QStringLiteral("SourceArticoli")};
    DataSource SourceClienteInFattura{&TabellaClienteInFattura, QStringLiteral("SourceClienteInFattura")};
    DataSource SourceArticoliInFattura{&TabellaArticoliInFattura, QStringLiteral("SourceArticoliInFattura")};
    DataSource SourceFatture{&TabellaFatture, QStringLiteral("SourceFatture")};
    DataSource SourceFattureReport{&TabellaFattureReport, QStringLiteral("SourceFattureReport")};

    TableStreamFormat SaveFormat;

    QList<Table *> tabelle();

    // Appends to `tabella` the fields of `campi` it lacks, empty; true when any was missing.
    static bool completaCampi(Table &tabella, const QList<FieldDef> &campi);

private:
    void completaDopoCaricamento(Table &tabella, const QList<FieldDef> &campi);
    QString m_cartella;
};
