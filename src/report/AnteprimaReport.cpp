// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/AnteprimaReport.h"

#include "report/Motore.h"
#include "report/PitturaPagine.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace {

// Shows report pages one below the other in a view that scrolls and zooms. The pages come from
// m_report or, when set, from m_preparazione, which makes them gradually; m_resto, while set, is a
// callback that will replace a lone first page with the whole preparation. disponi() turns page
// sizes and m_zoom into the rectangles of m_pagine, which painting, hit tests and page jumps
// share, so it must run after a change of pages, zoom or viewport size. While the view is visible,
// m_lavoro prepares pages in short slices.
constexpr int kMargine = 10; // pixels around and between the pages
const QColor kSfondo(128, 128, 128);

} // namespace

AnteprimaReport::AnteprimaReport(QWidget *parent) : QAbstractScrollArea(parent)
{
    // With the vertical bar always there, the width the page width zoom fills does not
    // change with the zoom it computes.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    // paintEvent covers all it is asked to paint: the viewport's background is not filled
    // first, a whole window's area drawn twice at every start.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // An interval of 0 fires whenever the event loop has handled what was waiting, so input and
    // painting get their turn between slices.
    m_lavoro.setInterval(0);
    connect(&m_lavoro, &QTimer::timeout, this, &AnteprimaReport::preparaUnPo);
    disponi();
}

void AnteprimaReport::svuota()
{
    m_resto = nullptr;
    m_preparazione.reset();
    m_lavoro.stop();
    m_report = {};
    // Pages count from 1; 0 means that there is none.
    m_corrente = 0;
    disponi();
    viewport()->update();
    emit paginaCambiata(0);
}

void AnteprimaReport::impostaReport(const Report::ReportPreparato &report)
{
    if (report.isEmpty())
        return;
    // What is left of the previous report must go: the readers prefer m_preparazione to m_report,
    // and a pending m_resto would later replace the new pages.
    m_resto = nullptr;
    m_preparazione.reset();
    m_lavoro.stop();
    m_report = report;
    mostraDallInizio();
}

// New pages: the first one at 100 %, from its top left corner.
void AnteprimaReport::mostraDallInizio()
{
    const double prima = m_zoom;
    m_corrente = 1;
    m_zoom = 100;
    m_larghezzaPagina = false;
    disponi();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    viewport()->update();
    if (m_zoom != prima)
        emit zoomCambiato(m_zoom);
    emit paginaCambiata(m_corrente);
}

void AnteprimaReport::impostaPreparazione(std::shared_ptr<Report::PreparazioneGraduale> preparazione)
{
    if (!preparazione || preparazione->numeroPagine() == 0)
        return;
    m_resto = nullptr;
    m_report = {};
    m_preparazione = std::move(preparazione);
    // The first page is made at once so that it is ready for the first painting. If the view is
    // still hidden, showEvent() starts the timer for the others.
    m_preparazione->preparaFino(1);
    if (isVisible() && !m_preparazione->completa())
        m_lavoro.start();
    mostraDallInizio();
}

void AnteprimaReport::impostaPrimaPagina(const Report::ReportPreparato &primaPagina,
                                         std::function<std::shared_ptr<Report::PreparazioneGraduale>()> resto)
{
    if (primaPagina.isEmpty())
        return;
    m_preparazione.reset();
    m_lavoro.stop();
    m_report = primaPagina;
    m_resto = std::move(resto);
    // A timer set by paintEvent() for an earlier first page then finds another number and does
    // nothing.
    ++m_primaPaginaN;
    mostraDallInizio();
}

// Const because const readers such as numeroPagine() call it, yet through the cast it can run the
// callback, lay the pages out anew and emit paginaCambiata(). Without m_resto it does nothing.
void AnteprimaReport::completa() const
{
    // Asked for by readers of the pages too: what they read is then the whole preparation.
    if (m_resto)
        const_cast<AnteprimaReport *>(this)->prendiResto();
}

void AnteprimaReport::prendiResto()
{
    // m_resto is emptied before the call because disponi() below reaches completa() again through
    // numeroPagine(); with m_resto still set, that would run the callback a second time.
    const auto resto = std::exchange(m_resto, nullptr);
    std::shared_ptr<Report::PreparazioneGraduale> preparazione = resto();
    // Nothing came: the first page stays as the whole report, and the callback is not tried again.
    if (!preparazione || preparazione->numeroPagine() == 0)
        return;
    m_report = {};
    m_preparazione = std::move(preparazione);
    m_preparazione->preparaFino(1);
    if (isVisible() && !m_preparazione->completa())
        m_lavoro.start();
    // The user may have scrolled the first page already, so the position is kept, unlike in
    // mostraDallInizio().
    const int h = horizontalScrollBar()->value(), v = verticalScrollBar()->value();
    disponi();
    horizontalScrollBar()->setValue(h);
    verticalScrollBar()->setValue(v);
    viewport()->update();
    // The current page is the same, but the total may have grown, so listeners are told.
    emit paginaCambiata(m_corrente);
}

// While m_resto is pending only the pages at hand are laid out. numeroPagine() would call
// completa() and so prepare the rest before the first page is painted.
int AnteprimaReport::pagineDaDisporre() const
{
    return m_resto ? int(m_report.pages.size()) : numeroPagine();
}

const Report::ReportPreparato &AnteprimaReport::preparato() const
{
    completa();
    if (!m_preparazione)
        return m_report;
    // Makes every page still missing before returning, so on a long report the caller waits here.
    m_preparazione->preparaTutto();
    return m_preparazione->pagine();
}

int AnteprimaReport::numeroPagine() const
{
    completa();
    return m_preparazione ? m_preparazione->numeroPagine() : int(m_report.pages.size());
}

QSizeF AnteprimaReport::dimensionePagina(int indice) const
{
    return m_preparazione ? m_preparazione->dimensione(indice) : m_report.pages[indice].size;
}

const Report::Pagina &AnteprimaReport::pagina(int indice)
{
    if (!m_preparazione)
        return m_report.pages[indice];
    // preparaFino() takes a count, not an index: index 4 needs 5 pages. If fewer come, the static
    // empty page gives the caller a valid reference.
    m_preparazione->preparaFino(indice + 1);
    const Report::ReportPreparato &fatte = m_preparazione->pagine();
    static const Report::Pagina vuota;
    return indice < fatte.pages.size() ? fatte.pages[indice] : vuota;
}

// A few milliseconds of pages at a time: the preview stays quick to scroll and to close.
void AnteprimaReport::preparaUnPo()
{
    if (!m_preparazione || m_preparazione->completa()) {
        m_lavoro.stop();
        return;
    }
    QElapsedTimer tempo;
    tempo.start();
    // The time is checked between pages, so a call makes at least one page, and a slow page can
    // run past the 10 ms.
    while (!m_preparazione->completa() && tempo.elapsed() < 10)
        m_preparazione->preparaFino(m_preparazione->pronte() + 1);
}

void AnteprimaReport::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    if (m_preparazione && !m_preparazione->completa())
        m_lavoro.start();
}

void AnteprimaReport::hideEvent(QHideEvent *event)
{
    QAbstractScrollArea::hideEvent(event);
    // What the first page stood for is there when the preview closes, seen or not.
    completa();
    // Comes after completa(), which can start the timer. What is still missing waits for
    // showEvent() or for a reader.
    m_lavoro.stop();
}

void AnteprimaReport::zoomFisso(double percento)
{
    // Keeps out zero, negative values, infinity and NaN, for which the comparison is false. The
    // limits of the zoom steps are not applied here.
    if (percento > 0 && std::isfinite(percento))
        impostaZoom(percento, false);
}

void AnteprimaReport::larghezzaPagina()
{
    impostaZoom(0, true);
}

void AnteprimaReport::zoomAvanti()
{
    if (m_zoom >= 800)
        return;
    // Passing false also ends the page width mode, so a later resize leaves the zoom alone.
    impostaZoom(m_zoom + 20, false);
}

void AnteprimaReport::zoomIndietro()
{
    if (m_zoom <= 20)
        return;
    impostaZoom(m_zoom - 20, false);
}

void AnteprimaReport::mostraPagina(int numero)
{
    // Page 1 is accepted without asking numeroPagine() while m_resto is pending, as that would
    // prepare the rest. Another number from 1 up does ask, and so can reach pages that were not
    // laid out before.
    if (numero < 1 || numero > (m_resto && numero == 1 ? 1 : numeroPagine()))
        return;
    const bool cambiata = numero != m_corrente;
    m_corrente = numero;
    // The margin above the page stays visible; the scroll bar limits the value to its range near
    // the end.
    verticalScrollBar()->setValue(qRound(m_pagine[numero - 1].top()) - kMargine);
    viewport()->update();
    if (cambiata)
        emit paginaCambiata(m_corrente);
}

void AnteprimaReport::paginaPrecedente()
{
    mostraPagina(m_corrente - 1);
}

void AnteprimaReport::paginaSuccessiva()
{
    mostraPagina(m_corrente + 1);
}

QRect AnteprimaReport::rettangoloPagina(int numero) const
{
    if (numero < 1 || numero > m_pagine.size())
        return {};
    return m_pagine[numero - 1].translated(origine()).toAlignedRect();
}

// Gives the page number from 1, or 0 for a point in the margins or between pages.
int AnteprimaReport::paginaIn(const QPoint &puntoViewport) const
{
    const QPointF p = QPointF(puntoViewport - origine());
    for (qsizetype i = 0; i < m_pagine.size(); ++i)
        if (m_pagine[i].contains(p))
            return int(i + 1);
    return 0;
}

double AnteprimaReport::pixelPerPunto() const
{
    // A point is 1/72 inch: at 100 % and 96 dpi it is 1.333 pixels, so a page 600 points wide
    // takes 800.
    return m_zoom / 100.0 * viewport()->logicalDpiX() / 72.0;
}

double AnteprimaReport::zoomLarghezzaPagina() const
{
    const Report::Pagina tipo;
    const QSizeF pagina = m_corrente >= 1 ? dimensionePagina(m_corrente - 1) : tipo.size;
    // A viewport 820 pixels wide leaves 800, which at 96 dpi gives a page of 600 points a zoom of
    // 100.
    const double larghezza = viewport()->width() - 2 * kMargine;
    if (pagina.width() <= 0 || larghezza <= 0)
        return m_zoom;
    // Rounded down a little so the page never needs the horizontal bar.
    return std::floor(larghezza / (pagina.width() * viewport()->logicalDpiX() / 72.0) * 100.0 * 1000.0) /
           1000.0;
}

void AnteprimaReport::impostaZoom(double percento, bool larghezzaPagina)
{
    const double prima = m_zoom;
    m_larghezzaPagina = larghezzaPagina;
    m_zoom = larghezzaPagina ? zoomLarghezzaPagina() : percento;
    if (m_zoom == prima)
        return;
    // Keep the middle of the view on the same spot of the pages.
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    const QSize vista = viewport()->size();
    // The middle is kept as a fraction, taken before disponi() changes m_contenuto. With content
    // 1000 wide, a view of 400 and the bar at 100, it is 0.3; when the content grows to 2000 the
    // bar goes to 600 - 200 = 400.
    const double fx = m_contenuto.width() > 0 ? (h->value() + vista.width() / 2.0) / m_contenuto.width() : 0;
    const double fy =
        m_contenuto.height() > 0 ? (v->value() + vista.height() / 2.0) / m_contenuto.height() : 0;
    disponi();
    h->setValue(qRound(fx * m_contenuto.width() - vista.width() / 2.0));
    v->setValue(qRound(fy * m_contenuto.height() - vista.height() / 2.0));
    viewport()->update();
    emit zoomCambiato(m_zoom);
}

void AnteprimaReport::disponi()
{
    const double ppp = pixelPerPunto();
    m_pagine.clear();
    double larghezzaMassima = 0;
    const int pagine = pagineDaDisporre();
    // The widest page must be known first, since the second loop centres each page in that width.
    for (int i = 0; i < pagine; ++i)
        larghezzaMassima = qMax(larghezzaMassima, dimensionePagina(i).width() * ppp);
    const double larghezza = std::ceil(larghezzaMassima) + 2 * kMargine;
    double y = kMargine;
    for (int i = 0; i < pagine; ++i) {
        const QSizeF pagina = dimensionePagina(i);
        const QSizeF dimensione(pagina.width() * ppp, pagina.height() * ppp);
        m_pagine.append(QRectF(QPointF(std::floor((larghezza - dimensione.width()) / 2), y), dimensione));
        // Rounded up so that the next page starts on a whole pixel.
        y = std::ceil(y + dimensione.height()) + kMargine;
    }
    m_contenuto = m_pagine.isEmpty() ? QSize() : QSize(int(larghezza), int(y));
    const QSize vista = viewport()->size();
    // Content 1000 wide in a view of 400 scrolls from 0 to 600; content that fits gets the range 0
    // to 0.
    horizontalScrollBar()->setRange(0, qMax(0, m_contenuto.width() - vista.width()));
    horizontalScrollBar()->setPageStep(vista.width());
    verticalScrollBar()->setRange(0, qMax(0, m_contenuto.height() - vista.height()));
    verticalScrollBar()->setPageStep(vista.height());
}

// The offset from the coordinates of m_pagine to those of the viewport: painting adds it and
// paginaIn() takes it away.
QPoint AnteprimaReport::origine() const
{
    const int vistaL = viewport()->width();
    // Narrower than the view: centred, no horizontal scrolling.
    const int x =
        m_contenuto.width() < vistaL ? (vistaL - m_contenuto.width()) / 2 : -horizontalScrollBar()->value();
    return QPoint(x, -verticalScrollBar()->value());
}

void AnteprimaReport::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), kSfondo);
    const QPointF o = origine();
    for (qsizetype i = 0; i < m_pagine.size(); ++i) {
        const QRectF r = m_pagine[i].translated(o);
        // Pages outside the area to paint are skipped before pagina() is called, which would
        // prepare them and all those before. The 2 extra pixels take in the shadow.
        if (!r.toAlignedRect().adjusted(-2, -2, 2, 2).intersects(event->rect()))
            continue;
        painter.fillRect(r.translated(2, 2), QColor(64, 64, 64)); // a thin shadow
        painter.fillRect(r, Qt::white);
        Report::dipingiPagina(pagina(int(i)), painter, r);
    }
    // The first page is on the screen: the rest is prepared once this drawing is shown.
    if (m_resto)
        QTimer::singleShot(0, this, [this, n = m_primaPaginaN] {
            if (n == m_primaPaginaN)
                completa();
        });
}

void AnteprimaReport::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_larghezzaPagina)
        impostaZoom(0, true);
    // Needed even after impostaZoom(), which returns before the layout when the zoom is unchanged:
    // the scroll ranges depend on the viewport size.
    disponi();
}

void AnteprimaReport::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const int pagina = paginaIn(event->position().toPoint());
        if (pagina > 0 && pagina != m_corrente) {
            // The clicked page becomes the current one without scrolling, unlike in
            // mostraPagina().
            m_corrente = pagina;
            viewport()->update();
            emit paginaCambiata(m_corrente);
        }
        event->accept();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void AnteprimaReport::contextMenuEvent(QContextMenuEvent *event)
{
    // numeroPagine() also fetches the pending rest, so the menu opens on the whole report. An
    // ignored event goes on to the parent widget.
    if (numeroPagine() == 0) {
        event->ignore();
        return;
    }
    event->accept();
    emit menuContestuale(event->globalPos());
}
