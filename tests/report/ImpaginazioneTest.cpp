// SPDX-License-Identifier: GPL-3.0-or-later
// The printed invoice and summary hold any real data. Over a table of hostile invoices and
// summaries, on every prepared page: each text's box holds its measured lines, no two texts
// overlap, nothing runs off the page, and every amount printed reads back as the figure
// computed here independently, in cents.
#include "modulodati/TDC.h"
#include "document/ValoriFattura.h"
#include "platform/FormeTesto.h"
#include "report/AnteprimaReport.h"
#include "report/Esportazione.h"
#include "report/Motore.h"
#include "report/PitturaPagine.h"
#include "summary/CostruzioneRiepilogo.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

using Report::TipoBanda;
using Report::Elemento;

std::string s(const QString &q) { return q.toStdString(); }

// Half away from zero, as the templates round: `centesimi` times `percento` / 100.
qint64 percentuale(qint64 centesimi, double percento)
{
    // Working in thousandths of a percent keeps the arithmetic in integers, so the divisor is 100
    // * 1000 and 50000 is its half. 12345 cents at 22 %: 12345 * 22000 = 271590000, plus 50000,
    // divided by 100000 gives 2716 (exactly 2715,9).
    const qint64 millesimi = qint64(std::llround(percento * 1000)); // percent in thousandths
    // The magnitude is rounded and the sign put back at the end, because integer division
    // truncates toward zero and adding the half to a negative product would round it the wrong
    // way. The largest taxable amount in the tables, 60 lines of 999.999.999,99, times 22000 is
    // about 1.3e17 and fits a qint64.
    const qint64 a = std::llabs(centesimi) * millesimi;
    const qint64 q = (a + 50000) / 100000;
    return centesimi < 0 ? -q : q;
}

// "1.234.567,89 €." or "- 12,00 €." read back in cents; false when it is no amount.
bool leggiImporto(QString testo, const QString &valuta, qint64 *centesimi)
{
    testo = testo.trimmed();
    // The currency goes only together with the blank before it. With another currency than the
    // expected one the suffix stays, the pattern below refuses the text and the caller reports it
    // as no amount.
    if (!valuta.isEmpty() && testo.endsWith(u' ' + valuta))
        testo.chop(valuta.size() + 1);
    bool meno = false;
    if (testo.startsWith(QStringLiteral("- "))) {
        meno = true;
        testo = testo.mid(2);
    }
    // The dots are required as well as allowed: "1.234,50" passes, "1234,50" does not, so a lost
    // thousands separator fails the test instead of being read as the same number.
    static const QRegularExpression forma(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d{2}$"));
    if (!forma.match(testo).hasMatch())
        return false;
    bool ok = false;
    // The locale is spelled out, so reading back does not depend on the machine's settings or on
    // the one given to FormeTesto. The double is turned into whole cents with llround, since a
    // value such as 0,29 has no exact binary form and truncation could lose a cent.
    const double v = QLocale(QLocale::Italian, QLocale::Italy).toDouble(testo, &ok);
    if (!ok)
        return false;
    *centesimi = (meno ? -1 : 1) * std::llround(v * 100);
    return true;
}

// Repeats `base` and cuts it to exactly `lunghezza` characters, even in the middle of a word.
// `base` must not be empty, or the loop would never end.
QString testoLungo(const QString &base, int lunghezza)
{
    QString t;
    while (t.size() < lunghezza)
        t += base;
    return t.left(lunghezza);
}

// The layout invariant over every page.
void verificaPagine(const Report::ReportPreparato &p, const std::string &caso)
{
    // An ASSERT in a helper returns from the helper only; the calling test goes on with its own
    // checks. `caso` goes into the messages, so a failure names its table row.
    ASSERT_FALSE(p.pages.isEmpty()) << caso;
    for (qsizetype n = 0; n < p.pages.size(); ++n) {
        const Report::Pagina &pagina = p.pages[n];
        const std::string dove = caso + ", pagina " + std::to_string(n + 1);
        QList<const Elemento *> testi;
        // Only texts with something to read take part. Blank ones and other kinds of item may lie
        // under a text without hiding anything, and would show up as false overlaps. The pointers
        // refer into `p`, which outlives the list.
        for (const Elemento &it : pagina.items)
            if (it.kind == Elemento::Tipo::Text && !it.text.trimmed().isEmpty())
                testi << &it;
        for (const Elemento *it : std::as_const(testi)) {
            const QRectF &r = it->rect;
            // Without a floor on the size, a text shrunk to almost nothing would satisfy the box
            // and overlap checks while being unreadable.
            EXPECT_GE(it->fontSize, 7 - 1e-9) << dove << ": " << s(it->text);
            EXPECT_TRUE(r.left() >= -1e-6 && r.top() >= -1e-6 && r.right() <= pagina.size.width() + 1e-6 &&
                        r.bottom() <= pagina.size.height() + 1e-6)
                << dove << ": off the page: " << s(it->text);
            // The box may lie on the page while its text spills out of it, so the lines as laid
            // out are compared with the box too. The tolerance is wider than for the page edges,
            // as these rectangles come from font measures.
            for (const Report::RigaTesto &riga : Report::righeTesto(*it))
                EXPECT_TRUE(riga.rect.left() >= r.left() - 1e-3 && riga.rect.right() <= r.right() + 1e-3 &&
                            riga.rect.top() >= r.top() - 1e-3 && riga.rect.bottom() <= r.bottom() + 1e-3)
                    << dove << ": clipped \"" << s(riga.testo) << "\" of \"" << s(it->text) << "\"";
        }
        for (qsizetype i = 0; i < testi.size(); ++i)
            for (qsizetype j = i + 1; j < testi.size(); ++j) {
                // The intersection must have both a width and a height to count: two boxes that
                // merely share an edge, as neighbouring cells and stacked rows do, give a zero
                // side and pass.
                const QRectF x = testi[i]->rect & testi[j]->rect;
                EXPECT_FALSE(x.width() > 1e-3 && x.height() > 1e-3)
                    << dove << ": \"" << s(testi[i]->text.left(40)) << "\" overlaps \"" << s(testi[j]->text.left(40))
                    << "\"";
            }
    }
}

// The right-aligned text of a band instance whose right edge is `destra` (page points).
const Elemento *inColonna(const QList<const Elemento *> &banda, double destra)
{
    for (const Elemento *it : banda)
        if ((it->align & Qt::AlignRight) && std::fabs(it->rect.right() - destra) < 0.01)
            return it;
    return nullptr;
}

// The text items of each band instance of `kind`, in order.
QList<QList<const Elemento *>> istanze(const Report::ReportPreparato &p, TipoBanda kind)
{
    QList<QList<const Elemento *>> out;
    // Starts at a number no band instance may carry: the first item has to differ from it, so that
    // a list is opened before out.last() is used.
    int ultima = -1;
    for (const Report::Pagina &pagina : p.pages)
        for (const Elemento &it : pagina.items) {
            if (it.band != kind || it.kind != Elemento::Tipo::Text)
                continue;
            // `ultima` is neither reset at a new page nor touched by items of other bands. A band
            // that continues on the next page, after a page footer and header, therefore stays one
            // entry, and the tests can count a summary spread over several pages as one.
            if (it.bandInstance != ultima)
                out.append(QList<const Elemento *>());
            ultima = it.bandInstance;
            out.last() << &it;
        }
    return out;
}

// The amount on the same line as the label that starts with `etichetta`.
const Elemento *accanto(const QList<const Elemento *> &banda, const QString &etichetta)
{
    for (const Elemento *l : banda)
        if (l->text.startsWith(etichetta) && !(l->align & Qt::AlignRight))
            for (const Elemento *it : banda)
                if ((it->align & Qt::AlignRight) && std::fabs(it->rect.top() - l->rect.top()) < 0.01)
                    return it;
    return nullptr;
}

void verificaImporto(const Elemento *it, qint64 atteso, const QString &valuta, const std::string &cosa)
{
    // A missing item stops here, before it is dereferenced, so callers can hand over the result of
    // inColonna or accanto unchecked. An empty `valuta` asks for a bare figure, as in the columns.
    ASSERT_TRUE(it) << cosa << ": not printed";
    qint64 letto = 0;
    ASSERT_TRUE(leggiImporto(it->text, valuta, &letto)) << cosa << ": \"" << s(it->text) << "\"";
    EXPECT_EQ(letto, atteso) << cosa << ": \"" << s(it->text) << "\"";
}

// Two preparations made the very same pages, item by item.
void verificaStessePagine(const Report::ReportPreparato &a, const Report::ReportPreparato &b)
{
    // Equal counts are asserted before the loops because both index `b` by the sizes of `a`; a
    // mismatch must end the comparison rather than read past the end.
    ASSERT_EQ(a.pages.size(), b.pages.size());
    EXPECT_EQ(a.title, b.title);
    for (qsizetype i = 0; i < a.pages.size(); ++i) {
        const Report::Pagina &pa = a.pages[i], &pb = b.pages[i];
        EXPECT_EQ(pa.size, pb.size);
        ASSERT_EQ(pa.items.size(), pb.items.size()) << "pagina " << i + 1;
        for (qsizetype k = 0; k < pa.items.size(); ++k) {
            const Elemento &x = pa.items[k], &y = pb.items[k];
            // Band and instance number are compared along with the look, so both ways of preparing
            // must also number their bands alike, not just draw the same thing.
            EXPECT_TRUE(x.kind == y.kind && x.rect == y.rect && x.text == y.text && x.fontFamily == y.fontFamily &&
                        x.fontSize == y.fontSize && x.bold == y.bold && x.italic == y.italic && x.align == y.align &&
                        x.wrap == y.wrap && x.color == y.color && x.fill == y.fill && x.frames == y.frames &&
                        x.penWidth == y.penWidth && x.band == y.band && x.bandInstance == y.bandInstance)
                << "pagina " << i + 1 << ", elemento " << k << ": " << x.text.toStdString();
        }
    }
}

// The preview's preparation of `motore`'s template makes the pages of `p`, page after page
// and all at once; with `aPasso`, its first step leaves the later pages for later.
void verificaGraduale(const Report::Motore &motore, const Report::ReportPreparato &p, bool aPasso)
{
    const std::unique_ptr<Report::PreparazioneGraduale> graduale = motore.preparaGradualmente();
    // Asked before any page is requested: the total has to be known from the start, not grow as
    // pages are made.
    EXPECT_EQ(graduale->numeroPagine(), p.pages.size());
    graduale->preparaFino(1);
    EXPECT_GE(graduale->pronte(), 1);
    // Checked only on request, because a short report may well be complete after its first step.
    // The upper bound shows that asking for page 1 did not quietly prepare the whole report.
    if (aPasso)
        EXPECT_LT(graduale->pronte(), p.pages.size());
    // Going on in a small step and then to the end covers resuming from a partial state twice. For
    // a report of one page this also asks for a page beyond the last.
    graduale->preparaFino(2);
    graduale->preparaTutto();
    ASSERT_TRUE(graduale->completa());
    EXPECT_EQ(graduale->pronte(), p.pages.size());
    verificaStessePagine(graduale->pagine(), p);
    // The preview lays out every page at once and makes the rest when all are asked for.
    AnteprimaReport anteprima;
    // The preview takes over a preparation of its own, made anew, since the one above is already
    // complete and would not show that the preview asks for the missing pages.
    anteprima.impostaPreparazione(motore.preparaGradualmente());
    EXPECT_EQ(anteprima.numeroPagine(), p.pages.size());
    // Jumping straight to the last page is what makes the preview need the pages in between; the
    // comparison below then expects them complete and in order.
    anteprima.mostraPagina(anteprima.numeroPagine());
    EXPECT_EQ(anteprima.paginaCorrente(), anteprima.numeroPagine());
    verificaStessePagine(anteprima.preparato(), p);
}

// Adds one row: append opens it, the named fields are set, post stores it. Fields that are not
// listed keep what append gives them. Names go through fromUtf8 because some, such as "Città", are
// not ASCII.
void metti(Table &t, std::initializer_list<std::pair<const char *, QVariant>> campi)
{
    t.append();
    for (const auto &c : campi)
        t.fieldByName(QString::fromUtf8(c.first)).setValue(c.second);
    t.post();
}

// googletest builds a new fixture for each test, so `dc` starts fresh in each; the tests that loop
// over several cases must empty the tables themselves between one case and the next.
class Impaginazione : public ::testing::Test
{
protected:
    // The format locale is shared state outside the fixture. It is set to Italian because
    // leggiImporto and the expected texts assume commas for decimals, and TearDown gives it up
    // again so that other tests do not inherit it.
    void SetUp() override { FormeTesto::impostaLocale(QLocale(QLocale::Italian, QLocale::Italy)); }
    void TearDown() override { FormeTesto::impostaLocale(std::nullopt); }

    static QString modello(const char *nome)
    {
        // VELBORA_SOURCE_DIR must be a string literal defined by the build: it is joined to the
        // path at compile time. The tests thus load the templates from the source tree, not copies
        // made for testing.
        return QStringLiteral(VELBORA_SOURCE_DIR "/resources/Report/") + QLatin1String(nome);
    }

    // Adds the company's row. `lunga` fills the fields with long texts, among them a mail address
    // of 67 characters without a single blank where a line could break; `codici` false leaves the
    // tax code and VAT number empty. The caller must have emptied the table, or a second company
    // row would be added.
    void ditta(bool lunga, bool codici)
    {
        const QString nome = lunga ? testoLungo(QStringLiteral("Impresa Edile Fratelli Bianchi di Bianchi Mario & C. "
                                                               "S.n.c. - Costruzioni e Ristrutturazioni "),
                                                192)
                                   : QStringLiteral("Officina Rossi srl");
        metti(dc.TabellaDitta,
              {{"Denominazione", nome}, {"CodiceFiscale", codici ? "BNCMRA60A01A944X" : ""},
               {"PartitaIVA", codici ? "01234567890" : ""},
               {"Indirizzo", lunga ? testoLungo(QStringLiteral("Via della Repubblica Partigiana 1234, Frazione San "
                                                               "Martino in Pensilis, "),
                                                128)
                                   : QStringLiteral("Via Roma 1")},
               {"Città", lunga ? testoLungo(QStringLiteral("San Giovanni in Persiceto Alta "), 32) : "Bologna"},
               {"CAP", "40017"}, {"Provincia", "BO"}, {"NumeroTelefono", lunga ? "+39 051 12345678" : ""},
               {"NumeroFax", lunga ? "+39 051 87654321" : ""},
               {"IndirizzoMail", lunga ? testoLungo(QStringLiteral("amministrazione.fratellibianchi"), 52) +
                                             QStringLiteral("@pec.esempio.it")
                                       : QString()}});
    }

    TDC dc{QStringLiteral("/nonexistent/")};
};

// The rows of the table below are filled by position, so a new field belongs at the end with a
// default, like `noteARighe`, or the existing rows would shift their values. `iva` and `ritenuta`
// are percentages.
struct CasoFattura
{
    const char *nome;
    bool lunghi;      // names and addresses at their field widths
    bool codici;      // tax codes and VAT numbers present
    int righe;
    double quantita;
    qint64 prezzo;    // cents; lines alternate sign when `alterna`
    bool alterna;
    double iva, ritenuta;
    qint64 acconto;   // cents
    bool commenti;
    bool noteARighe = false; // comments made of short lines, taller than a page
};

TEST_F(Impaginazione, TheInvoiceHoldsHostileData)
{
    const qint64 massimo = 99999999999; // 999.999.999,99
    const CasoFattura casi[] = {
        {"nomi lunghi", true, true, 20, 1, 123456, false, 22, 20, 0, true},
        {"importi massimi", false, true, 60, 1, massimo, false, 22, 20, 0, false},
        {"importi negativi", true, true, 60, 1, -massimo, true, 22, 20, 1000000, true},
        {"mille righe", false, true, 1000, 12345.678, 80000, false, 10, 4, 0, true},
        {"senza codici, senza righe", false, false, 0, 1, 0, false, 22, 0, 0, false},
        {"senza codici, senza ritenuta", true, false, 3, 1, 15085094, false, 22, 0, 0, false},
        {"note su più pagine", false, true, 3, 1, 10000, false, 22, 0, 0, true, true},
        {"senza IVA, con natura e bollo", true, true, 3, 1, 10000, false, 0, 20, 0, true},
    };
    for (const CasoFattura &c : casi) {
        // Adds the case's name to failures raised inside the helpers as well, where the source
        // line alone would not tell which row was running.
        SCOPED_TRACE(c.nome);
        // The cases share one `dc`; rows left from the previous case would be printed and summed
        // along with the new ones.
        for (Table *t : dc.tabelle())
            t->emptyTable();
        ditta(c.lunghi, c.codici);
        // The currency varies with the case, so the amounts are read back with a one-character and
        // a three-character symbol.
        const QString valuta = c.lunghi ? QStringLiteral("EUR.") : QStringLiteral("€.");
        // `noteARighe` takes precedence over `commenti`. Its 512 characters are 128 lines of "N.",
        // little text but more height than a page offers.
        const QString commenti =
            c.noteARighe ? testoLungo(QStringLiteral("N.\r\n"), 512)
            : c.commenti ? testoLungo(QStringLiteral("Pagamento con bonifico bancario a 30 giorni data fattura fine mese.\r\n"
                                                   "IBAN IT60X0542811101000000123456\r\n"),
                                    512)
                       : QString();
        metti(dc.TabellaClienteInFattura,
              {{"Denominazione", c.lunghi ? testoLungo(QStringLiteral("Impresa Edile Fratelli Bianchi di Bianchi "
                                                                      "Mario & C. S.n.c. "),
                                                       128)
                                          : QStringLiteral("Alfa snc")},
               {"CodiceFiscale", c.codici ? "RSSMRA80A01H501U" : ""}, {"PartitaIVA", c.codici ? "09876543210" : ""},
               {"Indirizzo", c.lunghi ? testoLungo(QStringLiteral("Località Case Sparse di Sopra 12/B, Frazione San "), 128)
                                      : QStringLiteral("Corso Italia 22")},
               {"Città", c.lunghi ? testoLungo(QStringLiteral("Reggio nell'Emilia Centro "), 32) : "Modena"},
               {"CAP", "41121"}, {"Provincia", "MO"}, {"IVA", c.iva}, {"Ritenuta", c.ritenuta},
               {"Acconto", double(c.acconto) / 100}, {"Numero", 12345}, {"Data", QDate(2026, 12, 15)},
               {"Commenti", commenti}, {"Natura", c.iva == 0 ? "N2.2" : ""}, {"Bollo", c.iva == 0 ? 2.0 : 0.0}});
        std::vector<qint64> importi, prezzi;
        qint64 imponibile = 0;
        for (int i = 0; i < c.righe; ++i) {
            // With `alterna` the odd lines change sign. In "importi negativi" 30 lines of
            // -999.999.999,99 meet 30 of +999.999.999,99: taxable amount, VAT and withholding come
            // to zero, and the net is just minus the advance, -10.000,00.
            const qint64 prezzo = c.alterna && i % 2 ? -c.prezzo : c.prezzo;
            // The amount is rounded to the cent line by line, before it is added up: 12345,678
            // pieces at 800,00 give 987654240 cents, or 9.876.542,40. The printed total must equal
            // the sum of the printed lines.
            const qint64 importo = std::llround(c.quantita * double(prezzo));
            // Every seventh line is long even in the cases with short names, so that tall and low
            // rows alternate and page breaks fall at uneven places.
            const bool lunga = c.lunghi || i % 7 == 3;
            metti(dc.TabellaArticoliInFattura,
                  {{"Nome", lunga ? testoLungo(QStringLiteral("ART-BIANCHI-COSTRUZIONI-"), 30) : QStringLiteral("A%1").arg(i)},
                   {"Descrizione", lunga ? testoLungo(QStringLiteral("Fornitura e posa in opera di serramenti in "
                                                                     "alluminio a taglio termico, "),
                                                      254)
                                         : QStringLiteral("Riparazione")},
                   {"Quantita", c.quantita}, {"Misura", lunga ? "conf." : "pz."}, {"Prezzo", double(prezzo) / 100},
                   {"Valuta", valuta}, {"Importo", double(importo) / 100}});
            prezzi.push_back(prezzo);
            importi.push_back(importo);
            imponibile += importo;
        }
        // VAT and withholding are taken on the sum, not line by line. "nomi lunghi": 20 * 123456 =
        // 2469120; VAT 543206,4 becomes 543206, total 3012326; withholding 493824; net 2518502
        // cents, printed 25.185,02.
        const qint64 iva = percentuale(imponibile, c.iva);
        const qint64 totale = imponibile + iva;
        const qint64 ritenuta = percentuale(imponibile, c.ritenuta);
        const qint64 netto = totale - ritenuta - c.acconto;

        Report::Motore motore;
        motore.impostaSorgenti(ValoriFattura::sorgenti(dc));
        // The template's named values are asked for through this callback while pages are being
        // made, so `dc` must keep this case's rows until the last preparation of `motore` is done,
        // verificaGraduale included.
        motore.impostaRichiestaValore([this](const QString &n, QVariant &v) { ValoriFattura::ReportGetValue(dc, n, v); });
        QString errore;
        ASSERT_TRUE(motore.caricaModello(modello("Fattura_Semplice.frf"), &errore)) << s(errore);
        const Report::ReportPreparato p = motore.prepara();
        verificaPagine(p, c.nome);

        // The preview's preparation, page after page, makes the very same pages.
        verificaGraduale(motore, p, false);

        // The column edges are distances from the left margin of the template, 398 for the price
        // and 512 for the amount. Moving a column in the template means changing these numbers
        // too.
        const double sinistra = motore.modello()->margineSinistro;
        const auto righe = istanze(p, TipoBanda::Detail);
        // Asserted, because the loop indexes `righe` by line number. It also shows that a line
        // with a long description remains a single band instance.
        ASSERT_EQ(righe.size(), c.righe);
        for (int i = 0; i < c.righe; ++i) {
            verificaImporto(inColonna(righe[i], sinistra + 512), importi[size_t(i)], {}, "Importo");
            verificaImporto(inColonna(righe[i], sinistra + 398), prezzi[size_t(i)], {}, "Prezzo");
        }
        const auto riepilogo = istanze(p, TipoBanda::Summary);
        ASSERT_EQ(riepilogo.size(), 1);
        // The comment reads whole, over as many pages as it takes.
        QStringList note;
        // The note is recognised by its left edge on the margin, with its heading left out. Any
        // other text of this band placed on the margin would be taken for a part of the note.
        for (const Elemento *it : riepilogo[0])
            if (std::fabs(it->rect.left() - sinistra) < 0.01 && it->text != QStringLiteral("Note"))
                note << it->text;
        QString attese = commenti;
        attese.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        while (attese.endsWith(u'\n'))
            attese.chop(1);
        // The pieces from successive pages are joined by a newline, so the comparison holds only
        // if the note is divided at its own line ends, with no line lost or repeated. Line ends
        // are made alike on both sides, and those at the end of the comment, which print nothing,
        // do not count.
        EXPECT_EQ(s(note.join(u'\n').replace(QStringLiteral("\r\n"), QStringLiteral("\n"))), s(attese));
        if (c.noteARighe)
            EXPECT_GE(p.pages.size(), 2);
        // Without VAT the copy says why, and that the stamp duty is paid.
        QStringList testiRiepilogo;
        for (const Elemento *it : riepilogo[0])
            testiRiepilogo << it->text;
        // The comparison works both ways: the two sentences must be there at a VAT rate of zero
        // and must be absent at any other. Each has to be the whole text of an item, not a part of
        // one.
        for (const QString &attesa : {QStringLiteral("Operazione senza IVA: N2.2 - Non soggette - altri casi"),
                                      QStringLiteral("Imposta di bollo assolta in modo virtuale: 2,00 €")})
            EXPECT_EQ(testiRiepilogo.contains(attesa), c.iva == 0) << s(attesa);
        const QString v = c.righe ? valuta : QString(); // the currency comes from the lines
        verificaImporto(accanto(riepilogo[0], QStringLiteral("Imponibile")), imponibile, v, "Imponibile");
        verificaImporto(accanto(riepilogo[0], QStringLiteral("IVA ")), iva, v, "IVA");
        verificaImporto(accanto(riepilogo[0], QStringLiteral("Totale fattura")), totale, v, "Totale fattura");
        // The withholding is printed as a deduction, hence the changed sign: 493824 cents are
        // expected as "- 4.938,24". At a rate of zero the line must not appear at all, rather than
        // show a zero.
        if (c.ritenuta != 0)
            verificaImporto(accanto(riepilogo[0], QStringLiteral("Ritenuta")), -ritenuta, v, "Ritenuta");
        else
            EXPECT_FALSE(accanto(riepilogo[0], QStringLiteral("Ritenuta")));
        verificaImporto(accanto(riepilogo[0], QStringLiteral("Netto a pagare")), netto, v, "Netto a pagare");
    }
}

struct CasoRiepilogo
{
    const char *nome;
    int fatture;
    int clienti;      // 0: the summary of one customer
    qint64 importo;   // cents, per invoice; alternate sign when `alterna`
    bool alterna;
    bool lunghi;
};

TEST_F(Impaginazione, TheSummaryHoldsHostileData)
{
    const qint64 massimo = 99999999999;
    const CasoRiepilogo casi[] = {
        {"importi massimi", 60, 3, massimo, false, true},
        {"importi negativi", 60, 2, massimo, true, true},
        {"mille fatture", 1000, 0, 1234567, false, true},
        {"nessuna fattura", 0, 1, 0, false, false},
    };
    for (const CasoRiepilogo &c : casi) {
        SCOPED_TRACE(c.nome);
        for (Table *t : dc.tabelle())
            t->emptyTable();
        ditta(c.lunghi, true);
        // The number comes first so that names cut to 128 characters still differ, and so that
        // they sort in the order of `k`. That order holds up to 9; as text, "10" would come before
        // "2".
        const auto cliente = [&](int k) {
            const QString nome = QStringLiteral("%1 Impresa Edile Fratelli Bianchi di Bianchi Mario & C. S.n.c. ").arg(k);
            return c.lunghi ? testoLungo(nome, 128) : QStringLiteral("Cliente %1").arg(k);
        };
        struct Riga
        {
            qint64 imponibile, iva, ritenuta, acconto;
        };
        // The map puts the customers in order of name, as the printed groups are expected. Inside
        // a group the invoices keep the order they were added in, which follows their number but
        // not their date once `i` passes 364.
        std::map<QString, std::vector<Riga>> gruppi;
        for (int i = 0; i < c.fatture; ++i) {
            const QString nome = cliente(c.clienti ? i % c.clienti : 0);
            const qint64 importo = c.alterna && i % 2 ? -c.importo : c.importo;
            // The divisors 3, 2 and 5 have no common factor, so rates, withholding and advance
            // meet in every combination within 30 invoices. Invoice 0 has 10 % VAT, no withholding
            // and an advance of 1.000,00; invoice 1 has 22 %, 20 % and none.
            const double iva = i % 3 ? 22 : 10, rit = i % 2 ? 20 : 0;
            const qint64 acconto = i % 5 ? 0 : 100000;
            // The remainder by 365 keeps the dates from 1 January to 31 December 2026, inside the
            // period asked for below, so no invoice is expected to be filtered out.
            metti(dc.TabellaFatture, {{"Fattura", i + 1}, {"Data", QDate(2026, 1, 1).addDays(i % 365)},
                                      {"Denominazione", nome}, {"ImportoTotale", double(importo) / 100},
                                      {"IVA", iva}, {"Ritenuta", rit}, {"Acconto", double(acconto) / 100}});
            // Here the rounding is done per invoice, and totals add the rounded figures. Two
            // invoices of 1234567 cents at 22 % give 271605 each, 543210 together; the rate
            // applied to their sum would give 543209.
            gruppi[nome].push_back({importo, percentuale(importo, iva), percentuale(importo, rit), acconto});
        }
        Riepilogo::Valori valori;
        valori.anno = QStringLiteral("2026");
        valori.valuta = QStringLiteral("EUR.");
        valori.da = QDate(2026, 1, 1);
        valori.a = QDate(2026, 12, 31);
        // The summary is built after the invoices are in the table and before the engine gets its
        // sources. Both ways end in the same template and the same checks; they differ in the
        // group footers, expected only for several customers.
        if (c.clienti) {
            valori.cliente = Riepilogo::kTuttiIClienti;
            Riepilogo::RiepilogoPeriodo(dc, valori.da, valori.a);
        } else {
            valori.cliente = cliente(0);
            Riepilogo::RiepilogoCliente(dc, valori.cliente, valori.da, valori.a);
        }
        Report::Motore motore;
        motore.impostaSorgenti(Riepilogo::sorgenti(dc));
        // Captures `valori` by reference, which works because it is declared before `motore` and
        // so outlives it.
        motore.impostaRichiestaValore([&](const QString &n, QVariant &v) { Riepilogo::ReportGetValue(valori, n, v); });
        QString errore;
        ASSERT_TRUE(motore.caricaModello(modello("RiepilogoTuttiClienti.frf"), &errore)) << s(errore);
        const Report::ReportPreparato p = motore.prepara();
        verificaPagine(p, c.nome);

        // The preview's preparation, page after page, makes the very same pages, and its
        // first step leaves the later ones for later.
        verificaGraduale(motore, p, c.fatture >= 1000);

        // Columns by their right edges: Imponibile, IVA, Ritenuta, Totale.
        const double m = motore.modello()->margineSinistro;
        const double colonne[] = {m + 227, m + 357, m + 435, m + 512};
        // The withholding is expected with its own sign here, not as a deduction as on the
        // invoice. The total is taxable amount plus VAT; the advance has no column and enters only
        // the net below.
        const auto verificaColonne = [&](const QList<const Elemento *> &banda, const Riga &r, const std::string &cosa) {
            verificaImporto(inColonna(banda, colonne[0]), r.imponibile, {}, cosa + " Imponibile");
            verificaImporto(inColonna(banda, colonne[1]), r.iva, {}, cosa + " IVA");
            verificaImporto(inColonna(banda, colonne[2]), r.ritenuta, {}, cosa + " Ritenuta");
            verificaImporto(inColonna(banda, colonne[3]), r.imponibile + r.iva, {}, cosa + " Totale");
        };
        const auto somma = [](const std::vector<Riga> &righe) {
            Riga t{0, 0, 0, 0};
            for (const Riga &r : righe)
                t = {t.imponibile + r.imponibile, t.iva + r.iva, t.ritenuta + r.ritenuta, t.acconto + r.acconto};
            return t;
        };
        const auto righe = istanze(p, TipoBanda::Detail);
        const auto piedi = istanze(p, TipoBanda::GroupFooter);
        std::vector<Riga> tutte;
        // Both counters run on across the groups, since the bands come as one flat list for the
        // whole report. The asserts guard the indexing, and the equalities after the loop catch
        // rows or footers printed in excess.
        int k = 0, g = 0;
        for (const auto &[nome, gruppo] : gruppi) { // the summary's order: by name
            for (const Riga &r : gruppo) {
                ASSERT_LT(k, righe.size());
                verificaColonne(righe[k++], r, "riga");
                tutte.push_back(r);
            }
            if (c.clienti) {
                ASSERT_LT(g, piedi.size());
                verificaColonne(piedi[g++], somma(gruppo), "totale " + s(nome.left(3)));
            }
        }
        // With no invoices the map is empty, so no detail row and no footer may be printed. For
        // the summary of one customer `g` stays 0, so a group footer there is a failure.
        EXPECT_EQ(k, righe.size());
        EXPECT_EQ(g, piedi.size());
        const auto riepilogo = istanze(p, TipoBanda::Summary);
        ASSERT_EQ(riepilogo.size(), 1);
        // An empty summary still has to prepare, keep the layout rules and print its closing band,
        // but its figures are not looked at.
        if (c.fatture == 0)
            continue;
        const Riga t = somma(tutte);
        verificaColonne(riepilogo[0], t, "totale generale");
        verificaImporto(accanto(riepilogo[0], QStringLiteral("Imponibile")), t.imponibile, valori.valuta, "Imponibile");
        verificaImporto(accanto(riepilogo[0], QStringLiteral("Totale fatture")), t.imponibile + t.iva, valori.valuta,
                        "Totale fatture");
        verificaImporto(accanto(riepilogo[0], QStringLiteral("Netto")),
                        t.imponibile + t.iva - t.ritenuta - t.acconto, valori.valuta, "Netto");
    }
}

// A long-name invoice reads in order in the PDF's text: the company, then its address,
// the customer block, the lines and the totals, each name whole.
TEST_F(Impaginazione, ALongNameInvoiceReadsInOrderInThePdf)
{
    // The tool is an optional outside program; without it the test is skipped, not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext not installed";
    ditta(true, true);
    // The VAT number is left empty on purpose for the last check of the test, which wants no label
    // without a value.
    metti(dc.TabellaClienteInFattura,
          {{"Denominazione", "Impresa Edile Fratelli Bianchi di Bianchi Mario & C. S.n.c."},
           {"CodiceFiscale", "RSSMRA80A01H501U"}, {"PartitaIVA", ""},
           {"Indirizzo", "Via Provinciale per San Giovanni in Persiceto 1234, Frazione San Matteo della Decima"},
           {"Città", "San Giovanni in Persiceto"}, {"CAP", "40017"}, {"Provincia", "BO"}, {"IVA", 22.0},
           {"Ritenuta", 0.0}, {"Acconto", 0.0}, {"Numero", 1}, {"Data", QDate(2026, 12, 15)}, {"Commenti", ""}});
    // The price gives the totals searched for below: 22 % of 12.364.831,30 is 2.720.262,886,
    // rounded to 2.720.262,89, and the sum is 15.085.094,19. With no withholding and no advance
    // the net is the same.
    metti(dc.TabellaArticoliInFattura, {{"Nome", "SERR-01"}, {"Descrizione", "Serramenti"}, {"Quantita", 1.0},
                                        {"Misura", "pz."}, {"Prezzo", 12364831.30}, {"Valuta", "€."},
                                        {"Importo", 12364831.30}});
    Report::Motore motore;
    motore.impostaSorgenti(ValoriFattura::sorgenti(dc));
    motore.impostaRichiestaValore([this](const QString &n, QVariant &v) { ValoriFattura::ReportGetValue(dc, n, v); });
    QString errore;
    ASSERT_TRUE(motore.caricaModello(modello("Fattura_Semplice.frf"), &errore)) << s(errore);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("fattura.pdf"));
    ASSERT_TRUE(Report::esporta(Report::FormatoEsportazione::Pdf, motore.prepara(), pdf, &errore)) << s(errore);
    QProcess pt;
    // "-layout" keeps what stands side by side on the page on one line of text, which the search
    // for a whole invoice line needs; the final "-" sends the text to standard output.
    pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(pt.waitForFinished(60000));
    // Columns of the layout become runs of blanks: one blank is enough for reading.
    QString testo = QString::fromUtf8(pt.readAllStandardOutput());
    testo.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    const QStringList righe = testo.split(u'\n');
    // Returns the first line from `da` on that contains the text, or -1. Callers pass the previous
    // hit plus one, which forces the order. After a miss that is 0, so the search starts again
    // from the top and one missing text does not make the following ones fail too.
    const auto riga = [&](const QString &cerca, int da) {
        for (int i = std::max(da, 0); da >= 0 && i < righe.size(); ++i)
            if (righe[i].contains(cerca))
                return i;
        return -1;
    };
    const int nome = riga(QStringLiteral("Impresa Edile Fratelli Bianchi di"), 0);
    EXPECT_EQ(nome, 0) << s(testo);
    const int indirizzo = riga(QStringLiteral("Via della Repubblica Partigiana"), nome + 1);
    const int cliente = riga(QStringLiteral("Spett.le"), indirizzo + 1);
    // The customer's name begins like the company's, so it is searched for only after "Spett.le";
    // from the top, the company's heading would be found instead.
    const int nomeCliente = riga(QStringLiteral("Impresa Edile Fratelli Bianchi di"), cliente + 1);
    // Name and address are too wide for the customer's block and are expected on two lines each,
    // broken between words. Other fonts or another box width would move these breaks and the texts
    // to search for.
    const int nomeCliente2 = riga(QStringLiteral("Bianchi Mario & C. S.n.c."), nomeCliente + 1);
    const int via = riga(QStringLiteral("Via Provinciale per San Giovanni in Persiceto"), nomeCliente2 + 1);
    const int frazione = riga(QStringLiteral("1234, Frazione San Matteo della Decima"), via + 1);
    const int citta = riga(QStringLiteral("40017 San Giovanni in Persiceto (BO)"), frazione + 1);
    const int cf = riga(QStringLiteral("Codice fiscale: RSSMRA80A01H501U"), citta + 1);
    const int articolo = riga(QStringLiteral("SERR-01 Serramenti 1 pz. 12.364.831,30 €. 12.364.831,30"), cf + 1);
    const int totale = riga(QStringLiteral("Totale fattura 15.085.094,19 €."), articolo + 1);
    const int netto = riga(QStringLiteral("Netto a pagare 15.085.094,19 €."), totale + 1);
    const int piede = riga(QStringLiteral("Pagina 1 di 1"), netto + 1);
    for (int r : {indirizzo, cliente, nomeCliente, nomeCliente2, via, frazione, citta, cf, articolo, totale, netto, piede})
        EXPECT_GE(r, 0) << s(testo);
    EXPECT_FALSE(testo.contains(QStringLiteral("Partita IVA: \n"))) << s(testo);
}

} // namespace
