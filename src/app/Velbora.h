// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "modulodati/TDC.h"
#include "platform/CartellaDati.h"
#include "platform/Impostazioni.h"

#include <QString>
#include <functional>
#include <memory>

class FatturaMostrata;
class Interazione;
class ModuloArchivio;
class ModuloAutocomposizione;
class ModuloGuida;
class ModuloMail;
class ModuloPec;
class ModuloRiepilogo;
class QWidget;
class Registro;
class TFormAnteprimaFattura;
class TFormDatiArticoli;
class TFormDatiClienti;

// The program: owns the data module, the invoice shown, the main window and the dialogs
// that live for the whole run, and is the one place that knows every module: each module
// receives from here the services it uses. Constructing it runs the start-up; the caller
// then runs the event loop.
class Velbora
{
  public:
    // cartellaProgramma ends with a separator and holds both the data and Report/.
    Velbora(const QString &cartellaProgramma, Registro &registro, Interazione &interazione);
    // The folders as decided at start-up by CartellaDati::scegli.
    Velbora(const CartellaDati::Cartelle &cartelle, Registro &registro, Interazione &interazione);
    ~Velbora();
    Velbora(const Velbora &) = delete;
    Velbora &operator=(const Velbora &) = delete;

    // The close steps of the long-lived dialogs at the end of the program, in order.
    // False when one failed: it has shown its error, and the program must not end.
    bool chiudiFinestre();

    // The data folder (Data/, Fatture/, MailText.txt, the e-mail PDF), with its final
    // separator: the program folder when it is writable, else the user's own data location,
    // or the folder the user chose.
    const QString CartellaProgramma;
    // The folder below which the templates lie (Report/), with its final separator.
    const QString CartellaModelli;
    // The data folder used when the user has chosen none.
    const QString CartellaDatiPredefinita;
    Registro &registro;
    Interazione &interazione;
    // The application title (task bar, general error report). Kept here rather than as
    // Qt's display name, which Qt would append to every window caption.
    const QString TitoloApplicazione;
    // Set when the data has been moved to another folder: the main window has closed without
    // asking, and the caller starts the program again, which then uses the new folder.
    bool Riavvio = false;
    // Set once start-up is complete: every module exists and the data has been checked.
    bool Avviato = false;

    TDC DC;
    // The settings the program keeps at hand (SMTP server and port, default currency),
    // read at start-up; the dialogs that change them update them with the registry.
    Impostazioni::Generali Generali;
    // The invoice shown in the main window; never null.
    std::unique_ptr<FatturaMostrata> Fattura;
    std::unique_ptr<TFormAnteprimaFattura> FormAnteprimaFattura;
    // Null only when its creation failed (the error was reported).
    std::unique_ptr<TFormDatiArticoli> FormDatiArticoli;
    std::unique_ptr<TFormDatiClienti> FormDatiClienti;
    // The subsystems with their dialogs, in start-up order; never null after start-up.
    std::unique_ptr<ModuloAutocomposizione> Autocomposizione;
    std::unique_ptr<ModuloArchivio> Archivio;    // FormCaricaFattura, backup
    std::unique_ptr<ModuloRiepilogo> Riepilogo;  // FormAnteprimaRiepilogo, FormSceltaRiepilogo
    std::unique_ptr<ModuloMail> Mail;            // FormMailTo, FormServerSmtp
    std::unique_ptr<ModuloPec> Pec;              // FormServerPec, the electronic invoice to SdI
    // The built-in guide, opened by the Help menu and by F1 in any window.
    std::unique_ptr<ModuloGuida> Guida;

  private:
    // Runs a creation step; an error goes to the general error report and start-up goes on.
    void passo(const std::function<void()> &azione);
    QWidget *finestraPrincipale() const;
    // Runs the events until the main window, just shown, has been drawn on the screen;
    // the user's input stays queued.
    void attendiPrimoDisegno();

};
