// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The backup archive: a standard ZIP file holding Data/ and Fatture/ of the program folder.
namespace ArchivioZip {

// Called at the points where a killed run must leave every file whole, so that tests can
// kill a run there. The program leaves it null.
inline void (*puntoCritico)(const char *punto) = nullptr;

// Writes a new archive of every file below Data/ and Fatture/ of `cartellaProgramma` (the
// lock file aside), each under its relative path ("Data/Ditta.DAT"), deflated at level 9.
// An existing archive is replaced whole, and only when everything was written: nothing of
// its old entries stays. Throws Errore on any failure (an existing file that is not a ZIP
// archive is left alone).
void esporta(const QString &cartellaProgramma, const QString &archivio);

struct Estrazione
{
    enum class Esito { Estratta, ArchivioMancante, ArchivioNonValido };
    Esito esito = Esito::Estratta;
    QStringList danneggiate; // entries that could not be read; their files were left as they were
};

// Extracts the archive's files below Data/ and Fatture/ into `cartellaProgramma`, creating
// folders and replacing existing files, each written atomically. A missing or unreadable
// archive is an Esito, not an error; a file that cannot be written throws Errore (files
// extracted before it stay). Entries voceAmmessa refuses, and all but plain files, are skipped.
Estrazione estrai(const QString &cartellaProgramma, const QString &archivio);

// The path relative to the program folder where an entry may be extracted, or nothing
// when the entry would land anywhere else than a file below Data/ or Fatture/: absolute
// paths, drive letters, "..", folders, names a file system would read otherwise, and the
// lock file of Data/.
std::optional<QString> voceAmmessa(const QString &nome);

} // namespace ArchivioZip
