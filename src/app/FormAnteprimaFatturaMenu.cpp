// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FormAnteprimaFattura.h"

#include "app/BarraStrumenti.h"
#include "app/Disegni.h"

#include <QColor>
#include <QEvent>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

// The main window's toolbar, menus and status bar: what the user sees and which command
// each part starts. The commands themselves are in FormAnteprimaFattura.cpp.

namespace {

// A click with the left button on a label runs `azione`.
class ClicEtichetta : public QObject
{
public:
    // The label is the QObject parent, so the filter is deleted together with it and the caller
    // need not keep a pointer. The action must not refer to anything that dies before the label
    // does.
    ClicEtichetta(QLabel *etichetta, std::function<void()> azione) : QObject(etichetta), m_azione(std::move(azione))
    {
        etichetta->installEventFilter(this);
    }

protected:
    // QLabel has no click signal, so the release of the left button stands for one. Returning true
    // consumes that release, while other events, the press included, go on to the label unchanged.
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (evento->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(evento)->button() == Qt::LeftButton) {
            m_azione();
            return true;
        }
        return QObject::eventFilter(oggetto, evento);
    }

private:
    std::function<void()> m_azione;
};

} // namespace

// Works from one table: a row gives the member to fill, the object name, the caption, the hint,
// the command and whether a separator follows. It has to run before completaMenu(), which reads
// PulsanteModifica to set the state of the matching menu item.
void TFormAnteprimaFattura::creaPulsanti()
{
    BarraPulsanti = BarraStrumenti::crea(this);
    // The toggle action would let the user hide the toolbar from a menu, and the bar is meant to
    // stay in view.
    BarraPulsanti->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, BarraPulsanti);

    struct Def
    {
        // The address of the window's own member, so that the loop can create the button and store
        // it where the rest of the program looks for it.
        QToolButton **pulsante;
        const char *nome;
        const char *didascalia;
        const char *suggerimento;
        void (TFormAnteprimaFattura::*comando)();
        bool separatore;
    };
    // The rows run from left to right on the bar. A true in the last column closes a group:
    // PulsanteCarica has one, so the separator falls between Carica and Stampa, and the next ones
    // come after Imposta and Indietro.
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

    // The button is stored through d.pulsante before it is compared with Esci. Until the last row
    // Esci is still null and matches no button; on that row it has just been set, so the
    // comparison succeeds and addWidget() is skipped.
    for (const Def &d : defs) {
        QToolButton *b = BarraStrumenti::pulsante(BarraPulsanti, QString::fromLatin1(d.nome),
                                                  QString::fromUtf8(d.didascalia));
        // Kept with the button, as the hint; the window shows no tooltips.
        b->setProperty("Hint", QString::fromUtf8(d.suggerimento));
        *d.pulsante = b;
        // Connected ahead of the Esci test, so that Esci starts its command like the others
        // although the toolbar does not lay it out.
        collega(b, d.comando);
        // Esci is not laid out by the toolbar: it is pinned to the right end by posizionaEsci().
        if (b == Esci)
            continue;
        BarraPulsanti->addWidget(b);
        if (d.separatore)
            BarraPulsanti->addSeparator();
    }
    // Must follow the loop, because Esci is assigned by the last row of the table.
    BarraStrumenti::preparaEsci(Esci);

    // Nothing to modify until an invoice is committed or loaded; Qt draws the picture grey.
    PulsanteModifica->setEnabled(false);
}

// Adds one item and returns its action, so that the caller can chain a shortcut to it. With a null
// command the item is created but triggers nothing.
QAction *TFormAnteprimaFattura::voce(QMenu *menu, const char *nome, const QString &testo,
                                     void (TFormAnteprimaFattura::*comando)())
{
    QAction *a = menu->addAction(testo);
    // The object name is also the key by which the guide finds the section for F1. Renaming an
    // item here means changing its row in kSezioni in Guida.cpp, or F1 on it falls back to the
    // section of the window.
    a->setObjectName(QString::fromLatin1(nome));
    if (comando)
        connect(a, &QAction::triggered, this, [this, comando] { (this->*comando)(); });
    return a;
}

void TFormAnteprimaFattura::collega(QToolButton *pulsante, void (TFormAnteprimaFattura::*comando)())
{
    // The lambda drops the checked flag that the signal carries and calls the command through the
    // member pointer. Unlike voce(), there is no test for null, so a command is required.
    connect(pulsante, &QToolButton::clicked, this, [this, comando] { (this->*comando)(); });
}

// Creates the bar with empty menus. It must run before completaMenu(), which looks these menus up
// again by object name instead of keeping pointers to them.
void TFormAnteprimaFattura::creaMenu()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    setMenuBar(MainMenu);
    // The bar shows the menus' titles at once; their items come with completaMenu().
    const auto menu = [this](const char *nome, const QString &titolo) {
        // addMenu() makes the menu a direct child of the bar, which is the only level that the
        // lookup in completaMenu() searches.
        QMenu *m = MainMenu->addMenu(titolo);
        m->setObjectName(QString::fromLatin1(nome));
        return m;
    };
    menu("Fattura1", QStringLiteral("&Fattura"));
    menu("Tabelle1", QStringLiteral("&Tabelle"));
    menu("Impostazioni1", QStringLiteral("&Impostazioni"));
    menu("Zoom1", QStringLiteral("&Zoom"));
    menu("Help1", QStringLiteral("&Help"));
}

void TFormAnteprimaFattura::completaMenu()
{
    // PopupMenu doubles as the mark that the work is done: it stays null until creaMenuAnteprima()
    // sets it at the end of the first call. Without this test a second call would add each item
    // twice and make the shortcuts ambiguous.
    if (PopupMenu)
        return;
    auto separatore = [](QMenu *m, const char *nome) {
        m->addSeparator()->setObjectName(QString::fromLatin1(nome));
    };
    // The name goes both to the submenu and to the action that opens it. F1 can thus find the
    // section while the entry is highlighted in the parent menu, where the action is asked, and
    // also from inside the open submenu, by walking up its parents.
    auto sottomenu = [](QMenu *m, const char *nome, const QString &titolo) {
        QMenu *s = m->addMenu(titolo);
        s->setObjectName(QString::fromLatin1(nome));
        s->menuAction()->setObjectName(QString::fromLatin1(nome));
        return s;
    };
    // Gives null for a name that creaMenu() did not use, and the callers do not test for it, so
    // the two lists of names have to agree.
    auto menu = [this](const char *nome) {
        return MainMenu->findChild<QMenu *>(QString::fromLatin1(nome), Qt::FindDirectChildrenOnly);
    };

    // The letter after & picks the item from the keyboard and is different for each item of this
    // menu. That is why some sit in mid-word, as in D&uplica and cre&dito; a new item needs a
    // letter that is still free.
    QMenu *fattura = menu("Fattura1");
    voce(fattura, "PopupAutocomposizioneFattura", QStringLiteral("&Autocomposizione Fattura..."),
         &TFormAnteprimaFattura::PulsanteNuovoClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    // The two toolbar-only commands, so that the keyboard reaches them too.
    PopupModificaFattura = voce(fattura, "PopupModificaFattura", QStringLiteral("&Modifica Fattura..."),
                                &TFormAnteprimaFattura::PulsanteModificaClick);
    voce(fattura, "PopupCaricaFattura", QStringLiteral("&Carica Fattura..."),
         &TFormAnteprimaFattura::PulsanteCaricaClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    // New documents made from the invoice shown.
    voce(fattura, "PopupDuplicaFattura", QStringLiteral("D&uplica Fattura..."),
         &TFormAnteprimaFattura::DuplicaFatturaClick);
    voce(fattura, "PopupNotaDiCredito", QStringLiteral("Nota di cre&dito..."),
         &TFormAnteprimaFattura::NotaDiCreditoClick);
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
    voce(fattura, "InviaSdi1", QStringLiteral("Invia allo &SdI (PEC)..."), &TFormAnteprimaFattura::InviaSdiClick);
    voce(fattura, "ImportaRicevutaSdi1", QStringLiteral("Importa rice&vuta SdI..."),
         &TFormAnteprimaFattura::ImportaRicevutaSdiClick);
    separatore(fattura, "N6");
    QMenu *backup = sottomenu(fattura, "Backup1", QStringLiteral("&Backup"));
    voce(backup, "PopupImportaArchivio", QStringLiteral("&Importa Archivio..."),
         &TFormAnteprimaFattura::ImportaArchivioClick);
    voce(backup, "PopupEsportaArchivio", QStringLiteral("E&sporta Archivio..."),
         &TFormAnteprimaFattura::EsportaArchivioClick);
    separatore(fattura, "N7");
    voce(fattura, "Esci1", QStringLiteral("&Esci..."), &TFormAnteprimaFattura::EsciClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu *tabelle = menu("Tabelle1");
    voce(tabelle, "Clienti1", QStringLiteral("&Clienti..."), &TFormAnteprimaFattura::ClientiClick);
    voce(tabelle, "Articoli1", QStringLiteral("&Articoli"), &TFormAnteprimaFattura::ArticoliClick);

    QMenu *impostazioni = menu("Impostazioni1");
    voce(impostazioni, "Datiazienda1", QStringLiteral("&Dati azienda..."),
         &TFormAnteprimaFattura::DatiAziendaClick);
    voce(impostazioni, "Valuta1", QStringLiteral("&Valuta..."), &TFormAnteprimaFattura::ValutaClick);
    voce(impostazioni, "ServerSMTP1", QStringLiteral("&Server SMTP..."),
         &TFormAnteprimaFattura::ServerSmtpClick);
    voce(impostazioni, "ServerPEC1", QStringLiteral("Server &PEC..."), &TFormAnteprimaFattura::ServerPecClick);
    voce(impostazioni, "CartellaDati1", QStringLiteral("&Cartella dati..."),
         &TFormAnteprimaFattura::CartellaDatiClick);

    QMenu *zoom = menu("Zoom1");
    // Ctrl+= too, for keyboards where + needs Shift.
    voce(zoom, "Avanti1", QStringLiteral("&Avanti..."), &TFormAnteprimaFattura::ZoomAvantiClick)
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    voce(zoom, "Indietro1", QStringLiteral("&Indietro..."), &TFormAnteprimaFattura::ZoomIndietroClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    QMenu *percentuale = sottomenu(zoom, "Percentuale1", QStringLiteral("&Percentuale..."));
    // The names do not follow the percentages: N201 is 25% and N801 is 100%. The guide's table
    // lists the same names, so a new zoom step needs a row there too.
    const struct
    {
        const char *nome;
        int percento;
    } fissi[] = {{"N101", 10},  {"N201", 25},  {"N601", 50},   {"N701", 75},   {"N801", 100},
                 {"N901", 150}, {"N1001", 200}, {"N1201", 300}, {"N1301", 400}, {"N1401", 500}};
    for (const auto &f : fissi) {
        // A copy for the lambda to capture by value, since the action is triggered long after the
        // loop has ended.
        const int p = f.percento;
        // Only %1 is a placeholder; the last % stays as text, so 25 gives "25%".
        QAction *a = percentuale->addAction(QStringLiteral("%1%").arg(p));
        a->setObjectName(QLatin1String(f.nome));
        a->setData(p);
        connect(a, &QAction::triggered, this, [this, p] { PercentualeClick(p); });
    }
    voce(zoom, "LarghezzaMargini1", QStringLiteral("&Larghezza Margini..."),
         &TFormAnteprimaFattura::LarghezzaPaginaClick);

    QMenu *help = menu("Help1");
    voce(help, "GuidadiVelbora1", QStringLiteral("&Guida di Velbora..."), &TFormAnteprimaFattura::GuidaClick)
        ->setShortcut(QKeySequence(Qt::Key_F1));
    voce(help, "PopupAutore", QStringLiteral("&Autore..."), &TFormAnteprimaFattura::AutoreClick);
    // Starts the same command as PopupAutore; the two items differ only in name and text.
    voce(help, "Donazioni1", QStringLiteral("&Donazioni..."), &TFormAnteprimaFattura::AutoreClick);

    // Sets PopupMenu, and with it the mark tested at the top of this method.
    creaMenuAnteprima();
    // The menu item follows the toolbar button's availability.
    PopupModificaFattura->setEnabled(PulsanteModifica->isEnabled());
}

// Called by completaMenu(), which sees to it that this runs once. The menu's parent is the window,
// so F1 on an item without a section of its own would still lead to the section of the window.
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
    // Adding the action to the window puts its shortcut in the window's reach; as an item of a
    // context menu alone it would have no visible owner to make the key work.
    addAction(successiva);
    PopupMenu->addSeparator()->setObjectName(QStringLiteral("N1"));
    // The shortcuts of these belong to the main menu's items; a key has one owner.
    voce(PopupMenu, "ZoomAvanti1", QStringLiteral("Zoom &Avanti"), &TFormAnteprimaFattura::ZoomAvantiClick);
    voce(PopupMenu, "ZoomIndietro1", QStringLiteral("Zoom &Indietro"),
         &TFormAnteprimaFattura::ZoomIndietroClick);
    voce(PopupMenu, "ZoomMargini1", QStringLiteral("Zoom &Margini"),
         &TFormAnteprimaFattura::LarghezzaPaginaClick);
    PopupMenu->addSeparator()->setObjectName(QStringLiteral("N2"));
    // The main menu already has Stampa1 and ImpostaStampante1, so these carry a 2. The guide's
    // table knows both forms and sends them to the same section.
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
    // A fixed square without a layout: the three labels are placed by hand at 0, 0 with the same
    // size, so changing which one is visible does not move the text beside them.
    luce->setFixedSize(14, 14);
    auto creaLed = [luce](const char *nome, const QColor &colore) {
        auto *l = new QLabel(luce);
        l->setObjectName(QString::fromLatin1(nome));
        l->setGeometry(0, 0, 14, 14);
        l->setPixmap(Disegni::led(colore));
        return l;
    };
    LedGreen = creaLed("LedGreen", QColor::fromRgba(Disegni::kLedVerde));
    LedRed = creaLed("LedRed", QColor::fromRgba(Disegni::kLedRosso));
    LedYellow = creaLed("LedYellow", QColor::fromRgba(Disegni::kLedGiallo));
    // Green stays visible as the starting state. The explicit hide() also keeps the other two
    // hidden when the window is shown, since Qt then shows just the children that were not hidden
    // on purpose.
    LedRed->hide();
    LedYellow->hide();
    riga->addWidget(luce);

    MailMessage = new QLabel(pannello);
    MailMessage->setObjectName(QStringLiteral("MailMessage"));
    // With the default format QLabel guesses whether a text is rich text; a status containing
    // something like <name> would then be read as markup and not displayed literally.
    MailMessage->setTextFormat(Qt::PlainText);
    // Not stored anywhere because the label owns it.
    new ClicEtichetta(MailMessage, [this] { MailMessageClick(); });
    riga->addWidget(MailMessage);
    // Goes through the same method as later messages, so that the kept text and the label agree
    // from the start. It needs MailMessage, hence its place after the label is created.
    mostraStatoMail(QStringLiteral("Nessuna mail inviata"));

    // The stretch of 1 gives the panel the free width of the bar, which leaves room for longer
    // messages.
    BarraStato->addWidget(pannello, 1);
}
