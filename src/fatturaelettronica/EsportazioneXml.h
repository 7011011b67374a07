// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Velbora;
class QWidget;

// The electronic invoice as the user gets it: the file of the invoice shown in the main
// window, each one with the next progressive of the settings (Generale, ProgressivoInvio).
namespace FatturaElettronica {

inline const QString kProgressivoInvio = QStringLiteral("ProgressivoInvio");
inline const QString kCartellaXml = QStringLiteral("CartellaFatturaElettronica");

// The menu command: the problems when there are any, or what the schema rejects, else the
// save dialog in the folder used last and the file written. Errors of writing throw Errore.
void esporta(Velbora &programma, QWidget *finestra);

// Writes the file of the current invoice into `cartella` under its own name with the next
// progressive and gives its path. The problems, a file the schema rejects, or a failure to
// write throw Errore.
QString scriviIn(Velbora &programma, const QString &cartella);

} // namespace FatturaElettronica
