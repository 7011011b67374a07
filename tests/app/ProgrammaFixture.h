// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/FormAnteprimaFattura.h"
#include "app/Velbora.h"
#include "document/FatturaMostrata.h"
#include "wizard/ModuloAutocomposizione.h"
#include "platform/Registro.h"
#include "support/InterazioneScriptata.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The whole program started in a fresh folder, with settings in memory and every
// question answered by the script.
class ProgrammaTest : public ::testing::Test
{
  protected:
    QString cartella() const { return dir.path() + u'/'; }
    QString percorso(const QString &relativo) const { return cartella() + relativo; }

    Velbora &avvia()
    {
        programma = std::make_unique<Velbora>(cartella(), reg, ui);
        return *programma;
    }
    TFormAnteprimaFattura &finestra() { return *programma->FormAnteprimaFattura; }
    FatturaMostrata &mostrata() { return *programma->Fattura; }

    // Every file and folder below the program folder, relative and sorted.
    QStringList contenuto() const
    {
        QStringList voci;
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            voci << QDir(dir.path()).relativeFilePath(it.next());
        voci.sort();
        return voci;
    }

    void scriviFile(const QString &relativo, const QByteArray &byte = "x")
    {
        QDir().mkpath(QFileInfo(percorso(relativo)).absolutePath());
        QFile f(percorso(relativo));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(byte);
    }

    // The report templates, as the build installs them beside the executable.
    void installaModelli()
    {
        QDir().mkpath(percorso(QStringLiteral("Report")));
        const QDir sorgente(QStringLiteral(VELBORA_SOURCE_DIR "/resources/Report"));
        for (const QString &nome : sorgente.entryList({QStringLiteral("*.frf")}, QDir::Files))
            ASSERT_TRUE(QFile::copy(sorgente.filePath(nome), percorso(QStringLiteral("Report/") + nome)));
    }

    // Makes `w` the active window, as the user's click would. The main window is active once
    // the program has started; the offscreen platform moves the activation only as its events
    // are handled.
    static bool attiva(QWidget *w)
    {
        w->activateWindow();
        for (int i = 0; i < 100 && QApplication::activeWindow() != w; ++i)
            QTest::qWait(10);
        return QApplication::activeWindow() == w;
    }

    void rispondiUscita(QMessageBox::StandardButton risposta)
    {
        ui.attendiMessaggio(QStringLiteral("Sicuri di voler uscire dal programma?"), risposta);
    }

    QTemporaryDir dir;
    RegistroMemoria reg;
    InterazioneScriptata ui;
    std::unique_ptr<Velbora> programma; // last, so it goes before what it refers to
};
