// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mail/AccessoSmtp.h"
#include "mail/ClientSmtp.h"
#include "mail/Portachiavi.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class TFormMailTo;
class TFormServerSmtp;
class Velbora;

// The invoice e-mail: FormMailTo and FormServerSmtp (created at start-up in this order,
// living for the whole run) and the SMTP conversation.
class ModuloMail
{
public:
    // Creates the dialogs; never throws.
    explicit ModuloMail(Velbora &programma);
    ~ModuloMail();

    // Start-up creation steps that may fail; errors throw Errore and start-up reports them.
    void avvio();

    void mostraServerSmtp(); // ServerSMTP1
    void inviaFattura();     // InviaFattura1

    // The colours of the status bar light; any other value hides all three.
    enum class Colore { Rosso, Verde, Giallo, Nessuno };
    void LedColor(Colore colore);

    // ";" separates recipients (a comma does not); each entry is trimmed of blanks and
    // control characters, and empty entries are kept.
    static QStringList BuildRcptList(const QString &testo);

    // The completion handler of the conversation.
    void SmtpClientRequestDone(ClientSmtp::Richiesta richiesta, int errore);

    // Security and login, read at start-up; the dialog updates them with the registry.
    AccessoSmtp Accesso;
    std::unique_ptr<TFormMailTo> FormMailTo;
    std::unique_ptr<TFormServerSmtp> FormServerSmtp;
    std::unique_ptr<ClientSmtp> SmtpClient;
    // The system's keychain; tests put their own in its place.
    std::unique_ptr<Portachiavi> portachiavi;

private:
    // The password for this send: typed earlier in this run, kept in the keychain, or
    // asked for now. Empty optional when the user cancelled.
    std::optional<QString> passwordPerInvio();
    void passwordConfermata(const QString &accountPrima, bool memorizzataPrima, const QString &password);
    void dimenticaInMemoria(const QString &account);
    // A failure in the status bar: the message, and the server's reply on a second line.
    void fallimento(const QString &testo, const QString &dettaglio);
    QString messaggioApertura(int errore) const;

    // The message for a line break in what would go on the wire; empty when there is none.
    QString aCapoNonAmmesso() const;
    void messaggio(const QString &testo, const QString &didascalia = QStringLiteral("Errore"));

    Velbora &m_programma;
    // Passwords typed in this run, by account; never written anywhere.
    QHash<QString, QString> m_passwordInMemoria;
    QString m_accountInvio;
    QList<MessaggioMime::Allegato> m_allegati; // read when the send started
};
