// SPDX-License-Identifier: GPL-3.0-or-later
#include "summary/ModuloRiepilogo.h"

#include "app/FormAnteprimaFattura.h"
#include "app/Velbora.h"
#include "archive/IndiceAnno.h"
#include "document/DocumentoFattura.h"
#include "platform/Interazione.h"
#include "summary/TFormAnteprimaRiepilogo.h"
#include "summary/TFormSceltaRiepilogo.h"

ModuloRiepilogo::ModuloRiepilogo(Velbora &programma) : m_programma(programma)
{
    TFormAnteprimaFattura *finestra = programma.FormAnteprimaFattura.get();
    // The summary prints on the program's current printer, the one the main window sets up.
    FormAnteprimaRiepilogo = std::make_unique<TFormAnteprimaRiepilogo>(
        programma.DC, programma.interazione, programma.registro, finestra->Documento->stampante, finestra);
    FormSceltaRiepilogo =
        std::make_unique<TFormSceltaRiepilogo>(programma.DC, programma.interazione, programma.registro,
                                               programma.CartellaProgramma, programma.CartellaModelli,
                                               *FormAnteprimaRiepilogo, finestra);
    FormAnteprimaRiepilogo->valori = [this] {
        Riepilogo::Valori v = FormSceltaRiepilogo->valori();
        v.valuta = m_programma.FormAnteprimaFattura->ValutaPredefinita;
        return v;
    };
}

// The parameters dialog refers to the preview: it goes first.
ModuloRiepilogo::~ModuloRiepilogo()
{
    FormSceltaRiepilogo.reset();
    FormAnteprimaRiepilogo.reset();
}

void ModuloRiepilogo::avvio() { FormSceltaRiepilogo->FormCreate(); }

void ModuloRiepilogo::mostraSceltaRiepilogo()
{
    // Index files of new years may have come, by a commit or a restored backup.
    FormSceltaRiepilogo->EditAnno->aggiorna();
    m_programma.interazione.esegui(FormSceltaRiepilogo.get());
}
