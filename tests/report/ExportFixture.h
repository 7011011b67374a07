// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/ReportPreparato.h"

#include <QString>

// A small invoice prepared by hand: two A4 pages with page header and footer, column
// headings on both pages, detail rows (one long and wrapped), a summary with two lines,
// frames, a line and a framed rectangle.
namespace ExportFixture {

// Builds one piece of text at a position in points from the page's top left corner. istanza tells
// which printed band the piece belongs to: pieces that share it were printed together. Bold, size,
// wrapping, frames and fill keep their defaults, and the caller sets them on the returned copy.
inline Report::Elemento testo(const QString &t, double x, double y, double w, double h, Report::TipoBanda band,
                          int istanza, int align = Qt::AlignLeft | Qt::AlignTop)
{
    Report::Elemento i;
    i.text = t;
    i.rect = QRectF(x, y, w, h);
    i.band = band;
    i.bandInstance = istanza;
    i.align = align;
    return i;
}

// Band instances run from 0 to 9 over both pages, so no two printed bands share a number. The
// tests for the formats expect these exact texts, positions and item orders, so a change here
// changes their expected output too.
inline Report::ReportPreparato fattura()
{
    using B = Report::TipoBanda;
    const int destra = Qt::AlignRight | Qt::AlignTop;
    Report::ReportPreparato p;
    // The dash and the ampersand make the formats encode the title: RTF writes the dash as \'96,
    // HTML writes the ampersand as &amp;.
    p.title = QStringLiteral("Fattura 7/2024 – Rossi & C.");

    Report::Pagina uno;
    Report::Elemento titolo = testo(QStringLiteral("Fattura n. 7/2024"), 57, 40, 300, 20, B::PageHeader, 0);
    titolo.bold = true;
    titolo.fontSize = 14;
    uno.items << titolo;
    Report::Elemento colonna = testo(QStringLiteral("Descrizione"), 57, 100, 280, 14, B::ColumnHeader, 1);
    // Only this heading has a border and a fill, so a test that finds them knows which piece they
    // came from.
    colonna.frames = Report::FrameBottom;
    colonna.fill = QColor(230, 230, 230);
    uno.items << colonna << testo(QStringLiteral("Quantità"), 340, 100, 60, 14, B::ColumnHeader, 1, destra)
              << testo(QStringLiteral("Importo"), 410, 100, 120, 14, B::ColumnHeader, 1, destra);
    uno.items << testo(QStringLiteral("Consulenza tecnica"), 57, 120, 280, 14, B::Detail, 2)
              << testo(QStringLiteral("2"), 340, 120, 60, 14, B::Detail, 2, destra)
              << testo(QStringLiteral("€ 1.200,00"), 410, 120, 120, 14, B::Detail, 2, destra);
    // The semicolon and the quotes force CSV to quote this field and double its inner quotes. The
    // row's empty amount must still give a last, empty column.
    uno.items << testo(QStringLiteral("Manutenzione; ore \"extra\""), 57, 136, 280, 14, B::Detail, 3)
              << testo(QStringLiteral("1"), 340, 136, 60, 14, B::Detail, 3, destra)
              << testo(QString(), 410, 136, 120, 14, B::Detail, 3, destra);
    Report::Elemento linea;
    linea.kind = Report::Elemento::Tipo::Line;
    // Zero height makes the line horizontal, from x 57 to 57 + 473 = 530.
    linea.rect = QRectF(57, 152, 473, 0);
    linea.band = B::Detail;
    linea.bandInstance = 3;
    uno.items << linea;
    uno.items << testo(QStringLiteral("Pagina 1 di 2"), 57, 800, 473, 14, B::PageFooter, 4,
                       Qt::AlignHCenter | Qt::AlignTop);

    Report::Pagina due;
    // The list stores a copy, so renumbering the last item leaves the title on page one at
    // instance 0.
    due.items << titolo;
    due.items.last().bandInstance = 5;
    // Items 1 to 3 of page one are the column headings, because the title was added first as item
    // 0. Adding anything before them would copy the wrong pieces here.
    for (int i = 1; i <= 3; ++i) {
        due.items << uno.items[i];
        due.items.last().bandInstance = 6;
    }
    // The box is 120 points wide and 42 high, three times the usual 14, so this text only fits
    // when it is broken over several lines.
    Report::Elemento lunga =
        testo(QStringLiteral("Città: Forlì, installazione dell'impianto nella sede di via Roma "
                             "con collaudo finale"),
              57, 120, 120, 42, B::Detail, 7);
    lunga.wrap = true;
    due.items << lunga << testo(QStringLiteral("1"), 340, 120, 60, 14, B::Detail, 7, destra)
              << testo(QStringLiteral("€ 80,50"), 410, 120, 120, 14, B::Detail, 7, destra);
    Report::Elemento riquadro;
    riquadro.kind = Report::Elemento::Tipo::Rect;
    // The frame spans y 196 to 232 and encloses both summary lines, which start at 200 and 216 and
    // are 14 high.
    riquadro.rect = QRectF(340, 196, 190, 36);
    riquadro.frames = Report::FrameAll;
    riquadro.band = B::Summary;
    riquadro.bandInstance = 8;
    due.items << riquadro;
    // Both summary lines share instance 8 and differ only in y, so an exporter that makes rows by
    // instance alone would merge them. The amount is the sum of the two detail rows, 1.200,00 +
    // 80,50.
    due.items << testo(QStringLiteral("Imponibile"), 345, 200, 80, 14, B::Summary, 8)
              << testo(QStringLiteral("€ 1.280,50"), 430, 200, 95, 14, B::Summary, 8, destra);
    Report::Elemento totale = testo(QStringLiteral("Totale"), 345, 216, 80, 14, B::Summary, 8);
    totale.bold = true;
    due.items << totale << testo(QStringLiteral("€ 1.562,21"), 430, 216, 95, 14, B::Summary, 8, destra);
    due.items << testo(QStringLiteral("Pagina 2 di 2"), 57, 800, 473, 14, B::PageFooter, 9,
                       Qt::AlignHCenter | Qt::AlignTop);

    p.pages << uno << due;
    return p;
}

} // namespace ExportFixture
