// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/PitturaPagine.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace Report {

namespace {

// Layouts, fonts and pens work in these units, while items and the results handed back are in
// points: sizes are multiplied by U on the way in and divided by it on the way out.
constexpr double U = kUnitaPerPunto;

QRectF inUnita(const QRectF &pt)
{
    return QRectF(pt.x() * U, pt.y() * U, pt.width() * U, pt.height() * U);
}

QString testoPerLayout(const QString &testo)
{
    // QTextLayout breaks lines only at the Unicode line separator.
    QString t = testo;
    // The pair goes first: replaced one character at a time, "\r\n" would become two line breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return t;
}

// Lays the item's text out in units, each line placed by the horizontal alignment inside
// `larghezza`. Gives back the height of all lines.
double componi(QTextLayout &layout, const Elemento &item, const QString &testo, double larghezza, bool aCapo)
{
    const Qt::Alignment align = Qt::Alignment(item.align);
    const bool giustificato = (align & Qt::AlignJustify) == Qt::AlignJustify;
    layout.setFont(fontDi(item));
    layout.setText(testoPerLayout(testo));
    QTextOption opzioni;
    // Design metrics do not depend on the resolution of the device, so a text breaks in the same
    // places when it is measured and when it is painted.
    opzioni.setUseDesignMetrics(true);
    opzioni.setWrapMode(aCapo ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    // Only justification is left to Qt. Right-aligned and centred lines are laid out from the left
    // and then moved by x below.
    opzioni.setAlignment(giustificato ? Qt::AlignJustify : Qt::AlignLeft);
    layout.setTextOption(opzioni);
    layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine riga = layout.createLine();
        if (!riga.isValid())
            break;
        // The width has to be set before the line's natural width and height are read, because it
        // decides where the line ends.
        riga.setLineWidth(qMax(larghezza, 0.0));
        double x = 0;
        if (!giustificato) {
            const double ingombro = riga.naturalTextWidth();
            if (align & Qt::AlignRight)
                x = larghezza - ingombro;
            else if (align & Qt::AlignHCenter)
                x = (larghezza - ingombro) / 2;
        }
        riga.setPosition(QPointF(x, y));
        y += riga.height();
    }
    layout.endLayout();
    return y;
}

double scostamentoVerticale(const Elemento &item, double altezzaRect, double altezzaTesto)
{
    // The result is negative when the text is taller than its box: a text of 30 aligned to the
    // bottom of a box of 20 starts at -10.
    const Qt::Alignment align = Qt::Alignment(item.align);
    if (align & Qt::AlignBottom)
        return altezzaRect - altezzaTesto;
    if (align & Qt::AlignVCenter)
        return (altezzaRect - altezzaTesto) / 2;
    return 0;
}

QString senzaSeparatori(QString t)
{
    // Separators at the end are dropped, as a cut between lines leaves one there that would add an
    // empty line when the part is laid out again. The inner ones go back to "\n".
    while (!t.isEmpty() && t.back() == QChar::LineSeparator)
        t.chop(1);
    return t.replace(QChar::LineSeparator, QLatin1Char('\n'));
}

void disegnaBordi(QPainter &painter, const QRectF &r, int bordi, const QColor &colore, double spessore)
{
    if (!bordi)
        return;
    // Square caps close the corners where two sides meet.
    painter.setPen(QPen(colore, spessore * U, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    const QRectF n = r.normalized();
    // All the bits of FrameAll must be set for the rectangle to be drawn in one stroke; otherwise
    // each side is tested by itself.
    if ((bordi & FrameAll) == FrameAll) {
        painter.drawRect(n);
        return;
    }
    if (bordi & FrameLeft)
        painter.drawLine(n.topLeft(), n.bottomLeft());
    if (bordi & FrameTop)
        painter.drawLine(n.topLeft(), n.topRight());
    if (bordi & FrameRight)
        painter.drawLine(n.topRight(), n.bottomRight());
    if (bordi & FrameBottom)
        painter.drawLine(n.bottomLeft(), n.bottomRight());
}

} // namespace

QFont fontDi(const Elemento &item)
{
    QFont font(item.fontFamily);
    // QFont accepts only pixel sizes above zero, hence the minimum of 1. Rounding happens after
    // the conversion to units, not in points.
    font.setPixelSize(qMax(1, qRound(item.fontSize * U)));
    font.setBold(item.bold);
    font.setItalic(item.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    // No ligatures: text copied or extracted from the PDF must read "fi", not one glyph.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void dipingiElemento(const Elemento &item, QPainter &painter)
{
    const QRectF r = inUnita(item.rect);
    switch (item.kind) {
    case Elemento::Tipo::Line:
        // The line is the diagonal of its rectangle, so zero height gives a horizontal line. The
        // rectangle is not normalized here, because a negative height is what makes a line rise.
        painter.setPen(QPen(item.color, item.penWidth * U, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(r.topLeft(), r.bottomRight());
        break;
    case Elemento::Tipo::Rect:
        if (item.fill.isValid())
            painter.fillRect(r.normalized(), item.fill);
        disegnaBordi(painter, r, item.frames, item.color, item.penWidth);
        break;
    case Elemento::Tipo::Text:
        // The fill goes first, then the text, then the borders, so that neither of the first two
        // covers the frame.
        if (item.fill.isValid())
            painter.fillRect(r.normalized(), item.fill);
        if (!item.text.isEmpty() && r.width() > 0 && r.height() > 0) {
            QTextLayout layout;
            const double altezza = componi(layout, item, item.text, r.width(), item.wrap);
            painter.save();
            // Intersecting keeps the page's clip set by dipingiPagina() in force as well.
            painter.setClipRect(r, Qt::IntersectClip);
            painter.setPen(item.color);
            layout.draw(&painter,
                        QPointF(r.left(), r.top() + scostamentoVerticale(item, r.height(), altezza)));
            // The clip is lifted before the borders are drawn: a border is centred on the edge of
            // the box, and half its thickness would be cut off.
            painter.restore();
        }
        // The item's colour is its text's; borders of text boxes are black.
        disegnaBordi(painter, r, item.frames, Qt::black, item.penWidth);
        break;
    }
}

void dipingiPagina(const Pagina &page, QPainter &painter, const QRectF &target)
{
    // An empty page would make the scale below divide by zero.
    if (page.size.isEmpty() || target.isEmpty())
        return;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.translate(target.topLeft());
    // The two directions scale separately, so the page fills the target even when their
    // proportions differ. Items can then be painted in units from the page's corner.
    painter.scale(target.width() / (page.size.width() * U), target.height() / (page.size.height() * U));
    painter.setClipRect(QRectF(0, 0, page.size.width() * U, page.size.height() * U), Qt::IntersectClip);
    for (const Elemento &item : page.items)
        dipingiElemento(item, painter);
    painter.restore();
}

double altezzaTestoACapo(const Elemento &itemWithFontAndText, double widthPt)
{
    if (itemWithFontAndText.text.isEmpty())
        return 0;
    QTextLayout layout;
    return componi(layout, itemWithFontAndText, itemWithFontAndText.text, widthPt * U, true) / U;
}

double larghezzaRiga(const Elemento &itemWithFont, const QString &text)
{
    if (text.isEmpty())
        return 0;
    QTextLayout layout;
    // Width 0 will do because wrapping is off: lines end only at separators, and just their
    // natural widths are read. The result is the widest line.
    componi(layout, itemWithFont, text, 0, false);
    double larghezza = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        larghezza = qMax(larghezza, layout.lineAt(i).naturalTextWidth());
    return larghezza / U;
}

QList<RigaTesto> righeTesto(const Elemento &item)
{
    QList<RigaTesto> righe;
    if (item.kind != Elemento::Tipo::Text || item.text.isEmpty())
        return righe;
    const QRectF r = inUnita(item.rect);
    QTextLayout layout;
    const double altezza = componi(layout, item, item.text, r.width(), item.wrap);
    // Uses the same layout and vertical shift as dipingiElemento(), so the rectangles returned
    // match the painted lines.
    const double y0 = r.top() + scostamentoVerticale(item, r.height(), altezza);
    const QString testo = layout.text();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine riga = layout.lineAt(i);
        QString parte = testo.mid(riga.textStart(), riga.textLength());
        // The range of a line may include the separator that ends it, which is not part of the
        // text to give back.
        parte.remove(QChar::LineSeparator);
        while (!parte.isEmpty() && parte.back().isSpace())
            parte.chop(1);
        righe.append({parte, QRectF((r.left() + riga.x()) / U, (y0 + riga.y()) / U,
                                    riga.naturalTextWidth() / U, riga.height() / U)});
    }
    return righe;
}

TestoDiviso dividiTesto(const Elemento &item, double altezzaMassima)
{
    TestoDiviso d;
    if (item.text.isEmpty())
        return d;
    const QRectF r = inUnita(item.rect);
    QTextLayout layout;
    const double altezza = componi(layout, item, item.text, r.width(), item.wrap);
    const double y0 = scostamentoVerticale(item, r.height(), altezza);
    const QString testo = layout.text();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine riga = layout.lineAt(i);
        // The small tolerance keeps a line that ends exactly at the limit from moving over by
        // rounding. With lines of 12 points from the top and a limit of 30, the lines end at 12,
        // 24 and 36: two stay in `sopra`, the third opens `sotto`, and `alto` is 24. If even the
        // first does not fit, `sopra` is empty.
        if ((y0 + riga.y() + riga.height()) / U > altezzaMassima + 1e-6) {
            d.sopra = senzaSeparatori(testo.left(riga.textStart()));
            d.sotto = senzaSeparatori(testo.mid(riga.textStart()));
            d.alto = qMax(0.0, (y0 + riga.y()) / U);
            return d;
        }
    }
    // Every line fits: the whole text stays above, `sotto` is not assigned, and `alto` is the
    // bottom of the last line.
    d.sopra = senzaSeparatori(testo);
    d.alto = (y0 + altezza) / U;
    return d;
}

} // namespace Report
