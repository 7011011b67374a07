// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Work that an earlier run left half done (the program killed during a deletion, a restore
// or a commit) is finished or undone here, before anything of the data folder is read.
// Each thing mended adds one Italian line to `rapporto`; the program shows the lines in one
// message before its main window appears.
namespace RecuperoAvvio
{
void esegui(const QString &cartellaDati, QStringList &rapporto);

// The message that shows the report, for the start-up and for tests.
QString testoRapporto(const QStringList &rapporto);
}
