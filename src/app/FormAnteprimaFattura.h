// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QMainWindow>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;
class QToolButton;
class DocumentoFattura;
class Velbora;

// The main window: the preview of the current invoice, with the toolbar, the main menu,
// the preview's context menu and the status bar from which every command starts. It shows
// the program's FatturaMostrata and follows it (caption, page, Modifica).
class TFormAnteprimaFattura : public QMainWindow
{
    Q_OBJECT
  public:
    explicit TFormAnteprimaFattura(Velbora &programma, QWidget *parent = nullptr);
    ~TFormAnteprimaFattura() override;

    Velbora &programma() const { return m_programma; }

    void impostaTitolo(const QString &testo) { setWindowTitle(testo); }
    // Makes "Modifica" usable; once active it stays so until the program ends.
    void attivaModifica();
    bool modificaAttiva() const;

    // Puts `anteprima` in place of the current preview (the window takes it over and
    // deletes the old one); the context menu follows it.
    void sostituisciAnteprima(QWidget *anteprima);

    // The items of the main menu and the preview's context menu, with their shortcuts. The
    // window shows the menus' titles without them: the program adds them once the window has
    // been drawn, before it takes any input. Once is enough; a second call does nothing.
    void completaMenu();

    // Keeps Esci at the right end of the toolbar: outer width - button width - 12.
    void posizionaEsci();

    // --- Commands. Each one shows its own errors through the general error report. ---
    void PulsanteNuovoClick();    // PulsanteNuovo, PopupAutocomposizioneFattura
    void PulsanteModificaClick(); // PulsanteModifica, PopupModificaFattura
    void PulsanteCaricaClick();   // PulsanteCarica, PopupCaricaFattura
    void DuplicaFatturaClick();   // PopupDuplicaFattura: a new invoice like the one shown
    void NotaDiCreditoClick();    // PopupNotaDiCredito: the credit note of the one shown
    void DatiAziendaClick();      // InfoPersonali, Datiazienda1
    void ClientiClick();          // PulsanteClienti, Clienti1
    void ArticoliClick();         // PulsanteArticoli, Articoli1
    void ValutaClick();           // PulsanteValuta, Valuta1
    void AutoreClick();           // PopupAutore, Donazioni1
    void GuidaClick();            // GuidadiVelbora1, F1: the guide's table of contents
    void EsciClick();             // Esci, Esci1: the same path as closing by the frame

    // Commands whose work belongs to the preview, archive, summary and mail subsystems.
    void StampaClick();                  // PulsanteStampa, Stampa1, PopupMenu "Stampa"
    void ImpostaStampanteClick();        // ImpostaStampante, ImpostaStampante1, PopupMenu "Imposta Stampante"
    void ZoomAvantiClick();              // AvantiBottone, Avanti1, PopupMenu "Zoom Avanti"
    void ZoomIndietroClick();            // IndietroBottone, Indietro1, PopupMenu "Zoom Indietro"
    void LarghezzaPaginaClick();         // Normale, LarghezzaMargini1, PopupMenu "Zoom Margini"
    void PercentualeClick(int percento); // the fixed zooms of Percentuale1
    void PaginaPrecedenteClick();        // PopupMenu "Pagina Precedente"
    void PaginaSuccessivaClick();        // PopupMenu "Pagina Successiva"
    void EsportaFatturaClick();          // PopupEsportaFattura
    void FatturaElettronicaClick();      // FatturaElettronica1
    void InviaFatturaClick();            // InviaFattura1
    void InviaSdiClick();                // InviaSdi1: the electronic invoice to SdI by PEC
    void ImportaRicevutaSdiClick();      // ImportaRicevutaSdi1
    void RiepilogoFattureClick();        // PopupRiepilogoFatture: shows FormSceltaRiepilogo
    void ImportaArchivioClick();         // PopupImportaArchivio
    void EsportaArchivioClick();         // PopupEsportaArchivio
    void ServerSmtpClick();              // ServerSMTP1: shows FormServerSmtp
    void ServerPecClick();               // ServerPEC1: shows FormServerPec
    void CartellaDatiClick();            // CartellaDati1: the data folder of the next start

    // The window's parts, named as in the rest of the program.
    QToolBar *BarraPulsanti = nullptr;
    QToolButton *PulsanteNuovo = nullptr;
    QToolButton *PulsanteModifica = nullptr;
    QToolButton *PulsanteCarica = nullptr;
    QToolButton *PulsanteStampa = nullptr;
    QToolButton *ImpostaStampante = nullptr;
    QToolButton *AvantiBottone = nullptr;
    QToolButton *Normale = nullptr;
    QToolButton *IndietroBottone = nullptr;
    QToolButton *InfoPersonali = nullptr;
    QToolButton *PulsanteClienti = nullptr;
    QToolButton *PulsanteArticoli = nullptr;
    QToolButton *PulsanteValuta = nullptr;
    QToolButton *Esci = nullptr;

    QMenuBar *MainMenu = nullptr;
    QAction *PopupModificaFattura = nullptr; // available with PulsanteModifica
    QMenu *PopupMenu = nullptr;

    QStatusBar *BarraStato = nullptr;
    QLabel *LedGreen = nullptr;
    QLabel *LedRed = nullptr;
    QLabel *LedYellow = nullptr;
    QLabel *MailMessage = nullptr;

    QWidget *ReportPreview = nullptr;
    // The report object with the preview, print and export commands.
    DocumentoFattura *Documento = nullptr;

    // The state of the send: its first line in MailMessage (the bar has room for one), the
    // whole text as its tip and, on a click, in a message box.
    void mostraStatoMail(const QString &testo);
    const QString &testoMail() const { return m_testoMail; }
    void MailMessageClick();

    // Shows the invoice of the current-invoice tables on the page (FatturaMostrata::mostra).
    void mostraFattura();

    // No menu for showing and hiding the toolbar: it is always there.
    QMenu *createPopupMenu() override { return nullptr; }

  protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void creaPulsanti();
    void creaMenu();
    void creaMenuAnteprima();
    void creaBarraStato();
    QAction *voce(QMenu *menu, const char *nome, const QString &testo,
                  void (TFormAnteprimaFattura::*comando)());
    void collega(QToolButton *pulsante, void (TFormAnteprimaFattura::*comando)());
    // True when an invoice is shown; otherwise tells the user so.
    bool fatturaMostrata();
    // Runs a command; an error it raises goes to the general error report.
    bool esegui(const std::function<void()> &azione);
    // The quit question and the close steps; true when the window may close.
    bool confermaUscita();
    // Opens wizard step 1 anew (invoice composition subsystem), for a new invoice or for
    // the one shown.
    void apriAutocomposizione(bool modifica);
    // The caption names the invoice shown.
    void aggiornaTitolo();

    Velbora &m_programma;
    QString m_testoMail;
};
