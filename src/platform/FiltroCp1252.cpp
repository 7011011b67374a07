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

#include <algorithm>

namespace {

// Screens text on its way into editable fields before the fields see it. eventFilter picks out the
// events that can insert text, campoDi finds the field concerned, and ammesso or
// incollaQuantoEntra decides; returning true swallows the event, false lets the field act as
// usual. Room is measured by spazio and lunghezza against the limit from massimoDi, so typing,
// pastes and drops are counted alike. Refusals and cut pastes end in mostraNota, which keeps its
// text in this variable for ultimaNota to return.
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
        // Going back through campoDi with the editor applies its read-only and free-text checks to
        // events that arrive on the viewport.
        return viewport ? campoDi(padre) : nullptr;
    }
    // The property is read on the field finally reached: for an editable combo box that is its
    // line edit, for a viewport the editor around it.
    return w->property(FiltroCp1252::kTestoLibero).toBool() ? nullptr : w;
}

// The limit of a field: a line edit's maximum length (Qt's default means none), or the one
// given with limita(); -1 for none.
int massimoDi(const QWidget *campo)
{
    if (const auto *e = qobject_cast<const QLineEdit *>(campo))
        return e->maxLength() < 32767 ? e->maxLength() : -1;
    bool ok = false;
    const int m = campo->property(FiltroCp1252::kMassimo).toInt(&ok);
    // A property that is missing, not a number, zero or negative means no limit. A line edit never
    // gets here, so limita() has no effect on one.
    return ok && m > 0 ? m : -1;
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
    // Compatibility decomposition puts the base letter first: "ő" becomes "o" plus a combining
    // accent, and "o" is suggested. The base must be encodable too, or the note would propose
    // another letter that is refused.
    const QString scomposto = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
    if (!scomposto.isEmpty() && scomposto != QString::fromUcs4(&c, 1) && scomposto[0].isLetter() &&
        Cp1252::codificabile(QStringView(scomposto).left(1)))
        return scomposto[0];
    return {};
}

} // namespace

void FiltroCp1252::installa()
{
    // The filter is a direct child of the application, so finding one there shows it is already
    // installed; the application also deletes it.
    if (!qApp || qApp->findChild<FiltroCp1252 *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new FiltroCp1252(qApp));
}

QString FiltroCp1252::nota(const QString &carattere)
{
    QString testo = QStringLiteral("Il carattere \"%1\" non può essere salvato").arg(carattere);
    // Going through UCS-4 keeps a surrogate pair together as one code point.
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

void FiltroCp1252::mostraNota(QWidget *campo, const QString &testo)
{
    g_ultimaNota = testo;
    // A balloon below the field: the user reads it and types on.
    QToolTip::showText(campo->mapToGlobal(QPoint(0, campo->height())), g_ultimaNota, campo);
}

bool FiltroCp1252::ammesso(QWidget *campo, const QString &testo)
{
    // Characters are checked before length, so a text failing both gets the note about the
    // character. Text is accepted or refused whole here; only incollaQuantoEntra shortens it.
    const QString carattere = Cp1252::primoNonCodificabile(testo);
    if (!carattere.isEmpty()) {
        mostraNota(campo, nota(carattere));
        return false;
    }
    const int resta = spazio(campo);
    if (resta < 0 || lunghezza(campo, testo) <= resta)
        return true;
    mostraNota(campo, notaLunghezza(massimoDi(campo)));
    return false;
}

QString FiltroCp1252::notaLunghezza(int massimo, int tenuti)
{
    const QString testo = QStringLiteral("Il testo può avere al massimo %1 caratteri").arg(massimo);
    if (tenuti < 0)
        return testo;
    return testo + QStringLiteral(": incollati solo i primi %1.").arg(tenuti);
}

void FiltroCp1252::limita(QWidget *campo, int massimo)
{
    campo->setProperty(kMassimo, massimo);
}

int FiltroCp1252::lunghezza(const QWidget *campo, const QString &testo)
{
    if (!qobject_cast<const QPlainTextEdit *>(campo) && !qobject_cast<const QTextEdit *>(campo))
        return int(testo.size());
    // The file keeps a line break as carriage return and line feed.
    int n = 0;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QChar c = testo[i];
        // The carriage return of a CR LF pair is skipped and its line feed counts two, so "a\r\nb"
        // takes 4. The Unicode separators count two as well because a text cursor's selectedText()
        // uses them for line breaks.
        if (c == u'\r' && i + 1 < testo.size() && testo[i + 1] == u'\n')
            continue;
        n += c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator ? 2 : 1;
    }
    return n;
}

int FiltroCp1252::spazio(QWidget *campo)
{
    const int massimo = massimoDi(campo);
    if (massimo < 0)
        return -1;
    // The selection is subtracted because the new text replaces it. With a limit of 10, "ab\ncd"
    // takes 6; selecting "b\nc" frees 4, which leaves room for 8.
    int occupati = 0;
    if (auto *e = qobject_cast<QLineEdit *>(campo))
        occupati = lunghezza(campo, e->text()) - lunghezza(campo, e->selectedText());
    else if (auto *p = qobject_cast<QPlainTextEdit *>(campo))
        occupati = lunghezza(campo, p->toPlainText()) - lunghezza(campo, p->textCursor().selectedText());
    else if (auto *t = qobject_cast<QTextEdit *>(campo))
        occupati = lunghezza(campo, t->toPlainText()) - lunghezza(campo, t->textCursor().selectedText());
    // A field may already hold more than its limit. Without the floor at zero, the negative result
    // would be read by callers as no limit.
    return std::max(0, massimo - occupati);
}

bool FiltroCp1252::incollaQuantoEntra(QWidget *campo, const QString &testo)
{
    // ammesso is called for its note; its refusal becomes true here, meaning the paste is dealt
    // with and the field must not do its own.
    if (!Cp1252::primoNonCodificabile(testo).isEmpty())
        return !ammesso(campo, testo);
    const int resta = spazio(campo);
    if (resta < 0 || lunghezza(campo, testo) <= resta)
        return false; // the field's own paste
    // The part that fits, whole characters and whole line breaks.
    QString righe = testo;
    // Each break becomes a single character before the loop, which measures one character at a
    // time; a CR LF left as it was would cost 4 instead of 2 and could be split.
    if (!qobject_cast<QLineEdit *>(campo))
        righe.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QString parte;
    int n = 0;
    for (const QChar c : righe) {
        // With room for 3, "ab\ncd" keeps "ab": the break would bring the total to 4.
        const int l = lunghezza(campo, QString(c));
        if (n + l > resta)
            break;
        parte += c;
        n += l;
    }
    // Nothing fits, as when one place is left and the text starts with a line break. Returning
    // before the insertion leaves the selection untouched.
    if (parte.isEmpty()) {
        mostraNota(campo, notaLunghezza(massimoDi(campo)));
        return true;
    }
    // These insertions replace the selection, as spazio assumed when it counted the room.
    if (auto *e = qobject_cast<QLineEdit *>(campo))
        e->insert(parte);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(campo))
        p->insertPlainText(parte);
    else if (auto *t = qobject_cast<QTextEdit *>(campo))
        t->insertPlainText(parte);
    // The number shown is in stored characters, so a kept line break counts as two.
    mostraNota(campo, notaLunghezza(massimoDi(campo), lunghezza(campo, parte)));
    return true;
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
        // The standard paste must be detached first, or it would run besides the checked one.
        incollaAzione->disconnect(SIGNAL(triggered(bool)));
        // popup() returns at once, so the action may fire much later; the guarded pointer becomes
        // null if the field is destroyed meanwhile.
        QPointer<QWidget> guardia(campo);
        QObject::connect(incollaAzione, &QAction::triggered, campo, [guardia] {
            if (guardia && !incollaQuantoEntra(guardia, testoAppunti(QClipboard::Clipboard)))
                incolla(guardia);
        });
    }
    // Nobody waits for the menu, so it has to delete itself on closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
    // Swallowing the event stops the field from opening its own menu as well.
    return true;
}

bool FiltroCp1252::eventFilter(QObject *oggetto, QEvent *evento)
{
    // Being installed on the application, the filter meets events of all kinds; this test drops
    // the irrelevant ones before the casts in campoDi.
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
        // Paste comes before the text test below, because the shortcut's own text is usually a
        // control character and would pass unchecked.
        if (k->matches(QKeySequence::Paste))
            return incollaQuantoEntra(campo, testoAppunti(QClipboard::Clipboard));
        QString inserito = k->text();
        // Return carries a control character, which the next test would let through; as "\n" it is
        // charged two places. In a line edit it inserts nothing and passes.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !qobject_cast<QLineEdit *>(campo))
            inserito = QStringLiteral("\n"); // a new line in a multi-line field
        else if (std::any_of(inserito.begin(), inserito.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
            return false; // Backspace, Delete and the like insert nothing
        return !ammesso(campo, inserito);
    }
    case QEvent::InputMethod:
        // Only committed text is checked; a composition still in progress goes through.
        return !ammesso(campo, static_cast<QInputMethodEvent *>(evento)->commitString());
    case QEvent::Drop: {
        const QMimeData *dati = static_cast<QDropEvent *>(evento)->mimeData();
        if (dati && dati->hasText() && !ammesso(campo, dati->text())) {
            evento->ignore();
            return true;
        }
        // A drop without text, or with text that fits, is left to the field.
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
