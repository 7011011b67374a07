// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgrammaFixture.h"
#include "report/AnteprimaReport.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

// The texts are the program's own, byte for byte: one table per part of the window.

TEST_F(ProgrammaTest, BarraPulsanti)
{
    // Each test here calls avvia() first and only then takes the window from finestra().
    avvia();
    TFormAnteprimaFattura &w = finestra();
    // One row per action of the bar. A row named "|" stands for a separator: its two texts are
    // null and are not read, because the loop goes on to the next row before using them.
    struct Atteso
    {
        const char *nome;
        const char *didascalia;
        const char *suggerimento;
    };
    // The rows follow the order of the bar's actions, separators included. A button added to the
    // bar or moved in it needs the same change here, since row i is compared with action i.
    const Atteso attesi[] = {
        {"PulsanteNuovo", "Nuova", "Avvia l'autocomposizione di una fattura"},
        {"PulsanteModifica", "Modifica", "Permette di modificare una fattura caricata in precedenza"},
        {"PulsanteCarica", "Carica", "Permette di caricare delle fatture memorizzate in precedenza"},
        {"|", nullptr, nullptr},
        {"PulsanteStampa", "Stampa", "Stampa la fattura generata"},
        {"ImpostaStampante", "Imposta", "Imposta la stampante"},
        {"|", nullptr, nullptr},
        {"AvantiBottone", "Avanti", "Ingrandisce la fattura sullo schermo"},
        {"Normale", "Normale", "Setta la fattura alla larghezza standard"},
        {"IndietroBottone", "Indietro", "Riduce la fattura sullo schermo"},
        {"|", nullptr, nullptr},
        {"InfoPersonali", "Ditta", "Consente di modificare il informazioni della propria azienda"},
        {"PulsanteClienti", "Clienti", "Consente di gestire la propria lista clienti"},
        {"PulsanteArticoli", "Articoli", "Consente di gestire la propria lista articoli"},
        {"PulsanteValuta", "Valuta", "Consente di impostare la valuta monetari di default"},
    };

    EXPECT_EQ(w.BarraPulsanti->objectName(), QStringLiteral("BarraPulsanti"));
    EXPECT_EQ(w.BarraPulsanti->height(), 58);
    const QList<QAction *> azioni = w.BarraPulsanti->actions();
    // Fatal on purpose: the loop runs over the actions and indexes attesi with the same i, so with
    // more actions than rows it would read past the array.
    ASSERT_EQ(azioni.size(), int(std::size(attesi)));
    for (int i = 0; i < azioni.size(); ++i) {
        const Atteso &a = attesi[i];
        // The checks below do not say which button they are about, so the trace adds the row's
        // name to a failure.
        SCOPED_TRACE(a.nome);
        if (QString::fromLatin1(a.nome) == u"|") {
            EXPECT_TRUE(azioni[i]->isSeparator());
            continue;
        }
        // The toolbar makes the button for an action itself, so it has to be asked for the widget.
        // The cast gives null for any other kind of widget, and the assertion then stops before b
        // is used.
        auto *b = qobject_cast<QToolButton *>(w.BarraPulsanti->widgetForAction(azioni[i]));
        ASSERT_TRUE(b);
        EXPECT_EQ(b->objectName(), QString::fromLatin1(a.nome));
        EXPECT_EQ(b->text(), QString::fromUtf8(a.didascalia));
        // The hint is read by property name and the tooltip must stay empty. A missing property
        // reads as an empty string, so it fails here too.
        EXPECT_EQ(b->property("Hint").toString(), QString::fromUtf8(a.suggerimento));
        EXPECT_EQ(b->toolTip(), QString());
        EXPECT_EQ(b->size(), QSize(54, 50));
        EXPECT_TRUE(b->autoRaise());
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_FALSE(b->icon().isNull());
    }
    // Esci lives in the bar but outside its row, pinned to the right end.
    EXPECT_EQ(w.Esci->text(), QStringLiteral("Esci"));
    // The table has no row for this button, so the loop does not check it and the same properties
    // are checked by hand.
    EXPECT_EQ(w.Esci->property("Hint").toString(), QStringLiteral("Esce da Velbora"));
    EXPECT_EQ(w.Esci->size(), QSize(54, 50));
    EXPECT_FALSE(w.Esci->icon().isNull());
}

namespace {

// "-" for a separator, "name=caption" for an item, "name=caption>" opening a submenu
// whose items follow, indented, up to "<".
QStringList descrivi(const QMenu *menu)
{
    QStringList righe;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator()) {
            // A separator keeps its object name in the line, as in "N3=-", so renaming one or
            // swapping two makes the comparison fail.
            righe << a->objectName() + QStringLiteral("=-");
        } else if (a->menu()) {
            righe << a->objectName() + u'=' + a->text() + u'>';
            // The recursion returns the submenu's lines without indent and each level adds two
            // spaces. Backup1 gives "Backup1=&Backup>", its two items indented, then "<" at its
            // own level; a submenu inside it would be indented by four.
            for (const QString &r : descrivi(a->menu()))
                righe << QStringLiteral("  ") + r;
            righe << QStringLiteral("<");
        } else {
            righe << a->objectName() + u'=' + a->text();
        }
    }
    return righe;
}

} // namespace

TEST_F(ProgrammaTest, MenuPrincipaleEMenuDellAnteprima)
{
    avvia();
    TFormAnteprimaFattura &w = finestra();
    // QMainWindow::menuBar() makes an empty bar when none is set, so only the comparison shows
    // that MainMenu is the one installed.
    ASSERT_EQ(w.menuBar(), w.MainMenu);
    EXPECT_EQ(w.MainMenu->objectName(), QStringLiteral("MainMenu"));

    QStringList menu;
    for (QAction *a : w.MainMenu->actions()) {
        menu << QStringLiteral("[") + a->text() + u']';
        // Each entry of the bar has to open a menu, because descrivi uses the pointer without
        // testing it.
        menu << descrivi(a->menu());
    }
    const QStringList atteso = {
        "[&Fattura]",
        "PopupAutocomposizioneFattura=&Autocomposizione Fattura...",
        "PopupModificaFattura=&Modifica Fattura...",
        "PopupCaricaFattura=&Carica Fattura...",
        "PopupDuplicaFattura=D&uplica Fattura...",
        "PopupNotaDiCredito=Nota di cre&dito...",
        "PopupRiepilogoFatture=&Riepilogo fatture...",
        "N3=-",
        "ImpostaStampante1=Imposta Stam&pante...",
        "Stampa1=S&tampa Fattura...",
        "N4=-",
        "PopupEsportaFattura=Esp&orta Fattura...",
        "FatturaElettronica1=Fattura elettronica (&XML)...",
        "InviaFattura1=&Invia Fattura...",
        "InviaSdi1=Invia allo &SdI (PEC)...",
        "ImportaRicevutaSdi1=Importa rice&vuta SdI...",
        "N6=-",
        "Backup1=&Backup>",
        "  PopupImportaArchivio=&Importa Archivio...",
        "  PopupEsportaArchivio=E&sporta Archivio...",
        "<",
        "N7=-",
        "Esci1=&Esci...",
        "[&Tabelle]",
        "Clienti1=&Clienti...",
        "Articoli1=&Articoli",
        "[&Impostazioni]",
        "Datiazienda1=&Dati azienda...",
        "Valuta1=&Valuta...",
        "ServerSMTP1=&Server SMTP...",
        "ServerPEC1=Server &PEC...",
        "CartellaDati1=&Cartella dati...",
        "[&Zoom]",
        "Avanti1=&Avanti...",
        "Indietro1=&Indietro...",
        "Percentuale1=&Percentuale...>",
        "  N101=10%",
        "  N201=25%",
        "  N601=50%",
        "  N701=75%",
        "  N801=100%",
        "  N901=150%",
        "  N1001=200%",
        "  N1201=300%",
        "  N1301=400%",
        "  N1401=500%",
        "<",
        "LarghezzaMargini1=&Larghezza Margini...",
        "[&Help]",
        "GuidadiVelbora1=&Guida di Velbora...",
        "PopupAutore=&Autore...",
        "Donazioni1=&Donazioni...",
    };
    // One comparison covers order, object names, captions with their "&" mnemonics, separators and
    // nesting.
    EXPECT_EQ(menu, atteso);

    QStringList popup;
    for (QAction *a : w.PopupMenu->actions())
        popup << (a->isSeparator() ? QStringLiteral("-") : a->text());
    // The outer parentheses keep the commas of the braced list from splitting the macro's
    // arguments. Only captions are compared here, not object names.
    EXPECT_EQ(popup, (QStringList{"Pagina &Precedente", "Pagina &Successiva", "-", "Zoom &Avanti",
                                  "Zoom &Indietro", "Zoom &Margini", "-", "S&tampa", "Imp&osta Stampante"}));
    EXPECT_EQ(w.PopupMenu->objectName(), QStringLiteral("PopupMenu"));
    EXPECT_TRUE(qobject_cast<AnteprimaReport *>(w.ReportPreview));
}

TEST_F(ProgrammaTest, BarraDiStato)
{
    avvia();
    TFormAnteprimaFattura &w = finestra();
    // As with the menu bar, statusBar() would create one if none were set, so the pointers are
    // compared.
    EXPECT_EQ(w.statusBar(), w.BarraStato);
    EXPECT_EQ(w.BarraStato->height(), 21);
    for (QLabel *led : {w.LedGreen, w.LedRed, w.LedYellow}) {
        EXPECT_EQ(led->size(), QSize(14, 14));
        EXPECT_FALSE(led->pixmap().isNull());
        // The first pass compares LedGreen with itself; the other two do the checking. Positions
        // are relative to the parent widget.
        EXPECT_EQ(led->pos(), w.LedGreen->pos()) << "one place for the three lights";
    }
}
