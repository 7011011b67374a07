// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FormAnteprimaFattura.h"

#include "app/BarraStrumenti.h"
#include "app/Disegni.h"
#include "app/FormAboutBox.h"
#include "app/TFormCartellaDati.h"
#include "app/Velbora.h"
#include "archive/IndiceAnno.h"
#include "archive/ModuloArchivio.h"
#include "mail/ModuloMail.h"
#include "fatturaelettronica/EsportazioneXml.h"
#include "summary/ModuloRiepilogo.h"
#include "wizard/ModuloAutocomposizione.h"
#include "document/DocumentoFattura.h"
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
#include <QFrame>
#include <QKeySequence>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <memory>

const QString TFormAnteprimaFattura::kPaginaWeb = QStringLiteral("https://www.velbora.example/guida/");

TFormAnteprimaFattura::TFormAnteprimaFattura(Velbora &programma, QWidget *parent)
    : QMainWindow(parent), m_programma(programma)
{
    setObjectName(QStringLiteral("FormAnteprimaFattura"));
    setWindowTitle(QStringLiteral("Velbora"));
    // The normal size; start-up shows the window maximised.
    resize(784, 520);

    creaPulsanti();
    creaMenu();
    creaMenuAnteprima();
    // The menu item follows the toolbar button's availability.
    PopupModificaFattura->setEnabled(PulsanteModifica->isEnabled());
    creaBarraStato();

    Documento = new DocumentoFattura(m_programma.DC, m_programma.interazione, this);
    sostituisciAnteprima(Documento->anteprima());
    BarraStrumenti::indicatoriAnteprima(BarraStato, Documento->anteprima());
    connect(Documento->anteprima(), &AnteprimaReport::menuContestuale, this,
            [this](const QPoint &globale) { PopupMenu->popup(globale); });
}

TFormAnteprimaFattura::~TFormAnteprimaFattura() = default;

void TFormAnteprimaFattura::FormCreate()
{
    const Impostazioni::Generali g = Impostazioni::leggiGenerali(m_programma.registro);
    SmtpHost = g.SmtpHost;
    SmtpPort = g.SmtpPort;
    ValutaPredefinita = g.ValutaPredefinita;
}

void TFormAnteprimaFattura::creaPulsanti()
{
    BarraPulsanti = BarraStrumenti::crea(this);
    BarraPulsanti->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, BarraPulsanti);

    struct Def
    {
        QToolButton **pulsante;
        const char *nome;
        const char *didascalia;
        const char *suggerimento;
        void (TFormAnteprimaFattura::*comando)();
        bool separatore;
    };
    const Def defs[] = {
        {&PulsanteNuovo, "PulsanteNuovo", "Nuova", "Avvia l'autocomposizione di una fattura",
         &TFormAnteprimaFattura::PulsanteNuovoClick, false},
        {&PulsanteModifica, "PulsanteModifica", "Modifica",
         "Permette di modificare una fattura caricata in precedenza",
         &TFormAnteprimaFattura::PulsanteModificaClick, false},
        {&PulsanteCarica, "PulsanteCarica", "Carica",
         "Permette di caricare delle fatture memorizzate in precedenza",
         &TFormAnteprimaFattura::PulsanteCaricaClick, true},
        {&PulsanteStampa, "PulsanteStampa", "Stampa", "Stampa la fattura generata",
         &TFormAnteprimaFattura::StampaClick, false},
        {&ImpostaStampante, "ImpostaStampante", "Imposta", "Imposta la stampante",
         &TFormAnteprimaFattura::ImpostaStampanteClick, true},
        {&AvantiBottone, "AvantiBottone", "Avanti", "Ingrandisce la fattura sullo schermo",
         &TFormAnteprimaFattura::ZoomAvantiClick, false},
        {&Normale, "Normale", "Normale", "Setta la fattura alla larghezza standard",
         &TFormAnteprimaFattura::LarghezzaPaginaClick, false},
        {&IndietroBottone, "IndietroBottone", "Indietro", "Riduce la fattura sullo schermo",
         &TFormAnteprimaFattura::ZoomIndietroClick, true},
        {&InfoPersonali, "InfoPersonali", "Ditta",
         "Consente di modificare il informazioni della propria azienda",
         &TFormAnteprimaFattura::DatiAziendaClick, false},
        {&PulsanteClienti, "PulsanteClienti", "Clienti", "Consente di gestire la propria lista clienti",
         &TFormAnteprimaFattura::ClientiClick, false},
        {&PulsanteArticoli, "PulsanteArticoli", "Articoli", "Consente di gestire la propria lista articoli",
         &TFormAnteprimaFattura::ArticoliClick, false},
        {&PulsanteValuta, "PulsanteValuta", "Valuta", "Consente di impostare la valuta monetari di default",
         &TFormAnteprimaFattura::ValutaClick, false},
        {&Esci, "Esci", "Esci", "Esce da Velbora", &TFormAnteprimaFattura::EsciClick, false},
    };

    for (const Def &d : defs) {
        QToolButton *b = BarraStrumenti::pulsante(BarraPulsanti, QString::fromLatin1(d.nome),
                                                  QString::fromUtf8(d.didascalia));
        // Kept with the button, as the hint; the window shows no tooltips.
        b->setProperty("Hint", QString::fromUtf8(d.suggerimento));
        *d.pulsante = b;
        collega(b, d.comando);
        // Esci is not laid out by the toolbar: it is pinned to the right end by posizionaEsci().
        if (b == Esci)
            continue;
        BarraPulsanti->addWidget(b);
        if (d.separatore)
            BarraPulsanti->addSeparator();
    }
    BarraStrumenti::preparaEsci(Esci);

    // Nothing to modify until an invoice is committed or loaded; Qt draws the picture grey.
    PulsanteModifica->setEnabled(false);
}

QAction *TFormAnteprimaFattura::voce(QMenu *menu, const char *nome, const QString &testo,
                                     void (TFormAnteprimaFattura::*comando)())
{
    QAction *a = menu->addAction(testo);
    a->setObjectName(QString::fromLatin1(nome));
    if (comando)
        connect(a, &QAction::triggered, this, [this, comando] { (this->*comando)(); });
    return a;
}

void TFormAnteprimaFattura::collega(QToolButton *pulsante, void (TFormAnteprimaFattura::*comando)())
{
    connect(pulsante, &QToolButton::clicked, this, [this, comando] { (this->*comando)(); });
}

void TFormAnteprimaFattura::creaMenu()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    setMenuBar(MainMenu);

    auto separatore = [](QMenu *m, const char *nome) {
        m->addSeparator()->setObjectName(QString::fromLatin1(nome));
    };
    auto sottomenu = [](QMenu *m, const char *nome, const QString &titolo) {
        QMenu *s = m->addMenu(titolo);
        s->setObjectName(QString::fromLatin1(nome));
        s->menuAction()->setObjectName(QString::fromLatin1(nome));
        return s;
    };
    auto menu = [this](const char *nome, const QString &titolo) {
        QMenu *m = MainMenu->addMenu(titolo);
        m->setObjectName(QString::fromLatin1(nome));
        return m;
    };

    QMenu *fattura = menu("Fattura1", QStringLiteral("&Fattura"));
    voce(fattura, "PopupAutocomposizioneFattura", QStringLiteral("&Autocomposizione Fattura..."),
         &TFormAnteprimaFattura::PulsanteNuovoClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    // The two toolbar-only commands, so that the keyboard reaches them too.
    PopupModificaFattura = voce(fattura, "PopupModificaFattura", QStringLiteral("&Modifica Fattura..."),
                                &TFormAnteprimaFattura::PulsanteModificaClick);
    voce(fattura, "PopupCaricaFattura", QStringLiteral("&Carica Fattura..."),
         &TFormAnteprimaFattura::PulsanteCaricaClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    voce(fattura, "PopupRiepilogoFatture", QStringLiteral("&Riepilogo fatture..."),
         &TFormAnteprimaFattura::RiepilogoFattureClick);
    separatore(fattura, "N3");
    voce(fattura, "ImpostaStampante1", QStringLiteral("Imposta Stam&pante..."),
         &TFormAnteprimaFattura::ImpostaStampanteClick);
    voce(fattura, "Stampa1", QStringLiteral("S&tampa Fattura..."), &TFormAnteprimaFattura::StampaClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    separatore(fattura, "N4");
    voce(fattura, "PopupEsportaFattura", QStringLiteral("Esp&orta Fattura..."),
         &TFormAnteprimaFattura::EsportaFatturaClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    voce(fattura, "FatturaElettronica1", QStringLiteral("Fattura elettronica (&XML)..."),
         &TFormAnteprimaFattura::FatturaElettronicaClick);
    voce(fattura, "InviaFattura1", QStringLiteral("&Invia Fattura..."),
         &TFormAnteprimaFattura::InviaFatturaClick);
    separatore(fattura, "N6");
    QMenu *backup = sottomenu(fattura, "Backup1", QStringLiteral("&Backup"));
    voce(backup, "PopupImportaArchivio", QStringLiteral("&Importa Archivio..."),
         &TFormAnteprimaFattura::ImportaArchivioClick);
    voce(backup, "PopupEsportaArchivio", QStringLiteral("E&sporta Archivio..."),
         &TFormAnteprimaFattura::EsportaArchivioClick);
    separatore(fattura, "N7");
    voce(fattura, "Esci1", QStringLiteral("&Esci..."), &TFormAnteprimaFattura::EsciClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu *tabelle = menu("Tabelle1", QStringLiteral("&Tabelle"));
    voce(tabelle, "Clienti1", QStringLiteral("&Clienti..."), &TFormAnteprimaFattura::ClientiClick);
    voce(tabelle, "Articoli1", QStringLiteral("&Articoli"), &TFormAnteprimaFattura::ArticoliClick);

    QMenu *impostazioni = menu("Impostazioni1", QStringLiteral("&Impostazioni"));
    voce(impostazioni, "Datiazienda1", QStringLiteral("&Dati azienda..."),
         &TFormAnteprimaFattura::DatiAziendaClick);
    voce(impostazioni, "Valuta1", QStringLiteral("&Valuta..."), &TFormAnteprimaFattura::ValutaClick);
    voce(impostazioni, "ServerSMTP1", QStringLiteral("&Server SMTP..."),
         &TFormAnteprimaFattura::ServerSmtpClick);
    voce(impostazioni, "CartellaDati1", QStringLiteral("&Cartella dati..."),
         &TFormAnteprimaFattura::CartellaDatiClick);

    QMenu *zoom = menu("Zoom1", QStringLiteral("&Zoom"));
    // Ctrl+= too, for keyboards where + needs Shift.
    voce(zoom, "Avanti1", QStringLiteral("&Avanti..."), &TFormAnteprimaFattura::ZoomAvantiClick)
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    voce(zoom, "Indietro1", QStringLiteral("&Indietro..."), &TFormAnteprimaFattura::ZoomIndietroClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    QMenu *percentuale = sottomenu(zoom, "Percentuale1", QStringLiteral("&Percentuale..."));
    const struct
    {
        const char *nome;
        int percento;
    } fissi[] = {{"N101", 10},  {"N201", 25},  {"N601", 50},   {"N701", 75},   {"N801", 100},
                 {"N901", 150}, {"N1001", 200}, {"N1201", 300}, {"N1301", 400}, {"N1401", 500}};
    for (const auto &f : fissi) {
        const int p = f.percento;
        QAction *a = percentuale->addAction(QStringLiteral("%1%").arg(p));
        a->setObjectName(QLatin1String(f.nome));
        a->setData(p);
        connect(a, &QAction::triggered, this, [this, p] { PercentualeClick(p); });
    }
    voce(zoom, "LarghezzaMargini1", QStringLiteral("&Larghezza Margini..."),
         &TFormAnteprimaFattura::LarghezzaPaginaClick);

    QMenu *help = menu("Help1", QStringLiteral("&Help"));
    voce(help, "GuidadiVelboraLite1", QStringLiteral("&Guida di Velbora Lite!..."),
         &TFormAnteprimaFattura::GuidaClick);
    voce(help, "PopupAutore", QStringLiteral("&Autore..."), &TFormAnteprimaFattura::AutoreClick);
    voce(help, "Donazioni1", QStringLiteral("&Donazioni..."), &TFormAnteprimaFattura::AutoreClick);
}

void TFormAnteprimaFattura::creaMenuAnteprima()
{
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    QAction *precedente = voce(PopupMenu, "PaginaPrecedente1", QStringLiteral("Pagina &Precedente"),
                               &TFormAnteprimaFattura::PaginaPrecedenteClick);
    QAction *successiva = voce(PopupMenu, "PaginaSuccessiva1", QStringLiteral("Pagina &Successiva"),
                               &TFormAnteprimaFattura::PaginaSuccessivaClick);
    precedente->setShortcut(QKeySequence(Qt::Key_PageUp));
    successiva->setShortcut(QKeySequence(Qt::Key_PageDown));
    // The page keys work with the menu closed, like the main menu's shortcuts.
    addAction(precedente);
    addAction(successiva);
    PopupMenu->addSeparator()->setObjectName(QStringLiteral("N1"));
    // The shortcuts of these belong to the main menu's items; a key has one owner.
    voce(PopupMenu, "ZoomAvanti1", QStringLiteral("Zoom &Avanti"), &TFormAnteprimaFattura::ZoomAvantiClick);
    voce(PopupMenu, "ZoomIndietro1", QStringLiteral("Zoom &Indietro"),
         &TFormAnteprimaFattura::ZoomIndietroClick);
    voce(PopupMenu, "ZoomMargini1", QStringLiteral("Zoom &Margini"),
         &TFormAnteprimaFattura::LarghezzaPaginaClick);
    PopupMenu->addSeparator()->setObjectName(QStringLiteral("N2"));
    voce(PopupMenu, "Stampa2", QStringLiteral("S&tampa"), &TFormAnteprimaFattura::StampaClick);
    voce(PopupMenu, "ImpostaStampante2", QStringLiteral("Imp&osta Stampante"),
         &TFormAnteprimaFattura::ImpostaStampanteClick);
}

void TFormAnteprimaFattura::creaBarraStato()
{
    BarraStato = BarraStrumenti::barraStato(this);
    setStatusBar(BarraStato);

    auto *pannello = new QWidget(BarraStato);
    pannello->setObjectName(QStringLiteral("PannelloMail"));
    auto *riga = new QHBoxLayout(pannello);
    riga->setContentsMargins(2, 0, 2, 0);
    riga->setSpacing(4);

    // The three lights share one place; the mail subsystem shows one at a time.
    auto *luce = new QWidget(pannello);
    luce->setFixedSize(14, 14);
    auto creaLed = [luce](const char *nome, const QColor &colore) {
        auto *l = new QLabel(luce);
        l->setObjectName(QString::fromLatin1(nome));
        l->setGeometry(0, 0, 14, 14);
        l->setPixmap(Disegni::led(colore));
        return l;
    };
    LedGreen = creaLed("LedGreen", QColor(40, 190, 60));
    LedRed = creaLed("LedRed", QColor(220, 40, 30));
    LedYellow = creaLed("LedYellow", QColor(240, 200, 20));
    LedRed->hide();
    LedYellow->hide();
    riga->addWidget(luce);

    MailMessage = new QLabel(QStringLiteral("Nessuna mail inviata"), pannello);
    MailMessage->setObjectName(QStringLiteral("MailMessage"));
    riga->addWidget(MailMessage);

    BarraStato->addWidget(pannello, 1);
}

void TFormAnteprimaFattura::sostituisciAnteprima(QWidget *anteprima)
{
    ReportPreview = anteprima;
    if (ReportPreview->objectName().isEmpty())
        ReportPreview->setObjectName(QStringLiteral("ReportPreview"));
    setCentralWidget(ReportPreview); // deletes the previous one
}

void TFormAnteprimaFattura::dimenticaFattura()
{
    eliminaPdfMail();
    Mostrata = {};
    NomeFattura.clear();
    TabelleModificate = false;
    m_programma.DC.TabellaClienteInFattura.emptyTable();
    m_programma.DC.TabellaArticoliInFattura.emptyTable();
    Documento->svuota();
    setCaption(QStringLiteral("Velbora"));
}

void TFormAnteprimaFattura::attivaModifica()
{
    PulsanteModifica->setEnabled(true);
    PopupModificaFattura->setEnabled(true);
}

bool TFormAnteprimaFattura::modificaAttiva() const
{
    return PulsanteModifica->isEnabled();
}

QString TFormAnteprimaFattura::percorsoPdfMail() const
{
    // The name holds the customer's name as typed: a "/" or ".." must not lead out of the folder.
    return m_programma.CartellaProgramma + QStringLiteral("Exp") + IndiceAnno::nomeFileSicuro(NomeFattura) +
           QStringLiteral(".pdf");
}

void TFormAnteprimaFattura::eliminaPdfMail() const
{
    // A missing file is no error.
    QFile::remove(percorsoPdfMail());
}

void TFormAnteprimaFattura::posizionaEsci()
{
    BarraStrumenti::posizionaEsci(this, Esci);
}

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

bool TFormAnteprimaFattura::esegui(const std::function<void()> &azione)
{
    return RapportoErrori::protetto(m_programma.interazione, this, azione);
}

// --- Commands --------------------------------------------------------------------------

void TFormAnteprimaFattura::PulsanteNuovoClick()
{
    esegui([this] {
        eliminaPdfMail();
        TabelleModificate = true;
        m_programma.DC.TabellaClienteInFattura.emptyTable();
        m_programma.DC.TabellaArticoliInFattura.emptyTable();
        InModifica = false;
        apriAutocomposizione();
    });
}

void TFormAnteprimaFattura::PulsanteModificaClick()
{
    if (!modificaAttiva())
        return;
    esegui([this] {
        InModifica = true;
        apriAutocomposizione();
    });
}

void TFormAnteprimaFattura::apriAutocomposizione()
{
    m_programma.Autocomposizione->apri();
}

void TFormAnteprimaFattura::PulsanteCaricaClick()
{
    esegui([this] {
        eliminaPdfMail();
        m_programma.Archivio->mostraCaricaFattura();
    });
}

void TFormAnteprimaFattura::DatiAziendaClick()
{
    esegui([this] {
        auto dialogo = std::make_unique<TFormInserimentoDitta>(m_programma.DC, m_programma.interazione,
                                                               m_programma.registro, this);
        m_programma.interazione.esegui(dialogo.get());
    });
}

void TFormAnteprimaFattura::ValutaClick()
{
    esegui([this] {
        auto dialogo = std::make_unique<TFormImpostaValuta>(ValutaPredefinita, m_programma.registro, this);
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
            close();
        }
    });
}

void TFormAnteprimaFattura::ClientiClick()
{
    esegui([this] {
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
    // Whether a browser opened or not, there is nothing to tell the user.
    m_programma.interazione.apri(QUrl(kPaginaWeb));
}

void TFormAnteprimaFattura::EsciClick()
{
    close();
}

bool TFormAnteprimaFattura::fatturaMostrata()
{
    if (!NomeFattura.isEmpty())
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
        if (!m_programma.Autocomposizione->ripristinaMostrata())
            return;
        Registro &registro = m_programma.registro;
        // The name holds the customer's name as typed: a "/" must not point into another folder.
        const QString scritto = Documento->esporta(
            Impostazioni::cartellaComando(registro, Impostazioni::kCartellaEsportaFattura, m_programma.CartellaProgramma),
            IndiceAnno::nomeFileSicuro(NomeFattura));
        if (!scritto.isEmpty())
            Impostazioni::ricordaCartella(registro, Impostazioni::kCartellaEsportaFattura, scritto);
    });
}

void TFormAnteprimaFattura::FatturaElettronicaClick()
{
    esegui([this] { FatturaElettronica::esporta(m_programma, this); });
}

void TFormAnteprimaFattura::mostraFattura()
{
    const QString modello = m_programma.CartellaModelli + QStringLiteral("Report/Fattura_Semplice.frf");
    if (!Documento->caricaModello(modello))
        throw Errore(QStringLiteral("Impossibile trovare il file di report della fattura."));
    Documento->preparaEMostra();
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

// --- Quit ------------------------------------------------------------------------------

bool TFormAnteprimaFattura::confermaUscita()
{
    const auto risposta = m_programma.interazione.messaggio(
        this, QStringLiteral("Conferma"), QStringLiteral("Sicuri di voler uscire dal programma?"),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (risposta != QMessageBox::Yes)
        return false;
    bool chiusi = false;
    esegui([&] {
        eliminaPdfMail();
        chiusi = m_programma.chiudiFinestre();
    });
    return chiusi;
}

void TFormAnteprimaFattura::closeEvent(QCloseEvent *event)
{
    if (m_programma.Riavvio || confermaUscita())
        event->accept();
    else
        event->ignore();
}
