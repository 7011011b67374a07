// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/MotorePreparazione.h"

#include "data/Table.h"
#include "report/PitturaPagine.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Report {

namespace {

constexpr double kCorpoMinimo = 7; // points: the smallest size a text steps down to

} // namespace

ChiaveMisura Preparatore::chiaveMisura(const Elemento &it, double larghezza)
{
    return {it.text, it.fontFamily, it.fontSize, larghezza, it.bold, it.italic};
}

// Whether, in the item's font, every string of n digits is as wide as any other: the
// ten digits equally wide and no pair of them kerned. Tried once per font, by measuring.
bool Preparatore::cifreUniformi(const Elemento &it)
{
    const ChiaveMisura chiaveFont{QString(), it.fontFamily, it.fontSize, -3, it.bold, it.italic};
    auto c = m_memoria.cifreUniformi.constFind(chiaveFont);
    if (c != m_memoria.cifreUniformi.cend())
        return c.value();
    const double una = larghezzaRiga(it, QStringLiteral("0")), due = larghezzaRiga(it, QStringLiteral("00"));
    bool uniformi = una > 0;
    for (char a = '0'; a <= '9' && uniformi; ++a) {
        uniformi = larghezzaRiga(it, QString(QChar(a))) == una;
        for (char b = '0'; b <= '9' && uniformi; ++b)
            uniformi = larghezzaRiga(it, QString(QChar(a)) + QChar(b)) == due;
    }
    m_memoria.cifreUniformi.insert(chiaveFont, uniformi);
    return uniformi;
}

double Preparatore::larghezzaTesto(const Elemento &it)
{
    // Numbers (an invoice's, a count) are measured once per length.
    if (!it.text.isEmpty() && it.text.size() <= 18 &&
        std::all_of(it.text.cbegin(), it.text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }) &&
        cifreUniformi(it)) {
        Elemento zeri = it;
        zeri.text = QString(it.text.size(), u'0');
        const ChiaveMisura k = chiaveMisura(zeri, -1);
        auto c = m_memoria.misure.constFind(k);
        if (c != m_memoria.misure.cend())
            return c.value();
        return m_memoria.misure.insert(k, larghezzaRiga(zeri, zeri.text)).value();
    }
    const ChiaveMisura k = chiaveMisura(it, -1);
    auto c = m_memoria.misure.constFind(k);
    if (c != m_memoria.misure.cend())
        return c.value();
    return m_memoria.misure.insert(k, larghezzaRiga(it, it.text)).value();
}

double Preparatore::altezzaTesto(const Elemento &it, double larghezza)
{
    const ChiaveMisura k = chiaveMisura(it, larghezza);
    auto c = m_memoria.misure.constFind(k);
    if (c != m_memoria.misure.cend())
        return c.value();
    return m_memoria.misure.insert(k, altezzaTestoACapo(it, larghezza)).value();
}

// A one-line text wider than its box is drawn whole: the font steps down in half points
// to 7 points (or the item's own size, when smaller); when even that is too wide, the
// box widens away from its alignment (a right-aligned amount grows to the left).
// True when the text is sure to fit `spazio` on one line without measuring it: its
// characters' advances, with a margin far beyond any kerning, leave room. Amounts and
// dates, most of a summary's cells, are printable ASCII and short.
bool Preparatore::entraDiSicuro(const Elemento &it, double spazio)
{
    const ChiaveMisura chiaveFont{QString(), it.fontFamily, it.fontSize, -2, it.bold, it.italic};
    auto a = m_memoria.anticipi.find(chiaveFont);
    if (a == m_memoria.anticipi.end())
        a = m_memoria.anticipi.insert(chiaveFont, std::make_shared<Memoria::Anticipi>(fontDi(it)));
    Memoria::Anticipi &anticipi = **a;
    double somma = 0;
    for (const QChar c : it.text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7E)
            return false;
        double &p = anticipi.punti[u];
        if (p < 0)
            p = anticipi.metriche.horizontalAdvance(c) / kUnitaPerPunto;
        somma += p;
    }
    return somma * 1.2 + 0.5 <= spazio;
}

void Preparatore::adatta(Elemento &it)
{
    const double spazio = it.rect.width();
    if (entraDiSicuro(it, spazio))
        return;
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

// Lays a band out. A stretching text grows to its wrapped height; a hidden object
// gives back its height and the gap above it; the objects below move by as much as
// the bottoms right above them moved. The band keeps the space under its lowest
// object, and objects that follow its height stretch with it.
// Counting pages, the objects whose visibility may change the band's height: an object
// that follows the band's height and has nothing below it changes no height, shown or hidden.
const std::vector<bool> &Preparatore::contate(const Banda &b)
{
    auto c = m_memoria.contaVisibilita.find(&b);
    if (c == m_memoria.contaVisibilita.end()) {
        const size_t n = b.oggetti.size();
        std::vector<bool> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = !b.oggetti[i].fullHeight;
        for (size_t j = 0; j < n; ++j)
            for (const int k : b.sopra[j])
                v[size_t(k)] = true;
        c = m_memoria.contaVisibilita.insert(&b, std::move(v));
    }
    return c.value();
}

namespace {

bool stessoValore(const Value &a, const Value &b)
{
    return a.null == b.null && (a.null || (a.integer == b.integer && a.text == b.text));
}

} // namespace

// Counting pages, a band whose height hangs on fields of the detail row alone is laid out
// again only when they change.
Preparatore::Istanza Preparatore::componi(const Banda &b)
{
    if (!m_soloPagine || !m_dettaglio || m_aggTabella || m_riga < 0 || m_riga >= m_righe)
        return componiTutta(b);
    Memoria::AltezzaPerValori &a = m_memoria.altezze[&b];
    if (a.stato < 0) {
        a.stato = 1;
        const std::vector<bool> &conta = contate(b);
        for (size_t i = 0; i < b.oggetti.size() && a.stato == 1; ++i) {
            const Oggetto &o = b.oggetti[i];
            if (!conta[i])
                continue;
            if (o.visibile && !soloCampiDellaRiga(*o.visibile, a.colonne))
                a.stato = 0;
            if (o.tipo == Elemento::Tipo::Text && o.stretch)
                for (const Segmento &s : o.testo)
                    if (s.espressione && !soloCampiDellaRiga(*s.espressione, a.colonne))
                        a.stato = 0;
        }
        std::sort(a.colonne.begin(), a.colonne.end());
        a.colonne.erase(std::unique(a.colonne.begin(), a.colonne.end()), a.colonne.end());
    }
    if (a.stato == 0)
        return componiTutta(b);
    const Row riga = m_dettaglio->rowAt(m_riga);
    if (a.altezza >= 0) {
        bool uguali = true;
        for (size_t k = 0; uguali && k < a.colonne.size(); ++k)
            uguali = stessoValore(a.valori[k], riga[size_t(a.colonne[k])]);
        if (uguali) {
            Istanza ist;
            ist.altezza = a.altezza;
            return ist;
        }
    }
    Istanza ist = componiTutta(b);
    a.valori.resize(a.colonne.size());
    for (size_t k = 0; k < a.colonne.size(); ++k)
        a.valori[k] = riga[size_t(a.colonne[k])];
    a.altezza = ist.altezza;
    return ist;
}

Preparatore::Istanza Preparatore::componiTutta(const Banda &b)
{
    Istanza ist;
    const int istanza = m_istanza;
    const size_t n = b.oggetti.size();
    struct Posto
    {
        bool visibile = false;
        double spinta = 0;       // how far the object moved down
        double basso = 0;        // its bottom once laid out (collapsed, when hidden)
        Elemento item;
    };
    std::vector<Posto> posti(n);
    double bassoModello = -1, bassoNuovo = -1;
    // Counting pages, objects that change no height are not looked at.
    const std::vector<bool> *conta = m_soloPagine ? &contate(b) : nullptr;
    for (const int i : b.ordine) {
        const Oggetto &o = b.oggetti[size_t(i)];
        Posto &p = posti[size_t(i)];
        if (conta && !(*conta)[size_t(i)])
            continue;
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
        } else if (m_soloPagine && !(o.tipo == Elemento::Tipo::Text && o.stretch)) {
            // Where it ends is all the count needs of an object that does not stretch.
            p.basso = o.rect.translated(0, spinta).normalized().bottom();
        } else {
            Elemento &it = p.item;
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
            if (o.tipo == Elemento::Tipo::Text && (!m_soloPagine || o.stretch)) {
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
    if (m_soloPagine)
        return ist;
    const double crescita = ist.altezza - b.altezza;
    for (size_t i = 0; i < n; ++i) {
        Posto &p = posti[i];
        if (!p.visibile)
            continue;
        const Oggetto &o = b.oggetti[i];
        if (o.fullHeight) {
            QRectF &r = p.item.rect;
            if (o.tipo == Elemento::Tipo::Line && r.top() == r.bottom())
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

// Cuts a band instance at `taglio` points below its top: what lies above stays on this
// page, the rest goes to the next one. A text across the cut breaks between its lines
// (a line that does not fit whole moves on); a frame or a rule across it is drawn on
// both sides. Everything below moves down as far as the lines that moved on need.
std::pair<Preparatore::Istanza, Preparatore::Istanza> Preparatore::dividi(const Istanza &ist, double taglio)
{
    const auto attraversa = [taglio](const QRectF &r) {
        return r.top() < taglio - 1e-6 && r.bottom() > taglio + 1e-6;
    };
    double spinta = 0;
    for (const Elemento &it : ist.items) {
        const QRectF r = it.rect.normalized();
        if (it.kind == Elemento::Tipo::Text && attraversa(r))
            spinta = std::max(spinta, taglio - (r.top() + dividiTesto(it, taglio - r.top()).alto));
    }
    Istanza sopra, sotto;
    sopra.altezza = taglio;
    sotto.altezza = ist.altezza - taglio + spinta;
    for (const Elemento &it : ist.items) {
        const QRectF r = it.rect.normalized();
        if (!attraversa(r)) {
            if (r.bottom() <= taglio + 1e-6) {
                sopra.items.append(it);
            } else {
                Elemento b = it;
                b.rect.translate(0, spinta - taglio);
                sotto.items.append(std::move(b));
            }
            continue;
        }
        Elemento a = it, b = it;
        if (it.kind == Elemento::Tipo::Text) {
            const TestoDiviso d = dividiTesto(it, taglio - r.top());
            a.text = d.sopra;
            a.rect = QRectF(r.left(), r.top(), r.width(), d.alto);
            b.text = d.sotto;
            b.rect = QRectF(r.left(), 0, r.width(), r.bottom() - r.top() - d.alto);
        } else if (it.kind == Elemento::Tipo::Line) {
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
        if (it.kind != Elemento::Tipo::Text || !a.text.isEmpty())
            sopra.items.append(std::move(a));
        if (it.kind != Elemento::Tipo::Text || !b.text.isEmpty())
            sotto.items.append(std::move(b));
    }
    return {std::move(sopra), std::move(sotto)};
}

} // namespace Report
