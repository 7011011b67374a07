// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's pictures, drawn at run time so no image file has to travel with it.
namespace Disegni {

// The picture of a toolbar button, by the button's objectName; a plain sheet for any
// other name. Qt draws the disabled (grey) form from it. Each scale (1 or 2) is drawn
// when a screen first asks for it.
QIcon pulsante(const QString &nome);

// The same picture with both scales drawn at once.
QIcon pulsanteDisegnato(const QString &nome);

// A round indicator light, 14 by 14 pixels.
QPixmap led(const QColor &colore);

// The picture of the about box, 131 by 113 pixels.
QPixmap logo();

} // namespace Disegni
