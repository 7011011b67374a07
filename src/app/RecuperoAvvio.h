// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Work that an earlier run left half done (the program killed during a deletion, a restore
// or a commit) is finished or undone here, before any invoice of the data folder is read.
// Each thing mended adds one Italian line to `rapporto`; the program shows the lines in one
// message once its main window has appeared, before the user can act on the data.
namespace RecuperoAvvio
{
// Both steps below, one after the other.
void esegui(const QString &cartellaDati, QStringList &rapporto);

// What the first step leaves to the second.
struct Resto
{
    bool orfane = false;       // the stored invoices may be looked through
    int annoEliminazione = 0;  // the year of a deletion finished now, or 0
};

// An interrupted restore or deletion: it decides which files the rest of the data is.
// Cheap when nothing was interrupted, and done before any file of the data is read.
Resto recuperaLavori(const QString &cartellaDati, QStringList &rapporto);
// A commit interrupted between an invoice's files and its row in the year's index: such
// files are moved aside. It lists the invoices and reads the year's index, so the start
// does it after showing the main window and before reading any invoice.
void recuperaOrfane(const QString &cartellaDati, const Resto &resto, QStringList &rapporto);

// The message that shows the report, for the start-up and for tests.
QString testoRapporto(const QStringList &rapporto);
}
