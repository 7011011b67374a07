// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgrammaFixture.h"

#include "app/FormAboutBox.h"
#include "app/Versione.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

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
        EXPECT_EQ(d->Contributi->lineWrapMode(), QPlainTextEdit::NoWrap);
        const QFontMetrics fm(d->Contributi->font());
        for (const QString &riga : d->Contributi->toPlainText().split(u'\n'))
            EXPECT_LE(fm.horizontalAdvance(riga), d->Contributi->viewport()->width()) << riga.toStdString();
        EXPECT_EQ(
            d->Contributi->toPlainText().split(u'\n'),
            (QStringList{QString::fromUtf8("Velbora è un programma gratuito, ma ogni contributo "),
                         QString::fromUtf8("al suo sviluppo è bene accetto."),
                         QString::fromUtf8("Si può contribuire segnalando errori, o suggerendo "),
                         QString::fromUtf8("migliorie e nuove funzioni, o si può incentivare il progetto "),
                         QStringLiteral("effettuanto una donazione.")}));
        EXPECT_FALSE(d->Contributi->isEnabled());
        EXPECT_EQ(d->Immagine->pixmap().size(), QSize(131, 113));
        EXPECT_EQ(d->Crediti->righe().mid(0, 6),
                  (QStringList{"Velbora", "Versione " + versioneProgramma(), "", "Ultima modifica ", "29/04/2005", ""}));
        // The version of the build: the program's name's 2.2 and the commits since it was set.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^2\\.2\\.[0-9]+$")).match(versioneProgramma()).hasMatch())
            << versioneProgramma().toStdString();
        EXPECT_EQ(d->LabelLicenza->text(), QStringLiteral("Licenza: GNU GPL, versione 3 o successiva"));
        EXPECT_EQ(d->Crediti->righe().size(), 8);
        // No address that leads nowhere: no link, no mail or web address in any text.
        for (const QLabel *l : d->findChildren<QLabel *>()) {
            EXPECT_FALSE(l->text().contains(QStringLiteral("href"))) << l->objectName().toStdString();
            EXPECT_FALSE(l->text().contains(QStringLiteral(".example"))) << l->objectName().toStdString();
            EXPECT_FALSE(l->text().contains(u'@')) << l->objectName().toStdString();
        }
        // Version, licence and data folder, once each.
        int licenze = 0;
        for (const QLabel *l : d->findChildren<QLabel *>())
            licenze += l->text().contains(QStringLiteral("Licenza"));
        EXPECT_EQ(licenze, 1);
        EXPECT_EQ(d->Crediti->righe().filter(QStringLiteral("Versione")).size(), 1);
        EXPECT_EQ(d->EditCartellaDati->text(), QDir::toNativeSeparators(cartella()));
        EXPECT_TRUE(d->PulsanteOK->isDefault());
        EXPECT_EQ(d->PulsanteOK->text(), QStringLiteral("&OK"));

        d->PulsanteOK->click();
    });
    w.findChild<QAction *>(QStringLiteral("PopupAutore"))->trigger();
    ui.verifica();
    EXPECT_TRUE(ui.aperti.isEmpty());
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
    ASSERT_GT(ciclo, 50);
    for (int giro = 0; giro < 2; ++giro) {
        for (int i = 1; i < ciclo; ++i) {
            p.avanza();
            ASSERT_EQ(p.scostamento(), i);
        }
        p.avanza();
        EXPECT_EQ(p.scostamento(), 0) << "the cycle starts again";
    }
}
