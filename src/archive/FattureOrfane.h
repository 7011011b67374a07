// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class Table;

// Invoice files that no row of their year's index names: a commit killed between writing the
// invoice's files and saving the index leaves such a pair, and the next invoice of the year
// would take its number. They are moved, never deleted, to Fatture/Recuperate/.
namespace FattureOrfane {

QString cartellaRecuperate(const QString &cartella);

// Moves the invoice files of `anno` (the year in their name) that no row of `indice` names;
// with `numero` > 0 only those of that number. Gives back the base names moved. The table's
// current row is kept.
QStringList sposta(const QString &cartella, Table &indice, int anno, int numero = 0);

// At start-up, for `anno`: the index is read from its file (none: no row); an index that
// cannot be read moves nothing. One line for the report per invoice moved.
void recupera(const QString &cartella, int anno, QStringList &rapporto);

} // namespace FattureOrfane
