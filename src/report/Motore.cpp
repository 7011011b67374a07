// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Motore.h"

#include "data/Table.h"
#include "platform/TextForms.h"
#include "report/Painter.h"

#include <QDate>
#include <QHash>
#include <cmath>

namespace Report {

namespace {

constexpr double kCorpoMinimo = 7; // points: the smallest size a text steps down to

QVariant valoreDi(const FieldDef &def, const Value &v)
{
    if (v.null)
        return QVariant();
    switch (storageOf(def.type)) {
    case Storage::Text:
        return v.text;
    case Storage::Integer:
        if (def.type == FieldType::Currency || def.type == FieldType::BCD)
            return double(v.integer) / 10000.0;
        if (def.type == FieldType::Boolean)
            return bool(v.integer);
        return qint32(v.integer);
    case Storage::Number:
        if (def.type == FieldType::Date)
            return TextForms::daysToDate(v.number);
        return v.number;
    }
    return QVariant();
}

bool testuale(const QVariant &v) { return v.typeId() == QMetaType::QString; }

class Preparatore
{
public:
    Preparatore(const Modello &m, const QList<Sorgente> &s, const RichiestaValore &r, const QString &titolo)
        : m_m(m), m_sorgenti(s), m_richiesta(r), m_titolo(titolo)
    {
        if (m.dettaglio)
            m_dettaglio = tabella(m.dettaglio->sorgente);
        m_righe = m_dettaglio ? m_dettaglio->rowCount() : 0;
    }

    Prepared esegui(int totalePagine)
    {
        m_totalePagine = totalePagine;
        m_out = Prepared();
        m_out.title = m_titolo;
        m_istanza = 0;
        m_aggInizio = 0;
        m_aggFine = m_righe;
        m_riga = m_righe > 0 ? 0 : -1;
        m_altezzaPiede = 0;
        if (m_m.piePagina) {
            // The footer's room, kept free on every page: a long text in it may need more
            // than the template's height.
            m_aggFine = 0;
            m_altezzaPiede = componi(*m_m.piePagina).altezza;
            m_aggFine = m_righe;
        }
        nuovaPagina();
        if (m_m.titoloReport)
            piazza(*m_m.titoloReport);
        if (m_m.dettaglio)
            dettagli();
        if (m_m.riepilogo) {
            m_aggInizio = 0;
            m_aggFine = m_righe;
            m_riga = m_righe - 1;
            piazza(*m_m.riepilogo);
        }
        chiudiPagina();
        return std::move(m_out);
    }

private:
    // ----- names and values -------------------------------------------------------

    Table *tabella(const QString &nome) const
    {
        for (const Sorgente &s : m_sorgenti)
            if (s.nome == nome)
                return s.tabella;
        return nullptr;
    }

    QVariant campo(Table *t, int indice) const
    {
        if (!t || indice < 0 || t->isEmpty())
            return QVariant();
        int riga;
        if (t == m_aggTabella) {
            riga = m_aggRiga;
        } else if (t == m_dettaglio) {
            riga = m_riga;
        } else {
            riga = t->currentIndex();
            if (riga < 0)
                riga = 0;
        }
        if (riga < 0 || riga >= t->rowCount())
            return QVariant();
        return valoreDi(t->fields()[indice], t->rowAt(riga)[size_t(indice)]);
    }

    QVariant nome(const Nodo &n)
    {
        if (m_richiesta) {
            QVariant v;
            m_richiesta(n.nome, v);
            if (v.isValid())
                return v;
        }
        auto cache = m_nomi.find(&n);
        if (cache == m_nomi.end())
            cache = m_nomi.insert(&n, risolvi(n));
        const Risolto &r = cache.value();
        switch (r.tipo) {
        case Risolto::Campo:
            return campo(r.tabella, r.indice);
        case Risolto::Variabile: {
            if (++m_profondita > 64) {
                --m_profondita;
                return QVariant(); // a variable that refers to itself
            }
            QVariant v = valuta(*m_m.variabili[size_t(r.indice)].espressione);
            --m_profondita;
            return v;
        }
        case Risolto::Pagina:
            return m_pagina;
        case Risolto::Pagine:
            return m_totalePagine;
        case Risolto::Riga:
            return m_riga + 1;
        case Risolto::Oggi:
            return QDate::currentDate();
        case Risolto::Nulla:
            break;
        }
        return QVariant();
    }

    struct Risolto
    {
        enum Tipo { Nulla, Campo, Variabile, Pagina, Pagine, Riga, Oggi } tipo = Nulla;
        Table *tabella = nullptr;
        int indice = -1;
    };

    Risolto risolvi(const Nodo &n) const
    {
        Risolto r;
        if (!n.sorgente.isEmpty()) {
            if (Table *t = tabella(n.sorgente)) {
                const int i = t->fieldIndex(n.campo);
                if (i >= 0)
                    return {Risolto::Campo, t, i};
            }
            return r;
        }
        for (size_t i = 0; i < m_m.variabili.size(); ++i)
            if (m_m.variabili[i].nome == n.campo)
                return {Risolto::Variabile, nullptr, int(i)};
        if (n.campo == u"PAGE")
            return {Risolto::Pagina};
        if (n.campo == u"PAGES")
            return {Risolto::Pagine};
        if (n.campo == u"LINE")
            return {Risolto::Riga};
        if (n.campo == u"TODAY")
            return {Risolto::Oggi};
        if (m_dettaglio) {
            const int i = m_dettaglio->fieldIndex(n.campo);
            if (i >= 0)
                return {Risolto::Campo, m_dettaglio, i};
        }
        for (const Sorgente &s : m_sorgenti)
            if (s.tabella) {
                const int i = s.tabella->fieldIndex(n.campo);
                if (i >= 0)
                    return {Risolto::Campo, s.tabella, i};
            }
        return r;
    }

    // Runs `f` with the current row set to each row of the aggregate range; an aggregate
    // over another source than the detail one runs over all that source's rows.
    template <class F> void perOgniRiga(const Nodo &arg, F &&f)
    {
        Table *altra = nullptr;
        visita(arg, [&](const Nodo &n) {
            if (!altra && n.tipo == Nodo::Tipo::Nome && !n.sorgente.isEmpty()) {
                Table *t = tabella(n.sorgente);
                if (t && t != m_dettaglio)
                    altra = t;
            }
        });
        if (altra) {
            Table *const salvataT = m_aggTabella;
            const int salvataR = m_aggRiga;
            m_aggTabella = altra;
            for (int r = 0; r < altra->rowCount(); ++r) {
                m_aggRiga = r;
                f();
            }
            m_aggTabella = salvataT;
            m_aggRiga = salvataR;
            return;
        }
        const int salvata = m_riga;
        for (int r = m_aggInizio; r < m_aggFine; ++r) {
            m_riga = r;
            f();
        }
        m_riga = salvata;
    }

    QVariant funzione(const Nodo &n)
    {
        const QString &f = n.nome;
        const auto arg = [&](size_t i) { return i < n.figli.size() ? valuta(*n.figli[i]) : QVariant(); };
        if (f == u"IF")
            return comeVero(arg(0)) ? arg(1) : arg(2);
        if (f == u"SUM" || f == u"AVG") {
            // Compensated summation keeps a long column of cents exact to the last digit.
            double somma = 0, correzione = 0;
            int conta = 0;
            perOgniRiga(*n.figli[0], [&] {
                const double x = comeNumero(arg(0));
                const double t = somma + x;
                correzione += std::fabs(somma) >= std::fabs(x) ? (somma - t) + x : (x - t) + somma;
                somma = t;
                ++conta;
            });
            somma += correzione;
            if (f == u"AVG")
                return conta ? somma / conta : 0.0;
            return somma;
        }
        if (f == u"COUNT") {
            if (n.figli.empty())
                return double(m_aggFine - m_aggInizio);
            int conta = 0;
            perOgniRiga(*n.figli[0], [&] {
                const QVariant v = arg(0);
                if (v.isValid() && !v.isNull())
                    ++conta;
            });
            return double(conta);
        }
        if (f == u"MIN" || f == u"MAX") {
            if (n.figli.size() >= 2) { // two values
                const double a = comeNumero(arg(0)), b = comeNumero(arg(1));
                return f == u"MIN" ? std::min(a, b) : std::max(a, b);
            }
            QVariant migliore;
            perOgniRiga(*n.figli[0], [&] {
                const QVariant v = arg(0);
                if (!v.isValid() || v.isNull())
                    return;
                if (!migliore.isValid() || (f == u"MIN" ? comeNumero(v) < comeNumero(migliore)
                                                        : comeNumero(v) > comeNumero(migliore)))
                    migliore = v;
            });
            return migliore;
        }
        if (f == u"ROUND") {
            const QVariant v = arg(0);
            if (!v.isValid() || v.isNull())
                return QVariant();
            return TextForms::roundDecimal(comeNumero(v), n.figli.size() > 1 ? int(comeNumero(arg(1))) : 0);
        }
        if (f == u"FORMAT") {
            const QVariant v = arg(0);
            if (!v.isValid() || v.isNull())
                return QString();
            return formattaNumero(comeNumero(v), comeTesto(arg(1)));
        }
        if (f == u"FORMATDATE") {
            const QVariant v = arg(0);
            if (!v.isValid() || v.isNull())
                return QString();
            const QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : TextForms::daysToDate(comeNumero(v));
            const QString formato = n.figli.size() > 1 ? comeTesto(arg(1)) : TextForms::shortDateFormat();
            return TextForms::locale().toString(d, formato);
        }
        if (f == u"YEAR") {
            const QVariant v = arg(0);
            if (!v.isValid() || v.isNull())
                return QVariant();
            return v.typeId() == QMetaType::QDate ? v.toDate().year()
                                                  : TextForms::daysToDate(comeNumero(v)).year();
        }
        if (f == u"TRIM")
            return comeTesto(arg(0)).trimmed();
        if (f == u"UPPER")
            return comeTesto(arg(0)).toUpper();
        if (f == u"LOWER")
            return comeTesto(arg(0)).toLower();
        if (f == u"LEN")
            return double(comeTesto(arg(0)).size());
        if (f == u"ABS")
            return std::fabs(comeNumero(arg(0)));
        if (f == u"ISEMPTY")
            return comeTesto(arg(0)).isEmpty();
        if (f == u"STR")
            return comeTesto(arg(0));
        return QVariant();
    }

    QVariant valuta(const Nodo &n)
    {
        switch (n.tipo) {
        case Nodo::Tipo::Costante:
            return n.costante;
        case Nodo::Tipo::Nome:
            return nome(n);
        case Nodo::Tipo::Funzione:
            return funzione(n);
        case Nodo::Tipo::Unario: {
            const QVariant v = valuta(*n.figli[0]);
            if (n.op == Nodo::Op::Non)
                return !comeVero(v);
            return -comeNumero(v);
        }
        case Nodo::Tipo::Binario:
            break;
        }
        if (n.op == Nodo::Op::E)
            return comeVero(valuta(*n.figli[0])) && comeVero(valuta(*n.figli[1]));
        if (n.op == Nodo::Op::O)
            return comeVero(valuta(*n.figli[0])) || comeVero(valuta(*n.figli[1]));
        const QVariant a = valuta(*n.figli[0]);
        const QVariant b = valuta(*n.figli[1]);
        switch (n.op) {
        case Nodo::Op::Piu:
            if ((!a.isValid() || a.isNull()) && (!b.isValid() || b.isNull()))
                return QVariant();
            if (testuale(a) || testuale(b))
                return comeTesto(a) + comeTesto(b);
            return comeNumero(a) + comeNumero(b);
        case Nodo::Op::Meno:
            return comeNumero(a) - comeNumero(b);
        case Nodo::Op::Per:
            return comeNumero(a) * comeNumero(b);
        case Nodo::Op::Diviso: {
            const double d = comeNumero(b);
            return d == 0 ? 0.0 : comeNumero(a) / d;
        }
        default:
            break;
        }
        int c;
        if (testuale(a) || testuale(b)) {
            const QString sa = comeTesto(a), sb = comeTesto(b);
            c = sa < sb ? -1 : (sa == sb ? 0 : 1);
        } else {
            const double da = comeNumero(a), db = comeNumero(b);
            c = da < db ? -1 : (da == db ? 0 : 1);
        }
        switch (n.op) {
        case Nodo::Op::Uguale: return c == 0;
        case Nodo::Op::Diverso: return c != 0;
        case Nodo::Op::Minore: return c < 0;
        case Nodo::Op::Maggiore: return c > 0;
        case Nodo::Op::MinoreUguale: return c <= 0;
        case Nodo::Op::MaggioreUguale: return c >= 0;
        default: return QVariant();
        }
    }

    // ----- measuring, cached: rows repeat the same texts --------------------------------

    static QString chiaveMisura(const Item &it, double larghezza)
    {
        QString k = it.text;
        k += QChar(0);
        k += it.fontFamily;
        k += QStringLiteral("|%1|%2|%3|%4").arg(it.fontSize).arg(int(it.bold)).arg(int(it.italic)).arg(larghezza);
        return k;
    }
    double larghezzaTesto(const Item &it)
    {
        const QString k = chiaveMisura(it, -1);
        auto c = m_misure.constFind(k);
        if (c != m_misure.cend())
            return c.value();
        return m_misure.insert(k, textWidth(it, it.text)).value();
    }
    double altezzaTesto(const Item &it, double larghezza)
    {
        const QString k = chiaveMisura(it, larghezza);
        auto c = m_misure.constFind(k);
        if (c != m_misure.cend())
            return c.value();
        return m_misure.insert(k, wrappedTextHeight(it, larghezza)).value();
    }

    // A one-line text wider than its box is drawn whole: the font steps down in half points
    // to 7 points (or the item's own size, when smaller); when even that is too wide, the
    // box widens away from its alignment (a right-aligned amount grows to the left).
    void adatta(Item &it)
    {
        const double spazio = it.rect.width();
        double w = larghezzaTesto(it);
        if (w <= spazio + 1e-6)
            return;
        const double minimo = std::min(it.fontSize, kCorpoMinimo);
        // Unhinted metrics scale with the size: start from the proportional size.
        double corpo = std::max(minimo, std::floor(it.fontSize * spazio / w * 2) / 2);
        for (;;) {
            it.fontSize = corpo;
            w = larghezzaTesto(it);
            if (w <= spazio + 1e-6 || corpo <= minimo)
                break;
            corpo = std::max(minimo, corpo - 0.5);
        }
        if (w <= spazio + 1e-6)
            return;
        const Qt::Alignment a = Qt::Alignment(it.align);
        if (a & Qt::AlignRight)
            it.rect.setLeft(it.rect.right() - w);
        else if (a & Qt::AlignHCenter)
            it.rect.adjust(-(w - spazio) / 2, 0, (w - spazio) / 2, 0);
        else
            it.rect.setWidth(w);
    }

    // ----- bands and pages ------------------------------------------------------------

    struct Istanza
    {
        double altezza = 0;
        QList<Item> items;
    };

    bool visibile(const std::unique_ptr<Nodo> &cond) { return !cond || comeVero(valuta(*cond)); }

    // Lays a band out. A stretching text grows to its wrapped height; a hidden object
    // gives back its height and the gap above it; the objects below move by as much as
    // the bottoms right above them moved. The band keeps the space under its lowest
    // object, and objects that follow its height stretch with it.
    Istanza componi(const Banda &b)
    {
        Istanza ist;
        const int istanza = m_istanza;
        const size_t n = b.oggetti.size();
        struct Posto
        {
            bool visibile = false;
            double spinta = 0;       // how far the object moved down
            double basso = 0;        // its bottom once laid out (collapsed, when hidden)
            Item item;
        };
        std::vector<Posto> posti(n);
        double bassoModello = -1, bassoNuovo = -1;
        for (const int i : b.ordine) {
            const Oggetto &o = b.oggetti[size_t(i)];
            Posto &p = posti[size_t(i)];
            const QRectF r = o.rect.normalized();
            double spinta = 0, bassoSopra = 0;
            bool primo = true;
            for (const int j : b.sopra[size_t(i)]) {
                const Posto &q = posti[size_t(j)];
                const double qSpinta = q.basso - b.oggetti[size_t(j)].rect.normalized().bottom();
                spinta = primo ? qSpinta : std::max(spinta, qSpinta);
                bassoSopra = primo ? q.basso : std::max(bassoSopra, q.basso);
                primo = false;
            }
            p.spinta = spinta;
            p.visibile = visibile(o.visibile);
            if (!p.visibile) {
                p.basso = primo ? r.top() : bassoSopra;
            } else {
                Item &it = p.item;
                it.kind = o.tipo;
                it.rect = o.rect.translated(0, spinta);
                it.fontFamily = o.fontFamily;
                it.fontSize = o.fontSize;
                it.bold = o.bold;
                it.italic = o.italic;
                it.align = o.align;
                it.wrap = o.wrap;
                it.color = o.color;
                it.fill = o.fill;
                it.frames = o.frames;
                it.penWidth = o.pen;
                it.band = b.tipo;
                it.bandInstance = istanza;
                if (o.tipo == Item::Kind::Text) {
                    for (const Segmento &s : o.testo)
                        it.text += s.espressione ? comeTesto(valuta(*s.espressione)) : s.testo;
                    if (o.stretch) {
                        const double h = it.text.isEmpty() ? 0 : altezzaTesto(it, it.rect.width());
                        if (h > it.rect.height())
                            it.rect.setHeight(h);
                    } else if (!o.wrap && !it.text.isEmpty()) {
                        adatta(it);
                    }
                }
                p.basso = it.rect.normalized().bottom();
            }
            if (!o.fullHeight) {
                bassoModello = std::max(bassoModello, r.bottom());
                bassoNuovo = std::max(bassoNuovo, p.basso);
            }
        }
        ist.altezza = std::max(0.0, b.altezza + (bassoModello >= 0 ? bassoNuovo - bassoModello : 0));
        const double crescita = ist.altezza - b.altezza;
        for (size_t i = 0; i < n; ++i) {
            Posto &p = posti[i];
            if (!p.visibile)
                continue;
            const Oggetto &o = b.oggetti[i];
            if (o.fullHeight) {
                QRectF &r = p.item.rect;
                if (o.tipo == Item::Kind::Line && r.top() == r.bottom())
                    r.translate(0, crescita - p.spinta); // a rule under the band stays under it
                else if (r.top() <= r.bottom())
                    r.setBottom(std::max(r.top(), o.rect.bottom() + crescita));
                else
                    r.setTop(std::max(r.bottom(), o.rect.top() + crescita));
            }
            ist.items.append(std::move(p.item));
        }
        return ist;
    }

    double limite() const { return m_m.pagina.height() - m_m.margineInferiore - m_altezzaPiede; }

    void aggiungi(const Istanza &ist)
    {
        Page &p = m_out.pages.last();
        for (Item it : ist.items) {
            it.rect.translate(m_m.margineSinistro, m_y);
            p.items.append(std::move(it));
        }
        m_y += ist.altezza;
    }

    // Cuts a band instance at `taglio` points below its top: what lies above stays on this
    // page, the rest goes to the next one. A text across the cut breaks between its lines
    // (a line that does not fit whole moves on); a frame or a rule across it is drawn on
    // both sides. Everything below moves down as far as the lines that moved on need.
    std::pair<Istanza, Istanza> dividi(const Istanza &ist, double taglio)
    {
        const auto attraversa = [taglio](const QRectF &r) {
            return r.top() < taglio - 1e-6 && r.bottom() > taglio + 1e-6;
        };
        double spinta = 0;
        for (const Item &it : ist.items) {
            const QRectF r = it.rect.normalized();
            if (it.kind == Item::Kind::Text && attraversa(r))
                spinta = std::max(spinta, taglio - (r.top() + dividiTesto(it, taglio - r.top()).alto));
        }
        Istanza sopra, sotto;
        sopra.altezza = taglio;
        sotto.altezza = ist.altezza - taglio + spinta;
        for (const Item &it : ist.items) {
            const QRectF r = it.rect.normalized();
            if (!attraversa(r)) {
                if (r.bottom() <= taglio + 1e-6) {
                    sopra.items.append(it);
                } else {
                    Item b = it;
                    b.rect.translate(0, spinta - taglio);
                    sotto.items.append(std::move(b));
                }
                continue;
            }
            Item a = it, b = it;
            if (it.kind == Item::Kind::Text) {
                const TestoDiviso d = dividiTesto(it, taglio - r.top());
                a.text = d.sopra;
                a.rect = QRectF(r.left(), r.top(), r.width(), d.alto);
                b.text = d.sotto;
                b.rect = QRectF(r.left(), 0, r.width(), r.bottom() - r.top() - d.alto);
            } else if (it.kind == Item::Kind::Line) {
                // Drawn from the rect's top left to its bottom right, whichever way it runs.
                const QPointF p1 = it.rect.topLeft(), p2 = it.rect.bottomRight();
                const bool scende = p1.y() <= p2.y();
                const QPointF alto = scende ? p1 : p2, basso = scende ? p2 : p1;
                const QPointF m = alto + (basso - alto) * ((taglio - alto.y()) / (basso.y() - alto.y()));
                const QPointF mSotto(m.x(), 0), bassoSotto = basso + QPointF(0, spinta - taglio);
                a.rect = scende ? QRectF(alto, m) : QRectF(m, alto);
                b.rect = scende ? QRectF(mSotto, bassoSotto) : QRectF(bassoSotto, mSotto);
            } else {
                a.rect = QRectF(r.left(), r.top(), r.width(), taglio - r.top());
                b.rect = QRectF(r.left(), 0, r.width(), r.bottom() - taglio + spinta);
            }
            if (it.kind != Item::Kind::Text || !a.text.isEmpty())
                sopra.items.append(std::move(a));
            if (it.kind != Item::Kind::Text || !b.text.isEmpty())
                sotto.items.append(std::move(b));
        }
        return {std::move(sopra), std::move(sotto)};
    }

    // Places a band at the current position, on a new page when it does not fit. A band
    // taller than a whole page (a long comment) starts where it is, when its fixed part
    // fits there, and goes on over the pages that follow.
    void piazza(const Banda &b)
    {
        if (!visibile(b.visibile))
            return;
        Istanza ist = componi(b);
        const bool oltreLaPagina = ist.altezza > limite() - m_m.margineSuperiore;
        if (m_y + ist.altezza > limite() + 1e-6 && m_contenuto &&
            (!oltreLaPagina || limite() - m_y < b.altezza)) {
            chiudiPagina();
            nuovaPagina();
            ist = componi(b); // the page number may show in it
        }
        ++m_istanza;
        while (m_y + ist.altezza > limite() + 1e-6) {
            const double taglio = limite() - m_y;
            if (taglio <= 0)
                break;
            auto [sopra, sotto] = dividi(ist, taglio);
            if (sotto.altezza >= ist.altezza - 1e-6)
                break; // nothing would move on: left as it is rather than looping
            aggiungi(sopra);
            m_contenuto = true;
            chiudiPagina();
            nuovaPagina();
            ist = std::move(sotto);
        }
        aggiungi(ist);
        m_contenuto = true;
        if (b.tipo == BandKind::Detail) {
            if (m_primaRigaPagina < 0)
                m_primaRigaPagina = m_riga;
            m_ultimaRigaPagina = m_riga;
        }
    }

    void piazzaFisso(const Banda &b)
    {
        if (!visibile(b.visibile))
            return;
        const Istanza ist = componi(b);
        ++m_istanza;
        aggiungi(ist);
    }

    void nuovaPagina()
    {
        Page p;
        p.size = m_m.pagina;
        m_out.pages.append(p);
        m_pagina = int(m_out.pages.size());
        m_y = m_m.margineSuperiore;
        m_contenuto = false;
        m_primaRigaPagina = -1;
        m_ultimaRigaPagina = -1;
        if (m_m.intestazionePagina)
            piazzaFisso(*m_m.intestazionePagina);
        if (m_inDettaglio && m_m.intestazioneColonne)
            piazzaFisso(*m_m.intestazioneColonne);
    }

    void chiudiPagina()
    {
        if (!m_m.piePagina)
            return;
        const int inizio = m_aggInizio, fine = m_aggFine, riga = m_riga;
        m_aggInizio = m_primaRigaPagina < 0 ? 0 : m_primaRigaPagina;
        m_aggFine = m_primaRigaPagina < 0 ? 0 : m_ultimaRigaPagina + 1;
        if (visibile(m_m.piePagina->visibile)) {
            const Istanza ist = componi(*m_m.piePagina);
            m_y = m_m.pagina.height() - m_m.margineInferiore - ist.altezza;
            ++m_istanza;
            aggiungi(ist);
        }
        m_aggInizio = inizio;
        m_aggFine = fine;
        m_riga = riga;
    }

    void dettagli()
    {
        const size_t livelli = m_m.gruppi.size();
        std::vector<bool> attivo(livelli);
        std::vector<std::vector<QString>> chiavi(livelli);
        for (size_t g = 0; g < livelli; ++g) {
            attivo[g] = visibile(m_m.gruppi[g].visibile);
            chiavi[g].resize(size_t(m_righe));
            for (int r = 0; r < m_righe; ++r) {
                m_riga = r;
                chiavi[g][size_t(r)] = comeTesto(valuta(*m_m.gruppi[g].chiave));
            }
        }
        // A level breaks where its key or an outer level's key changes.
        auto rompe = [&](size_t g, int r) {
            if (r == 0)
                return true;
            for (size_t k = 0; k <= g; ++k)
                if (chiavi[k][size_t(r)] != chiavi[k][size_t(r - 1)])
                    return true;
            return false;
        };
        auto fineGruppo = [&](size_t g, int r) {
            int e = r + 1;
            while (e < m_righe && !rompe(g, e))
                ++e;
            return e;
        };
        std::vector<int> inizio(livelli, 0);

        m_inDettaglio = true;
        if (m_m.intestazioneColonne) {
            m_aggInizio = 0;
            m_aggFine = m_righe;
            m_riga = m_righe > 0 ? 0 : -1;
            piazza(*m_m.intestazioneColonne);
        }
        for (int r = 0; r < m_righe; ++r) {
            size_t primo = livelli;
            for (size_t g = 0; g < livelli; ++g)
                if (rompe(g, r)) {
                    primo = g;
                    break;
                }
            if (r > 0)
                for (size_t g = livelli; g-- > primo;)
                    pieDiGruppo(g, attivo[g], inizio[g], r);
            for (size_t g = primo; g < livelli; ++g) {
                inizio[g] = r;
                const Gruppo &gr = m_m.gruppi[g];
                if (attivo[g] && gr.intestazione) {
                    m_aggInizio = r;
                    m_aggFine = fineGruppo(g, r);
                    m_riga = r;
                    piazza(*gr.intestazione);
                }
            }
            m_aggInizio = 0;
            m_aggFine = m_righe;
            m_riga = r;
            piazza(*m_m.dettaglio);
        }
        if (m_righe > 0)
            for (size_t g = livelli; g-- > 0;)
                pieDiGruppo(g, attivo[g], inizio[g], m_righe);
        m_inDettaglio = false;
    }

    void pieDiGruppo(size_t g, bool attivo, int inizio, int fine)
    {
        const Gruppo &gr = m_m.gruppi[g];
        if (!attivo || !gr.pieDiPagina)
            return;
        m_aggInizio = inizio;
        m_aggFine = fine;
        m_riga = fine - 1;
        piazza(*gr.pieDiPagina);
    }

    const Modello &m_m;
    const QList<Sorgente> &m_sorgenti;
    const RichiestaValore &m_richiesta;
    QString m_titolo;
    Table *m_dettaglio = nullptr;
    int m_righe = 0;

    Prepared m_out;
    QHash<const Nodo *, Risolto> m_nomi;
    int m_profondita = 0;
    int m_riga = -1;
    Table *m_aggTabella = nullptr;
    int m_aggRiga = -1;
    int m_aggInizio = 0, m_aggFine = 0;
    int m_pagina = 1, m_totalePagine = 0;
    int m_istanza = 0;
    double m_y = 0;
    double m_altezzaPiede = 0;
    QHash<QString, double> m_misure;
    bool m_contenuto = false;
    bool m_inDettaglio = false;
    int m_primaRigaPagina = -1, m_ultimaRigaPagina = -1;
};

} // namespace

Motore::Motore() = default;
Motore::~Motore() = default;

bool Motore::caricaModello(const QString &percorso, QString *errore)
{
    auto m = Modello::daFile(percorso, errore);
    if (!m)
        return false;
    m_modello = std::move(m);
    return true;
}

bool Motore::caricaModelloDaTesto(const QByteArray &xml, const QString &nome, QString *errore)
{
    auto m = Modello::daTesto(xml, nome, errore);
    if (!m)
        return false;
    m_modello = std::move(m);
    return true;
}

Prepared Motore::prepara() const
{
    if (!m_modello)
        return Prepared();
    const QString t = titolo.isEmpty() ? m_modello->titolo : titolo;
    Preparatore p(*m_modello, m_sorgenti, m_richiesta, t);
    Prepared out = p.esegui(0);
    if (m_modello->usaTotalePagine) {
        Preparatore seconda(*m_modello, m_sorgenti, m_richiesta, t);
        out = seconda.esegui(int(out.pages.size()));
    }
    return out;
}

} // namespace Report
