// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Posizionamento.h"

#include "platform/Registro.h"

#include <QEvent>
#include <QStringList>
#include <QWidget>

namespace {

// Saves a window's normal rectangle and state to a subkey when the program hides it, and puts them
// back when the program shows it. An event filter on the window drives both, and this text form is
// shared by the position values written. If Software cannot be opened, neither step does anything.
const QString kFormato = QStringLiteral("%1,%2,%3,%4");

} // namespace

Posizionamento::Posizionamento(QWidget *finestra, Registro &registro, const QString &sottochiave)
    : QObject(finestra), m_finestra(finestra), m_registro(registro), m_sottochiave(sottochiave)
{
    finestra->installEventFilter(this);
}

void Posizionamento::salva()
{
    if (!m_registro.apriSoftware())
        return;
    // A maximized or minimized window stores the rectangle it would return to, not the one it
    // fills now.
    const QRect r = m_finestra->isMaximized() || m_finestra->isMinimized() ? m_finestra->normalGeometry()
                                                                            : m_finestra->geometry();
    const int showCmd = m_finestra->isMaximized() ? 3 : (m_finestra->isMinimized() ? 2 : 1);
    m_registro.creaSottochiave(m_sottochiave);
    m_registro.scrivi(m_sottochiave, QStringLiteral("Flags"), 0);
    m_registro.scrivi(m_sottochiave, QStringLiteral("ShowCmd"), showCmd);
    m_registro.scrivi(m_sottochiave, QStringLiteral("PixelsPerInch"), m_finestra->logicalDpiY());
    m_registro.scrivi(m_sottochiave, QStringLiteral("MinMaxPos"), kFormato.arg(-1).arg(-1).arg(-1).arg(-1));
    // Right and bottom are left + width and top + height: left 100 and width 800 give 900.
    // QRect::right() would give 899, and the window would shrink by a pixel at each restore, which
    // takes r - l as the width.
    m_registro.scrivi(m_sottochiave, QStringLiteral("NormPos"),
                      kFormato.arg(r.left()).arg(r.top()).arg(r.left() + r.width()).arg(r.top() + r.height()));
}

void Posizionamento::ripristina()
{
    if (!m_registro.apriSoftware())
        return;
    // A missing value splits into one empty part, so the size check leaves the window where it is.
    const QStringList p = m_registro.leggi(m_sottochiave, QStringLiteral("NormPos")).toString().split(u',');
    if (p.size() == 4) {
        bool ok[4];
        const int l = p[0].toInt(&ok[0]), t = p[1].toInt(&ok[1]), r = p[2].toInt(&ok[2]), b = p[3].toInt(&ok[3]);
        if (ok[0] && ok[1] && ok[2] && ok[3] && r > l && b > t) {
            // Fixed-size dialogs keep their size; only the position comes back for them. The
            // position stored is the client area's (geometry()), so it goes back through
            // setGeometry(): move() would place the frame there and each opening would creep
            // down by the title bar.
            if (m_finestra->minimumSize() == m_finestra->maximumSize())
                m_finestra->setGeometry(l, t, m_finestra->width(), m_finestra->height());
            else
                m_finestra->setGeometry(l, t, r - l, b - t);
        }
    }
    // Comes after setGeometry so that leaving the maximized state returns to the stored rectangle.
    // A window saved minimized (2) opens normal.
    if (m_registro.leggi(m_sottochiave, QStringLiteral("ShowCmd")).toInt() == 3)
        m_finestra->setWindowState(m_finestra->windowState() | Qt::WindowMaximized);
}

bool Posizionamento::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_finestra) {
        // Spontaneous events come from the window system, as when the user minimizes the window,
        // and are ignored.
        if (event->type() == QEvent::Show && !event->spontaneous())
            ripristina();
        else if (event->type() == QEvent::Hide && !event->spontaneous())
            salva();
    }
    return QObject::eventFilter(watched, event);
}
