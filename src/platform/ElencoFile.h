// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Listing of a folder that holds many files (Fatture/ holds two for every invoice ever
// stored): one pass, in the order the file system gives, without QFileInfo per entry.
namespace ElencoFile {

// The names of the files (regular files, or links to them) in `cartella` that begin with
// `prefisso` (case counts), as QDir::Files lists them but unsorted. Empty when the folder
// cannot be read.
QStringList nomi(const QString &cartella, const QString &prefisso);

} // namespace ElencoFile
