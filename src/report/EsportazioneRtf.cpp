// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Esportazione.h"

#include "platform/Cp1252.h"
#include "report/PitturaPagine.h"

#include <QStringList>

// RTF keeps the page layout with one section per page size: the text items become
// paragraphs in frames positioned on the page (which both common word processors read),
// lines, rectangles, fills and borders become shapes anchored to the page, behind the text.
namespace Report {

namespace {

// Writes the pages as one RTF document through Scrittore. documento() builds the body first,
// because forme() and paragrafo() register fonts and colours and number the shapes as they go;
// only then can the font and colour tables be written, and they are placed ahead of the body. On
// each page the shapes come first, inside one anchor paragraph, followed by a framed paragraph for
// each text item. Positions and sizes are converted from points to twips, 20 to the point.
int twip(double pt)
{
    return qRound(pt * 20);
}
qint64 emu(double pt)
{
    // Shape line widths are in EMU, 12700 to the point, unlike positions: a 0.5 pt line is 6350
    // here but would be 10 twips.
    return qRound64(pt * 12700);
}
qint64 coloreForma(const QColor &c)
{
    // Shape properties take a colour as one number with red in the low byte: pure red is 255, pure
    // blue 16711680. Alpha is dropped.
    return c.red() | (c.green() << 8) | (qint64(c.blue()) << 16);
}

QByteArray numero(qint64 n)
{
    return QByteArray::number(n);
}

// Text in Windows-1252 with escapes, anything else as \uN with '?' for old readers.
QByteArray testoRtf(QStringView testo)
{
    QByteArray out;
    out.reserve(testo.size() + 16);
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const char16_t c = testo[i].unicode();
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\line ";
        } else if (c == '\r') {
            // CR LF must give one line break, so a CR directly before LF is skipped and the LF
            // writes it. A lone CR is a break of its own.
            if (i + 1 >= testo.size() || testo[i + 1] != QLatin1Char('\n'))
                out += "\\line ";
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c < 0x20) {
            // Other control characters are dropped.
            continue;
        } else if (c < 0x80) {
            out += char(c);
        } else if (const QByteArray b = Cp1252::codifica(testo.mid(i, 1)); b != "?") {
            // A '?' from the encoder is read as "not in the code page"; a real question mark was
            // already written by the ASCII branch. The hex is padded to two digits, as the escape
            // needs: é becomes \'e9.
            out += "\\'" + QByteArray::number(uchar(b[0]), 16).rightJustified(2, '0');
        } else {
            // Signed 16 bits, one per UTF-16 unit, as RTF wants.
            out += "\\u" + numero(qint16(c)) + '?';
        }
    }
    return out;
}

QByteArray sp(const char *nome, qint64 valore)
{
    return QByteArray("{\\sp{\\sn ") + nome + "}{\\sv " + numero(valore) + "}}";
}

// Holds the state of a single document: the fonts, colours and shape count grow while the body is
// written, so an instance is meant for one documento() call.
class Scrittore
{
public:
    explicit Scrittore(const ReportPreparato &report) : m_report(report) { font(Elemento().fontFamily); }

    QByteArray documento()
    {
        QByteArray corpo;
        QSizeF dimensionePrecedente;
        for (qsizetype i = 0; i < m_report.pages.size(); ++i) {
            const Pagina &page = m_report.pages[i];
            // Pages of equal size share a section and are parted by \page; a change of size opens
            // a new section. Two portrait pages and then a landscape one give \sectd, \page,
            // \sect.
            const bool nuovaSezione = i > 0 && page.size != dimensionePrecedente;
            if (i == 0 || nuovaSezione)
                corpo += QByteArray(i == 0 ? "" : "\\sect") + "\\sectd\\sbkpage" +
                         dimensioniSezione(page.size) + '\n';
            dimensionePrecedente = page.size;
            // The anchor paragraph opens the page (after the break) and holds its shapes;
            // the framed paragraphs follow, then a closing paragraph on the same page.
            corpo += "\\pard\\plain\\fs2";
            // A new section already starts on a new page, so adding \page there would leave an
            // empty one.
            if (i > 0 && !nuovaSezione)
                corpo += "\\page";
            corpo += ' ';
            for (const Elemento &item : page.items)
                corpo += forme(item);
            corpo += "\\par\n";
            // The fills and borders of text items were written by forme() above; only their words
            // are left to do.
            for (const Elemento &item : page.items)
                if (item.kind == Elemento::Tipo::Text)
                    corpo += paragrafo(item);
            corpo += "\\pard\\plain\\fs2\\par\n";
        }

        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (int f = 0; f < m_font.size(); ++f)
            out += "{\\f" + numero(f) + "\\fnil\\fcharset0 " + testoRtf(m_font[f]) + ";}";
        // The lone semicolon is entry 0, the automatic colour, which is why colore() returns list
        // positions plus one.
        out += "}\n{\\colortbl;";
        for (const QColor &c : std::as_const(m_colori))
            out +=
                "\\red" + numero(c.red()) + "\\green" + numero(c.green()) + "\\blue" + numero(c.blue()) + ';';
        out += "}\n{\\info{\\title " + testoRtf(m_report.title) + "}}\n";
        const QSizeF primo = m_report.pages.isEmpty() ? Pagina().size : m_report.pages.first().size;
        out += "\\paperw" + numero(twip(primo.width())) + "\\paperh" + numero(twip(primo.height())) +
               "\\margl0\\margr0\\margt0\\margb0\\viewkind1\n";
        out += corpo;
        out += "}\n";
        return out;
    }

private:
    // The size is given as it is, already wide for landscape, and the flag is added on top: 842 x
    // 595 gives width 16840, height 11900 and \lndscpsxn.
    static QByteArray dimensioniSezione(const QSizeF &size)
    {
        QByteArray s = "\\pgwsxn" + numero(twip(size.width())) + "\\pghsxn" + numero(twip(size.height())) +
                       "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0";
        if (size.width() > size.height())
            s += "\\lndscpsxn";
        return s;
    }

    // Returns the index of the family in the font table, adding it when new. Entries are never
    // removed or moved, so numbers already written into the body stay valid.
    int font(const QString &famiglia)
    {
        int i = m_font.indexOf(famiglia);
        if (i < 0) {
            m_font.append(famiglia);
            i = m_font.size() - 1;
        }
        return i;
    }

    int colore(const QColor &c)
    {
        const QColor rgb = c.toRgb();
        // rgb() ignores alpha, so colours that differ only in transparency share one table entry.
        for (int i = 0; i < m_colori.size(); ++i)
            if (m_colori[i].rgb() == rgb.rgb())
                return i + 1; // 0 is the automatic colour
        m_colori.append(rgb);
        return m_colori.size();
    }

    // Expects a normalized rect, since its edges are written as left, top, right and bottom. The
    // running count gives both a unique id, from 1025 on, and the stacking order, so later shapes
    // lie over earlier ones as in painting.
    QByteArray forma(int tipo, const QRectF &r, const QByteArray &proprieta)
    {
        ++m_forme;
        return "{\\shp{\\*\\shpinst\\shpleft" + numero(twip(r.left())) + "\\shptop" + numero(twip(r.top())) +
               "\\shpright" + numero(twip(r.right())) + "\\shpbottom" + numero(twip(r.bottom())) +
               "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt1\\shp"
               "z" +
               numero(m_forme) + "\\shplid" + numero(1024 + m_forme) + sp("shapeType", tipo) +
               sp("posrelh", 1) + sp("posrelv", 1) + sp("fBehindDocument", 1) + proprieta + "}}";
    }

    // The bounding rect alone loses the direction, so the sign of the product restores it: from
    // (10,50) to (100,20) it is 90 * -30, negative, and the shape is flipped. Horizontal and
    // vertical lines give 0 and need no flip.
    QByteArray linea(const QPointF &a, const QPointF &b, const QColor &colore, double spessore)
    {
        const QRectF r = QRectF(a, b).normalized();
        QByteArray p = sp("fLine", 1) + sp("lineColor", coloreForma(colore)) + sp("lineWidth", emu(spessore));
        // A shape line runs from top left to bottom right unless flipped.
        if ((b.x() - a.x()) * (b.y() - a.y()) < 0)
            p += sp("fFlipH", 1);
        return forma(20, r, p);
    }

    QByteArray forme(const Elemento &item)
    {
        const QRectF r = item.rect.normalized();
        if (item.kind == Elemento::Tipo::Line)
            return linea(item.rect.topLeft(), item.rect.bottomRight(), item.color, item.penWidth);
        const QColor coloreBordi = item.kind == Elemento::Tipo::Text ? QColor(Qt::black) : item.color;
        // A full frame is the outline of one rectangle that also carries the fill. A partial frame
        // needs a line for each side, written after the fill so that they lie above it: a filled
        // box with left and top borders makes three shapes.
        const bool riquadro = (item.frames & FrameAll) == FrameAll;
        QByteArray out;
        if (item.fill.isValid() || riquadro) {
            QByteArray p = sp("fFilled", item.fill.isValid() ? 1 : 0);
            if (item.fill.isValid())
                p += sp("fillColor", coloreForma(item.fill));
            p += sp("fLine", riquadro ? 1 : 0);
            if (riquadro)
                p += sp("lineColor", coloreForma(coloreBordi)) + sp("lineWidth", emu(item.penWidth));
            out += forma(1, r, p);
        }
        if (!riquadro) {
            if (item.frames & FrameLeft)
                out += linea(r.topLeft(), r.bottomLeft(), coloreBordi, item.penWidth);
            if (item.frames & FrameTop)
                out += linea(r.topLeft(), r.topRight(), coloreBordi, item.penWidth);
            if (item.frames & FrameRight)
                out += linea(r.topRight(), r.bottomRight(), coloreBordi, item.penWidth);
            if (item.frames & FrameBottom)
                out += linea(r.bottomLeft(), r.bottomRight(), coloreBordi, item.penWidth);
        }
        return out;
    }

    QByteArray paragrafo(const Elemento &item)
    {
        // The laid-out lines serve only for measuring; the text is written whole below and the
        // word processor breaks it again. Text without lines produces no paragraph.
        const QList<RigaTesto> righe = righeTesto(item);
        if (righe.isEmpty())
            return {};
        QRectF r = item.rect.normalized();
        // Another word processor measures a little differently: a box that must not wrap
        // gets room to spare, growing away from its alignment edge.
        if (!item.wrap) {
            double larghezza = 0;
            for (const RigaTesto &riga : righe)
                larghezza = qMax(larghezza, riga.rect.width());
            // With a widest line of 50 in a box of 52 the margin is 7, so 57 are needed and the
            // box grows by 5: to the left when right-aligned, 2.5 on each side when centred,
            // otherwise to the right.
            const double margine = larghezza * 0.1 + 2;
            if (larghezza + margine > r.width()) {
                const double extra = larghezza + margine - r.width();
                const Qt::Alignment align = Qt::Alignment(item.align);
                if (align & Qt::AlignRight)
                    r.setLeft(r.left() - extra);
                else if (align & Qt::AlignHCenter)
                    r.adjust(-extra / 2, 0, extra / 2, 0);
                else
                    r.setRight(r.right() + extra);
            }
        }
        const Qt::Alignment align = Qt::Alignment(item.align);
        const char *allineamento = (align & Qt::AlignJustify) == Qt::AlignJustify ? "\\qj"
                                   : (align & Qt::AlignRight)                     ? "\\qr"
                                   : (align & Qt::AlignHCenter)                   ? "\\qc"
                                                                                  : "\\ql";
        // The frame starts at the top of the first laid-out line, not of the box, so text placed
        // lower in its box stays there. \fs counts half points: 9.5 pt is 19.
        QByteArray out = "{\\pard\\plain\\pvpg\\phpg\\posx" + numero(twip(r.left())) + "\\posy" +
                         numero(twip(righe.first().rect.top())) + "\\absw" + numero(twip(r.width())) +
                         "\\dxfrtext0\\dfrmtxtx0\\dfrmtxty0" + allineamento + "\\f" +
                         numero(font(item.fontFamily)) + "\\fs" + numero(qRound(item.fontSize * 2));
        if (item.bold)
            out += "\\b";
        if (item.italic)
            out += "\\i";
        out += "\\cf" + numero(colore(item.color)) + ' ' + testoRtf(item.text) + "\\par}\n";
        return out;
    }

    // Only a reference, so the report must outlive the writer.
    const ReportPreparato &m_report;
    QStringList m_font;
    QList<QColor> m_colori;
    // Incremented before use, so the first shape is number 1.
    int m_forme = 0;
};

} // namespace

QByteArray inRtf(const ReportPreparato &report)
{
    return Scrittore(report).documento();
}

} // namespace Report
