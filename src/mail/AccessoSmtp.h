// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mail/ClientSmtp.h"

#include <QString>

// How the program reaches the SMTP server besides host and port: security and login.
// Stored under Generale beside SmtpHost and SmtpPort; the password never is.
struct AccessoSmtp
{
    static inline const QString kSmtpSicurezza = QStringLiteral("SmtpSicurezza");
    static inline const QString kSmtpUtente = QStringLiteral("SmtpUtente");
    static inline const QString kSmtpMemorizzaPassword = QStringLiteral("SmtpMemorizzaPassword");

    ClientSmtp::Sicurezza sicurezza = ClientSmtp::Sicurezza::Nessuna;
    QString utente;
    bool memorizzaPassword = false;

    // The stored texts: "Nessuna", "STARTTLS", "SSL/TLS"; anything else reads as "Nessuna",
    // so settings written before these existed keep the plain conversation.
    static QString testoSicurezza(ClientSmtp::Sicurezza s)
    {
        switch (s) {
        case ClientSmtp::Sicurezza::StartTls:
            return QStringLiteral("STARTTLS");
        case ClientSmtp::Sicurezza::SslTls:
            return QStringLiteral("SSL/TLS");
        case ClientSmtp::Sicurezza::Nessuna:
            break;
        }
        return QStringLiteral("Nessuna");
    }
    static ClientSmtp::Sicurezza sicurezzaDaTesto(const QString &t)
    {
        if (t == QLatin1String("STARTTLS"))
            return ClientSmtp::Sicurezza::StartTls;
        if (t == QLatin1String("SSL/TLS"))
            return ClientSmtp::Sicurezza::SslTls;
        return ClientSmtp::Sicurezza::Nessuna;
    }

    // Names the login and the server it belongs to: a password kept for one account is
    // never sent to another server.
    static QString account(const QString &utente, const QString &host)
    {
        return utente + u'@' + host.trimmed();
    }
};
