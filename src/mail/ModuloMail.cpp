// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/ModuloMail.h"

#include "app/FormAnteprimaFattura.h"
#include "app/Velbora.h"
#include "document/DocumentoFattura.h"
#include "fatturaelettronica/EsportazioneXml.h"
#include "mail/MessaggioMime.h"
#include "mail/TFormMailTo.h"
#include "mail/TFormPasswordSmtp.h"
#include "mail/TFormServerSmtp.h"
#include "platform/Errore.h"
#include "platform/Impostazioni.h"
#include "platform/Interazione.h"
#include "report/Esportazione.h"
#include "wizard/ModuloAutocomposizione.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>

#include <utility>

namespace {

const QString kConnessione = QStringLiteral("Connessione Server...");
const QString kInvio = QStringLiteral("Invio Mail...");
const QString kChiusura = QStringLiteral("Chiusura Server...");
const QString kInviata = QStringLiteral("Mail inviata...");
const QString kNoConnessione = QStringLiteral("Impossibile connettersi al server SMTP");
const QString kNoInvio = QStringLiteral("Impossibile inviare la mail al server SMTP");
const QString kProtezione = QStringLiteral("Connessione Protetta...");
const QString kAutenticazione = QStringLiteral("Autenticazione...");
const QString kNoAutenticazione = QStringLiteral("Autenticazione non riuscita: controllare nome utente e password.");

bool daTogliere(QChar c)
{
    return c.unicode() <= u' ';
}

QString senzaSpaziAgliEstremi(const QString &testo)
{
    qsizetype inizio = 0, fine = testo.size();
    while (inizio < fine && daTogliere(testo.at(inizio)))
        ++inizio;
    while (fine > inizio && daTogliere(testo.at(fine - 1)))
        --fine;
    return testo.mid(inizio, fine - inizio);
}

} // namespace

ModuloMail::ModuloMail(Velbora &programma) : m_programma(programma)
{
    TFormAnteprimaFattura *finestra = programma.FormAnteprimaFattura.get();
    FormMailTo = std::make_unique<TFormMailTo>(programma.DC, programma.registro, programma.interazione,
                                               programma.CartellaProgramma, *finestra, finestra);
    FormServerSmtp = std::make_unique<TFormServerSmtp>(finestra->SmtpHost, finestra->SmtpPort, Accesso,
                                                       programma.registro, finestra);
    FormServerSmtp->PasswordConfermata = [this](const QString &accountPrima, bool memorizzataPrima,
                                                const QString &password) {
        passwordConfermata(accountPrima, memorizzataPrima, password);
    };
    SmtpClient = std::make_unique<ClientSmtp>();
    portachiavi = std::make_unique<PortachiaviSistema>();
    QObject::connect(SmtpClient.get(), &ClientSmtp::RequestDone, SmtpClient.get(),
                     [this](ClientSmtp::Richiesta richiesta, int errore) { SmtpClientRequestDone(richiesta, errore); });
    QObject::connect(SmtpClient.get(), &ClientSmtp::stadio, SmtpClient.get(), [this](ClientSmtp::Stadio stadio) {
        m_programma.FormAnteprimaFattura->MailMessage->setText(stadio == ClientSmtp::Stadio::Protezione ? kProtezione
                                                                                                      : kAutenticazione);
    });
}

ModuloMail::~ModuloMail()
{
    for (QString &p : m_passwordInMemoria)
        p.fill(u'\0');
}

void ModuloMail::avvio()
{
    Registro &registro = m_programma.registro;
    if (!Impostazioni::apriGenerale(registro))
        return;
    Accesso.sicurezza = AccessoSmtp::sicurezzaDaTesto(
        Impostazioni::leggiGenerale(registro, AccessoSmtp::kSmtpSicurezza));
    Accesso.utente = Impostazioni::leggiGenerale(registro, AccessoSmtp::kSmtpUtente);
    Accesso.memorizzaPassword = Impostazioni::leggiGenerale(registro, AccessoSmtp::kSmtpMemorizzaPassword) ==
                                QLatin1String("1");
}

void ModuloMail::dimenticaInMemoria(const QString &account)
{
    auto it = m_passwordInMemoria.find(account);
    if (it == m_passwordInMemoria.end())
        return;
    it->fill(u'\0');
    m_passwordInMemoria.erase(it);
}

void ModuloMail::passwordConfermata(const QString &accountPrima, bool memorizzataPrima, const QString &password)
{
    const QString account = AccessoSmtp::account(Accesso.utente, m_programma.FormAnteprimaFattura->SmtpHost);
    const QString chiave = QStringLiteral("smtp:") + account;
    if (accountPrima != account) {
        // Another login or server: the old password is of no use, and must not reach the new server.
        dimenticaInMemoria(accountPrima);
        if (memorizzataPrima)
            portachiavi->elimina(QStringLiteral("smtp:") + accountPrima);
    }
    if (Accesso.utente.isEmpty())
        return;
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
    if (daMemorizzare.isEmpty())
        return;
    if (portachiavi->scrivi(chiave, daMemorizzare)) {
        dimenticaInMemoria(account);
        return;
    }
    m_passwordInMemoria.insert(account, daMemorizzare);
    m_programma.interazione.messaggio(
        m_programma.FormAnteprimaFattura.get(), QStringLiteral("Attenzione"),
        QStringLiteral("Non è stato possibile memorizzare la password nel portachiavi del sistema.\n"
                       "Sarà chiesta al primo invio dopo ogni avvio del programma."),
        QMessageBox::Warning, QMessageBox::Ok);
}

std::optional<QString> ModuloMail::passwordPerInvio()
{
    TFormAnteprimaFattura &finestra = *m_programma.FormAnteprimaFattura;
    const QString account = AccessoSmtp::account(Accesso.utente, finestra.SmtpHost);
    if (const auto it = m_passwordInMemoria.constFind(account); it != m_passwordInMemoria.constEnd())
        return *it;
    if (Accesso.memorizzaPassword) {
        QString password;
        if (portachiavi->leggi(QStringLiteral("smtp:") + account, password) == Portachiavi::Esito::Ok)
            return password;
    }
    TFormPasswordSmtp dialogo(Accesso.utente, finestra.SmtpHost, &finestra);
    if (m_programma.interazione.esegui(&dialogo) != QDialog::Accepted)
        return std::nullopt;
    const QString password = dialogo.EditPassword->text();
    m_passwordInMemoria.insert(account, password);
    return password;
}

void ModuloMail::mostraServerSmtp()
{
    m_programma.interazione.esegui(FormServerSmtp.get());
}

void ModuloMail::messaggio(const QString &testo, const QString &didascalia)
{
    m_programma.interazione.messaggio(m_programma.FormAnteprimaFattura.get(), didascalia, testo,
                                      QMessageBox::Critical, QMessageBox::Ok);
}

void ModuloMail::inviaFattura()
{
    TFormAnteprimaFattura &finestra = *m_programma.FormAnteprimaFattura;
    if (finestra.NomeFattura.isEmpty()) {
        messaggio(QStringLiteral("E' necessario creare o caricare una fattura"));
        return;
    }
    if (finestra.SmtpHost.isEmpty()) {
        const auto risposta = m_programma.interazione.messaggio(
            &finestra, QStringLiteral("Impostare SMTP?"),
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
    if (!m_programma.Autocomposizione->ripristinaMostrata())
        return;

    FormMailTo->FormShow();
    if (m_programma.interazione.esegui(FormMailTo.get()) != QDialog::Accepted)
        return;
    const QString aCapo = aCapoNonAmmesso();
    if (!aCapo.isEmpty()) {
        messaggio(aCapo);
        return;
    }

    std::optional<QString> password;
    if (!Accesso.utente.isEmpty()) {
        password = passwordPerInvio();
        if (!password)
            return;
    }

    if (FormMailTo->CheckAllegaXml->isChecked()) {
        // Beside the other exported electronic invoices; its problems stop the send.
        QString cartella = Impostazioni::leggiGenerale(m_programma.registro, FatturaElettronica::kCartellaXml);
        if (cartella.isEmpty() || !QFileInfo(cartella).isDir())
            cartella = m_programma.CartellaProgramma;
        FormMailTo->ListaAllegati->addItem(FatturaElettronica::scriviIn(m_programma, cartella));
    }

    const QString pdf = finestra.percorsoPdfMail();
    QString errore;
    if (!Report::esporta(Report::FormatoEsportazione::Pdf, finestra.Documento->prepara(), pdf, &errore,
                         FileAtomico::Accesso::Riservato))
        throw Errore(errore);
    // Read now: Nuova or Carica during the send delete the file, and the message goes out
    // whole or not at all.
    QList<MessaggioMime::Allegato> allegati;
    for (const QString &percorso : FormMailTo->allegati()) {
        QFile f(percorso);
        if (!f.open(QIODevice::ReadOnly))
            throw Errore(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(percorso)));
        allegati.append({QFileInfo(percorso).fileName(), f.readAll()});
    }
    m_allegati = allegati;

    LedColor(Colore::Giallo);
    finestra.MailMessage->setText(kConnessione);
    m_accountInvio = AccessoSmtp::account(Accesso.utente, finestra.SmtpHost);
    SmtpClient->Host = finestra.SmtpHost;
    SmtpClient->Port = finestra.SmtpPort;
    SmtpClient->sicurezza = Accesso.sicurezza;
    SmtpClient->Utente = Accesso.utente;
    SmtpClient->Password = password.value_or(QString());
    if (password)
        password->fill(u'\0');
    SmtpClient->Open();
}

void ModuloMail::fallimento(const QString &testo, const QString &dettaglio)
{
    LedColor(Colore::Rosso);
    m_programma.FormAnteprimaFattura->MailMessage->setText(dettaglio.isEmpty() ? testo : testo + u'\n' + dettaglio);
}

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
    case 535:
        return kNoAutenticazione;
    default:
        return kNoConnessione;
    }
}

QString ModuloMail::aCapoNonAmmesso() const
{
    const QString campo =
        QStringLiteral("Il campo \"%1\" contiene un ritorno a capo, che non è ammesso in una mail.\n"
                       "Correggere il testo e ripetere l'invio.");
    const QPair<QString, QLineEdit *> campi[] = {{QStringLiteral("Mittente"), FormMailTo->EditMittente},
                                                 {QStringLiteral("Destinatario"), FormMailTo->EditDestinatario},
                                                 {QStringLiteral("Oggetto"), FormMailTo->EditOggetto}};
    for (const auto &c : campi)
        if (MessaggioMime::contieneACapo(c.second->text()))
            return campo.arg(c.first);
    return {};
}

void ModuloMail::SmtpClientRequestDone(ClientSmtp::Richiesta richiesta, int errore)
{
    QLabel *testo = m_programma.FormAnteprimaFattura->MailMessage;
    switch (richiesta) {
    case ClientSmtp::Richiesta::Open:
        if (errore != 0) {
            m_allegati.clear();
            if (errore == 535)
                dimenticaInMemoria(m_accountInvio); // asked for again at the next send
            QString dettaglio = SmtpClient->rispostaServer();
            if (errore == ClientSmtp::kErroreCertificato)
                dettaglio = QStringLiteral("Impronta SHA-256 del certificato: ") +
                            ClientSmtp::impronta(SmtpClient->certificatoServer());
            fallimento(messaggioApertura(errore), dettaglio);
            return;
        }
        testo->setText(kInvio);
        SmtpClient->HdrFrom = FormMailTo->EditMittente->text();
        SmtpClient->HdrSubject = FormMailTo->EditOggetto->text();
        SmtpClient->FromName = FormMailTo->EditMittente->text();
        SmtpClient->Allegati = std::exchange(m_allegati, {});
        SmtpClient->Corpo = FormMailTo->righeCorpo();
        SmtpClient->ListaDestinatari = BuildRcptList(FormMailTo->EditDestinatario->text());
        SmtpClient->HdrTo = SmtpClient->ListaDestinatari;
        SmtpClient->Mail();
        return;
    case ClientSmtp::Richiesta::Mail:
        if (errore != 0) {
            fallimento(kNoInvio, SmtpClient->rispostaServer());
            return;
        }
        testo->setText(kChiusura);
        SmtpClient->Quit();
        return;
    case ClientSmtp::Richiesta::Quit:
        LedColor(Colore::Verde);
        testo->setText(kInviata);
        return;
    }
}

void ModuloMail::LedColor(Colore colore)
{
    TFormAnteprimaFattura &finestra = *m_programma.FormAnteprimaFattura;
    finestra.LedGreen->hide();
    finestra.LedRed->hide();
    finestra.LedYellow->hide();
    switch (colore) {
    case Colore::Rosso:
        finestra.LedRed->show();
        break;
    case Colore::Verde:
        finestra.LedGreen->show();
        break;
    case Colore::Giallo:
        finestra.LedYellow->show();
        break;
    case Colore::Nessuno:
        break;
    }
}

QStringList ModuloMail::BuildRcptList(const QString &testo)
{
    QStringList lista;
    QString resto = testo;
    qsizetype separatore;
    while ((separatore = resto.indexOf(u';')) >= 0) {
        lista << senzaSpaziAgliEstremi(resto.left(separatore));
        resto.remove(0, separatore + 1);
    }
    lista << senzaSpaziAgliEstremi(resto);
    return lista;
}
