// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <memory>

namespace EliminazioneFattura {
struct Piano;
}
namespace InviiSdi {
class Archivio;
}
class ColonneGriglia;
class FiltroGriglia;
class QLineEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class SelettoreAnno;
class Table;
class FatturaMostrata;
class Interazione;
class Registro;
class TDC;

// The load dialog: lists one year's index, loads the chosen invoice as the one shown
// or deletes it, optionally renumbering the later ones. Created once at start-up and
// hidden, never destroyed, between showings.
class TFormCaricaFattura : public QDialog
{
    Q_OBJECT
public:
    TFormCaricaFattura(TDC &dc, Interazione &ui, Registro &registro, const QString &cartellaDati,
                       FatturaMostrata &fattura, QWidget *parent = nullptr);
    ~TFormCaricaFattura() override;

    QPlainTextEdit *Aiuto;
    QLabel *EtichettaAnno;
    SelettoreAnno *EditAnno;
    QLineEdit *EditCliente; // shows only the invoices of customers whose name holds the text
    QTableView *Griglia;
    QPushButton *PulsanteCarica;
    QPushButton *PulsanteElimina;
    QPushButton *PulsanteAnnulla;
    QPushButton *PulsanteEsitoSdi; // what the exchange system said of the chosen invoice

    void FormShow();
    void EditAnnoChange();
    void EditClienteChange(const QString &testo);
    void PulsanteCaricaClick();
    void PulsanteEliminaClick();
    void PulsanteAnnullaClick();
    void PulsanteEsitoSdiClick();

    // Shows a stored invoice through the load path, saying nothing when it is gone or
    // unreadable: the invoice shown when the program last ended. True when it is shown.
    bool mostraSenzaAvvisi(int numero, const QString &denominazione, const QDate &data);

protected:
    void showEvent(QShowEvent *event) override;
    // Enter in the list loads, Delete deletes, as the buttons do.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The grid's current row, read as loading and deleting need it: number, name and date.
    // The date is converted from its text; an empty list throws the conversion error.
    struct RigaIndice
    {
        int numero;
        QString denominazione;
        QDate data;
    };
    RigaIndice rigaCorrente();
    QString percorsoFattura(int numero, const QString &denominazione, const QDate &data) const;
    // Block A of loading: the two invoice files into the current invoice. False when a
    // file was missing or unreadable (its message has been shown); the current invoice,
    // the title and the page are then as they were.
    // `avvisa` false: nothing is said (the start-up shows the last invoice only if it is there).
    bool caricaFileFattura(const RigaIndice &riga, bool avvisa = true);
    // Renumbers the rows from `eliminato` on in TabellaFatture and adds their renames to
    // `piano`. False when a row's files are missing or its new name is taken: that row and
    // the later ones keep their numbers, so every row still names its own files.
    bool rinumera(int eliminato, EliminazioneFattura::Piano &piano);
    // After a renumbering that moved the shown invoice: shown again under its new number.
    void mostraRinumerata();
    void errore(const QString &testo, QMessageBox::Icon icona);
    void selezionaCorrente();
    // Carica and Elimina act on the current row: only while the list shows it.
    void aggiornaPulsanti();
    // The "SdI" column: the state of the last electronic invoice sent for the row's invoice.
    QString statoSdi(const Table &indice, int riga) const;

    TDC &m_dc;
    Interazione &m_ui;
    Registro &m_registro;
    const QString m_cartellaDati;
    FatturaMostrata &m_fattura;
    ColonneGriglia *m_colonne;
    FiltroGriglia *m_filtro;
    bool m_sincronizzando = false;
    int m_nuovoNumeroMostrata = 0; // set by rinumera when it moves the shown invoice
    // The electronic invoices sent to SdI, read at each showing; null when unreadable.
    std::unique_ptr<InviiSdi::Archivio> m_invii;
};
