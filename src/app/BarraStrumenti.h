// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class AnteprimaReport;
class QLabel;
class QStatusBar;
class QToolBar;
class QToolButton;
class QWidget;

// The toolbar of the two preview windows (the main window and the summary preview): picture
// buttons with the caption under the picture, and Esci pinned to the right end outside the
// toolbar's layout.
namespace BarraStrumenti {

// The fixed toolbar `BarraPulsanti`, not movable and not floating.
QToolBar *crea(QWidget *parent);

// A picture button named `nome` on `barra`; the caller adds it to the layout (or not, for Esci).
QToolButton *pulsante(QToolBar *barra, const QString &nome, const QString &didascalia);

// Centres Esci vertically in the toolbar; posizionaEsci() gives its left edge.
void preparaEsci(QToolButton *esci);

// Esci's left edge = the window's outer width - the button's width - 12.
void posizionaEsci(const QWidget *finestra, QToolButton *esci);

// The status bar `BarraStato`, of fixed height and without a size grip.
QStatusBar *barraStato(QWidget *parent);

// At the right end of `barra`: the current page of `anteprima`, "Pagina N di M"
// (`StatoPagina`), and its zoom in percent, "Zoom 100%" (`StatoZoom`); both empty while no
// page is shown. They follow the preview.
void indicatoriAnteprima(QStatusBar *barra, AnteprimaReport *anteprima);

} // namespace BarraStrumenti
