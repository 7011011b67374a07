#pragma once

#include "data/TDC.h"

#include <QString>
#include <functional>
#include <memory>

class Interazione;
class QWidget;
class Registro;
class TFormAnteprimaFattura;
class TFormDatiArticoli;
class TFormDatiClienti;

// The program: owns the data module, the main window and the dialogs that live for the
// whole run. Constructing it runs the start-up; the caller then runs the event loop.
class Velbora
{
  public:
    // cartellaProgramma ends with a separator.
    Velbora(const QString &cartellaProgramma, Registro &registro, Interazione &interazione);
    ~Velbora();
    Velbora(const Velbora &) = delete;
    Velbora &operator=(const Velbora &) = delete;

    // The close steps of the long-lived dialogs at the end of the program, in order.
    // False when one failed: it has shown its error, and the program must not end.
    bool chiudiFinestre();

    const QString CartellaProgramma;
    Registro &registro;
    Interazione &interazione;
    // The application title (task bar, general error report). Kept here rather than as
    // Qt's display name, which Qt would append to every window caption.
    const QString TitoloApplicazione;

    TDC DC;
    std::unique_ptr<TFormAnteprimaFattura> FormAnteprimaFattura;
    // Null only when its creation failed (the error was reported).
    std::unique_ptr<TFormDatiArticoli> FormDatiArticoli;
    std::unique_ptr<TFormDatiClienti> FormDatiClienti;
    // The archive, summary and mail subsystems add here, in start-up order:
    // FormCaricaFattura, FormAnteprimaRiepilogo, FormSceltaRiepilogo, FormMailTo, FormServerSmtp.

  private:
    // Runs a creation step; an error goes to the general error report and start-up goes on.
    void passo(const std::function<void()> &azione);
    QWidget *finestraPrincipale() const;

    // Creation hooks of the dialogs built by the other subsystems.
    void creaFormCaricaFattura();
    void creaFormAnteprimaRiepilogo();
    void creaFormSceltaRiepilogo();
    void creaFormMailTo();
    void creaFormServerSmtp();
};
