// SPDX-License-Identifier: GPL-3.0-or-later
// A child process for the tests that need a second copy of the program or a run killed at
// a chosen point. It links the program's library and runs the program's own code:
//
//   velbora_figlio blocco CARTELLA              takes the data folder's lock like a start, prints
//                                               PRESO and holds it until its input closes
//   velbora_figlio importa CARTELLA ARCHIVIO [PUNTO N]
//   velbora_figlio esporta CARTELLA ARCHIVIO [PUNTO N]
//                                               starts the program on CARTELLA and runs
//                                               Importa/Esporta Archivio with ARCHIVIO; with PUNTO,
//                                               the process kills itself (SIGKILL) the N-th time
//                                               the critical point PUNTO is reached. Without it,
//                                               prints how often each point was reached.
//
// Every message the program shows is printed as MESSAGGIO|caption|text and answered with OK.

#include "app/Velbora.h"
#include "archive/ArchivioZip.h"
#include "archive/ModuloArchivio.h"
#include "platform/BloccoCartella.h"
#include "platform/Interazione.h"
#include "platform/Registro.h"

#include <QApplication>
#include <QMap>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#endif

namespace {

class InterazioneStampata : public InterazioneSenzaUtente
{
  public:
    QString archivio;

    QMessageBox::StandardButton messaggio(QWidget *, const QString &didascalia, const QString &testo,
                                          QMessageBox::Icon, QMessageBox::StandardButtons,
                                          QMessageBox::StandardButton) override
    {
        std::printf("MESSAGGIO|%s|%s\n", didascalia.toUtf8().constData(), testo.toUtf8().constData());
        std::fflush(stdout);
        return QMessageBox::Ok;
    }
    QString fileDaAprire(QWidget *, const QString &, const QString &, const QString &, QString *) override
    {
        return archivio;
    }
    QString fileDaSalvare(QWidget *, const QString &, const QString &, const QString &, QString *) override
    {
        return archivio;
    }
};

std::string g_bersaglio;
int g_volte = 0;
QMap<QString, int> g_contati;

void muori()
{
    std::fflush(stdout);
#ifdef Q_OS_WIN
    TerminateProcess(GetCurrentProcess(), 9);
#else
    std::raise(SIGKILL);
#endif
}

void punto(const char *nome)
{
    ++g_contati[QString::fromLatin1(nome)];
    if (!g_bersaglio.empty() && g_bersaglio == nome && --g_volte == 0)
        muori();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList a = QCoreApplication::arguments();
    if (a.size() < 3)
        return 2;
    const QString comando = a.at(1);
    QString cartella = a.at(2);
    if (!cartella.endsWith(u'/'))
        cartella += u'/';
    InterazioneStampata ui;

    if (comando == u"blocco") {
        BloccoCartella blocco(cartella);
        if (!blocco.prendiOAvvisa(ui))
            return 1;
        std::printf("PRESO\n");
        std::fflush(stdout);
        std::string riga;
        while (std::getline(std::cin, riga)) {
        }
        return 0;
    }

    if ((comando != u"importa" && comando != u"esporta") || a.size() < 4)
        return 2;
    ui.archivio = a.at(3);
    if (a.size() >= 6) {
        g_bersaglio = a.at(4).toStdString();
        g_volte = a.at(5).toInt();
    }
    ArchivioZip::puntoCritico = punto;
    RegistroMemoria registro;
    Velbora programma(cartella, registro, ui);
    if (comando == u"importa")
        programma.Archivio->importaArchivio();
    else
        programma.Archivio->esportaArchivio();
    for (auto it = g_contati.cbegin(); it != g_contati.cend(); ++it)
        std::printf("PUNTO|%s|%d\n", it.key().toUtf8().constData(), it.value());
    std::fflush(stdout);
    return 0;
}
