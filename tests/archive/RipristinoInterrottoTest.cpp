// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmbienteArchivio.h"

#include "app/RecuperoAvvio.h"
#include "archive/ArchivioZip.h"
#include "archive/RipristinoArchivio.h"
#include "data/TableFile.h"
#include "platform/Errore.h"

#include <QAction>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Checks that an archive import or export that is killed or fails partway leaves whole data
// behind. The kill tests run the program in a child process: a complete run prints the points it
// passes, and fresh runs are then killed at each of them. Snapshots that map relative paths to
// contents tell whether a folder holds the old data or the new. The failure test stays in this
// process and throws from the ArchivioZip::puntoCritico hook instead, which is shared state and
// has to be cleared after each test.
const QString kFiglio = QStringLiteral(VELBORA_BINARY_DIR "/tests/velbora_figlio");

// The defaults read as a failed run, so a result that was never filled in cannot pass for a normal
// exit. `codice` has a meaning only when `stato` is NormalExit.
struct Uscita
{
    QProcess::ExitStatus stato = QProcess::CrashExit;
    int codice = -1;
    QString uscita;
};

// The program in a child process, on `cartella`, killed at the given point when there is one.
Uscita figlio(const QStringList &argomenti)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets the child create its windows on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(kFiglio, argomenti);
    // ASSERT_TRUE cannot be used here, since it needs a function that returns void. After a
    // timeout the method still returns a result, and the QProcess destructor kills the child.
    EXPECT_TRUE(p.waitForFinished(60000)) << "the child did not end";
    return {p.exitStatus(), p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

// How often the child passed each critical point.
QMap<QString, int> punti(const QString &uscita)
{
    QMap<QString, int> out;
    for (const QString &riga : uscita.split(u'\n'))
        if (riga.startsWith(QStringLiteral("PUNTO|"))) {
            // A line reads PUNTO|name|count, so "PUNTO|spostato|8" stores 8 under "spostato". Both
            // fields must be there, as at() does not accept an index out of range. A later line
            // for the same point replaces the earlier count.
            const QStringList p = riga.split(u'|');
            out.insert(p.at(1), p.at(2).toInt());
        }
    return out;
}

// Every file below Data/ and Fatture/ of `cartella` with its content; the lock aside.
QMap<QString, QByteArray> fotografia(const QString &cartella)
{
    QMap<QString, QByteArray> out;
    for (const QString &sotto : {QStringLiteral("Data"), QStringLiteral("Fatture")}) {
        // Hidden files are included so that a leftover of that kind shows up as a difference.
        // Empty folders leave no trace in the result, and a missing Data or Fatture simply adds
        // nothing.
        QDirIterator it(cartella + sotto, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            if (QFileInfo(p).fileName().startsWith(QStringLiteral("Velbora.lock")))
                continue;
            QFile f(p);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << p.toStdString();
            // Paths are relative to `cartella`, so snapshots of different folders can be compared
            // directly.
            out.insert(QDir(cartella).relativeFilePath(p), f.readAll());
        }
    }
    return out;
}

std::string elenco(const QMap<QString, QByteArray> &f) { return f.keys().join(u' ').toStdString(); }

class RipristinoInterrottoTest : public AmbienteArchivio
{
  protected:
    // The hook outlives the test object, and a failed ASSERT leaves the test body early. Resetting
    // it here covers both cases, so the next test does not inherit it.
    void TearDown() override
    {
        ArchivioZip::puntoCritico = nullptr;
        AmbienteArchivio::TearDown();
    }

    // A real table rather than plain bytes, because the restarted program has to read this
    // register: its one customer name tells old data from new.
    static QByteArray tabellaClienti(const QString &nome)
    {
        Table t(QStringLiteral("c"));
        t.setFields(TDC::campiClienti());
        riga(t, {{"Denominazione", nome}});
        return TableFile::serialize(t);
    }
    // Creates the missing parent folders first. A failed ASSERT here returns only from this
    // helper, and the caller goes on.
    static void scrivi(const QString &percorso, const QByteArray &byte)
    {
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(byte);
    }

    // The data before the import: a year with two invoices, a register, a subfolder.
    void datiVecchi(const QString &c)
    {
        scrivi(c + QStringLiteral("Data/Clienti.DAT"), tabellaClienti(QStringLiteral("Vecchio")));
        scrivi(c + QStringLiteral("Data/Elenco2024.DAT"), "indice 2024");
        scrivi(c + QStringLiteral("Data/Sotto/nota.txt"), "nota");
        // The lock is not one of the three entries of Data/ that the swap moves out (Clienti.DAT,
        // Elenco2024.DAT and Sotto), and the snapshots skip it.
        scrivi(c + QStringLiteral("Data/Velbora.lock"), "");
        scrivi(c + QStringLiteral("Fatture/Fattura1 - A (1-1-2024).cft"), "vecchia 1");
        scrivi(c + QStringLiteral("Fatture/Fattura1 - A (1-1-2024).aft"), "vecchia 1 righe");
        scrivi(c + QStringLiteral("Fatture/Fattura2 - B (2-1-2024).cft"), "vecchia 2");
        // Lies outside Data/ and Fatture/, so an import has to leave it where it is.
        scrivi(c + QStringLiteral("MailText.txt"), "testo");
    }

    // The archive to import, exported from another folder by the program itself; its data.
    QMap<QString, QByteArray> archivioNuovo(const QString &archivio)
    {
        QTemporaryDir altra;
        const QString c = altra.path() + u'/';
        scrivi(c + QStringLiteral("Data/Clienti.DAT"), tabellaClienti(QStringLiteral("Nuovo")));
        Table ditta(QStringLiteral("d"));
        ditta.setFields(TDC::campiDitta());
        scrivi(c + QStringLiteral("Data/Ditta.DAT"), TableFile::serialize(ditta));
        scrivi(c + QStringLiteral("Data/Elenco2025.DAT"), "indice 2025");
        // Same name as an old invoice file but different content, so a mix of old and new shows
        // even where the file names agree.
        scrivi(c + QStringLiteral("Fatture/Fattura1 - A (1-1-2024).cft"), "nuova 1");
        scrivi(c + QStringLiteral("Fatture/Fattura1 - C (3-3-2025).cft"), "nuova 3");
        ArchivioZip::esporta(c, archivio);
        return fotografia(c);
    }

    // The result ends with a slash because fotografia appends "Data" and "Fatture" to it directly.
    // It is empty when no replaced data was kept.
    static QString copiaIn(const QString &c)
    {
        const QStringList copie = QDir(c).entryList({QStringLiteral("Dati sostituiti *")}, QDir::Dirs);
        return copie.isEmpty() ? QString() : c + copie.first() + u'/';
    }

    // A real start of the program on the folder, as after the crash: what it reports, and the
    // customer register it reads.
    QString riavvia(const QString &c, const QString &rapporto)
    {
        InterazioneScriptata avvio;
        // `rapporto` is a regular expression, so callers escape their fixed text; the heading is
        // escaped here. With an empty one no message is announced to the script.
        if (!rapporto.isEmpty())
            avvio.attendiMessaggioCome(QRegularExpression::escape(RecuperoAvvio::testoRapporto({})) + rapporto);
        // The constructor runs the start-up recovery, so the message can be verified right after
        // it. The program ends with this method, before the caller takes its snapshot.
        Velbora riavviato(c, reg, avvio);
        avvio.verifica();
        return primoCliente(riavviato.DC);
    }
    static QString primoCliente(TDC &dc)
    {
        if (dc.TabellaClienti.isEmpty())
            return {};
        dc.TabellaClienti.first();
        return dc.TabellaClienti.fieldByName(QStringLiteral("Denominazione")).asString();
    }
};

TEST_F(RipristinoInterrottoTest, AKilledImportLeavesTheOldDataOrTheNewNeverAMix)
{
    const QString archivio = dir.filePath(QStringLiteral("backup.aft"));
    const QMap<QString, QByteArray> nuovi = archivioNuovo(archivio);

    // A whole run, to learn the points it passes.
    QTemporaryDir intera;
    const QString c0 = intera.path() + u'/';
    datiVecchi(c0);
    const QMap<QString, QByteArray> vecchi = fotografia(c0);
    const Uscita u = figlio({QStringLiteral("importa"), c0, archivio});
    ASSERT_EQ(u.stato, QProcess::NormalExit) << u.uscita.toStdString();
    EXPECT_TRUE(u.uscita.contains(QStringLiteral("MESSAGGIO|Attenzione|Archivio importato."))) << u.uscita.toStdString();
    EXPECT_EQ(fotografia(c0), nuovi);
    EXPECT_EQ(fotografia(copiaIn(c0)), vecchi);
    // The loop below takes its points from this run, so a point added to the import is tested
    // without a change here.
    const QMap<QString, int> conteggi = punti(u.uscita);
    // One pass for each extracted file: the new archive holds three files in Data/ and two in
    // Fatture/, so five.
    EXPECT_EQ(conteggi.value(QStringLiteral("estratto")), nuovi.size());
    EXPECT_GE(conteggi.value(QStringLiteral("spostato")), 6) << "Fatture and three entries out, two in and Fatture in";

    const QString annullata = QRegularExpression::escape(
        QString::fromUtf8("Un'importazione da archivio interrotta prima di sostituire i dati è stata annullata: i dati "
                          "sono quelli di prima."));
    const QString completata = QRegularExpression::escape(
                                   QString::fromUtf8("Un'importazione da archivio interrotta è stata completata: i "
                                                     "dati sono quelli dell'archivio. I dati sostituiti sono "
                                                     "conservati nella cartella ")) +
                               QStringLiteral(".*Dati sostituiti .*");
    for (auto it = conteggi.cbegin(); it != conteggi.cend(); ++it) {
        for (int k = 1; k <= it.value(); ++k) {
            SCOPED_TRACE(it.key().toStdString() + " " + std::to_string(k));
            QTemporaryDir caso;
            const QString c = caso.path() + u'/';
            datiVecchi(c);
            const Uscita ucciso = figlio({QStringLiteral("importa"), c, archivio, it.key(), QString::number(k)});
            ASSERT_EQ(ucciso.stato, QProcess::CrashExit) << "not killed: " << ucciso.uscita.toStdString();

            // While files are still being extracted nothing has been replaced, so the start has to
            // undo the import. At every other point it has to end with the new data, and once the
            // journal is removed there is nothing left to report.
            const bool prima = it.key() == u"estratto";
            const bool silenzio = it.key() == u"giornale-rimosso";
            // Must come before the snapshots: this start is what repairs the folder.
            const QString nome = riavvia(c, silenzio ? QString() : prima ? annullata : completata);
            EXPECT_EQ(fotografia(c), prima ? vecchi : nuovi) << elenco(fotografia(c));
            EXPECT_EQ(nome.toStdString(), prima ? "Vecchio" : "Nuovo");
            EXPECT_FALSE(QFileInfo::exists(c + RipristinoArchivio::kCartellaTemporanea));
            if (prima)
                EXPECT_TRUE(copiaIn(c).isEmpty());
            else
                EXPECT_EQ(fotografia(copiaIn(c)), vecchi) << "the replaced data is kept whole";
            EXPECT_TRUE(QFileInfo::exists(c + QStringLiteral("MailText.txt")));
        }
    }
}

TEST_F(RipristinoInterrottoTest, AStepThatFailsPutsTheOldDataBack)
{
    const QString archivio = dir.filePath(QStringLiteral("backup.aft"));
    archivioNuovo(archivio);
    datiVecchi(cartella());
    const QMap<QString, QByteArray> vecchi = fotografia(cartella());
    // The old data is written before the start, so the program also holds the old register in
    // memory, which is checked after each failed import.
    avvia();

    // Every move of the swap in turn fails (after it was done, the worst moment): Fatture/ and
    // three entries of Data/ out, three entries and Fatture/ in.
    static int passi = 0;
    static int fallisce = 0;
    // The lambda captures nothing; it reaches `passi` and `fallisce` because they are static. Only
    // "spostato" advances the count, as && skips the increment for other points.
    ArchivioZip::puntoCritico = [](const char *punto) {
        if (QByteArray(punto) == "spostato" && ++passi == fallisce)
            throw Errore(QStringLiteral("disco rimosso"));
    };
    // Eight moves: Fatture/ and three entries out make four, three entries and Fatture/ in make
    // the other four.
    for (fallisce = 1; fallisce <= 8; ++fallisce) {
        SCOPED_TRACE(fallisce);
        passi = 0;
        // The answers are queued before the action is triggered, because the import asks for them
        // while trigger() is still running.
        ui.attendiFileDaAprire(archivio);
        ui.attendiMessaggio(QStringLiteral("Impossibile importare l'archivio."));
        finestra().findChild<QAction *>(QStringLiteral("PopupImportaArchivio"))->trigger();
        ui.verifica();
        EXPECT_EQ(fotografia(cartella()), vecchi) << elenco(fotografia(cartella()));
        EXPECT_TRUE(copiaIn(cartella()).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(percorso(RipristinoArchivio::kCartellaTemporanea)));
        EXPECT_EQ(s(primoCliente(programma->DC)), "Vecchio");
    }
    // Past the last move nothing fails: the same import goes through.
    passi = 0;
    ui.attendiFileDaAprire(archivio);
    // (?s) lets the dot match line breaks too, so the rest of the message may span several lines.
    ui.attendiMessaggioCome(QStringLiteral("(?s)Archivio importato\\. .*"));
    finestra().findChild<QAction *>(QStringLiteral("PopupImportaArchivio"))->trigger();
    ui.verifica();
    // The loop ended with `fallisce` at 9, a count that eight moves never reach, so nothing threw
    // and `passi` must be 8.
    EXPECT_EQ(passi, fallisce - 1) << "every move was made to fail once";
    EXPECT_EQ(s(primoCliente(programma->DC)), "Nuovo");
}

TEST_F(RipristinoInterrottoTest, AKilledExportLeavesTheOldArchive)
{
    QTemporaryDir fuori;
    const QString archivio = fuori.filePath(QStringLiteral("backup.aft"));
    archivioNuovo(archivio);
    QFile f(archivio);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray vecchio = f.readAll();
    // Closed before the child works on the same path; the object is reopened later to read what is
    // there then.
    f.close();

    datiVecchi(cartella());
    const Uscita ucciso = figlio({QStringLiteral("esporta"), cartella(), archivio, QStringLiteral("esportato"),
                                  QStringLiteral("3")});
    ASSERT_EQ(ucciso.stato, QProcess::CrashExit) << ucciso.uscita.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), vecchio) << "the archive is replaced only when the new one is whole";
    f.close();

    const Uscita intera = figlio({QStringLiteral("esporta"), cartella(), archivio});
    ASSERT_EQ(intera.stato, QProcess::NormalExit) << intera.uscita.toStdString();
    QTemporaryDir letta;
    ArchivioZip::estrai(letta.path(), archivio);
    // The archive held other data before, so equality shows that the complete run did replace it.
    EXPECT_EQ(fotografia(letta.path() + u'/'), fotografia(cartella()));
}

} // namespace
