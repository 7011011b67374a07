// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// Deleting a stored invoice, with or without renumbering the later ones of its year, as one
// operation that a kill at any moment cannot leave half done.
//
// Before the first file is touched a journal is written beside the year indexes
// (Data/Eliminazione.giornale): what is deleted, every rename old -> new, and the year index
// as it must end. Every file then goes through a temporary name of its own in Fatture/
// (first all of them away, then all of them to their new names), so that doing a step again
// after a kill can always tell whether it was done, even where a new name is the old name of
// another invoice. The index is saved last, then the journal goes. A journal found at
// start-up is finished, or, when a file cannot be moved, everything is put back as it was.
namespace EliminazioneFattura {

struct Piano
{
    int anno = 0;
    QString nome;                                 // the deleted invoice's name, for the user
    QString eliminata;                            // its base name in Fatture/, no extension
    QList<std::pair<QString, QString>> rinomine;  // base names in Fatture/, old -> new, in order
    QByteArray indice;                            // the year index file as it must end
};

enum class Esito {
    Eseguita,  // the invoice is gone, the renames done, the index saved
    Annullata, // nothing changed: every file and the index are as before
    Sospesa,   // a file could be neither moved on nor back: the journal stays for the next start
};

QString percorsoGiornale(const QString &cartella);

// Carries out the plan. `cartella` is the data folder, with its final separator.
Esito esegui(const QString &cartella, const Piano &piano);

// At start-up: a journal left by a killed run is finished or undone; one line for the
// report says which. Gives back the year of that deletion, 0 when there was none.
int recupera(const QString &cartella, QStringList &rapporto);

} // namespace EliminazioneFattura
