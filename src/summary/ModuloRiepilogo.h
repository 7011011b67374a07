// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class TFormAnteprimaRiepilogo;
class TFormSceltaRiepilogo;
class Velbora;

// The summaries: FormAnteprimaRiepilogo and FormSceltaRiepilogo, created at start-up in
// this order and living for the whole run.
class ModuloRiepilogo
{
public:
    // Creates the dialogs; never throws.
    explicit ModuloRiepilogo(Velbora &programma);
    ~ModuloRiepilogo();

    // Start-up creation steps that may fail (the parameters dialog loads the current
    // year's index); errors throw Errore and start-up reports them.
    void avvio();

    void mostraSceltaRiepilogo(); // PopupRiepilogoFatture

    std::unique_ptr<TFormAnteprimaRiepilogo> FormAnteprimaRiepilogo;
    std::unique_ptr<TFormSceltaRiepilogo> FormSceltaRiepilogo;

private:
    Velbora &m_programma;
};
