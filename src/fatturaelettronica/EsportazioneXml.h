// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class FatturaMostrata;
class Interazione;
class QWidget;
class Registro;
class TDC;

// The electronic invoice as the user gets it: the file of the invoice shown in the main
// window, each one with the next progressive of the settings (Generale, ProgressivoInvio).
namespace FatturaElettronica {

inline const QString kProgressivoInvio = QStringLiteral("ProgressivoInvio");
inline const QString kCartellaXml = QStringLiteral("CartellaFatturaElettronica");

// What writing the file uses: the current invoice, the settings, the dialogs and the data
// folder (with its final separator).
struct Servizi
{
    TDC &dc;
    Registro &registro;
    Interazione &ui;
    QString cartellaDati;
};

// The menu command: the problems when there are any, or what the schema rejects, else the
// save dialog in the folder used last and the file written. Errors of writing throw Errore.
// `fattura` is the invoice shown, put back as stored first.
void esporta(const Servizi &servizi, FatturaMostrata &fattura, QWidget *finestra);

// Writes the file of the current invoice into `cartella` under its own name with the next
// progressive and gives its path. The problems, a file the schema rejects, or a failure to
// write throw Errore.
QString scriviIn(const Servizi &servizi, const QString &cartella);

} // namespace FatturaElettronica
