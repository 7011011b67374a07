// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class ClientSmtp;
class Portachiavi;
class QObject;

// The network module's entry points, by the names the program looks them up with.
extern "C" {
ClientSmtp *velbora_rete_client_smtp(QObject *parent);
Portachiavi *velbora_rete_portachiavi(const QString &servizio);
using FunzioneClientSmtp = ClientSmtp *(*)(QObject *parent);
using FunzionePortachiavi = Portachiavi *(*)(const QString &servizio);
}

namespace ModuloRete {
// The module's file name without prefix and suffix, as QLibrary takes it.
inline const QString kNome = QStringLiteral("velbora-rete");
inline constexpr const char *kClientSmtp = "velbora_rete_client_smtp";
inline constexpr const char *kPortachiavi = "velbora_rete_portachiavi";
} // namespace ModuloRete
