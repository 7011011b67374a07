// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Esportazione.h"

#include "report/PitturaPagine.h"
#include "platform/FileAtomico.h"

#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace Report {

namespace {

// Renders prepared pages to a complete byte array in memory and then writes it out in one call.
// The path overload of esporta opens a FileAtomico, passes it to the device overload, which picks
// the renderer, and confirms the file only when that write succeeded. The PDF renderer reports
// failure through an empty array, which the device overload turns into the write error.
QString erroreScrittura()
{
    return QStringLiteral("Stream write error");
}

// A null `error` is allowed, for callers that only need the bool.
void imposta(QString *error, const QString &testo)
{
    if (error)
        *error = testo;
}

QPageLayout layoutDi(const Pagina &page)
{
    // Page sizes are portrait by definition: a wide page is a portrait size turned.
    const bool orizzontale = page.size.width() > page.size.height();
    const QSizeF verticale = orizzontale ? page.size.transposed() : page.size;
    // With zero margins the painter's origin is the page corner, so item positions need no offset.
    // A page of 842 x 595 becomes 595 x 842 plus Landscape.
    return QPageLayout(QPageSize(verticale, QPageSize::Point),
                       orizzontale ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Point);
}

} // namespace

QString estensione(FormatoEsportazione formato)
{
    switch (formato) {
    case FormatoEsportazione::Pdf:
        return QStringLiteral(".pdf");
    case FormatoEsportazione::Rtf:
        return QStringLiteral(".rtf");
    case FormatoEsportazione::Txt:
        return QStringLiteral(".txt");
    case FormatoEsportazione::Html:
        return QStringLiteral(".html");
    case FormatoEsportazione::Csv:
        return QStringLiteral(".csv");
    }
    return {};
}

QByteArray inPdf(const ReportPreparato &report)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(report.title);
        writer.setCreator(QStringLiteral("Velbora"));
        // With no pages, the default size of a Pagina lays out the blank page that begin() opens.
        const Pagina vuota;
        const QList<Pagina> &pagine = report.pages;
        writer.setPageLayout(layoutDi(pagine.isEmpty() ? vuota : pagine.first()));
        QPainter painter;
        if (!painter.begin(&writer))
            return {};
        const double pixelPerPunto = writer.resolution() / 72.0;
        for (qsizetype i = 0; i < pagine.size(); ++i) {
            const Pagina &page = pagine[i];
            // Page 0 was opened by begin(). For later pages the layout has to be set before
            // newPage(), because it applies to the page started next.
            if (i > 0) {
                writer.setPageLayout(layoutDi(page));
                writer.newPage();
            }
            dipingiPagina(page, painter,
                      QRectF(0, 0, page.size.width() * pixelPerPunto, page.size.height() * pixelPerPunto));
        }
        painter.end();
    }
    return out;
}

bool esporta(FormatoEsportazione formato, const ReportPreparato &report, QIODevice *device, QString *error)
{
    QByteArray contenuto;
    switch (formato) {
    case FormatoEsportazione::Pdf:
        contenuto = inPdf(report);
        break;
    case FormatoEsportazione::Rtf:
        contenuto = inRtf(report);
        break;
    case FormatoEsportazione::Txt:
        contenuto = inTesto(report);
        break;
    case FormatoEsportazione::Html:
        contenuto = inHtml(report);
        break;
    case FormatoEsportazione::Csv:
        contenuto = inCsv(report);
        break;
    }
    if (formato == FormatoEsportazione::Pdf && contenuto.isEmpty()) {
        imposta(error, erroreScrittura());
        return false;
    }
    // A short write counts as failure just like -1.
    if (!device || device->write(contenuto) != contenuto.size()) {
        imposta(error, erroreScrittura());
        return false;
    }
    return true;
}

bool esporta(FormatoEsportazione formato, const ReportPreparato &report, const QString &path, QString *error,
             FileAtomico::Accesso accesso)
{
    FileAtomico file(path, accesso);
    if (path.isEmpty() || !file.apri()) {
        imposta(error, QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    // The device overload has already filled `error`. Cancelling gives up the pending write, so a
    // file already at this path is kept.
    if (!esporta(formato, report, &file, error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.conferma()) {
        imposta(error, erroreScrittura());
        return false;
    }
    return true;
}

} // namespace Report
