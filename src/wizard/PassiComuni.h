// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Table.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QCloseEvent;
class QLabel;
class QStatusBar;
class Velbora;

// What the three wizard steps share.
namespace Passi {

// A wizard step: a modal dialog whose closing by the user asks first, and whose
// confirmation cancels the whole wizard.
class Passo : public QDialog
{
    Q_OBJECT
  public:
    Passo(Velbora &programma, QWidget *parent);

    // Closing by the user asks first; cleared only when the wizard closes the dialog itself.
    bool ConfermaChiusura = true;

  public slots:
    // Esc takes the same way as the window frame, so it asks too.
    void reject() override;

  protected:
    void closeEvent(QCloseEvent *event) override;

    Velbora &m_programma;
};

// The status line at the bottom of a step, with its fixed text.
QStatusBar *creaBarraStato(QWidget *passo, const QString &testo, QLabel **etichetta);

// The text of a field in every row, in stored order; empty when the field is missing.
QStringList testiCampo(const Table &tabella, const QString &campo);
// The text of a field in one row, without moving the table; empty when the field is missing.
QString testoCampo(const Table &tabella, int riga, const QString &campo);

// The first row (in stored order) whose field holds exactly `testo`: whole text,
// case-sensitive, no trimming; -1 when none does.
int primaRigaUguale(const Table &tabella, const QString &campo, const QString &testo);

} // namespace Passi
