// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mail/MessaggioMime.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The SMTP client of the main window, on the user-interface thread's event loop.
// Open, Mail and Quit start their work and return at once; each ends with one
// RequestDone, always delivered later through the event loop, never inside the call.
// The first reply that does not succeed ends the operation; the client then says QUIT
// and closes the connection before it reports, so a new send can start at once. A server
// silent for longer than limiteSilenzio (at any stage, the TLS handshake included) ends
// the current operation as a failure and the connection is closed.
class ClientSmtp : public QObject
{
    Q_OBJECT
public:
    enum class Richiesta { Open, Mail, Quit };
    Q_ENUM(Richiesta)

    enum class Sicurezza {
        Nessuna,  // plain TCP; a login, when asked for, goes in clear by the user's choice
        StartTls, // EHLO, STARTTLS, handshake, EHLO again; nothing goes in clear otherwise
        SslTls,   // TLS from the first byte
    };

    // The stages Open goes through after connecting, for the status bar.
    enum class Stadio { Protezione, Autenticazione };

    // Error codes besides 0: the refusing reply's code (for instance 550), or one of these.
    static constexpr int kErroreConnessione = 1;    // lookup, connect, port, connection lost
    static constexpr int kErroreSilenzio = 2;       // no reply within limiteSilenzio
    static constexpr int kErroreDati = 3;           // a line break in a command or header
    static constexpr int kErroreStato = 4;          // Mail without a connection
    static constexpr int kErroreCertificato = 5;    // the server's certificate is not trusted
    static constexpr int kErroreTls = 6;            // the TLS handshake failed otherwise
    static constexpr int kErroreNoStartTls = 7;     // STARTTLS asked for, the server does not offer it
    static constexpr int kErroreNoAutenticazione = 8; // no login method we speak is offered
    // The usual misconfigurations, decided from what the server did:
    static constexpr int kErroreSoloTls = 9;          // a plain start, and the server speaks TLS at once
    static constexpr int kErroreSenzaTls = 10;        // SSL/TLS chosen, and the server greets in clear
    static constexpr int kErroreRichiedeStartTls = 11; // plain, and the server wants STARTTLS first
    static constexpr int kErroreRichiedeAccesso = 12;  // no login, and the server wants one

    ~ClientSmtp() override;

    // The client that talks to servers. The network and the system's keychain live in a
    // module of the program opened here, the first time, rather than at every start; when
    // it cannot be opened, the client made fails every Open, saying why.
    static std::unique_ptr<ClientSmtp> crea(QObject *parent = nullptr);

    // For Open.
    QString Host;
    QString Port;   // a number or a service name; blanks around it are ignored
    Sicurezza sicurezza = Sicurezza::Nessuna;
    QString Utente; // empty: no login
    QString Password; // forgotten by the client once the login is over
    // Authorities trusted besides the system's ones, in PEM (tests use a throwaway one).
    QList<QByteArray> AutoritaAggiuntive;
    // For Mail.
    QString FromName;  // envelope sender (its bare address is used)
    QString HdrFrom;
    QStringList HdrTo; // one entry per recipient; joined by ", "
    QString HdrSubject;
    QList<MessaggioMime::Allegato> Allegati; // read when the send started
    QStringList Corpo;                       // body lines
    QStringList ListaDestinatari;

    int limiteSilenzio = 60000; // milliseconds
    // A server still silent this long after a plain connection is asked, on a second
    // connection, whether it speaks TLS at once (the usual port 465 mistake).
    int attesaSaluto = 4000; // milliseconds

    // True while a connection to a server is open (not while it is still being made).
    virtual bool connesso() const = 0;

    // Throws Errore when a conversation is already under way.
    virtual void Open() = 0;
    virtual void Mail() = 0;
    virtual void Quit() = 0;

    // The last failure: a description for diagnostics or, for a certificate, the Italian
    // reason and fingerprint; and the server's reply that ended it ("550 text"), empty
    // when no reply did. Neither ever holds the password.
    const QString &ultimoErrore() const { return m_ultimoErrore; }
    const QString &rispostaServer() const { return m_risposta; }
    // The SHA-256 fingerprint of the certificate the server presented in the last
    // conversation, as impronta() writes it (empty when none).
    virtual QString improntaServer() const = 0;

    // A port number, or the port of a service name ("smtp" 25, "submission" 587, "smtps" 465).
    static std::optional<quint16> portaServizio(const QString &testo);


signals:
    void RequestDone(ClientSmtp::Richiesta richiesta, int errore);
    void stadio(ClientSmtp::Stadio stadio);

protected:
    explicit ClientSmtp(QObject *parent = nullptr);

    QString m_ultimoErrore;
    QString m_risposta;
};
