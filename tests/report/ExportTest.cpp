// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Esportazione.h"
#include "report/ExportFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Report;

namespace {

// Compared as std::string, a mismatch is printed by the test library as readable text.
std::string s(const QString &q)
{
    return q.toStdString();
}

// A file that cannot be opened reads as empty, which then fails the check on its first bytes.
QByteArray leggi(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Output of a command-line reader; empty and a skip reason when it is not installed.
QString esegui(const QString &programma, const QStringList &argomenti, QString *manca)
{
    // manca is written only when the program is absent, so the caller must pass in an empty string
    // to tell the two cases apart.
    if (QStandardPaths::findExecutable(programma).isEmpty()) {
        *manca = programma + QLatin1String(" not installed");
        return {};
    }
    QProcess p;
    p.start(programma, argomenti);
    // The wait is limited to 60 seconds so that a reader that hangs cannot block the test run for
    // good.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Fails every write, as a full disk does.
class DispositivoGuasto : public QIODevice
{
protected:
    qint64 readData(char *, qint64) override { return -1; }
    // The device opens normally and -1 reports the error at the first write, so the failure arises
    // while exporting and not when opening.
    qint64 writeData(const char *, qint64) override { return -1; }
};

// The UTF-8 byte order mark, three bytes long. The text and CSV tests check for it and then drop
// it with mid(3).
QByteArray bom()
{
    return QByteArray("\xEF\xBB\xBF");
}

TEST(ExportFiles, EveryFormatReplacesAnExistingFileWhateverItsName)
{
    // The text case starts with ten blanks: the title stands at x 57, and 57 / 6 points per column
    // is 9.5, rounded to 10.
    const struct
    {
        FormatoEsportazione formato;
        const char *estensione;
        QByteArray inizio;
    } casi[] = {
        {FormatoEsportazione::Pdf, ".pdf", "%PDF-"},
        {FormatoEsportazione::Rtf, ".rtf", "{\\rtf1\\ansi\\ansicpg1252"},
        {FormatoEsportazione::Txt, ".txt", bom() + QByteArray("          Fattura n. 7/2024\r\n")},
        {FormatoEsportazione::Html, ".html", "<!DOCTYPE html>"},
        {FormatoEsportazione::Csv, ".csv", bom() + QByteArray("Descrizione;Quantit\xC3\xA0;Importo\r\n")},
    };
    QTemporaryDir dir;
    // One name for all: the content follows the format, not the name.
    const QString path = dir.filePath(QStringLiteral("fattura.pdf"));
    for (const auto &c : casi) {
        SCOPED_TRACE(c.estensione);
        EXPECT_EQ(s(estensione(c.formato)), c.estensione);
        // The file already holds recognisable text before each export, so appending to it or
        // leaving it in place would be noticed.
        QFile vecchio(path);
        ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("contenuto vecchio, molto piu lungo di quanto serva per riconoscerlo");
        vecchio.close();
        QString errore;
        ASSERT_TRUE(esporta(c.formato, ExportFixture::fattura(), path, &errore)) << s(errore);
        const QByteArray scritto = leggi(path);
        EXPECT_TRUE(scritto.startsWith(c.inizio)) << scritto.left(80).toStdString();
        EXPECT_FALSE(scritto.contains("contenuto vecchio"));
    }
    // Nothing else is left in the folder after five exports, so no temporary file stays beside the
    // result.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("fattura.pdf")});
}

TEST(ExportFiles, ReportsAFileThatCannotBeCreatedAndAFailedWrite)
{
    QTemporaryDir dir;
    // The folder "manca" is never made, so the file cannot be created in it.
    const QString path = dir.filePath(QStringLiteral("manca/fattura.rtf"));
    QString errore;
    EXPECT_FALSE(esporta(FormatoEsportazione::Rtf, ExportFixture::fattura(), path, &errore));
    EXPECT_EQ(s(errore), s(QStringLiteral("Cannot create file ") + QDir::toNativeSeparators(path)));

    DispositivoGuasto guasto;
    guasto.open(QIODevice::WriteOnly);
    for (FormatoEsportazione f : {FormatoEsportazione::Pdf, FormatoEsportazione::Csv}) {
        // Cleared so that the message compared belongs to this format and not to the one before.
        errore.clear();
        EXPECT_FALSE(esporta(f, ExportFixture::fattura(), &guasto, &errore));
        EXPECT_EQ(s(errore), "Stream write error");
    }
}

TEST(ExportPdf, OnePageEachAtItsSizeWithTitleAndReadableText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fattura.pdf"));
    QString errore;
    ASSERT_TRUE(esporta(FormatoEsportazione::Pdf, ExportFixture::fattura(), path, &errore)) << s(errore);

    QString manca;
    // The export itself is asserted before this point, so it is tested even where the reader is
    // not installed and the rest is skipped.
    const QString info = esegui(QStringLiteral("pdfinfo"), {path}, &manca);
    if (!manca.isEmpty())
        GTEST_SKIP() << s(manca);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << s(info);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Fattura 7/2024 – Rossi & C.\\n"))))
        << s(info);
    // The width is accepted as 595 or with decimals, since A4 is 595.28 points wide.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842 pts"))))
        << s(info);

    const QStringList pagine =
        esegui(QStringLiteral("pdftotext"),
               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")}, &manca)
            .split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so splitting two pages can leave an empty third
    // piece. At least two is what the indexing below needs.
    ASSERT_GE(pagine.size(), 2);
    for (const char *t : {"Fattura n. 7/2024", "Quantità", "Consulenza tecnica", "€ 1.200,00",
                          "Manutenzione; ore \"extra\"", "Pagina 1 di 2"})
        EXPECT_TRUE(pagine[0].contains(QString::fromUtf8(t))) << t << "\n" << s(pagine[0]);
    // The long description is looked for by its beginning and its end, because where it wraps
    // depends on the font.
    for (const char *t :
         {"Città: Forlì,", "collaudo finale", "€ 80,50", "Imponibile", "€ 1.562,21", "Pagina 2 di 2"})
        EXPECT_TRUE(pagine[1].contains(QString::fromUtf8(t))) << t << "\n" << s(pagine[1]);
    // "Totale" is printed on page two only, so finding it here would mean the pages were mixed.
    EXPECT_FALSE(pagine[0].contains(QStringLiteral("Totale")));
}

// Skips escaped characters: the document's groups must close.
bool graffeBilanciate(const QByteArray &rtf)
{
    // Counts open groups. A backslash skips the character after it, so "{a\}b}" goes to 1 and back
    // to 0 with the escaped brace ignored. A closing brace with no group open fails at once, since
    // a later opening one would otherwise hide it.
    int livello = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\')
            ++i;
        else if (rtf[i] == '{')
            ++livello;
        else if (rtf[i] == '}' && --livello < 0)
            return false;
    }
    return livello == 0;
}

TEST(ExportRtf, PositionedPagesWithEscapedText)
{
    ReportPreparato p = ExportFixture::fattura();
    // Added to page two: braces and a backslash that RTF must escape, two characters found in code
    // page 1252, and two that are not.
    p.pages[1].items << ExportFixture::testo(QStringLiteral("a{b}c\\d € à 日 가"), 57, 400, 300, 14,
                                             TipoBanda::Summary, 8);
    const QByteArray rtf = inRtf(p);

    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    EXPECT_TRUE(graffeBilanciate(rtf));
    EXPECT_TRUE(rtf.contains("{\\info{\\title Fattura 7/2024 \\'96 Rossi & C.}}"));
    // RTF measures in twentieths of a point: 595.28 x 20 gives 11906 and 841.89 x 20 gives 16838.
    // In the same way 57, 100 and 280 points become 1140, 2000 and 5600 in the position checked
    // below.
    EXPECT_TRUE(rtf.contains("\\pgwsxn11906\\pghsxn16838"));
    // Both pages are A4: one section, one page break.
    EXPECT_EQ(QString::fromLatin1(rtf).count(QRegularExpression(QStringLiteral("\\\\page(?![a-z])"))), 1);
    // "Descrizione" at 57 pt, 100 pt; "Importo" right-aligned in its box.
    EXPECT_TRUE(rtf.contains("\\pvpg\\phpg\\posx1140\\posy2000\\absw5600")) << rtf.toStdString();
    // Font sizes are in half points, so fs20 is 10 points, the size of a piece that sets none.
    EXPECT_TRUE(rtf.contains("\\qr\\f0\\fs20\\cf1 Importo\\par}"));
    EXPECT_TRUE(rtf.contains("\\b\\cf1 Fattura n. 7/2024\\par}"));
    EXPECT_TRUE(rtf.contains("Quantit\\'e0"));
    // Characters outside the code page are written as signed 16-bit numbers, with "?" for readers
    // that cannot show them. U+65E5 is 26085, while U+AC00 is 44032, past 32767, and becomes 44032
    // - 65536 = -21504.
    EXPECT_TRUE(rtf.contains(" a\\{b\\}c\\\\d \\'80 \\'e0 \\u26085? \\u-21504?\\par}"));
    // The line, the framed rectangle and the heading's fill and border as shapes.
    EXPECT_TRUE(rtf.contains("{\\sp{\\sn shapeType}{\\sv 20}}"));
    EXPECT_TRUE(rtf.contains("{\\sp{\\sn shapeType}{\\sv 1}}"));
    // The grey 230, 230, 230 packed into one number: 230 x 65536 + 230 x 256 + 230 = 15132390.
    EXPECT_TRUE(rtf.contains("{\\sp{\\sn fillColor}{\\sv 15132390}}"));
}

TEST(ExportText, PlacesThePiecesOfEachPageInReadingOrder)
{
    ReportPreparato p;
    Pagina uno;
    const int destra = Qt::AlignRight | Qt::AlignTop;
    using ExportFixture::testo;
    // The pieces are added out of order, lower ones before higher and right before left, so only
    // sorting by position gives the expected text. Rossi at 40 and Cliente at 41 are a point apart
    // and must still share a row.
    uno.items << testo(QStringLiteral("10,00"), 360, 100, 60, 12, TipoBanda::Summary, 3, destra)
              << testo(QStringLiteral("Totale"), 300, 100, 60, 12, TipoBanda::Summary, 3)
              << testo(QStringLiteral("X"), 60, 200, 20, 12, TipoBanda::Summary, 4)
              << testo(QStringLiteral("Descrizione lunga"), 0, 200, 200, 12, TipoBanda::Summary, 4)
              << testo(QStringLiteral("Nota"), 0, 130, 100, 40, TipoBanda::Summary, 3,
                       Qt::AlignLeft | Qt::AlignVCenter)
              << testo(QStringLiteral("Rossi"), 60, 40, 100, 12, TipoBanda::PageHeader, 0)
              << testo(QStringLiteral("Cliente"), 0, 41, 50, 12, TipoBanda::PageHeader, 0);
    Pagina due;
    due.items << testo(QStringLiteral("Alfa beta gamma delta"), 0, 30, 70, 60, TipoBanda::Detail, 5);
    // The box of 70 points holds 11 columns. "Alfa beta gamma" needs 15 and breaks before the last
    // word, while "gamma delta" fits exactly.
    due.items.last().wrap = true;
    p.pages << uno << due;

    const QStringList righe = QString::fromUtf8(inTesto(p).mid(3)).split(QStringLiteral("\r\n"));
    // Rounded to rows of 12, the heights 40, 100 and 200 give 3, 8 and 17, so the text starts at
    // the first used row and the others follow 5 and 14 rows later. "10,00" ends at column 70, its
    // box's right edge at 420. X belongs at column 10, but the 17 letters before it push it on
    // past one blank. The form feed opens page two, and the last empty entry comes from the final
    // line break.
    const QStringList attese = {
        QStringLiteral("Cliente   Rossi"), // rows of 12 pt, columns of 6 pt
        {},
        {},
        {},
        {},
        QStringLiteral("                                                  Totale         10,00"),
        {},
        {},
        {},
        QStringLiteral("Nota"), // its text sits in the middle of its box
        {},
        {},
        {},
        {},
        QStringLiteral("Descrizione lunga X"), // pieces never overlap
        QStringLiteral("\fAlfa beta"),
        QStringLiteral("gamma delta"),
        {},
    };
    // Joined into one string, a difference shows the whole layout at once, blank rows included.
    EXPECT_EQ(s(righe.join(QLatin1Char('|'))), s(attese.join(QLatin1Char('|'))));
    EXPECT_TRUE(inTesto(p).startsWith(bom()));
}

TEST(ExportHtml, OneEscapedSheetPerPage)
{
    ReportPreparato p = ExportFixture::fattura();
    // Text that looks like markup, so it must come out escaped and not as a tag.
    p.pages[0].items << ExportFixture::testo(QStringLiteral("<b>Rossi & \"C\"</b>"), 57, 60, 300, 14,
                                             TipoBanda::PageHeader, 0);
    const QString html = QString::fromUtf8(inHtml(p));

    EXPECT_TRUE(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Fattura 7/2024 – Rossi &amp; C.</title>")));
    // The sheet's size is written in points and must appear once for each of the two pages.
    EXPECT_EQ(html.count(QStringLiteral("<div class=\"pagina\" style=\"width:595.28pt;height:841.89pt\">")),
              2);
    EXPECT_TRUE(html.contains(QStringLiteral(">&lt;b&gt;Rossi &amp; &quot;C&quot;&lt;/b&gt;</div>")));
    // The title is bold on both pages, so this also requires bold to be written by some means
    // other than a plain b tag.
    EXPECT_FALSE(html.contains(QStringLiteral("<b>")));
    EXPECT_TRUE(html.contains(QStringLiteral("left:410pt;top:120pt;width:120pt;height:14pt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("text-align:right;")));
    EXPECT_TRUE(html.contains(QStringLiteral(">€ 1.200,00</div>")));
    // 230 is e6 in hexadecimal.
    EXPECT_TRUE(html.contains(QStringLiteral("background:#e6e6e6;")));
    EXPECT_TRUE(html.contains(QStringLiteral("border-bottom:0.5pt solid #000000;")));
    EXPECT_TRUE(html.contains(QStringLiteral("<line x1=\"57pt\" y1=\"152pt\" x2=\"530pt\" y2=\"152pt\"")));
    EXPECT_EQ(html.count(QStringLiteral("class=\"t a\"")), 1); // the wrapped description
}

TEST(ExportCsv, OneLinePerPrintedRowWithTheHeadingsOnce)
{
    // Only column headings, detail and summary rows reach the CSV. The title, the page footers,
    // the line and the rectangle give no row, and the headings repeated on page two are left out.
    const QByteArray csv = inCsv(ExportFixture::fattura());
    ASSERT_TRUE(csv.startsWith(bom()));
    const QStringList righe = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
    // The wrapped description stays on one line. The second detail row ends with a semicolon
    // because its amount is empty, and the two summary lines become two rows although they share a
    // band instance.
    const QStringList attese = {
        QStringLiteral("Descrizione;Quantità;Importo"),
        QStringLiteral("Consulenza tecnica;2;€ 1.200,00"),
        QStringLiteral("\"Manutenzione; ore \"\"extra\"\"\";1;"),
        QStringLiteral(
            "Città: Forlì, installazione dell'impianto nella sede di via Roma con collaudo finale;1;€ 80,50"),
        QStringLiteral("Imponibile;€ 1.280,50"),
        QStringLiteral("Totale;€ 1.562,21"),
        {},
    };
    EXPECT_EQ(s(righe.join(QLatin1Char('|'))), s(attese.join(QLatin1Char('|'))));
}

} // namespace
