// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SceltaDigitata.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <algorithm>

namespace {

// Couples an editable combo box with a separate list shown next to it. Typing reaches digitato(),
// which filters m_nomi through corrispondenze() and opens or closes the list; eventFilter() turns
// keys into sposta(), prendi() and chiudi(). The matching and the search for a place in the full
// list rely on the order that impostaNomi() gives m_nomi with primaPerNome(). That order ignores
// case first and compares exactly only on a tie, so names differing only in case keep a fixed
// order.
bool primaPerNome(const QString &a, const QString &b)
{
    const int c = QString::localeAwareCompare(a.toLower(), b.toLower());
    return c != 0 ? c < 0 : a < b;
}

// A word of the name (not the first) starts with the typed text.
bool parolaInizia(const QString &nome, const QString &testo)
{
    // Starts at 1 because the caller tests the beginning of the name itself. In "Rossi-Bianchi
    // srl" the text is tried at "B" and at "s", so "bia" matches.
    for (qsizetype i = 1; i < nome.size(); ++i)
        if (!nome[i - 1].isLetterOrNumber() && nome[i].isLetterOrNumber() &&
            QStringView(nome).mid(i).startsWith(testo, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

// The combo box must be editable already: lineEdit() is null otherwise, and m_edit is used below
// without a test.
SceltaDigitata::SceltaDigitata(QComboBox *campo, QObject *parent)
    : QObject(parent ? parent : campo), m_campo(campo), m_edit(campo->lineEdit())
{
    setObjectName(QStringLiteral("SceltaDigitata"));
    // Not a window of its own: the focus stays in the field while the list is open.
    m_elenco = new QListWidget(campo);
    m_elenco->setObjectName(QStringLiteral("ElencoScelta"));
    m_elenco->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    m_elenco->setAttribute(Qt::WA_ShowWithoutActivating);
    m_elenco->setFocusPolicy(Qt::NoFocus);
    m_elenco->setUniformItemSizes(true);
    m_elenco->hide();
    connect(m_elenco, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        m_elenco->setCurrentItem(item);
        prendi();
    });
    // textEdited comes from the user's typing, not from setEditText(), so taking an entry in
    // prendi() does not open the list again.
    connect(m_edit, &QLineEdit::textEdited, this, &SceltaDigitata::digitato);
    m_edit->installEventFilter(this);
    m_campo->installEventFilter(this);
}

void SceltaDigitata::impostaNomi(const QStringList &nomi)
{
    m_nomi = nomi;
    std::stable_sort(m_nomi.begin(), m_nomi.end(), primaPerNome);
    // Refilling the combo box changes its edit text, so what the field held is saved here and put
    // back at the end.
    const QString testo = m_campo->currentText();
    m_campo->clear();
    m_campo->addItems(m_nomi);
    m_campo->setEditText(testo);
}

QStringList SceltaDigitata::corrispondenze(const QStringList &nomiOrdinati, const QString &testo)
{
    const QString t = testo.trimmed();
    if (t.isEmpty())
        return {};
    // Both groups keep the order of the input, so no sorting is needed here. With "Anna Rossi",
    // "Rosa" and "Verdi", typing "ro" gives "Rosa", then "Anna Rossi".
    QStringList inizio, parola;
    for (const QString &nome : nomiOrdinati) {
        if (nome.startsWith(t, Qt::CaseInsensitive))
            inizio << nome;
        else if (parolaInizia(nome, t))
            parola << nome;
    }
    return inizio + parola;
}

void SceltaDigitata::digitato(const QString &testo)
{
    const QStringList voci = corrispondenze(m_nomi, testo);
    if (voci.isEmpty())
        chiudi();
    else
        apri(voci, 0);
}

void SceltaDigitata::apri(const QStringList &voci, int corrente)
{
    m_elenco->clear();
    m_elenco->addItems(voci);
    m_elenco->setCurrentRow(corrente);
    // Longer lists scroll: 30 entries with maxVisibleItems() at 10 get a height of 10 rows plus
    // the frame.
    const int righe = std::min<int>(int(voci.size()), m_campo->maxVisibleItems());
    const int alta = m_elenco->sizeHintForRow(0) * righe + 2 * m_elenco->frameWidth();
    QPoint sotto = m_campo->mapToGlobal(QPoint(0, m_campo->height()));
    const int larga = std::max(m_campo->width(), m_elenco->sizeHintForColumn(0) + 2 * m_elenco->frameWidth() + 20);
    // Above the field when the screen has no room below it.
    if (const QScreen *schermo = m_campo->screen(); schermo && sotto.y() + alta > schermo->availableGeometry().bottom())
        sotto.setY(m_campo->mapToGlobal(QPoint(0, 0)).y() - alta);
    m_elenco->setGeometry(QRect(sotto, QSize(larga, alta)));
    m_elenco->show();
    m_elenco->raise();
    m_elenco->scrollToItem(m_elenco->currentItem(), QAbstractItemView::PositionAtCenter);
}

void SceltaDigitata::chiudi()
{
    m_elenco->hide();
}

void SceltaDigitata::prendi()
{
    const QListWidgetItem *item = m_elenco->currentItem();
    const QString nome = item ? item->text() : QString();
    chiudi();
    if (nome.isEmpty())
        return;
    // As choosing it from the combo box's own list: the same item becomes the current one.
    const int indice = m_campo->findText(nome, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (indice >= 0 && indice != m_campo->currentIndex())
        m_campo->setCurrentIndex(indice);
    // setCurrentIndex() is skipped when the index is already right, and the field may still hold
    // typed text: "ros" typed over the current "Rossi" is completed here.
    if (m_campo->currentText() != nome)
        m_campo->setEditText(nome);
    m_edit->end(false);
}

void SceltaDigitata::sposta(int passi)
{
    const int n = m_elenco->count();
    if (n == 0)
        return;
    // Stops at the ends without wrapping: from row 3 of 5, a step of 9 lands on row 4.
    m_elenco->setCurrentRow(std::clamp(m_elenco->currentRow() + passi, 0, n - 1));
}

bool SceltaDigitata::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide) {
        // A click on the list can take the focus from the field; hiding the list at that moment
        // would lose the click before itemClicked arrives.
        if (!m_elenco->underMouse())
            chiudi();
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto *k = static_cast<QKeyEvent *>(event);
    const bool aperto = m_elenco->isVisible();
    const bool tendina =
        k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier));
    if (event->type() == QEvent::ShortcutOverride) {
        // Esc and Return belong to the open list, not to the dialog.
        if (aperto && (k->key() == Qt::Key_Escape || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            // Accepting the override makes Qt send the key on as a normal KeyPress, which the
            // switch below handles.
            event->accept();
            return true;
        }
        return false;
    }
    if (obj != m_edit && obj != m_campo)
        return false;
    if (tendina) {
        if (aperto) {
            chiudi();
            return true;
        }
        // Every entry, on the first one that matches what is typed.
        const QStringList trovati = corrispondenze(m_nomi, m_campo->currentText());
        // The matches come from a filtered list, so the first one is looked up again for its row
        // in the full list.
        int corrente = trovati.isEmpty() ? 0 : int(m_nomi.indexOf(trovati.first()));
        if (trovati.isEmpty() && !m_campo->currentText().isEmpty()) {
            // Nothing matches: the place where it would be in name order.
            const auto dove = std::lower_bound(m_nomi.begin(), m_nomi.end(), m_campo->currentText(), primaPerNome);
            // lower_bound() gives the end for a text after every name: with 3 names that is 3,
            // brought back to row 2. An empty m_nomi gives -1, but then the list is not opened.
            corrente = int(std::min<qsizetype>(dove - m_nomi.begin(), m_nomi.size() - 1));
        }
        if (!m_nomi.isEmpty())
            apri(m_nomi, std::max(corrente, 0));
        return true;
    }
    // With the list closed, the remaining keys go to the field as usual.
    if (!aperto)
        return false;
    switch (k->key()) {
    case Qt::Key_Down:
        sposta(1);
        return true;
    case Qt::Key_Up:
        sposta(-1);
        return true;
    case Qt::Key_PageDown:
        // One row less than a full page, so that a row of the previous view stays in sight.
        sposta(m_campo->maxVisibleItems() - 1);
        return true;
    case Qt::Key_PageUp:
        sposta(-(m_campo->maxVisibleItems() - 1));
        return true;
    case Qt::Key_Escape:
        chiudi();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        prendi();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Taken, and the focus goes on as Tab always does.
        prendi();
        return false;
    default:
        return false;
    }
}
