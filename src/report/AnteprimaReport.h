// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/ReportPreparato.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QRect>
#include <QTimer>
#include <functional>
#include <memory>

namespace Report {
class PreparazioneGraduale;
}

// The preview of prepared pages: pages stacked one below the other on a grey ground,
// a zoom factor in percent (100 = natural size: a point is logicalDpiX/72 pixels) that
// is either fixed or follows the width of the view, and a current page.
class AnteprimaReport : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit AnteprimaReport(QWidget *parent = nullptr);

    // Shows new pages: page 1, scrolled to the top left, fixed at 100 %. Pages that are
    // no pages at all leave the preview as it was.
    void impostaReport(const Report::ReportPreparato &report);
    // The same for pages made when they are wanted: the first at once, those drawn on
    // demand, the rest a slice at a time while the event loop has nothing else to do.
    void impostaPreparazione(std::shared_ptr<Report::PreparazioneGraduale> preparazione);
    // A first page whose page count is still being worked out, shown as impostaReport()
    // shows pages; the preparation `resto` makes takes its place once that page has been
    // drawn, or as soon as more is asked of the pages (the count, another page, all of
    // them) or the preview hides. The page, zoom and place shown stay.
    void impostaPrimaPagina(const Report::ReportPreparato &primaPagina,
                            std::function<std::shared_ptr<Report::PreparazioneGraduale>()> resto);
    // True while the page count of that first page is still to come.
    bool contoInArrivo() const { return bool(m_resto); }
    // Takes the preparation that follows the first page now, when one is waiting.
    void completa() const;
    // Every page (printing and export need them all: pages not made yet are made now).
    const Report::ReportPreparato &preparato() const;
    // No page at all, as before anything was shown.
    void svuota();

    double zoom() const { return m_zoom; }
    bool modoLarghezzaPagina() const { return m_larghezzaPagina; }
    void zoomFisso(double percento); // fixed mode
    void larghezzaPagina();        // the current page fills the view's width, until another zoom
    void zoomAvanti();             // +20 below 800, fixed
    void zoomIndietro();           // -20 above 20, fixed

    int paginaCorrente() const { return m_corrente; } // 0 while no page is shown
    int numeroPagine() const;
    void mostraPagina(int numero); // makes it current and scrolls to it; nothing outside 1..count
    void paginaPrecedente();
    void paginaSuccessiva();

    // Where page `numero` (from 1) is drawn, in viewport coordinates.
    QRect rettangoloPagina(int numero) const;
    // The page (from 1) under a viewport point, 0 when none.
    int paginaIn(const QPoint &puntoViewport) const;

signals:
    void zoomCambiato(double percento);
    void paginaCambiata(int numero);
    // Right click (or the menu key) while pages are shown.
    void menuContestuale(const QPoint &posizioneGlobale);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    double pixelPerPunto() const;
    double zoomLarghezzaPagina() const;
    void impostaZoom(double percento, bool larghezzaPagina);
    void disponi();
    void mostraDallInizio();
    QPoint origine() const; // where content (0,0) is in the viewport
    QSizeF dimensionePagina(int indice) const;
    // Page `indice` (from 0), made first when it is not yet.
    const Report::Pagina &pagina(int indice);
    void preparaUnPo();
    void prendiResto();
    int pagineDaDisporre() const;

    Report::ReportPreparato m_report;
    // While set, the pages come from it instead of m_report.
    std::shared_ptr<Report::PreparazioneGraduale> m_preparazione;
    QTimer m_lavoro;
    std::function<std::shared_ptr<Report::PreparazioneGraduale>()> m_resto;
    int m_primaPaginaN = 0; // which first page a pending completion is for
    double m_zoom = 100;
    bool m_larghezzaPagina = false;
    int m_corrente = 0;
    QList<QRectF> m_pagine; // in content coordinates
    QSize m_contenuto;
};
