// SPDX-License-Identifier: GPL-3.0-or-later
#include "summary/ModuloRiepilogo.h"

#include "archive/IndiceAnno.h"
#include "platform/Interazione.h"
#include "summary/TFormAnteprimaRiepilogo.h"
#include "summary/TFormSceltaRiepilogo.h"

ModuloRiepilogo::ModuloRiepilogo(TDC &dc, Interazione &ui, Registro &registro, const QString &cartellaDati,
                                 const QString &cartellaModelli, Report::Stampante &stampante, const QString &valuta,
                                 QWidget *finestra)
    : m_ui(ui), m_valuta(valuta)
{
    // The summary prints on the program's current printer, the one the main window sets up.
    FormAnteprimaRiepilogo = std::make_unique<TFormAnteprimaRiepilogo>(dc, ui, registro, stampante, finestra);
    FormSceltaRiepilogo = std::make_unique<TFormSceltaRiepilogo>(dc, ui, registro, cartellaDati, cartellaModelli,
                                                                 finestra);
    FormSceltaRiepilogo->apriAnteprima = [this](const QString &modello) {
        FormAnteprimaRiepilogo->preparaRiepilogo(modello);
        m_ui.esegui(FormAnteprimaRiepilogo.get());
    };
    FormSceltaRiepilogo->apriAnteprimaPeriodo = [this](const QString &modello, const QDate &da, const QDate &a) {
        FormAnteprimaRiepilogo->preparaRiepilogoPeriodo(modello, da, a);
        m_ui.esegui(FormAnteprimaRiepilogo.get());
    };
    FormAnteprimaRiepilogo->valori = [this] {
        Riepilogo::Valori v = FormSceltaRiepilogo->valori();
        v.valuta = m_valuta;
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
    m_ui.esegui(FormSceltaRiepilogo.get());
}
