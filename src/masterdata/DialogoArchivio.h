// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Table.h"
#include "platform/Errore.h"

#include <QDialog>
#include <QFontMetrics>
#include <QHash>
#include <QSet>
#include <QIdentityProxyModel>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <functional>

class DataSource;
class Interazione;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QTableView;
class Registro;
class TDC;
class Table;

// Titles of its own over a table's fields; the list hides the fields not listed here.
class ColonneGriglia : public QIdentityProxyModel
{
    Q_OBJECT
public:
    struct Colonna
    {
        QString campo;
        QString titolo;
        int larghezza = 0; // 0: the list's default for the field
        // When given, the column shows this instead of the field's text, right-aligned.
        std::function<QString(const Table &, int riga)> valore = {};
        bool aSinistra = false; // the text of `valore` left-aligned instead
    };

    ColonneGriglia(QList<Colonna> colonne, QObject *parent = nullptr);
    // A column after the table's fields, for what is kept elsewhere; `valore` gives its text
    // and `campo` only names it.
    void aggiungiColonna(Colonna colonna);
    // The column's entry, or nullptr for a column not listed. By field name, because a
    // loaded file decides which fields the table has and where they are.
    const Colonna *colonna(int column) const;
    // The fields listed, in the order given.
    QStringList campi() const;

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &idx) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    // The table's fields: the columns from there on are the added ones.
    int campiSorgente() const;
    QList<Colonna> m_colonne;
    QList<Colonna> m_aggiunte;
};

// What a list shows of a table: the rows whose field `campo` (or any text field) holds the
// filter text (anywhere, regardless of case), in the order of the column the user sorted by; stored
// order when none. The table itself is never touched.
class FiltroGriglia : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    FiltroGriglia(ColonneGriglia *colonne, QString campo, QObject *parent = nullptr);
    // The text is looked for in every text field of the row, not only in `campo`.
    void cercaInOgniCampo(bool ogni) { m_ogniCampo = ogni; }

    void impostaTesto(const QString &testo);
    QString testo() const { return m_testo; }
    // The table row of a list row, and back; -1 for a row out of range or not shown.
    int rigaTabella(int rigaVista) const;
    int rigaVista(int rigaTabella) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &sinistra, const QModelIndex &destra) const override;

private:
    const Table *tabella() const;
    QString m_campo;
    QString m_testo;
    bool m_ogniCampo = false;
};

// What the customer and article registers share: a table kept for the whole run, loaded
// once when the dialog is created, listed in Griglia, edited through the fields below it
// and saved to its file every time the dialog closes.
class DialogoArchivio : public QDialog
{
    Q_OBJECT
public:
    ~DialogoArchivio() override;
    // The close step: creates Data/ when missing, saves the register, hides. On a save
    // failure the error is shown, the dialog stays as it was and the result is false.
    bool chiudi();
    // Saves the register now (after every confirmed change, here or in wizard step 1). On a
    // failure the error is shown and the result is false; the change stays in memory.
    bool salvaArchivio();

    QPlainTextEdit *Aiuto;
    QLineEdit *EditCerca; // filters the list as the user types, in every text field
    QComboBox *OrdinaPer; // the list's order from the keyboard: stored order or a column
    QTableView *Griglia;
    QPushButton *PulsanteConferma; // "Aggiungi"
    QPushButton *PulsanteModifica; // "Aggiorna"
    QPushButton *PulsanteElimina;
    QPushButton *PulsanteNuovo; // empties the fields for a new entry (Ctrl+N)
    QStatusBar *BarraStato;

    // The creation step, run once after construction: empties the table and loads the
    // register file when present. Throws Errore on a bad file; the dialog stays usable.
    void FormCreate();

    void PulsanteConfermaClick();
    void PulsanteModificaClick();
    void PulsanteEliminaClick();
    void PulsanteNuovoClick();

public slots:
    void reject() override;

protected:
    DialogoArchivio(TDC &dc, Interazione &ui, Registro &reg, Table &tabella, DataSource &source,
                    const QString &nomeFile, const QString &sottochiave, QList<ColonneGriglia::Colonna> colonne,
                    QWidget *parent);

    // The fields from the row they belong to, through testoCampo() (all empty when none).
    virtual void riempiCampi() = 0;
    // The pending row from the fields; may throw Errore.
    virtual void scriviCampi() = 0;
    // Before a row is written: false, with a note beside the field at fault, when a field
    // holds what its stored field cannot take.
    virtual bool controllaCampi() { return true; }
    // "Eliminare il cliente «Rossi Srl» dall'archivio?"
    virtual QString domandaEliminazione(const QString &nome) const = 0;
    // Before a row is written: the question to ask when another entry (not table row
    // `riga`, the one being updated; -1 for a new one) already holds an identifier the
    // fields give, naming that entry; empty when there is none.
    virtual QString domandaDoppione(int riga) const
    {
        Q_UNUSED(riga);
        return {};
    }
    // Where the focus goes at every showing: the first field of the entry area, so that
    // typing goes into the fields and never presses a button.
    virtual QWidget *primoCampo() const = 0;

    // Puts help, list, the given group and the status bar one under the other.
    void componi(const QStringList &righeAiuto, QWidget *gruppo);
    // The stored text of a field of the row the fields belong to; empty when they belong
    // to none.
    QString testoCampo(const QString &campo) const;

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    TDC &m_dc;
    Interazione &m_ui;
    Table &m_tabella;

private:
    // True when the row was written.
    bool scrivi(bool nuovaRiga);
    // The texts of the entry's fields, to tell whether the user changed them.
    QStringList statoCampi() const;
    bool campiModificati() const { return statoCampi() != m_istantanea; }
    // Before the dialog closes with changes typed and not applied: asks whether to apply
    // them. False when the dialog must stay open.
    bool modificheRisolte();
    void ordinaPerChange(int voce);
    // The fields follow the row selected in the list, or are empty when none is (the
    // filter hides it, or the register is empty). `sempre`: fill them again even from the
    // same row, after its content may have changed.
    void seguiSelezione(bool sempre);
    // True when the user may close: the register is saved, or they chose to close without.
    bool chiusuraConsentita();
    // The register's errors in the user's words.
    void mostraErrore(const Errore &e);
    bool protetto(const std::function<void()> &azione);
    void GrigliaCellClick(const QModelIndex &index);
    void selezionaCorrente();
    // Aggiorna and Elimina act on the current row: only while the list shows it.
    void aggiornaPulsanti();
    void EditCercaChange(const QString &testo);
    void applicaLarghezze();
    // Widens the name column into the list's spare room, up to the longest name.
    void allargaNomi();
    int larghezzaPredefinita(int colonna, const QFontMetrics &fm) const;
    void chiediEliminazione();

    DataSource &m_source;
    ColonneGriglia *m_colonne;
    FiltroGriglia *m_filtro;
    QString m_nomeFile;
    QList<FieldDef> m_campi; // the program's own fields, which a damaged file never takes away
    QHash<QString, int> m_larghezze; // by field name
    QSet<QString> m_larghezzeUtente; // columns whose width the user has set
    bool m_adattando = false;        // the program is setting widths
    QHash<int, int> m_piuLunghi;     // by column: the widest value shown, with the cell's margins
    bool m_sincronizzando = false;
    int m_rigaCampi = -1; // the table row the fields were filled from; -1 for none
    QStringList m_istantanea; // statoCampi() as filled
};
