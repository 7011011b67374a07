// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The program's pictures, drawn by its own code so no image file has to travel with it. The
// build draws the toolbar's pictures and the status bar's lights once, with this same code,
// and keeps the pixels in the program (DisegniPronti.h): the start does not draw them again.
namespace Disegni {

// The side of a button's picture at scale 1, and of the picture the toolbar shows.
constexpr int kLatoPulsante = 32;
constexpr int kLatoBarra = 24;
// The side of an indicator light.
constexpr int kLatoLed = 14;

// The colours of the main window's three lights.
constexpr QRgb kLedVerde = 0xff28be3c;  // 40, 190, 60
constexpr QRgb kLedRosso = 0xffdc281e;  // 220, 40, 30
constexpr QRgb kLedGiallo = 0xfff0c814; // 240, 200, 20

// The picture of a toolbar button, by the button's objectName; a plain sheet for any
// other name. Qt draws the disabled (grey) form from it. Each scale (1 or 2) is made
// when a screen first asks for it.
QIcon pulsante(const QString &nome);

// The same picture with both scales drawn at once.
QIcon pulsanteDisegnato(const QString &nome);

// A round indicator light, kLatoLed pixels square.
QPixmap led(const QColor &colore);

// The picture of the about box, 131 by 113 pixels.
QPixmap logo();

// --- The drawings themselves. ---
// The names that have a button picture of their own.
QStringList nomiPulsanti();
// One scale (1 or 2) of a button's picture: kLatoPulsante * scala pixels square.
QImage disegnoPulsante(const QString &nome, int scala);
// An indicator light.
QImage disegnoLed(const QColor &colore);

} // namespace Disegni
