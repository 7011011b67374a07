// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/DataSource.h"
#include "data/Table.h"
#include "data/TableStreamFormat.h"

#include <QObject>
#include <QSet>

// The data module: owns the seven tables and their data sources for the whole run.
class TDC : public QObject
{
    Q_OBJECT
public:
    // cartellaProgramma ends with a separator.
    explicit TDC(const QString &cartellaProgramma, QObject *parent = nullptr);

    // The creation step: loads Data/Ditta.DAT when present (caricaArchivio). Throws Errore on
    // a bad file.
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

    // Loads the company file or a register. A file that fails to load never leaves a smaller
    // table: the table gets `campi` back whole, with the rows read before the damage (their
    // values matched to the fields by name), and the file is remembered as damaged. Throws
    // Errore naming the file and the reader's message.
    void caricaArchivio(Table &tabella, const QString &percorso, const QList<FieldDef> &campi);
    // Saves the company file or a register. The first save over a file remembered as damaged
    // first keeps it aside as "<file>.illeggibile" (".illeggibile.2" and on when that is
    // taken, so that no kept copy is ever lost) and gives the note to show the user once;
    // otherwise the note is empty. Throws Errore like every save.
    QString salvaArchivio(const Table &tabella, const QString &percorso);

    // Puts `campi` back into `tabella`, keeping its rows' values for the fields of the same
    // name and type.
    static void ripristinaCampi(Table &tabella, const QList<FieldDef> &campi);

private:
    void completaDopoCaricamento(Table &tabella, const QList<FieldDef> &campi);
    QString m_cartella;
    QSet<QString> m_danneggiati;
};
