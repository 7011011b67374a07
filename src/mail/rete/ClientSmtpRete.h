// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mail/ClientSmtp.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslError>
#include <QSslSocket>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

// The client of ClientSmtp over Qt's sockets (TLS through QSslSocket), built into the
// program's network module.
class ClientSmtpRete : public ClientSmtp
{
    Q_OBJECT
public:
    explicit ClientSmtpRete(QObject *parent = nullptr);
    ~ClientSmtpRete() override;

    bool connesso() const override;
    void Open() override;
    void Mail() override;
    void Quit() override;
    QString improntaServer() const override;

    // The certificate the server presented in the last conversation (null when none).
    QSslCertificate certificatoServer() const { return m_certificato ? *m_certificato : QSslCertificate(); }

    // The name for HELO/EHLO: the machine's host name when it is a valid domain name,
    // otherwise the address literal of the local end ("[192.0.2.1]", "[IPv6:...]").
    static QString nomeSaluto(const QString &nomeMacchina, const QHostAddress &locale);

    // The Italian reason for a refused certificate, and its SHA-256 fingerprint.
    static QString motivoCertificato(const QList<QSslError> &errori, const QString &host);
    static QString impronta(const QSslCertificate &certificato);

private:
    enum class Fase {
        Ferma,
        Connessione,
        Saluto,
        Helo,
        Ehlo,
        StartTls,
        Handshake,
        EhloProtetto,
        AuthPlain,
        AuthLoginUtente,
        AuthLoginPassword,
        AuthLoginFine,
        MailFrom,
        RcptTo,
        Data,
        FineMessaggio,
        Quit,
        Chiusura,
        ChiusuraDopoErrore,
        Sonda, // the connection failed; a second one finds out why
    };

    void inizia(Richiesta richiesta);
    void termina(int errore, const QString &descrizione = {});
    // A refusal: says QUIT and closes, then reports `errore`.
    void rifiuta(int errore, const QString &descrizione);
    void invia(const QByteArray &comando);
    void rispostaRicevuta(int codice, const QList<QByteArray> &righe);
    void salutoEsteso(const QList<QByteArray> &righe);
    void dopoSaluto();
    void accedi();
    // The replies during STARTTLS and the login.
    void rispostaAccesso(int codice, int errore, const QString &rifiuto);
    void prossimoDestinatario();
    void leggi();
    void connessioneChiusa();
    QString senzaSegreti(QString testo) const;
    void dimenticaPassword();

    QSslSocket &presa();
    // The second connection that tells a server speaking TLS at once (after a silent
    // greeting) or one greeting in clear (after a failed handshake) from other failures.
    void sondaTls();
    void sondaInChiaro(const QString &descrizione);
    void fermaSonda();
    // A refusal whose reply stays readable beside the program's own reason.
    void rifiutaRisposta(int errore, const QString &risposta);

    std::unique_ptr<QSslSocket> m_presa;
    QTimer m_silenzio;
    QTimer m_attesaSaluto;
    std::unique_ptr<QSslSocket> m_sonda;
    QByteArray m_ricevutiSonda;
    Fase m_fase = Fase::Ferma;
    Richiesta m_richiesta = Richiesta::Open;
    bool m_inCorso = false;
    QByteArray m_ricevuti;
    QList<QByteArray> m_righe; // the lines of the reply being read
    QByteArray m_messaggio;
    int m_destinatario = 0;
    QString m_host;
    quint16 m_porta = 0;
    QStringList m_segreti; // what of the password went on the wire, to keep out of texts
    bool m_offreStartTls = false;
    QStringList m_metodiAuth;
    QList<QSslError> m_erroriSsl;
    std::optional<QSslCertificate> m_certificato;
    int m_erroreInSospeso = 0;
    QString m_descrizioneInSospeso;
};
