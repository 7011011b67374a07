// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

// A library the program needs for a few rare commands (the ZIP backup, the check of an
// electronic invoice), opened when one of them first runs instead of when the program
// starts: its loading, and that of every library it needs in turn, does not delay the main
// window. Where the build links the library as usual (VELBORA_LIBRERIE_AL_PRIMO_USO unset),
// nothing is opened and the functions are the linked ones.
class LibreriaAlPrimoUso
{
  public:
    // `nomeFile`: the library's name as the system's loader knows it ("libzip.so.4").
    explicit LibreriaAlPrimoUso(QString nomeFile);

    // Opens the library (it stays open until the program ends) and gives each of the
    // functions `risolvi` asks for by name. Throws Errore, naming the library and what
    // failed, when it cannot be opened or lacks a function.
    void carica(const std::function<void(const std::function<void *(const char *)> &cerca)> &risolvi);

  private:
    QString m_nomeFile;
};

// Fills a table of the library's functions, each a member named as the function: linked or
// opened, the code calls them the same way.
#ifdef VELBORA_LIBRERIE_AL_PRIMO_USO
#define VELBORA_RISOLVI(tabella, cerca, nome)                                                                \
    (tabella).nome = reinterpret_cast<decltype((tabella).nome)>((cerca)(#nome))
#else
#define VELBORA_RISOLVI(tabella, cerca, nome) ((void)(cerca), (tabella).nome = &::nome)
#endif
