// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgrammaFixture.h"

#include "app/Guida.h"
#include "masterdata/TFormDatiClienti.h"

#include <QAction>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

namespace {

QString leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// "pagina.html#ancora" exists: the page is in the program and the anchor on its page.
::testing::AssertionResult esiste(const QString &sezione)
{
    static const QList<Guida::Sezione> sezioni = Guida::leggiSezioni();
    const QString pagina = sezione.section(u'#', 0, 0);
    const QString ancora = sezione.section(u'#', 1);
    if (!QFile::exists(QStringLiteral(":/guida/") + pagina))
        return ::testing::AssertionFailure() << "no page " << pagina.toStdString();
    if (ancora.isEmpty())
        return ::testing::AssertionSuccess();
    for (const Guida::Sezione &s : sezioni)
        if (s.pagina == pagina && s.ancora == ancora)
            return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no heading with the anchor " << sezione.toStdString();
}

void azioni(QMenu *menu, QList<QAction *> &out)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        out << a;
        if (a->menu())
            azioni(a->menu(), out);
    }
}

} // namespace

TEST_F(ProgrammaTest, OgniVoceDiMenuHaLaSuaSezione)
{
    avvia();
    TFormAnteprimaFattura &w = finestra();
    QList<QAction *> voci;
    for (QAction *m : w.MainMenu->actions())
        azioni(m->menu(), voci);
    azioni(w.PopupMenu, voci);
    ASSERT_GT(voci.size(), 40);
    for (QAction *a : voci) {
        const QString sezione = Guida::sezione(a->objectName());
        EXPECT_FALSE(sezione.isEmpty()) << "menu item " << a->objectName().toStdString() << " ("
                                        << a->text().toStdString() << ") has no section";
        if (!sezione.isEmpty())
            EXPECT_TRUE(esiste(sezione)) << a->objectName().toStdString();
    }
    // Every section the table names is there, and every page is in the table of contents.
    for (const auto &[nome, sezione] : Guida::sezioni())
        EXPECT_TRUE(esiste(sezione)) << nome.toStdString();
    const QStringList pagine = QDir(QStringLiteral(":/guida")).entryList({QStringLiteral("*.html")});
    const QStringList indice = Guida::pagine();
    EXPECT_EQ(QSet<QString>(pagine.begin(), pagine.end()), QSet<QString>(indice.begin(), indice.end()));
}

// Every window the program makes carries its objectName, "Form" and its name: each has
// its section, so that F1 in it has somewhere to go. A new window without one fails here.
TEST(Guida, OgniFinestraHaLaSuaSezione)
{
    const QRegularExpression nome(QStringLiteral("setObjectName\\(QStringLiteral\\(\"(Form[A-Za-z]+)\"\\)\\)"));
    QStringList finestre;
    QDirIterator it(QStringLiteral(VELBORA_SOURCE_DIR "/src"), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        for (const auto &m : nome.globalMatch(leggi(it.next())))
            finestre << m.captured(1);
    finestre << QStringLiteral("PaginaBenvenuto");
    ASSERT_GE(finestre.size(), 18);
    for (const QString &f : finestre) {
        const QString sezione = Guida::sezione(f);
        EXPECT_FALSE(sezione.isEmpty()) << f.toStdString() << " has no section in the guide";
        if (!sezione.isEmpty())
            EXPECT_TRUE(esiste(sezione)) << f.toStdString();
    }
}

// Every picture a page names is in the program and says what it shows; every link between
// pages leads to a page and a heading that exist.
TEST(Guida, ImmaginiECollegamenti)
{
    const QRegularExpression img(QStringLiteral("<img\\b([^>]*)>"));
    const QRegularExpression src(QStringLiteral("src=\"([^\"]+)\""));
    const QRegularExpression alt(QStringLiteral("alt=\"([^\"]+)\""));
    const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
    int immagini = 0;
    for (const QString &pagina : Guida::pagine()) {
        const QString html = leggi(QStringLiteral(":/guida/") + pagina);
        ASSERT_FALSE(html.isEmpty()) << pagina.toStdString();
        for (const auto &m : img.globalMatch(html)) {
            ++immagini;
            const QString file = src.match(m.captured(1)).captured(1);
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/guida/") + file)) << pagina.toStdString() << ": " << file.toStdString();
            EXPECT_FALSE(QImage(QStringLiteral(":/guida/") + file).isNull()) << file.toStdString();
            EXPECT_TRUE(alt.match(m.captured(1)).hasMatch()) << pagina.toStdString() << ": " << file.toStdString()
                                                            << " has no alternative text";
        }
        for (const auto &m : href.globalMatch(html)) {
            QString dove = m.captured(1);
            if (dove.startsWith(u'#'))
                dove = pagina + dove;
            EXPECT_TRUE(esiste(dove)) << pagina.toStdString() << " links to " << dove.toStdString();
        }
    }
    EXPECT_GT(immagini, 0);
}

TEST_F(ProgrammaTest, GuidaDalMenuConF1)
{
    avvia();
    TFormAnteprimaFattura &w = finestra();
    QAction *guida = w.findChild<QAction *>(QStringLiteral("GuidadiVelbora1"));
    ASSERT_TRUE(guida);
    EXPECT_EQ(guida->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_FALSE(programma->Guida->finestra()) << "nothing is read before the guide is opened";
    guida->trigger();
    TFormGuida *g = programma->Guida->finestra();
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(g->Pagina->source(), QUrl(QStringLiteral("qrc:/guida/indice.html")));
    EXPECT_TRUE(g->Pagina->toPlainText().contains(QStringLiteral("Sommario")));
    EXPECT_EQ(g->windowModality(), Qt::NonModal);
    EXPECT_GT(g->Sommario->topLevelItemCount(), 10);

    // Back and forward through the pages seen.
    g->vaiA(QStringLiteral("backup.html#importa"));
    g->Pagina->backward();
    EXPECT_EQ(g->Pagina->source(), QUrl(QStringLiteral("qrc:/guida/indice.html")));
    EXPECT_TRUE(g->PulsanteAvanti->isEnabled());
    g->PulsanteAvanti->click();
    EXPECT_EQ(g->Pagina->source(), QUrl(QStringLiteral("qrc:/guida/backup.html#importa")));

    // Printing goes through the system's print dialog.
    ui.attendiStampa(false);
    g->PulsanteStampa->click();
    ui.verifica();
    g->close();
}

// F1 in a dialog opens the guide at the section of that dialog; in an open menu, at the
// item under the cursor.
TEST_F(ProgrammaTest, F1NelleFinestre)
{
    avvia();
    ui.attendiDialogo<TFormDatiClienti>([&](TFormDatiClienti *d) {
        // The dialog has the keys, as when it runs: not the main window, whose F1 opens the contents.
        ASSERT_TRUE(attiva(d));
        QWidget *campo = d->focusWidget() ? d->focusWidget() : d;
        QTest::keyClick(campo, Qt::Key_F1);
        TFormGuida *g = programma->Guida->finestra();
        ASSERT_TRUE(g);
        EXPECT_TRUE(g->isVisible());
        EXPECT_EQ(g->Pagina->source(), QUrl(QStringLiteral("qrc:/guida/registri.html#clienti")));
        EXPECT_TRUE(g->Pagina->toPlainText().contains(QStringLiteral("Aggiungi")));
        g->close();
        d->close();
    });
    finestra().ClientiClick();
    ui.verifica();

    QMenu *impostazioni = finestra().findChild<QMenu *>(QStringLiteral("Impostazioni1"));
    ASSERT_TRUE(impostazioni);
    // Open, as the user sees it: the menu has the keys.
    impostazioni->popup(finestra().mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(impostazioni));
    impostazioni->setActiveAction(finestra().findChild<QAction *>(QStringLiteral("ServerSMTP1")));
    QTest::keyClick(impostazioni, Qt::Key_F1);
    EXPECT_EQ(programma->Guida->finestra()->Pagina->source(), QUrl(QStringLiteral("qrc:/guida/posta.html#server-smtp")));
}

TEST_F(ProgrammaTest, RicercaNellaGuida)
{
    avvia();
    programma->Guida->apri();
    TFormGuida *g = programma->Guida->finestra();
    auto dove = [](const QList<Guida::Sezione> &trovate) {
        QStringList out;
        for (const Guida::Sezione &s : trovate)
            out << s.pagina + u'#' + s.ancora;
        return out;
    };
    // Neither case nor accents matter; every word must be there; the headings weigh most.
    EXPECT_TRUE(dove(g->cerca(QStringLiteral("CITTA"))).contains(QStringLiteral("ditta.html#dati-ditta")));
    const QStringList codice = dove(g->cerca(QStringLiteral("codice destinatario pec")));
    ASSERT_FALSE(codice.isEmpty());
    EXPECT_TRUE(codice.contains(QStringLiteral("registri.html#clienti")));
    EXPECT_EQ(dove(g->cerca(QStringLiteral("ritenuta"))).first(), QStringLiteral("autocomposizione.html#passo3"));
    EXPECT_TRUE(g->cerca(QStringLiteral("codice zanzibar")).isEmpty());

    // Typing filters the list; Enter opens the best section with the words marked.
    QTest::keyClicks(g->EditCerca, QStringLiteral("bollo"));
    EXPECT_TRUE(g->LabelRisultati->isVisibleTo(g));
    ASSERT_GT(g->Sommario->topLevelItemCount(), 0);
    QTest::keyClick(g->EditCerca, Qt::Key_Return);
    EXPECT_EQ(g->Pagina->source().fileName(), QStringLiteral("autocomposizione.html"));
    EXPECT_FALSE(g->Pagina->extraSelections().isEmpty());
    g->EditCerca->setText(QStringLiteral("zanzibar"));
    EXPECT_EQ(g->LabelRisultati->text(), QStringLiteral("Nessuna sezione trovata"));
    EXPECT_EQ(g->Sommario->topLevelItemCount(), 0);
    g->EditCerca->clear();
    EXPECT_FALSE(g->LabelRisultati->isVisibleTo(g));
    EXPECT_GT(g->Sommario->topLevelItemCount(), 10);
    g->close();
}
