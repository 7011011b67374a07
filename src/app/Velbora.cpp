#include "app/Velbora.h"

#include "app/FormAnteprimaFattura.h"
#include "masterdata/TFormDatiArticoli.h"
#include "masterdata/TFormDatiClienti.h"
#include "platform/Interazione.h"
#include "platform/RapportoErrori.h"
#include "platform/Registro.h"

Velbora::Velbora(const QString &cartellaProgramma, Registro &reg, Interazione &ui)
    : CartellaProgramma(cartellaProgramma), registro(reg), interazione(ui),
      TitoloApplicazione(RapportoErrori::kTitoloApplicazione), DC(cartellaProgramma)
{
    passo([this] { DC.DataModuleCreate(); });

    FormAnteprimaFattura = std::make_unique<TFormAnteprimaFattura>(*this);
    passo([this] { FormAnteprimaFattura->FormCreate(); });

    // The dialogs exist even when their register file is unreadable: the error is
    // reported and they go on with an empty register.
    FormDatiArticoli = std::make_unique<TFormDatiArticoli>(DC, interazione, registro, finestraPrincipale());
    passo([this] { FormDatiArticoli->FormCreate(); });
    FormDatiClienti = std::make_unique<TFormDatiClienti>(DC, interazione, registro, finestraPrincipale());
    passo([this] { FormDatiClienti->FormCreate(); });
    passo([this] { creaFormCaricaFattura(); });
    passo([this] { creaFormAnteprimaRiepilogo(); });
    passo([this] { creaFormSceltaRiepilogo(); });
    passo([this] { creaFormMailTo(); });
    passo([this] { creaFormServerSmtp(); });

    FormAnteprimaFattura->showMaximized();
}

// The dialogs go before the main window, their parent, and the data module last.
Velbora::~Velbora()
{
    FormDatiClienti.reset();
    FormDatiArticoli.reset();
    FormAnteprimaFattura.reset();
}

void Velbora::passo(const std::function<void()> &azione)
{
    RapportoErrori::protetto(interazione, finestraPrincipale(), azione);
}

QWidget *Velbora::finestraPrincipale() const
{
    return FormAnteprimaFattura.get();
}

bool Velbora::chiudiFinestre()
{
    if (FormDatiArticoli && !FormDatiArticoli->chiudi())
        return false;
    if (FormDatiClienti && !FormDatiClienti->chiudi())
        return false;
    // Hook: the archive subsystem closes FormCaricaFattura here (it has no close step).
    return true;
}

// Hooks: each subsystem creates its dialog here, hidden, parented to the main window.
void Velbora::creaFormCaricaFattura() {}
void Velbora::creaFormAnteprimaRiepilogo() {}
void Velbora::creaFormSceltaRiepilogo() {}
void Velbora::creaFormMailTo() {}
void Velbora::creaFormServerSmtp() {}
