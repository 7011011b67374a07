// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The moments at which a kill would leave work half done call raggiunto() with their name.
// The program leaves the handler null; a test program sets it to end itself at a chosen
// moment and so proves that the next start finds the data whole.
namespace PuntoCritico {

using Gestore = void (*)(const char *nome);
inline Gestore gestore = nullptr;

inline void raggiunto(const char *nome)
{
    if (gestore)
        gestore(nome);
}

} // namespace PuntoCritico
