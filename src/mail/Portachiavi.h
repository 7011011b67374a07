// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The operating system's keychain (Windows Credential Manager, macOS Keychain, the Secret
// Service on Linux), for the SMTP password. Each call waits for its answer; the user may
// be asked by the system to unlock the keychain meanwhile.
class Portachiavi
{
  public:
    enum class Esito { Ok, NonTrovata, NonDisponibile };

    virtual ~Portachiavi() = default;
    virtual Esito leggi(const QString &chiave, QString &password) = 0;
    virtual bool scrivi(const QString &chiave, const QString &password) = 0;
    virtual bool elimina(const QString &chiave) = 0;
};

// Through QtKeychain; never falls back to a file or the settings store.
class PortachiaviSistema : public Portachiavi
{
  public:
    explicit PortachiaviSistema(QString servizio = QStringLiteral("Velbora"));
    Esito leggi(const QString &chiave, QString &password) override;
    bool scrivi(const QString &chiave, const QString &password) override;
    bool elimina(const QString &chiave) override;

  private:
    QString m_servizio;
};
