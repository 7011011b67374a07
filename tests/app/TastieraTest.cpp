// SPDX-License-Identifier: GPL-3.0-or-later
// Every command within reach of the keyboard: the menus, the shortcuts and the dialogs'
// mnemonics are checked as they are when the test runs, so items added later are held to
// the same rule.

#include "platform/FormeTesto.h"
#include "archive/AmbienteArchivio.h"
#include "app/FormAboutBox.h"
#include "mail/ModuloMail.h"
#include "mail/TFormMailTo.h"
#include "mail/TFormPasswordSmtp.h"
#include "mail/TFormServerSmtp.h"
#include "masterdata/TFormDatiArticoli.h"
#include "masterdata/TFormDatiClienti.h"
#include "masterdata/TFormImpostaValuta.h"
#include "masterdata/TFormInserimentoDitta.h"
#include "report/AnteprimaReport.h"
#include "summary/ModuloRiepilogo.h"
#include "summary/TFormAnteprimaRiepilogo.h"
#include "summary/TFormSceltaRiepilogo.h"
#include "wizard/TFormInserimentoArticoli.h"
#include "wizard/TFormInserimentoCliente.h"
#include "wizard/TFormInserimentoIVA.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

// The underlined letter of a caption, upper case; empty when it has none.
QString lettera(const QString &testo)
{
    const QKeySequence m = QKeySequence::mnemonic(testo);
    return m.isEmpty() ? QString() : QKeySequence(m[0].key()).toString(QKeySequence::PortableText).toUpper();
}

QString tasti(const QAction *a)
{
    return a->shortcut().toString(QKeySequence::PortableText);
}

// Every item of `menu` and its submenus: a letter or a shortcut, and no letter twice in
// one menu. The fixed zooms are numbers that share their digits: the arrows reach them.
void verificaMenu(const QMenu *menu, const QString &percorso, QStringList &errori)
{
    QMap<QString, QString> lettere;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QString nome = percorso + u'/' + a->text();
        const QString l = lettera(a->text());
        if (l.isEmpty() && a->shortcut().isEmpty())
            errori << nome + QStringLiteral(": neither a letter nor a shortcut");
        if (!l.isEmpty()) {
            if (lettere.contains(l))
                errori << nome + QStringLiteral(": letter %1 also used by %2").arg(l, lettere.value(l));
            lettere.insert(l, a->text());
        }
        if (a->menu() && a->menu()->objectName() != u"Percentuale1")
            verificaMenu(a->menu(), nome, errori);
    }
}

// The items of a menu and of its submenus.
QList<QAction *> azioniDi(const QWidget *menu)
{
    QList<QAction *> azioni;
    for (QAction *a : menu->actions()) {
        azioni << a;
        if (a->menu())
            azioni << azioniDi(a->menu());
    }
    return azioni;
}

// No key sequence owned by two actions of the same window: Qt would run neither.
void verificaScorciatoie(const QList<QAction *> &azioni, QStringList &errori)
{
    QMap<QString, QString> usate;
    for (const QAction *a : QSet<QAction *>(azioni.begin(), azioni.end())) {
        for (const QKeySequence &k : a->shortcuts()) {
            const QString t = k.toString(QKeySequence::PortableText);
            if (usate.contains(t))
                errori << QStringLiteral("%1 on both %2 and %3").arg(t, usate.value(t), a->objectName());
            usate.insert(t, a->objectName());
        }
    }
}

// Every button with a caption has a letter; no letter is used twice in the dialog, by
// buttons, labels of fields or group titles.
QStringList verificaDialogo(QWidget *d)
{
    QStringList errori;
    QMap<QString, QString> lettere;
    auto usa = [&](const QString &testo, QWidget *w) {
        if (!w->isVisibleTo(d))
            return;
        const QString l = lettera(testo);
        if (l.isEmpty())
            return;
        if (lettere.contains(l))
            errori << QStringLiteral("letter %1 of \"%2\" also used by \"%3\"").arg(l, testo, lettere.value(l));
        lettere.insert(l, testo);
    };
    for (QAbstractButton *b : d->findChildren<QAbstractButton *>()) {
        // Buttons of Qt's own making (a list's corner, a field's clear button) have no caption.
        if (b->window() != d || b->text().isEmpty() || qobject_cast<QAbstractItemView *>(b->parentWidget()))
            continue;
        if (b->isVisibleTo(d) && lettera(b->text()).isEmpty())
            errori << QStringLiteral("button \"%1\" has no letter").arg(b->text());
        usa(b->text(), b);
    }
    for (QLabel *l : d->findChildren<QLabel *>())
        if (l->buddy() && l->window() == d)
            usa(l->text(), l);
    for (QGroupBox *g : d->findChildren<QGroupBox *>())
        if (g->window() == d)
            usa(g->title(), g);
    verificaScorciatoie(d->actions(), errori);
    return errori;
}

// The widget that Tab moves to from `w`.
QWidget *dopoTab(QWidget *w)
{
    QWidget *finestra = w->window();
    for (QWidget *n = w->nextInFocusChain(); n != w; n = n->nextInFocusChain())
        if ((n->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && n->isEnabled() && n->isVisibleTo(finestra))
            return n;
    return nullptr;
}

class TastieraTest : public AmbienteArchivio
{
};

} // namespace

TEST_F(TastieraTest, EveryMenuItemHasALetterOrAShortcutAndNoKeyHasTwoOwners)
{
    avvia();
    TFormAnteprimaFattura &w = finestra();
    QStringList errori;
    QMap<QString, QString> menu;
    for (QAction *a : w.MainMenu->actions()) {
        const QString l = lettera(a->text());
        if (l.isEmpty() || menu.contains(l))
            errori << a->text() + QStringLiteral(": no letter of its own in the menu bar");
        menu.insert(l, a->text());
        verificaMenu(a->menu(), a->text(), errori);
    }
    verificaMenu(w.PopupMenu, QStringLiteral("PopupMenu"), errori);
    verificaScorciatoie(azioniDi(w.MainMenu) + azioniDi(w.PopupMenu) + w.actions(), errori);
    EXPECT_EQ(s(errori.join(u'\n')), "");

    // The usual keys, shown beside their items.
    const struct
    {
        const char *voce;
        const char *tasti;
    } attesi[] = {{"PopupAutocomposizioneFattura", "Ctrl+N"}, {"PopupCaricaFattura", "Ctrl+O"},
                  {"Stampa1", "Ctrl+P"},     {"PopupEsportaFattura", "Ctrl+E"},
                  {"Esci1", "Ctrl+Q"},       {"Avanti1", "Ctrl++"},
                  {"Indietro1", "Ctrl+-"},   {"PaginaPrecedente1", "PgUp"},
                  {"PaginaSuccessiva1", "PgDown"}};
    for (const auto &a : attesi) {
        const auto *azione = w.findChild<QAction *>(QString::fromLatin1(a.voce));
        ASSERT_TRUE(azione) << a.voce;
        EXPECT_EQ(s(tasti(azione)), a.tasti) << a.voce;
    }
    // The page keys work with the context menu closed.
    EXPECT_TRUE(w.actions().contains(w.findChild<QAction *>(QStringLiteral("PaginaSuccessiva1"))));
}

TEST_F(TastieraTest, ModificaAndCaricaAreMenuItemsAndTheKeysRunThem)
{
    avvia();
    TFormAnteprimaFattura &w = finestra();
    auto *modifica = w.findChild<QAction *>(QStringLiteral("PopupModificaFattura"));
    ASSERT_TRUE(modifica);
    // Available with the toolbar button: not before an invoice is shown.
    EXPECT_FALSE(modifica->isEnabled());
    w.attivaModifica();
    EXPECT_TRUE(modifica->isEnabled());
    EXPECT_TRUE(w.PulsanteModifica->isEnabled());

    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ui.attendiDialogo<TFormCaricaFattura>([](TFormCaricaFattura *d) { d->reject(); });
    QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
    ui.verifica();

    // Ctrl+Q takes the way of Esci, with its question.
    ui.attendiMessaggio(QStringLiteral("Sicuri di voler uscire dal programma?"), QMessageBox::No);
    QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
    ui.verifica();
    EXPECT_TRUE(w.isVisible());
}

TEST_F(TastieraTest, EveryDialogButtonHasALetterOfItsOwn)
{
    avvia();
    Velbora &p = *programma;
    QString valuta = QStringLiteral("€.");
    const struct
    {
        const char *nome;
        std::function<std::unique_ptr<QWidget>()> nuovo; // null: one of the long-lived dialogs
        QWidget *esistente;
    } dialoghi[] = {
        {"FormCaricaFattura", {}, p.Archivio->FormCaricaFattura.get()},
        {"FormDatiClienti", {}, p.FormDatiClienti.get()},
        {"FormDatiArticoli", {}, p.FormDatiArticoli.get()},
        {"FormSceltaRiepilogo", {}, p.Riepilogo->FormSceltaRiepilogo.get()},
        {"FormAnteprimaRiepilogo", {}, p.Riepilogo->FormAnteprimaRiepilogo.get()},
        {"FormMailTo", {}, p.Mail->FormMailTo.get()},
        {"FormServerSmtp", {}, p.Mail->FormServerSmtp.get()},
        {"FormInserimentoDitta", [&] { return std::make_unique<TFormInserimentoDitta>(p.DC, ui, reg); }, nullptr},
        {"FormImpostaValuta", [&] { return std::make_unique<TFormImpostaValuta>(valuta, reg); }, nullptr},
        {"FormAboutBox", [&] { return std::make_unique<TFormAboutBox>(ui, reg, QStringLiteral("/tmp/")); }, nullptr},
        {"FormPasswordSmtp",
         [&] { return std::make_unique<TFormPasswordSmtp>(QStringLiteral("u"), QStringLiteral("h")); }, nullptr},
        {"FormInserimentoCliente", [&] { return std::make_unique<TFormInserimentoCliente>(p.Autocomposizione->servizi()); }, nullptr},
        {"FormInserimentoArticoli", [&] { return std::make_unique<TFormInserimentoArticoli>(p.Autocomposizione->servizi()); }, nullptr},
        {"FormInserimentoIVA", [&] { return std::make_unique<TFormInserimentoIVA>(p.Autocomposizione->servizi()); }, nullptr},
    };
    for (const auto &d : dialoghi) {
        SCOPED_TRACE(d.nome);
        std::unique_ptr<QWidget> nuovo = d.nuovo ? d.nuovo() : nullptr;
        QWidget *dialogo = nuovo ? nuovo.get() : d.esistente;
        ASSERT_TRUE(dialogo);
        EXPECT_EQ(s(verificaDialogo(dialogo).join(u'\n')), "");
    }
}

TEST_F(TastieraTest, TheLoadListTakesEnterDeleteAndTab)
{
    avvia();
    installaModelli();
    const int anno = QDate::currentDate().year();
    const Voce alfa{1, QStringLiteral("Alfa"), QDate(anno, 1, 10)};
    const Voce beta{2, QStringLiteral("Beta"), QDate(anno, 1, 20)};
    scriviAnno(anno, {alfa, beta});

    apriCarica([&](TFormCaricaFattura *d) {
        // The list first, on the most recent invoice.
        EXPECT_EQ(d->focusWidget(), d->Griglia);
        EXPECT_EQ(dopoTab(d->Griglia), d->PulsanteCarica);
        EXPECT_EQ(dopoTab(d->PulsanteAnnulla), d->PulsanteEsitoSdi);
        EXPECT_EQ(dopoTab(d->PulsanteEsitoSdi), d->EditAnno);

        // Home and End go to the first and the last invoice.
        QTest::keyClick(d->Griglia, Qt::Key_Home);
        EXPECT_EQ(d->Griglia->selectionModel()->currentIndex().row(), 0);
        EXPECT_EQ(programma->DC.TabellaFatture.currentIndex(), 0);
        QTest::keyClick(d->Griglia, Qt::Key_End);
        EXPECT_EQ(d->Griglia->selectionModel()->currentIndex().row(), 1);
        EXPECT_EQ(programma->DC.TabellaFatture.currentIndex(), 1);

        // Delete takes the way of Elimina, question included; the year's last invoice
        // leaves nothing to renumber, so that question is not asked.
        ui.attendiMessaggio(QStringLiteral("Eliminare definitivamente la fattura 2 del %1 intestata a Beta?")
                                .arg(FormeTesto::scriviData(beta.data)),
                            QMessageBox::Yes);
        QTest::keyClick(d->Griglia, Qt::Key_Delete);
        EXPECT_FALSE(QFile::exists(base(beta) + QStringLiteral(".cft")));
        EXPECT_TRUE(d->isVisible());
        // Held down, the key repeats: the repeats delete nothing more and ask nothing.
        QKeyEvent ripetuto(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(d->Griglia, &ripetuto);
        EXPECT_TRUE(QFile::exists(base(alfa) + QStringLiteral(".cft")));

        QTest::keyClick(d->Griglia, Qt::Key_Tab);
        EXPECT_EQ(d->focusWidget(), d->PulsanteCarica) << "Tab leaves the list";
        d->Griglia->setFocus();
        QTest::keyClick(d->Griglia, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_FALSE(d->isVisible()) << "Enter loads and closes";
    });
    EXPECT_EQ(numeriNelFile(anno), QList<int>{1});
    EXPECT_EQ(s(mostrata().nome()), s(IndiceAnno::nomeFattura(1, alfa.denominazione, alfa.data)));
    EXPECT_TRUE(finestra().modificaAttiva());
}

TEST_F(TastieraTest, RegistersOpenInTheirFirstFieldAndStep2EliminaComesAfterFatto)
{
    avvia();
    TFormAnteprimaFattura &w = finestra();
    for (int volta = 0; volta < 2; ++volta) {
        ui.attendiDialogo<TFormDatiClienti>([](TFormDatiClienti *d) {
            EXPECT_EQ(d->focusWidget(), d->EditDenominazione);
            d->PulsanteConferma->setFocus();
            d->reject();
        });
        w.ClientiClick();
        ui.attendiDialogo<TFormDatiArticoli>([](TFormDatiArticoli *d) {
            EXPECT_EQ(d->focusWidget(), d->Nome);
            d->PulsanteElimina->setFocus();
            d->reject();
        });
        w.ArticoliClick();
        ui.verifica();
    }

    TFormInserimentoArticoli passo2(programma->Autocomposizione->servizi());
    EXPECT_EQ(dopoTab(passo2.PulsanteFatto), passo2.PulsanteElimina);
}

TEST_F(TastieraTest, TheSummaryPreviewAnswersTheKeysOfTheMainWindow)
{
    avvia();
    TFormAnteprimaRiepilogo &p = *programma->Riepilogo->FormAnteprimaRiepilogo;
    Report::ReportPreparato pagine;
    pagine.pages.resize(3);
    p.Anteprima->impostaReport(pagine);
    ASSERT_EQ(p.Anteprima->numeroPagine(), 3);

    QStringList scorciatoie;
    for (const QAction *a : p.actions())
        scorciatoie << tasti(a);
    EXPECT_EQ(scorciatoie, (QStringList{"Ctrl+P", "Ctrl++", "Ctrl+-", "PgUp", "PgDown"}));

    p.show();
    ASSERT_TRUE(attiva(&p));
    EXPECT_EQ(p.focusWidget(), p.Anteprima);
    const double zoom = p.Anteprima->zoom();
    QTest::keyClick(p.Anteprima, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_GT(p.Anteprima->zoom(), zoom);
    QTest::keyClick(p.Anteprima, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(p.Anteprima->zoom(), zoom);
    QTest::keyClick(p.Anteprima, Qt::Key_PageDown);
    QTest::keyClick(p.Anteprima, Qt::Key_PageDown);
    EXPECT_EQ(p.Anteprima->paginaCorrente(), 3);
    QTest::keyClick(p.Anteprima, Qt::Key_PageUp);
    EXPECT_EQ(p.Anteprima->paginaCorrente(), 2);
    // Alt and a letter press the toolbar's buttons, which take no focus.
    QTest::keyClick(&p, Qt::Key_N, Qt::AltModifier);
    // A button pressed by its letter shows itself pressed for a moment first.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.Anteprima->modoLarghezzaPagina(); }, 2000));
    QTest::keyClick(p.Anteprima, Qt::Key_Escape);
    EXPECT_FALSE(p.isVisible());
}

// The README's list of underlined letters follows the menus: every item with a letter, in
// menu order, written as its word with the letter in bold ("Stam**p**ante").
TEST_F(TastieraTest, TheReadmeListsTheLettersOfEveryMenuItem)
{
    avvia();
    TFormAnteprimaFattura &w = finestra();
    QFile f(QStringLiteral(VELBORA_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString readme = QString::fromUtf8(f.readAll());
    const qsizetype inizio = readme.indexOf(QStringLiteral("Underlined letters of the main menu:"));
    const qsizetype contesto = readme.indexOf(QStringLiteral("The preview's context menu"), inizio);
    const qsizetype fine = readme.indexOf(QStringLiteral("\n\n"), contesto);
    ASSERT_TRUE(inizio >= 0 && contesto > inizio && fine > contesto);

    const QRegularExpression grassetto(QStringLiteral("[^\\s(),.*]*\\*\\*[^*]+\\*\\*[^\\s(),.*]*"));
    auto dalReadme = [&](qsizetype da, qsizetype a) {
        QStringList out;
        for (auto it = grassetto.globalMatch(readme.mid(da, a - da)); it.hasNext();)
            out << it.next().captured();
        return out;
    };
    // The word that holds the letter, with the letter in bold.
    std::function<void(const QList<QAction *> &, QStringList &)> dalMenu = [&](const QList<QAction *> &azioni,
                                                                               QStringList &out) {
        for (QAction *a : azioni) {
            QString testo = a->text();
            testo.replace(QStringLiteral("&&"), QString());
            const qsizetype e = testo.indexOf(u'&');
            if (e >= 0 && e + 1 < testo.size()) {
                qsizetype da = e, a2 = e + 1;
                while (da > 0 && !testo[da - 1].isSpace() && testo[da - 1] != u'(')
                    --da;
                while (a2 < testo.size() && testo[a2].isLetterOrNumber())
                    ++a2;
                out << testo.mid(da, e - da) + QStringLiteral("**") + testo[e + 1] + QStringLiteral("**") +
                           testo.mid(e + 2, a2 - e - 2);
            }
            if (a->menu())
                dalMenu(a->menu()->actions(), out);
        }
    };
    QStringList principale, menuContesto;
    dalMenu(w.MainMenu->actions(), principale);
    dalMenu(w.PopupMenu->actions(), menuContesto);
    EXPECT_EQ(s(dalReadme(inizio, contesto).join(u'|')), s(principale.join(u'|')));
    EXPECT_EQ(s(dalReadme(contesto, fine).join(u' ')), s(menuContesto.join(u' ')));
}
