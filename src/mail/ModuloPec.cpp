// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/ModuloPec.h"

#include "modulodati/TDC.h"
#include "document/FatturaMostrata.h"
#include "fatturaelettronica/EsportazioneXml.h"
#include "fatturaelettronica/InviiSdi.h"
#include "mail/TFormPasswordSmtp.h"
#include "platform/Errore.h"
#include "platform/Impostazioni.h"
#include "platform/Interazione.h"
#include "platform/FormeTesto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kDidascalia = QStringLiteral("Invio allo SdI");
const QString kConnessione = QStringLiteral("Connessione Server PEC...");
const QString kInvio = QStringLiteral("Invio allo SdI...");
const QString kChiusura = QStringLiteral("Chiusura Server PEC...");
const QString kInviata = QStringLiteral("Fattura elettronica inviata allo SdI (PEC)");
const QString kNoConnessione = QStringLiteral("Impossibile connettersi al server PEC: la fattura non è stata inviata allo SdI");
const QString kNoInvio = QStringLiteral("Impossibile inviare la fattura al server PEC: la fattura non è stata inviata allo SdI");
// Registry name under which importaRicevuta remembers the folder of the last chosen receipt.
const QString kCartellaRicevute = QStringLiteral("CartellaRicevuteSdi");
// A receipt is a few kilobytes; a file far larger is not one.
constexpr qint64 kMassimoRicevuta = 4 * 1024 * 1024;

QString dataTesto(const QDate &d)
{
    return FormeTesto::scriviData(d);
}

} // namespace

// The file name counts as well as the connection, because it is set before Open and so covers the
// time in which no connection exists yet. It is cleared by Quit's outcome, by fallimento or when
// Open throws.
bool ModuloPec::invioInCorso() const { return (PecClient && PecClient->connesso()) || !m_fileInvio.isEmpty(); }

// The dialog is built on Conto itself, which is still unread here: avvio fills it from the
// registry afterwards. The client and the keychain are created here too, so the other methods use
// them without a null check.
ModuloPec::ModuloPec(TDC &dc, Registro &registro, Interazione &ui, const QString &cartellaDati,
                     FatturaMostrata &fattura, QWidget *finestra)
    : m_dc(dc), m_registro(registro), m_ui(ui), m_cartellaDati(cartellaDati), m_fattura(fattura), m_finestra(finestra)
{
    FormServerPec = std::make_unique<TFormServerPec>(Conto, registro, ui, finestra);
    // Must be called once Conto already holds the new settings: passwordConfermata compares the
    // key handed over here with the one Conto gives at that moment.
    FormServerPec->PasswordConfermata = [this](const QString &chiavePrima, bool memorizzataPrima,
                                               const QString &password) {
        passwordConfermata(chiavePrima, memorizzataPrima, password);
    };
    PecClient = ClientSmtp::crea();
    portachiavi = Portachiavi::diSistema();
    // The client is both sender and context of the connection, so the lambda that captures this
    // goes away together with the client.
    QObject::connect(PecClient.get(), &ClientSmtp::RequestDone, PecClient.get(),
                     [this](ClientSmtp::Richiesta richiesta, int errore) { PecClientRequestDone(richiesta, errore); });
}

// Overwrites the passwords typed in this run before the hash is released; the loop goes by
// reference so that the entries are changed and not loop copies.
ModuloPec::~ModuloPec()
{
    for (QString &p : m_passwordInMemoria)
        p.fill(u'\0');
}

void ModuloPec::avvio()
{
    Conto = ContoPec::leggi(m_registro);
}

void ModuloPec::mostraServerPec()
{
    m_ui.esegui(FormServerPec.get());
}

void ModuloPec::messaggio(const QString &didascalia, const QString &testo, QMessageBox::Icon icona)
{
    m_ui.messaggio(m_finestra, didascalia, testo, icona, QMessageBox::Ok);
}

// Brings the stored passwords into line with the settings just confirmed. Entries of a changed key
// go first; then the password ends up in the keychain if it is to be remembered, otherwise in
// memory for this run. An empty password means that none was typed, not that the stored one is to
// be blanked.
void ModuloPec::passwordConfermata(const QString &chiavePrima, bool memorizzataPrima, const QString &password)
{
    const QString chiave = Conto.chiavePassword();
    if (chiavePrima != chiave) {
        // Another login or server: the old password must not reach the new server.
        if (auto it = m_passwordInMemoria.find(chiavePrima); it != m_passwordInMemoria.end()) {
            it->fill(u'\0');
            m_passwordInMemoria.erase(it);
        }
        // memorizzataPrima speaks of the old settings, so it tells whether the keychain may hold
        // an entry under the old key.
        if (memorizzataPrima)
            portachiavi->elimina(chiavePrima);
    }
    // Without a user name there is no login, and inviaAlloSdi asks for no password either.
    if (Conto.accesso.utente.isEmpty())
        return;
    if (!Conto.accesso.memorizzaPassword) {
        // Remembering has been switched off: the keychain entry goes, and a password typed now
        // lasts until the program ends. With nothing typed, one already in memory stays usable.
        if (memorizzataPrima)
            portachiavi->elimina(chiave);
        if (!password.isEmpty())
            m_passwordInMemoria.insert(chiave, password);
        return;
    }
    // The condition groups as (typed or remembered before) ? password : memory. With remembering
    // just switched on and nothing typed, the password used earlier in this run is promoted to the
    // keychain. If it was remembered before and nothing was typed, the result is empty and the
    // keychain is not written.
    const QString daMemorizzare =
        !password.isEmpty() || memorizzataPrima ? password : m_passwordInMemoria.value(chiave);
    if (daMemorizzare.isEmpty())
        return;
    if (portachiavi->scrivi(chiave, daMemorizzare)) {
        // One copy is enough: passwordPerInvio looks in memory first, and a leftover there would
        // hide later keychain changes.
        m_passwordInMemoria.remove(chiave);
        return;
    }
    // The keychain refused the write, so the password is held in memory and sends in this run go
    // on without a prompt.
    m_passwordInMemoria.insert(chiave, daMemorizzare);
    messaggio(QStringLiteral("Attenzione"),
              QStringLiteral("Non è stato possibile memorizzare la password nel portachiavi del sistema.\n"
                             "Sarà chiesta al primo invio dopo ogni avvio del programma."),
              QMessageBox::Warning);
}

// Looks in memory, then in the keychain if remembering is on, then asks. Only a cancelled prompt
// gives an empty optional; a blank password that was confirmed comes back as an empty string, and
// the send goes on.
std::optional<QString> ModuloPec::passwordPerInvio()
{
    const QString chiave = Conto.chiavePassword();
    if (const auto it = m_passwordInMemoria.constFind(chiave); it != m_passwordInMemoria.constEnd())
        return *it;
    if (Conto.accesso.memorizzaPassword) {
        QString password;
        // Any outcome other than Ok falls through to the prompt, so an unavailable keychain does
        // not block the send.
        if (portachiavi->leggi(chiave, password) == Portachiavi::Esito::Ok)
            return password;
    }
    TFormPasswordSmtp dialogo(Conto.accesso.utente, Conto.host, m_finestra);
    dialogo.setObjectName(QStringLiteral("FormPasswordPec"));
    dialogo.setWindowTitle(QStringLiteral("Password server PEC"));
    dialogo.Messaggio->setText(QStringLiteral("Inserire la password dell'utente %1 per il server PEC %2.")
                                   .arg(Conto.accesso.utente, Conto.host));
    if (m_ui.esegui(&dialogo) != QDialog::Accepted)
        return std::nullopt;
    const QString password = dialogo.EditPassword->text();
    // Put in memory first and taken out only if the keychain accepts it: a failed write leaves the
    // password available for the rest of the run.
    m_passwordInMemoria.insert(chiave, password);
    if (Conto.accesso.memorizzaPassword && portachiavi->scrivi(chiave, password))
        m_passwordInMemoria.remove(chiave);
    return password;
}

// Runs the checks and questions, archives the file, then starts the conversation with Open; the
// later steps happen in PecClientRequestDone. The archive row is written only after the last point
// at which the user can cancel.
void ModuloPec::inviaAlloSdi()
{
    if (!m_fattura.presente()) {
        messaggio(QStringLiteral("Errore"), QStringLiteral("E' necessario creare o caricare una fattura"),
                  QMessageBox::Critical);
        return;
    }
    if (!Conto.completo()) {
        const auto risposta = m_ui.messaggio(
            m_finestra, QStringLiteral("Impostare PEC?"),
            QStringLiteral("Prima di poter inviare allo SdI è necessario impostare i dati della casella PEC.\n"
                           "Si desidera impostare ora tali parametri?"),
            QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
        if (risposta != QMessageBox::Yes)
            return;
        mostraServerPec();
        // The dialog may have been cancelled or left partly filled, so the account is checked
        // again.
        if (!Conto.completo())
            return;
    }
    if (PecClient->connesso() || !m_fileInvio.isEmpty()) {
        messaggio(QStringLiteral("Errore"),
                  QStringLiteral("E' già in corso l'invio di una fattura allo SdI.\n"
                                 "E' necessario attendere che si completi questa operazione."),
                  QMessageBox::Critical);
        return;
    }
    // The stored invoice, not what a cancelled Nuova or Modifica left in the tables.
    if (!m_fattura.ripristina(m_finestra))
        return;
    // Checked after ripristina, since that call may change the tables; the fields read below need
    // a row.
    if (m_dc.TabellaClienteInFattura.isEmpty()) {
        messaggio(QStringLiteral("Errore"), QStringLiteral("E' necessario creare o caricare una fattura"),
                  QMessageBox::Critical);
        return;
    }
    Table &cliente = m_dc.TabellaClienteInFattura;
    cliente.first();
    const int numero = cliente.fieldByName(QStringLiteral("Numero")).asInteger();
    const QDate data = cliente.fieldByName(QStringLiteral("Data")).asDate();
    // Number and year identify the invoice. If its last send is marked kNonInviata or kScartata,
    // or there was none, no question is asked; any other state needs an explicit Yes, with No as
    // the default button.
    InviiSdi::Archivio archivio(m_cartellaDati);
    // The exchange system rejects an invoice it already has: a second send is asked about.
    if (const auto prima = archivio.ultimoInvio(numero, data.year());
        prima && prima->stato != InviiSdi::kNonInviata && prima->stato != InviiSdi::kScartata &&
        m_ui.messaggio(m_finestra, QStringLiteral("Attenzione"),
                       QStringLiteral("La fattura %1 del %2 è già stata inviata allo SdI (file %3, stato \"%4\").\n"
                                      "Un nuovo invio sarebbe scartato come fattura duplicata.\n"
                                      "Inviarla comunque?")
                           .arg(numero)
                           .arg(dataTesto(data), prima->nomeFile, prima->stato),
                       QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    const FatturaElettronica::Servizi servizi{m_dc, m_registro, m_ui, m_cartellaDati};
    const std::optional<FatturaElettronica::Preparata> file = FatturaElettronica::prepara(servizi, m_finestra);
    if (!file)
        return;
    if (m_ui.messaggio(m_finestra, QStringLiteral("Conferma"),
                       QStringLiteral("Inviare allo SdI la fattura elettronica?\n\n"
                                      "File: %1\nDestinatario: %2\nMittente: %3")
                           .arg(file->nomeFile, Conto.indirizzoSdi, Conto.mittente),
                       QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // Stays empty when the account has no user name; the client then gets an empty password. With
    // a user name, an empty optional can only mean a cancelled prompt.
    std::optional<QString> password;
    if (!Conto.accesso.utente.isEmpty()) {
        password = passwordPerInvio();
        if (!password)
            return;
    }

    // Kept before it leaves, with its row: the attachment is these very bytes.
    cliente.first();
    archivio.registraFile(file->nomeFile, file->byte, numero, data,
                          cliente.fieldByName(QStringLiteral("Denominazione")).asString());
    // Comes after registraFile: if archiving throws, the progressive is not marked as used.
    FatturaElettronica::progressivoUsato(servizi, *file);
    QFile kept(archivio.cartella() + file->nomeFile);
    // Throwing here is still before m_fileInvio is set, so a failed read does not leave a send
    // marked as running.
    if (!kept.open(QIODevice::ReadOnly))
        throw Errore(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(kept.fileName())));
    const QByteArray byte = kept.readAll();

    // From here on a second send is refused. The name also tells registraInvio which archive row
    // to update once the mail is accepted.
    m_fileInvio = file->nomeFile;
    emit luceInvio(ModuloMail::Colore::Giallo);
    emit statoInvio(kConnessione);
    // Fixed for this send, because the settings dialog may change Conto before the server answers,
    // and a refused password must be dropped under the key it was used with.
    m_chiaveInvio = Conto.chiavePassword();
    PecClient->Host = Conto.host;
    PecClient->Port = Conto.porta;
    PecClient->sicurezza = Conto.accesso.sicurezza;
    PecClient->Utente = Conto.accesso.utente;
    PecClient->Password = password.value_or(QString());
    if (password)
        password->fill(u'\0');
    PecClient->FromName = Conto.mittente;
    PecClient->HdrFrom = Conto.mittente;
    PecClient->HdrTo = {Conto.indirizzoSdi};
    PecClient->ListaDestinatari = {Conto.indirizzoSdi};
    PecClient->HdrSubject = file->nomeFile;
    PecClient->Corpo = {QStringLiteral("Fattura elettronica %1").arg(file->nomeFile)};
    PecClient->Allegati = {{file->nomeFile, byte}};
    // If Open throws, no outcome will clear the name; left set, it would make every later send be
    // refused as already in progress.
    try {
        PecClient->Open();
    } catch (...) {
        m_fileInvio.clear();
        throw;
    }
}

// Ends the send: clearing the name lets the user try again. The server's reply, when there is one,
// goes on a second line below the message.
void ModuloPec::fallimento(const QString &testo)
{
    m_fileInvio.clear();
    emit luceInvio(ModuloMail::Colore::Rosso);
    const QString risposta = PecClient->rispostaServer();
    emit statoInvio(risposta.isEmpty() ? testo : testo + u'\n' + risposta);
}

// Each successful outcome starts the next step: Open leads to Mail, Mail to Quit, and Quit closes
// the send. A failed Open or Mail ends in fallimento instead, and no further step is requested.
void ModuloPec::PecClientRequestDone(ClientSmtp::Richiesta richiesta, int errore)
{
    switch (richiesta) {
    case ClientSmtp::Richiesta::Open:
        if (errore != 0) {
            // 535 is the SMTP reply for refused credentials, so it gets its own advice rather than
            // the general connection message.
            if (errore == 535) {
                m_passwordInMemoria.remove(m_chiaveInvio); // asked for again at the next send
                fallimento(QStringLiteral("Autenticazione sul server PEC non riuscita: controllare nome utente e "
                                          "password (Impostazioni > Server PEC)."));
            } else if (errore == ClientSmtp::kErroreCertificato) {
                fallimento(QStringLiteral("Certificato del server PEC non accettato: %1.")
                               .arg(PecClient->ultimoErrore()));
            } else {
                fallimento(kNoConnessione);
            }
            return;
        }
        emit statoInvio(kInvio);
        PecClient->Mail();
        return;
    case ClientSmtp::Richiesta::Mail:
        if (errore != 0) {
            fallimento(kNoInvio);
            return;
        }
        try {
            // Needs m_fileInvio, which is why the name is kept until Quit. Since the exception is
            // caught here, a failed archive write does not stop the conversation from being
            // closed.
            InviiSdi::Archivio(m_cartellaDati).registraInvio(m_fileInvio, QDate::currentDate());
        } catch (const Errore &e) {
            // The mail has gone: the state is told, and the receipt will set it anyway.
            messaggio(QStringLiteral("Errore"), e.messaggio(), QMessageBox::Critical);
        }
        emit statoInvio(kChiusura);
        // Quit's outcome is what clears the name and turns the light green; without this call the
        // send would stay in progress.
        PecClient->Quit();
        return;
    // errore is not looked at: the server already took the message in the Mail step, so a bad
    // goodbye does not change the result.
    case ClientSmtp::Richiesta::Quit:
        m_fileInvio.clear();
        emit luceInvio(ModuloMail::Colore::Verde);
        emit statoInvio(kInviata);
        return;
    }
}

// Files a receipt the user picks from disk; it uses neither the connection nor the state of a
// send. Refusals and archive errors are shown as warnings and end the import.
void ModuloPec::importaRicevuta()
{
    QString cartella = Impostazioni::leggiGenerale(m_registro, kCartellaRicevute);
    // The remembered folder may have been deleted or be on a drive no longer present; the home
    // folder takes its place.
    if (cartella.isEmpty() || !QFileInfo(cartella).isDir())
        cartella = QDir::homePath();
    const QString percorso = m_ui.fileDaAprire(m_finestra, QStringLiteral("Importa ricevuta SdI"), cartella,
                                               QStringLiteral("Ricevute SdI (*.xml *.XML);;Tutti i file (*)"));
    if (percorso.isEmpty())
        return;
    // Saved before the file is read, so the folder is remembered even when the import is then
    // refused.
    Impostazioni::scriviGenerale(m_registro, kCartellaRicevute, QFileInfo(percorso).absolutePath());
    const QString nome = QFileInfo(percorso).fileName();
    const QString didascalia = QStringLiteral("Ricevuta SdI");
    QFile f(percorso);
    // The size is tested before readAll, so a huge file is never loaded. Exactly 4194304 bytes
    // still pass, one more does not. In the message, isOpen tells the two causes apart: a file
    // that is open here was too large.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMassimoRicevuta) {
        messaggio(didascalia,
                  QStringLiteral("Il file %1 non può essere importato: %2")
                      .arg(nome, f.isOpen() ? QStringLiteral("è troppo grande per essere una ricevuta dello SdI.")
                                            : f.errorString()),
                  QMessageBox::Warning);
        return;
    }
    const QByteArray byte = f.readAll();
    QString motivo;
    const std::optional<InviiSdi::Ricevuta> ricevuta = InviiSdi::leggiRicevuta(byte, &motivo);
    if (!ricevuta) {
        messaggio(didascalia, QStringLiteral("Il file %1 non può essere importato: %2.").arg(nome, motivo),
                  QMessageBox::Warning);
        return;
    }
    InviiSdi::Archivio archivio(m_cartellaDati);
    InviiSdi::Archivio::Esito esito;
    try {
        // The result carries the state the invoice has after the import, which is not necessarily
        // the one this receipt reports.
        esito = archivio.registraRicevuta(*ricevuta, nome, byte);
    } catch (const Errore &e) {
        messaggio(didascalia, QStringLiteral("Il file %1 non può essere importato.\n%2").arg(nome, e.messaggio()),
                  QMessageBox::Warning);
        return;
    }
    // The first arg fills %1 with the number; the second call fills %2, %3 and %4 in one pass, so
    // a percent sign inside the file name is not taken for a marker.
    QString testo = QStringLiteral("Ricevuta importata: la fattura %1 del %2 (file %3) risulta \"%4\".")
                        .arg(esito.numero)
                        .arg(dataTesto(esito.data), ricevuta->nomeFile, esito.stato);
    // A rejection always lists its reasons, even if a different state prevails. For other
    // receipts, a state that differs from the receipt's own means that one imported earlier takes
    // precedence, and the user is told why the state did not follow.
    if (ricevuta->tipo == InviiSdi::Ricevuta::Tipo::Scarto)
        testo += QStringLiteral("\n\nLo SdI ha scartato il file per questi motivi:\n") +
                 InviiSdi::testoErrori(*ricevuta) +
                 QStringLiteral("\n\nCorreggere la fattura e inviarla di nuovo allo SdI: il nuovo file avrà un "
                                "nuovo nome.");
    else if (esito.stato != InviiSdi::stato(*ricevuta))
        testo += QStringLiteral("\nLa ricevuta (%1) è precedente a un'altra già importata.")
                     .arg(InviiSdi::stato(*ricevuta));
    messaggio(didascalia, testo,
              ricevuta->tipo == InviiSdi::Ricevuta::Tipo::Scarto ? QMessageBox::Warning : QMessageBox::Information);
}
