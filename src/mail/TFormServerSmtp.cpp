#include "mail/TFormServerSmtp.h"

#include "masterdata/Comuni.h"
#include "platform/Impostazioni.h"
#include "platform/Posizionamento.h"
#include "platform/Registro.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QString kPortaPredefinita = QStringLiteral("smtp");

} // namespace

TFormServerSmtp::TFormServerSmtp(QString &smtpHost, QString &smtpPort, Registro &registro, QWidget *parent)
    : QDialog(parent), m_smtpHost(smtpHost), m_smtpPort(smtpPort), m_registro(registro)
{
    setObjectName(QStringLiteral("FormServerSmtp"));
    setWindowTitle(QStringLiteral("Impostazioni server SMTP"));

    Aiuto = MasterData::creaAiuto(
        this, {QStringLiteral("Per inviare una mail è necessario definire un server SMTP. L'indirizzo "),
               QStringLiteral("del proprio server SMTP è comunicato dal proprio provider."),
               QStringLiteral("Generalmente il formato è 'smtp.nomeprovider.ext'."),
               QStringLiteral("La porta TCP del server è standard, anche se alcuni provider"),
               QStringLiteral("utilizzano porte differenti. Se il vostro provider vi ha comunicato "),
               QStringLiteral("unicamente un indirizzo SMTP senza specificare una porta, lasciate"),
               QStringLiteral("indicato 'smtp'.")});

    auto *gruppo = new QGroupBox(QStringLiteral("Dati Server"), this);
    EditHost = new QLineEdit(gruppo);
    EditHost->setObjectName(QStringLiteral("EditHost"));
    EditHost->setFixedWidth(210);
    EditPort = new QLineEdit(kPortaPredefinita, gruppo);
    EditPort->setObjectName(QStringLiteral("EditPort"));
    EditPort->setFixedWidth(70);
    auto *campi = new QFormLayout(gruppo);
    campi->addRow(QStringLiteral("Indirizzo server SMTP"), EditHost);
    campi->addRow(QStringLiteral("Porta servizio SMTP"), EditPort);

    PulsanteAnnulla = MasterData::creaPulsante(this, QStringLiteral("PulsanteAnnulla"), QStringLiteral("Annulla"));
    PulsanteAnnulla->setToolTip(QStringLiteral("Chiude la finestra senza effettuare modifiche."));
    PulsanteConferma = MasterData::creaPulsante(this, QStringLiteral("PulsanteConferma"), QStringLiteral("Conferma"));
    PulsanteConferma->setToolTip(QStringLiteral("Conferma le modifiche ai campi sopra riportati."));
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(PulsanteAnnulla);
    pulsanti->addWidget(PulsanteConferma);

    auto *v = new QVBoxLayout(this);
    v->addWidget(Aiuto, 1);
    v->addWidget(gruppo, 0);
    v->addLayout(pulsanti);

    // 352 by 264 with the frame of a dialog window.
    resize(344, 233);

    connect(PulsanteConferma, &QPushButton::clicked, this, &TFormServerSmtp::PulsanteConfermaClick);
    connect(PulsanteAnnulla, &QPushButton::clicked, this, &TFormServerSmtp::PulsanteAnnullaClick);
    new Posizionamento(this, registro, QStringLiteral("ServerSmtp"));
}

void TFormServerSmtp::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TFormServerSmtp::FormShow()
{
    EditHost->setText(m_smtpHost);
    EditPort->setText(m_smtpPort);
    if (EditPort->text().isEmpty())
        EditPort->setText(kPortaPredefinita);
}

void TFormServerSmtp::PulsanteConfermaClick()
{
    if (Impostazioni::apriGenerale(m_registro)) {
        const QString host = EditHost->text();
        const QString porta = EditPort->text();
        m_registro.scrivi(Impostazioni::kGenerale, Impostazioni::kSmtpHost, host);
        m_registro.scrivi(Impostazioni::kGenerale, Impostazioni::kSmtpPort, porta);
        m_smtpHost = host;
        m_smtpPort = porta;
    }
    accept();
}

void TFormServerSmtp::PulsanteAnnullaClick()
{
    reject();
}
