// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class Interazione;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Registro;

// "Cartella dati": shows the data folder in use and lets the user choose the one to use
// from the next start, for instance the folder of an earlier portable copy, or move the data
// into an empty folder. The choice is kept in the settings; the folders of a run never change
// while it runs, so after a move the program starts again. Created anew for each showing.
class TFormCartellaDati : public QDialog
{
    Q_OBJECT
  public:
    // `inUso` is the data folder of this run, `predefinita` the one used when the user
    // has chosen none; both end with a separator.
    TFormCartellaDati(Interazione &ui, Registro &reg, const QString &inUso, const QString &predefinita,
                      QWidget *parent = nullptr);

    QPlainTextEdit *Aiuto;
    QLineEdit *EditCartellaInUso;
    QLineEdit *EditCartella;
    QPushButton *PulsanteSfoglia;
    QPushButton *PulsantePredefinita;
    QPushButton *PulsanteConferma;
    QPushButton *PulsanteAnnulla;

    void PulsanteSfogliaClick();
    void PulsantePredefinitaClick();
    // Checks the folder, asks for confirmation and keeps the choice; the dialog stays open
    // when the folder is refused or the user does not confirm. An empty folder is offered
    // the data of the folder in use.
    void PulsanteConfermaClick();

    // Saves what the program holds only in memory, before a move copies the files; false
    // when that failed (and was reported). None: nothing to save.
    std::function<bool()> salvaPrimaDiSpostare;
    // True once the data has been copied into the new folder and the choice kept: the
    // program must go on in that folder.
    bool DatiSpostati = false;

  private:
    void attenzione(const QString &testo);
    // Copies the data into `nuova`, keeps the choice and leaves a note in the old folder.
    void spostaDati(const QString &nuova);

    Interazione &m_ui;
    Registro &m_registro;
    QString m_inUso;
    QString m_predefinita;
};
