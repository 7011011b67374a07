// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of the conversation that protect it and log in: the extended greeting's
// offers, STARTTLS and its handshake, AUTH PLAIN and AUTH LOGIN, and the texts that explain
// a refused certificate.
#include "mail/rete/ClientSmtpRete.h"

#include <QCryptographicHash>

// Takes the conversation from the server's extended greeting to a finished login or a refusal.
// Each greeting's offers are stored, and dopoSaluto then either asks for STARTTLS or passes to
// accedi, which picks the login mechanism. From there the phase in m_fase ties each command to its
// reply: it is set before the command is sent, and rispostaAccesso reads it to choose the next
// step. The two static functions at the end keep no state and only turn certificate data into
// text.
void ClientSmtpRete::salutoEsteso(const QList<QByteArray> &righe)
{
    // Both offers start from nothing at each greeting, so what an earlier one announced cannot
    // steer the login after a later one.
    m_offreStartTls = false;
    m_metodiAuth.clear();
    for (qsizetype i = 1; i < righe.size(); ++i) {
        const QString voce = QString::fromLatin1(righe.at(i).mid(4)).trimmed().toUpper();
        if (voce == QLatin1String("STARTTLS"))
            m_offreStartTls = true;
        else if (voce.startsWith(QLatin1String("AUTH ")) || voce.startsWith(QLatin1String("AUTH=")))
            m_metodiAuth << voce.mid(5).split(u' ', Qt::SkipEmptyParts);
    }
}

void ClientSmtpRete::dopoSaluto()
{
    // The encryption test keeps this from looping: once the connection is encrypted, a further
    // call goes on to accedi instead of asking for STARTTLS again.
    if (sicurezza == Sicurezza::StartTls && !presa().isEncrypted()) {
        if (!m_offreStartTls) {
            rifiuta(kErroreNoStartTls, QStringLiteral("The server does not offer STARTTLS"));
            return;
        }
        m_fase = Fase::StartTls;
        invia("STARTTLS");
        return;
    }
    accedi();
}

void ClientSmtpRete::accedi()
{
    // Without a user name there is no login to make, and the step ends as a success (error 0)
    // before any AUTH check.
    if (Utente.isEmpty()) {
        termina(0);
        return;
    }
    // No login offered in clear, but STARTTLS is: the login comes after it.
    if (sicurezza == Sicurezza::Nessuna && m_metodiAuth.isEmpty() && m_offreStartTls) {
        rifiuta(kErroreRichiedeStartTls, QStringLiteral("The server offers a login only after STARTTLS"));
        return;
    }
    // A login goes in clear only when the user chose no security.
    if (sicurezza != Sicurezza::Nessuna && !presa().isEncrypted()) {
        rifiuta(kErroreTls, QStringLiteral("Not encrypted"));
        return;
    }
    emit stadio(Stadio::Autenticazione);
    // PLAIN comes first because it needs one command where LOGIN needs three. Names are compared
    // whole and in upper case, as salutoEsteso stored them.
    if (m_metodiAuth.contains(QLatin1String("PLAIN"))) {
        m_fase = Fase::AuthPlain;
        // The first NUL leaves the authorization identity empty, the second parts user from
        // password. User "a" with password "b" gives the bytes 00 61 00 62, sent as "AGEAYg==".
        invia("AUTH PLAIN " + ('\0' + Utente.toUtf8() + '\0' + Password.toUtf8()).toBase64());
    } else if (m_metodiAuth.contains(QLatin1String("LOGIN"))) {
        m_fase = Fase::AuthLoginUtente;
        invia("AUTH LOGIN");
    } else {
        rifiuta(kErroreNoAutenticazione, QStringLiteral("No supported AUTH mechanism"));
    }
}

void ClientSmtpRete::rispostaAccesso(int codice, int errore, const QString &rifiuto)
{
    switch (m_fase) {
    case Fase::StartTls:
        if (codice != 220) {
            rifiuta(errore, rifiuto);
            break;
        }
        m_fase = Fase::Handshake;
        emit stadio(Stadio::Protezione);
        // Starting the timer again gives the handshake a full limiteSilenzio of its own.
        // startClientEncryption returns at once, so the outcome is not known here.
        m_silenzio.start(limiteSilenzio);
        presa().startClientEncryption();
        break;
    case Fase::AuthPlain:
    case Fase::AuthLoginFine:
        if (codice == 235)
            termina(0);
        else
            rifiuta(errore, rifiuto);
        break;
    // AUTH LOGIN takes three replies: 334 lets the user name go, a second 334 the password, and
    // 235 in AuthLoginFine ends it. The prompt's text is not looked at, only its code.
    case Fase::AuthLoginUtente:
        if (codice != 334) {
            rifiuta(errore, rifiuto);
            break;
        }
        m_fase = Fase::AuthLoginPassword;
        invia(Utente.toUtf8().toBase64());
        break;
    case Fase::AuthLoginPassword:
        if (codice != 334) {
            rifiuta(errore, rifiuto);
            break;
        }
        m_fase = Fase::AuthLoginFine;
        invia(Password.toUtf8().toBase64());
        break;
    default:
        break;
    }
}

QString ClientSmtpRete::motivoCertificato(const QList<QSslError> &errori, const QString &host)
{
    QStringList motivi;
    for (const QSslError &e : errori) {
        QString m;
        switch (e.error()) {
        case QSslError::HostNameMismatch:
            m = QStringLiteral("il certificato non appartiene a %1").arg(host);
            break;
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
        case QSslError::CertificateRejected:
        case QSslError::InvalidCaCertificate:
            m = QStringLiteral("il certificato non è garantito da un'autorità attendibile");
            break;
        case QSslError::CertificateExpired:
            m = QStringLiteral("il certificato è scaduto");
            break;
        case QSslError::CertificateNotYetValid:
            m = QStringLiteral("il certificato non è ancora valido");
            break;
        case QSslError::CertificateRevoked:
            m = QStringLiteral("il certificato è stato revocato");
            break;
        case QSslError::NoPeerCertificate:
            m = QStringLiteral("il server non presenta alcun certificato");
            break;
        default:
            m = QStringLiteral("il certificato non è valido");
            break;
        }
        // Several errors share one text, so each reason is given once: self-signed, untrusted and
        // expired together yield two reasons joined by "; ".
        if (!motivi.contains(m))
            motivi << m;
    }
    // An empty error list still gets a general reason, so the caller never receives an empty text.
    if (motivi.isEmpty())
        motivi << QStringLiteral("il certificato non è valido");
    return motivi.join(QStringLiteral("; "));
}

QString ClientSmtpRete::impronta(const QSslCertificate &certificato)
{
    // A null certificate gives an empty string rather than a digest of no data. Otherwise the
    // result is 32 bytes as upper-case hex pairs with colons, 95 characters.
    if (certificato.isNull())
        return {};
    return QString::fromLatin1(certificato.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}
