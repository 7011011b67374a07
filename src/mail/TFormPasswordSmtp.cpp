// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/TFormPasswordSmtp.h"

#include "masterdata/Comuni.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Asks for a single password and keeps it nowhere but in EditPassword, so it must be read after
// the dialog is accepted and before it is destroyed. offriMemorizza() is optional and belongs
// before the showing; without it the box stays hidden. Storing the password is left to the code
// that opened the dialog.
TFormPasswordSmtp::TFormPasswordSmtp(const QString &utente, const QString &host, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPasswordSmtp"));
    setWindowTitle(QStringLiteral("Password server SMTP"));

    Messaggio = new QLabel(QStringLiteral("Inserire la password dell'utente %1 per il server SMTP %2.")
                               .arg(utente, host.trimmed()),
                           this);
    // User name and host are settings typed by hand; plain text shows them as they are.
    Messaggio->setTextFormat(Qt::PlainText);
    Messaggio->setWordWrap(true);
    EditPassword = Anagrafiche::creaEdit(this, QStringLiteral("EditPassword"));
    EditPassword->setEchoMode(QLineEdit::Password);
    auto *etichetta = Anagrafiche::creaEtichetta(this, QStringLiteral("Password"), EditPassword);
    CheckMemorizzaPassword = new QCheckBox(QStringLiteral("&Memorizza la password"), this);
    CheckMemorizzaPassword->setObjectName(QStringLiteral("CheckMemorizzaPassword"));
    CheckMemorizzaPassword->setToolTip(QStringLiteral("La password è custodita dal portachiavi del sistema, "
                                                      "appena il server l'ha accettata."));
    CheckMemorizzaPassword->hide();

    PulsanteAnnulla =
        Anagrafiche::creaPulsante(this, QStringLiteral("PulsanteAnnulla"), QStringLiteral("&Annulla"));
    PulsanteConferma =
        Anagrafiche::creaPulsante(this, QStringLiteral("PulsanteConferma"), QStringLiteral("&Conferma"));
    // Here Enter confirms: there is one field, and nothing is sent by accident.
    PulsanteConferma->setDefault(true);

    auto *campo = new QHBoxLayout;
    campo->addWidget(etichetta);
    campo->addWidget(EditPassword, 1);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(PulsanteAnnulla);
    pulsanti->addWidget(PulsanteConferma);
    auto *v = new QVBoxLayout(this);
    v->addWidget(Messaggio);
    v->addLayout(campo);
    v->addWidget(CheckMemorizzaPassword);
    v->addLayout(pulsanti);
    resize(360, sizeHint().height());

    connect(PulsanteConferma, &QPushButton::clicked, this, &QDialog::accept);
    connect(PulsanteAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}

// Sets the tick before the box appears. The window then takes the height its contents now ask for
// and keeps its present width.
void TFormPasswordSmtp::offriMemorizza(bool memorizza)
{
    CheckMemorizzaPassword->setChecked(memorizza);
    CheckMemorizzaPassword->show();
    resize(width(), sizeHint().height());
}

// Runs before the base class deletes the child widgets, so EditPassword still exists at this
// point.
TFormPasswordSmtp::~TFormPasswordSmtp()
{
    // The field's text is the password: nothing of it stays behind in the widget.
    EditPassword->clear();
}
