// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RecuperoAvvio.h"

namespace RecuperoAvvio
{

void esegui(const QString &cartellaDati, QStringList &rapporto)
{
    Q_UNUSED(cartellaDati);
    Q_UNUSED(rapporto);
}

QString testoRapporto(const QStringList &rapporto)
{
    return QStringLiteral("All'avvio Velbora ha trovato lavori interrotti e li ha sistemati:\n\n")
           + rapporto.join(u'\n');
}

}
