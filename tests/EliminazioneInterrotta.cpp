// SPDX-License-Identifier: GPL-3.0-or-later
// Deletes one invoice of a data folder as the user does in the load dialog, and ends itself
// with a kill at a chosen moment: the crash tests then check what the next start finds.
//
//   velbora_eliminazione_interrotta CARTELLA ANNO NUMERO si|no MOMENTO [VOLTE]
//
// MOMENTO is "domanda" (the renumbering question open) or a name given to
// PuntoCritico::raggiunto; the kill comes the VOLTE-th time it is reached (default 1).
// Exit code 3: the moment never came.
#include "app/Velbora.h"
#include "archive/IndiceAnno.h"
#include "archive/ModuloArchivio.h"
#include "archive/TFormCaricaFattura.h"
#include "modulodati/TDC.h"
#include "platform/Interazione.h"
#include "platform/PuntoCritico.h"
#include "platform/Registro.h"

#include <QApplication>
#include <QTextStream>
#include <cstdlib>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#endif

namespace {

QByteArray g_momento;
int g_volte = 1;
int g_raggiunto = 0;

[[noreturn]] void uccidi()
{
#ifdef Q_OS_WIN
    TerminateProcess(GetCurrentProcess(), 137);
#else
    std::raise(SIGKILL);
#endif
    std::abort();
}

void momento(const char *nome)
{
    if (g_momento == nome && ++g_raggiunto == g_volte)
        uccidi();
}

class InterazioneEliminazione : public InterazioneSenzaUtente
{
public:
    bool rinumera = true;

    QMessageBox::StandardButton messaggio(QWidget *, const QString &didascalia, const QString &testo,
                                          QMessageBox::Icon, QMessageBox::StandardButtons,
                                          QMessageBox::StandardButton) override
    {
        if (didascalia == u"Aggiorna numero fatture") {
            momento("domanda");
            return rinumera ? QMessageBox::Yes : QMessageBox::No;
        }
        if (didascalia == u"Conferma")
            return QMessageBox::Yes;
        QTextStream(stderr) << didascalia << ": " << testo << '\n';
        return QMessageBox::Ok;
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 6)
        return 2;
    QString cartella = a[1];
    if (!cartella.endsWith(u'/'))
        cartella += u'/';
    g_momento = a[5].toUtf8();
    g_volte = a.size() > 6 ? a[6].toInt() : 1;
    PuntoCritico::gestore = momento;

    RegistroMemoria registro;
    InterazioneEliminazione ui;
    ui.rinumera = a[4] == u"si";
    Velbora programma(cartella, registro, ui);
    TFormCaricaFattura &dialogo = *programma.Archivio->FormCaricaFattura;
    dialogo.EditAnno->aggiorna();
    dialogo.EditAnno->impostaAnno(a[2]);
    if (!programma.DC.TabellaFatture.locate(QStringLiteral("Fattura"), a[3].toInt()))
        return 2;
    dialogo.PulsanteEliminaClick();
    return 3;
}
