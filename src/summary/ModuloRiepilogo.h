// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

class Interazione;
class QWidget;
class Registro;
class TDC;
class TFormAnteprimaRiepilogo;
class TFormSceltaRiepilogo;
namespace Report {
class Stampante;
}

// The summaries: FormAnteprimaRiepilogo and FormSceltaRiepilogo, created at start-up in
// this order and living for the whole run. The module wires them: the parameters dialog
// asks for the preview, which reads the parameters, and neither knows the other.
class ModuloRiepilogo
{
public:
    // Creates the dialogs; never throws.
    // The summary prints on `stampante`, the program's current printer; `valuta` is the
    // default currency as it is when a summary is prepared.
    ModuloRiepilogo(TDC &dc, Interazione &ui, Registro &registro, const QString &cartellaDati,
                    const QString &cartellaModelli, Report::Stampante &stampante, const QString &valuta, QWidget *finestra);
    ~ModuloRiepilogo();

    // Start-up creation steps that may fail (the parameters dialog loads the current
    // year's index); errors throw Errore and start-up reports them.
    void avvio();

    void mostraSceltaRiepilogo(); // PopupRiepilogoFatture

    std::unique_ptr<TFormAnteprimaRiepilogo> FormAnteprimaRiepilogo;
    std::unique_ptr<TFormSceltaRiepilogo> FormSceltaRiepilogo;

private:
    Interazione &m_ui;
    const QString &m_valuta;
};
