// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RecuperoAvvio.h"

#include "archive/EliminazioneFattura.h"
#include "archive/FattureOrfane.h"
#include "archive/RipristinoArchivio.h"

#include <QDate>
#include <QFileInfo>

namespace RecuperoAvvio
{

void esegui(const QString &cartellaDati, QStringList &rapporto)
{
    recuperaOrfane(cartellaDati, recuperaLavori(cartellaDati, rapporto), rapporto);
}

Resto recuperaLavori(const QString &cartellaDati, QStringList &rapporto)
{
    // An interrupted restore first: it decides which data the rest works on.
    RipristinoArchivio::recupera(cartellaDati, rapporto);
    // Then a deletion: until it is finished, its renamed files have no row.
    Resto resto;
    resto.annoEliminazione = EliminazioneFattura::recupera(cartellaDati, rapporto);
    // One that could not be finished keeps its files where its journal expects them.
    resto.orfane = !QFileInfo::exists(EliminazioneFattura::percorsoGiornale(cartellaDati));
    return resto;
}

void recuperaOrfane(const QString &cartellaDati, const Resto &resto, QStringList &rapporto)
{
    if (!resto.orfane)
        return;
    const int annoCorrente = QDate::currentDate().year();
    FattureOrfane::recupera(cartellaDati, annoCorrente, rapporto);
    if (resto.annoEliminazione > 0 && resto.annoEliminazione != annoCorrente)
        FattureOrfane::recupera(cartellaDati, resto.annoEliminazione, rapporto);
}

QString testoRapporto(const QStringList &rapporto)
{
    return QStringLiteral("All'avvio Velbora ha trovato lavori rimasti a metà da un'esecuzione interrotta:\n\n")
           + rapporto.join(u'\n');
}

}
