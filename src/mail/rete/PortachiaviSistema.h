// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mail/Portachiavi.h"

// Through QtKeychain; never falls back to a file or the settings store.
class PortachiaviSistema : public Portachiavi
{
  public:
    explicit PortachiaviSistema(QString servizio);
    Esito leggi(const QString &chiave, QString &password) override;
    bool scrivi(const QString &chiave, const QString &password) override;
    bool elimina(const QString &chiave) override;

  private:
    QString m_servizio;
};
