#pragma once

#include "mail/ClientSmtp.h"

#include <QString>
#include <QStringList>
#include <memory>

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

    std::unique_ptr<TFormMailTo> FormMailTo;
    std::unique_ptr<TFormServerSmtp> FormServerSmtp;
    std::unique_ptr<ClientSmtp> SmtpClient;

private:
    // The message for a line break in what would go on the wire; empty when there is none.
    QString aCapoNonAmmesso() const;
    void messaggio(const QString &testo, const QString &didascalia = QStringLiteral("Errore"));

    Velbora &m_programma;
};
