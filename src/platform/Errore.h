// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <exception>

// An error the program reports to the user. A silent one (the user cancelled) shows nothing.
class Errore : public std::exception
{
public:
    explicit Errore(QString messaggio, bool silenzioso = false)
        : m_messaggio(std::move(messaggio)), m_silenzioso(silenzioso), m_utf8(m_messaggio.toUtf8())
    {
    }
    static Errore annullamento() { return Errore(QStringLiteral("Operation aborted"), true); }

    const QString &messaggio() const { return m_messaggio; }
    bool silenzioso() const { return m_silenzioso; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_messaggio;
    bool m_silenzioso;
    QByteArray m_utf8;
};
