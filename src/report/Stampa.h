// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/ReportPreparato.h"

#include <QList>
#include <memory>

class AnteprimaReport;
class Interazione;
class QPrinter;
class QString;
class QWidget;

// Printing of prepared pages on a printer.
namespace Report {

// The program's current printer, shared by the previews that print on it. The QPrinter is
// made when a command first needs it: making one asks the print system for its printers,
// which can take long and is of no use until something is printed or set up.
class Stampante
{
public:
    Stampante();
    ~Stampante();
    Stampante(const Stampante &) = delete;
    Stampante &operator=(const Stampante &) = delete;

    QPrinter &printer();
    bool creata() const { return m_printer != nullptr; }

private:
    std::unique_ptr<QPrinter> m_printer;
};

// Asks for printer, pages and copies through the print dialog and prints. Nothing is
// asked and nothing printed when there is no page or no printer installed, and nothing
// printed when the dialog is cancelled: all these give true. False when printing fails;
// the caller shows its own message. `paginaCorrente` (from 1) serves the "current page"
// choice of the dialog.
bool stampa(const ReportPreparato &report, Interazione &ui, QWidget *parent, QPrinter &printer,
            int paginaCorrente = 1);

// The print command of a preview: stampa() on the pages `anteprima` shows, its current
// page serving the dialog's "current page", then a redraw. A failure, or an error thrown
// while printing, shows `messaggioErrore` with the caption "Errore" and an error icon.
// Pages and no printer installed show `messaggioErrore` + ": nessuna stampante
// installata." with the caption "Attenzione" and a warning icon.
void stampaAnteprima(AnteprimaReport &anteprima, Interazione &ui, QWidget *parent, Stampante &stampante,
                     const QString &messaggioErrore);

// The pages (from 1, in printing order) that the printer's range selects among
// `numeroPagine`: all, the current one, or the chosen numbers and ranges.
QList<int> pagineScelte(const QPrinter &printer, int numeroPagine, int paginaCorrente);

// Prints `pagine` (from 1) on a printer already chosen, in its number of copies, each
// page at its natural size from the paper's corner (scaled down only when the paper is
// smaller). False when the printer cannot be opened or fails.
bool stampaPagine(const ReportPreparato &report, QPrinter &printer, const QList<int> &pagine);

} // namespace Report
