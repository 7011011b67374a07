// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/AnteprimaReport.h"
#include "report/ExportFixture.h"

#include <QContextMenuEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the preview widget through its commands, window resizes and mouse events, and checks
// zoom, current page, scroll position and signals. The helper below makes a report of a given
// length by repeating the last page of the sample invoice and cutting the surplus; the fixture
// loads three pages before each test. Tests that need real window geometry show the widget first
// and let pending events run, while the others work on it unshown. The last test renders the
// viewport into an image to find places left unpainted.
Report::ReportPreparato pagine(int numero)
{
    Report::ReportPreparato p = ExportFixture::fattura();
    while (p.pages.size() < numero)
        p.pages << p.pages.last();
    p.pages.resize(numero);
    return p;
}

class PreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        anteprima.resize(700, 500);
        anteprima.impostaReport(pagine(3));
    }
    AnteprimaReport anteprima;
};

TEST_F(PreviewTest, ZoomStepsStopAtTheirLimits)
{
    struct Caso
    {
        double inizio;
        bool avanti;
        QList<double> passi; // zoom after each press, the last one repeats: nothing more happens
    };
    // From 120 to 800 in steps of 20, then 800 once more for the press at the limit that must
    // change nothing.
    QList<double> finoA800;
    for (double z = 120; z <= 800; z += 20)
        finoA800 << z;
    finoA800 << 800;
    // The limit is checked before the step and not on its result. Below 800 a step up is still
    // allowed, so 790 ends at 810; above 20 a step down is allowed, so 25 ends at 5 and 30 at 10.
    const Caso casi[] = {
        {100, true, finoA800}, {790, true, {810, 810}}, {100, false, {80, 60, 40, 20, 20}},
        {25, false, {5, 5}},   {30, false, {10, 10}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(testing::Message() << c.inizio << (c.avanti ? " Avanti" : " Indietro"));
        anteprima.zoomFisso(c.inizio);
        QList<double> visti;
        for (qsizetype i = 0; i < c.passi.size(); ++i) {
            c.avanti ? anteprima.zoomAvanti() : anteprima.zoomIndietro();
            visti << anteprima.zoom();
        }
        EXPECT_EQ(visti, c.passi);
        EXPECT_FALSE(anteprima.modoLarghezzaPagina());
    }
}

TEST_F(PreviewTest, PageWidthFollowsResizesUntilAZoomFixesIt)
{
    anteprima.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anteprima));
    QSignalSpy zoom(&anteprima, &AnteprimaReport::zoomCambiato);
    anteprima.larghezzaPagina();
    // Lets the layout react to the new mode before the zoom is read.
    QCoreApplication::processEvents();
    const double stretta = anteprima.zoom();
    EXPECT_TRUE(anteprima.modoLarghezzaPagina());
    // The page fills the view's width, margins aside, with no horizontal scrolling.
    const int vista = anteprima.viewport()->width();
    // The view keeps 20 pixels of margin across the width; the tolerance of 2 absorbs rounding to
    // whole pixels.
    EXPECT_NEAR(anteprima.rettangoloPagina(1).width(), vista - 20, 2);
    EXPECT_FALSE(anteprima.horizontalScrollBar()->isVisible());

    anteprima.resize(1000, 500);
    QCoreApplication::processEvents();
    const double larga = anteprima.zoom();
    EXPECT_GT(larga, stretta);
    // The margins do not scale with the window, so the zoom grows with the width less its 20
    // pixels and not with the width itself.
    EXPECT_NEAR(larga / stretta, (anteprima.viewport()->width() - 20.0) / (vista - 20), 0.01);
    // One signal for entering the page-width mode and one for the resize.
    EXPECT_EQ(zoom.size(), 2);

    anteprima.zoomAvanti();
    // The step starts from the fitted zoom as it is, without rounding it first, and ends the
    // page-width mode. The next resize therefore leaves the zoom alone.
    EXPECT_DOUBLE_EQ(anteprima.zoom(), larga + 20);
    EXPECT_FALSE(anteprima.modoLarghezzaPagina());
    anteprima.resize(800, 500);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(anteprima.zoom(), larga + 20);
}

TEST_F(PreviewTest, PagesChangeOnlyInsideTheirRange)
{
    QSignalSpy pagina(&anteprima, &AnteprimaReport::paginaCambiata);
    const struct
    {
        void (AnteprimaReport::*comando)();
        int attesa;
    } passi[] = {
        {&AnteprimaReport::paginaPrecedente, 1}, {&AnteprimaReport::paginaSuccessiva, 2},
        {&AnteprimaReport::paginaSuccessiva, 3}, {&AnteprimaReport::paginaSuccessiva, 3},
        {&AnteprimaReport::paginaPrecedente, 2},
    };
    for (const auto &p : passi) {
        (anteprima.*p.comando)();
        EXPECT_EQ(anteprima.paginaCorrente(), p.attesa);
    }
    // Five commands but three changes: going back from page 1 and forward from page 3 emit
    // nothing.
    EXPECT_EQ(pagina.size(), 3);
    // The current page is brought into view.
    EXPECT_EQ(anteprima.rettangoloPagina(2).top(), 10);
}

TEST_F(PreviewTest, NewPagesResetTheViewAndNoPagesKeepIt)
{
    anteprima.zoomFisso(250);
    anteprima.paginaSuccessiva();
    // A report without pages is ignored: pages, position and zoom stay as they were.
    anteprima.impostaReport(Report::ReportPreparato());
    EXPECT_EQ(anteprima.numeroPagine(), 3);
    EXPECT_EQ(anteprima.paginaCorrente(), 2);
    EXPECT_DOUBLE_EQ(anteprima.zoom(), 250);

    anteprima.larghezzaPagina();
    // A report with pages starts afresh, at page 1, zoom 100 and the scroll bars at zero, even
    // when the view was in page-width mode.
    anteprima.impostaReport(pagine(2));
    EXPECT_EQ(anteprima.numeroPagine(), 2);
    EXPECT_EQ(anteprima.paginaCorrente(), 1);
    EXPECT_DOUBLE_EQ(anteprima.zoom(), 100);
    EXPECT_FALSE(anteprima.modoLarghezzaPagina());
    EXPECT_EQ(anteprima.verticalScrollBar()->value(), 0);
    EXPECT_EQ(anteprima.horizontalScrollBar()->value(), 0);
}

TEST_F(PreviewTest, ClicksPickThePageAndAskForTheMenu)
{
    anteprima.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anteprima));
    anteprima.zoomFisso(20); // all three pages in view
    const QRect seconda = anteprima.rettangoloPagina(2);
    ASSERT_TRUE(anteprima.viewport()->rect().contains(seconda));
    QTest::mouseClick(anteprima.viewport(), Qt::LeftButton, {}, seconda.center());
    EXPECT_EQ(anteprima.paginaCorrente(), 2);
    // This point lies in the margin around the pages, so the click picks no page and the current
    // one stays.
    QTest::mouseClick(anteprima.viewport(), Qt::LeftButton, {}, QPoint(2, 2)); // the grey ground
    EXPECT_EQ(anteprima.paginaCorrente(), 2);

    QSignalSpy menu(&anteprima, &AnteprimaReport::menuContestuale);
    // The event carries two positions, one inside the viewport and one on the screen. The signal
    // has to pass on the screen position, which is where a menu is opened, so the two are made
    // different.
    QContextMenuEvent destro(QContextMenuEvent::Mouse, seconda.center(), QPoint(321, 123));
    QCoreApplication::sendEvent(anteprima.viewport(), &destro);
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu[0][0].toPoint(), QPoint(321, 123));

    // A preview that was given no report asks for no menu.
    AnteprimaReport vuota;
    QSignalSpy nessuno(&vuota, &AnteprimaReport::menuContestuale);
    QContextMenuEvent altro(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QCoreApplication::sendEvent(vuota.viewport(), &altro);
    EXPECT_EQ(nessuno.size(), 0);
}

} // namespace

// The viewport's background is not filled before it is painted: the painting covers all of it,
// grey around the pages, empty or scrolled.
TEST_F(PreviewTest, ThePaintingCoversTheWholeViewport)
{
    // The image is filled with a magenta that is not expected in a page, so a pixel that still has
    // it after rendering was not painted.
    const QColor traccia(255, 0, 255);
    const auto nonCoperti = [&] {
        QImage img(anteprima.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(traccia);
        anteprima.viewport()->render(&img);
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixelColor(x, y) == traccia;
        return n;
    };
    anteprima.verticalScrollBar()->setValue(anteprima.verticalScrollBar()->maximum() / 2);
    EXPECT_EQ(nonCoperti(), 0);
    anteprima.svuota();
    EXPECT_EQ(nonCoperti(), 0);
    QImage vuota(anteprima.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    anteprima.viewport()->render(&vuota);
    EXPECT_EQ(vuota.pixelColor(vuota.width() / 2, vuota.height() / 2), QColor(128, 128, 128));
}
