// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FormAnteprimaFattura.h"

#include "app/BarraStrumenti.h"
#include "app/FormAboutBox.h"
#include "app/Guida.h"
#include "app/PaginaBenvenuto.h"
#include "app/TFormCartellaDati.h"
#include "app/Velbora.h"
#include "archive/IndiceAnno.h"
#include "archive/ModuloArchivio.h"
#include "mail/ModuloMail.h"
#include "mail/ModuloPec.h"
#include "fatturaelettronica/EsportazioneXml.h"
#include "summary/ModuloRiepilogo.h"
#include "wizard/ModuloAutocomposizione.h"
#include "document/DocumentoFattura.h"
#include "document/FatturaMostrata.h"
#include "platform/Errore.h"
#include "report/AnteprimaReport.h"
#include "masterdata/TFormDatiArticoli.h"
#include "masterdata/TFormDatiClienti.h"
#include "masterdata/TFormImpostaValuta.h"
#include "masterdata/TFormInserimentoDitta.h"
#include "platform/Impostazioni.h"
#include "platform/Interazione.h"
#include "platform/RapportoErrori.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QUrl>
#include <memory>

// The main window: it holds the toolbar, the menus, the status bar and the page preview, and turns
// the user's commands into calls on the program's modules. The invoice itself is kept by the
// program's FatturaMostrata, whose signals the constructor connects so that title, page, edit
// command and the invoice remembered for the next start follow it. Many commands run inside
// esegui(), and several that need an invoice first ask fatturaMostrata(). Quitting passes through
// closeEvent(), which looks at the program's Avviato and Riavvio flags before it asks
// confermaUscita().
TFormAnteprimaFattura::TFormAnteprimaFattura(Velbora &programma, QWidget *parent)
    : QMainWindow(parent), m_programma(programma)
{
    setObjectName(QStringLiteral("FormAnteprimaFattura"));
    setWindowTitle(QStringLiteral("Velbora"));
    // The normal size; start-up shows the window maximised.
    resize(784, 520);

    creaPulsanti();
    creaMenu();
    creaBarraStato();

    Documento = new DocumentoFattura(m_programma.DC, m_programma.interazione, this);
    sostituisciAnteprima(Documento->anteprima());
    BarraStrumenti::indicatoriAnteprima(BarraStato, Documento->anteprima());
    connect(Documento->anteprima(), &AnteprimaReport::menuContestuale, this,
            [this](const QPoint &globale) {
                // Read at each request and not when connecting, so a menu set or removed later is
                // respected.
                if (PopupMenu)
                    PopupMenu->popup(globale);
            });

    // The window shows the invoice the program holds, and follows it.
    FatturaMostrata &fattura = *m_programma.Fattura;
    // The document is handed over before the signals are connected: whatever this call emits does
    // not reach the handlers below.
    fattura.impostaDocumento(Documento);
    connect(&fattura, &FatturaMostrata::cambiata, this, &TFormAnteprimaFattura::aggiornaTitolo);
    connect(&fattura, &FatturaMostrata::dimenticata, this, [this] {
        Documento->svuota();
        Impostazioni::ricordaUltimaFattura(m_programma.registro, std::nullopt);
    });
    // An invoice on the page: the first steps are behind the user, and the next start shows it again.
    connect(&fattura, &FatturaMostrata::sullaPagina, this, [this] {
        // Only direct children are searched. The page disappears at once with hide(), while its
        // deletion waits for the event loop, since this code runs inside a signal. On later
        // signals nothing is found and the step is skipped.
        if (auto *benvenuto = findChild<PaginaBenvenuto *>(QString(), Qt::FindDirectChildrenOnly)) {
            benvenuto->hide();
            benvenuto->deleteLater();
        }
        const FatturaMostrata::Identita &id = m_programma.Fattura->identita();
        // With no identity to record, the invoice remembered earlier stays as it is; only
        // `dimenticata` clears it.
        if (id.presente)
            Impostazioni::ricordaUltimaFattura(
                m_programma.registro,
                Impostazioni::UltimaFattura{id.numero, id.data, id.denominazione, m_programma.CartellaProgramma});
    });
    connect(&fattura, &FatturaMostrata::modificaAttivata, this, &TFormAnteprimaFattura::attivaModifica);
}

TFormAnteprimaFattura::~TFormAnteprimaFattura() = default;

// The window takes ownership of `anteprima`, and the widget it replaces is deleted, so no pointer
// to the old one may be used after this call. A name the widget already has is kept.
void TFormAnteprimaFattura::sostituisciAnteprima(QWidget *anteprima)
{
    ReportPreview = anteprima;
    if (ReportPreview->objectName().isEmpty())
        ReportPreview->setObjectName(QStringLiteral("ReportPreview"));
    setCentralWidget(ReportPreview); // deletes the previous one
}

// With no name the title is the bare "Velbora"; with the name "12 Rossi" it becomes "Velbora - 12
// Rossi".
void TFormAnteprimaFattura::aggiornaTitolo()
{
    const QString &nome = m_programma.Fattura->nome();
    impostaTitolo(nome.isEmpty() ? QStringLiteral("Velbora") : QStringLiteral("Velbora - ") + nome);
}

// The button's enabled state is itself the record that editing is possible, read back by
// modificaAttiva(); the menu entry only has to agree with it.
void TFormAnteprimaFattura::attivaModifica()
{
    PulsanteModifica->setEnabled(true);
    if (PopupModificaFattura)
        PopupModificaFattura->setEnabled(true);
}

// isEnabled() is also false while a widget that contains the button is disabled, so the answer is
// no during that time too.
bool TFormAnteprimaFattura::modificaAttiva() const
{
    return PulsanteModifica->isEnabled();
}

void TFormAnteprimaFattura::posizionaEsci()
{
    BarraStrumenti::posizionaEsci(this, Esci);
}

// Esci is placed by calculation, so its position is worked out again when the window is shown and
// whenever its size changes.
void TFormAnteprimaFattura::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    posizionaEsci();
}

void TFormAnteprimaFattura::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    posizionaEsci();
}

// The common wrapper of the commands: the action runs under RapportoErrori::protetto, with this
// window as the parent. Code that needs to know whether its action got to the end must use the
// returned value or set a variable as its last step, as confermaUscita() does.
bool TFormAnteprimaFattura::esegui(const std::function<void()> &azione)
{
    return RapportoErrori::protetto(m_programma.interazione, this, azione);
}

// --- Commands --------------------------------------------------------------------------

void TFormAnteprimaFattura::PulsanteNuovoClick()
{
    // tabelleToccate() comes before the tables are emptied, so it has been called even if one of
    // the two emptyTable() calls fails. Both tables are emptied before the composition opens, so a
    // new invoice does not inherit the customer or the articles of the previous one.
    esegui([this] {
        m_programma.Fattura->eliminaPdfMail();
        m_programma.Fattura->tabelleToccate();
        m_programma.DC.TabellaClienteInFattura.emptyTable();
        m_programma.DC.TabellaArticoliInFattura.emptyTable();
        apriAutocomposizione(false);
    });
}

void TFormAnteprimaFattura::PulsanteModificaClick()
{
    // A disabled button sends no click; the test covers calls that arrive by another way. Unlike
    // PulsanteNuovoClick() nothing is emptied here, since the composition has to start from the
    // rows already in the tables.
    if (!modificaAttiva())
        return;
    esegui([this] { apriAutocomposizione(true); });
}

void TFormAnteprimaFattura::DuplicaFatturaClick()
{
    // When there is no invoice, fatturaMostrata() has already told the user, so nothing more is
    // said here.
    if (fatturaMostrata())
        esegui([this] { m_programma.Autocomposizione->apriDuplicato(); });
}

void TFormAnteprimaFattura::NotaDiCreditoClick()
{
    if (fatturaMostrata())
        esegui([this] { m_programma.Autocomposizione->apriNotaDiCredito(); });
}

void TFormAnteprimaFattura::apriAutocomposizione(bool modifica)
{
    // Set at every opening, and before apri(), so the value left by the previous use never decides
    // the mode of this one.
    m_programma.Autocomposizione->InModifica = modifica;
    m_programma.Autocomposizione->apri();
}

void TFormAnteprimaFattura::PulsanteCaricaClick()
{
    esegui([this] {
        m_programma.Fattura->eliminaPdfMail();
        m_programma.Archivio->mostraCaricaFattura();
    });
}

void TFormAnteprimaFattura::DatiAziendaClick()
{
    esegui([this] {
        // The dialog has this window as its parent but is owned by the unique_ptr: it goes away at
        // the end of the command, even if an exception leaves the block. With the parent alone,
        // each opening would leave one more hidden child until the window closes.
        auto dialogo = std::make_unique<TFormInserimentoDitta>(m_programma.DC, m_programma.interazione,
                                                               m_programma.registro, this);
        m_programma.interazione.esegui(dialogo.get());
    });
}

void TFormAnteprimaFattura::ValutaClick()
{
    esegui([this] {
        auto dialogo = std::make_unique<TFormImpostaValuta>(m_programma.Generali.ValutaPredefinita, m_programma.registro, this);
        m_programma.interazione.esegui(dialogo.get());
    });
}

void TFormAnteprimaFattura::AutoreClick()
{
    esegui([this] {
        auto dialogo = std::make_unique<TFormAboutBox>(m_programma.interazione, m_programma.registro,
                                                       m_programma.CartellaProgramma, this);
        m_programma.interazione.esegui(dialogo.get());
    });
}

void TFormAnteprimaFattura::CartellaDatiClick()
{
    // The order matters: the dialog gets its callback before it runs, and DatiSpostati is read
    // only after it has returned, while the dialog still exists. The callback passes on the result
    // of chiudiFinestre(), so the dialog learns whether the windows really closed.
    esegui([this] {
        auto dialogo = std::make_unique<TFormCartellaDati>(m_programma.interazione, m_programma.registro,
                                                           m_programma.CartellaProgramma,
                                                           m_programma.CartellaDatiPredefinita, this);
        // The registers reach their files before these are copied.
        dialogo->salvaPrimaDiSpostare = [this] { return m_programma.chiudiFinestre(); };
        m_programma.interazione.esegui(dialogo.get());
        if (dialogo->DatiSpostati) {
            // Nothing more goes into the old folder: the program starts again on the new one.
            m_programma.Riavvio = true;
            // Riavvio must already be true here: closeEvent() then accepts without asking and
            // without calling chiudiFinestre() again.
            close();
        }
    });
}

void TFormAnteprimaFattura::ClientiClick()
{
    esegui([this] {
        // This form belongs to the program and outlives the command, so get() only lends it and
        // its state carries over from one opening to the next. If it does not exist the command
        // does nothing.
        if (m_programma.FormDatiClienti)
            m_programma.interazione.esegui(m_programma.FormDatiClienti.get());
    });
}

void TFormAnteprimaFattura::ArticoliClick()
{
    esegui([this] {
        if (m_programma.FormDatiArticoli)
            m_programma.interazione.esegui(m_programma.FormDatiArticoli.get());
    });
}

void TFormAnteprimaFattura::GuidaClick()
{
    // The guide travels with the program: no browser, no network.
    m_programma.Guida->apri();
}

void TFormAnteprimaFattura::EsciClick()
{
    // Goes through closeEvent(), so this command asks the same question as the window's own close
    // button.
    close();
}

// Not a plain test: when it answers false it has already shown an error box. Call it only in reply
// to a command of the user; to ask silently use Fattura->presente().
bool TFormAnteprimaFattura::fatturaMostrata()
{
    if (m_programma.Fattura->presente())
        return true;
    // Said plainly, rather than printing or writing an empty page.
    m_programma.interazione.messaggio(this, QStringLiteral("Errore"),
                                      QStringLiteral("E' necessario creare o caricare una fattura"),
                                      QMessageBox::Critical, QMessageBox::Ok);
    return false;
}

void TFormAnteprimaFattura::StampaClick()
{
    if (fatturaMostrata())
        Documento->stampa();
}
// This and the zoom and page commands below act on the view alone, so they do not ask for an
// invoice first.
void TFormAnteprimaFattura::ImpostaStampanteClick() { Documento->impostaStampante(); }
void TFormAnteprimaFattura::ZoomAvantiClick() { Documento->zoomAvanti(); }
void TFormAnteprimaFattura::ZoomIndietroClick() { Documento->zoomIndietro(); }
void TFormAnteprimaFattura::LarghezzaPaginaClick() { Documento->larghezzaPagina(); }
void TFormAnteprimaFattura::PercentualeClick(int percento) { Documento->zoomFisso(percento); }
void TFormAnteprimaFattura::PaginaPrecedenteClick() { Documento->paginaPrecedente(); }
void TFormAnteprimaFattura::PaginaSuccessivaClick() { Documento->paginaSuccessiva(); }
void TFormAnteprimaFattura::EsportaFatturaClick()
{
    if (!fatturaMostrata())
        return;
    esegui([this] {
        // A false answer ends the export before any folder or file name is asked for.
        if (!m_programma.Fattura->ripristina(this))
            return;
        Registro &registro = m_programma.registro;
        // The name holds the customer's name as typed: a "/" must not point into another folder.
        const QString scritto = Documento->esporta(
            Impostazioni::cartellaComando(registro, Impostazioni::kCartellaEsportaFattura, m_programma.CartellaProgramma),
            IndiceAnno::nomeFileSicuro(m_programma.Fattura->nome()));
        // An empty result means no path came back from the export; the folder remembered from an
        // earlier one is then kept.
        if (!scritto.isEmpty())
            Impostazioni::ricordaCartella(registro, Impostazioni::kCartellaEsportaFattura, scritto);
    });
}

void TFormAnteprimaFattura::FatturaElettronicaClick()
{
    esegui([this] {
        FatturaElettronica::esporta({m_programma.DC, m_programma.registro, m_programma.interazione,
                                     m_programma.CartellaProgramma},
                                    *m_programma.Fattura, this);
    });
}

void TFormAnteprimaFattura::mostraFattura()
{
    // Not wrapped in esegui(): an exception thrown from here reaches the caller.
    m_programma.Fattura->mostra();
}
void TFormAnteprimaFattura::InviaFatturaClick()
{
    esegui([this] { m_programma.Mail->inviaFattura(); });
}
void TFormAnteprimaFattura::RiepilogoFattureClick()
{
    esegui([this] { m_programma.Riepilogo->mostraSceltaRiepilogo(); });
}
void TFormAnteprimaFattura::ImportaArchivioClick()
{
    esegui([this] { m_programma.Archivio->importaArchivio(); });
}
void TFormAnteprimaFattura::EsportaArchivioClick()
{
    esegui([this] { m_programma.Archivio->esportaArchivio(); });
}
void TFormAnteprimaFattura::ServerSmtpClick()
{
    esegui([this] { m_programma.Mail->mostraServerSmtp(); });
}
void TFormAnteprimaFattura::ServerPecClick()
{
    esegui([this] { m_programma.Pec->mostraServerPec(); });
}
void TFormAnteprimaFattura::InviaSdiClick()
{
    esegui([this] { m_programma.Pec->inviaAlloSdi(); });
}
void TFormAnteprimaFattura::ImportaRicevutaSdiClick()
{
    esegui([this] { m_programma.Pec->importaRicevuta(); });
}

// Shows the first line only and keeps the whole text for MailMessageClick(). "Invio
// fallito\nServer assente" appears as "Invio fallito (dettagli...)", with both lines in the
// tooltip and a hand cursor; "Mail inviata" has no line break, so it appears as it is. Tooltip and
// cursor are set in both cases, or those of an earlier message would remain.
void TFormAnteprimaFattura::mostraStatoMail(const QString &testo)
{
    m_testoMail = testo;
    const QString prima = testo.section(u'\n', 0, 0);
    const bool altro = prima != testo;
    MailMessage->setText(altro ? prima + QStringLiteral(" (dettagli...)") : prima);
    MailMessage->setToolTip(altro ? testo : QString());
    MailMessage->setCursor(altro ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TFormAnteprimaFattura::MailMessageClick()
{
    // The red light is the record of a failure. isHidden() tells whether the light itself was
    // hidden; isVisible() would also depend on the window being shown.
    const bool fallita = !LedRed->isHidden();
    // A one-line text without a failure is already readable whole in the status bar. A failure
    // opens the box even with a single line.
    if (!fallita && !m_testoMail.contains(u'\n'))
        return;
    m_programma.interazione.messaggio(this, QStringLiteral("Invio Mail"), m_testoMail,
                                      fallita ? QMessageBox::Critical : QMessageBox::Information, QMessageBox::Ok);
}

// --- Quit ------------------------------------------------------------------------------

bool TFormAnteprimaFattura::confermaUscita()
{
    // Quitting ends a send half-way: the question says so, and No is the default.
    const bool invio = (m_programma.Mail && m_programma.Mail->invioInCorso()) ||
                       (m_programma.Pec && m_programma.Pec->invioInCorso());
    const auto risposta = m_programma.interazione.messaggio(
        this, QStringLiteral("Conferma"),
        invio ? QStringLiteral("È in corso l'invio di una mail: uscire comunque?")
              : QStringLiteral("Sicuri di voler uscire dal programma?"),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, invio ? QMessageBox::No : QMessageBox::Yes);
    // Anything but Yes keeps the program open, including a box closed without a choice.
    if (risposta != QMessageBox::Yes)
        return false;
    // Starts false and is set only by the last step of the action: if that is cut short by an
    // error, the window stays open.
    bool chiusi = false;
    esegui([&] {
        m_programma.Fattura->eliminaPdfMail();
        // Its answer decides the exit: when it returns false the program goes on running even
        // though the user said Yes.
        chiusi = m_programma.chiudiFinestre();
    });
    return chiusi;
}

void TFormAnteprimaFattura::closeEvent(QCloseEvent *event)
{
    // While the start-up finishes behind the window just shown, closing waits.
    if (!m_programma.Avviato && !m_programma.Riavvio) {
        event->ignore();
        return;
    }
    // A restart is accepted without a question, because the user has already decided it in the
    // data folder dialog. In the other cases the window closes only if confermaUscita() returns
    // true, that is after a Yes and with the program's windows closed.
    if (m_programma.Riavvio || confermaUscita())
        event->accept();
    else
        event->ignore();
}
