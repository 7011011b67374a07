// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mail/AccessoSmtp.h"

#include <QDialog>
#include <functional>

class Interazione;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Registro;

// The SMTP server: the registry values Generale/SmtpHost and SmtpPort and the main
// window's copies, with security and login beside them, updated together by Conferma.
// The password is handed over to `PasswordConfermata` and never stored here. Lives for
// the whole run.
// Annulla and Conferma at the right, as the mail server dialogs (SMTP and PEC) show them.
QHBoxLayout *pulsantiServer(QDialog *dialogo, QPushButton **annulla, QPushButton **conferma);

class TFormServerSmtp : public QDialog
{
    Q_OBJECT
public:
    // smtpHost and smtpPort are the main window's copies.
    TFormServerSmtp(QString &smtpHost, QString &smtpPort, AccessoSmtp &accesso, Registro &registro,
                    Interazione &interazione, QWidget *parent = nullptr);

    QPlainTextEdit *Aiuto;
    QLineEdit *EditHost;
    QLineEdit *EditPort;
    QComboBox *ComboSicurezza; // "Nessuna", "STARTTLS", "SSL/TLS"
    QLineEdit *EditUtente;
    QLineEdit *EditPassword; // always empty when shown: empty on Conferma keeps the password
    QCheckBox *CheckMemorizzaPassword;
    QPushButton *PulsanteAnnulla;
    QPushButton *PulsanteConferma;

    // Every showing starts from the main window's copies; what was typed and not
    // confirmed before is discarded. An empty port shows the usual one of the security.
    void FormShow();
    void PulsanteConfermaClick();
    void PulsanteAnnullaClick();
    // Proposes the usual port of the chosen security when the port is empty or another usual one.
    void ComboSicurezzaChange();

    // Called by Conferma once the settings are stored, with the account they named before
    // and whether its password was kept in the keychain, and the password typed (may be empty).
    std::function<void(const QString &accountPrima, bool memorizzataPrima, const QString &password)>
        PasswordConfermata;

    void done(int risultato) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString &m_smtpHost;
    QString &m_smtpPort;
    Registro &m_registro;
    Interazione &m_interazione;
    AccessoSmtp &m_accesso;
    bool m_mostrando = false;
};
