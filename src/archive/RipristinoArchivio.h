// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "archive/ArchivioZip.h"

#include <QString>
#include <QStringList>

// Restoring a backup whole or not at all. The archive is first extracted and checked in a
// staging folder beside Data/ and Fatture/; then a journal in that folder is written, and
// from that moment the old Data/ and Fatture/ are moved into a dated copy and the new ones
// put in their place. A run killed at any moment leaves either the staging folder without
// a journal (the old data is untouched: the folder is removed) or a journal, which the next
// start follows to the end (or, when a step keeps failing, back to the old data). Nothing
// reads the data before that, so no run ever sees a mix of old and new files.
//
// The lock file of Data/ never moves: the copy that restores keeps its folder locked.
namespace RipristinoArchivio {

// The staging folder, in the data folder.
inline const QString kCartellaTemporanea = QStringLiteral("Ripristino in corso");

// Extracts the whole archive into the staging folder (replacing a leftover one that holds no
// journal). On anything but Esito::Estratta without damaged entries the staging folder is
// removed again and the data is untouched. Throws Errore when the staging folder cannot be
// written (also then nothing of the data changed) or when an interrupted restore is still
// pending.
ArchivioZip::Estrazione prepara(const QString &cartellaDati, const QString &archivio);

// The staging folder's copy of a file of the data folder ("Data/Clienti.DAT"), to be checked
// before the swap.
QString percorsoPreparato(const QString &cartellaDati, const QString &relativo);

// Removes the staging folder of a restore that is not going on.
void scarta(const QString &cartellaDati);

// Puts the prepared data in place of Data/ and Fatture/. Gives the folder that keeps the
// replaced data (empty when there was none). Throws Errore when a step failed: the old data
// was then put back.
QString sostituisci(const QString &cartellaDati);

// At start-up: a restore interrupted before its journal is cleaned away, one interrupted
// after it is finished (or undone); each adds one Italian line to `rapporto`.
void recupera(const QString &cartellaDati, QStringList &rapporto);

} // namespace RipristinoArchivio
