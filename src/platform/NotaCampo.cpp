// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NotaCampo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QToolTip>

namespace {

// Keeps a field's note in an action that is a direct child of the field, found again by this
// object name, so no table of fields is needed. Showing creates the action once and later reuses
// it; removing just hides it.
const QString kNome = QStringLiteral("NotaCampo");

QAction *azione(const QWidget *campo)
{
    return campo ? campo->findChild<QAction *>(kNome, Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

namespace NotaCampo {

void mostra(QLineEdit *campo, const QString &testo)
{
    QAction *a = azione(campo);
    if (!a) {
        a = new QAction(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning), QString(), campo);
        a->setObjectName(kNome);
        campo->addAction(a, QLineEdit::TrailingPosition);
        // Connected once, with the action. Setting the field's text after mostra removes the note,
        // so set the text first.
        QObject::connect(campo, &QLineEdit::textChanged, a, [campo] { togli(campo); });
    }
    a->setToolTip(testo);
    a->setVisible(true);
    QToolTip::showText(campo->mapToGlobal(QPoint(0, campo->height())), testo, campo);
}

void togli(QLineEdit *campo)
{
    QAction *a = azione(campo);
    // Runs at each text change: without a visible note it must not close another tooltip.
    if (!a || !a->isVisible())
        return;
    a->setVisible(false);
    a->setToolTip(QString());
    QToolTip::hideText();
}

QString testo(const QWidget *campo)
{
    if (const auto *c = qobject_cast<const QComboBox *>(campo))
        campo = c->lineEdit();
    const QAction *a = azione(campo);
    return a && a->isVisible() ? a->toolTip() : QString();
}

} // namespace NotaCampo
