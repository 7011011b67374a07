// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/BarraStrumenti.h"

#include "app/Disegni.h"
#include "report/AnteprimaReport.h"

#include <QLabel>

#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace BarraStrumenti {

namespace {

// The bar is 8 pixels higher than its buttons, which leaves Esci 4 pixels above and below.
constexpr int kAltezzaBarra = 58;
constexpr int kLarghezzaPulsante = 54;
constexpr int kAltezzaPulsante = 50;
constexpr int kMargineEsci = 12;
constexpr int kAltezzaStato = 21;

} // namespace

QToolBar *crea(QWidget *parent)
{
    auto *barra = new QToolBar(parent);
    barra->setObjectName(QStringLiteral("BarraPulsanti"));
    barra->setMovable(false);
    barra->setFloatable(false);
    barra->setFixedHeight(kAltezzaBarra);
    return barra;
}

// The name serves twice: as the object name and as the key of the picture, so renaming a button
// also changes which picture is asked for.
QToolButton *pulsante(QToolBar *barra, const QString &nome, const QString &didascalia)
{
    auto *b = new QToolButton(barra);
    b->setObjectName(nome);
    b->setText(didascalia);
    b->setIcon(Disegni::pulsante(nome));
    b->setIconSize(QSize(Disegni::kLatoBarra, Disegni::kLatoBarra));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    // A click leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(kLarghezzaPulsante, kAltezzaPulsante);
    return b;
}

// The left edge 0 is provisional. Call this before posizionaEsci(), which keeps the height set
// here.
void preparaEsci(QToolButton *esci)
{
    esci->move(0, (kAltezzaBarra - kAltezzaPulsante) / 2);
    esci->raise();
}

// Moves the button once and does not follow the window, so a new width needs a new call. A window
// 800 wide puts a 54 wide button at 800 - 54 - 12 = 734.
void posizionaEsci(const QWidget *finestra, QToolButton *esci)
{
    esci->move(finestra->frameGeometry().width() - esci->width() - kMargineEsci, esci->y());
    esci->raise();
}

QStatusBar *barraStato(QWidget *parent)
{
    auto *stato = new QStatusBar(parent);
    stato->setObjectName(QStringLiteral("BarraStato"));
    stato->setFixedHeight(kAltezzaStato);
    stato->setSizeGripEnabled(false);
    return stato;
}

void indicatoriAnteprima(QStatusBar *barra, AnteprimaReport *anteprima)
{
    auto *pagina = new QLabel(barra);
    pagina->setObjectName(QStringLiteral("StatoPagina"));
    auto *zoom = new QLabel(barra);
    zoom->setObjectName(QStringLiteral("StatoZoom"));
    // Wide enough for "Pagina 999 di 999" and "Zoom 819%": the bar does not jump as they change.
    pagina->setMinimumWidth(pagina->fontMetrics().horizontalAdvance(QStringLiteral("Pagina 999 di 999")) + 8);
    zoom->setMinimumWidth(zoom->fontMetrics().horizontalAdvance(QStringLiteral("Zoom 819%")) + 8);
    for (QLabel *l : {pagina, zoom}) {
        l->setAlignment(Qt::AlignCenter);
        barra->addPermanentWidget(l);
    }
    const auto aggiorna = [anteprima, pagina, zoom] {
        // A count still to come is not waited for.
        const bool inArrivo = anteprima->contoInArrivo();
        // While the count is pending, 1 only makes the tests below true; the text shows
        // kPagineDaContare in its place. A count of 0 empties both labels.
        const int pagine = inArrivo ? 1 : anteprima->numeroPagine();
        pagina->setText(pagine ? QStringLiteral("Pagina %1 di %2")
                                     .arg(anteprima->paginaCorrente())
                                     .arg(inArrivo ? Report::kPagineDaContare : QString::number(pagine))
                               : QString());
        zoom->setText(pagine ? QStringLiteral("Zoom %1%").arg(qRound(anteprima->zoom())) : QString());
    };
    // Either signal refreshes both labels. The labels are the context objects, so Qt drops each
    // connection when its label is destroyed.
    QObject::connect(anteprima, &AnteprimaReport::paginaCambiata, pagina, aggiorna);
    QObject::connect(anteprima, &AnteprimaReport::zoomCambiato, zoom, aggiorna);
    // Fills the labels at once, before the first signal.
    aggiorna();
}

} // namespace BarraStrumenti
