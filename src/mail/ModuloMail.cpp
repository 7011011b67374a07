// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/ModuloMail.h"

#include "modulodati/TDC.h"
#include "document/FatturaMostrata.h"
#include "fatturaelettronica/EsportazioneXml.h"
#include "mail/MessaggioMime.h"
#include "mail/TFormMailTo.h"
#include "mail/TFormPasswordSmtp.h"
#include "mail/TFormServerSmtp.h"
#include "platform/Errore.h"
#include "platform/Impostazioni.h"
#include "platform/Interazione.h"
#include "platform/Registro.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>

#include <utility>

namespace {

// Texts sent with statoInvio as a send advances; those for protection and login come from the
// client's stadio signal, while Open is still running.
const QString kConnessione = QStringLiteral("Connessione Server...");
const QString kInvio = QStringLiteral("Invio Mail...");
const QString kChiusura = QStringLiteral("Chiusura Server...");
const QString kInviata = QStringLiteral("Mail inviata...");
const QString kNoConnessione = QStringLiteral("Impossibile connettersi al server SMTP");
const QString kNoInvio = QStringLiteral("Impossibile inviare la mail al server SMTP");
const QString kProtezione = QStringLiteral("Connessione Protetta...");
const QString kAutenticazione = QStringLiteral("Autenticazione...");
const QString kNoAutenticazione = QStringLiteral("Autenticazione non riuscita: controllare nome utente e password.");

const QString kPortachiaviNonDisponibile =
    QStringLiteral("Non è stato possibile memorizzare la password nel portachiavi del sistema.\n"
                   "Sarà chiesta al primo invio dopo ogni avvio del programma.");

// Takes control characters as well as the blank, but not the no-break space (U+00A0), which
// QString::trimmed would remove.
bool daTogliere(QChar c)
{
    return c.unicode() <= u' ';
}

QString senzaSpaziAgliEstremi(const QString &testo)
{
    qsizetype inizio = 0, fine = testo.size();
    // Both loops compare the two ends, so a text made only of blanks stops at its end and gives an
    // empty string.
    while (inizio < fine && daTogliere(testo.at(inizio)))
        ++inizio;
    while (fine > inizio && daTogliere(testo.at(fine - 1)))
        --fine;
    return testo.mid(inizio, fine - inizio);
}

} // namespace

ModuloMail::ModuloMail(TDC &dc, Registro &registro, Interazione &ui, const QString &cartellaDati,
                       Impostazioni::Generali &generali, FatturaMostrata &fattura, QWidget *finestra)
    : m_dc(dc), m_registro(registro), m_ui(ui), m_cartellaDati(cartellaDati), m_generali(generali),
      m_fattura(fattura), m_finestra(finestra)
{
    FormMailTo = std::make_unique<TFormMailTo>(dc, registro, ui, cartellaDati, fattura, finestra);
    FormServerSmtp = std::make_unique<TFormServerSmtp>(generali.SmtpHost, generali.SmtpPort, Accesso, registro, ui,
                                                       finestra);
    // The SMTP dialog hands over the account and the storage choice as they were before the
    // change; passwordConfermata compares them with the current settings.
    FormServerSmtp->PasswordConfermata = [this](const QString &accountPrima, bool memorizzataPrima,
                                                const QString &password) {
        passwordConfermata(accountPrima, memorizzataPrima, password);
    };
    SmtpClient = ClientSmtp::crea();
    portachiavi = Portachiavi::diSistema();
    // The client is also the context object, so these connections end when it is destroyed.
    QObject::connect(SmtpClient.get(), &ClientSmtp::RequestDone, SmtpClient.get(),
                     [this](ClientSmtp::Richiesta richiesta, int errore) { SmtpClientRequestDone(richiesta, errore); });
    QObject::connect(SmtpClient.get(), &ClientSmtp::stadio, SmtpClient.get(), [this](ClientSmtp::Stadio stadio) {
        emit statoInvio(stadio == ClientSmtp::Stadio::Protezione ? kProtezione : kAutenticazione);
    });
}

ModuloMail::~ModuloMail()
{
    for (QString &p : m_passwordInMemoria)
        p.fill(u'\0');
    m_passwordDaMemorizzare.fill(u'\0');
}

void ModuloMail::avvio()
{
    Registro &registro = m_registro;
    // If the settings cannot be opened, Accesso keeps its defaults: plain conversation, no login,
    // password not stored.
    if (!Impostazioni::apriGenerale(registro))
        return;
    // A new installation proposes what today's providers use; settings written before the
    // security existed keep the plain conversation.
    const bool nuova = !registro.leggi(Impostazioni::kGenerale, Impostazioni::kSmtpHost).isValid() &&
                       !registro.leggi(Impostazioni::kGenerale, AccessoSmtp::kSmtpSicurezza).isValid();
    // New means that neither the host nor the security was ever stored. The proposal is set in
    // Accesso alone; nothing is written to the settings here.
    if (nuova) {
        Accesso.sicurezza = ClientSmtp::Sicurezza::StartTls;
        return;
    }
    Accesso.sicurezza = AccessoSmtp::sicurezzaDaTesto(
        Impostazioni::leggiGenerale(registro, AccessoSmtp::kSmtpSicurezza));
    Accesso.utente = Impostazioni::leggiGenerale(registro, AccessoSmtp::kSmtpUtente);
    // Only the text "1" turns storage on; a missing or different value leaves it off.
    Accesso.memorizzaPassword = Impostazioni::leggiGenerale(registro, AccessoSmtp::kSmtpMemorizzaPassword) ==
                                QLatin1String("1");
}

// Called once Open has succeeded, so the login has been accepted. There is something to store only
// when passwordPerInvio asked for the password in this send and the box was ticked.
void ModuloMail::memorizzaPasswordAccettata()
{
    if (m_passwordDaMemorizzare.isEmpty())
        return;
    // Uses the account fixed when the send began, since the settings may have changed in the
    // meantime.
    const bool scritta = portachiavi->scrivi(QStringLiteral("smtp:") + m_accountInvio, m_passwordDaMemorizzare);
    m_passwordDaMemorizzare.fill(u'\0');
    // Emptied before the warning can open, because the box's event loop may deliver further
    // RequestDone signals.
    m_passwordDaMemorizzare.clear();
    if (scritta) {
        // The keychain now supplies the password. When the write fails, the copy in memory stays,
        // so later sends in this run do not ask again.
        dimenticaInMemoria(m_accountInvio);
        return;
    }
    // The send goes on meanwhile: the box's own event loop keeps the conversation going.
    m_ui.messaggio(m_finestra, QStringLiteral("Attenzione"), kPortachiaviNonDisponibile, QMessageBox::Warning,
                   QMessageBox::Ok);
}

void ModuloMail::dimenticaInMemoria(const QString &account)
{
    auto it = m_passwordInMemoria.find(account);
    if (it == m_passwordInMemoria.end())
        return;
    it->fill(u'\0');
    m_passwordInMemoria.erase(it);
}

// Brings the password in memory and the one in the keychain into line with what the SMTP dialog
// confirmed. Accesso and the host must already hold the new values, as the current account is
// worked out from them.
void ModuloMail::passwordConfermata(const QString &accountPrima, bool memorizzataPrima, const QString &password)
{
    const QString account = AccessoSmtp::account(Accesso.utente, m_generali.SmtpHost);
    const QString chiave = QStringLiteral("smtp:") + account;
    if (accountPrima != account) {
        // Another login or server: the old password is of no use, and must not reach the new server.
        dimenticaInMemoria(accountPrima);
        if (memorizzataPrima)
            portachiavi->elimina(QStringLiteral("smtp:") + accountPrima);
    }
    // Without a user name there is no login, so a typed password is not kept either.
    if (Accesso.utente.isEmpty())
        return;
    // Storage is off: an entry made earlier leaves the keychain, and a password just typed serves
    // for this run only. An empty field leaves the one in memory as it is.
    if (!Accesso.memorizzaPassword) {
        if (memorizzataPrima)
            portachiavi->elimina(chiave);
        if (!password.isEmpty())
            m_passwordInMemoria.insert(account, password);
        return;
    }
    // Ticking the box alone moves a password given earlier in this run to the keychain.
    const QString daMemorizzare =
        !password.isEmpty() || memorizzataPrima ? password : m_passwordInMemoria.value(account);
    // Empty in two cases: storage was already on and nothing was typed, so the keychain entry
    // stays as it is; or no password has been given in this run, and the next send will ask.
    if (daMemorizzare.isEmpty())
        return;
    if (portachiavi->scrivi(chiave, daMemorizzare)) {
        // passwordPerInvio looks in memory first, so an old copy left there would win over the one
        // just stored.
        dimenticaInMemoria(account);
        return;
    }
    // The keychain refused it: the password serves from memory until the program ends.
    m_passwordInMemoria.insert(account, daMemorizzare);
    m_ui.messaggio(m_finestra, QStringLiteral("Attenzione"), kPortachiaviNonDisponibile, QMessageBox::Warning,
                   QMessageBox::Ok);
}

// Looks in memory, then in the keychain if storage is on, and asks the user last. An empty
// optional means that the user cancelled, not that the password is empty.
std::optional<QString> ModuloMail::passwordPerInvio()
{
    const QString account = AccessoSmtp::account(Accesso.utente, m_generali.SmtpHost);
    if (const auto it = m_passwordInMemoria.constFind(account); it != m_passwordInMemoria.constEnd())
        return *it;
    if (Accesso.memorizzaPassword) {
        QString password;
        // Any outcome but Ok, such as a missing entry, leads on to the question below.
        if (portachiavi->leggi(QStringLiteral("smtp:") + account, password) == Portachiavi::Esito::Ok)
            return password;
    }
    TFormPasswordSmtp dialogo(Accesso.utente, m_generali.SmtpHost, m_finestra);
    dialogo.offriMemorizza(Accesso.memorizzaPassword);
    if (m_ui.esegui(&dialogo) != QDialog::Accepted)
        return std::nullopt;
    const QString password = dialogo.EditPassword->text();
    // Kept before the server has judged it, so a send that fails for another reason does not ask
    // again. A 535 reply removes it in SmtpClientRequestDone.
    m_passwordInMemoria.insert(account, password);
    // The box here is the setting of the SMTP dialog.
    const bool memorizza = dialogo.CheckMemorizzaPassword->isChecked();
    // Written only when the choice changed and the settings open. If they do not, Accesso is left
    // alone too, so it does not drift from what is stored.
    if (memorizza != Accesso.memorizzaPassword && Impostazioni::apriGenerale(m_registro)) {
        Accesso.memorizzaPassword = memorizza;
        m_registro.scrivi(Impostazioni::kGenerale, AccessoSmtp::kSmtpMemorizzaPassword,
                          memorizza ? QStringLiteral("1") : QStringLiteral("0"));
    }
    // Kept in the keychain only once the server has taken it: a mistyped password is not.
    if (memorizza)
        m_passwordDaMemorizzare = password;
    return password;
}

void ModuloMail::mostraServerSmtp()
{
    m_ui.esegui(FormServerSmtp.get());
}

void ModuloMail::messaggio(const QString &testo, const QString &didascalia)
{
    m_ui.messaggio(m_finestra, didascalia, testo, QMessageBox::Critical, QMessageBox::Ok);
}

// Does what can be done before the network is needed: checks, the mail dialog, the password and
// the attachments. It ends by starting Open and returns; SmtpClientRequestDone carries the send on
// from there.
void ModuloMail::inviaFattura()
{
    if (!m_fattura.presente()) {
        messaggio(QStringLiteral("E' necessario creare o caricare una fattura"));
        return;
    }
    if (m_generali.SmtpHost.isEmpty()) {
        const auto risposta = m_ui.messaggio(
            m_finestra, QStringLiteral("Impostare SMTP?"),
            QStringLiteral("Prima di poter inviare mail è necessario impostare i dati del server SMTP.\n"
                           "Si desidera impostare ora tali parametri?"),
            QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
        if (risposta != QMessageBox::Yes)
            return;
        mostraServerSmtp();
    }
    if (SmtpClient->connesso()) {
        messaggio(QStringLiteral("E' già in corso l'invio di un'altra mail.\n"
                                 "E' necessario attendere che si completi questa operazione."));
        return;
    }
    // The attachment is the invoice shown, not what a cancelled Nuova or Modifica left in
    // the tables.
    if (!m_fattura.ripristina(m_finestra))
        return;

    FormMailTo->FormShow();
    if (m_ui.esegui(FormMailTo.get()) != QDialog::Accepted)
        return;
    // Checked before the password is asked for and before the files are written, so a refused text
    // costs neither.
    const QString aCapo = aCapoNonAmmesso();
    if (!aCapo.isEmpty()) {
        messaggio(aCapo);
        return;
    }

    std::optional<QString> password;
    // With no user name the optional stays empty and the client gets an empty password. Cancelling
    // the question gives up the send.
    if (!Accesso.utente.isEmpty()) {
        password = passwordPerInvio();
        if (!password)
            return;
    }

    if (FormMailTo->CheckAllegaXml->isChecked()) {
        // Beside the other exported electronic invoices; its problems stop the send.
        QString cartella = Impostazioni::leggiGenerale(m_registro, FatturaElettronica::kCartellaXml);
        // An export folder that was never set, or no longer exists, falls back to the data folder.
        if (cartella.isEmpty() || !QFileInfo(cartella).isDir())
            cartella = m_cartellaDati;
        const QString xml = FatturaElettronica::scriviIn({m_dc, m_registro, m_ui, m_cartellaDati}, cartella);
        FormMailTo->aggiungiAllegato(xml, QFileInfo(xml).fileName());
    }

    // Comes after the password question, so cancelling there writes no PDF, and before the loop
    // that reads the attachments from disk.
    m_fattura.scriviPdfMail();
    // Read now: Nuova or Carica during the send delete the file, and the message goes out
    // whole or not at all.
    QList<MessaggioMime::Allegato> allegati;
    // Two parallel lists: the name at an index belongs to the path at the same index.
    const QStringList percorsi = FormMailTo->allegati();
    const QStringList nomi = FormMailTo->nomiAllegati();
    for (qsizetype i = 0; i < percorsi.size(); ++i) {
        QFile f(percorsi.at(i));
        // A file that cannot be opened abandons the send by exception. m_allegati and the state of
        // the send are set after the loop, so they are still untouched.
        if (!f.open(QIODevice::ReadOnly))
            throw Errore(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(percorsi.at(i))));
        allegati.append({nomi.at(i), f.readAll()});
    }
    m_allegati = allegati;

    // Stays true until fallimento or the end of Quit resets it.
    m_invioInCorso = true;
    LedColor(Colore::Giallo);
    emit statoInvio(kConnessione);
    // Fixed for the whole send: a refused login or a write to the keychain must concern this
    // account, even if the settings change while the client works.
    m_accountInvio = AccessoSmtp::account(Accesso.utente, m_generali.SmtpHost);
    SmtpClient->Host = m_generali.SmtpHost;
    SmtpClient->Port = m_generali.SmtpPort;
    SmtpClient->sicurezza = Accesso.sicurezza;
    SmtpClient->Utente = Accesso.utente;
    SmtpClient->Password = password.value_or(QString());
    if (password)
        password->fill(u'\0');
    SmtpClient->Open();
}

// The common end of a failed Open or Mail. There is no Quit to send, as the client closes the
// connection before it reports a failure.
void ModuloMail::fallimento(const QString &testo, const QString &dettaglio)
{
    m_invioInCorso = false;
    LedColor(Colore::Rosso);
    emit statoInvio(dettaglio.isEmpty() ? testo : testo + u'\n' + dettaglio);
}

// Handles the errors of connection, protection and login that belong to Open, and leaves the rest
// to messaggioConfigurazione with a general text.
QString ModuloMail::messaggioApertura(int errore) const
{
    switch (errore) {
    case ClientSmtp::kErroreCertificato:
        return QStringLiteral("Certificato del server SMTP non accettato: %1.").arg(SmtpClient->ultimoErrore());
    case ClientSmtp::kErroreTls:
        return QStringLiteral("Impossibile stabilire una connessione protetta con il server SMTP");
    case ClientSmtp::kErroreNoStartTls:
        return QStringLiteral("Il server SMTP non offre la connessione protetta (STARTTLS): la mail non è stata inviata.");
    case ClientSmtp::kErroreNoAutenticazione:
        return QStringLiteral("Il server SMTP non offre un metodo di autenticazione supportato (PLAIN o LOGIN).");
    // The SMTP reply code for refused credentials. Server codes have three digits, so they do not
    // clash with the client's own, which run from 1 to 12.
    case 535:
        return kNoAutenticazione;
    default:
        return messaggioConfigurazione(errore, kNoConnessione);
    }
}

// Shared by Open and Mail, since a server may ask for protection or a login only when the message
// is sent. `altrimenti` is the caller's text for errors without a specific remedy.
QString ModuloMail::messaggioConfigurazione(int errore, const QString &altrimenti)
{
    // The usual misconfigurations, each with the setting that mends it.
    switch (errore) {
    case ClientSmtp::kErroreSoloTls:
        return QStringLiteral("Il server SMTP usa SSL/TLS fin dall'inizio: scegliere SSL/TLS in Sicurezza "
                              "(Impostazioni > Server SMTP).");
    case ClientSmtp::kErroreSenzaTls:
        return QStringLiteral("Il server SMTP non usa SSL/TLS fin dall'inizio: scegliere STARTTLS in Sicurezza "
                              "(Impostazioni > Server SMTP).");
    case ClientSmtp::kErroreRichiedeStartTls:
        return QStringLiteral("Il server SMTP richiede una connessione protetta: scegliere STARTTLS in Sicurezza "
                              "(Impostazioni > Server SMTP).");
    case ClientSmtp::kErroreRichiedeAccesso:
        return QStringLiteral("Il server SMTP richiede l'autenticazione: indicare nome utente e password "
                              "(Impostazioni > Server SMTP).");
    default:
        return altrimenti;
    }
}

// Gives the message for the first field at fault, in the order of the list, or an empty text. The
// body is not listed, as its line breaks do not reach the headers.
QString ModuloMail::aCapoNonAmmesso() const
{
    const QString campo =
        QStringLiteral("Il campo \"%1\" contiene un ritorno a capo, che non è ammesso in una mail.\n"
                       "Correggere il testo e ripetere l'invio.");
    // Firma goes into the From header too.
    const QPair<QString, QLineEdit *> campi[] = {{QStringLiteral("Firma"), FormMailTo->EditFirma},
                                                 {QStringLiteral("Mittente"), FormMailTo->EditMittente},
                                                 {QStringLiteral("Destinatario"), FormMailTo->EditDestinatario},
                                                 {QStringLiteral("Oggetto"), FormMailTo->EditOggetto}};
    for (const auto &c : campi)
        if (MessaggioMime::contieneACapo(c.second->text()))
            return campo.arg(c.first);
    return {};
}

// Drives the send one step at a time: a successful Open starts Mail, a successful Mail starts
// Quit, and Quit closes the send. A failed Open or Mail stops it through fallimento.
void ModuloMail::SmtpClientRequestDone(ClientSmtp::Richiesta richiesta, int errore)
{
    switch (richiesta) {
    case ClientSmtp::Richiesta::Open:
        if (errore != 0) {
            // The attachments and the password waiting for the keychain belong to this send and
            // are dropped with it.
            m_allegati.clear();
            m_passwordDaMemorizzare.fill(u'\0');
            m_passwordDaMemorizzare.clear();
            if (errore == 535)
                dimenticaInMemoria(m_accountInvio); // asked for again at the next send
            // The detail is the server's reply, except for a refused certificate, where the
            // fingerprint lets the user compare it.
            QString dettaglio = SmtpClient->rispostaServer();
            if (errore == ClientSmtp::kErroreCertificato)
                dettaglio = QStringLiteral("Impronta SHA-256 del certificato: ") +
                            SmtpClient->improntaServer();
            fallimento(messaggioApertura(errore), dettaglio);
            return;
        }
        emit statoInvio(kInvio);
        // The texts are read from the form now, not when Open was started, so its fields must hold
        // their values until this point.
        SmtpClient->HdrFrom = mittenteIntestazione(FormMailTo->EditFirma->text(), FormMailTo->EditMittente->text());
        SmtpClient->HdrSubject = FormMailTo->EditOggetto->text();
        SmtpClient->FromName = FormMailTo->EditMittente->text();
        // Hands over the contents read in inviaFattura and leaves m_allegati empty for the next
        // send.
        SmtpClient->Allegati = std::exchange(m_allegati, {});
        SmtpClient->Corpo = FormMailTo->righeCorpo();
        SmtpClient->ListaDestinatari = BuildRcptList(FormMailTo->EditDestinatario->text());
        // The same list serves the envelope and the To header, so each recipient is visible to the
        // others.
        SmtpClient->HdrTo = SmtpClient->ListaDestinatari;
        SmtpClient->Mail();
        // Comes after Mail has started: if the keychain fails, the warning waits for the user
        // while the message is already on its way.
        memorizzaPasswordAccettata();
        return;
    case ClientSmtp::Richiesta::Mail:
        if (errore != 0) {
            // The password in memory is kept, because the login had succeeded before this step.
            fallimento(messaggioConfigurazione(errore, kNoInvio), SmtpClient->rispostaServer());
            return;
        }
        emit statoInvio(kChiusura);
        SmtpClient->Quit();
        return;
    // The error code is not looked at: the server has already accepted the message, so a poor
    // goodbye does not make the send a failure.
    case ClientSmtp::Richiesta::Quit:
        m_invioInCorso = false;
        LedColor(Colore::Verde);
        emit statoInvio(kInviata);
        return;
    }
}

QStringList ModuloMail::BuildRcptList(const QString &testo)
{
    // ";" and "," separate, except inside a quoted display name ("Rossi, Mario" <m@r.it>)
    // or between angle brackets; a backslash in quotes keeps the next character.
    QStringList lista;
    QString voce;
    bool virgolette = false, angolari = false, escape = false;
    const auto chiudi = [&] {
        const QString v = senzaSpaziAgliEstremi(voce);
        if (!v.isEmpty())
            lista << v;
        voce.clear();
    };
    for (const QChar c : testo) {
        // The character after a backslash is taken as plain text, so an escaped quote does not
        // close the name.
        if (escape) {
            escape = false;
        } else if (virgolette) {
            if (c == u'\\')
                escape = true;
            else if (c == u'"')
                virgolette = false;
        } else if (c == u'"') {
            virgolette = true;
        } else if (c == u'<') {
            angolari = true;
        } else if (c == u'>') {
            angolari = false;
        } else if (!angolari && (c == u';' || c == u',')) {
            chiudi();
            // Skips the append below, so the separator stays out of both entries.
            continue;
        }
        // Quotes, brackets and backslashes stay in the entry, since indirizzoIntestazione and
        // indirizzoNudo work on the address as typed.
        voce += c;
    }
    // The last entry has no separator after it.
    chiudi();
    return lista;
}

QString ModuloMail::mittenteIntestazione(const QString &firma, const QString &mittente)
{
    // An address typed with its own name ("Rossi <r@r.it>") is kept as typed.
    const QString nome = firma.trimmed();
    if (nome.isEmpty() || mittente.contains(u'<'))
        return mittente;
    return nome + QStringLiteral(" <") + mittente.trimmed() + u'>';
}
