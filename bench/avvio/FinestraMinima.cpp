// SPDX-License-Identifier: GPL-3.0-or-later
// The floor for the start-up time, built with the same compiler and flags as the program and
// shown as it shows its own window (maximised): a main window with the parts every main
// window has, a menu, a toolbar button and a status line, so that it loads and lays out
// fonts as any window with text must. With "--vuota", an empty main window instead.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow finestra;
    finestra.setWindowTitle(QStringLiteral("Finestra minima"));
    finestra.resize(784, 520);
    if (!app.arguments().contains(QStringLiteral("--vuota"))) {
        finestra.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Esci"), &app,
                                                                         &QApplication::quit);
        finestra.addToolBar(QStringLiteral("Strumenti"))->addAction(QStringLiteral("Esci"), &app, &QApplication::quit);
        finestra.statusBar()->showMessage(QStringLiteral("Pronto"));
    }
    finestra.showMaximized();
    return app.exec();
}
