// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Stampa.h"

#include "platform/Interazione.h"
#include "report/AnteprimaReport.h"
#include "report/PitturaPagine.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace Report {

// Turns a prepared report into a print job. stampaAnteprima() checks that a printer is installed,
// then hands the preview's report to stampa(), which runs the dialog; pagineScelte() turns the
// dialog's choice into page numbers, and stampaPagine() paints those in list order. The QPrinter
// held by Stampante carries the dialog's settings between these steps and on to later reports. A
// false result means a failed job, while having nothing to print counts as success.
Stampante::Stampante() = default;
// Defined here because unique_ptr needs the complete QPrinter to delete it, and the header only
// forward-declares that class.
Stampante::~Stampante() = default;

QPrinter &Stampante::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    return *m_printer;
}

QList<int> pagineScelte(const QPrinter &printer, int numeroPagine, int paginaCorrente)
{
    QList<int> pagine;
    switch (printer.printRange()) {
    case QPrinter::CurrentPage:
        // A current page outside the report leaves the list empty, which stampaPagine() accepts as
        // nothing to do.
        if (paginaCorrente >= 1 && paginaCorrente <= numeroPagine)
            pagine.append(paginaCorrente);
        break;
    case QPrinter::PageRange: {
        const QPageRanges intervalli = printer.pageRanges();
        // Walking the report's own pages drops numbers past its end and takes overlapping ranges
        // once: 2-3,3-9 on 5 pages gives 2, 3, 4, 5. Without ranges, a last page of 0 means no
        // upper limit.
        for (int p = 1; p <= numeroPagine; ++p)
            if (intervalli.isEmpty()
                    ? (p >= printer.fromPage() && (printer.toPage() == 0 || p <= printer.toPage()))
                    : intervalli.contains(p))
                pagine.append(p);
        break;
    }
    case QPrinter::AllPages:
    case QPrinter::Selection:
        for (int p = 1; p <= numeroPagine; ++p)
            pagine.append(p);
        break;
    }
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(pagine.begin(), pagine.end());
    return pagine;
}

bool stampaPagine(const ReportPreparato &report, QPrinter &printer, const QList<int> &pagine)
{
    QList<int> valide;
    for (int p : pagine)
        if (p >= 1 && p <= report.pages.size())
            valide.append(p);
    // Returns before the painter opens, so no empty job is started.
    if (valide.isEmpty())
        return true;

    // A driver that makes the copies itself gets each page once.
    const int copie = printer.supportsMultipleCopies() ? 1 : qMax(1, printer.copyCount());
    QList<int> sequenza;
    // Pages 1 and 2 in two copies become 1, 2, 1, 2 when collated, otherwise 1, 1, 2, 2.
    if (printer.collateCopies()) {
        for (int c = 0; c < copie; ++c)
            sequenza += valide;
    } else {
        for (int p : std::as_const(valide))
            for (int c = 0; c < copie; ++c)
                sequenza.append(p);
    }

    // The pages are laid out on the whole sheet: place them from the paper's corner.
    const bool intero = printer.fullPage();
    printer.setFullPage(true);
    QPainter painter;
    bool ok = painter.begin(&printer);
    if (ok) {
        const QRectF carta = printer.paperRect(QPrinter::DevicePixel);
        for (qsizetype i = 0; i < sequenza.size() && ok; ++i) {
            // begin() has already opened the first sheet, so only later entries ask for a new one.
            if (i > 0 && !printer.newPage()) {
                ok = false;
                break;
            }
            const Pagina &page = report.pages[sequenza[i] - 1];
            if (page.size.isEmpty())
                continue;
            // Device pixels per point: 600 dpi gives 8.33. An A4 page on A5 paper drops to about
            // 5.87, the smaller of the two paper ratios, keeping its proportions.
            double scala = printer.resolution() / 72.0;
            if (!carta.isEmpty())
                scala =
                    qMin(scala, qMin(carta.width() / page.size.width(), carta.height() / page.size.height()));
            dipingiPagina(page, painter, QRectF(0, 0, page.size.width() * scala, page.size.height() * scala));
            ok = printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
        }
        // end() comes first in the expression so that it runs even after a failed page.
        ok = painter.end() && ok;
        ok = ok && printer.printerState() != QPrinter::Error;
    }
    // The printer outlives this job, so its setting is put back once painting has ended, also when
    // begin() failed.
    printer.setFullPage(intero);
    return ok;
}

bool stampa(const ReportPreparato &report, Interazione &ui, QWidget *parent, QPrinter &printer, int paginaCorrente)
{
    if (report.isEmpty() || QPrinterInfo::availablePrinters().isEmpty())
        return true;
    // Pages are chosen anew for every report; printer and copies stay as last chosen.
    printer.setPrintRange(QPrinter::AllPages);
    if (!ui.dialogoStampa(parent, &printer, int(report.pages.size())))
        return true;
    return stampaPagine(report, printer, pagineScelte(printer, int(report.pages.size()), paginaCorrente));
}

void stampaAnteprima(AnteprimaReport &anteprima, Interazione &ui, QWidget *parent, Stampante &stampante,
                     const QString &messaggioErrore)
{
    // With pages to print and nowhere to print them, the user hears why nothing happens.
    if (!anteprima.preparato().isEmpty() && QPrinterInfo::availablePrinters().isEmpty()) {
        ui.messaggio(parent, QStringLiteral("Attenzione"),
                     messaggioErrore + QStringLiteral(": nessuna stampante installata."), QMessageBox::Warning,
                     QMessageBox::Ok);
        return;
    }
    bool riuscita = false;
    try {
        // With no page there is nothing to print, and no printer is made for it.
        riuscita = anteprima.preparato().isEmpty() ||
                   stampa(anteprima.preparato(), ui, parent, stampante.printer(), qMax(1, anteprima.paginaCorrente()));
    } catch (...) {
        riuscita = false;
    }
    if (!riuscita)
        ui.messaggio(parent, QStringLiteral("Errore"), messaggioErrore, QMessageBox::Critical, QMessageBox::Ok);
    // Reached after success, cancellation and failure alike.
    anteprima.viewport()->update();
}

} // namespace Report
