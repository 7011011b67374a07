// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Modello.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>

namespace Report {

namespace {

// Thrown from any depth of the reader and caught in Modello::daTesto, which puts both fields into
// the message for the caller. riga is 0 when the problem belongs to no single line.
struct Sbaglio
{
    qint64 riga;
    QString messaggio;
};

// Builds a Modello in one forward pass over the XML stream m_x. A method that reads an element
// starts on its start tag and must leave the stream at its end tag, through skipCurrentElement,
// readElementText or a readNextStartElement loop run until it returns false; otherwise the
// caller's loop would lose its place. Attributes belong to the current start tag, so they must be
// read before moving on to the children.
class Lettore
{
public:
    Lettore(const QByteArray &xml) : m_x(xml) {}

    std::unique_ptr<Modello> leggi()
    {
        auto m = std::make_unique<Modello>();
        // Skips what may precede the root element, such as the XML declaration and comments.
        while (!m_x.atEnd() && !m_x.isStartElement())
            m_x.readNext();
        if (m_x.hasError())
            throw Sbaglio{m_x.lineNumber(), m_x.errorString()};
        if (m_x.name() != u"report")
            throw Sbaglio{m_x.lineNumber(), QStringLiteral("l'elemento principale deve essere <report>")};
        m->titolo = m_x.attributes().value(QLatin1String("title")).toString();
        while (m_x.readNextStartElement()) {
            const auto n = m_x.name();
            if (n == u"page")
                pagina(*m);
            else if (n == u"variable")
                variabile(*m);
            else if (n == u"band")
                bandaInReport(*m);
            else if (n == u"group")
                gruppo(*m);
            else
                throw Sbaglio{m_x.lineNumber(), QStringLiteral("elemento sconosciuto <%1>").arg(n)};
        }
        // readNextStartElement returns false on malformed XML as well as at an end tag, here and
        // in the nested loops. Without this test a truncated file would pass as a complete one.
        if (m_x.hasError())
            throw Sbaglio{m_x.lineNumber(), m_x.errorString()};
        // These checks wait until everything is read because the children of <report> may come in
        // any order, with a group ahead of the detail band.
        if (m->dettaglio && m->dettaglio->sorgente.isEmpty())
            throw Sbaglio{m->dettaglio->riga, QStringLiteral("la banda detail richiede l'attributo source")};
        if (!m->gruppi.empty() && !m->dettaglio)
            throw Sbaglio{0, QStringLiteral("i gruppi richiedono una banda detail")};
        segnaTotalePagine(*m);
        return m;
    }

private:
    // A missing or empty attribute gives the default, but an unreadable one is an error. The
    // decimal mark is a point whatever the user's locale, so "0,5" is refused.
    double numero(const char *nome, double predefinito)
    {
        const auto v = m_x.attributes().value(QLatin1String(nome));
        if (v.isEmpty())
            return predefinito;
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            throw Sbaglio{m_x.lineNumber(),
                          QStringLiteral("valore numerico non valido per %1: \"%2\"").arg(QLatin1String(nome), v)};
        return d;
    }
    // Values other than these three count as false without an error. The comparison is
    // case-sensitive, so "TRUE" is false.
    bool vero(const char *nome, bool predefinito)
    {
        const auto v = m_x.attributes().value(QLatin1String(nome));
        if (v.isEmpty())
            return predefinito;
        return v == u"true" || v == u"1" || v == u"yes";
    }
    QString testo(const char *nome) { return m_x.attributes().value(QLatin1String(nome)).toString(); }
    // A null result means the attribute is absent or empty. A syntax error throws instead, so that
    // it cannot be mistaken for an omitted expression.
    std::unique_ptr<Nodo> espressione(const char *nome, bool obbligatoria = false)
    {
        const QString t = testo(nome);
        if (t.isEmpty()) {
            if (obbligatoria)
                throw Sbaglio{m_x.lineNumber(), QStringLiteral("manca l'attributo %1").arg(QLatin1String(nome))};
            return nullptr;
        }
        QString e;
        auto n = analizza(t, &e);
        if (!n)
            throw Sbaglio{m_x.lineNumber(), QStringLiteral("espressione non valida \"%1\": %2").arg(t, e)};
        return n;
    }
    // Accepts the forms QColor::fromString knows, such as names and "#rrggbb". The default is
    // returned as given, even when it is an invalid colour.
    QColor colore(const char *nome, const QColor &predefinito)
    {
        const QString t = testo(nome);
        if (t.isEmpty())
            return predefinito;
        QColor c = QColor::fromString(t);
        if (!c.isValid())
            throw Sbaglio{m_x.lineNumber(), QStringLiteral("colore non valido \"%1\"").arg(t)};
        return c;
    }
    int cornici()
    {
        const QString t = testo("frame");
        // The whole words must be tested before the letters: the loop below would reject "all" at
        // its "a" and "none" at its "n".
        if (t.isEmpty() || t == u"none")
            return FrameNone;
        if (t == u"all")
            return FrameAll;
        // Letters combine in any order, and repeats do no harm: "lr" gives FrameLeft | FrameRight.
        int f = 0;
        for (QChar c : t) {
            switch (c.unicode()) {
            case 'l': f |= FrameLeft; break;
            case 't': f |= FrameTop; break;
            case 'r': f |= FrameRight; break;
            case 'b': f |= FrameBottom; break;
            default:
                throw Sbaglio{m_x.lineNumber(), QStringLiteral("cornice non valida \"%1\"").arg(t)};
            }
        }
        return f;
    }
    int allineamento()
    {
        int a = 0x0001 | 0x0020; // left, top
        const QString t = testo("align");
        if (t.isEmpty())
            return a;
        // One value per axis, so the last word for an axis wins and an axis not mentioned keeps
        // its default. "right,middle" gives 0x0002 | 0x0080 = 0x0082, while "right" alone gives
        // 0x0022. "center" is horizontal and "middle" vertical.
        int h = 0x0001, v = 0x0020;
        for (const QString &p : t.split(u',', Qt::SkipEmptyParts)) {
            const QString w = p.trimmed();
            if (w == u"left") h = 0x0001;
            else if (w == u"right") h = 0x0002;
            else if (w == u"center") h = 0x0004;
            else if (w == u"justify") h = 0x0008;
            else if (w == u"top") v = 0x0020;
            else if (w == u"bottom") v = 0x0040;
            else if (w == u"middle") v = 0x0080;
            else
                throw Sbaglio{m_x.lineNumber(), QStringLiteral("allineamento non valido \"%1\"").arg(w)};
        }
        return h | v;
    }

    // Sizes are in points, 72 to the inch: Letter, 8.5 by 11 inches, is 612 by 792.
    void pagina(Modello &m)
    {
        const QString size = testo("size");
        if (size.isEmpty() || size.compare(u"A4", Qt::CaseInsensitive) == 0)
            m.pagina = QSizeF(595.2756, 841.8898);
        else if (size.compare(u"A5", Qt::CaseInsensitive) == 0)
            m.pagina = QSizeF(419.5276, 595.2756);
        else if (size.compare(u"Letter", Qt::CaseInsensitive) == 0)
            m.pagina = QSizeF(612, 792);
        else
            throw Sbaglio{m_x.lineNumber(), QStringLiteral("formato di pagina sconosciuto \"%1\"").arg(size)};
        // Explicit dimensions override the named size one by one: size "A5" with width 400 gives
        // 400 by 595.2756.
        m.pagina = QSizeF(numero("width", m.pagina.width()), numero("height", m.pagina.height()));
        // Transposing comes after the explicit dimensions, so those are swapped too. The margins
        // are read afterwards and keep their sides.
        if (testo("orientation") == u"landscape")
            m.pagina.transpose();
        m.margineSinistro = numero("margin-left", m.margineSinistro);
        m.margineSuperiore = numero("margin-top", m.margineSuperiore);
        m.margineDestro = numero("margin-right", m.margineDestro);
        m.margineInferiore = numero("margin-bottom", m.margineInferiore);
        // Equality is refused as well, since it would leave no room for content.
        if (m.pagina.width() <= m.margineSinistro + m.margineDestro ||
            m.pagina.height() <= m.margineSuperiore + m.margineInferiore)
            throw Sbaglio{m_x.lineNumber(), QStringLiteral("margini più grandi della pagina")};
        m_x.skipCurrentElement();
    }

    void variabile(Modello &m)
    {
        Variabile v;
        v.nome = testo("name");
        if (v.nome.isEmpty())
            throw Sbaglio{m_x.lineNumber(), QStringLiteral("variabile senza nome")};
        // The expression is mandatory, which lets segnaTotalePagine dereference it without a test.
        v.espressione = espressione("expr", true);
        m.variabili.push_back(std::move(v));
        m_x.skipCurrentElement();
    }

    // Reads a band of any kind and leaves it to the caller to decide whether that kind is allowed
    // where it stands.
    std::unique_ptr<Banda> banda()
    {
        auto b = std::make_unique<Banda>();
        // Kept because later checks, such as a repeated band or a detail without source, run when
        // the stream has already moved on.
        b->riga = int(m_x.lineNumber());
        static const struct
        {
            const char *nome;
            TipoBanda tipo;
        } tipi[] = {{"pageheader", TipoBanda::PageHeader}, {"title", TipoBanda::Title},
                    {"columnheader", TipoBanda::ColumnHeader}, {"groupheader", TipoBanda::GroupHeader},
                    {"detail", TipoBanda::Detail}, {"groupfooter", TipoBanda::GroupFooter},
                    {"summary", TipoBanda::Summary}, {"pagefooter", TipoBanda::PageFooter}};
        const QString kind = testo("kind");
        bool trovato = false;
        for (const auto &t : tipi)
            if (kind == QLatin1String(t.nome)) {
                b->tipo = t.tipo;
                trovato = true;
            }
        if (!trovato)
            throw Sbaglio{m_x.lineNumber(), QStringLiteral("tipo di banda sconosciuto \"%1\"").arg(kind)};
        b->altezza = numero("height", 0);
        b->sorgente = testo("source");
        b->visibile = espressione("visible");
        while (m_x.readNextStartElement())
            b->oggetti.push_back(oggetto());
        // Must follow the loop: it stores indexes into oggetti, which adding or reordering objects
        // afterwards would make stale.
        b->preparaFlusso();
        return b;
    }

    // Reads the attributes common to all kinds first, then returns early for lines and rectangles,
    // so that only a text reaches the font and content part.
    Oggetto oggetto()
    {
        Oggetto o;
        const auto n = m_x.name();
        o.color = colore("color", Qt::black);
        o.pen = numero("pen", 0.5);
        o.visibile = espressione("visible");
        o.fullHeight = vero("fullheight", false);
        if (n == u"line") {
            o.tipo = Elemento::Tipo::Line;
            // Built from the two end points, so width or height is negative for a line drawn
            // leftwards or upwards; preparaFlusso normalizes its own copy.
            o.rect = QRectF(QPointF(numero("x1", 0), numero("y1", 0)), QPointF(numero("x2", 0), numero("y2", 0)));
            m_x.skipCurrentElement();
            return o;
        }
        o.rect = QRectF(numero("x", 0), numero("y", 0), numero("width", 0), numero("height", 0));
        o.fill = colore("fill", QColor());
        o.frames = cornici();
        if (n == u"rect") {
            o.tipo = Elemento::Tipo::Rect;
            m_x.skipCurrentElement();
            return o;
        }
        if (n != u"text")
            throw Sbaglio{m_x.lineNumber(), QStringLiteral("oggetto sconosciuto <%1>").arg(n)};
        o.tipo = Elemento::Tipo::Text;
        const QString font = testo("font");
        if (!font.isEmpty())
            o.fontFamily = font;
        o.fontSize = numero("size", 9);
        o.bold = vero("bold", false);
        o.italic = vero("italic", false);
        o.align = allineamento();
        o.stretch = vero("stretch", false);
        // A stretching text wraps unless told otherwise, so stretch has to be read first.
        o.wrap = vero("wrap", o.stretch);
        // Saved now because readElementText moves to the end tag; an error in a text of several
        // lines is then reported where the element starts.
        const qint64 riga = m_x.lineNumber();
        // Also consumes the end tag, so no skipCurrentElement follows. A child element inside the
        // text raises a stream error, caught just below.
        const QString t = m_x.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_x.hasError())
            throw Sbaglio{m_x.lineNumber(), m_x.errorString()};
        QString e;
        if (!analizzaTesto(t, o.testo, &e))
            throw Sbaglio{riga, e};
        return o;
    }

    // Moves the band into its slot, which must still be empty, so a second band of the same kind
    // is an error instead of silently replacing the first.
    void metti(std::unique_ptr<Banda> &dove, std::unique_ptr<Banda> b)
    {
        if (dove)
            throw Sbaglio{b->riga, QStringLiteral("banda ripetuta")};
        dove = std::move(b);
    }

    void bandaInReport(Modello &m)
    {
        auto b = banda();
        switch (b->tipo) {
        case TipoBanda::PageHeader: metti(m.intestazionePagina, std::move(b)); break;
        case TipoBanda::Title: metti(m.titoloReport, std::move(b)); break;
        case TipoBanda::ColumnHeader: metti(m.intestazioneColonne, std::move(b)); break;
        case TipoBanda::Detail: metti(m.dettaglio, std::move(b)); break;
        case TipoBanda::Summary: metti(m.riepilogo, std::move(b)); break;
        case TipoBanda::PageFooter: metti(m.piePagina, std::move(b)); break;
        // Only the two group kinds get here, as banda has already refused unknown names.
        default:
            throw Sbaglio{b->riga, QStringLiteral("le bande di gruppo vanno dentro <group>")};
        }
    }

    // Header and footer are both optional, but the key is not. Groups are stored in document
    // order, and a group nested in another is refused.
    void gruppo(Modello &m)
    {
        Gruppo g;
        g.chiave = espressione("expr", true);
        g.visibile = espressione("visible");
        while (m_x.readNextStartElement()) {
            if (m_x.name() != u"band")
                throw Sbaglio{m_x.lineNumber(), QStringLiteral("dentro <group> vanno solo bande")};
            auto b = banda();
            if (b->tipo == TipoBanda::GroupHeader)
                metti(g.intestazione, std::move(b));
            else if (b->tipo == TipoBanda::GroupFooter)
                metti(g.pieDiPagina, std::move(b));
            else
                throw Sbaglio{b->riga, QStringLiteral("dentro <group> vanno solo groupheader e groupfooter")};
        }
        m.gruppi.push_back(std::move(g));
    }

    // Sets usaTotalePagine when the text of a band or a variable refers to PAGES. visita walks the
    // whole tree, so the name is also found inside function arguments, as in STR(PAGES).
    static void segnaTotalePagine(Modello &m)
    {
        auto usa = [&](const Nodo &n) {
            // The name must have no source and be in capitals: "Righe.PAGES" and "pages" do not
            // count.
            if (n.tipo == Nodo::Tipo::Nome && n.sorgente.isEmpty() && n.campo == u"PAGES")
                m.usaTotalePagine = true;
        };
        auto bande = [&](const Banda *b) {
            if (!b)
                return;
            for (const Oggetto &o : b->oggetti)
                for (const Segmento &s : o.testo)
                    if (s.espressione)
                        visita(*s.espressione, usa);
        };
        for (const Banda *b : {m.intestazionePagina.get(), m.titoloReport.get(), m.intestazioneColonne.get(),
                               m.dettaglio.get(), m.riepilogo.get(), m.piePagina.get()})
            bande(b);
        for (const Gruppo &g : m.gruppi) {
            bande(g.intestazione.get());
            bande(g.pieDiPagina.get());
        }
        for (const Variabile &v : m.variabili)
            visita(*v.espressione, usa);
    }

    QXmlStreamReader m_x;
};

// Whether two spans share some width; a vertical line (no width) counts inside its ends.
bool affiancati(const QRectF &a, const QRectF &b)
{
    const double sinistra = std::max(a.left(), b.left());
    const double destra = std::min(a.right(), b.right());
    // Spans 0–50 and 50–100 only touch and do not count, but a vertical line at 50 does share
    // width with 50–100. The small tolerance in the other case keeps rounding errors from passing
    // as an overlap.
    if (a.width() == 0 || b.width() == 0)
        return destra >= sinistra;
    return destra > sinistra + 1e-6;
}

} // namespace

// Computes two views of the band as indexes into oggetti: ordine lists the objects from top to
// bottom, and sopra[i] lists those directly above object i. Both are rebuilt from scratch, so it
// can be called again after the objects change.
void Banda::preparaFlusso()
{
    const int n = int(oggetti.size());
    ordine.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        ordine[size_t(i)] = i;
    std::vector<QRectF> r(static_cast<size_t>(n));
    // Normalized so that top is the smaller y even for a line drawn upwards; the stored rectangles
    // stay as they are.
    for (int i = 0; i < n; ++i)
        r[size_t(i)] = oggetti[size_t(i)].rect.normalized();
    // Equal top and bottom leave the document order in place, because the sort is stable.
    std::stable_sort(ordine.begin(), ordine.end(), [&](int a, int b) {
        const QRectF &ra = r[size_t(a)], &rb = r[size_t(b)];
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.bottom() < rb.bottom();
    });
    // j lies above i when it ends before i starts, in the layout order, sharing some width.
    std::vector<int> posto(static_cast<size_t>(n));
    // The inverse of ordine: if ordine is {2, 0, 1}, posto is {1, 2, 0}.
    for (int k = 0; k < n; ++k)
        posto[size_t(ordine[size_t(k)])] = k;
    const auto sopraDi = [&](int j, int i) {
        // The order test settles ties: two horizontal lines at the same height each end where the
        // other starts, and without it each would lie above the other. Objects marked fullHeight
        // do not count as lying above anything.
        return posto[size_t(j)] < posto[size_t(i)] && !oggetti[size_t(j)].fullHeight &&
               r[size_t(j)].bottom() <= r[size_t(i)].top() + 1e-6 && affiancati(r[size_t(j)], r[size_t(i)]);
    };
    sopra.assign(size_t(n), {});
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (!sopraDi(j, i))
                continue;
            bool diretto = true;
            // Drops j when some k lies between the two. With A at 0–10, B at 10–20 and C at 20–30
            // in one column, A is above C but B stands between them, so sopra of C holds only B,
            // and sopra of B holds A.
            for (int k = 0; k < n && diretto; ++k)
                if (k != i && k != j && sopraDi(j, k) && sopraDi(k, i))
                    diretto = false;
            if (diretto)
                sopra[size_t(i)].push_back(j);
        }
}

// nomeFile serves only for the message; nothing is opened here. Failures signalled by Sbaglio
// become a null result, with errore filled in if given.
std::unique_ptr<Modello> Modello::daTesto(const QByteArray &xml, const QString &nomeFile, QString *errore)
{
    try {
        return Lettore(xml).leggi();
    } catch (const Sbaglio &s) {
        if (errore)
            *errore = QStringLiteral("Errore nel modello %1, riga %2: %3")
                          .arg(QDir::toNativeSeparators(nomeFile))
                          .arg(s.riga)
                          .arg(s.messaggio);
    }
    return nullptr;
}

std::unique_ptr<Modello> Modello::daFile(const QString &percorso, QString *errore)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly)) {
        if (errore)
            *errore = QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(percorso));
        return nullptr;
    }
    // Parses the content in memory, passing the path along so that messages can name the file.
    return daTesto(f.readAll(), percorso, errore);
}

} // namespace Report
