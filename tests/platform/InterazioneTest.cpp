// SPDX-License-Identifier: GPL-3.0-or-later
// The save dialog's type list follows the extension the user types.
#include "platform/Interazione.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The last test joins the same two entries with ";;" into one filter list, so these strings serve
// both as the entries to search and as the values the dialog reports.
const QStringList kFiltri = {QStringLiteral("File PDF (*.pdf)"), QStringLiteral("File CSV (*.csv)")};

TEST(InterazioneTest, FiltroPerEstensione)
{
    EXPECT_EQ(filtroPerEstensione(kFiltri, QStringLiteral("csv")), kFiltri[1]);
    // Case is ignored: "PDF" finds the entry whose pattern is "*.pdf", and the entry comes back
    // unchanged.
    EXPECT_EQ(filtroPerEstensione(kFiltri, QStringLiteral("PDF")), kFiltri[0]);
    EXPECT_EQ(filtroPerEstensione({QStringLiteral("Testo (*.txt *.text)")}, QStringLiteral("text")),
              QStringLiteral("Testo (*.txt *.text)"));
    // A pattern must match whole. "cs" is only the start of "csv", so it finds nothing, and an
    // empty string says so.
    EXPECT_TRUE(filtroPerEstensione(kFiltri, QStringLiteral("cs")).isEmpty());
    EXPECT_TRUE(filtroPerEstensione(kFiltri, QStringLiteral("rtf")).isEmpty());
}

// Typing a name with another type's extension switches the list at once; the name keeps
// what was typed and the chosen type comes back with it.
TEST(InterazioneTest, IlTipoSegueLEstensioneDigitata)
{
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const QString proposto = cartella.filePath(QStringLiteral("Riepilogo 2026.pdf"));
    QString visto, nomeVisto;
    bool trovato = false;
    // Queued before the dialog exists, this runs once fileDaSalvare starts the dialog's own event
    // loop. The captured locals outlive that blocking call.
    QTimer::singleShot(0, [&] {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *nome = dlg ? dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        // Without the name field the dialog is dismissed, so fileDaSalvare returns instead of
        // waiting for a user, and trovato stays false.
        if (!nome) {
            if (dlg)
                dlg->reject();
            return;
        }
        trovato = true;
        // The proposed name is selected so that the first key replaces it.
        nome->selectAll();
        QTest::keyClicks(nome, QStringLiteral("Vendite.csv"));
        visto = dlg->selectedNameFilter();
        nomeVisto = nome->text();
        // Three backspaces turn "Vendite.csv" into "Vendite." before the new extension is typed.
        QTest::keyClicks(nome, QStringLiteral("\b\b\bpdf"));
        // A failed switch back is appended to visto, so the comparison after the dialog closes
        // fails and shows the reason.
        if (dlg->selectedNameFilter() != kFiltri[0])
            visto += QStringLiteral(" (non torna a PDF)");
        QTest::keyClicks(nome, QStringLiteral("\b\b\bcsv"));
        // QFileDialog makes accept() protected. Calling it through QDialog, where it is public,
        // still reaches the override.
        static_cast<QDialog *>(dlg)->accept();
    });
    InterazioneQt ui;
    // Passed in as the starting type and read afterwards as the type chosen in the dialog.
    QString filtro = kFiltri[0];
    const QString scelto = ui.fileDaSalvare(nullptr, QStringLiteral("Esporta Riepilogo"), proposto,
                                            kFiltri.join(QStringLiteral(";;")), &filtro);
    ASSERT_TRUE(trovato) << "the program's own save dialog was not shown";
    EXPECT_EQ(visto, kFiltri[1]);
    EXPECT_EQ(nomeVisto, QStringLiteral("Vendite.csv"));
    EXPECT_EQ(filtro, kFiltri[1]);
    EXPECT_EQ(QFileInfo(scelto).fileName(), QStringLiteral("Vendite.csv"));
}

} // namespace
