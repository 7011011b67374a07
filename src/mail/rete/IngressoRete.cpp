// SPDX-License-Identifier: GPL-3.0-or-later
// The program's network module: the SMTP client and the system's keychain, with the
// libraries they need (Qt's network and TLS, QtKeychain), opened by ClientSmtp::crea and
// Portachiavi::diSistema the first time one is made.
#include "mail/rete/ClientSmtpRete.h"
#include "mail/rete/PortachiaviSistema.h"
#include "mail/rete/ModuloRete.h"

// Linked into the program, nothing is exported.
#ifdef VELBORA_RETE_COLLEGATA
#define VELBORA_INGRESSO
#else
#define VELBORA_INGRESSO Q_DECL_EXPORT
#endif

extern "C" {

VELBORA_INGRESSO ClientSmtp *velbora_rete_client_smtp(QObject *parent)
{
    return new ClientSmtpRete(parent);
}

VELBORA_INGRESSO Portachiavi *velbora_rete_portachiavi(const QString &servizio)
{
    return new PortachiaviSistema(servizio);
}

} // extern "C"
