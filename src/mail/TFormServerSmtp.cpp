// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/TFormServerSmtp.h"

#include "masterdata/Comuni.h"
#include "platform/Impostazioni.h"
#include "platform/Interazione.h"
#include "platform/Posizionamento.h"
#include "platform/Registro.h"

#include <QCheckBox>
#include <QComboBox>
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

// Edits the outgoing mail server settings in a dialog that works on references to the caller's
// host, port and access data. Each showing by the program copies them into the fields, and nothing
// flows back until Conferma passes its check on unprotected logins. Conferma then writes the
// registry values, updates the referenced copies and hands the typed password to the callback,
// before closing the dialog empties the password field. Changing the security may also rewrite the
// port, except while the fields are being loaded.
const QString kPortaPredefinita = QStringLiteral("smtp");

// The port proposed for an empty one: the usual one of the security.
QString portaUsuale(ClientSmtp::Sicurezza sicurezza)
{
    // Nessuna falls out of the switch to the service name "smtp", while the other two give a
    // number. With no default case, the compiler can warn when a new security value is added and
    // not handled here.
    switch (sicurezza) {
    case ClientSmtp::Sicurezza::StartTls:
        return QStringLiteral("587");
    case ClientSmtp::Sicurezza::SslTls:
        return QStringLiteral("465");
    case ClientSmtp::Sicurezza::Nessuna:
        break;
    }
    return kPortaPredefinita;
}

} // namespace

// Returns the layout without a parent, so the caller has to add it to the dialog's own layout,
// which then takes ownership. The two buttons come back through the pointers, both of which must
// be valid because they are written without a check.
QHBoxLayout *pulsantiServer(QDialog *dialogo, QPushButton **annulla, QPushButton **conferma)
{
    *annulla = Anagrafiche::creaPulsante(dialogo, QStringLiteral("PulsanteAnnulla"), QStringLiteral("&Annulla"));
    (*annulla)->setToolTip(QStringLiteral("Chiude la finestra senza effettuare modifiche."));
    *conferma = Anagrafiche::creaPulsante(dialogo, QStringLiteral("PulsanteConferma"), QStringLiteral("&Conferma"));
    (*conferma)->setToolTip(QStringLiteral("Conferma le modifiche ai campi sopra riportati."));
    auto *pulsanti = new QHBoxLayout;
    // The stretch comes first and takes the spare width, which pushes both buttons to the right
    // edge.
    pulsanti->addStretch(1);
    pulsanti->addWidget(*annulla);
    pulsanti->addWidget(*conferma);
    return pulsanti;
}

// Keeps references to the host, port and access data, so those objects must outlive the dialog.
// The fields are built here but loaded only by FormShow.
TFormServerSmtp::TFormServerSmtp(QString &smtpHost, QString &smtpPort, AccessoSmtp &accesso, Registro &registro,
                                 Interazione &interazione, QWidget *parent)
    : QDialog(parent), m_smtpHost(smtpHost), m_smtpPort(smtpPort), m_registro(registro), m_interazione(interazione),
      m_accesso(accesso)
{
    setObjectName(QStringLiteral("FormServerSmtp"));
    setWindowTitle(QStringLiteral("Impostazioni server SMTP"));

    Aiuto = Anagrafiche::creaAiuto(
        this, {QStringLiteral("Per inviare una mail serve il server SMTP del proprio provider di posta:"),
               QStringLiteral("l'indirizzo (di solito 'smtp.nomeprovider.it'), la porta e la sicurezza"),
               QStringLiteral("sono nella sua guida alla configurazione dei programmi di posta."),
               QStringLiteral("Quasi tutti usano STARTTLS sulla porta 587 oppure SSL/TLS sulla 465,"),
               QStringLiteral("con nome utente (spesso l'indirizzo e-mail completo) e password."),
               QStringLiteral("\"Nessuna\" serve solo per un server che non chiede la password,"),
               QStringLiteral("ad esempio quello della propria rete aziendale.")});

    auto *gruppo = new QGroupBox(QStringLiteral("Dati Server"), this);
    EditHost = new QLineEdit(gruppo);
    EditHost->setObjectName(QStringLiteral("EditHost"));
    EditHost->setFixedWidth(210);
    EditPort = new QLineEdit(kPortaPredefinita, gruppo);
    EditPort->setObjectName(QStringLiteral("EditPort"));
    EditPort->setFixedWidth(70);
    ComboSicurezza = new QComboBox(gruppo);
    ComboSicurezza->setObjectName(QStringLiteral("ComboSicurezza"));
    // Each entry carries its enum value as item data. FormShow and the handlers look entries up by
    // that data, so the order shown here can change without altering what is stored.
    for (const auto s : {ClientSmtp::Sicurezza::Nessuna, ClientSmtp::Sicurezza::StartTls, ClientSmtp::Sicurezza::SslTls})
        ComboSicurezza->addItem(AccessoSmtp::testoSicurezza(s), int(s));
    ComboSicurezza->setToolTip(QStringLiteral("STARTTLS (porta 587) o SSL/TLS (porta 465) proteggono la connessione; "
                                              "il provider indica quale usare."));
    EditUtente = new QLineEdit(gruppo);
    EditUtente->setObjectName(QStringLiteral("EditUtente"));
    EditUtente->setFixedWidth(210);
    EditUtente->setToolTip(QStringLiteral("Lasciare vuoto se il server non richiede l'autenticazione."));
    EditPassword = new QLineEdit(gruppo);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setFixedWidth(210);
    EditPassword->setEchoMode(QLineEdit::Password);
    CheckMemorizzaPassword = new QCheckBox(QStringLiteral("&Memorizza la password"), gruppo);
    CheckMemorizzaPassword->setObjectName(QStringLiteral("CheckMemorizzaPassword"));
    CheckMemorizzaPassword->setToolTip(QStringLiteral("La password è custodita dal portachiavi del sistema; altrimenti "
                                                      "viene chiesta al primo invio dopo l'avvio del programma."));
    auto *campi = new QFormLayout(gruppo);
    campi->addRow(QStringLiteral("Indirizzo server SMTP"), EditHost);
    campi->addRow(QStringLiteral("Porta servizio SMTP"), EditPort);
    campi->addRow(QStringLiteral("Sicurezza"), ComboSicurezza);
    campi->addRow(QStringLiteral("Nome utente"), EditUtente);
    campi->addRow(QStringLiteral("Password"), EditPassword);
    campi->addRow(QString(), CheckMemorizzaPassword);

    QHBoxLayout *pulsanti = pulsantiServer(this, &PulsanteAnnulla, &PulsanteConferma);

    auto *v = new QVBoxLayout(this);
    // Only the help text has a stretch factor, so extra height goes to it and the server group
    // keeps its natural size.
    v->addWidget(Aiuto, 1);
    v->addWidget(gruppo, 0);
    v->addLayout(pulsanti);

    // 352 by 264 with the frame of a dialog window, taller by the security and login rows.
    resize(344, qMax(353, sizeHint().height()));

    // Connected after the combo box is filled, because adding the first entry already changes the
    // current index and would run ComboSicurezzaChange during construction.
    connect(PulsanteConferma, &QPushButton::clicked, this, &TFormServerSmtp::PulsanteConfermaClick);
    connect(PulsanteAnnulla, &QPushButton::clicked, this, &TFormServerSmtp::PulsanteAnnullaClick);
    connect(ComboSicurezza, &QComboBox::currentIndexChanged, this, &TFormServerSmtp::ComboSicurezzaChange);
    new Posizionamento(this, registro, QStringLiteral("ServerSmtp"));
}

void TFormServerSmtp::showEvent(QShowEvent *event)
{
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Reloading then would throw away what the user is typing.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TFormServerSmtp::FormShow()
{
    // Selecting the stored security below emits currentIndexChanged. Without this flag a stored
    // SSL/TLS on port 587 would be shown with port 465, because ComboSicurezzaChange takes 587 for
    // a replaceable usual port.
    m_mostrando = true;
    EditHost->setText(m_smtpHost);
    EditPort->setText(m_smtpPort);
    // Only the field gets the proposal; the caller's copy stays empty until Conferma. An empty
    // port with STARTTLS shows 587, and with Nessuna it shows "smtp".
    if (EditPort->text().isEmpty())
        EditPort->setText(portaUsuale(m_accesso.sicurezza));
    ComboSicurezza->setCurrentIndex(ComboSicurezza->findData(int(m_accesso.sicurezza)));
    EditUtente->setText(m_accesso.utente);
    EditPassword->clear();
    // The placeholder is the only sign that a password is kept. The field itself stays empty, so
    // an untouched field can be told from a newly typed password.
    EditPassword->setPlaceholderText(m_accesso.memorizzaPassword ? QStringLiteral("(memorizzata)") : QString());
    CheckMemorizzaPassword->setChecked(m_accesso.memorizzaPassword);
    m_mostrando = false;
}

void TFormServerSmtp::ComboSicurezzaChange()
{
    if (m_mostrando)
        return;
    // Ports that may be replaced without losing a choice of the user: the empty one, the usual
    // numbers and their service names. With 587 in the field, choosing SSL/TLS gives 465; a port
    // such as 2525 is not in the list and stays. The text is trimmed and lowercased first, so "
    // SMTP " counts as usual too.
    static const QStringList usuali = {QString(),           QStringLiteral("25"),   QStringLiteral("587"),
                                       QStringLiteral("465"), QStringLiteral("smtp"), QStringLiteral("submission"),
                                       QStringLiteral("smtps")};
    if (!usuali.contains(EditPort->text().trimmed().toLower()))
        return;
    switch (ClientSmtp::Sicurezza(ComboSicurezza->currentData().toInt())) {
    case ClientSmtp::Sicurezza::Nessuna:
        EditPort->setText(QStringLiteral("25"));
        break;
    case ClientSmtp::Sicurezza::StartTls:
        EditPort->setText(QStringLiteral("587"));
        break;
    case ClientSmtp::Sicurezza::SslTls:
        EditPort->setText(QStringLiteral("465"));
        break;
    }
}

// Accepting and rejecting both end here, so the field is emptied whichever way the dialog closes.
// Conferma must therefore read the password before it calls accept.
void TFormServerSmtp::done(int risultato)
{
    // The typed password does not stay in the hidden dialog.
    EditPassword->clear();
    QDialog::done(risultato);
}

void TFormServerSmtp::PulsanteConfermaClick()
{
    const auto scelta = ClientSmtp::Sicurezza(ComboSicurezza->currentData().toInt());
    // A login with no security sends the password as it is: asked once, when it is chosen.
    const bool giaScelta = m_accesso.sicurezza == ClientSmtp::Sicurezza::Nessuna && !m_accesso.utente.isEmpty();
    if (scelta == ClientSmtp::Sicurezza::Nessuna && !EditUtente->text().trimmed().isEmpty() && !giaScelta) {
        const auto risposta = m_interazione.messaggio(
            this, QStringLiteral("Attenzione"),
            QStringLiteral("Con Sicurezza \"Nessuna\" la password viaggia in chiaro sulla rete: chi ha accesso "
                           "alla rete può leggerla.\nSe il provider offre STARTTLS o SSL/TLS, sceglierne uno.\n\n"
                           "Confermare comunque senza sicurezza?"),
            QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        // Every answer but Yes keeps the dialog open with the typed values and nothing stored, and
        // the focus goes to the combo box so that another security can be chosen.
        if (risposta != QMessageBox::Yes) {
            ComboSicurezza->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (Impostazioni::apriGenerale(m_registro)) {
        const QString host = EditHost->text();
        const QString porta = EditPort->text();
        m_registro.scrivi(Impostazioni::kGenerale, Impostazioni::kSmtpHost, host);
        m_registro.scrivi(Impostazioni::kGenerale, Impostazioni::kSmtpPort, porta);
        // Taken before the copies below are overwritten: the callback needs the account the old
        // password was kept under, which differs from the new one when the user name or host
        // changes.
        const QString accountPrima = AccessoSmtp::account(m_accesso.utente, m_smtpHost);
        const bool memorizzataPrima = m_accesso.memorizzaPassword;
        const auto sicurezza = ClientSmtp::Sicurezza(ComboSicurezza->currentData().toInt());
        const QString utente = EditUtente->text().trimmed();
        const bool memorizza = CheckMemorizzaPassword->isChecked();
        // Stored as the text shown in the combo box, not as the enum's number, so reordering the
        // enum does not change the meaning of a stored value.
        m_registro.scrivi(Impostazioni::kGenerale, AccessoSmtp::kSmtpSicurezza, AccessoSmtp::testoSicurezza(sicurezza));
        m_registro.scrivi(Impostazioni::kGenerale, AccessoSmtp::kSmtpUtente, utente);
        m_registro.scrivi(Impostazioni::kGenerale, AccessoSmtp::kSmtpMemorizzaPassword,
                          memorizza ? QStringLiteral("1") : QStringLiteral("0"));
        m_smtpHost = host;
        m_smtpPort = porta;
        m_accesso.sicurezza = sicurezza;
        m_accesso.utente = utente;
        m_accesso.memorizzaPassword = memorizza;
        // Runs after the copies are updated, so the callback already sees the new settings through
        // them and gets the old account and flag as arguments. The callback is optional.
        if (PasswordConfermata)
            PasswordConfermata(accountPrima, memorizzataPrima, EditPassword->text());
    }
    accept();
}

void TFormServerSmtp::PulsanteAnnullaClick()
{
    reject();
}
