// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mail/AccessoSmtp.h"

#include <QDialog>
#include <QString>
#include <functional>

class Interazione;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Registro;

// The certified-mail (PEC) account that sends electronic invoices to the exchange system:
// an SMTP account of its own, the PEC sender address and the exchange system's address.
// Stored under Generale with the Pec prefix; the password never is.
struct ContoPec
{
    static inline const QString kHost = QStringLiteral("PecHost");
    static inline const QString kPorta = QStringLiteral("PecPort");
    static inline const QString kSicurezza = QStringLiteral("PecSicurezza");
    static inline const QString kUtente = QStringLiteral("PecUtente");
    static inline const QString kMemorizzaPassword = QStringLiteral("PecMemorizzaPassword");
    static inline const QString kMittente = QStringLiteral("PecMittente");
    static inline const QString kIndirizzoSdi = QStringLiteral("PecIndirizzoSdi");
    // The exchange system's address for a first send; its first reply names the one to use.
    static inline const QString kSdiPredefinito = QStringLiteral("sdi01@pec.fatturapa.it");

    QString host;
    QString porta = QStringLiteral("465");
    AccessoSmtp accesso{ClientSmtp::Sicurezza::SslTls, {}, false};
    QString mittente;
    QString indirizzoSdi = kSdiPredefinito;

    // What is stored; the proposals above for what is not.
    static ContoPec leggi(Registro &registro);
    bool completo() const { return !host.trimmed().isEmpty() && !mittente.isEmpty() && !indirizzoSdi.isEmpty(); }
    // The keychain's key for the password.
    QString chiavePassword() const { return QStringLiteral("pec:") + AccessoSmtp::account(accesso.utente, host); }

    // One plain address ("nome@dominio.it"): what the certified mail takes as sender and recipient.
    static bool indirizzoValido(const QString &testo);
};

// Impostazioni > Server PEC. Lives for the whole run.
class TFormServerPec : public QDialog
{
    Q_OBJECT
public:
    TFormServerPec(ContoPec &conto, Registro &registro, Interazione &ui, QWidget *parent = nullptr);

    QPlainTextEdit *Aiuto;
    QLineEdit *EditHost;
    QLineEdit *EditPort;
    QComboBox *ComboSicurezza; // "Nessuna", "STARTTLS", "SSL/TLS"
    QLineEdit *EditUtente;
    QLineEdit *EditPassword; // always empty when shown: empty on Conferma keeps the password
    QCheckBox *CheckMemorizzaPassword;
    QLineEdit *EditMittente;
    QLineEdit *EditIndirizzoSdi;
    QPushButton *PulsanteAnnulla;
    QPushButton *PulsanteConferma;

    void FormShow();
    void PulsanteConfermaClick();
    void ComboSicurezzaChange();

    // Called by Conferma once the settings are stored, with the keychain key and whether the
    // password was kept before, and the password typed (may be empty).
    std::function<void(const QString &chiavePrima, bool memorizzataPrima, const QString &password)>
        PasswordConfermata;

    void done(int risultato) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    ContoPec &m_conto;
    Registro &m_registro;
    Interazione &m_ui;
    bool m_mostrando = false;
};
