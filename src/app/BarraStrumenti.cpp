#include "app/BarraStrumenti.h"

#include "app/Disegni.h"

#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace BarraStrumenti {

namespace {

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

QToolButton *pulsante(QToolBar *barra, const QString &nome, const QString &didascalia)
{
    auto *b = new QToolButton(barra);
    b->setObjectName(nome);
    b->setText(didascalia);
    b->setIcon(Disegni::pulsante(nome));
    b->setIconSize(QSize(24, 24));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(kLarghezzaPulsante, kAltezzaPulsante);
    return b;
}

void preparaEsci(QToolButton *esci)
{
    esci->move(0, (kAltezzaBarra - kAltezzaPulsante) / 2);
    esci->raise();
}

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

} // namespace BarraStrumenti
