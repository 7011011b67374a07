// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

// An SMTP peer on 127.0.0.1 that plays a script: the first reply is the greeting, then
// each command line gets the next reply. A reply of Silenzio sends nothing (and so does
// an exhausted script); Chiudi drops the connection. After a "354" reply the lines up to
// the single full stop are the message, kept in `messaggio`.
class ServerScriptato
{
public:
    static inline const QString Silenzio = QString();
    static inline const QString Chiudi = QStringLiteral("<chiudi>");

    explicit ServerScriptato(QStringList risposte) : m_risposte(std::move(risposte))
    {
        m_server.listen(QHostAddress(QHostAddress::LocalHost), 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                ++connessioni;
                m_client = s;
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { leggi(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, [this, s] {
                    if (m_client == s)
                        m_client = nullptr;
                    s->deleteLater();
                });
                rispondi();
            }
        });
    }

    quint16 porta() const { return m_server.serverPort(); }
    bool collegato() const { return m_client && m_client->state() == QAbstractSocket::ConnectedState; }
    // The server drops the connection.
    void chiudi()
    {
        if (m_client)
            m_client->disconnectFromHost();
    }

    int connessioni = 0;
    QStringList comandi;  // command lines received, in order
    QByteArray ricevuto;  // every byte received, as it came
    QByteArray messaggio; // what came after DATA, dot-stuffed as on the wire
    // Called with each command line before it is answered.
    std::function<void(const QString &)> alComando;

private:
    void leggi(QTcpSocket *s)
    {
        const QByteArray nuovi = s->readAll();
        ricevuto += nuovi;
        m_buffer += nuovi;
        qsizetype fine;
        while ((fine = m_buffer.indexOf("\r\n")) >= 0) {
            const QByteArray riga = m_buffer.left(fine);
            m_buffer.remove(0, fine + 2);
            if (m_inDati) {
                if (riga == ".") {
                    m_inDati = false;
                    rispondi();
                } else {
                    messaggio += riga + "\r\n";
                }
                continue;
            }
            comandi << QString::fromUtf8(riga);
            if (alComando)
                alComando(comandi.last());
            rispondi();
        }
    }

    void rispondi()
    {
        if (!m_client || m_risposte.isEmpty())
            return;
        const QString r = m_risposte.takeFirst();
        if (r == Chiudi) {
            m_client->disconnectFromHost();
            return;
        }
        if (r.isEmpty())
            return;
        m_client->write(r.toUtf8() + "\r\n");
        if (r.startsWith(QStringLiteral("354")))
            m_inDati = true;
    }

    QTcpServer m_server;
    QTcpSocket *m_client = nullptr;
    QByteArray m_buffer;
    bool m_inDati = false;
    QStringList m_risposte;
};
