// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Velbora.h"
#include "platform/BloccoCartella.h"
#include "platform/CartellaDati.h"
#include "platform/Interazione.h"
#include "platform/Registro.h"
#include "platform/Traduzione.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

// Where an installed program finds Report/, relative to the folder of the executable;
// set by the build to match its install layout.
#ifndef VELBORA_MODELLI_INSTALLATI
#define VELBORA_MODELLI_INSTALLATI "."
#endif

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The name of the user's data location, and on Wayland of the desktop entry.
    QCoreApplication::setApplicationName(QStringLiteral("Velbora"));
    QGuiApplication::setDesktopFileName(QStringLiteral("velbora"));
    // The program's icon is set once the main window is on the screen (Velbora's start-up).
    Traduzione::installaItaliano(app);

    RegistroQt registro;
    InterazioneQt interazione;
    const QDir programma(QCoreApplication::applicationDirPath());
    // Once more after the data has been moved: the folders are decided again.
    for (;;) {
        const CartellaDati::Cartelle cartelle = CartellaDati::scegli(
            programma.path() + u'/', QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
            programma.filePath(QStringLiteral(VELBORA_MODELLI_INSTALLATI)), registro);
        // Held until this run of the program ends, after the program object is gone.
        BloccoCartella blocco(cartelle.dati);
        if (!blocco.prendiOAvvisa(interazione))
            return 1;
        Velbora velbora(cartelle, registro, interazione);
        const int esito = app.exec();
        if (!velbora.Riavvio)
            return esito;
    }
}
