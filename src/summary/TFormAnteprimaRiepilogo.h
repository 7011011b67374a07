// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/Motore.h"
#include "data/Table.h"
#include "summary/CostruzioneRiepilogo.h"

#include <QDialog>
#include <functional>

class AnteprimaReport;
class Interazione;
class Registro;
class QStatusBar;
class QToolBar;
class QToolButton;
class TDC;
namespace Report {
class Stampante;
}

// The summary preview: shows the pages that the parameters dialog prepared, with zoom,
// printer setup and printing. Created once at start-up and hidden when closed, so the
// zoom carries over from one summary to the next.
class TFormAnteprimaRiepilogo : public QDialog
{
    Q_OBJECT
public:
    // `stampante` is the program's current printer, shared with the main window.
    TFormAnteprimaRiepilogo(TDC &dc, Interazione &ui, Registro &reg, Report::Stampante &stampante,
                            QWidget *parent = nullptr);
    ~TFormAnteprimaRiepilogo() override;

    // Where ReportGetValue takes the values of the summary being built.
    std::function<Riepilogo::Valori()> valori;

    // Answers VarAnno, VarCliente, VarValuta (and VarDa, VarA, the VAT rates) as they were
    // when the summary was prepared; other names stay unset.
    void ReportGetValue(const QString &nome, QVariant &valore) const;

    // Loads the template (read afresh each time), prepares it from TabellaFattureReport
    // and shows the pages at the zoom left by the previous summary. A template that cannot
    // be read throws Errore.
    void preparaRiepilogo(const QString &percorsoModello);
    // The all-customers summary of the period from `da` to `a`, as RiepilogoPeriodo() and
    // preparaRiepilogo() make it; its first page is made from the first rows alone and
    // shown at once, and the summary table is filled, the rates summed and the pages
    // counted once that page has been drawn.
    void preparaRiepilogoPeriodo(const QString &percorsoModello, const QDate &da, const QDate &a);

    void PulsanteStampaClick();
    void ImpostaStampanteClick();
    // The pages shown, to a PDF or CSV file, with the invoice's exporters.
    void PulsanteEsportaClick();
    void AvantiBottoneClick();
    void NormaleClick();
    void IndietroBottoneClick();
    void EsciClick();

    // Keeps Esci at the right end of the toolbar: window width - button width - 12.
    void posizionaEsci();

    QToolBar *BarraPulsanti = nullptr;
    QToolButton *PulsanteStampa = nullptr;
    QToolButton *ImpostaStampante = nullptr;
    QToolButton *PulsanteEsporta = nullptr;
    QToolButton *AvantiBottone = nullptr;
    QToolButton *Normale = nullptr;
    QToolButton *IndietroBottone = nullptr;
    QToolButton *Esci = nullptr;
    AnteprimaReport *Anteprima = nullptr;
    QStatusBar *BarraStato = nullptr;

    Report::Motore Report;

    void setVisible(bool visibile) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Ctrl+P, Ctrl++ and Ctrl+-, Page Up and Page Down, as in the main window.
    void creaScorciatoie();

    void caricaModello(const QString &percorsoModello);
    void preparaDallaTabella();
    void mostraNuovePagine(const std::function<void()> &imposta);
    // The first rows a first page is made from.
    Table m_primeRighe{QStringLiteral("PrimeRighe")};

    // A new summary starts at the top of its first page, also when the window grows as
    // it opens, until the user moves the view.
    void vaiInCima();
    bool m_inCima = false;
    // Gathered once per preparation: the template asks for them on every row.
    Riepilogo::Valori m_valori;

    // The name proposed for an export: the summary's year and customer.
    QString nomeEsportazione() const;

    TDC &m_dc;
    Interazione &m_ui;
    Registro &m_registro;
    Report::Stampante &m_stampante;
    int m_tipoEsportazione = 0; // the file type chosen last, kept between uses
};
