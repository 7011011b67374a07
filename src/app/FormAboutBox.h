// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>
#include <QTimer>

class Interazione;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Registro;

// A panel that scrolls its lines upwards in an endless cycle while it is shown.
class PannelloCrediti : public QWidget
{
    Q_OBJECT
  public:
    PannelloCrediti(const QStringList &righe, QWidget *parent = nullptr);

    const QStringList &righe() const { return m_righe; }
    // Pixels scrolled so far in the current cycle.
    int scostamento() const { return m_scostamento; }
    // One full cycle: the lines enter at the bottom and leave at the top.
    int lunghezzaCiclo() const;
    // One step of the scroll, as the timer does.
    void avanza();

  protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    int altezzaRiga() const;

    QStringList m_righe;
    int m_scostamento = 0;
    QTimer m_timer;
};

// "Autore": who made the program and how to reach us. Created anew for each showing.
class TFormAboutBox : public QDialog
{
    Q_OBJECT
  public:
    // `cartellaDati` is the data folder of this run, shown to the user.
    TFormAboutBox(Interazione &ui, Registro &reg, const QString &cartellaDati, QWidget *parent = nullptr);

    static const QString kMail;
    static const QString kSitoWeb;
    static const QString kLicenza;

    QPlainTextEdit *Contributi;
    QLabel *Immagine;
    PannelloCrediti *Crediti;
    QLabel *LabelLicenza;
    QLabel *LabelSegnalazioni;
    QLabel *LabelMail;
    QLabel *LabelDonazione;
    QLabel *LabelSitoWeb;
    QLabel *LabelCartellaDati;
    QLineEdit *EditCartellaDati;
    QPushButton *PulsanteOK;

  private:
    Interazione &m_ui;
};
