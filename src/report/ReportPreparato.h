// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A prepared report is plain data: pages of positioned items, in points (1/72 inch),
// origin at the page's top left corner. The preview, printing, PDF and the text
// exporters all read it; none of them needs the template or the tables.
namespace Report {

// What the page count shows while it is worked out.
inline const QString kPagineDaContare = QStringLiteral("…");

enum class TipoBanda {
    PageHeader,   // top of every page
    Title,        // once, at the start of the first page
    ColumnHeader, // on every page that holds detail rows, above them
    GroupHeader,
    Detail,       // once per row of its record source
    GroupFooter,
    Summary,      // once, after the last detail row
    PageFooter,   // bottom of every page
};

enum Frame { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct Elemento
{
    enum class Tipo { Text, Line, Rect };
    Tipo kind = Tipo::Text;
    QRectF rect;               // Line: from topLeft to bottomRight
    QString text;              // Text only, already evaluated
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 10;      // points
    bool bold = false;
    bool italic = false;
    int align = 0x0001 | 0x0020; // Qt::Alignment flags: left | top by default
    bool wrap = false;         // text wraps inside the rect's width
    QColor color = Qt::black;  // text or line colour
    QColor fill;               // background; invalid = none
    int frames = FrameNone;    // borders drawn around a text or rect
    double penWidth = 0.5;     // points, for lines and frames
    // Where the item came from, for exporters that rebuild rows (CSV) or reading order.
    TipoBanda band = TipoBanda::Detail;
    int bandInstance = 0;      // running number of the printed band, across the whole report
};

struct Pagina
{
    QSizeF size{595.2756, 841.8898}; // A4 in points
    QList<Elemento> items;
};

struct ReportPreparato
{
    QString title;
    QList<Pagina> pages;
    bool isEmpty() const { return pages.isEmpty(); }
};

} // namespace Report
