// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Registro;

// Where the program keeps its files. The data folder holds Data/, Fatture/, MailText.txt
// and the e-mail PDF; the templates (Report/) are installed with the program and only read.
// A portable or copied program keeps everything in its own folder; an installed one, whose
// folder the user may not write or whose templates lie in the shared data folder, keeps the
// data in the user's own data location.
namespace CartellaDati {

// The electronic invoices sent to the exchange system, their receipts and the table of both.
inline const QString kFattureElettroniche = QStringLiteral("FattureElettroniche");

// The setting under Generale that names a data folder chosen by the user; empty or
// missing means the folder chosen at start-up as below.
inline const QString kImpostazione = QStringLiteral("CartellaDati");

// True when a file can be made in `cartella`. Permission bits alone do not tell: an
// administrator ignores them, and a read-only medium or an access list refuses anyway.
bool scrivibile(const QString &cartella);

// `cartella` absolute and clean, with its final separator; empty for an empty text.
QString normalizzata(const QString &cartella);

struct Cartelle
{
    QString dati;        // the data folder of this run
    QString modelli;     // the folder below which Report/ lies
    // The data folder when the user has chosen none: the program folder when it holds the
    // templates (or there are none elsewhere) and is writable, else the user's own.
    QString predefinita;
    // The data folder chosen by the user when it no longer holds Data/ (a removed disk, a
    // renamed folder): this run uses `predefinita` instead, and the user must be told.
    QString sceltaMancante;
    // The data folder chosen by the user when it holds Data/ but nothing can be saved in it
    // (a memory stick made read-only, a folder of another user): the same.
    QString sceltaNonScrivibile;
};

// True when the data below `cartella` can be saved: the folder itself, and Data/ and
// Fatture/ where they are.
bool datiScrivibili(const QString &cartella);

// Decides the folders of a run. `cartellaProgramma` is the folder of the executable,
// `cartellaUtente` the user's own data location and `modelliInstallati` the folder where
// an installed program finds Report/. Every result ends with a separator. The user's data
// location is made, private, when it is used and missing, and made private when it is not.
Cartelle scegli(const QString &cartellaProgramma, const QString &cartellaUtente,
                const QString &modelliInstallati, Registro &registro);

// The choice stored by the user, normalised; empty when there is none or the settings
// cannot be opened.
QString sceltaMemorizzata(Registro &registro);

// True when `cartella` is a folder holding nothing at all, not even hidden files.
bool vuota(const QString &cartella);

// Copies the data of the folder `da` (Data/, Fatture/ and FattureElettroniche/ with everything below them, and
// MailText.txt) into the empty folder `a`, which then holds Data/ even when `da` had none.
// Every file is read back and compared byte for byte with the original, and keeps its time
// of change. Lock files are not copied: they belong to the run that holds them. On a
// failure `a` is left empty again and `errore` says which file failed.
bool copiaDati(const QString &da, const QString &a, QString *errore);
// Removes from `a` what copiaDati made there.
void rimuoviCopia(const QString &a);

// The name of the note left in a folder whose data went elsewhere.
inline const QString kNotaSpostamento = QStringLiteral("Dati spostati.txt");

// Writes that note in `vecchia`: where the data went, and that this folder is no longer in use.
bool scriviNota(const QString &vecchia, const QString &nuova);

} // namespace CartellaDati
