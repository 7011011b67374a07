// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/ReportPreparato.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// Painting of prepared pages, shared by the preview, printing and PDF, and the text
// measurement the layout relies on.
//
// Text is laid out in decipoints (1 unit = 0.1 pt) with an unhinted font set by pixel
// size and design metrics, never against the device's resolution: a line measured here
// breaks at the same place on screen at any zoom, on paper and in the PDF.
namespace Report {

inline constexpr double kUnitaPerPunto = 10.0;

// The font of a text item in painting units (pixel size = points x 10, no hinting).
QFont fontDi(const Elemento &item);

// Draws one page into `target` (device coordinates of the painter), scaling the page's
// points to it. Leaves the painter as it found it; paints no page background.
void dipingiPagina(const Pagina &page, QPainter &painter, const QRectF &target);

// Draws one item on a painter whose coordinates are already decipoints of the page.
void dipingiElemento(const Elemento &item, QPainter &painter);

// Height in points of the item's text laid out in `widthPt`, always wrapping at word
// boundaries (anywhere inside a word longer than the width); explicit line breaks count.
// Empty text measures 0. Uses the item's font fields only.
double altezzaTestoACapo(const Elemento &itemWithFontAndText, double widthPt);
// Width in points of `text` on one line in the item's font (the widest line when the
// text holds line breaks).
double larghezzaRiga(const Elemento &itemWithFont, const QString &text);

// A line of a text item as painting places it, for exporters that rebuild text.
struct RigaTesto
{
    QString testo; // the line's characters, without the line break
    QRectF rect;   // in page points: left edge and width of the ink line, its line box
};
// The lines of a text item in painting order (wrapping and alignment as painted). Lines
// outside the item's rect are kept: exporters decide what to drop.
QList<RigaTesto> righeTesto(const Elemento &item);

// A text item cut by a page break between its lines: the lines whose bottom lies within
// `altezzaMassima` below the item's top, the lines after them, and where the first of those
// starts below the item's top (the text's height when every line fits). Line breaks come
// back as "\n".
struct TestoDiviso
{
    QString sopra, sotto;
    double alto = 0;
};
TestoDiviso dividiTesto(const Elemento &item, double altezzaMassima);

} // namespace Report
