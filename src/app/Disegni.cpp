// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Disegni.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <utility>

namespace Disegni {

namespace {

const QColor kInchiostro(40, 52, 72);
const QColor kCarta(252, 252, 246);
const QColor kBlu(46, 110, 182);
const QColor kVerde(52, 150, 82);
const QColor kRosso(196, 58, 48);
const QColor kOro(222, 172, 40);

// The width is in the painter's units, so strokes grow with the drawing when the painter is
// scaled.
QPen penna(const QColor &c, qreal w = 1.6)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws a sheet with its top right corner folded. The fold takes 30% of the width, 6 units on a
// sheet 20 wide; the outline cuts the corner and the two lines at the end draw the flap. The ink
// pen and paper brush stay set on the painter, so callers choose their own before drawing on.
void foglio(QPainter &p, const QRectF &r)
{
    QPainterPath path;
    const qreal piega = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - piega, r.top());
    path.lineTo(r.right(), r.top() + piega);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(penna(kInchiostro));
    p.setBrush(kCarta);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - piega, r.top()), QPointF(r.right() - piega, r.top() + piega));
    p.drawLine(QPointF(r.right() - piega, r.top() + piega), QPointF(r.right(), r.top() + piega));
}

// Draws n lines of writing, 3 units inside the sheet's sides, at 35%, 50%, 65% and so on of its
// height. Five lines reach 95%; a sixth would fall below the sheet. It leaves its grey pen set.
void righe(QPainter &p, const QRectF &r, int n)
{
    p.setPen(penna(QColor(150, 160, 175), 1.2));
    for (int i = 0; i < n; ++i) {
        const qreal y = r.top() + r.height() * (0.35 + 0.15 * i);
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
    }
}

// Draws a magnifying glass with a sign in it: "+", "-" or "=". Another text leaves the lens blank.
void lente(QPainter &p, const QString &segno)
{
    p.setPen(penna(kInchiostro, 2.4));
    p.setBrush(QColor(214, 232, 250));
    p.drawEllipse(QPointF(13, 13), 9, 9);
    p.setPen(penna(kInchiostro, 4));
    p.drawLine(QPointF(20, 20), QPointF(28, 28));
    p.setPen(penna(kBlu, 2.4));
    // The plus and the minus share this horizontal bar; the plus then adds the vertical one.
    if (segno == u"+" || segno == u"-")
        p.drawLine(QPointF(8.5, 13), QPointF(17.5, 13));
    if (segno == u"+")
        p.drawLine(QPointF(13, 8.5), QPointF(13, 17.5));
    if (segno == u"=") {
        p.drawLine(QPointF(8, 11), QPointF(18, 11));
        p.drawLine(QPointF(8, 15), QPointF(18, 15));
    }
}

// Painted from back to front: the body hides the lower edge of the sheet going in, and the sheet
// coming out lies over the body. On return the painter has no pen and a green brush.
void stampante(QPainter &p)
{
    p.setPen(penna(kInchiostro));
    p.setBrush(kCarta);
    p.drawRect(QRectF(9, 3, 14, 10));
    p.setBrush(QColor(176, 184, 196));
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
    p.setBrush(kCarta);
    p.drawRect(QRectF(9, 19, 14, 10));
    p.setBrush(kVerde);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(25, 16), 1.5, 1.5);
}

// Picks the drawing by button name, in coordinates that run from about 0 to 31. Pen and brush
// carry over from one shape to the next, and the helpers change them too, so each branch sets what
// it needs before drawing.
void disegna(QPainter &p, const QString &nome)
{
    if (nome == u"PulsanteNuovo") {
        foglio(p, QRectF(5, 2, 20, 27));
        righe(p, QRectF(5, 2, 20, 27), 3);
        p.setPen(Qt::NoPen);
        p.setBrush(kVerde);
        p.drawEllipse(QPointF(24, 24), 7, 7);
        p.setPen(penna(Qt::white, 2.2));
        p.drawLine(QPointF(20.5, 24), QPointF(27.5, 24));
        p.drawLine(QPointF(24, 20.5), QPointF(24, 27.5));
    } else if (nome == u"PulsanteModifica") {
        foglio(p, QRectF(4, 2, 20, 27));
        righe(p, QRectF(4, 2, 20, 27), 3);
        // The pencil is drawn upright around its own origin, then turned by 45 degrees so that its
        // tip points down and to the left, near (14, 24). The save and restore keep the turn from
        // reaching anything drawn later.
        p.save();
        p.translate(22, 16);
        p.rotate(45);
        p.setPen(penna(kInchiostro, 1.2));
        p.setBrush(kOro);
        p.drawRect(QRectF(-3, -12, 6, 18));
        p.setBrush(kCarta);
        QPainterPath punta;
        punta.moveTo(-3, 6);
        punta.lineTo(3, 6);
        punta.lineTo(0, 11);
        punta.closeSubpath();
        p.drawPath(punta);
        p.setBrush(kRosso);
        p.drawRect(QRectF(-3, -14, 6, 3));
        p.restore();
    } else if (nome == u"PulsanteCarica") {
        p.setPen(penna(kInchiostro));
        p.setBrush(QColor(236, 196, 92));
        QPainterPath retro;
        retro.moveTo(3, 8);
        retro.lineTo(12, 8);
        retro.lineTo(15, 11);
        retro.lineTo(28, 11);
        retro.lineTo(28, 27);
        retro.lineTo(3, 27);
        retro.closeSubpath();
        p.drawPath(retro);
        // The lighter front flap is painted last and covers the lower part of the back.
        p.setBrush(QColor(248, 216, 120));
        QPainterPath fronte;
        fronte.moveTo(3, 27);
        fronte.lineTo(7, 15);
        fronte.lineTo(31, 15);
        fronte.lineTo(28, 27);
        fronte.closeSubpath();
        p.drawPath(fronte);
    } else if (nome == u"PulsanteStampa") {
        stampante(p);
    } else if (nome == u"ImpostaStampante") {
        stampante(p);
        p.setPen(penna(kBlu, 2.2));
        // Without this the ring would be filled with the green left by stampante().
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(24, 24), 5, 5);
        p.setBrush(kBlu);
        p.drawEllipse(QPointF(24, 24), 1.5, 1.5);
    } else if (nome == u"AvantiBottone") {
        lente(p, QStringLiteral("+"));
    } else if (nome == u"Normale") {
        lente(p, QStringLiteral("="));
    } else if (nome == u"IndietroBottone") {
        lente(p, QStringLiteral("-"));
    } else if (nome == u"InfoPersonali") {
        p.setPen(penna(kInchiostro));
        p.setBrush(QColor(200, 208, 220));
        p.drawRect(QRectF(6, 6, 20, 23));
        p.setBrush(kRosso);
        QPainterPath tetto;
        tetto.moveTo(3, 7);
        tetto.lineTo(16, 1);
        tetto.lineTo(29, 7);
        tetto.closeSubpath();
        p.drawPath(tetto);
        p.setBrush(QColor(214, 232, 250));
        // Two rows of three windows: left edges at 8.5, 14 and 19.5, tops at 10 and 16.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawRect(QRectF(8.5 + c * 5.5, 10 + r * 6, 3.5, 3.5));
        p.setBrush(kInchiostro);
        p.drawRect(QRectF(13.5, 22, 5, 7));
    } else if (nome == u"PulsanteClienti") {
        p.setPen(penna(kInchiostro));
        p.setBrush(QColor(120, 160, 210));
        p.drawEllipse(QPointF(21, 10), 5, 5);
        // Qt measures these angles in sixteenths of a degree, so 180 * 16 is the upper half of the
        // ellipse: shoulders with a flat base at y = 24. This figure comes first because the blue
        // one stands in front of it.
        p.drawChord(QRectF(12, 16, 18, 16), 0, 180 * 16);
        p.setBrush(kBlu);
        p.drawEllipse(QPointF(12, 12), 5.5, 5.5);
        p.drawChord(QRectF(2, 19, 20, 18), 0, 180 * 16);
    } else if (nome == u"PulsanteArticoli") {
        p.setPen(penna(kInchiostro));
        p.setBrush(QColor(206, 160, 104));
        QPainterPath cima;
        cima.moveTo(4, 10);
        cima.lineTo(16, 4);
        cima.lineTo(28, 10);
        cima.lineTo(16, 16);
        cima.closeSubpath();
        p.drawPath(cima);
        // The three faces of the box meet at (16, 16), and each has its own shade of brown to give
        // depth. Moving that corner means changing all three paths.
        p.setBrush(QColor(184, 136, 84));
        QPainterPath sinistra;
        sinistra.moveTo(4, 10);
        sinistra.lineTo(16, 16);
        sinistra.lineTo(16, 29);
        sinistra.lineTo(4, 23);
        sinistra.closeSubpath();
        p.drawPath(sinistra);
        p.setBrush(QColor(160, 116, 70));
        QPainterPath destra;
        destra.moveTo(28, 10);
        destra.lineTo(16, 16);
        destra.lineTo(16, 29);
        destra.lineTo(28, 23);
        destra.closeSubpath();
        p.drawPath(destra);
    } else if (nome == u"PulsanteValuta") {
        p.setPen(penna(QColor(150, 110, 20), 1.6));
        p.setBrush(kOro);
        p.drawEllipse(QPointF(16, 16), 13, 13);
        p.setPen(penna(kInchiostro, 2.2));
        p.setBrush(Qt::NoBrush);
        // Starts at 50 degrees and turns 260 counterclockwise to 310, which leaves the opening of
        // the euro sign on the right.
        p.drawArc(QRectF(9, 8, 15, 16), 50 * 16, 260 * 16);
        p.drawLine(QPointF(7, 14), QPointF(18, 14));
        p.drawLine(QPointF(7, 18), QPointF(17, 18));
    } else if (nome == u"PulsanteEsporta") {
        // A sheet with an arrow leaving it.
        foglio(p, QRectF(3, 2, 20, 27));
        righe(p, QRectF(3, 2, 20, 27), 3);
        p.setPen(penna(kVerde, 3));
        p.drawLine(QPointF(14, 21), QPointF(29, 21));
        p.drawLine(QPointF(24, 16), QPointF(29, 21));
        p.drawLine(QPointF(24, 26), QPointF(29, 21));
    } else if (nome == u"Esci") {
        p.setPen(penna(kInchiostro));
        p.setBrush(QColor(150, 100, 60));
        p.drawRect(QRectF(4, 3, 15, 26));
        p.setBrush(kOro);
        p.drawEllipse(QPointF(16, 17), 1.3, 1.3);
        p.setPen(penna(kRosso, 3));
        p.drawLine(QPointF(17, 16), QPointF(29, 16));
        p.drawLine(QPointF(24, 11), QPointF(29, 16));
        p.drawLine(QPointF(24, 21), QPointF(29, 16));
    } else {
        // A name with no branch above gets a plain written sheet instead of an empty picture.
        foglio(p, QRectF(5, 2, 22, 28));
        righe(p, QRectF(5, 2, 22, 28), 4);
    }
}

// Keep this list in step with the branches of disegna(): a name only listed here is drawn as the
// plain sheet, and a name only drawn there is left out of nomiPulsanti().
const char *const kNomi[] = {"PulsanteNuovo",   "PulsanteModifica", "PulsanteCarica",  "PulsanteStampa",
                             "ImpostaStampante", "AvantiBottone",    "Normale",         "IndietroBottone",
                             "InfoPersonali",    "PulsanteClienti",  "PulsanteArticoli", "PulsanteValuta",
                             "PulsanteEsporta",  "Esci"};

} // namespace

QStringList nomiPulsanti()
{
    QStringList nomi;
    for (const char *nome : kNomi)
        nomi.append(QString::fromLatin1(nome));
    return nomi;
}

// Paints one button picture at `scala` times the pixels per side. The device pixel ratio lets
// disegna() keep the same coordinates: at 2 each unit covers two pixels, so the picture is
// sharper, not larger in layout. The scale must be at least 1, as 0 gives a null image.
QImage disegnoPulsante(const QString &nome, int scala)
{
    QImage img(kLatoPulsante * scala, kLatoPulsante * scala, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(scala);
    // A new QImage holds uninitialised pixels, so it is cleared before the drawing, which does not
    // cover all of it.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    disegna(p, nome);
    p.end();
    return img;
}

// Draws a round lamp in the given colour, with a darker rim. The size of the circle is fixed at 11
// units and does not follow kLatoLed.
QImage disegnoLed(const QColor &colore)
{
    QImage img(kLatoLed, kLatoLed, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The light is centred at (5, 5) while the disc is centred at (7, 7), which puts the highlight
    // at the upper left.
    QRadialGradient luce(QPointF(5, 5), 8);
    luce.setColorAt(0, colore.lighter(170));
    luce.setColorAt(1, colore.darker(115));
    p.setPen(QPen(colore.darker(180), 1));
    p.setBrush(luce);
    p.drawEllipse(QRectF(1.5, 1.5, 11, 11));
    return img;
}

// Needs a running QGuiApplication, as any QPixmap does.
QPixmap logo()
{
    QPixmap pm(131, 113);
    pm.fill(QColor(236, 240, 246));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Two invoice sheets, one behind the other, and the program's initial.
    p.save();
    p.translate(30, 10);
    p.rotate(-8);
    // The scale also thickens the strokes: the 1.6 pen of foglio() comes out about 3.5 pixels
    // wide.
    p.scale(2.2, 2.2);
    foglio(p, QRectF(5, 2, 22, 34));
    p.restore();
    p.save();
    p.translate(44, 8);
    p.scale(2.4, 2.4);
    foglio(p, QRectF(5, 2, 22, 36));
    // The lines get a lower rectangle than the sheet to leave room for the letter: the first falls
    // at 22.4 * 2.4 + 8, about y = 62, just under the letter's box, which ends at 60.
    righe(p, QRectF(5, 14, 22, 24), 4);
    p.restore();
    QFont f = p.font();
    f.setBold(true);
    // A size in pixels keeps the letter in proportion to the fixed pixmap whatever the screen's
    // resolution.
    f.setPixelSize(44);
    p.setFont(f);
    p.setPen(kBlu);
    p.drawText(QRectF(55, 10, 60, 50), Qt::AlignCenter, QStringLiteral("V"));
    p.setPen(QPen(kInchiostro, 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel offset centres the one-pixel pen on the outermost pixels of the 131 by 113
    // pixmap, so the border is crisp and not cut off.
    p.drawRect(QRectF(0.5, 0.5, 130, 112));
    return pm;
}

} // namespace Disegni
