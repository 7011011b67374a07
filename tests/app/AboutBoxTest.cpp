// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgrammaFixture.h"

#include "app/FormAboutBox.h"
#include "app/Versione.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Opens the about box through the main window's menu actions and checks its contents, then drives
// the scrolling credits panel by itself. A handler given to ui.attendiDialogo runs on the open
// box, makes the checks there and presses OK, so it has to be registered before the action is
// triggered. Link targets are read out of the labels' rich text, activated by signal, and compared
// after the box has closed with what ui.aperti collected.
QString indirizzo(const QLabel *l)
{
    const auto m = QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")).match(l->text());
    return m.captured(1);
}

} // namespace

TEST_F(ProgrammaTest, AboutBox)
{
    avvia();
    TFormAnteprimaFattura &w = finestra();
    const TFormAboutBox *primo = nullptr;
    ui.attendiDialogo<TFormAboutBox>([&](TFormAboutBox *d) {
        primo = d;
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Autore"));
        // The size as designed, grown where a line of the panel needs it to read whole.
        EXPECT_EQ(d->size(), QSize(288, 389).expandedTo(d->minimumSizeHint()));
        // With wrapping off, a line that is too wide runs out of view instead of folding, so each
        // line is measured below in the field's own font against the width of the viewport.
        EXPECT_EQ(d->Contributi->lineWrapMode(), QPlainTextEdit::NoWrap);
        const QFontMetrics fm(d->Contributi->font());
        for (const QString &riga : d->Contributi->toPlainText().split(u'\n'))
            EXPECT_LE(fm.horizontalAdvance(riga), d->Contributi->viewport()->width()) << riga.toStdString();
        // The comparison is exact, including the spaces at the ends of lines.
        EXPECT_EQ(
            d->Contributi->toPlainText().split(u'\n'),
            (QStringList{QString::fromUtf8("Velbora è un programma gratuito, ma ogni contributo "),
                         QString::fromUtf8("al suo sviluppo è bene accetto."),
                         QString::fromUtf8("Si può contribuire segnalando errori, o suggerendo "),
                         QString::fromUtf8("migliorie e nuove funzioni, o si può incentivare il progetto "),
                         QStringLiteral("effettuanto una donazione.")}));
        EXPECT_FALSE(d->Contributi->isEnabled());
        EXPECT_EQ(d->Immagine->pixmap().size(), QSize(131, 113));
        // Only the first six of the eight lines are compared. The version is asked of
        // versioneProgramma(), so a new build does not break this check; its form is checked
        // separately below.
        EXPECT_EQ(d->Crediti->righe().mid(0, 6),
                  (QStringList{"Velbora", "Versione " + versioneProgramma(), "", "Ultima modifica ", "29/04/2005", ""}));
        // The version of the build: the program's name's 2.2 and the commits since it was set.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^2\\.2\\.[0-9]+$")).match(versioneProgramma()).hasMatch())
            << versioneProgramma().toStdString();
        EXPECT_EQ(d->LabelLicenza->text(), QStringLiteral("Licenza: GNU GPL, versione 3 o successiva"));
        EXPECT_EQ(d->Crediti->righe().size(), 8);
        EXPECT_EQ(d->LabelSegnalazioni->text(), QStringLiteral("Per eventuali segnalazioni scrivere a:"));
        EXPECT_EQ(d->LabelDonazione->text(),
                  QStringLiteral("Se si desidera fare una donazione, fare riferimento\n"
                                 "all'indirizzo web sotto riportato, cliccando sull'icona \n"
                                 "'Donate', in baso a sinistra nella pagina visualizzata."));
        EXPECT_TRUE(d->PulsanteOK->isDefault());
        EXPECT_EQ(d->PulsanteOK->text(), QStringLiteral("&OK"));

        // The links go to the desktop's handler.
        for (QLabel *link : {d->LabelMail, d->LabelSitoWeb}) {
            // The expected address comes from the label itself, so this loop only shows that an
            // activated link reaches the handler. Which addresses they are is checked once the box
            // is closed.
            const QString href = indirizzo(link);
            ui.attendiApri(QUrl(href));
            emit link->linkActivated(href);
        }
        d->PulsanteOK->click();
    });
    w.findChild<QAction *>(QStringLiteral("PopupAutore"))->trigger();
    ui.verifica();
    // The order is that of the loop above: mail first, then the web site.
    EXPECT_EQ(ui.aperti, (QList<QUrl>{QUrl(QStringLiteral("mailto:velbora@velbora.example")),
                                      QUrl(QStringLiteral("https://www.velbora.example/"))}));
    EXPECT_TRUE(reg.leggi(QStringLiteral("AboutBox"), QStringLiteral("NormPos")).isValid())
        << "the box remembers its placement";

    // Donazioni1 opens the same box, made anew.
    ui.attendiDialogo<TFormAboutBox>([&](TFormAboutBox *d) { d->PulsanteOK->click(); });
    w.findChild<QAction *>(QStringLiteral("Donazioni1"))->trigger();
}

TEST(PannelloCrediti, ScorreSenzaFine)
{
    PannelloCrediti p({QStringLiteral("a"), QStringLiteral("b")});
    p.resize(100, 50);
    const int ciclo = p.lunghezzaCiclo();
    // Even two short lines must make a cycle longer than the panel's height of 50.
    ASSERT_GT(ciclo, 50);
    for (int giro = 0; giro < 2; ++giro) {
        // For a cycle of 60, 59 steps give the offsets 1 to 59 and the 60th gives 0. The second
        // round shows that nothing is carried over from the first.
        for (int i = 1; i < ciclo; ++i) {
            p.avanza();
            ASSERT_EQ(p.scostamento(), i);
        }
        p.avanza();
        EXPECT_EQ(p.scostamento(), 0) << "the cycle starts again";
    }
}
