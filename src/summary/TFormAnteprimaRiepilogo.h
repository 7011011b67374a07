#pragma once

#include "report/Motore.h"
#include "summary/CostruzioneRiepilogo.h"

#include <QDialog>
#include <functional>

class AnteprimaReport;
class Interazione;
class QPrinter;
class QStatusBar;
class QToolBar;
class QToolButton;
class TDC;

// The summary preview: shows the pages that the parameters dialog prepared, with zoom,
// printer setup and printing. Created once at start-up and hidden when closed, so the
// zoom carries over from one summary to the next.
class TFormAnteprimaRiepilogo : public QDialog
{
    Q_OBJECT
public:
    // `stampante` is the program's current printer, shared with the main window.
    TFormAnteprimaRiepilogo(TDC &dc, Interazione &ui, QPrinter &stampante, QWidget *parent = nullptr);
    ~TFormAnteprimaRiepilogo() override;

    // Where ReportGetValue takes the values of the summary being built.
    std::function<Riepilogo::Valori()> valori;

    // Answers VarAnno, VarCliente, VarValuta (and VarDa, VarA); other names stay unset.
    void ReportGetValue(const QString &nome, QVariant &valore) const;

    // Loads the template (read afresh each time), prepares it from TabellaFattureReport
    // and shows the pages at the zoom left by the previous summary. A template that cannot
    // be read throws Errore.
    void preparaRiepilogo(const QString &percorsoModello);

    void PulsanteStampaClick();
    void ImpostaStampanteClick();
    void AvantiBottoneClick();
    void NormaleClick();
    void IndietroBottoneClick();
    void EsciClick();

    // Keeps Esci at the right end of the toolbar: window width - button width - 12.
    void posizionaEsci();

    QToolBar *BarraPulsanti = nullptr;
    QToolButton *PulsanteStampa = nullptr;
    QToolButton *ImpostaStampante = nullptr;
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

    Interazione &m_ui;
    QPrinter &m_stampante;
};
