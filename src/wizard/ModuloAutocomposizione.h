// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Velbora;

// The invoice wizard: its three steps, created anew each time, and the commit.
class ModuloAutocomposizione
{
  public:
    explicit ModuloAutocomposizione(Velbora &programma);

    // Opens wizard step 1 (Nuova and Modifica: the main window has set InModifica and,
    // for Nuova, emptied the current-invoice tables). Errors throw Errore.
    void apri();

    // Puts the shown invoice back into the current-invoice tables when they hold something
    // else (what a cancelled Nuova left there). False, after telling the user, when its
    // files cannot be read.
    bool ricaricaMostrata();

    // For what leaves the program (export, e-mail, electronic invoice): puts the shown
    // invoice back exactly as stored whenever a wizard has been opened since it was
    // committed or loaded. False, after telling the user, when its files cannot be read.
    bool ripristinaMostrata();

  private:
    // For a modification: true when the current-invoice tables hold the shown invoice
    // (perhaps with the edits of a cancelled Modifica) rather than what a cancelled Nuova
    // left there.
    bool tabelleDellaMostrata() const;
    bool caricaMostrata();
    // True when the shown invoice's number is on more than one row of its year's index file.
    bool numeroDoppio() const;

    Velbora &m_programma;
};
