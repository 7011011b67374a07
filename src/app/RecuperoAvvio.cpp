#include "app/RecuperoAvvio.h"

#include "archive/RipristinoArchivio.h"

namespace RecuperoAvvio
{

void esegui(const QString &cartellaDati, QStringList &rapporto)
{
    RipristinoArchivio::recupera(cartellaDati, rapporto);
}

QString testoRapporto(const QStringList &rapporto)
{
    return QStringLiteral("All'avvio Velbora ha trovato lavori interrotti e li ha sistemati:\n\n")
           + rapporto.join(u'\n');
}

}
