// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/PassiComuni.h"

#include "app/Velbora.h"
#include "platform/Interazione.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>

namespace Passi {

Passo::Passo(Velbora &programma, QWidget *parent) : QDialog(parent), m_programma(programma) {}

// QDialog::reject() would hide the dialog without a close event; close() sends one, so the
// question in closeEvent() is asked.
void Passo::reject()
{
    close();
}

void Passo::closeEvent(QCloseEvent *event)
{
    // With ConfermaChiusura cleared no message appears. Any answer but Yes keeps the step open.
    if (ConfermaChiusura &&
        m_programma.interazione.messaggio(
            this, QStringLiteral("Attenzione!"),
            QStringLiteral("Questa operazione annullerà l'autocomposizione della fattura.\n"
                           "Annullare l'autocomposizione?"),
            QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    // The base closeEvent() is not called: it would call reject(), which leads back to close().
    event->accept();
}

// The bar belongs to `passo` and the label to the bar, so neither is deleted by the caller. The
// bar is not put in a layout here. `etichetta` may be null when the text never changes.
QStatusBar *creaBarraStato(QWidget *passo, const QString &testo, QLabel **etichetta)
{
    auto *barra = new QStatusBar(passo);
    barra->setObjectName(QStringLiteral("BarraStato"));
    barra->setSizeGripEnabled(false);
    auto *l = new QLabel(testo, barra);
    l->setObjectName(QStringLiteral("Stato"));
    barra->addWidget(l, 1);
    if (etichetta)
        *etichetta = l;
    return barra;
}

// Entry i belongs to row i. A missing field gives the same empty list as a table without rows, so
// check the size before using a row number on it.
QStringList testiCampo(const Table &tabella, const QString &campo)
{
    QStringList testi;
    const int c = tabella.fieldIndex(campo);
    if (c < 0)
        return testi;
    const FieldDef &def = tabella.fields()[c];
    testi.reserve(tabella.rowCount());
    for (int i = 0; i < tabella.rowCount(); ++i)
        testi << valueText(def, tabella.rowAt(i)[size_t(c)]);
    return testi;
}

QString testoCampo(const Table &tabella, int riga, const QString &campo)
{
    const int c = tabella.fieldIndex(campo);
    // `riga` is not checked here and must be an existing row.
    return c < 0 ? QString() : valueText(tabella.fields()[c], tabella.rowAt(riga)[size_t(c)]);
}

int primaRigaUguale(const Table &tabella, const QString &campo, const QString &testo)
{
    const int c = tabella.fieldIndex(campo);
    if (c < 0)
        return -1;
    const FieldDef &def = tabella.fields()[c];
    // The comparison is on the text valueText() gives, so `testo` must be in that form. Among
    // equal rows the first wins.
    for (int i = 0; i < tabella.rowCount(); ++i)
        if (valueText(def, tabella.rowAt(i)[size_t(c)]) == testo)
            return i;
    return -1;
}

} // namespace Passi
