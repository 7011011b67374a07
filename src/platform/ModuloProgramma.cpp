// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ModuloProgramma.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QStringList>

// Where an installed program finds its modules, relative to the folder of the executable;
// set by the build to match its install layout.
#ifndef VELBORA_MODULI_INSTALLATI
#define VELBORA_MODULI_INSTALLATI "."
#endif

namespace ModuloProgramma {

namespace {

QStringList &cartelleAggiunte()
{
    static QStringList cartelle;
    return cartelle;
}

} // namespace

void aggiungiCartella(const QString &cartella)
{
    if (!cartelleAggiunte().contains(cartella))
        cartelleAggiunte().append(cartella);
}

QFunctionPointer funzione(const QString &nome, const char *simbolo, QString &motivo)
{
    // Opened once and never closed: what it made may live until the program ends.
    static QHash<QString, QLibrary *> aperti;
    QLibrary *modulo = aperti.value(nome);
    if (!modulo) {
        const QDir programma(QCoreApplication::applicationDirPath());
        QStringList cartelle{programma.path(), programma.filePath(QStringLiteral(VELBORA_MODULI_INSTALLATI))};
        cartelle += cartelleAggiunte();
        QStringList errori;
        for (const QString &cartella : cartelle) {
            auto *l = new QLibrary(QDir(cartella).filePath(nome));
            if (l->load()) {
                modulo = l;
                break;
            }
            errori << l->errorString();
            delete l;
        }
        if (!modulo) {
            motivo = QStringLiteral("Cannot load the module %1: %2").arg(nome, errori.join(QStringLiteral("; ")));
            return nullptr;
        }
        aperti.insert(nome, modulo);
    }
    QFunctionPointer f = modulo->resolve(simbolo);
    if (!f)
        motivo = QStringLiteral("The module %1 lacks %2").arg(modulo->fileName(), QString::fromLatin1(simbolo));
    return f;
}

} // namespace ModuloProgramma
