// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "wizard/PassiComuni.h"

#include <QString>
#include <functional>

class FatturaMostrata;
class Interazione;
class QWidget;
class Registro;
class TDC;

// The invoice wizard: its three steps, created anew each time, and the commit.
class ModuloAutocomposizione
{
  public:
    // `valuta` is the program's default currency, read when a line is written; the steps
    // are the children of `finestra`.
    ModuloAutocomposizione(TDC &dc, Interazione &ui, Registro &registro, const QString &cartellaDati,
                           FatturaMostrata &fattura, const QString &valuta, QWidget *finestra);

    // Opens wizard step 1 (Nuova and Modifica: the main window has set InModifica and,
    // for Nuova, emptied the current-invoice tables). Errors throw Errore.
    void apri();
    // Opens the wizard on a copy of the invoice shown, dated today, to be committed under the
    // next number of its year: a new invoice like it (Duplica), or the credit note that
    // cancels it in whole or in part (Nota di credito). Errors throw Errore.
    void apriDuplicato();
    void apriNotaDiCredito();

    // Set by the main window before apri(): the wizard modifies the invoice shown.
    bool InModifica = false;
    // Saves the customer register (a customer added in step 1 is saved at once).
    std::function<void()> salvaClienti;

    // What the steps receive.
    Passi::Servizi servizi() const;

  private:
    // True when the shown invoice's number is on more than one row of its year's index file.
    bool numeroDoppio() const;
    void apriCopia(bool notaDiCredito);
    void mostraPasso1();

    TDC &m_dc;
    Interazione &m_ui;
    Registro &m_registro;
    const QString m_cartellaDati;
    FatturaMostrata &m_fattura;
    const QString &m_valuta;
    QWidget *m_finestra;
};
