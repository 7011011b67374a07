// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>

class TDC;

// The two files of a stored invoice in Fatture/: the header (.cft) and the lines (.aft),
// named by IndiceAnno::nomeFileFattura.
namespace FileFattura {

// CartellaProgramma + "Fatture/" + base name (without extension).
QString percorsoBase(const QString &cartellaProgramma, int numero, const QString &denominazione,
                     const QDate &data);

// Reads a stored invoice back into the current-invoice tables and sets the header's Numero
// to `numero` (the index's number is the authoritative one). Both files are read before
// either table changes, so a failure leaves the tables as they were. Throws Errore with
// "Impossibile trovare il file relativo alla fattura selezionata\nIl file potrebbe essere
// stato eliminato" when a file cannot be opened, and "Impossibile caricare il file relativo
// alla fattura selezionata.\nIl file potrebbe essere danneggiato" when it is no table file.
void carica(TDC &dc, int numero, const QString &denominazione, const QDate &data);

} // namespace FileFattura
