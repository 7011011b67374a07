// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/MessaggioMime.h"

namespace MessaggioMime {

namespace {

// Header lines stay within this length where the content allows it.
constexpr int kLarghezzaRiga = 76;
// Bytes of text per encoded word: the longest word, with the charset and "Subject: "
// in front, still fits a header line.
constexpr int kByteParola = 36;
// A multiple of 4, so a line holds whole base64 groups: 76 characters carry 57 bytes.
constexpr int kLarghezzaBase64 = 76;

// Empty text passes. Tabs, carriage returns and line feeds fail, so text holding them takes the
// encoded form in the callers.
bool asciiStampabile(QStringView testo)
{
    for (const QChar c : testo)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// The charset must come from charsetPer on this text or on a longer one containing it; Latin-1
// cannot hold characters above U+00FF.
QByteArray inCharset(QStringView testo, const QByteArray &charset)
{
    return charset == "utf-8" ? testo.toUtf8() : testo.toLatin1();
}

// Encoded words of at most kByteParola bytes each, never splitting a character.
QList<QByteArray> parole(const QString &testo)
{
    // Chosen once for the whole text, so that the words agree on it even when only one of them
    // holds a character beyond Latin-1.
    const QByteArray charset = charsetPer(testo);
    QList<QByteArray> out;
    QByteArray corrente;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        qsizetype n = 1;
        // A character outside the basic plane takes two UTF-16 units. Converted one at a time, the
        // halves would not give valid UTF-8.
        if (testo.at(i).isHighSurrogate() && i + 1 < testo.size() && testo.at(i + 1).isLowSurrogate())
            n = 2;
        const QByteArray byte = inCharset(QStringView(testo).mid(i, n), charset);
        i += n - 1;
        // The word is closed before it would pass the limit. 36 bytes make 48 base64 characters,
        // 65 with the iso-8859-1 wrapping and 74 after "Subject: ", within the 76 of a header
        // line.
        if (!corrente.isEmpty() && corrente.size() + byte.size() > kByteParola) {
            out << corrente;
            corrente.clear();
        }
        corrente += byte;
    }
    // Empty text still gives one word with nothing in it, so the result is never an empty list.
    if (!corrente.isEmpty() || out.isEmpty())
        out << corrente;
    for (QByteArray &p : out)
        p = "=?" + charset + "?B?" + p.toBase64() + "?=";
    return out;
}

QByteArray paroleCodificate(const QString &testo)
{
    // Blanks between encoded words are not part of the text: folding loses nothing.
    return parole(testo).join("\r\n ");
}

QByteArray stringaTraVirgolette(const QString &testo)
{
    QByteArray out = testo.toLatin1();
    // Backslashes are doubled first; in the other order, the ones put before the quotes would be
    // doubled too. The text a"b becomes "a\"b".
    out.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + out + '"';
}

// A parameter of a header: quoted when it is short printable ASCII, otherwise in the
// RFC 2231 form (charset''percent-encoded bytes), split into numbered pieces that keep
// the lines short.
QByteArray parametro(const QByteArray &nome, const QString &valore)
{
    if (asciiStampabile(valore)) {
        const QByteArray virgolette = stringaTraVirgolette(valore);
        // Counts the tab the parameter is indented with, the name, the equals sign and the quoted
        // value. For "filename" that leaves 66 characters, a value of 64 when nothing in it needs
        // a backslash.
        if (1 + nome.size() + 1 + virgolette.size() <= kLarghezzaRiga)
            return nome + '=' + virgolette;
    }
    const QByteArray charset = charsetPer(valore);
    // The listed signs stay readable. The apostrophe, the asterisk and the percent sign are not
    // among them and get encoded, since they have a meaning of their own in this form.
    const QByteArray codificato = inCharset(valore, charset).toPercentEncoding("!#$&+^`|~");
    // With 48 characters a first piece stays within 76: tab, "filename*0*=", "iso-8859-1''", the
    // piece and the closing semicolon make 74.
    constexpr qsizetype kPezzo = 48;
    QList<QByteArray> pezzi;
    for (qsizetype i = 0; i < codificato.size();) {
        qsizetype n = qMin(kPezzo, codificato.size() - i);
        // A "%XX" stays whole.
        if (i + n < codificato.size()) {
            // If the 48th character is "%", the piece ends at 47; if the 47th is, its second digit
            // would fall in the next piece, so the cut moves back to 46. What is left out opens
            // the next piece.
            if (codificato.at(i + n - 1) == '%')
                n -= 1;
            else if (codificato.at(i + n - 2) == '%')
                n -= 2;
        }
        pezzi << codificato.mid(i, n);
        i += n;
    }
    // A single piece takes no number: filename*=iso-8859-1''fattura%E0.pdf.
    if (pezzi.size() <= 1)
        return nome + "*=" + charset + "''" + pezzi.value(0);
    QByteArray out;
    for (qsizetype k = 0; k < pezzi.size(); ++k) {
        if (k > 0)
            out += ";\r\n\t";
        // Only piece 0 names the charset, which holds for the pieces after it. The asterisk before
        // each equals sign marks the piece as percent-encoded.
        out += nome + '*' + QByteArray::number(k) + "*=" + (k == 0 ? charset + "''" : QByteArray()) + pezzi.at(k);
    }
    return out;
}

// The value is written as it comes, so it must already be encoded and folded, with continuation
// lines that start with a blank or a tab.
QByteArray intestazione(const QByteArray &nome, const QByteArray &valore)
{
    return nome + ": " + valore + "\r\n";
}

} // namespace

QByteArray charsetPer(const QString &testo)
{
    // "è" (U+00E8) stays in Latin-1, while the euro sign (U+20AC) moves the whole text to utf-8.
    // Surrogates lie above 0xFF as well, so emoji do the same.
    for (const QChar c : testo)
        if (c.unicode() > 0xFF)
            return QByteArrayLiteral("utf-8");
    return QByteArrayLiteral("iso-8859-1");
}

QByteArray valoreIntestazione(const QString &testo)
{
    // The limit of 66 leaves room for the header's name, as "Subject: " takes nine. Longer ASCII
    // text is encoded too, because the folding is done between encoded words.
    if (asciiStampabile(testo) && testo.size() <= kLarghezzaRiga - 10)
        return testo.toLatin1();
    return paroleCodificate(testo);
}

QByteArray indirizzoIntestazione(const QString &testo)
{
    const QString t = testo.trimmed();
    const qsizetype apertura = t.lastIndexOf(u'<');
    // Without "<" (-1) or with "<" in first place (0) there is no display name to treat. The same
    // branch takes an address that is not closed or not ASCII.
    if (apertura <= 0 || !t.endsWith(u'>') || !asciiStampabile(QStringView(t).mid(apertura))) {
        // A bare address cannot be split or encoded: ASCII text stays as typed, however long.
        return asciiStampabile(testo) ? testo.toLatin1() : paroleCodificate(t);
    }
    QString nome = t.left(apertura).trimmed();
    const QByteArray indirizzo = t.mid(apertura).toLatin1();
    if (nome.size() >= 2 && nome.startsWith(u'"') && nome.endsWith(u'"')) {
        if (asciiStampabile(nome))
            return nome.toLatin1() + ' ' + indirizzo; // quoted already
        // The quotes come off because an encoded word is not recognised inside a quoted string.
        // The name still holds the character that failed the test above, so it goes on to be
        // encoded.
        nome = nome.mid(1, nome.size() - 2);
    }
    if (!asciiStampabile(nome))
        return paroleCodificate(nome) + ' ' + indirizzo;
    // A comma, a full stop and the like would split or spoil the name: it goes in quotes.
    static const QString speciali = QStringLiteral("()<>[]:;@\\,.\"");
    for (const QChar c : nome)
        if (speciali.contains(c))
            return stringaTraVirgolette(nome) + ' ' + indirizzo;
    return nome.toLatin1() + ' ' + indirizzo;
}

QByteArray tipoAllegato(const QString &nome)
{
    if (nome.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return QByteArrayLiteral("application/pdf");
    if (nome.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive))
        return QByteArrayLiteral("application/xml");
    return QByteArrayLiteral("application/octet-stream");
}

QByteArray idMessaggio(const QByteArray &unico, const QString &mittente, const QString &dominioRiserva)
{
    const QString indirizzo = indirizzoNudo(mittente);
    // Without "@" the search gives -1 and this takes the whole text, which the test for "@" below
    // then refuses.
    QString dominio = indirizzo.mid(indirizzo.lastIndexOf(u'@') + 1);
    bool valido = indirizzo.contains(u'@') && !dominio.isEmpty() && !dominio.startsWith(u'.') &&
                  !dominio.endsWith(u'.') && !dominio.contains(QLatin1String(".."));
    // Only ASCII letters, digits, hyphens and full stops are accepted: a sender at "società.it"
    // gets dominioRiserva, which is used without this check.
    for (const QChar c : dominio)
        valido = valido && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                            c == u'-' || c == u'.');
    if (!valido)
        dominio = dominioRiserva;
    return '<' + unico + '@' + dominio.toLatin1() + '>';
}

// Encodes a single line given without its line end. A line feed inside it would come out as =0A,
// not as a line break.
QByteArray quotedPrintable(const QByteArray &riga)
{
    QByteArray out;
    int lunghezza = 0;
    for (qsizetype i = 0; i < riga.size(); ++i) {
        const uchar c = uchar(riga.at(i));
        const bool ultimo = i == riga.size() - 1;
        QByteArray pezzo;
        // "=" must be encoded (=3D) as it introduces the codes. A blank or tab at the very end is
        // encoded too (=20, =09), since mail systems may strip trailing blanks.
        if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !ultimo))
            pezzo = QByteArray(1, char(c));
        else
            pezzo = '=' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        // A soft line break ("=" at the end) keeps encoded lines within 76 characters.
        if (lunghezza + pezzo.size() > kLarghezzaRiga - 1) {
            out += "=\r\n";
            lunghezza = 0;
        }
        out += pezzo;
        lunghezza += int(pezzo.size());
    }
    return out;
}

QByteArray puntiRaddoppiati(const QByteArray &messaggio)
{
    QByteArray out = messaggio;
    out.replace("\r\n.", "\r\n..");
    // The first line has no CR LF before it, so the replacement above misses it.
    if (out.startsWith('.'))
        out.prepend('.');
    return out;
}

QString indirizzoNudo(const QString &testo)
{
    const qsizetype apertura = testo.indexOf(u'<');
    // Takes the first "<" and the first ">" after it. With no closing bracket the whole text comes
    // back trimmed, bracket included, and problemaIndirizzo refuses it.
    if (apertura >= 0) {
        const qsizetype chiusura = testo.indexOf(u'>', apertura + 1);
        if (chiusura >= 0)
            return testo.mid(apertura + 1, chiusura - apertura - 1).trimmed();
    }
    return testo.trimmed();
}

QString problemaIndirizzo(const QString &testo)
{
    const QString t = testo.trimmed();
    const qsizetype apertura = t.indexOf(u'<');
    // The first ">" must also be the last character, which rules out both text after the address
    // and a second ">".
    if (apertura >= 0 && (!t.endsWith(u'>') || t.indexOf(u'>') != t.size() - 1))
        return QStringLiteral("l'indirizzo tra < e > non è chiuso correttamente");
    if (apertura < 0 && t.contains(u'>'))
        return QStringLiteral("l'indirizzo tra < e > non è aperto correttamente");
    const QString nudo = indirizzoNudo(t);
    if (nudo.isEmpty())
        return QStringLiteral("manca l'indirizzo");
    static const QString vietati = QStringLiteral("<>()[]\\,;:\"");
    // A second "<" in the text ends up in the bare address and is caught here. Letters beyond
    // ASCII pass.
    for (const QChar c : nudo)
        if (c.unicode() <= u' ' || c.unicode() == 0x7F || vietati.contains(c))
            return QStringLiteral("l'indirizzo contiene spazi o caratteri non ammessi");
    const qsizetype chiocciola = nudo.indexOf(u'@');
    if (chiocciola < 0)
        return QStringLiteral("manca la chiocciola (@)");
    if (nudo.indexOf(u'@', chiocciola + 1) >= 0)
        return QStringLiteral("l'indirizzo contiene più di una chiocciola (@)");
    const QString nome = nudo.left(chiocciola);
    const QString dominio = nudo.mid(chiocciola + 1);
    if (nome.isEmpty())
        return QStringLiteral("manca il nome prima della chiocciola (@)");
    if (nome.startsWith(u'.') || nome.endsWith(u'.') || nome.contains(QStringLiteral("..")))
        return QStringLiteral("il nome prima della chiocciola (@) non è valido");
    if (dominio.isEmpty())
        return QStringLiteral("manca il dominio dopo la chiocciola (@)");
    // A sender's or customer's domain always has a dot ("rossi.it"); one without is a slip.
    bool valido = dominio.contains(u'.');
    // A full stop at either end, or two in a row, gives an empty label: "rossi..it" splits into
    // "rossi", "" and "it".
    for (const QString &etichetta : dominio.split(u'.'))
        valido = valido && !etichetta.isEmpty() && !etichetta.startsWith(u'-') && !etichetta.endsWith(u'-');
    if (!valido)
        return QStringLiteral("il dominio dopo la chiocciola (@) non è valido");
    return {};
}

bool contieneACapo(const QString &testo)
{
    return testo.contains(u'\r') || testo.contains(u'\n');
}

// Builds the whole message in memory: headers, an empty line, the text part, the attachments and
// the closing boundary. Full stops at the start of lines are not doubled here; puntiRaddoppiati
// does that on the finished bytes.
QByteArray componi(const Dati &dati)
{
    QByteArray m;
    m += intestazione("From", indirizzoIntestazione(dati.da));
    m += intestazione("Sender", indirizzoIntestazione(dati.da));

    QByteArray a;
    // The column reached on the current line, kept up to date so that the list folds between
    // recipients.
    int riga = 4; // "To: "
    for (const QString &voce : dati.a) {
        if (voce.isEmpty())
            continue;
        const QByteArray indirizzo = indirizzoIntestazione(voce);
        if (!a.isEmpty()) {
            // The 2 is for the comma and the blank. From column 40 an address of 34 characters
            // still fits (76), while one of 35 goes to a new line, which starts at column 1 after
            // its blank.
            if (riga + 2 + indirizzo.size() > kLarghezzaRiga) {
                a += ",\r\n ";
                riga = 1;
            } else {
                a += ", ";
                riga += 2;
            }
        }
        a += indirizzo;
        // An address with a long encoded name may be folded already, so the column is counted from
        // its last line break.
        const qsizetype capo = indirizzo.lastIndexOf('\n');
        riga = capo < 0 ? riga + int(indirizzo.size()) : int(indirizzo.size() - capo - 1);
    }
    m += intestazione("To", a);
    m += intestazione("Subject", valoreIntestazione(dati.oggetto));
    m += intestazione("Date", dati.data.toString(Qt::RFC2822Date).toLatin1());
    if (!dati.idMessaggio.isEmpty())
        m += intestazione("Message-ID", dati.idMessaggio);
    m += intestazione("Mime-Version", "1.0");
    m += intestazione("Content-Type", "multipart/mixed;\r\n\tboundary=\"" + dati.confine + '"');
    m += "\r\n";

    // One charset covers the whole part: a euro sign in one line puts the others in utf-8 too.
    const QByteArray charset = charsetPer(dati.righe.join(u'\n'));
    m += "--" + dati.confine + "\r\n";
    m += intestazione("Content-Type", "text/plain; charset=\"" + charset + '"');
    m += intestazione("Content-Transfer-Encoding", "quoted-printable");
    m += "\r\n";
    // The lines are encoded one by one and joined with a real CR LF, which quotedPrintable would
    // otherwise turn into =0D=0A.
    for (const QString &r : dati.righe)
        m += quotedPrintable(inCharset(r, charset)) + "\r\n";

    for (const Allegato &allegato : dati.allegati) {
        m += "--" + dati.confine + "\r\n";
        m += intestazione("Content-Type", tipoAllegato(allegato.nome) + ";\r\n\t" + parametro("name", allegato.nome));
        m += intestazione("Content-Transfer-Encoding", "base64");
        m += intestazione("Content-Disposition", "attachment;\r\n\t" + parametro("filename", allegato.nome));
        m += "\r\n";
        const QByteArray base64 = allegato.contenuto.toBase64();
        for (qsizetype i = 0; i < base64.size(); i += kLarghezzaBase64)
            m += base64.mid(i, kLarghezzaBase64) + "\r\n";
    }
    // The two hyphens after the boundary mark the end of the last part.
    m += "--" + dati.confine + "--\r\n";
    return m;
}

} // namespace MessaggioMime
