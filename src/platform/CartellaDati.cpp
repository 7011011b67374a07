// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CartellaDati.h"

#include "platform/FileAtomico.h"
#include "platform/Impostazioni.h"
#include "platform/Riservatezza.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace CartellaDati {

// Settles which folder holds the data of a run, and carries that data to another folder. scegli()
// brings the program folder, the user's folder and the stored choice to one normalised form, so
// that it can compare them as plain strings, and tests writability by really making a temporary
// file. copiaDati() lists everything, makes the folders, then copies file by file; rimuoviCopia()
// undoes a copy that fails midway. No state is kept between calls.
bool scrivibile(const QString &cartella)
{
    if (cartella.isEmpty() || !QFileInfo(cartella).isDir())
        return false;
    QTemporaryFile prova(QDir(cartella).filePath(QStringLiteral(".velbora-prova-XXXXXX")));
    return prova.open(); // removed again when `prova` goes
}

bool datiScrivibili(const QString &cartella)
{
    if (!scrivibile(cartella))
        return false;
    // A subfolder can have permissions of its own, so each one present is tried too; a missing one
    // does not count against the folder.
    for (const QString &nome : {QStringLiteral("Data"), QStringLiteral("Fatture"), kFattureElettroniche}) {
        const QString sotto = QDir(cartella).filePath(nome);
        if (QFileInfo(sotto).isDir() && !scrivibile(sotto))
            return false;
    }
    return true;
}

QString normalizzata(const QString &cartella)
{
    // Without this test a blank text would become the current directory, because QDir takes an
    // empty path for it.
    if (cartella.trimmed().isEmpty())
        return {};
    // "/home/u/./dati/" becomes "/home/u/dati" and then gets its slash back. The root keeps its
    // slash through cleanPath, hence the test before adding one.
    QString pulita = QDir::cleanPath(QDir(QDir::fromNativeSeparators(cartella.trimmed())).absolutePath());
    if (!pulita.endsWith(u'/'))
        pulita += u'/';
    return pulita;
}

QString sceltaMemorizzata(Registro &registro)
{
    return normalizzata(Impostazioni::leggiGenerale(registro, kImpostazione));
}

Cartelle scegli(const QString &cartellaProgramma, const QString &cartellaUtente,
                const QString &modelliInstallati, Registro &registro)
{
    Cartelle c;
    const QString programma = normalizzata(cartellaProgramma);

    // The templates beside the program (a build, a copied folder, a Windows install) win
    // over those of an installed package.
    const QString installati = normalizzata(modelliInstallati);
    // With Report/ in neither place the program folder is taken, so `modelli` equals `programma`
    // and the run does not count as installed below.
    c.modelli = QFileInfo(programma + QStringLiteral("Report")).isDir() || installati.isEmpty() ||
                        !QFileInfo(installati + QStringLiteral("Report")).isDir()
                    ? programma
                    : installati;

    // A program installed with its templates in the shared folder (bin/ and share/) never
    // keeps data beside itself, even where it could write: /usr/bin for an administrator,
    // ~/.local/bin for a user. A folder holding the program and Report/ is its own when writable.
    const bool installato = c.modelli != programma;
    const QString utente = normalizzata(cartellaUtente);
    // An empty user location leaves only the program folder, which is then taken even when it
    // cannot be written. For an installed program the write test is not made at all.
    if ((!installato && scrivibile(programma)) || utente.isEmpty()) {
        c.predefinita = programma;
    } else {
        c.predefinita = utente;
        // Also the folder an older version made open to every user of the computer.
        if (QFileInfo(utente).isDir())
            Riservatezza::rendiRiservato(utente);
        else
            Riservatezza::creaCartella(utente);
    }

    const QString scelta = sceltaMemorizzata(registro);
    if (scelta.isEmpty() || scelta == c.predefinita) {
        // The default folder is accepted without looking for Data/, which a first run does not
        // have yet.
        c.dati = c.predefinita;
    } else if (QFileInfo(scelta + QStringLiteral("Data")).isDir()) {
        // Told now, rather than by the first save that fails.
        if (datiScrivibili(scelta)) {
            c.dati = scelta;
        } else {
            // The stored setting is only read, never changed here, so the next start tries the
            // chosen folder again.
            c.dati = c.predefinita;
            c.sceltaNonScrivibile = scelta;
        }
    } else {
        c.dati = c.predefinita;
        c.sceltaMancante = scelta;
    }
    return c;
}

bool vuota(const QString &cartella)
{
    // The isDir() test comes first because a missing folder also gives an empty list.
    return QFileInfo(cartella).isDir() &&
           QDir(cartella)
               .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
               .isEmpty();
}

namespace {

// Copying and removal share these names, so that an undo reaches the same entries the copy made.
const QString kData = QStringLiteral("Data");
const QString kFatture = QStringLiteral("Fatture");
const QString kTestoMail = QStringLiteral("MailText.txt");

bool copiaFile(const QString &sorgente, const QString &destinazione, QString *errore)
{
    // `testo` carries a %1 for the path; `errore` may be null, and then only the false result
    // tells of the failure.
    auto fallito = [&](const QString &testo, const QString &percorso) {
        if (errore)
            *errore = testo.arg(QDir::toNativeSeparators(percorso));
        return false;
    };
    QFile in(sorgente);
    if (!in.open(QIODevice::ReadOnly))
        return fallito(QStringLiteral("Impossibile leggere il file %1"), sorgente);
    const QByteArray byte = in.readAll();
    // readAll() returns what it got even when reading breaks off. Without this check a truncated
    // copy would match the truncated bytes and pass the comparison below.
    if (in.error() != QFileDevice::NoError)
        return fallito(QStringLiteral("Impossibile leggere il file %1"), sorgente);
    const QDateTime modifica = in.fileTime(QFileDevice::FileModificationTime);

    if (!Riservatezza::creaCartella(QFileInfo(destinazione).absolutePath()))
        return fallito(QStringLiteral("Impossibile creare la cartella %1"),
                       QFileInfo(destinazione).absolutePath());
    FileAtomico out(destinazione);
    // The steps stop at the first failure, so conferma() puts the file in place only after every
    // byte was accepted.
    if (!out.apri() || out.write(byte) != byte.size() || !out.conferma())
        return fallito(QStringLiteral("Impossibile scrivere il file %1"), destinazione);

    // Read back as it now lies on the disk.
    QFile copia(destinazione);
    // Opened for writing as well because setFileTime() below works on this same open file; nothing
    // is written to its contents.
    if (!copia.open(QIODevice::ReadWrite) || copia.readAll() != byte || copia.error() != QFileDevice::NoError)
        return fallito(QString::fromUtf8("La copia del file %1 non è uguale all'originale"), destinazione);
    // The same time as before, so that a backup in update mode sees the file unchanged.
    if (modifica.isValid())
        copia.setFileTime(modifica, QFileDevice::FileModificationTime);
    return true;
}

} // namespace

void rimuoviCopia(const QString &a)
{
    // Whole folders go, whatever they hold, so this may run only on a folder that was empty before
    // the copy. `a` itself stays, and entries that were never made are no obstacle.
    const QDir cartella(a);
    QDir(cartella.filePath(kData)).removeRecursively();
    QDir(cartella.filePath(kFatture)).removeRecursively();
    QDir(cartella.filePath(kFattureElettroniche)).removeRecursively();
    QFile::remove(cartella.filePath(kTestoMail));
}

bool copiaDati(const QString &da, const QString &a, QString *errore)
{
    const QDir sorgente(da);
    const QDir destinazione(a);

    // Everything to copy, listed before the first copy is made.
    QStringList cartelle{kData};
    QStringList file;
    for (const QString &nome : {kData, kFatture, kFattureElettroniche}) {
        const QString radice = sorgente.filePath(nome);
        if (!QFileInfo(radice).isDir())
            continue;
        // Data is in the list from the start, so that it is made even when the source lacks it;
        // this test keeps it from being listed twice.
        if (!cartelle.contains(nome))
            cartelle << nome;
        QDirIterator it(radice, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo info = it.fileInfo();
            // A file 12.txt in Fatture/2024 is listed as "Fatture/2024/12.txt", a path that serves
            // below both source and destination.
            const QString relativo = nome + u'/' + QDir(radice).relativeFilePath(info.filePath());
            // Only the last suffix counts, in either case: "Velbora.lock" and "x.LOCK" are left
            // out, "x.lock.txt" is copied. Entries that are neither folders nor regular files are
            // passed over.
            if (info.isDir())
                cartelle << relativo;
            else if (info.isFile() && info.suffix().compare(QStringLiteral("lock"), Qt::CaseInsensitive) != 0)
                file << relativo;
        }
    }
    if (QFileInfo(sorgente.filePath(kTestoMail)).isFile())
        file << kTestoMail;

    // Folders come first and from their own list, so that empty ones are carried over too.
    for (const QString &cartella : std::as_const(cartelle)) {
        if (!Riservatezza::creaCartella(destinazione.filePath(cartella))) {
            if (errore)
                *errore = QStringLiteral("Impossibile creare la cartella %1")
                              .arg(QDir::toNativeSeparators(destinazione.filePath(cartella)));
            rimuoviCopia(a);
            return false;
        }
    }
    for (const QString &relativo : std::as_const(file)) {
        // copiaFile() has already filled `errore`; the first failure ends the copy and removes the
        // files copied before it.
        if (!copiaFile(sorgente.filePath(relativo), destinazione.filePath(relativo), errore)) {
            rimuoviCopia(a);
            return false;
        }
    }
    return true;
}

// Date and folder go in through a single arg() call, so a folder name containing "%1" is not taken
// for a placeholder. The result is false when the note could not be written whole.
bool scriviNota(const QString &vecchia, const QString &nuova)
{
    // UTF-8 with its mark, so that any editor shows the folder's name as it is.
    const QString testo =
        QString::fromUtf8(
            "I dati di Velbora (le cartelle Data e Fatture e il file MailText.txt) sono stati "
            "spostati il %1 nella cartella:\r\n%2\r\n\r\n"
            "Questa cartella è rimasta com'era, ma Velbora non la usa più: i dati aggiornati sono "
            "nella nuova cartella.\r\n")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy 'alle' HH:mm")),
                 QDir::toNativeSeparators(nuova));
    const QByteArray byte = QByteArray("\xEF\xBB\xBF") + testo.toUtf8();
    FileAtomico f(QDir(vecchia).filePath(kNotaSpostamento));
    return f.apri() && f.write(byte) == byte.size() && f.conferma();
}

} // namespace CartellaDati
