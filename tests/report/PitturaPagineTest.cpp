// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/PitturaPagine.h"
#include "report/ExportFixture.h"
#include "report/Stampa.h"
#include "support/InterazioneScriptata.h"

#include <QImage>
#include <QPageRanges>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Report;

namespace {

// Checks how report pages are measured, painted and printed. The text tests build items with the
// helper below and compare widths, wrapped heights and line breaks. The page test draws into an
// image and looks at pixels, and the printing tests choose pages and write a PDF whose pages
// pdfinfo counts. There is no shared fixture: each test makes its own items, page or printer. Two
// of them depend on the machine and skip themselves, one when printers are installed and one when
// pdfinfo is missing.
Elemento corpo(const QString &testo, double size = 10)
{
    Elemento i;
    i.text = testo;
    i.fontSize = size;
    return i;
}

TEST(PainterText, MeasuresTheSameAtEverySize)
{
    // Unhinted design metrics: no rounding to device pixels, so twice the size is twice the width.
    const QString testo = QStringLiteral("Consulenza tecnica € 1.200,00 – àèìòù");
    const double w10 = larghezzaRiga(corpo(testo), testo);
    const double w20 = larghezzaRiga(corpo(testo, 20), testo);
    const double w7 = larghezzaRiga(corpo(testo, 7.5), testo);
    ASSERT_GT(w10, 50);
    EXPECT_NEAR(w20, 2 * w10, w10 * 1e-3);
    EXPECT_NEAR(w7, 0.75 * w10, w10 * 1e-3);

    const Elemento due = corpo(QStringLiteral("Alfa beta"));
    const double riga = altezzaTestoACapo(due, 1000);
    ASSERT_GT(riga, 10);
    EXPECT_LT(riga, 13);
    const double intera = larghezzaRiga(due, due.text);
    // A width equal to the text's own must still hold it on one line. Half a point less breaks it
    // at the space and doubles the height, so the comparison has to include the exact width.
    EXPECT_DOUBLE_EQ(altezzaTestoACapo(due, intera), riga);
    EXPECT_DOUBLE_EQ(altezzaTestoACapo(due, intera - 0.5), 2 * riga);
    EXPECT_DOUBLE_EQ(altezzaTestoACapo(corpo(QStringLiteral("Alfa\nbeta")), 1000), 2 * riga);
    EXPECT_EQ(altezzaTestoACapo(corpo(QString()), 100), 0);
    // Painting breaks where measuring does.
    Elemento box = due;
    box.wrap = true;
    box.rect = QRectF(0, 0, intera - 0.5, 100);
    const QList<RigaTesto> righe = righeTesto(box);
    ASSERT_EQ(righe.size(), 2);
    EXPECT_EQ(righe[0].testo, QStringLiteral("Alfa"));
    EXPECT_DOUBLE_EQ(righe[1].rect.top(), riga);
}

// Counts the dark pixels of a zone. QRect's right() and bottom() name the last pixel inside, hence
// the <= in both loops. Pale pixels, grey 200 and above, do not count, which leaves out the faint
// edges of smoothed letters.
int inchiostro(const QImage &img, const QRect &zona)
{
    int n = 0;
    for (int y = zona.top(); y <= zona.bottom(); ++y)
        for (int x = zona.left(); x <= zona.right(); ++x)
            if (qGray(img.pixel(x, y)) < 200)
                ++n;
    return n;
}

TEST(PainterPage, ScalesPointsIntoTheTargetAndClipsText)
{
    Pagina page;
    page.size = QSizeF(100, 100);
    Elemento rosso;
    rosso.kind = Elemento::Tipo::Rect;
    rosso.rect = QRectF(10, 10, 20, 20);
    rosso.fill = Qt::red;
    Elemento lungo = corpo(QStringLiteral("Testo troppo lungo per la sua casella"));
    lungo.rect = QRectF(10, 50, 30, 14);
    page.items << rosso << lungo;

    QImage img(400, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner block ends the painter, so the drawing is finished before the pixels are read.
        QPainter p(&img);
        // The page of 100 points lands on 200 pixels starting at 100, so a point p becomes 100 +
        // 2p. The red square from 10 to 30 covers 120 to 160: pixels 121 and 140 are inside, 118
        // and 162 outside.
        dipingiPagina(page, p, QRectF(100, 100, 200, 200)); // 2 pixels per point
    }
    EXPECT_EQ(img.pixel(140, 140), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(121, 121), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(118, 140), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(162, 140), qRgb(255, 255, 255));
    // The text inks its box (x 120..180, y 200..228) and nothing to its right.
    EXPECT_GT(inchiostro(img, QRect(120, 200, 60, 28)), 50);
    EXPECT_EQ(inchiostro(img, QRect(181, 195, 120, 40)), 0);
}

QString pdfinfo(const QString &path)
{
    // If the tool fails or prints nothing the result is an empty string, and the search for the
    // page count then fails in the caller.
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(PainterStampa, NoPrinterMeansNoDialogAndNoFailure)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    InterazioneScriptata ui; // expects no question at all
    QPrinter printer;
    EXPECT_TRUE(stampa(ExportFixture::fattura(), ui, nullptr, printer, 1));
    EXPECT_TRUE(stampa(ReportPreparato(), ui, nullptr, printer, 1));
}

TEST(PainterStampa, ChoosesThePagesOfTheDialog)
{
    QPrinter printer;
    const auto scelte = [&](QPrinter::PrintRange range) {
        printer.setPrintRange(range);
        // The arguments stand for a report of 4 pages with page 3 on show, which is why
        // CurrentPage gives 3.
        return pagineScelte(printer, 4, 3);
    };
    EXPECT_EQ(scelte(QPrinter::AllPages), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(scelte(QPrinter::CurrentPage), (QList<int>{3}));
    // The range runs past the end of the report: of 3-7 just 3 and 4 exist, and the rest is
    // dropped without an error.
    printer.setPageRanges(QPageRanges::fromString(QStringLiteral("1,3-7")));
    EXPECT_EQ(scelte(QPrinter::PageRange), (QList<int>{1, 3, 4}));
    printer.setPageOrder(QPrinter::LastPageFirst);
    EXPECT_EQ(scelte(QPrinter::PageRange), (QList<int>{4, 3, 1}));
}

TEST(PainterStampa, PrintsTheChosenPagesInTheChosenCopies)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "pdfinfo not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stampa.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setCopyCount(3);
    // Page 9 does not exist and is passed over, so two pages in three copies make the 6 pages
    // expected.
    ASSERT_TRUE(stampaPagine(ExportFixture::fattura(), printer, {2, 1, 9}));
    EXPECT_TRUE(pdfinfo(path).contains(QRegularExpression(QStringLiteral("Pages:\\s+6\\n"))))
        << pdfinfo(path).toStdString();
}

} // namespace
