// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileAtomico.h"
#include "report/ReportPreparato.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// Export of prepared pages to files. Each format is first rendered in memory, then
// written in one go; a file is written atomically (QSaveFile) and an existing file is
// replaced without asking. Errors: false plus a text in `error`:
//   "Cannot create file <path>"  the file cannot be created (path in native separators)
//   "Stream write error"         writing or completing the file failed
namespace Report {

// The order is the export dialog's file type index (from 1).
enum class FormatoEsportazione { Pdf = 1, Rtf, Txt, Html, Csv };

// ".pdf", ".rtf", ".txt", ".html", ".csv".
QString estensione(FormatoEsportazione formato);

// `accesso`: Riservato for a file in the data folder (FileAtomico::accessoIn).
bool esporta(FormatoEsportazione formato, const ReportPreparato &report, const QString &path, QString *error,
             FileAtomico::Accesso accesso = FileAtomico::Accesso::Comune);
// The same content onto an open device (the file-name overload is a wrapper around it).
bool esporta(FormatoEsportazione formato, const ReportPreparato &report, QIODevice *device, QString *error);

// The renderings themselves.
// PDF: one page per prepared page at its size, real text, title = report.title.
QByteArray inPdf(const ReportPreparato &report);
// RTF (Windows-1252): pages of their size, a page break between them; text in frames
// positioned on the page, lines, rectangles, fills and borders as shapes behind the text.
QByteArray inRtf(const ReportPreparato &report);
// Plain text, UTF-8 with BOM, CR LF: each page's text in reading order on a character
// grid proportional to the positions; pages separated by a form feed.
QByteArray inTesto(const ReportPreparato &report);
// HTML, UTF-8: each page a white sheet of its size with the items positioned in points.
QByteArray inHtml(const ReportPreparato &report);
// CSV, UTF-8 with BOM, CR LF, ';' between fields: one line per printed row of the column
// header (once), group header/footer, detail and summary bands.
QByteArray inCsv(const ReportPreparato &report);

} // namespace Report
