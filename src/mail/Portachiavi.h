// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

// The operating system's keychain (Windows Credential Manager, macOS Keychain, the Secret
// Service on Linux), for the SMTP password. Each call waits for its answer; the user may
// be asked by the system to unlock the keychain meanwhile.
class Portachiavi
{
  public:
    enum class Esito { Ok, NonTrovata, NonDisponibile };

    virtual ~Portachiavi() = default;

    // The system's keychain through QtKeychain, in the program's network module (opened
    // here the first time); it never falls back to a file or the settings store. When the
    // module cannot be opened, a keychain that is never available.
    static std::unique_ptr<Portachiavi> diSistema(const QString &servizio = QStringLiteral("Velbora"));
    virtual Esito leggi(const QString &chiave, QString &password) = 0;
    virtual bool scrivi(const QString &chiave, const QString &password) = 0;
    virtual bool elimina(const QString &chiave) = 0;
};

