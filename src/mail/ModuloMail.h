// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mail/AccessoSmtp.h"
#include "mail/ClientSmtp.h"
#include "mail/Portachiavi.h"
#include "platform/Impostazioni.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class FatturaMostrata;
class Interazione;
class QWidget;
class Registro;
class TDC;
class TFormMailTo;
class TFormServerSmtp;

// The invoice e-mail: FormMailTo and FormServerSmtp (created at start-up in this order,
// living for the whole run) and the SMTP conversation. How a send goes is told through
// statoInvio and luceInvio, which the main window shows in its status bar.
class ModuloMail : public QObject
{
    Q_OBJECT
public:
    // Creates the dialogs, children of `finestra`; never throws. `generali` holds the SMTP
    // server and port, which the server dialog updates.
    ModuloMail(TDC &dc, Registro &registro, Interazione &ui, const QString &cartellaDati,
               Impostazioni::Generali &generali, FatturaMostrata &fattura, QWidget *finestra);
    ~ModuloMail() override;

    // Start-up creation steps that may fail; errors throw Errore and start-up reports them.
    void avvio();

    void mostraServerSmtp(); // ServerSMTP1
    void inviaFattura();     // InviaFattura1
    // True from the start of a conversation to its outcome (the yellow light).
    bool invioInCorso() const { return m_invioInCorso; }

    // The colours of the status bar light; any other value hides all three.
    enum class Colore { Rosso, Verde, Giallo, Nessuno };
    void LedColor(Colore colore) { emit luceInvio(colore); }

    // ";" and "," separate recipients, except inside a quoted display name or angle
    // brackets; each entry is trimmed of blanks and control characters, and empty entries
    // are left out.
    static QStringList BuildRcptList(const QString &testo);
    // The From header: the sender's address with Firma as its display name, unless the
    // address was typed with a name of its own or Firma is empty.
    static QString mittenteIntestazione(const QString &firma, const QString &mittente);

    // The completion handler of the conversation.
    void SmtpClientRequestDone(ClientSmtp::Richiesta richiesta, int errore);

    // Security and login, read at start-up; the dialog updates them with the registry.
    AccessoSmtp Accesso;
    std::unique_ptr<TFormMailTo> FormMailTo;
    std::unique_ptr<TFormServerSmtp> FormServerSmtp;
    std::unique_ptr<ClientSmtp> SmtpClient;
    // The system's keychain; tests put their own in its place.
    std::unique_ptr<Portachiavi> portachiavi;

signals:
    // The state of the send, for the status bar.
    void statoInvio(const QString &testo);
    void luceInvio(ModuloMail::Colore colore);

private:
    // The password for this send: typed earlier in this run, kept in the keychain, or
    // asked for now. Empty optional when the user cancelled.
    std::optional<QString> passwordPerInvio();
    void passwordConfermata(const QString &accountPrima, bool memorizzataPrima, const QString &password);
    void dimenticaInMemoria(const QString &account);
    void memorizzaPasswordAccettata();
    // A failure in the status bar: the message, and the server's reply on a second line.
    void fallimento(const QString &testo, const QString &dettaglio);
    QString messaggioApertura(int errore) const;
    static QString messaggioConfigurazione(int errore, const QString &altrimenti);

    // The message for a line break in what would go on the wire; empty when there is none.
    QString aCapoNonAmmesso() const;
    void messaggio(const QString &testo, const QString &didascalia = QStringLiteral("Errore"));

    TDC &m_dc;
    Registro &m_registro;
    Interazione &m_ui;
    const QString m_cartellaDati;
    Impostazioni::Generali &m_generali;
    FatturaMostrata &m_fattura;
    QWidget *m_finestra;
    // Passwords typed in this run, by account; never written anywhere.
    QHash<QString, QString> m_passwordInMemoria;
    QString m_accountInvio;
    QList<MessaggioMime::Allegato> m_allegati; // read when the send started
    bool m_invioInCorso = false;
    // A password typed at the send prompt, kept in the keychain once the server took it.
    QString m_passwordDaMemorizzare;
};
