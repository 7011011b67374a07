#include "mail/ModuloMail.h"

#include "app/FormAnteprimaFattura.h"
#include "app/Velbora.h"
#include "document/DocumentoFattura.h"
#include "mail/MessaggioMime.h"
#include "mail/TFormMailTo.h"
#include "mail/TFormServerSmtp.h"
#include "platform/Errore.h"
#include "platform/Interazione.h"
#include "report/Esportazione.h"

#include <QLabel>
#include <QLineEdit>

namespace {

const QString kConnessione = QStringLiteral("Connessione Server...");
const QString kInvio = QStringLiteral("Invio Mail...");
const QString kChiusura = QStringLiteral("Chiusura Server...");
const QString kInviata = QStringLiteral("Mail inviata...");
const QString kNoConnessione = QStringLiteral("Impossibile connettersi al server SMTP");
const QString kNoInvio = QStringLiteral("Impossibile inviare la mail al server SMTP");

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
    FormServerSmtp =
        std::make_unique<TFormServerSmtp>(finestra->SmtpHost, finestra->SmtpPort, programma.registro, finestra);
    SmtpClient = std::make_unique<ClientSmtp>();
    QObject::connect(SmtpClient.get(), &ClientSmtp::RequestDone, SmtpClient.get(),
                     [this](ClientSmtp::Richiesta richiesta, int errore) { SmtpClientRequestDone(richiesta, errore); });
}

ModuloMail::~ModuloMail() = default;

void ModuloMail::avvio() {}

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

    FormMailTo->FormShow();
    if (m_programma.interazione.esegui(FormMailTo.get()) != QDialog::Accepted)
        return;
    const QString aCapo = aCapoNonAmmesso();
    if (!aCapo.isEmpty()) {
        messaggio(aCapo);
        return;
    }

    const QString pdf = finestra.percorsoPdfMail();
    QString errore;
    if (!Report::esporta(Report::FormatoEsportazione::Pdf, finestra.Documento->prepara(), pdf, &errore))
        throw Errore(errore);

    LedColor(Colore::Giallo);
    finestra.MailMessage->setText(kConnessione);
    SmtpClient->Host = finestra.SmtpHost;
    SmtpClient->Port = finestra.SmtpPort;
    SmtpClient->SignOn = FormMailTo->EditFirma->text();
    SmtpClient->Open();
}

QString ModuloMail::aCapoNonAmmesso() const
{
    const QString campo =
        QStringLiteral("Il campo \"%1\" contiene un ritorno a capo, che non è ammesso in una mail.\n"
                       "Correggere il testo e ripetere l'invio.");
    const QPair<QString, QLineEdit *> campi[] = {{QStringLiteral("Firma"), FormMailTo->EditFirma},
                                                 {QStringLiteral("Mittente"), FormMailTo->EditMittente},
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
            LedColor(Colore::Rosso);
            testo->setText(kNoConnessione);
            return;
        }
        testo->setText(kInvio);
        SmtpClient->HdrFrom = FormMailTo->EditMittente->text();
        SmtpClient->HdrSubject = FormMailTo->EditOggetto->text();
        SmtpClient->FromName = FormMailTo->EditMittente->text();
        SmtpClient->Allegati = FormMailTo->allegati();
        SmtpClient->Corpo = FormMailTo->righeCorpo();
        SmtpClient->ListaDestinatari = BuildRcptList(FormMailTo->EditDestinatario->text());
        SmtpClient->HdrTo = SmtpClient->ListaDestinatari;
        SmtpClient->Mail();
        return;
    case ClientSmtp::Richiesta::Mail:
        if (errore != 0) {
            LedColor(Colore::Rosso);
            testo->setText(kNoInvio);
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
