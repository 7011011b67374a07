// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Esportazione.h"

#include "report/PitturaPagine.h"

#include <QSet>
#include <QStringList>
#include <algorithm>

namespace Report {

namespace {

// Renders the pages as plain text on a character grid and as CSV. Both take the text items of a
// page, sort them by top edge, gather them into rows by comparing vertical centres with
// alCentro(), and order each row from left to right. Plain text works on the single laid-out lines
// of an item and turns positions into columns and rows, while CSV keeps items whole and also
// separates rows by band. The sorts are stable, so items at equal positions keep their order on
// the page.
const QByteArray kBom("\xEF\xBB\xBF");
const QString kFineRiga = QStringLiteral("\r\n");

// The plain text grid: a column is about the width of a digit in the reports' body
// font, a row about one line of it.
constexpr double kColonna = 6.0;
constexpr double kRiga = 12.0;

// The lower edge is excluded, so a centre exactly on the border of two touching rows belongs to
// the lower one.
bool alCentro(double y, double alto, double basso)
{
    return y >= alto && y < basso;
}

// --- Plain text ---

struct Frammento
{
    QString testo;
    QRectF rect;
    Qt::Alignment align;
};

// The extent is that of the first fragment and does not grow, so overlapping fragments cannot
// chain several printed lines into one row.
struct RigaFrammenti
{
    double alto = 0;
    double basso = 0;
    QList<Frammento> frammenti;
};

QList<RigaFrammenti> righeDellaPagina(const Pagina &page)
{
    QList<Frammento> tutti;
    for (const Elemento &item : page.items) {
        if (item.kind != Elemento::Tipo::Text)
            continue;
        const double fondo = item.rect.normalized().bottom();
        for (const RigaTesto &riga : righeTesto(item)) {
            // A line that painting clips away entirely is not on the page.
            if (riga.testo.trimmed().isEmpty() || riga.rect.center().y() > fondo)
                continue;
            tutti.append({riga.testo, riga.rect, Qt::Alignment(item.align)});
        }
    }
    std::stable_sort(tutti.begin(), tutti.end(),
                     [](const Frammento &a, const Frammento &b) { return a.rect.top() < b.rect.top(); });
    QList<RigaFrammenti> righe;
    for (const Frammento &f : std::as_const(tutti)) {
        // Thanks to the sort by top, only the last row has to be checked. With a row from 100 to
        // 112, a fragment from 104 to 114 has its centre at 109 and joins; one from 107 to 119 has
        // it at 113 and starts a new row.
        if (!righe.isEmpty() && alCentro(f.rect.center().y(), righe.last().alto, righe.last().basso)) {
            righe.last().frammenti.append(f);
        } else {
            righe.append({f.rect.top(), f.rect.bottom(), {f}});
        }
    }
    for (RigaFrammenti &riga : righe)
        std::stable_sort(
            riga.frammenti.begin(), riga.frammenti.end(),
            [](const Frammento &a, const Frammento &b) { return a.rect.left() < b.rect.left(); });
    return righe;
}

QString rigaDiTesto(const RigaFrammenti &riga)
{
    QString out;
    for (const Frammento &f : riga.frammenti) {
        // The alignment edge decides the column: five characters ending at 300 pt end at column 50
        // and so start at 45. Numbers therefore stay aligned on the right whatever their length.
        const qsizetype lunghezza = f.testo.size();
        qsizetype inizio;
        if (f.align & Qt::AlignRight)
            inizio = qRound(f.rect.right() / kColonna) - lunghezza;
        else if (f.align & Qt::AlignHCenter)
            inizio = qRound(f.rect.center().x() / kColonna - lunghezza / 2.0);
        else
            inizio = qRound(f.rect.left() / kColonna);
        // Never over the previous text: at least one blank between two pieces.
        inizio = qMax(inizio, out.isEmpty() ? qsizetype(0) : out.size() + 1);
        out += QString(inizio - out.size(), QLatin1Char(' '));
        out += f.testo;
    }
    return out;
}

QString paginaDiTesto(const Pagina &page)
{
    QString out;
    int precedente = -1;
    for (const RigaFrammenti &riga : righeDellaPagina(page)) {
        const int numero = qMax(qRound(riga.alto / kRiga), precedente + 1);
        if (precedente >= 0) // no blank lines above the first text
            for (int i = precedente + 1; i < numero; ++i)
                out += kFineRiga;
        out += rigaDiTesto(riga) + kFineRiga;
        precedente = numero;
    }
    return out;
}

// --- CSV ---

bool inTabella(TipoBanda band)
{
    switch (band) {
    case TipoBanda::ColumnHeader:
    case TipoBanda::GroupHeader:
    case TipoBanda::Detail:
    case TipoBanda::GroupFooter:
    case TipoBanda::Summary:
        return true;
    // Text in other bands stays out of the table.
    default:
        return false;
    }
}

// Quotes a field only when it holds a separator, a quote or a line break, doubling inner quotes:
// a;"b" becomes "a;""b""".
QString campo(const QString &testo)
{
    if (!testo.contains(QLatin1Char(';')) && !testo.contains(QLatin1Char('"')) &&
        !testo.contains(QLatin1Char('\n')) && !testo.contains(QLatin1Char('\r')))
        return testo;
    QString t = testo;
    t.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// The items are pointers into the report's pages, so they are valid only while the report is
// unchanged.
struct RigaCsv
{
    TipoBanda band;
    int istanza;
    QRectF primo; // the first item's rect: the row's vertical extent
    QList<const Elemento *> items;
};

} // namespace

QByteArray inTesto(const ReportPreparato &report)
{
    QStringList pagine;
    for (const Pagina &page : report.pages)
        pagine.append(paginaDiTesto(page));
    return kBom + pagine.join(QLatin1Char('\f')).toUtf8();
}

QByteArray inCsv(const ReportPreparato &report)
{
    QString out;
    // The key is the whole joined line and the set spans all pages, so a heading with different
    // text is still written.
    QSet<QString> intestazioni; // column headings repeat on every page: keep them once
    for (const Pagina &page : report.pages) {
        QList<const Elemento *> items;
        for (const Elemento &item : page.items)
            if (item.kind == Elemento::Tipo::Text && inTabella(item.band))
                items.append(&item);
        std::stable_sort(items.begin(), items.end(), [](const Elemento *a, const Elemento *b) {
            return a->rect.normalized().top() < b->rect.normalized().top();
        });
        QList<RigaCsv> righe;
        for (const Elemento *item : std::as_const(items)) {
            const QRectF r = item->rect.normalized();
            // The centre test runs both ways so that a tall item can join a short one: with 100 to
            // 110 first and then 100 to 140, the tall centre 120 misses the short item, but the
            // short centre 105 lies in the tall one. Band and instance must match too, so
            // neighbouring records do not merge.
            auto stessaRiga = [&](const RigaCsv &riga) {
                return riga.istanza == item->bandInstance && riga.band == item->band &&
                       (alCentro(r.center().y(), riga.primo.top(), riga.primo.bottom()) ||
                        alCentro(riga.primo.center().y(), r.top(), r.bottom()));
            };
            // Searches from the newest row, which wins when several would match.
            auto trovata = std::find_if(righe.rbegin(), righe.rend(), stessaRiga);
            if (trovata != righe.rend())
                trovata->items.append(item);
            else
                righe.append({item->band, item->bandInstance, r, {item}});
        }
        for (RigaCsv &riga : righe) {
            std::stable_sort(riga.items.begin(), riga.items.end(), [](const Elemento *a, const Elemento *b) {
                return a->rect.normalized().left() < b->rect.normalized().left();
            });
            QStringList campi;
            for (const Elemento *item : std::as_const(riga.items))
                campi.append(campo(item->text));
            const QString linea = campi.join(QLatin1Char(';'));
            if (riga.band == TipoBanda::ColumnHeader) {
                if (intestazioni.contains(linea))
                    continue;
                intestazioni.insert(linea);
            }
            out += linea + kFineRiga;
        }
    }
    return kBom + out.toUtf8();
}

} // namespace Report
