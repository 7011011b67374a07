// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Velbora.h"

#include "app/FormAnteprimaFattura.h"
#include "app/RecuperoAvvio.h"
#include "archive/ModuloArchivio.h"
#include "mail/ModuloMail.h"
#include "summary/ModuloRiepilogo.h"
#include "wizard/ModuloAutocomposizione.h"
#include "masterdata/TFormDatiArticoli.h"
#include "masterdata/TFormDatiClienti.h"
#include "platform/FiltroCp1252.h"
#include "platform/Interazione.h"
#include "platform/RapportoErrori.h"
#include "platform/Riservatezza.h"
#include "platform/Registro.h"

#include <QDir>

Velbora::Velbora(const QString &cartellaProgramma, Registro &reg, Interazione &ui)
    : Velbora(CartellaDati::Cartelle{cartellaProgramma, cartellaProgramma, cartellaProgramma, {}, {}}, reg, ui)
{
}

Velbora::Velbora(const CartellaDati::Cartelle &cartelle, Registro &reg, Interazione &ui)
    : CartellaProgramma(cartelle.dati), CartellaModelli(cartelle.modelli),
      CartellaDatiPredefinita(cartelle.predefinita), registro(reg), interazione(ui),
      TitoloApplicazione(RapportoErrori::kTitoloApplicazione), DC(cartelle.dati)
{
    // Every text field of every window, now and later, keeps to what the files can hold.
    FiltroCp1252::installa();

    // Working silently in another folder would look like lost invoices: say so first.
    if (!cartelle.sceltaMancante.isEmpty())
        interazione.messaggio(nullptr, QStringLiteral("Attenzione"),
                              QStringLiteral("La cartella dati scelta non è disponibile:\n%1\n"
                                             "Velbora usa per ora la cartella:\n%2")
                                  .arg(QDir::toNativeSeparators(cartelle.sceltaMancante),
                                       QDir::toNativeSeparators(cartelle.dati)),
                              QMessageBox::Warning, QMessageBox::Ok);
    if (!cartelle.sceltaNonScrivibile.isEmpty())
        interazione.messaggio(nullptr, QStringLiteral("Attenzione"),
                              QString::fromUtf8("Non è possibile scrivere nella cartella dati scelta:\n%1\n"
                                                "Velbora usa per ora la cartella:\n%2")
                                  .arg(QDir::toNativeSeparators(cartelle.sceltaNonScrivibile),
                                       QDir::toNativeSeparators(cartelle.dati)),
                              QMessageBox::Warning, QMessageBox::Ok);

    // An interrupted deletion, restore or commit is finished before any file is read.
    QStringList rapportoAvvio;
    passo([&] { RecuperoAvvio::esegui(CartellaProgramma, rapportoAvvio); });
    // What an older version left readable by every user of the computer is closed.
    Riservatezza::proteggiDati(CartellaProgramma);

    passo([this] { DC.DataModuleCreate(); });

    FormAnteprimaFattura = std::make_unique<TFormAnteprimaFattura>(*this);
    passo([this] { FormAnteprimaFattura->FormCreate(); });

    // The dialogs exist even when their register file is unreadable: the error is
    // reported and they go on with an empty register.
    FormDatiArticoli = std::make_unique<TFormDatiArticoli>(DC, interazione, registro, finestraPrincipale());
    passo([this] { FormDatiArticoli->FormCreate(); });
    FormDatiClienti = std::make_unique<TFormDatiClienti>(DC, interazione, registro, finestraPrincipale());
    passo([this] { FormDatiClienti->FormCreate(); });
    // FormCaricaFattura; FormAnteprimaRiepilogo and FormSceltaRiepilogo; FormMailTo and
    // FormServerSmtp, in this order.
    Autocomposizione = std::make_unique<ModuloAutocomposizione>(*this);
    Archivio = std::make_unique<ModuloArchivio>(*this);
    passo([this] { Archivio->avvio(); });
    Riepilogo = std::make_unique<ModuloRiepilogo>(*this);
    passo([this] { Riepilogo->avvio(); });
    Mail = std::make_unique<ModuloMail>(*this);
    passo([this] { Mail->avvio(); });

    if (!rapportoAvvio.isEmpty())
        interazione.messaggio(nullptr, QStringLiteral("Attenzione"), RecuperoAvvio::testoRapporto(rapportoAvvio),
                              QMessageBox::Information, QMessageBox::Ok);

    FormAnteprimaFattura->showMaximized();
}

// The dialogs go before the main window, their parent, and the data module last.
Velbora::~Velbora()
{
    Mail.reset();
    Riepilogo.reset();
    Archivio.reset();
    Autocomposizione.reset();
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
    if (Archivio && !Archivio->chiudi())
        return false;
    return true;
}

