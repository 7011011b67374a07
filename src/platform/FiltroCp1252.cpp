// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FiltroCp1252.h"

#include "platform/Cp1252.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QToolTip>

namespace {

QString g_ultimaNota;

// The editable text field an event is meant for: the field itself, or the one whose viewport
// receives mouse and drop events. Null for anything else.
QWidget *campoDi(QObject *oggetto)
{
    auto *w = qobject_cast<QWidget *>(oggetto);
    if (!w)
        return nullptr;
    // An editable combo box has the focus and hands the keys to its line edit directly.
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->isEditable() && c->lineEdit() ? campoDi(c->lineEdit()) : nullptr;
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        // A password goes to the keychain, never to a file: it must take what the user's
        // real password holds.
        if (e->isReadOnly() || qobject_cast<QAbstractSpinBox *>(e->parentWidget()) ||
            e->echoMode() != QLineEdit::Normal)
            return nullptr;
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        if (p->isReadOnly())
            return nullptr;
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        if (t->isReadOnly())
            return nullptr;
    } else {
        QWidget *padre = w->parentWidget();
        const bool viewport = padre && (qobject_cast<QPlainTextEdit *>(padre) || qobject_cast<QTextEdit *>(padre)) &&
                              w == static_cast<QAbstractScrollArea *>(padre)->viewport();
        return viewport ? campoDi(padre) : nullptr;
    }
    return w->property(FiltroCp1252::kTestoLibero).toBool() ? nullptr : w;
}

QString testoAppunti(QClipboard::Mode modo)
{
    const QMimeData *dati = QGuiApplication::clipboard()->mimeData(modo);
    return dati && dati->hasText() ? dati->text() : QString();
}

void incolla(QWidget *campo)
{
    if (auto *e = qobject_cast<QLineEdit *>(campo))
        e->paste();
    else if (auto *p = qobject_cast<QPlainTextEdit *>(campo))
        p->paste();
    else if (auto *t = qobject_cast<QTextEdit *>(campo))
        t->paste();
}

// Letters that have no decomposition of their own but a plain letter behind them.
QChar letteraSemplice(char32_t c)
{
    switch (c) {
    case U'Ł': return u'L';
    case U'ł': return u'l';
    case U'Đ': return u'D';
    case U'đ': return u'd';
    case U'Ħ': return u'H';
    case U'ħ': return u'h';
    case U'ı': return u'i';
    case U'Ŧ': return u'T';
    case U'ŧ': return u't';
    default: break;
    }
    const QString scomposto = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    if (!scomposto.isEmpty() && scomposto != QString::fromUcs4(&c, 1) && scomposto[0].isLetter() &&
        Cp1252::canEncode(QStringView(scomposto).left(1)))
        return scomposto[0];
    return {};
}

} // namespace

void FiltroCp1252::installa()
{
    if (!qApp || qApp->findChild<FiltroCp1252 *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new FiltroCp1252(qApp));
}

QString FiltroCp1252::nota(const QString &carattere)
{
    QString testo = QStringLiteral("Il carattere \"%1\" non può essere salvato").arg(carattere);
    const QList<uint> ucs4 = carattere.toUcs4();
    const QChar lettera = ucs4.isEmpty() ? QChar() : letteraSemplice(ucs4.first());
    if (!lettera.isNull())
        return testo + QStringLiteral(": usare una lettera senza segni particolari, ad esempio \"%1\".").arg(lettera);
    return testo + u'.';
}

QString FiltroCp1252::ultimaNota()
{
    return g_ultimaNota;
}

bool FiltroCp1252::ammesso(QWidget *campo, const QString &testo)
{
    const QString carattere = Cp1252::firstUnencodable(testo);
    if (carattere.isEmpty())
        return true;
    g_ultimaNota = nota(carattere);
    // A balloon below the field: the user reads it and types on.
    QToolTip::showText(campo->mapToGlobal(QPoint(0, campo->height())), g_ultimaNota, campo);
    return false;
}

bool FiltroCp1252::menuContestuale(QWidget *campo, QObject *destinatario, QEvent *evento)
{
    const auto *e = static_cast<QContextMenuEvent *>(evento);
    QMenu *menu = nullptr;
    if (auto *l = qobject_cast<QLineEdit *>(campo))
        menu = l->createStandardContextMenu();
    else if (auto *p = qobject_cast<QPlainTextEdit *>(campo))
        menu = p->createStandardContextMenu(qobject_cast<QWidget *>(destinatario)->mapTo(campo, e->pos()));
    else if (auto *t = qobject_cast<QTextEdit *>(campo))
        menu = t->createStandardContextMenu(qobject_cast<QWidget *>(destinatario)->mapTo(campo, e->pos()));
    if (!menu)
        return false;
    // The same menu, with its Paste checked first.
    if (QAction *incollaAzione = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
        incollaAzione->disconnect(SIGNAL(triggered(bool)));
        QPointer<QWidget> guardia(campo);
        QObject::connect(incollaAzione, &QAction::triggered, campo, [guardia] {
            if (guardia && ammesso(guardia, testoAppunti(QClipboard::Clipboard)))
                incolla(guardia);
        });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
    return true;
}

bool FiltroCp1252::eventFilter(QObject *oggetto, QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::MouseButtonRelease:
    case QEvent::ContextMenu:
        break;
    default:
        return false;
    }
    QWidget *campo = campoDi(oggetto);
    if (!campo)
        return false;

    switch (evento->type()) {
    case QEvent::KeyPress: {
        const auto *k = static_cast<QKeyEvent *>(evento);
        if (k->matches(QKeySequence::Paste))
            return !ammesso(campo, testoAppunti(QClipboard::Clipboard));
        return !ammesso(campo, k->text());
    }
    case QEvent::InputMethod:
        return !ammesso(campo, static_cast<QInputMethodEvent *>(evento)->commitString());
    case QEvent::Drop: {
        const QMimeData *dati = static_cast<QDropEvent *>(evento)->mimeData();
        if (dati && dati->hasText() && !ammesso(campo, dati->text())) {
            evento->ignore();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        // The middle button pastes the selection on X11.
        if (static_cast<QMouseEvent *>(evento)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection())
            return !ammesso(campo, testoAppunti(QClipboard::Selection));
        return false;
    case QEvent::ContextMenu:
        return menuContestuale(campo, oggetto, evento);
    default:
        return false;
    }
}
