#include "platform/Interazione.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

QMessageBox::StandardButton InterazioneQt::messaggio(QWidget *parent, const QString &didascalia,
                                                     const QString &testo, QMessageBox::Icon icona,
                                                     QMessageBox::StandardButtons pulsanti,
                                                     QMessageBox::StandardButton predefinito)
{
    QMessageBox box(icona, didascalia, testo, pulsanti, parent);
    if (predefinito != QMessageBox::NoButton)
        box.setDefaultButton(predefinito);
    const int r = box.exec();
    return QMessageBox::StandardButton(r);
}

int InterazioneQt::esegui(QDialog *dialogo) { return dialogo->exec(); }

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
    // The program asks its own questions about existing files.
    return QFileDialog::getSaveFileName(parent, didascalia, proposto, filtri, filtroScelto,
                                        QFileDialog::DontConfirmOverwrite);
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
