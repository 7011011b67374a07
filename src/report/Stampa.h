// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/PreparedReport.h"

#include <QList>

class AnteprimaReport;
class Interazione;
class QPrinter;
class QString;
class QWidget;

// Printing of prepared pages on a printer.
namespace Report {

// Asks for printer, pages and copies through the print dialog and prints. Nothing is
// asked and nothing printed when there is no page or no printer installed, and nothing
// printed when the dialog is cancelled: all these give true. False when printing fails;
// the caller shows its own message. `paginaCorrente` (from 1) serves the "current page"
// choice of the dialog.
bool stampa(const Prepared &report, Interazione &ui, QWidget *parent, QPrinter &printer,
            int paginaCorrente = 1);

// The print command of a preview: stampa() on the pages `anteprima` shows, its current
// page serving the dialog's "current page", then a redraw. A failure, or an error thrown
// while printing, shows `messaggioErrore` with the caption "Errore" and an error icon.
// Pages and no printer installed show `messaggioErrore` + ": nessuna stampante
// installata." with the caption "Attenzione" and a warning icon.
void stampaAnteprima(AnteprimaReport &anteprima, Interazione &ui, QWidget *parent, QPrinter &printer,
                     const QString &messaggioErrore);

// The pages (from 1, in printing order) that the printer's range selects among
// `numeroPagine`: all, the current one, or the chosen numbers and ranges.
QList<int> pagineScelte(const QPrinter &printer, int numeroPagine, int paginaCorrente);

// Prints `pagine` (from 1) on a printer already chosen, in its number of copies, each
// page at its natural size from the paper's corner (scaled down only when the paper is
// smaller). False when the printer cannot be opened or fails.
bool stampaPagine(const Prepared &report, QPrinter &printer, const QList<int> &pagine);

} // namespace Report
