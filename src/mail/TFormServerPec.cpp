// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/TFormServerPec.h"

#include "mail/MessaggioMime.h"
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
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QVBoxLayout>

// Reads the certified mail account from the registry and lets the user edit it. The dialog works
// on a reference to the caller's ContoPec: FormShow() copies it into the fields, and Conferma
// checks the addresses, then updates the shared account and the registry together. Annulla leaves
// both as they were. A typed password goes into neither; it is handed to the PasswordConfermata
// callback with the key and the setting that held before the change.
ContoPec ContoPec::leggi(Registro &registro)
{
    ContoPec c;
    if (!Impostazioni::apriGenerale(registro))
        return c;
    // A missing value and an empty one are treated alike: both give the default already in c.
    // Host, user and sender are read without it, so they may come back empty.
    const auto valore = [&](const QString &nome, const QString &proposto) {
        const QString v = Impostazioni::leggiGenerale(registro, nome);
        return v.isEmpty() ? proposto : v;
    };
    c.host = Impostazioni::leggiGenerale(registro, kHost);
    c.porta = valore(kPorta, c.porta);
    c.accesso.sicurezza = AccessoSmtp::sicurezzaDaTesto(valore(kSicurezza, AccessoSmtp::testoSicurezza(c.accesso.sicurezza)));
    c.accesso.utente = Impostazioni::leggiGenerale(registro, kUtente);
    // Only "1" means yes; a missing value or other text leaves the password unremembered.
    c.accesso.memorizzaPassword = Impostazioni::leggiGenerale(registro, kMemorizzaPassword) == QLatin1String("1");
    c.mittente = Impostazioni::leggiGenerale(registro, kMittente);
    c.indirizzoSdi = valore(kIndirizzoSdi, c.indirizzoSdi);
    return c;
}

bool ContoPec::indirizzoValido(const QString &testo)
{
    static const QRegularExpression forma(QStringLiteral("^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)+$"));
    return forma.match(testo).hasMatch() && !MessaggioMime::contieneACapo(testo);
}

TFormServerPec::TFormServerPec(ContoPec &conto, Registro &registro, Interazione &ui, QWidget *parent)
    : QDialog(parent), m_conto(conto), m_registro(registro), m_ui(ui)
{
    setObjectName(QStringLiteral("FormServerPec"));
    setWindowTitle(QStringLiteral("Impostazioni server PEC"));

    Aiuto = Anagrafiche::creaAiuto(
        this, {QStringLiteral("Le fatture elettroniche si inviano allo SdI (Sistema di Interscambio) dalla casella"),
               QStringLiteral("di posta elettronica certificata (PEC) della ditta. Indicare il server di invio della"),
               QStringLiteral("casella come lo comunica il gestore PEC: di solito SSL/TLS sulla porta 465, con"),
               QStringLiteral("nome utente e password della casella."),
               QStringLiteral("Per il primo invio l'indirizzo PEC dello SdI è sdi01@pec.fatturapa.it: con la prima"),
               QStringLiteral("ricevuta lo SdI comunica l'indirizzo da usare per gli invii successivi, da riportare qui.")});

    auto *gruppo = new QGroupBox(QStringLiteral("Casella PEC"), this);
    EditHost = new QLineEdit(gruppo);
    EditHost->setObjectName(QStringLiteral("EditHost"));
    EditHost->setFixedWidth(210);
    EditHost->setPlaceholderText(QStringLiteral("smtps.pec.gestore.it"));
    EditPort = new QLineEdit(gruppo);
    EditPort->setObjectName(QStringLiteral("EditPort"));
    EditPort->setFixedWidth(70);
    ComboSicurezza = new QComboBox(gruppo);
    ComboSicurezza->setObjectName(QStringLiteral("ComboSicurezza"));
    // Each entry carries its enum value as data. FormShow() and Conferma go by that value, so the
    // order of the entries can change without altering the meaning of saved accounts.
    for (const auto s : {ClientSmtp::Sicurezza::Nessuna, ClientSmtp::Sicurezza::StartTls, ClientSmtp::Sicurezza::SslTls})
        ComboSicurezza->addItem(AccessoSmtp::testoSicurezza(s), int(s));
    ComboSicurezza->setToolTip(QStringLiteral("I gestori PEC usano SSL/TLS (porta 465) o STARTTLS (porta 587)."));
    EditUtente = new QLineEdit(gruppo);
    EditUtente->setObjectName(QStringLiteral("EditUtente"));
    EditUtente->setFixedWidth(210);
    EditUtente->setToolTip(QStringLiteral("Di solito l'indirizzo completo della casella PEC."));
    EditPassword = new QLineEdit(gruppo);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setFixedWidth(210);
    EditPassword->setEchoMode(QLineEdit::Password);
    CheckMemorizzaPassword = new QCheckBox(QStringLiteral("&Memorizza la password"), gruppo);
    CheckMemorizzaPassword->setObjectName(QStringLiteral("CheckMemorizzaPassword"));
    CheckMemorizzaPassword->setToolTip(QStringLiteral("La password è custodita dal portachiavi del sistema; altrimenti "
                                                      "viene chiesta al primo invio dopo l'avvio del programma."));
    EditMittente = new QLineEdit(gruppo);
    EditMittente->setObjectName(QStringLiteral("EditMittente"));
    EditMittente->setFixedWidth(210);
    EditMittente->setPlaceholderText(QStringLiteral("ditta@pec.it"));
    EditIndirizzoSdi = new QLineEdit(gruppo);
    EditIndirizzoSdi->setObjectName(QStringLiteral("EditIndirizzoSdi"));
    EditIndirizzoSdi->setFixedWidth(210);
    EditIndirizzoSdi->setToolTip(QStringLiteral("Per il primo invio sdi01@pec.fatturapa.it; poi l'indirizzo che lo SdI "
                                                "indica nella sua prima risposta."));
    auto *campi = new QFormLayout(gruppo);
    campi->addRow(QStringLiteral("Server PEC (invio)"), EditHost);
    campi->addRow(QStringLiteral("Porta"), EditPort);
    campi->addRow(QStringLiteral("Sicurezza"), ComboSicurezza);
    campi->addRow(QStringLiteral("Nome utente"), EditUtente);
    campi->addRow(QStringLiteral("Password"), EditPassword);
    campi->addRow(QString(), CheckMemorizzaPassword);
    campi->addRow(QStringLiteral("Mittente PEC"), EditMittente);
    campi->addRow(QStringLiteral("Indirizzo PEC dello SdI"), EditIndirizzoSdi);

    // Fills in the two button pointers, so it has to come before the connections below.
    QHBoxLayout *pulsanti = pulsantiServer(this, &PulsanteAnnulla, &PulsanteConferma);

    auto *v = new QVBoxLayout(this);
    v->addWidget(Aiuto, 1);
    v->addWidget(gruppo, 0);
    v->addLayout(pulsanti);
    resize(420, qMax(420, sizeHint().height()));

    connect(PulsanteConferma, &QPushButton::clicked, this, &TFormServerPec::PulsanteConfermaClick);
    connect(PulsanteAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(ComboSicurezza, &QComboBox::currentIndexChanged, this, &TFormServerPec::ComboSicurezzaChange);
    new Posizionamento(this, registro, QStringLiteral("ServerPec"));
}

void TFormServerPec::showEvent(QShowEvent *event)
{
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. Filling the fields again then would throw away what the user had typed.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TFormServerPec::FormShow()
{
    // Setting the combo box below fires ComboSicurezzaChange(), which would replace the port just
    // loaded: an account saved with SSL/TLS on 587 could be shown with 465. The flag keeps the
    // handler out until the fields are filled.
    m_mostrando = true;
    EditHost->setText(m_conto.host);
    EditPort->setText(m_conto.porta);
    ComboSicurezza->setCurrentIndex(ComboSicurezza->findData(int(m_conto.accesso.sicurezza)));
    EditUtente->setText(m_conto.accesso.utente);
    EditPassword->clear();
    // The password itself is not brought back into the dialog. The placeholder follows the
    // account's setting and does not tell whether the keychain really holds one.
    EditPassword->setPlaceholderText(m_conto.accesso.memorizzaPassword ? QStringLiteral("(memorizzata)") : QString());
    CheckMemorizzaPassword->setChecked(m_conto.accesso.memorizzaPassword);
    EditMittente->setText(m_conto.mittente);
    EditIndirizzoSdi->setText(m_conto.indirizzoSdi);
    m_mostrando = false;
    EditHost->setFocus();
}

void TFormServerPec::ComboSicurezzaChange()
{
    if (m_mostrando)
        return;
    // The port follows the security only if it is empty or one of the three usual ones. Going to
    // SSL/TLS turns 587 into 465, while a port chosen by hand, such as 2525, stays.
    static const QStringList usuali = {QString(), QStringLiteral("25"), QStringLiteral("587"), QStringLiteral("465")};
    if (!usuali.contains(EditPort->text().trimmed()))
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

// Accepting, rejecting and closing the window all end here, so one clear() covers them. On
// Conferma the callback has already received the text, because accept() is called last.
void TFormServerPec::done(int risultato)
{
    // The typed password does not stay in the hidden dialog.
    EditPassword->clear();
    QDialog::done(risultato);
}

void TFormServerPec::PulsanteConfermaClick()
{
    const QString mittente = EditMittente->text().trimmed();
    const QString sdi = EditIndirizzoSdi->text().trimmed();
    const auto rifiuta = [this](QLineEdit *campo, const QString &testo) {
        m_ui.messaggio(this, QStringLiteral("Attenzione"), testo, QMessageBox::Warning, QMessageBox::Ok);
        campo->setFocus();
        campo->selectAll();
    };
    // The sender may be left empty, but the address of the SdI may not: an empty text fails
    // indirizzoValido(). Both checks come before the first assignment, so a refusal leaves the
    // account unchanged.
    if (!mittente.isEmpty() && !ContoPec::indirizzoValido(mittente))
        return rifiuta(EditMittente, QStringLiteral("Il mittente PEC deve essere un solo indirizzo, come "
                                                    "\"ditta@pec.it\"."));
    if (!ContoPec::indirizzoValido(sdi))
        return rifiuta(EditIndirizzoSdi, QStringLiteral("L'indirizzo PEC dello SdI deve essere un solo indirizzo, "
                                                        "come \"%1\".")
                                             .arg(ContoPec::kSdiPredefinito));
    if (Impostazioni::apriGenerale(m_registro)) {
        // Taken before the account is overwritten below; afterwards the old key and setting could
        // no longer be told to the callback.
        const QString chiavePrima = m_conto.chiavePassword();
        const bool memorizzataPrima = m_conto.accesso.memorizzaPassword;
        m_conto.host = EditHost->text().trimmed();
        m_conto.porta = EditPort->text().trimmed();
        m_conto.accesso.sicurezza = ClientSmtp::Sicurezza(ComboSicurezza->currentData().toInt());
        m_conto.accesso.utente = EditUtente->text().trimmed();
        m_conto.accesso.memorizzaPassword = CheckMemorizzaPassword->isChecked();
        m_conto.mittente = mittente;
        m_conto.indirizzoSdi = sdi;
        const auto scrivi = [this](const QString &nome, const QString &valore) {
            m_registro.scrivi(Impostazioni::kGenerale, nome, valore);
        };
        // Written from the account, not from the fields, so that memory and registry hold the same
        // trimmed values, in the text forms that leggi() understands.
        scrivi(ContoPec::kHost, m_conto.host);
        scrivi(ContoPec::kPorta, m_conto.porta);
        scrivi(ContoPec::kSicurezza, AccessoSmtp::testoSicurezza(m_conto.accesso.sicurezza));
        scrivi(ContoPec::kUtente, m_conto.accesso.utente);
        scrivi(ContoPec::kMemorizzaPassword, m_conto.accesso.memorizzaPassword ? QStringLiteral("1") : QStringLiteral("0"));
        scrivi(ContoPec::kMittente, m_conto.mittente);
        scrivi(ContoPec::kIndirizzoSdi, m_conto.indirizzoSdi);
        // Called once the account and the registry are up to date, so the receiver can compare the
        // old key with the new account. The field starts empty at each showing: an empty text
        // means that no password was typed, even if one is already stored.
        if (PasswordConfermata)
            PasswordConfermata(chiavePrima, memorizzataPrima, EditPassword->text());
    }
    accept();
}
