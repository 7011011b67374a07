// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRgb>
#include <QtGlobal>

// The pixels of the pictures the main window shows at start, drawn by the build with the
// program's own drawing code (Disegni.cpp) and kept in the program: the toolbar's pictures at
// scale 1, each also as the toolbar shows it (reduced to kLatoBarra as an icon reduces it),
// and the status bar's lights. Each pixel is a QImage::Format_ARGB32_Premultiplied value.
namespace Disegni::Pronti {

struct Pulsante
{
    const char *nome;
    const quint32 *pixel;        // kLatoPulsante square
    const quint32 *pixelBarra;   // kLatoBarra square
};

struct Led
{
    QRgb colore;
    const quint32 *pixel; // kLatoLed square
};

extern const Pulsante kPulsanti[];
extern const int kNumeroPulsanti;
extern const Led kLed[];
extern const int kNumeroLed;

} // namespace Disegni::Pronti
