// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Espressione.h"

#include "platform/FormeTesto.h"

#include <QDate>
#include <cmath>

namespace Report {

namespace {

// In the order of Nodo::Funzione.
const QStringList kFunzioni = {QStringLiteral("SUM"),   QStringLiteral("COUNT"),  QStringLiteral("MIN"),
                               QStringLiteral("MAX"),   QStringLiteral("AVG"),    QStringLiteral("ROUND"),
                               QStringLiteral("IF"),    QStringLiteral("FORMAT"), QStringLiteral("FORMATDATE"),
                               QStringLiteral("TRIM"),  QStringLiteral("UPPER"),  QStringLiteral("LOWER"),
                               QStringLiteral("LEN"),   QStringLiteral("ABS"),    QStringLiteral("ISEMPTY"),
                               QStringLiteral("STR"),   QStringLiteral("YEAR")};

// Recursive-descent parser that turns one expression into a tree of Nodo. Each level of precedence
// is a method that calls the next tighter one: o, e, non, confronto, somma, prodotto, unario,
// primario. They share the position m_i, which moves past what has been read, and m_errore, which
// holds the first failure. Each level returns a node even after an error, so figli holds no null
// pointers, and tutto discards the partial tree at the end. An instance parses once, since nothing
// resets its position.
class Analizzatore
{
public:
    explicit Analizzatore(const QString &t) : m_t(t) {}

    // Text left over after a complete expression is an error: "1 2" reads the 1, then reports the
    // "2". errore is written only on failure and may be null.
    std::unique_ptr<Nodo> tutto(QString *errore)
    {
        auto n = o();
        spazi();
        if (m_errore.isEmpty() && m_i < m_t.size())
            sbaglia(QStringLiteral("testo inatteso \"%1\"").arg(m_t.mid(m_i)));
        if (!m_errore.isEmpty()) {
            if (errore)
                *errore = m_errore;
            return nullptr;
        }
        return n;
    }

private:
    // Keeps the first message and drops later ones. While the calls unwind after a failure they
    // may complain again, for instance about a missing ")", and that would hide the real cause.
    void sbaglia(const QString &e)
    {
        if (m_errore.isEmpty())
            m_errore = e;
    }
    void spazi()
    {
        while (m_i < m_t.size() && m_t[m_i].isSpace())
            ++m_i;
    }
    // Matches a keyword in either case. Leading spaces are consumed even without a match, but the
    // word itself only when it matches.
    bool parola(const char *w)
    {
        spazi();
        const QString word = QString::fromLatin1(w);
        if (m_t.mid(m_i, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype after = m_i + word.size();
        // The keyword must end here, or "order" would be read as "or" followed by "der".
        if (after < m_t.size() && (m_t[after].isLetterOrNumber() || m_t[after] == u'_'))
            return false;
        m_i = after;
        return true;
    }
    // Matches a prefix without looking at what follows, so a caller that tries several symbols
    // must test the longer ones first.
    bool simbolo(const char *s)
    {
        spazi();
        const QString sym = QString::fromLatin1(s);
        if (m_t.mid(m_i, sym.size()) != sym)
            return false;
        m_i += sym.size();
        return true;
    }
    static std::unique_ptr<Nodo> binario(Nodo::Op op, std::unique_ptr<Nodo> a, std::unique_ptr<Nodo> b)
    {
        auto n = std::make_unique<Nodo>();
        n->tipo = Nodo::Tipo::Binario;
        n->op = op;
        n->figli.push_back(std::move(a));
        n->figli.push_back(std::move(b));
        return n;
    }
    // Looping instead of recursing groups chains to the left: "a or b or c" becomes (a or b) or c.
    // The levels for "and", sums and products work the same way, and their loops stop at the first
    // error.
    std::unique_ptr<Nodo> o()
    {
        auto a = e();
        while (m_errore.isEmpty() && parola("or"))
            a = binario(Nodo::Op::O, std::move(a), e());
        return a;
    }
    std::unique_ptr<Nodo> e()
    {
        auto a = non();
        while (m_errore.isEmpty() && parola("and"))
            a = binario(Nodo::Op::E, std::move(a), non());
        return a;
    }
    // The operand is a whole comparison, so "not a = b" means not (a = b). The recursion admits
    // "not not a".
    std::unique_ptr<Nodo> non()
    {
        if (parola("not")) {
            auto n = std::make_unique<Nodo>();
            n->tipo = Nodo::Tipo::Unario;
            n->op = Nodo::Op::Non;
            n->figli.push_back(non());
            return n;
        }
        return confronto();
    }
    // Takes at most one comparison. In "a = b = c" the second "=" stays unread, and tutto reports
    // it as unexpected text.
    std::unique_ptr<Nodo> confronto()
    {
        auto a = somma();
        // The two-character symbols come first: with "<" ahead of "<=", "a <= b" would leave "= b"
        // for somma, which cannot start with "=".
        static const struct
        {
            const char *s;
            Nodo::Op op;
        } ops[] = {{"<>", Nodo::Op::Diverso}, {"<=", Nodo::Op::MinoreUguale}, {">=", Nodo::Op::MaggioreUguale},
                   {"=", Nodo::Op::Uguale},   {"<", Nodo::Op::Minore},        {">", Nodo::Op::Maggiore}};
        for (const auto &o : ops)
            if (simbolo(o.s))
                return binario(o.op, std::move(a), somma());
        return a;
    }
    // "10 - 4 - 3" becomes (10 - 4) - 3, which is 3; grouping to the right would give 9. In "1 + 2
    // * 3" prodotto has already consumed "2 * 3" when the Piu node is built.
    std::unique_ptr<Nodo> somma()
    {
        auto a = prodotto();
        while (m_errore.isEmpty()) {
            if (simbolo("+"))
                a = binario(Nodo::Op::Piu, std::move(a), prodotto());
            else if (simbolo("-"))
                a = binario(Nodo::Op::Meno, std::move(a), prodotto());
            else
                break;
        }
        return a;
    }
    std::unique_ptr<Nodo> prodotto()
    {
        auto a = unario();
        while (m_errore.isEmpty()) {
            if (simbolo("*"))
                a = binario(Nodo::Op::Per, std::move(a), unario());
            else if (simbolo("/"))
                a = binario(Nodo::Op::Diviso, std::move(a), unario());
            else
                break;
        }
        return a;
    }
    // A sign binds tighter than "*" and may follow another operator, as in "2 - -3". A leading "+"
    // leaves no node in the tree.
    std::unique_ptr<Nodo> unario()
    {
        if (simbolo("-")) {
            auto n = std::make_unique<Nodo>();
            n->tipo = Nodo::Tipo::Unario;
            n->op = Nodo::Op::Meno;
            n->figli.push_back(unario());
            return n;
        }
        if (simbolo("+"))
            return unario();
        return primario();
    }
    // The first character decides what the operand is. n starts as a Costante with an invalid
    // value, and that is what the early error exits hand back.
    std::unique_ptr<Nodo> primario()
    {
        spazi();
        auto n = std::make_unique<Nodo>();
        if (m_i >= m_t.size()) {
            sbaglia(QStringLiteral("espressione incompleta"));
            return n;
        }
        const QChar c = m_t[m_i];
        if (c == u'(') {
            ++m_i;
            // Parentheses restart from the loosest level and get no node of their own; the
            // grouping survives only in the shape of the tree.
            n = o();
            if (!simbolo(")"))
                sbaglia(QStringLiteral("manca \")\""));
            return n;
        }
        if (c == u'\'' || c == u'"') {
            QString s;
            ++m_i;
            for (;;) {
                if (m_i >= m_t.size()) {
                    sbaglia(QStringLiteral("testo non chiuso"));
                    break;
                }
                if (m_t[m_i] == c) {
                    // A doubled quote stands for one quote character: 'l''ora' gives l'ora. The
                    // other kind of quote needs no doubling.
                    if (m_i + 1 < m_t.size() && m_t[m_i + 1] == c) {
                        s += c;
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                s += m_t[m_i++];
            }
            n->costante = s;
            return n;
        }
        if (c.isDigit() || (c == u'.' && m_i + 1 < m_t.size() && m_t[m_i + 1].isDigit())) {
            const qsizetype b = m_i;
            // Takes digits and points together, so that "1.2.3" is reported whole as an invalid
            // number instead of being split into 1.2 and .3.
            while (m_i < m_t.size() && (m_t[m_i].isDigit() || m_t[m_i] == u'.'))
                ++m_i;
            bool ok = false;
            const double v = m_t.mid(b, m_i - b).toDouble(&ok);
            if (!ok)
                sbaglia(QStringLiteral("numero non valido \"%1\"").arg(m_t.mid(b, m_i - b)));
            n->costante = v;
            return n;
        }
        if (c.isLetter() || c == u'_' || c == u'#') {
            const qsizetype b = m_i;
            auto nameChar = [](QChar ch) { return ch.isLetterOrNumber() || ch == u'_' || ch == u'#'; };
            while (m_i < m_t.size() && nameChar(m_t[m_i]))
                ++m_i;
            QString primo = m_t.mid(b, m_i - b);
            // Spaces may separate a function name from its parenthesis, so "SUM (x)" is a call
            // too.
            spazi();
            if (m_i < m_t.size() && m_t[m_i] == u'(') {
                ++m_i;
                n->tipo = Nodo::Tipo::Funzione;
                n->nome = primo.toUpper();
                // The position in kFunzioni becomes the enum value below, so a function added to
                // one list must go in the same place in the other. The upper-case copy makes names
                // match in either case.
                const qsizetype quale = kFunzioni.indexOf(n->nome);
                if (quale < 0) {
                    sbaglia(QStringLiteral("funzione sconosciuta \"%1\"").arg(primo));
                    return n;
                }
                n->funzione = Nodo::Funzione(quale);
                // "COUNT()" leaves figli empty. The number of arguments is not checked, so code
                // that evaluates the node must allow for too few or too many.
                if (!simbolo(")")) {
                    do
                        n->figli.push_back(o());
                    while (m_errore.isEmpty() && simbolo(","));
                    if (!simbolo(")"))
                        sbaglia(QStringLiteral("manca \")\" dopo gli argomenti di %1").arg(primo));
                }
                return n;
            }
            n->tipo = Nodo::Tipo::Nome;
            // The dot joins two names only when a name character follows it directly:
            // "Righe.Totale" gives sorgente "Righe" and campo "Totale". Otherwise the dot stays
            // unread.
            if (m_i < m_t.size() && m_t[m_i] == u'.' && m_i + 1 < m_t.size() && nameChar(m_t[m_i + 1])) {
                ++m_i;
                const qsizetype c2 = m_i;
                while (m_i < m_t.size() && nameChar(m_t[m_i]))
                    ++m_i;
                n->sorgente = primo;
                n->campo = m_t.mid(c2, m_i - c2);
                n->nome = primo + u'.' + n->campo;
            } else {
                n->campo = primo;
                n->nome = primo;
            }
            return n;
        }
        sbaglia(QStringLiteral("carattere inatteso \"%1\"").arg(c));
        return n;
    }

    // A reference, so the string must outlive the parser; analizza keeps to this by using a
    // temporary parser during its own call.
    const QString &m_t;
    qsizetype m_i = 0;
    QString m_errore;
};

} // namespace

std::unique_ptr<Nodo> analizza(const QString &testo, QString *errore)
{
    return Analizzatore(testo).tutto(errore);
}

// "Tot. [SUM(Righe.Importo)] EUR" gives the literal "Tot. ", an expression and the literal " EUR".
// A "]" outside an expression is plain text. It stops at the first bad expression, and out may
// then still hold the segments read before it.
bool analizzaTesto(const QString &testo, std::vector<Segmento> &out, QString *errore)
{
    out.clear();
    QString letterale;
    qsizetype i = 0;
    while (i < testo.size()) {
        const QChar c = testo[i];
        // Tested before the single bracket, which would otherwise open an expression.
        if (c == u'[' && i + 1 < testo.size() && testo[i + 1] == u'[') {
            letterale += u'[';
            i += 2;
            continue;
        }
        if (c != u'[') {
            letterale += c;
            ++i;
            continue;
        }
        // An expression up to the matching bracket; quotes may hold brackets.
        qsizetype j = i + 1;
        int depth = 1;
        // The open quote character, or null outside a text. A doubled quote closes and reopens the
        // text, so the bracket in 'a'']' is still skipped.
        QChar quote;
        while (j < testo.size()) {
            const QChar d = testo[j];
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == u'\'' || d == u'"') {
                quote = d;
            } else if (d == u'[') {
                ++depth;
            } else if (d == u']' && --depth == 0) {
                break;
            }
            ++j;
        }
        if (j >= testo.size()) {
            if (errore)
                *errore = QStringLiteral("manca \"]\" in \"%1\"").arg(testo);
            return false;
        }
        // The literal collected so far goes out first to keep the order. Empty literals are not
        // stored, so two adjacent expressions have no segment between them.
        if (!letterale.isEmpty()) {
            out.push_back({letterale, nullptr});
            letterale.clear();
        }
        QString e;
        auto nodo = analizza(testo.mid(i + 1, j - i - 1), &e);
        if (!nodo) {
            if (errore)
                *errore = QStringLiteral("%1 in \"[%2]\"").arg(e, testo.mid(i + 1, j - i - 1));
            return false;
        }
        out.push_back({QString(), std::move(nodo)});
        i = j + 1;
    }
    if (!letterale.isEmpty())
        out.push_back({letterale, nullptr});
    return true;
}

// Lenient by design of its fallbacks: a missing value or a text that leggiNumero cannot read
// counts as 0 instead of failing.
double comeNumero(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::QString:
        return FormeTesto::leggiNumero(v.toString()).value_or(0);
    case QMetaType::QDate:
        return FormeTesto::dataInGiorni(v.toDate());
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        return v.toDouble();
    }
}

// Booleans are written as the numbers comeNumero gives for them. Only doubles and floats go
// through scriviNumero; integers take QVariant's own form.
QString comeTesto(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QDate:
        return FormeTesto::scriviData(v.toDate());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        return FormeTesto::scriviNumero(v.toDouble());
    default:
        return v.toString();
    }
}

// Text is judged by emptiness alone, so "0" is true while the number 0 is false. The string test
// must therefore come before comeNumero, which works on the number in the text.
bool comeVero(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString)
        return !v.toString().isEmpty();
    return comeNumero(v) != 0;
}

// Only the marks after the point and a comma before it matter. "#,##0.00" sets two decimals and
// grouping, so 1234.5 becomes 1.234,50 where the locale groups with a point and uses a decimal
// comma.
QString formattaNumero(double valore, const QString &formato)
{
    const qsizetype punto = formato.indexOf(u'.');
    // After the point, '0' is a decimal always shown, '#' one shown only when it is not a
    // trailing zero: '0.00##' gives 0,045 and 1,50.
    int decimali = 0, minimi = 0;
    if (punto >= 0)
        for (qsizetype i = punto + 1; i < formato.size() && (formato[i] == u'0' || formato[i] == u'#'); ++i) {
            ++decimali;
            // A '0' makes the decimals before it mandatory too: "0.#0" gives minimi 2.
            if (formato[i] == u'0')
                minimi = decimali;
        }
    const bool gruppi = formato.left(punto < 0 ? formato.size() : punto).contains(u',');
    QString s = FormeTesto::scriviFisso(valore, decimali);
    if (minimi < decimali) {
        const QChar sep = FormeTesto::separatoreDecimale();
        const qsizetype virgola = s.indexOf(sep);
        if (virgola >= 0) {
            qsizetype fine = s.size();
            // With "0.##", 3 is first written as "3,00"; both zeros go, and then the separator as
            // well, leaving "3".
            while (fine - virgola - 1 > minimi && s[fine - 1] == u'0')
                --fine;
            s.truncate(fine - virgola - 1 == 0 ? virgola : fine);
        }
    }
    if (gruppi) {
        const QChar sep = FormeTesto::separatoreDecimale();
        qsizetype fine = s.indexOf(sep);
        if (fine < 0)
            fine = s.size();
        const qsizetype inizio = s.startsWith(u'-') ? 1 : 0;
        const QString gs = FormeTesto::locale().groupSeparator();
        // Going from right to left keeps the remaining positions valid after each insertion. For
        // "1234567,89" fine is 7, so separators go in at 4 and 1. The bound on k prevents one at
        // the very front or just after a minus: "-123456" gets a single one, at 4.
        for (qsizetype k = fine - 3; k > inizio; k -= 3)
            s.insert(k, gs);
    }
    return s;
}

} // namespace Report
