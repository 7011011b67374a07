#include "wizard/PassiComuni.h"

#include "data/Table.h"
#include "platform/Interazione.h"

#include <QLabel>
#include <QStatusBar>

namespace Passi {

bool confermaAnnullamento(Interazione &ui, QWidget *passo)
{
    return ui.messaggio(passo, QStringLiteral("Attenzione!"),
                        QStringLiteral("Questa operazione annullerà l'autocomposizione della fattura.\n"
                                       "Annullare l'autocomposizione?"),
                        QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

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

int primaRigaUguale(const Table &tabella, const QString &campo, const QString &testo)
{
    const int c = tabella.fieldIndex(campo);
    if (c < 0)
        return -1;
    const FieldDef &def = tabella.fields()[c];
    for (int i = 0; i < tabella.rowCount(); ++i)
        if (valueText(def, tabella.rowAt(i)[size_t(c)]) == testo)
            return i;
    return -1;
}

} // namespace Passi
