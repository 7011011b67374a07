// SPDX-License-Identifier: GPL-3.0-or-later
#include "modulodati/TDC.h"
#include "platform/FormeTesto.h"
#include "report/Motore.h"
#include "report/PitturaPagine.h"

#include <QDate>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Tests the report engine by loading small XML templates into a Report::Motore and checking the
// pages that prepara() returns. The fixture binds two tables of one TDC to the source names Righe
// and Testa; a test posts rows, loads a template with modello(), prepares it and reads the items
// back, often through testi(). valuta() shortens that path to one expression printed in a summary
// band. The sources stay bound from one template to the next, so a test can load several over the
// same rows. The expected texts depend on the Italian locale that SetUp puts in place.
std::string s(const QString &q) { return q.toStdString(); }

class MotoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected texts have decimal commas, dotted thousands and day-first dates, so the
        // locale is pinned here instead of being taken from the machine.
        FormeTesto::impostaLocale(QLocale(QLocale::Italian, QLocale::Italy));
        // The engine gets pointers, not copies, so rows posted after this call are found when the
        // report is prepared.
        motore.impostaSorgenti({{QStringLiteral("Righe"), &dc.TabellaArticoliInFattura},
                            {QStringLiteral("Testa"), &dc.TabellaClienteInFattura}});
    }
    // The locale is not tied to the fixture object. Without this reset it would stay in force for
    // whatever test runs next in the same process.
    void TearDown() override { FormeTesto::impostaLocale(std::nullopt); }

    void riga(const QString &nome, double importo, const QString &descr = {})
    {
        // Rows reach the engine in the order they are added here. The paging test, which looks for
        // R60 last, and the group test, which needs equal names side by side, both rely on it.
        Table &t = dc.TabellaArticoliInFattura;
        t.append();
        t.fieldByName(QStringLiteral("Nome")).setAsString(nome);
        t.fieldByName(QStringLiteral("Descrizione")).setAsString(descr);
        t.fieldByName(QStringLiteral("Importo")).setAsFloat(importo);
        t.post();
    }
    // Loads a template made of the given bands; fails the test on a template error.
    void modello(const QString &bande, const QString &extra = {})
    {
        // arg() with two arguments fills both markers in one pass, so a percent sign and digit
        // inside the first text are not taken for the second marker. The margins of 36 points come
        // back as offsets in the layout tests below.
        const QString xml = QStringLiteral("<report><page size=\"A4\" margin-top=\"36\" margin-bottom=\"36\"/>%1%2</report>")
                                .arg(extra, bande);
        QString errore;
        // ASSERT_TRUE leaves only this helper, not the test that called it: after a template error
        // the caller goes on, with the failure already recorded.
        ASSERT_TRUE(motore.caricaModelloDaTesto(xml.toUtf8(), QStringLiteral("prova.frf"), &errore)) << s(errore);
    }
    // The texts of one band kind, in order, over all pages.
    QStringList testi(const Report::ReportPreparato &p, Report::TipoBanda kind)
    {
        QStringList out;
        // An item keeps the kind of the band that made it, which is how a heading can be told from
        // a row once the layout is done. Lines and rectangles are passed over.
        for (const Report::Pagina &page : p.pages)
            for (const Report::Elemento &it : page.items)
                if (it.band == kind && it.kind == Report::Elemento::Tipo::Text)
                    out << it.text;
        return out;
    }
    QString valuta(const QString &espressione)
    {
        // The expression becomes part of an XML text, so its special characters have to be
        // escaped: "Testa.IVA > 20" travels as "Testa.IVA &gt; 20" and the XML reader turns it
        // back.
        modello(QStringLiteral("<band kind=\"summary\" height=\"20\"><text x=\"0\" y=\"0\" width=\"500\" "
                               "height=\"12\">[%1]</text></band>")
                    .arg(espressione.toHtmlEscaped()));
        const QStringList t = testi(motore.prepara(), Report::TipoBanda::Summary);
        return t.isEmpty() ? QStringLiteral("<none>") : t.first();
    }

    // Declared before motore and therefore destroyed after it, since the engine holds pointers to
    // its tables.
    TDC dc{QStringLiteral("/nonexistent/")};
    Report::Motore motore;
};

TEST_F(MotoreTest, EvaluatesExpressions)
{
    // The three amounts add up to 50.1; 22 percent of that is 11.022, which the format with two
    // decimals prints as 11,02.
    riga(QStringLiteral("a"), 37.5);
    riga(QStringLiteral("b"), 12.5);
    riga(QStringLiteral("c"), 0.1);
    Table &h = dc.TabellaClienteInFattura;
    // Commenti and CAP are left unset on purpose: the cases below expect a blank field to equal ''
    // and to count as empty.
    h.append();
    h.fieldByName(QStringLiteral("IVA")).setAsFloat(22);
    h.fieldByName(QStringLiteral("Data")).setAsDate(QDate(2024, 3, 5));
    h.fieldByName(QStringLiteral("Denominazione")).setAsString(QStringLiteral("Alfa snc"));
    h.post();
    // The cases also fix some conventions: a true comparison prints as 1, a division by zero gives
    // 0, and an unknown name gives an empty text. 2.675 and 1.005 lie a hair below the half in
    // binary but must round up as their decimal digits say, and ROUND(-2.5) goes away from zero to
    // -3.
    const struct
    {
        const char *expr;
        const char *text;
    } cases[] = {
        {"SUM(Righe.Importo)", "50,1"},
        {"FORMAT(SUM(Righe.Importo) * Testa.IVA / 100, '#,##0.00')", "11,02"},
        {"FORMAT(1234567.891, '#,##0.00')", "1.234.567,89"},
        {"FORMAT(-1234.5, '#,##0.00')", "-1.234,50"},
        {"FORMAT(2.675, '0.00')", "2,68"},
        // '#' after the point: a decimal shown only when it is not a trailing zero.
        {"FORMAT(0.045, '#,##0.00######')", "0,045"},
        {"FORMAT(1.5, '#,##0.00######')", "1,50"},
        {"FORMAT(1234.12345678, '#,##0.00######')", "1.234,12345678"},
        {"FORMAT(2, '0.##')", "2"},
        {"ROUND(1.005, 2)", "1,01"},
        {"ROUND(-2.5)", "-3"},
        {"COUNT(Righe.Nome)", "3"},
        {"MAX(Righe.Importo)", "37,5"},
        {"IF(Testa.IVA > 20, 'alta', 'bassa')", "alta"},
        {"IF(Testa.IVA = 22 and not (1 > 2), 'sì', 'no')", "sì"},
        {"Testa.Data", "05/03/2024"},
        {"FORMATDATE(Testa.Data, 'd MMMM yyyy')", "5 marzo 2024"},
        {"YEAR(Testa.Data)", "2024"},
        {"'Spett.le ' + Testa.Denominazione", "Spett.le Alfa snc"},
        {"UPPER(Testa.Denominazione)", "ALFA SNC"},
        {"Testa.Commenti = ''", "1"},
        {"ISEMPTY(Testa.CAP)", "1"},
        {"Testa.Nessuno", ""},
        {"Sconosciuto", ""},
        {"(2 + 3) * 4 - 10 / 4", "17,5"},
        {"1 / 0", "0"},
        {"'it''s'", "it's"},
        {"LEN('abc')", "3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s(valuta(QString::fromUtf8(c.expr))), c.text) << c.expr;
}

TEST_F(MotoreTest, AsksTheHandlerForEveryNameAndLeavesTheRestToTheEngine)
{
    riga(QStringLiteral("a"), 1);
    QStringList chiesti;
    // The handler is asked before the engine looks for a value itself. Leaving the QVariant
    // invalid hands the name back to the engine; setting it, as for Risposta, settles the matter.
    motore.impostaRichiestaValore([&](const QString &nome, QVariant &valore) {
        chiesti << nome;
        EXPECT_FALSE(valore.isValid());
        if (nome == u"Risposta")
            valore = 42;
    });
    modello(QStringLiteral("<band kind=\"summary\" height=\"20\"><text x=\"0\" y=\"0\" width=\"200\" height=\"12\">"
                           "[Risposta]/[Doppio]/[Righe.Nome]/[Nome]</text></band>"),
            QStringLiteral("<variable name=\"Doppio\" expr=\"Risposta * 2\"/>"));
    // Doppio is left to the engine, which works out its expression, asks the handler for Risposta
    // on the way and gets 42 * 2 = 84. The bare name Nome finds the same field as Righe.Nome,
    // hence "a" twice.
    EXPECT_EQ(s(testi(motore.prepara(), Report::TipoBanda::Summary).join(u',')), "42/84/a/a");
    EXPECT_TRUE(chiesti.contains(QStringLiteral("Risposta")));
    EXPECT_TRUE(chiesti.contains(QStringLiteral("Doppio")));
    EXPECT_TRUE(chiesti.contains(QStringLiteral("Righe.Nome")));
    EXPECT_TRUE(chiesti.contains(QStringLiteral("Nome")));
}

TEST_F(MotoreTest, BrokenTemplatesNameTheFileAndTheLine)
{
    const struct
    {
        const char *xml;
        const char *error;
    } cases[] = {
        {"<report>\n<band kind=\"summary\" height=\"10\">\n<text x=\"0\">[1 +]</text>\n</band></report>",
         "Errore nel modello prova.frf, riga 3: espressione incompleta in \"[1 +]\""},
        {"<report>\n\n<band kind=\"nessuna\"/></report>",
         "Errore nel modello prova.frf, riga 3: tipo di banda sconosciuto \"nessuna\""},
        {"<report>\n<band kind=\"summary\" height=\"x\"/></report>",
         "Errore nel modello prova.frf, riga 2: valore numerico non valido per height: \"x\""},
        {"<report>\n<band kind=\"summary\">\n<text>[FOO(1)]</text></band></report>",
         "Errore nel modello prova.frf, riga 3: funzione sconosciuta \"FOO\" in \"[FOO(1)]\""},
        {"<report>\n<band kind=\"detail\" height=\"10\"/></report>",
         "Errore nel modello prova.frf, riga 2: la banda detail richiede l'attributo source"},
        {"<report>\n<band kind=\"summary\">\n</report>", nullptr},
    };
    for (const auto &c : cases) {
        QString errore;
        EXPECT_FALSE(motore.caricaModelloDaTesto(c.xml, QStringLiteral("prova.frf"), &errore)) << c.xml;
        if (c.error)
            EXPECT_EQ(s(errore), c.error);
        else
            EXPECT_TRUE(errore.startsWith(QStringLiteral("Errore nel modello prova.frf, riga 3:"))) << s(errore);
    }
}

TEST_F(MotoreTest, BreaksPagesRepeatsHeadingsAndNumbersThem)
{
    // The amounts 1 to 60 add up to 60 * 61 / 2 = 1830, the figure expected both in the summary
    // and from the page totals together.
    for (int i = 1; i <= 60; ++i)
        riga(QStringLiteral("R%1").arg(i), i);
    // An A4 page is about 842 points high. Margins (72), page header (30), column headings (20)
    // and footer (20) leave about 700, room for some 50 rows of 14 points, so 60 rows and the
    // summary need two pages.
    modello(QStringLiteral(
        "<band kind=\"pageheader\" height=\"30\"><text x=\"0\" y=\"0\" width=\"100\" height=\"10\">Testata</text></band>"
        "<band kind=\"columnheader\" height=\"20\"><text x=\"0\" y=\"0\" width=\"100\" height=\"10\">Colonne</text></band>"
        "<band kind=\"detail\" source=\"Righe\" height=\"14\"><text x=\"0\" y=\"0\" width=\"100\" height=\"10\">[Righe.Nome]</text></band>"
        "<band kind=\"summary\" height=\"40\"><text x=\"0\" y=\"0\" width=\"100\" height=\"10\">[SUM(Righe.Importo)]</text></band>"
        "<band kind=\"pagefooter\" height=\"20\"><text x=\"0\" y=\"0\" width=\"200\" height=\"10\">Pagina [PAGE] di [PAGES] / [SUM(Righe.Importo)]</text></band>"));
    const Report::ReportPreparato p = motore.prepara();
    ASSERT_EQ(p.pages.size(), 2);
    EXPECT_EQ(testi(p, Report::TipoBanda::PageHeader).size(), 2);
    EXPECT_EQ(testi(p, Report::TipoBanda::ColumnHeader).size(), 2);
    const QStringList rows = testi(p, Report::TipoBanda::Detail);
    ASSERT_EQ(rows.size(), 60);
    EXPECT_EQ(s(rows.last()), "R60");
    EXPECT_EQ(s(testi(p, Report::TipoBanda::Summary).join(u',')), "1830");
    // Page totals: rows on page 1 and those on page 2 add up to the whole.
    const QStringList piedi = testi(p, Report::TipoBanda::PageFooter);
    ASSERT_EQ(piedi.size(), 2);
    EXPECT_TRUE(piedi[0].startsWith(QStringLiteral("Pagina 1 di 2 / ")));
    EXPECT_TRUE(piedi[1].startsWith(QStringLiteral("Pagina 2 di 2 / ")));
    const double somma = piedi[0].section(u'/', 1).trimmed().toDouble() + piedi[1].section(u'/', 1).trimmed().toDouble();
    EXPECT_EQ(somma, 1830);
    // Nothing runs into the footer.
    for (const Report::Pagina &page : p.pages)
        for (const Report::Elemento &it : page.items)
            if (it.band != Report::TipoBanda::PageFooter)
                EXPECT_LE(it.rect.bottom(), page.size.height() - 36 - 20 + 1e-6) << s(it.text);
}

TEST_F(MotoreTest, LongTextsGrowTheirBandAndGroupsGetSubtotals)
{
    // The group expression changes between the second and third row, so A closes with 1 + 2 = 3
    // and B with 4.
    riga(QStringLiteral("A"), 1, QStringLiteral("breve"));
    riga(QStringLiteral("A"), 2, QStringLiteral("parola ").repeated(40));
    riga(QStringLiteral("B"), 4, QStringLiteral("breve"));
    modello(QStringLiteral(
        "<group expr=\"Righe.Nome\">"
        "<band kind=\"groupheader\" height=\"12\"><text x=\"0\" y=\"0\" width=\"100\" height=\"10\">[Righe.Nome]</text></band>"
        "<band kind=\"groupfooter\" height=\"12\"><text x=\"0\" y=\"0\" width=\"100\" height=\"10\">[Righe.Nome]=[SUM(Righe.Importo)]</text></band>"
        "</group>"
        "<band kind=\"detail\" source=\"Righe\" height=\"12\"><text x=\"0\" y=\"0\" width=\"120\" height=\"10\" stretch=\"true\">[Righe.Descrizione]</text>"
        "<line x1=\"0\" y1=\"12\" x2=\"100\" y2=\"12\" fullheight=\"true\"/></band>"));
    const Report::ReportPreparato p = motore.prepara();
    EXPECT_EQ(s(testi(p, Report::TipoBanda::GroupHeader).join(u',')), "A,B");
    // The footer of A must still print the name A although the next row already belongs to B: it
    // reads its fields from the group that is closing.
    EXPECT_EQ(s(testi(p, Report::TipoBanda::GroupFooter).join(u',')), "A=3,B=4");
    QList<QRectF> rects;
    for (const Report::Elemento &it : p.pages[0].items)
        if (it.band == Report::TipoBanda::Detail && it.kind == Report::Elemento::Tipo::Text)
            rects << it.rect;
    // The rectangles come in row order, so index 1 is the long description and index 2 the row of
    // group B.
    ASSERT_EQ(rects.size(), 3);
    EXPECT_GT(rects[1].height(), 40);                  // the long description wraps over several lines
    EXPECT_GE(rects[2].top(), rects[1].bottom() + 12); // the next band starts after it and a group footer
}

TEST_F(MotoreTest, StretchedTextsPushDownWhatIsBelowThemAndHiddenOnesGiveBackTheirPlace)
{
    const QString lungo = QStringLiteral("parola ").repeated(30);
    // The left column holds texts at y 5, 17, 29 and 41. "accanto" shares its height with "sotto"
    // but starts at x 150, to the right of the long text, so it has nothing to follow. "in fondo"
    // spans x 5 to 250 and lies under both columns.
    modello(QStringLiteral(
        "<band kind=\"title\" height=\"60\">"
        "<rect x=\"0\" y=\"0\" width=\"300\" height=\"56\" frame=\"all\" fullheight=\"true\"/>"
        "<text x=\"5\" y=\"5\" width=\"100\" height=\"10\" stretch=\"true\">%1</text>"
        "<text x=\"5\" y=\"17\" width=\"100\" height=\"10\" visible=\"1 = 2\">nascosta</text>"
        "<text x=\"5\" y=\"29\" width=\"100\" height=\"10\">sotto</text>"
        "<text x=\"150\" y=\"29\" width=\"100\" height=\"10\">accanto</text>"
        "<text x=\"5\" y=\"41\" width=\"245\" height=\"10\">in fondo</text>"
        "<line x1=\"0\" y1=\"60\" x2=\"300\" y2=\"60\" fullheight=\"true\"/></band>"
        "<band kind=\"summary\" height=\"20\"><text x=\"0\" y=\"0\" width=\"100\" height=\"10\">dopo</text></band>")
                .arg(lungo));
    const Report::ReportPreparato p = motore.prepara();
    ASSERT_EQ(p.pages.size(), 1);
    QHash<QString, QRectF> r;
    QList<QRectF> linee, riquadri;
    for (const Report::Elemento &it : p.pages[0].items) {
        // Items carry page coordinates. Taking off 40 points on the left and the top margin of 36
        // gives coordinates inside the title band, which can be compared with the template.
        if (it.kind == Report::Elemento::Tipo::Text)
            r[it.text] = it.rect.translated(-40, -36);
        else if (it.kind == Report::Elemento::Tipo::Line)
            linee << it.rect.translated(-40, -36);
        else
            riquadri << it.rect.translated(-40, -36);
    }
    const double crescita = r[lungo].height() - 10;
    ASSERT_GT(crescita, 30);
    // The hidden text is 10 points high and starts 2 points below the end of the one above it (5 +
    // 10 = 15, then 17), so 12 points are given back.
    EXPECT_FALSE(r.contains(QStringLiteral("nascosta")));
    // Below the long text: moved by its growth, less the hidden line and the gap above it.
    EXPECT_DOUBLE_EQ(r[QStringLiteral("sotto")].top(), 29 + crescita - 12);
    EXPECT_DOUBLE_EQ(r[QStringLiteral("accanto")].top(), 29); // nothing above it grew
    EXPECT_DOUBLE_EQ(r[QStringLiteral("in fondo")].top(), 41 + crescita - 12);
    // The band keeps the room under its lowest text; the frame and the rule follow it.
    const double banda = 60 + crescita - 12;
    ASSERT_EQ(linee.size(), 1);
    EXPECT_DOUBLE_EQ(linee[0].top(), banda);
    ASSERT_EQ(riquadri.size(), 1);
    // The frame was drawn to y 56 in a band of 60 and keeps that distance of 4 points from the
    // bottom of the grown band.
    EXPECT_DOUBLE_EQ(riquadri[0].bottom(), banda - 4);
    EXPECT_DOUBLE_EQ(r[QStringLiteral("dopo")].top(), banda);
}

TEST_F(MotoreTest, AnAmountTooWideForItsBoxIsDrawnWhole)
{
    // An amount is never cut. It is drawn at its own size if it fits; otherwise the font shrinks,
    // here from 10 to 7, and if that is still too wide the box grows as well.
    const struct
    {
        const char *testo;
        double larghezza;
        double corpo;   // expected font size
        bool cresce;    // the box grows to the left
    } casi[] = {
        {"12,50", 60, 10, false},
        {"999.999.999,99", 57, 7, false},
        {"-1.219.999.999.999,99", 57, 7, true},
    };
    for (const auto &c : casi) {
        modello(QStringLiteral("<band kind=\"summary\" height=\"20\"><text x=\"100\" y=\"0\" width=\"%1\" "
                               "height=\"14\" size=\"10\" align=\"right\">%2</text></band>")
                    .arg(c.larghezza)
                    .arg(QString::fromLatin1(c.testo)));
        const Report::ReportPreparato p = motore.prepara();
        const Report::Elemento &it = p.pages[0].items[0];
        EXPECT_EQ(s(it.text), c.testo);
        EXPECT_DOUBLE_EQ(it.fontSize, c.corpo) << c.testo;
        // The right edge is the same in each case, 40 for the page margin plus 100 for x plus the
        // width, so a column of amounts stays aligned even when one box grows.
        EXPECT_DOUBLE_EQ(it.rect.right(), 40 + 100 + c.larghezza) << c.testo;
        EXPECT_EQ(it.rect.width() > c.larghezza, c.cresce) << c.testo;
        EXPECT_LE(Report::larghezzaRiga(it, it.text), it.rect.width() + 1e-9) << c.testo;
    }
}

TEST_F(MotoreTest, AnEmptySourceStillPrintsTheOtherBands)
{
    modello(QStringLiteral(
        "<band kind=\"columnheader\" height=\"20\"><text x=\"0\" y=\"0\" width=\"100\" height=\"10\">Colonne</text></band>"
        "<band kind=\"detail\" source=\"Righe\" height=\"14\"><text x=\"0\" y=\"0\" width=\"100\" height=\"10\">[Righe.Nome]</text></band>"
        "<band kind=\"summary\" height=\"40\"><text x=\"0\" y=\"0\" width=\"100\" height=\"10\">Totale [FORMAT(SUM(Righe.Importo), '0.00')]</text></band>"));
    const Report::ReportPreparato p = motore.prepara();
    // Headings and summary do not wait for a row. SUM over no rows is 0, which the format prints
    // as 0,00.
    ASSERT_EQ(p.pages.size(), 1);
    EXPECT_TRUE(testi(p, Report::TipoBanda::Detail).isEmpty());
    EXPECT_EQ(s(testi(p, Report::TipoBanda::Summary).join(u',')), "Totale 0,00");
}

} // namespace
