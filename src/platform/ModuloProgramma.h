// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLibrary>
#include <QString>

// The program's own modules: parts built as libraries of their own that the program opens
// when first needed (the network module), so that the libraries they use are not loaded at
// every start. A module is looked for beside the executable (a build folder, a portable
// copy, Windows), then in the installed modules' folder, then in the folders added here.
namespace ModuloProgramma {

// One more folder to look in, after the others (the tests' build folder).
void aggiungiCartella(const QString &cartella);

// The function `simbolo` of the module `nome` ("velbora-rete", without the system's prefix
// and suffix), opening the module the first time. Null when it cannot be had, with the
// reason in `motivo`. For the user-interface thread.
QFunctionPointer funzione(const QString &nome, const char *simbolo, QString &motivo);

} // namespace ModuloProgramma
