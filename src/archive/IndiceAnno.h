// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <QDate>
#include <QString>

class TDC;
class Table;

// The year index (Data/Elenco<yyyy>.DAT), invoice numbering and the names of the
// stored invoice files.
namespace IndiceAnno {

QString percorsoIndice(const QString &cartellaProgramma, const QString &anno);

// Loads the year's index into TabellaFatture and gives the next number of that year:
// the last row's number + 1, or 1 when there is no file or no row. The table is left on
// its last row. A file that cannot be read throws the reader's Errore. The number is wider
// than the index's field: after number 2147483647 there is none left, and the caller says so.
qint64 ProssimoNumeroFattura(TDC &dc, const QString &anno);

// How many rows of a loaded index hold `numero`; the table's current row is kept.
int righeConNumero(Table &indice, int numero);

// "Fattura12 - Alfa snc (5-3-2024)": the invoice's display name, as typed.
QString nomeFattura(int numero, const QString &denominazione, const QDate &data);
// The same name as a file's base name: characters that file names cannot hold, and a
// name that is only "." or "..", become "_", so the files always land inside Fatture/.
QString nomeFileFattura(int numero, const QString &denominazione, const QDate &data);
QString nomeFileSicuro(const QString &denominazione);

// What identifies the stored pair at `base` (path without ".cft"/".aft"): a hash of both
// files' bytes, empty when either cannot be read. Deletion and renumbering move files under
// other invoices' names; a modification checks this before it rewrites anything.
QByteArray improntaFattura(const QString &base);

// Years offered by the year lists: 2005 to next year, plus every year with an index file,
// ascending.
QStringList anniDisponibili(const QString &cartellaProgramma, int annoCorrente);

} // namespace IndiceAnno

// The year list of the load and summary dialogs: a drop-down that accepts no typing.
class SelettoreAnno : public QComboBox
{
    Q_OBJECT
public:
    explicit SelettoreAnno(const QString &cartellaProgramma, QWidget *parent = nullptr);

    // Rebuilds the list (new index files may have appeared), keeping the selection.
    void aggiorna();
    // Selects the current year when nothing is selected yet.
    void selezionaAnnoCorrente();
    QString anno() const { return currentText(); }
    void impostaAnno(const QString &anno);

private:
    QString m_cartella;
};
