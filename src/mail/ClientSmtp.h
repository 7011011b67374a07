#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>
#include <optional>

// The SMTP client of the main window, on the user-interface thread's event loop.
// Open, Mail and Quit start their work and return at once; each ends with one
// RequestDone, always delivered later through the event loop, never inside the call.
// The first reply that does not succeed ends the operation with the connection left
// open (only a bad greeting closes it); a server silent for longer than limiteSilenzio
// ends the current operation as a failure and the connection is closed.
class ClientSmtp : public QObject
{
    Q_OBJECT
public:
    enum class Richiesta { Open, Mail, Quit };
    Q_ENUM(Richiesta)

    // Error codes besides 0: the refusing reply's code (for instance 550), or one of these.
    static constexpr int kErroreConnessione = 1; // lookup, connect, port, connection lost
    static constexpr int kErroreSilenzio = 2;    // no reply within limiteSilenzio
    static constexpr int kErroreDati = 3;        // a line break in a command or header, an unreadable attachment
    static constexpr int kErroreStato = 4;       // Mail without a connection

    explicit ClientSmtp(QObject *parent = nullptr);
    ~ClientSmtp() override;

    // For Open.
    QString Host;
    QString Port;   // a number or a service name; blanks around it are ignored
    QString SignOn; // the name announced by HELO
    // For Mail.
    QString FromName;  // envelope sender (its bare address is used)
    QString HdrFrom;
    QStringList HdrTo; // one entry per recipient; joined by ", "
    QString HdrSubject;
    QStringList Allegati; // attachment files, full paths
    QStringList Corpo;    // body lines
    QStringList ListaDestinatari;

    int limiteSilenzio = 60000; // milliseconds

    // True while a connection to a server is open (not while it is still being made).
    bool connesso() const;

    // Throws Errore when a conversation is already under way.
    void Open();
    void Mail();
    void Quit();

    // The text of the last failure, for diagnostics.
    const QString &ultimoErrore() const { return m_ultimoErrore; }

    // A port number, or the port of a service name ("smtp" 25, "submission" 587, "smtps" 465).
    static std::optional<quint16> portaServizio(const QString &testo);

signals:
    void RequestDone(ClientSmtp::Richiesta richiesta, int errore);

private:
    enum class Fase { Ferma, Connessione, Saluto, Helo, MailFrom, RcptTo, Data, FineMessaggio, Quit, Chiusura };

    void inizia(Richiesta richiesta);
    void termina(int errore, const QString &descrizione = {});
    void invia(const QByteArray &comando);
    void rispostaRicevuta(int codice, const QByteArray &riga);
    void prossimoDestinatario();
    void leggi();
    void connessioneChiusa();

    QTcpSocket m_socket;
    QTimer m_silenzio;
    Fase m_fase = Fase::Ferma;
    Richiesta m_richiesta = Richiesta::Open;
    bool m_inCorso = false;
    QByteArray m_ricevuti;
    QByteArray m_messaggio;
    int m_destinatario = 0;
    QString m_ultimoErrore;
};
