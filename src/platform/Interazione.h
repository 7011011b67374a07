// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>

class QDialog;
class QPrinter;
class QWidget;

// Every modal thing the program does goes through here, so tests can answer it.
// Never call QMessageBox/QDialog::exec/QFileDialog/QPrintDialog directly elsewhere.
class Interazione
{
public:
    virtual ~Interazione() = default;

    // A message box; gives back the button pressed (Cancel/No when closed otherwise).
    virtual QMessageBox::StandardButton messaggio(QWidget *parent, const QString &didascalia,
                                                  const QString &testo, QMessageBox::Icon icona,
                                                  QMessageBox::StandardButtons pulsanti,
                                                  QMessageBox::StandardButton predefinito = QMessageBox::NoButton) = 0;

    // Runs a dialog modally; gives back its result code (QDialog::Accepted, Rejected, or done()'s value).
    virtual int esegui(QDialog *dialogo) = 0;

    // File dialogs: the chosen path, or an empty text when cancelled. `filtroScelto`
    // carries the filter shown first in, and the chosen one out.
    virtual QString fileDaAprire(QWidget *parent, const QString &didascalia, const QString &cartella,
                                 const QString &filtri, QString *filtroScelto = nullptr) = 0;
    virtual QString fileDaSalvare(QWidget *parent, const QString &didascalia, const QString &proposto,
                                  const QString &filtri, QString *filtroScelto = nullptr) = 0;
    // The folder dialog: the chosen folder, or an empty text when cancelled.
    virtual QString cartellaDaScegliere(QWidget *parent, const QString &didascalia, const QString &cartella) = 0;

    // The system's print and printer-setup dialogs; true when the user confirms.
    // `numeroPagine` bounds the page choices of the print dialog.
    virtual bool dialogoStampa(QWidget *parent, QPrinter *printer, int numeroPagine) = 0;
    virtual bool impostaStampante(QWidget *parent, QPrinter *printer) = 0;

    // The desktop's "open" action on an address or file.
    virtual bool apri(const QUrl &url) = 0;
};

// For a run with nobody at the screen (the child processes of the tests, the benchmarks):
// every dialog is refused; the message boxes are left to the subclass to answer.
class InterazioneSenzaUtente : public Interazione
{
public:
    int esegui(QDialog *) override { return 0; }
    QString fileDaAprire(QWidget *, const QString &, const QString &, const QString &, QString *) override
    {
        return {};
    }
    QString fileDaSalvare(QWidget *, const QString &, const QString &, const QString &, QString *) override
    {
        return {};
    }
    QString cartellaDaScegliere(QWidget *, const QString &, const QString &) override { return {}; }
    bool dialogoStampa(QWidget *, QPrinter *, int) override { return false; }
    bool impostaStampante(QWidget *, QPrinter *) override { return false; }
    bool apri(const QUrl &) override { return false; }
};

// The entry of a file dialog's type list ("CSV (*.csv)") that holds `estensione`, empty when
// none does.
QString filtroPerEstensione(const QStringList &filtri, const QString &estensione);

// The real thing, over Qt's dialogs.
class InterazioneQt : public Interazione
{
public:
    QMessageBox::StandardButton messaggio(QWidget *parent, const QString &didascalia, const QString &testo,
                                          QMessageBox::Icon icona, QMessageBox::StandardButtons pulsanti,
                                          QMessageBox::StandardButton predefinito) override;
    int esegui(QDialog *dialogo) override;
    QString fileDaAprire(QWidget *parent, const QString &didascalia, const QString &cartella,
                         const QString &filtri, QString *filtroScelto) override;
    QString fileDaSalvare(QWidget *parent, const QString &didascalia, const QString &proposto,
                          const QString &filtri, QString *filtroScelto) override;
    QString cartellaDaScegliere(QWidget *parent, const QString &didascalia, const QString &cartella) override;
    bool dialogoStampa(QWidget *parent, QPrinter *printer, int numeroPagine) override;
    bool impostaStampante(QWidget *parent, QPrinter *printer) override;
    bool apri(const QUrl &url) override;
};
