// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Esportazione.h"

// Each page is a sheet of its size in points; every item is placed absolutely on it, in
// the order painting draws them, so later items cover earlier ones as on paper.
namespace Report {

namespace {

// Builds one self-contained HTML document: a style sheet, then a div for each page with its items
// inside. Lines become an SVG laid over the whole page, rectangles and text become positioned divs
// whose inline style is assembled piece by piece in elemento(). The small helpers turn lengths,
// colours and borders into CSS, and style strings and texts go through esc() before they enter the
// markup.
QString pt(double valore)
{
    QString s = QString::number(valore, 'f', 2);
    // The two decimals guarantee a point, so stripping zeros stops there: 12.50 gives 12.5, and
    // 100.00 gives 100, not 1.
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    // A tiny negative such as -0.001 rounds to -0.00 and is stripped to -0.
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s + QLatin1String("pt");
}

QString colore(const QColor &c)
{
    // HexRgb has no alpha, so a translucent colour needs the rgba() form: alpha 128 is written as
    // 0.502.
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alphaF(), 0, 'f', 3);
}

QString esc(const QString &testo)
{
    return testo.toHtmlEscaped();
}

// Each side gets its own rule, so partial frames work. The style sheet's border-box sizing keeps
// the borders inside the item's width and height.
QString bordi(int frames, const QColor &c, double spessore)
{
    QString s;
    const QString tratto =
        QLatin1Char(':') + pt(spessore) + QLatin1String(" solid ") + colore(c) + QLatin1Char(';');
    if (frames & FrameLeft)
        s += QLatin1String("border-left") + tratto;
    if (frames & FrameTop)
        s += QLatin1String("border-top") + tratto;
    if (frames & FrameRight)
        s += QLatin1String("border-right") + tratto;
    if (frames & FrameBottom)
        s += QLatin1String("border-bottom") + tratto;
    return s;
}

QString riquadro(const QRectF &r)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;")
        .arg(pt(r.left()), pt(r.top()), pt(r.width()), pt(r.height()));
}

QString elemento(const Elemento &item)
{
    const QRectF r = item.rect.normalized();
    // The line uses the rect as stored, not the normalized one, which would lose its direction:
    // from (10,50) to (100,20) it rises, while normalized it would fall from (10,20) to (100,50).
    if (item.kind == Elemento::Tipo::Line) {
        return QStringLiteral("<svg class=\"g\"><line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" "
                              "stroke-width=\"%6\"/></svg>\n")
            .arg(pt(item.rect.left()), pt(item.rect.top()), pt(item.rect.right()), pt(item.rect.bottom()),
                 colore(item.color), pt(item.penWidth));
    }
    QString stile = riquadro(r);
    if (item.fill.isValid())
        stile += QLatin1String("background:") + colore(item.fill) + QLatin1Char(';');
    if (item.kind == Elemento::Tipo::Rect)
        return QLatin1String("<div class=\"t\" style=\"") +
               esc(stile + bordi(item.frames, item.color, item.penWidth)) + QLatin1String("\"></div>\n");

    QString famiglia = item.fontFamily;
    // The name goes inside a single-quoted CSS string, where a quote or backslash would end or
    // alter it. esc() does not cover these two.
    famiglia.remove(QLatin1Char('\'')).remove(QLatin1Char('\\'));
    stile += QLatin1String("font-family:'") + famiglia + QLatin1String("';font-size:") + pt(item.fontSize) +
             QLatin1Char(';');
    if (item.bold)
        stile += QLatin1String("font-weight:bold;");
    if (item.italic)
        stile += QLatin1String("font-style:italic;");
    stile += QLatin1String("color:") + colore(item.color) + QLatin1Char(';');
    const Qt::Alignment align = Qt::Alignment(item.align);
    if ((align & Qt::AlignJustify) == Qt::AlignJustify)
        stile += QLatin1String("text-align:justify;");
    else if (align & Qt::AlignRight)
        stile += QLatin1String("text-align:right;");
    else if (align & Qt::AlignHCenter)
        stile += QLatin1String("text-align:center;");
    // Text divs are flex columns, so justify-content moves the text vertically. Top is the default
    // and needs no rule.
    if (align & Qt::AlignBottom)
        stile += QLatin1String("justify-content:flex-end;");
    else if (align & Qt::AlignVCenter)
        stile += QLatin1String("justify-content:center;");
    stile += bordi(item.frames, Qt::black, item.penWidth); // text boxes have black borders, as painted
    return QLatin1String(item.wrap ? "<div class=\"t a\" style=\"" : "<div class=\"t\" style=\"") +
           esc(stile) + QLatin1String("\">") + esc(item.text) + QLatin1String("</div>\n");
}

} // namespace

QByteArray inHtml(const ReportPreparato &report)
{
    // This template goes through arg(), so a percent sign followed by a digit anywhere in the CSS
    // would be taken as a placeholder. The 100% values are fine because a semicolon follows.
    QString h =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta "
            "charset=\"utf-8\">\n<title>%1</title>\n<style>\n"
            "body{margin:0;padding:12pt 0;background:#808080}\n"
            ".pagina{position:relative;margin:0 auto 12pt auto;background:#fff;overflow:hidden;"
            "box-shadow:0 0 4pt rgba(0,0,0,.5)}\n"
            ".t{position:absolute;box-sizing:border-box;overflow:hidden;display:flex;flex-direction:column;"
            "white-space:pre;margin:0;padding:0}\n"
            ".a{white-space:pre-wrap;overflow-wrap:anywhere}\n"
            ".g{position:absolute;left:0;top:0;width:100%;height:100%;overflow:visible;pointer-events:none}\n"
            "@media print{body{background:none;padding:0}"
            ".pagina{margin:0;box-shadow:none;break-after:page}}\n"
            "</style>\n</head>\n<body>\n")
            .arg(esc(report.title));
    for (const Pagina &page : report.pages) {
        h += QStringLiteral("<div class=\"pagina\" style=\"width:%1;height:%2\">\n")
                 .arg(pt(page.size.width()), pt(page.size.height()));
        for (const Elemento &item : page.items)
            h += elemento(item);
        h += QLatin1String("</div>\n");
    }
    h += QLatin1String("</body>\n</html>\n");
    return h.toUtf8();
}

} // namespace Report
