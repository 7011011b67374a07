// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LibreriaAlPrimoUso.h"

#include "platform/Errore.h"

#include <QLibrary>

// Resolves a caller's table of functions from a library opened by name, or leaves the table to the
// linked functions, as the build decides. The caller's callback drives the lookups, and failures
// come out as exceptions.
LibreriaAlPrimoUso::LibreriaAlPrimoUso(QString nomeFile) : m_nomeFile(std::move(nomeFile)) {}

void LibreriaAlPrimoUso::carica(const std::function<void(const std::function<void *(const char *)> &)> &risolvi)
{
#ifdef VELBORA_LIBRERIE_AL_PRIMO_USO
    // Never unloaded: the functions are kept and used again.
    QLibrary libreria(m_nomeFile);
    // Destroying a QLibrary does not unload it, so the resolved pointers outlive this local
    // object.
    if (!libreria.load())
        throw Errore(QStringLiteral("Cannot load %1: %2").arg(m_nomeFile, libreria.errorString()));
    QString mancante;
    risolvi([&](const char *nome) -> void * {
        QFunctionPointer f = libreria.resolve(nome);
        // Just the first missing name is kept; the callback still runs to its end before the throw
        // below.
        if (!f && mancante.isEmpty())
            mancante = QString::fromLatin1(nome);
        return reinterpret_cast<void *>(f);
    });
    if (!mancante.isEmpty())
        throw Errore(QStringLiteral("Cannot load %1: %2 missing").arg(m_nomeFile, mancante));
#else
    risolvi([](const char *) -> void * { return nullptr; });
#endif
}
