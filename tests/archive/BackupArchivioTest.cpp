// SPDX-License-Identifier: GPL-3.0-or-later
#include "AmbienteArchivio.h"

#include "archive/ArchivioZip.h"
#include "data/TableFile.h"
#include "masterdata/TFormDatiArticoli.h"
#include "masterdata/TFormDatiClienti.h"

#include <QAction>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// Reads an archive with Python's zipfile: integrity, and every entry's name, method,
// flags and content.
const char *kLeggi = R"(
import json, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
print(json.dumps({"guasta": z.testzip(), "voci": [
    {"nome": i.filename, "metodo": i.compress_type, "flag": i.flag_bits, "dati": z.read(i).hex()}
    for i in z.infolist()]}))
)";

// Writes an archive from a JSON list of entries: name, content (hex), and optionally the
// external attributes and "store" for no compression.
const char *kScrivi = R"(
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    for v in json.load(sys.stdin):
        i = zipfile.ZipInfo(v["nome"], (2023, 6, 1, 12, 0, 0))
        i.compress_type = zipfile.ZIP_STORED if v.get("store") else zipfile.ZIP_DEFLATED
        if "attr" in v:
            i.external_attr = v["attr"]
        z.writestr(i, bytes.fromhex(v["dati"]))
)";

// Runs a script with its arguments from sys.argv[1] on and `ingresso` as standard input. A failure
// is recorded but does not stop the caller, which then gets whatever was printed.
QByteArray python(const char *script, const QStringList &argomenti, const QByteArray &ingresso = {})
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + argomenti);
    p.write(ingresso);
    // Closing the channel gives the script its end of input; without it json.load(sys.stdin) would
    // wait until the timeout.
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// Runs the real unzip; its output in UTF-8 whatever the machine's locale.
QByteArray unzip(const QStringList &argomenti, int *uscita = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("unzip"), argomenti);
    EXPECT_TRUE(p.waitForFinished(30000));
    // The exit code is handed over on request; callers that leave it out judge the output instead.
    if (uscita)
        *uscita = p.exitCode();
    return p.readAllStandardOutput();
}

// An entry as Python reports it: method 0 is stored and 8 is deflated, flag holds the zip general
// purpose bits, and dati is the content after decompression.
struct VoceZip
{
    QString nome;
    int metodo;
    int flag;
    QByteArray dati;
};

// Checks the program's archives with Python's zipfile and unzip, and builds the archives to import
// with Python. A mistake made alike by the program's own writing and reading would otherwise
// cancel out and pass.
class BackupTest : public AmbienteArchivio
{
protected:
    // The base set-up runs first, so the locale is set before a possible skip. GTEST_SKIP in SetUp
    // keeps the test body from running.
    void SetUp() override
    {
        AmbienteArchivio::SetUp();
        if (!QFileInfo::exists(QStringLiteral("/usr/bin/python3")))
            GTEST_SKIP() << "python3 missing";
    }

    // Content travels as hex because JSON cannot carry arbitrary bytes.
    QList<VoceZip> voci(const QString &archivio)
    {
        const QJsonObject o = QJsonDocument::fromJson(python(kLeggi, {archivio})).object();
        // testzip() gives null when the CRCs match and otherwise the first bad name. If the script
        // fails, the key is missing and its value is undefined, not null, so this check fails then
        // too.
        EXPECT_TRUE(o.value(QStringLiteral("guasta")).isNull()) << "damaged entry in " << s(archivio);
        QList<VoceZip> out;
        for (const QJsonValue &v : o.value(QStringLiteral("voci")).toArray()) {
            const QJsonObject e = v.toObject();
            out.append({e.value(QStringLiteral("nome")).toString(), e.value(QStringLiteral("metodo")).toInt(),
                        e.value(QStringLiteral("flag")).toInt(),
                        QByteArray::fromHex(e.value(QStringLiteral("dati")).toString().toLatin1())});
        }
        return out;
    }
    // Keeps the archive's order, so comparing with a list checks the order of the entries as well.
    static QStringList nomi(const QList<VoceZip> &v)
    {
        QStringList out;
        for (const VoceZip &x : v)
            out << x.nome;
        return out;
    }
    static QByteArray dati(const QList<VoceZip> &v, const QString &nome)
    {
        for (const VoceZip &x : v)
            if (x.nome == nome)
                return x.dati;
        ADD_FAILURE() << "no entry " << s(nome);
        return {};
    }

    // An entry to write. Storing it without compression leaves its bytes readable in the archive
    // file, where a test can find and damage them.
    struct Scritta
    {
        QString nome;
        QByteArray dati;
        // -1 leaves the attribute out of the JSON, since 0 is itself a possible value.
        qint64 attributi = -1;
        bool senzaCompressione = false;
    };
    // Builds an archive the program did not make, including names and attributes that its own
    // export would not produce. The script gives its entries one fixed time, 1 June 2023 at 12:00,
    // which the import tests can then look for.
    void creaZip(const QString &archivio, const QList<Scritta> &voci)
    {
        QJsonArray a;
        for (const Scritta &v : voci) {
            QJsonObject o{{QStringLiteral("nome"), v.nome}, {QStringLiteral("dati"), QString::fromLatin1(v.dati.toHex())}};
            if (v.attributi >= 0)
                o.insert(QStringLiteral("attr"), v.attributi);
            if (v.senzaCompressione)
                o.insert(QStringLiteral("store"), true);
            a.append(o);
        }
        python(kScrivi, {archivio}, QJsonDocument(a).toJson());
    }

    // A file that is missing or cannot be opened reads as empty, so comparing it with real content
    // fails without a separate existence check.
    QByteArray leggi(const QString &relativo) const
    {
        QFile f(percorso(relativo));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A one-row register table as its file holds it.
    static QByteArray tabellaClienti(const QString &nome)
    {
        Table t(QStringLiteral("c"));
        t.setFields(TDC::campiClienti());
        riga(t, {{"Denominazione", nome}});
        return TableFile::serialize(t);
    }
    // Moves the table to its first row, so the current row changes. An empty table gives an empty
    // string.
    static QString primoNome(Table &t)
    {
        if (t.isEmpty())
            return {};
        t.first();
        return t.fieldByName(QStringLiteral("Denominazione")).asString();
    }

    static void cambiaOra(const QString &percorso, const QDateTime &quando)
    {
        // Append opens the file for writing without truncating it; the time can be set only on an
        // open file.
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
    }

    // Company data, both registers, a year with two invoices, a picture and a subfolder,
    // beside files of the program folder that are not data.
    void datiCompleti()
    {
        // Needs a running program, since the registers are filled through its tables and then
        // written by closing their dialogs.
        TDC &dc = programma->DC;
        riga(dc.TabellaDitta, {{"Denominazione", "Officina Rossi srl"}});
        // Creates Data along with the subfolder, and has to come before the company table is saved
        // there.
        QDir().mkpath(percorso("Data/Sotto"));
        dc.TabellaDitta.saveToFile(percorso("Data/Ditta.DAT"));
        riga(dc.TabellaClienti, {{"Denominazione", "Alfa snc"}});
        riga(dc.TabellaClienti, {{"Denominazione", "Beta srl"}});
        riga(dc.TabellaArticoli, {{"Nome", "Vite"}, {"Prezzo", 0.5}});
        // chiudi() saves the register and reports whether it could, so both files exist when the
        // export starts.
        ASSERT_TRUE(programma->FormDatiClienti->chiudi());
        ASSERT_TRUE(programma->FormDatiArticoli->chiudi());
        // The second name has an accented letter and an ampersand, to exercise the archive's name
        // encoding.
        scriviAnno(2024, {{1, QStringLiteral("Alfa snc"), QDate(2024, 3, 5)}, {2, QStringLiteral("Città & Co."), QDate(2024, 4, 6)}});
        scriviFile(QStringLiteral("Data/Sotto/nota.txt"), "nota");
        // Three hundred equal bytes would shrink to almost nothing, so finding the picture stored
        // shows that its type decided and not its size.
        scriviFile(QStringLiteral("Fatture/logo.png"), QByteArray(300, 'p'));
        scriviFile(QStringLiteral("MailText.txt"), "testo");
        scriviFile(QStringLiteral("ExpFattura1.pdf"), "pdf");
        installaModelli();
    }
    // The files an export should hold, in the order of contenuto(). Folders such as Data/Sotto are
    // left out because they get no entry of their own.
    QStringList fileDati() const
    {
        QStringList out;
        for (const QString &v : contenuto())
            if ((v.startsWith(QStringLiteral("Data/")) || v.startsWith(QStringLiteral("Fatture/"))) &&
                QFileInfo(percorso(v)).isFile())
                out << v;
        return out;
    }

    // Exports through the menu command. The file choice is queued before the message because the
    // program asks for the name first; with no `atteso`, no message is expected.
    void esporta(const QString &archivio, const QString &atteso = {})
    {
        ui.attendiFileDaSalvare(archivio);
        if (!atteso.isEmpty())
            ui.attendiMessaggio(atteso);
        finestra().findChild<QAction *>(QStringLiteral("PopupEsportaArchivio"))->trigger();
        ui.verifica();
    }
    // Without `atteso` the import must succeed and say so (naming the copy of the replaced data).
    void importa(const QString &archivio, const QString &atteso = {})
    {
        // As in esporta(), the file choice is queued ahead of the outcome message, in the order
        // the program shows them.
        ui.attendiFileDaAprire(archivio);
        if (!atteso.isEmpty())
            ui.attendiMessaggio(atteso);
        else
            ui.attendiMessaggioCome(QString::fromUtf8("Archivio importato\\.( I dati sostituiti sono conservati nella "
                                                      "cartella:\n.*\nSi può eliminarla quando non serve più\\.)?"));
        finestra().findChild<QAction *>(QStringLiteral("PopupImportaArchivio"))->trigger();
        ui.verifica();
    }

    QTemporaryDir fuori; // where archives are kept, outside the program folder
};

// Entries come in sorted order, with forward slashes and without folder entries. MailText.txt, the
// exported PDF and the report templates sit in the program folder too, but must not appear.
TEST_F(BackupTest, TheExportHoldsExactlyTheFilesOfDataAndFatture)
{
    avvia();
    // Nothing to archive yet: still a valid, empty archive.
    esporta(fuori.filePath(QStringLiteral("vuoto.aft")));
    EXPECT_TRUE(voci(fuori.filePath(QStringLiteral("vuoto.aft"))).isEmpty());
    EXPECT_EQ(s(ui.fileDialoghi.last()), "Esporta Archivio");
    EXPECT_EQ(s(ui.proposte.last()), "");
    EXPECT_EQ(s(ui.filtriProposti.last()), "File archivio (*.aft)");

    datiCompleti();
    // A bare name gets the archive extension; cancelling writes nothing.
    ui.attendiFileDaSalvare(QString());
    finestra().EsportaArchivioClick();
    esporta(fuori.filePath(QStringLiteral("copia")));
    const QString archivio = fuori.filePath(QStringLiteral("copia.aft"));
    ASSERT_TRUE(QFileInfo::exists(archivio));

    const QList<VoceZip> v = voci(archivio);
    // Data/Sotto shows up just as part of its file's name, and the .cft and .aft of an invoice are
    // separate entries.
    EXPECT_EQ(nomi(v), (QStringList{"Data/Articoli.DAT", "Data/Clienti.DAT", "Data/Ditta.DAT", "Data/Elenco2024.DAT",
                                    "Data/Sotto/nota.txt", "Fatture/Fattura1 - Alfa snc (5-3-2024).aft",
                                    "Fatture/Fattura1 - Alfa snc (5-3-2024).cft",
                                    QString::fromUtf8("Fatture/Fattura2 - Città & Co. (6-4-2024).aft"),
                                    QString::fromUtf8("Fatture/Fattura2 - Città & Co. (6-4-2024).cft"),
                                    "Fatture/logo.png"}));
    for (const VoceZip &x : v) {
        EXPECT_EQ(x.dati, leggi(x.nome)) << s(x.nome);
        const bool immagine = x.nome.endsWith(QStringLiteral(".png"));
        // Method 0 for the picture, which is stored, and 8 for the rest, which is deflated.
        EXPECT_EQ(x.metodo, immagine ? 0 : 8) << s(x.nome);
        if (!immagine)
            EXPECT_EQ(x.flag & 0x6, 0x2) << "deflated at the highest level: " << s(x.nome);
        // Bit 11 marks a UTF-8 name. It is expected for the two "Città" files and must stay clear
        // for plain ASCII names.
        EXPECT_EQ(x.flag & 0x800, x.nome.contains(QChar(u'à')) ? 0x800 : 0) << "UTF-8 names: " << s(x.nome);
    }
}

// Exports twice to the same archive with changes in between that file times do not reveal. An
// export that merely refreshed newer files would keep old content and deleted entries.
TEST_F(BackupTest, EveryExportIsTheFolderAsItIsNow)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip missing";
    avvia();
    datiCompleti();
    // Two invoices of one customer and day: renumbering gives the second the first's name.
    const QDate giorno(2025, 5, 2);
    // Same customer and same day, so the names differ just by the number: once renumbered, invoice
    // 2 becomes "Fattura1 - Alfa snc (2-5-2025)", exactly the name of the deleted one.
    scriviAnno(2025, {{1, QStringLiteral("Alfa snc"), giorno}, {2, QStringLiteral("Alfa snc"), giorno}});
    const QString archivio = fuori.filePath(QStringLiteral("backup.aft"));
    esporta(archivio);

    // Invoice 1 deleted and invoice 2 renumbered as 1: a rename keeps the file's old time.
    for (const char *estensione : {".cft", ".aft"}) {
        const QString e = QString::fromLatin1(estensione);
        // The old file has to go first, because QFile::rename does not overwrite an existing one.
        ASSERT_TRUE(QFile::remove(base(1, QStringLiteral("Alfa snc"), giorno) + e));
        ASSERT_TRUE(QFile::rename(base(2, QStringLiteral("Alfa snc"), giorno) + e,
                                  base(1, QStringLiteral("Alfa snc"), giorno) + e));
    }
    scriviIndice(2025, {{1, QStringLiteral("Alfa snc"), giorno}});
    // A file changed with a time older than its entry, and one gone.
    scriviFile(QStringLiteral("Data/Articoli.DAT"), "altro");
    // Dated 2001, well before the entry already archived, so a comparison by time would wrongly
    // keep the old content.
    cambiaOra(percorso("Data/Articoli.DAT"), QDateTime(QDate(2001, 1, 1), QTime(12, 0)));
    ASSERT_TRUE(QFile::remove(percorso("Data/Sotto/nota.txt")));
    // The lock of the copy running is not data.
    scriviFile(QStringLiteral("Data/Velbora.lock"), "123");

    esporta(archivio);
    int uscita = -1;
    // -t checks the entries' CRCs, and the exit code is 0 when the whole archive is sound.
    unzip({QStringLiteral("-tq"), archivio}, &uscita);
    EXPECT_EQ(uscita, 0) << "unzip finds the archive damaged";
    // -Z1 prints bare names, one to a line; the empty part after the last newline is dropped.
    QStringList nomiZip = QString::fromUtf8(unzip({QStringLiteral("-Z1"), archivio})).split(u'\n', Qt::SkipEmptyParts);
    // Sorted because this test compares which files are there and not their order.
    nomiZip.sort();
    QStringList attesi = fileDati();
    // The lock lies in Data, so fileDati() lists it, but the export has to leave it out.
    attesi.removeAll(QStringLiteral("Data/Velbora.lock"));
    EXPECT_EQ(nomiZip, attesi);
    for (const QString &nome : attesi)
        EXPECT_EQ(unzip({QStringLiteral("-p"), archivio, nome}), leggi(nome)) << s(nome);
}

// A round trip: the files must come back, and the running program must show them without a
// restart, in its tables, in the customer grid and in the load dialog.
TEST_F(BackupTest, ImportIntoAnEmptyFolderBringsBackFilesRegistersAndCompanyData)
{
    avvia();
    datiCompleti();
    // Noted before the folders are removed, as the list to compare with after the import.
    const QStringList esportati = fileDati();
    const QString archivio = fuori.filePath(QStringLiteral("backup.aft"));
    esporta(archivio);

    // Another installation: the same program folder emptied of its data.
    programma.reset();
    QDir(percorso("Data")).removeRecursively();
    QDir(percorso("Fatture")).removeRecursively();
    avvia();
    TDC &dc = programma->DC;
    // Checked before importing: if rows were still there, the counts below could pass without the
    // import having loaded anything.
    ASSERT_TRUE(dc.TabellaClienti.isEmpty());
    ASSERT_TRUE(dc.TabellaDitta.isEmpty());

    importa(archivio);
    EXPECT_EQ(s(ui.fileDialoghi.last()), "");
    EXPECT_EQ(s(ui.filtriProposti.last()), "File archivio (*.aft)");
    EXPECT_EQ(fileDati(), esportati);
    EXPECT_EQ(dc.TabellaClienti.rowCount(), 2);
    // The grid's model must follow the reloaded table, not just the table itself.
    EXPECT_EQ(programma->FormDatiClienti->Griglia->model()->rowCount(), 2);
    EXPECT_EQ(s(primoNome(dc.TabellaClienti)), "Alfa snc");
    dc.TabellaArticoli.first();
    EXPECT_EQ(s(dc.TabellaArticoli.fieldByName(QStringLiteral("Nome")).asString()), "Vite");
    EXPECT_EQ(s(primoNome(dc.TabellaDitta)), "Officina Rossi srl");
    EXPECT_EQ(s(mostrata().nome()), "");

    // The imported invoices can be loaded at once.
    apriCarica([](TFormCaricaFattura *d) {
        // The year is chosen but no row is, and Carica loads invoice 2: the dialog starts on the
        // last of the two.
        d->EditAnno->impostaAnno(QStringLiteral("2024"));
        EXPECT_EQ(d->Griglia->model()->rowCount(), 2);
        d->PulsanteCarica->click();
    });
    EXPECT_EQ(s(mostrata().nome()), "Fattura2 - Città & Co. (6-4-2024)");
}

// An import is a replacement and not a merge: the old folders move whole into a dated copy and the
// archive's files take their place. Files outside those folders and the running copy's lock stay
// where they are.
TEST_F(BackupTest, ImportReplacesDataAndFattureWholeAndKeepsTheOldAsADatedCopy)
{
    avvia();
    TDC &dc = programma->DC;
    // This company row is in memory alone, and neither the disk nor the archive has a Ditta.DAT.
    // After the import the table must be empty.
    riga(dc.TabellaDitta, {{"Denominazione", "Ditta in memoria"}});
    scriviFile(QStringLiteral("Data/Clienti.DAT"), tabellaClienti(QStringLiteral("Vecchio")));
    scriviFile(QStringLiteral("Data/Velbora.lock"), "123");
    scriviFile(QStringLiteral("Fatture/Vecchia.cft"), "vecchia");
    scriviFile(QStringLiteral("MailText.txt"), "testo");
    const QString archivio = fuori.filePath(QStringLiteral("senza ditta.aft"));
    creaZip(archivio, {{QStringLiteral("Data/Clienti.DAT"), tabellaClienti(QStringLiteral("Importato"))},
                       {QStringLiteral("Fatture/Nuova.cft"), "nuova"}});

    importa(archivio);
    // Exactly one copy must exist, and ASSERT guards the first() that follows.
    const QStringList copie = QDir(cartella()).entryList({QStringLiteral("Dati sostituiti *")}, QDir::Dirs);
    ASSERT_EQ(copie.size(), 1);
    const QString copia = copie.first();
    // The name ends with date and time, as in "Dati sostituiti 2024-03-05 14.30.00". The time uses
    // dots because Windows does not allow colons in file names.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Dati sostituiti \\d{4}-\\d\\d-\\d\\d \\d\\d\\.\\d\\d\\.\\d\\d$"))
                    .match(copia)
                    .hasMatch())
        << s(copia);
    // Nothing of the old data is left among the new, and nothing of it is lost; the lock stays.
    EXPECT_EQ(contenuto(), (QStringList{"Data", "Data/Clienti.DAT", "Data/Velbora.lock", copia, copia + "/Data",
                                        copia + "/Data/Clienti.DAT", copia + "/Fatture", copia + "/Fatture/Vecchia.cft",
                                        "Fatture", "Fatture/Nuova.cft", "MailText.txt"}));
    EXPECT_EQ(leggi(copia + QStringLiteral("/Data/Clienti.DAT")), tabellaClienti(QStringLiteral("Vecchio")));
    // The message has to give the copy's full path, so the user can find the old data and delete
    // it later.
    EXPECT_TRUE(ui.messaggi.last().testo.contains(QDir::toNativeSeparators(percorso(copia))))
        << s(ui.messaggi.last().testo);
    EXPECT_EQ(s(ui.messaggi.last().didascalia), "Attenzione");
    EXPECT_EQ(ui.messaggi.last().icona, QMessageBox::Information);
    EXPECT_EQ(leggi(QStringLiteral("Data/Clienti.DAT")), tabellaClienti(QStringLiteral("Importato")));
    // Shows that the table in memory was reloaded and not just the file replaced.
    EXPECT_EQ(s(primoNome(dc.TabellaClienti)), "Importato");
    // The company data has no file in the new data: the old rows would be saved into it.
    EXPECT_TRUE(dc.TabellaDitta.isEmpty());
    // The stored time comes back with the file.
    EXPECT_EQ(QFileInfo(percorso("Data/Clienti.DAT")).lastModified(), QDateTime(QDate(2023, 6, 1), QTime(12, 0)));
}

// The electronic invoices sent and their receipts belong to the same data: archived, and
// replaced by a restore, the old ones kept in the dated copy.
TEST_F(BackupTest, TheElectronicInvoicesSentGoWithTheData)
{
    // The archive to import has a different file in the same folder, so Invii.DAT surviving there
    // would mean that the folders had been merged.
    avvia();
    scriviFile(QStringLiteral("Data/Clienti.DAT"), tabellaClienti(QStringLiteral("Vecchio")));
    scriviFile(QStringLiteral("FattureElettroniche/Invii.DAT"), "vecchio");
    const QString archivio = fuori.filePath(QStringLiteral("backup.aft"));
    esporta(archivio);
    EXPECT_TRUE(nomi(voci(archivio)).contains(QStringLiteral("FattureElettroniche/Invii.DAT")));

    const QString altro = fuori.filePath(QStringLiteral("altro.aft"));
    creaZip(altro, {{QStringLiteral("Data/Clienti.DAT"), tabellaClienti(QStringLiteral("Importato"))},
                    {QStringLiteral("FattureElettroniche/IT01234567897_00001.xml"), "nuovo"}});
    importa(altro);
    const QStringList copie = QDir(cartella()).entryList({QStringLiteral("Dati sostituiti *")}, QDir::Dirs);
    ASSERT_EQ(copie.size(), 1);
    EXPECT_EQ(leggi(QStringLiteral("FattureElettroniche/IT01234567897_00001.xml")), "nuovo");
    EXPECT_FALSE(QFileInfo::exists(percorso("FattureElettroniche/Invii.DAT")));
    EXPECT_EQ(leggi(copie.first() + QStringLiteral("/FattureElettroniche/Invii.DAT")), "vecchio");
}

// Entry names come from the archive and are not trusted: those that climb out, are absolute, or
// lie in another folder are skipped while the good ones are still imported. The same rule is then
// checked name by name on voceAmmessa().
TEST_F(BackupTest, EntriesThatWouldLandOutsideDataAndFattureAreSkipped)
{
    avvia();
    const QString assoluto = fuori.filePath(QStringLiteral("assoluto.txt"));
    const QString archivio = fuori.filePath(QStringLiteral("ostile.aft"));
    // The upper 16 bits of the external attributes hold the Unix mode, and octal 0120777 is a
    // symbolic link. The entry's content would be the link's target.
    const qint64 link = qint64(0120777) << 16;
    creaZip(archivio, {{QStringLiteral("../evil"), "x"},
                       {assoluto, "x"},
                       {QStringLiteral("C:/evil.DAT"), "x"},
                       {QStringLiteral("Data/../../evil2"), "x"},
                       {QStringLiteral("Data\\..\\..\\evil3"), "x"},
                       {QStringLiteral("Report/Fattura_Semplice.frf"), "x"},
                       {QStringLiteral("velbora"), "x"},
                       {QStringLiteral("Data/"), ""},
                       {QStringLiteral("Data/link"), "/etc/passwd", link},
                       {QStringLiteral("data/Minuscola.DAT"), "m"},
                       {QStringLiteral("Data/Buona.DAT"), "b"},
                       {QStringLiteral("Fatture\\ok.cft"), "ok"}});
    importa(archivio);
    // Three of the twelve entries remain. "data/" becomes "Data/" and the backslash in
    // "Fatture\ok.cft" counts as a separator.
    EXPECT_EQ(contenuto(), (QStringList{"Data", "Data/Buona.DAT", "Data/Minuscola.DAT", "Fatture", "Fatture/ok.cft"}));
    EXPECT_FALSE(QFileInfo::exists(assoluto));
    // contenuto() covers the program folder alone, so the places a climbing name would reach are
    // looked up on disk.
    for (const char *fuoriCartella : {"/../evil", "/../evil2", "/../evil3", "/../../evil2"})
        EXPECT_FALSE(QFileInfo::exists(dir.path() + QString::fromLatin1(fuoriCartella))) << fuoriCartella;

    // An accepted name comes back normalised, as "FATTURE/x.aft" becomes "Fatture/x.aft". Refused
    // are names with empty or dot parts, a trailing dot or space, a colon or a control character,
    // and those with no file below the folder. The lock's name is refused in whatever case under
    // Data, but is an ordinary name under Fatture.
    const struct
    {
        const char *voce;
        const char *ammessa; // nullptr: refused
    } casi[] = {{"Data/Ditta.DAT", "Data/Ditta.DAT"},
                {"FATTURE/x.aft", "Fatture/x.aft"},
                {"Data\\Sotto\\x", "Data/Sotto/x"},
                {"Data", nullptr},
                {"Data/", nullptr},
                {"Data//x", nullptr},
                {"Data/./x", nullptr},
                {"Data/../Data/x", nullptr},
                {"Data/x. ", nullptr},
                {"Data/...", nullptr},
                {"/Data/x", nullptr},
                {"D:Data/x", nullptr},
                {"Data/x:flusso", nullptr},
                {"Data/a\nb", nullptr},
                {"Report/Fattura_Semplice.frf", nullptr},
                {"Dati/x", nullptr},
                // The lock of the copy running stays its own.
                {"Data/Velbora.lock", nullptr},
                {"data/velbora.lock.rmlock", nullptr},
                {"Fatture/Velbora.lock", "Fatture/Velbora.lock"}};
    for (const auto &c : casi) {
        const auto r = ArchivioZip::voceAmmessa(QString::fromLatin1(c.voce));
        // A refusal is turned into a marker text, so one comparison covers both outcomes and a
        // failure prints what was returned.
        EXPECT_EQ(r ? s(*r) : std::string("(rifiutata)"), c.ammessa ? c.ammessa : "(rifiutata)") << c.voce;
    }
}

// However the import fails, the files stay as they were and the program's tables are read again
// from disk.
TEST_F(BackupTest, AnArchiveThatCannotBeReadIsToldAndTheTablesAreReloadedAnyway)
{
    avvia();
    // An entry whose stored bytes were damaged after writing: its CRC no longer matches.
    const QString guasto = fuori.filePath(QStringLiteral("guasto.aft"));
    // Stored without compression, so that the text can be found in the archive and altered. The
    // second entry is sound and must not be imported either.
    creaZip(guasto, {{QStringLiteral("Data/Clienti.DAT"), "CONTENUTO-DA-GUASTARE", -1, true},
                     {QStringLiteral("Fatture/integra.cft"), "integra"}});
    {
        QFile f(guasto);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray b = f.readAll();
        const qsizetype i = b.indexOf("DA-GUASTARE");
        ASSERT_GE(i, 0);
        // One byte changes and the length does not, so the archive's structure stays valid and
        // just this entry's CRC fails.
        b[i] = 'X';
        f.seek(0);
        f.write(b);
    }
    // A well-formed table with the archive's extension: it must be refused for what it contains,
    // since its name looks right.
    scriviFile(QStringLiteral("Fatture/Fattura1 - A (1-1-2024).aft"), tabellaClienti(QStringLiteral("non un archivio")));

    const struct
    {
        QString archivio;
        QString messaggio;
    } casi[] = {
        {fuori.filePath(QStringLiteral("manca.aft")),
         QStringLiteral("Impossibile trovare il file di archivio selezionato.\n") +
             QDir::toNativeSeparators(fuori.filePath(QStringLiteral("manca.aft")))},
        // A bare name that does not exist is looked for with the archive extension.
        {fuori.filePath(QStringLiteral("manca")),
         QStringLiteral("Impossibile trovare il file di archivio selezionato.\n") +
             QDir::toNativeSeparators(fuori.filePath(QStringLiteral("manca.aft")))},
        // Same extension, another kind of file: an invoice's lines.
        {percorso("Fatture/Fattura1 - A (1-1-2024).aft"),
         QString::fromUtf8("Il file selezionato non è un archivio valido o è danneggiato.\n") +
             QDir::toNativeSeparators(percorso("Fatture/Fattura1 - A (1-1-2024).aft"))},
        // One damaged entry and nothing is imported, not even the entries that could be read.
        {guasto, QString::fromUtf8("Impossibile estrarre dall'archivio i file seguenti, che potrebbero essere "
                                   "danneggiati:\nData/Clienti.DAT\nL'archivio non è stato importato: i dati sono "
                                   "quelli di prima.")},
    };
    // Disk and memory are given different customers before each case. Finding "Su disco" in the
    // table afterwards shows both that the file was kept and that the table was reloaded from it.
    for (const auto &c : casi) {
        SCOPED_TRACE(s(c.archivio));
        TDC &dc = programma->DC;
        scriviFile(QStringLiteral("Data/Clienti.DAT"), tabellaClienti(QStringLiteral("Su disco")));
        // Emptied first, because the case before left the reloaded row in the table.
        dc.TabellaClienti.emptyTable();
        riga(dc.TabellaClienti, {{"Denominazione", "In memoria"}});
        importa(c.archivio, c.messaggio);
        EXPECT_EQ(s(ui.messaggi.last().didascalia), "Errore");
        EXPECT_EQ(ui.messaggi.last().icona, QMessageBox::Critical);
        // The damaged entry did not replace the file, written whole or not at all.
        EXPECT_EQ(leggi(QStringLiteral("Data/Clienti.DAT")), tabellaClienti(QStringLiteral("Su disco")));
        EXPECT_EQ(s(primoNome(dc.TabellaClienti)), "Su disco");
        EXPECT_EQ(contenuto(), (QStringList{"Data", "Data/Clienti.DAT", "Fatture",
                                            "Fatture/Fattura1 - A (1-1-2024).aft"}))
            << "nothing extracted, nothing left aside";
    }
}

// Covers an export onto a file that belongs to the data, and an import whose entries extract
// correctly but hold a register that cannot be read.
TEST_F(BackupTest, FailuresEndWithTheProgramsOwnMessages)
{
    avvia();
    datiCompleti();
    // The archive named like an invoice's lines file: that file is not touched.
    const QString fattura = QStringLiteral("Fatture/Fattura1 - Alfa snc (5-3-2024).aft");
    // Read before the export, to prove that the refused attempt left the invoice's lines byte for
    // byte the same.
    const QByteArray righe = leggi(fattura);
    esporta(percorso(fattura), QStringLiteral("Impossibile esportare l'archivio."));
    EXPECT_EQ(leggi(fattura), righe);
    EXPECT_EQ(s(ui.messaggi.last().didascalia), "Errore");
    EXPECT_EQ(ui.messaggi.last().icona, QMessageBox::Critical);

    // A register in the archive that cannot be read: the archive is refused whole.
    TDC &dc = programma->DC;
    // Taken before the import: an equal listing afterwards means that neither new files nor a
    // "Dati sostituiti" folder were left behind.
    const QStringList prima = contenuto();
    const QByteArray clienti = leggi(QStringLiteral("Data/Clienti.DAT"));
    const QString archivio = fuori.filePath(QStringLiteral("registro guasto.aft"));
    // The CRC of the first entry is right, so the damage shows only when the table is parsed. The
    // customer register beside it is good, yet must not be imported alone.
    creaZip(archivio, {{QStringLiteral("Data/Articoli.DAT"), "TPF0 guasto"},
                       {QStringLiteral("Data/Clienti.DAT"), tabellaClienti(QStringLiteral("Importato"))}});
    importa(archivio, QStringLiteral("Impossibile importare l'archivio."));
    EXPECT_EQ(leggi(QStringLiteral("Data/Clienti.DAT")), clienti);
    EXPECT_EQ(contenuto(), prima);
    // The table still starts with the customer from datiCompleti() and not with "Importato".
    EXPECT_EQ(s(primoNome(dc.TabellaClienti)), "Alfa snc");
}

} // namespace
