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

  private:
    // For a modification: true when the current-invoice tables hold the shown invoice
    // (perhaps with the edits of a cancelled Modifica) rather than what a cancelled Nuova
    // left there.
    bool tabelleDellaMostrata() const;

    Velbora &m_programma;
};
