// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Table.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class FatturaMostrata;
class Interazione;
class QCloseEvent;
class QLabel;
class QStatusBar;
class Registro;
class TDC;

// What the three wizard steps share.
namespace Passi {

// What the steps use, handed down from step to step. The names are the program's own.
struct Servizi
{
    TDC &DC;
    Interazione &interazione;
    Registro &registro;
    QString CartellaProgramma; // the data folder, with its final separator
    FatturaMostrata &fattura;
    const QString &ValutaPredefinita; // as it is when a line is written
    // A modification of the invoice shown rather than a new one.
    bool InModifica = false;
    // Saves the customer register now (a customer added in step 1); may be empty.
    std::function<void()> salvaClienti;
};

// A wizard step: a modal dialog whose closing by the user asks first, and whose
// confirmation cancels the whole wizard.
class Passo : public QDialog
{
    Q_OBJECT
  public:
    Passo(const Servizi &servizi, QWidget *parent);

    // Closing by the user asks first; cleared only when the wizard closes the dialog itself.
    bool ConfermaChiusura = true;

  public slots:
    // Esc takes the same way as the window frame, so it asks too.
    void reject() override;

  protected:
    void closeEvent(QCloseEvent *event) override;

    const Servizi m_servizi;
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
