// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/TFormImpostaValuta.h"

#include "modulodati/TDC.h"
#include "masterdata/Comuni.h"
#include "platform/Impostazioni.h"
#include "platform/Posizionamento.h"
#include "platform/Registro.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Anagrafiche;

// Lets the user type or pick the default currency and keeps two copies of it in step: the registry
// value and the caller's string. The constructor selects the entry matching the caller's string;
// confirming writes the registry first and updates the string only if that succeeded, while
// cancelling touches neither. Both the string and the Registro are held by reference, so they must
// outlive the dialog.
TFormImpostaValuta::TFormImpostaValuta(QString &valutaPredefinita, Registro &reg, QWidget *parent)
    : QDialog(parent), m_valutaPredefinita(valutaPredefinita), m_registro(reg)
{
    setObjectName(QStringLiteral("FormImpostaValuta"));
    setWindowTitle(QStringLiteral("Imposta Valuta"));
    // Set before the dialog is first shown, because changing window flags hides a visible window.
    setWindowFlag(Qt::WindowStaysOnTopHint);

    Aiuto = creaAiuto(this, {QStringLiteral(" E' possibile modificare la valuta utilizzata "),
                             QStringLiteral(" nella composizione delle fatture "),
                             QStringLiteral(" semplicemente digitandola nel campo "),
                             QStringLiteral(" sottostante e premendo il pulsante "), QStringLiteral(" 'Conferma'."),
                             QStringLiteral(" Il pulsante 'Annulla consente di "),
                             QStringLiteral(" annullare ogni modifica.")});

    auto *gruppo = new QGroupBox(QStringLiteral("Imposta valuta standard"), this);
    Valuta = new QComboBox(gruppo);
    Valuta->setObjectName(QStringLiteral("Valuta"));
    Valuta->setEditable(true);
    Valuta->setInsertPolicy(QComboBox::NoInsert);
    // The entries are stored exactly as they read, full stop included.
    Valuta->addItems({QStringLiteral("$."), QStringLiteral("€."), QStringLiteral("£.")});
    // Every invoice line keeps the currency in a field of its own.
    limitaAlCampo(Valuta, TDC::campiArticoliInFattura(), QStringLiteral("Valuta"));
    PulsanteAnnulla = creaPulsante(gruppo, QStringLiteral("PulsanteAnnulla"), QStringLiteral("&Annulla"));
    PulsanteConferma = creaPulsante(gruppo, QStringLiteral("PulsanteConferma"), QStringLiteral("&Conferma"));

    auto *g = new QVBoxLayout(gruppo);
    g->addWidget(Valuta);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(PulsanteAnnulla);
    pulsanti->addWidget(PulsanteConferma);
    g->addLayout(pulsanti);

    BarraStato = new QStatusBar(this);
    BarraStato->setSizeGripEnabled(false);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 0);
    // Only the help has a stretch factor, so it takes the spare height and the input group keeps
    // its own.
    v->addWidget(Aiuto, 1);
    v->addWidget(gruppo, 0);
    v->addWidget(BarraStato, 0);

    // Conferma comes before Annulla on the keyboard, although Annulla stands to its left.
    setTabOrder(Valuta, PulsanteConferma);
    setTabOrder(PulsanteConferma, PulsanteAnnulla);

    // 218 by 266 with the frame of a dialog window, or more when the help needs it.
    setFixedSize(QSize(210, 235).expandedTo(minimumSizeHint()));

    // Matched regardless of case. A currency typed in an earlier showing matches no entry
    // and leaves the text empty.
    Valuta->setCurrentIndex(Valuta->findText(valutaPredefinita, Qt::MatchFixedString));

    connect(PulsanteConferma, &QPushButton::clicked, this, &TFormImpostaValuta::PulsanteConfermaClick);
    connect(PulsanteAnnulla, &QPushButton::clicked, this, &TFormImpostaValuta::PulsanteAnnullaClick);
    new Posizionamento(this, reg, QStringLiteral("ImpostaValuta"));
}

void TFormImpostaValuta::PulsanteConfermaClick()
{
    // Taken from the edit text, not from the selected entry, so a currency missing from the list
    // is accepted. It is neither trimmed nor checked, and an empty text is stored as an empty
    // currency.
    const QString valuta = Valuta->currentText();
    // When Software cannot be opened nothing is written and the default stays as it was.
    if (Impostazioni::scriviGenerale(m_registro, Impostazioni::kValuta, valuta))
        m_valutaPredefinita = valuta;
    // The dialog closes as accepted even when the registry write failed, so the result code does
    // not tell the caller whether the currency changed.
    accept();
}

// Nothing has to be undone, since the caller's string is assigned only on confirmation.
void TFormImpostaValuta::PulsanteAnnullaClick() { reject(); }
