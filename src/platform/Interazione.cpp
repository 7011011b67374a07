// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Interazione.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// After a modal window closes, the window the user goes back to gets the keyboard: the
// modal dialog still open, else the closed one's own window. Some window managers focus
// no window at all when two dialogs close one right after the other, and a user without
// a mouse would be left stranded.
void riattiva(QWidget *genitore)
{
    QWidget *ritorno = QApplication::activeModalWidget();
    if (!ritorno && genitore)
        ritorno = genitore->window();
    if (ritorno && ritorno->isVisible())
        ritorno->activateWindow();
}

} // namespace

QString filtroPerEstensione(const QStringList &filtri, const QString &estensione)
{
    static const QRegularExpression schema(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    for (const QString &filtro : filtri) {
        for (auto it = schema.globalMatch(filtro); it.hasNext();) {
            if (it.next().captured(1).compare(estensione, Qt::CaseInsensitive) == 0)
                return filtro;
        }
    }
    return QString();
}

QMessageBox::StandardButton InterazioneQt::messaggio(QWidget *parent, const QString &didascalia,
                                                     const QString &testo, QMessageBox::Icon icona,
                                                     QMessageBox::StandardButtons pulsanti,
                                                     QMessageBox::StandardButton predefinito)
{
    QMessageBox box(icona, didascalia, testo, pulsanti, parent);
    if (predefinito != QMessageBox::NoButton)
        box.setDefaultButton(predefinito);
    const int r = box.exec();
    riattiva(parent);
    return QMessageBox::StandardButton(r);
}

int InterazioneQt::esegui(QDialog *dialogo)
{
    const int r = dialogo->exec();
    riattiva(dialogo->parentWidget());
    return r;
}

QString InterazioneQt::fileDaAprire(QWidget *parent, const QString &didascalia, const QString &cartella,
                                    const QString &filtri, QString *filtroScelto)
{
    return QFileDialog::getOpenFileName(parent, didascalia, cartella, filtri, filtroScelto);
}

QString InterazioneQt::cartellaDaScegliere(QWidget *parent, const QString &didascalia, const QString &cartella)
{
    return QFileDialog::getExistingDirectory(parent, didascalia, cartella);
}

QString InterazioneQt::fileDaSalvare(QWidget *parent, const QString &didascalia, const QString &proposto,
                                     const QString &filtri, QString *filtroScelto)
{
    QFileDialog dlg(parent, didascalia, proposto, filtri);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // The program asks its own questions about existing files.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    if (filtroScelto && !filtroScelto->isEmpty())
        dlg.selectNameFilter(*filtroScelto);
    // The type list follows the extension as it is typed: "riepilogo.csv" shows the CSV
    // type before the user presses Salva. Only the program's own dialog lets us watch the
    // name; a system dialog keeps its own ways.
    if (auto *nome = dlg.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        QObject::connect(nome, &QLineEdit::textEdited, &dlg, [&dlg, nome](const QString &testo) {
            const QString tipo = QFileInfo(testo).suffix().toLower();
            if (tipo.isEmpty())
                return;
            const QString voce = filtroPerEstensione(dlg.nameFilters(), tipo);
            if (!voce.isEmpty() && voce != dlg.selectedNameFilter()) {
                // Choosing the type rewrites the name with the type's extension, which is
                // the one typed: put the cursor back where the user was.
                const int cursore = nome->cursorPosition();
                dlg.selectNameFilter(voce);
                nome->setText(testo);
                nome->setCursorPosition(cursore);
            }
        });
    }
    const int r = dlg.exec();
    riattiva(parent);
    if (r != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    if (filtroScelto)
        *filtroScelto = dlg.selectedNameFilter();
    return dlg.selectedFiles().constFirst();
}

bool InterazioneQt::dialogoStampa(QWidget *parent, QPrinter *printer, int numeroPagine)
{
    QPrintDialog dlg(printer, parent);
    // All pages, the current page, or numbers and ranges such as 1,3,5-12.
    dlg.setOption(QAbstractPrintDialog::PrintPageRange);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage);
    if (numeroPagine > 0)
        dlg.setMinMax(1, numeroPagine);
    return dlg.exec() == QDialog::Accepted;
}

bool InterazioneQt::impostaStampante(QWidget *parent, QPrinter *printer)
{
    QPageSetupDialog dlg(printer, parent);
    return dlg.exec() == QDialog::Accepted;
}

bool InterazioneQt::apri(const QUrl &url) { return QDesktopServices::openUrl(url); }
