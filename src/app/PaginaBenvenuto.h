// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class TFormAnteprimaFattura;

// The first start: with no company data, the preview area shows the three first steps as
// buttons that open their dialogs, each marked once its data exists, and a way to the
// guide. It lies over the preview until the first invoice is shown.
class PaginaBenvenuto : public QWidget
{
    Q_OBJECT
  public:
    explicit PaginaBenvenuto(TFormAnteprimaFattura &finestra);

    // True when the company data has not been entered yet.
    static bool serve(TFormAnteprimaFattura &finestra);

    // Marks the steps whose data exists.
    void aggiorna();
    bool dittaFatta() const;
    bool clientiFatti() const;
    bool fatturaFatta() const;

    QPushButton *PulsanteDitta = nullptr;
    QPushButton *PulsanteClientiArticoli = nullptr;
    QPushButton *PulsantePrimaFattura = nullptr;
    QPushButton *PulsanteGuida = nullptr;
    QLabel *StatoDitta = nullptr;
    QLabel *StatoClientiArticoli = nullptr;
    QLabel *StatoPrimaFattura = nullptr;

  protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

  private:
    // Covers the preview, wherever the window lays it out.
    void colloca();

    TFormAnteprimaFattura &m_finestra;
};
