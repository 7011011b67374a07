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

private:
    Velbora &m_programma;
};
