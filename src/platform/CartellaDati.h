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
};

// Decides the folders of a run. `cartellaProgramma` is the folder of the executable,
// `cartellaUtente` the user's own data location and `modelliInstallati` the folder where
// an installed program finds Report/. Every result ends with a separator. The user's data
// location is made when it is used and missing.
Cartelle scegli(const QString &cartellaProgramma, const QString &cartellaUtente,
                const QString &modelliInstallati, Registro &registro);

// The choice stored by the user, normalised; empty when there is none or the settings
// cannot be opened.
QString sceltaMemorizzata(Registro &registro);

} // namespace CartellaDati
