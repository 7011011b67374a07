// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/Portachiavi.h"

#include "mail/rete/ModuloRete.h"
#include "platform/ModuloProgramma.h"

namespace {

// Stands in for the system's keychain when the network module cannot be opened.
class PortachiaviAssente : public Portachiavi
{
  public:
    // Gets a keychain from the network module, linked in or looked up at run time, or else falls
    // back to one that refuses each call and leaves the password argument untouched.
    Esito leggi(const QString &, QString &) override { return Esito::NonDisponibile; }
    bool scrivi(const QString &, const QString &) override { return false; }
    bool elimina(const QString &) override { return false; }
};

} // namespace

std::unique_ptr<Portachiavi> Portachiavi::diSistema(const QString &servizio)
{
#ifdef VELBORA_RETE_COLLEGATA
    return std::unique_ptr<Portachiavi>(velbora_rete_portachiavi(servizio));
#else
    QString motivo;
    // The cast must match the signature of the function found under kPortachiavi; the unique_ptr
    // takes over the pointer it returns.
    if (QFunctionPointer f = ModuloProgramma::funzione(ModuloRete::kNome, ModuloRete::kPortachiavi, motivo))
        return std::unique_ptr<Portachiavi>(reinterpret_cast<FunzionePortachiavi>(f)(servizio));
    return std::make_unique<PortachiaviAssente>();
#endif
}
