// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The invoice e-mail as a MIME message (multipart/mixed: a text part and the attachments).
// Everything that goes on the wire is 7-bit: headers beyond ASCII become RFC 2047 encoded
// words, the text is quoted-printable, attachments base64; lines end with CR LF.
namespace MessaggioMime {

struct Allegato
{
    QString nome; // the file's name without its folder
    QByteArray contenuto;
};

struct Dati
{
    QString da;        // From and Sender, as typed
    QStringList a;     // To: one entry per recipient; empty entries are left out
    QString oggetto;   // Subject
    QStringList righe; // body lines
    QList<Allegato> allegati;
    QDateTime data;
    QByteArray confine; // the boundary between parts; must not occur in the content
    QByteArray idMessaggio; // Message-ID, with its angle brackets
};

// "application/pdf" for a .pdf file, "application/xml" for a .xml one, otherwise
// "application/octet-stream".
QByteArray tipoAllegato(const QString &nome);

// "<unico@dominio>": the domain of the sender's address when it is a plain domain name,
// otherwise `dominioRiserva`.
QByteArray idMessaggio(const QByteArray &unico, const QString &mittente, const QString &dominioRiserva);

QByteArray componi(const Dati &dati);

// "iso-8859-1" when every character fits that set, otherwise "utf-8", so that the
// characters arrive unchanged.
QByteArray charsetPer(const QString &testo);

// A header value: as it is when it is printable ASCII and short, otherwise encoded words
// (folded onto continuation lines).
QByteArray valoreIntestazione(const QString &testo);
// An address as typed ("Nome <a@b.it>" or "a@b.it"): a display name beyond ASCII is
// encoded, one holding specials ("Rossi, Mario") is quoted; the rest stays as typed.
QByteArray indirizzoIntestazione(const QString &testo);

QByteArray quotedPrintable(const QByteArray &riga);

// Doubles the full stop at the start of every line, as the end of the message is a line
// holding a single one.
QByteArray puntiRaddoppiati(const QByteArray &messaggio);

// The bare address for the envelope: the part between "<" and ">" when the text has one.
QString indirizzoNudo(const QString &testo);

// Why an address as typed ("Nome <a@b.it>" or "a@b.it") cannot be used, in Italian
// ("manca la chiocciola (@)"); empty when it can. The check is a lenient one: what it lets
// through, the server judges.
QString problemaIndirizzo(const QString &testo);

// A carriage return or line feed would end a command or a header line early.
bool contieneACapo(const QString &testo);

} // namespace MessaggioMime
