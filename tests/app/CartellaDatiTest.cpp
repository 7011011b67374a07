// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgrammaFixture.h"

#include "app/FormAboutBox.h"
#include "app/TFormCartellaDati.h"
#include "document/DocumentoFattura.h"
#include "platform/CartellaDati.h"
#include "platform/Impostazioni.h"
#include "report/AnteprimaReport.h"
#include "summary/ModuloRiepilogo.h"
#include "summary/TFormAnteprimaRiepilogo.h"
#include "summary/TFormSceltaRiepilogo.h"

#include "support/LimiteFile.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QMap>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Checks how the data folder is chosen at start, how the program behaves when data and templates
// lie apart, and how the settings dialog changes the folder or moves the data. The link between
// these parts is the in-memory settings store: the dialog writes the choice there and
// CartellaDati::scegli reads it at the next start. Folders that are written to are temporary, and
// several tests compare whole listings to show that nothing else was made or lost. Answers to
// dialogs and messages are queued before the click or start that brings them up.
std::string s(const QString &q) { return q.toStdString(); }

// Folders come back from CartellaDati with a slash at the end, while some paths of the fixtures
// have none; this brings an expected path to the same form without doubling the slash.
QString conBarra(const QString &cartella) { return cartella.endsWith(u'/') ? cartella : cartella + u'/'; }

// Hidden entries count too, so a trial file with a leading dot would not go unnoticed. Only the
// folder's own level is listed, and a folder that does not exist gives an empty list.
QStringList voci(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Every file below `cartella` with its bytes ("/" for a folder), by relative path.
QMap<QString, QByteArray> albero(const QString &cartella)
{
    // The map keeps its keys sorted, so two trees compare directly and keys() can be held against
    // a sorted list of names.
    QMap<QString, QByteArray> tutto;
    QDirIterator it(cartella, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // next() has to come before fileInfo(), which describes the entry just passed.
        const QString p = it.next();
        QFile f(p);
        // A folder is stored as "/" and a file that cannot be opened as "?", so empty folders
        // appear in the comparison as well.
        tutto.insert(QDir(cartella).relativeFilePath(p),
                     it.fileInfo().isDir() ? QByteArray("/") : (f.open(QIODevice::ReadOnly) ? f.readAll() : "?"));
    }
    return tutto;
}

// Only the six bits of group and others count: 0600 and 0700 pass, 0640 and 0755 do not.
bool privato(const QString &percorso)
{
    return (QFile::permissions(percorso) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther)) == 0;
}

// A folder in which no file can be made, even by an administrator; empty when this
// system offers none.
QString cartellaNonScrivibile(const QTemporaryDir &base)
{
    const QString chiusa = base.filePath(QStringLiteral("chiusa"));
    QDir().mkpath(chiusa);
    // Write permission is taken from the owner as well, while read and execute stay, so the folder
    // can still be listed and entered.
    QFile::setPermissions(chiusa, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::ExeOther);
    // The bits alone do not tell whether this user is stopped, so a file is really tried. If it
    // cannot be made, the folder serves its purpose.
    QFile prova(chiusa + QStringLiteral("/x"));
    if (!prova.open(QIODevice::WriteOnly))
        return chiusa;
    // Permission bits do not stop an administrator: the kernel's own folders do.
    prova.remove();
#ifdef Q_OS_LINUX
    return QStringLiteral("/proc");
#else
    return {};
#endif
}

} // namespace

TEST(CartellaDati, ScrivibileProvaACreareUnFile)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    QFile file(base.filePath(QStringLiteral("file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    EXPECT_TRUE(CartellaDati::scrivibile(base.path()));
    // The folder is accepted with and without a slash at its end.
    EXPECT_TRUE(CartellaDati::scrivibile(base.path() + u'/'));
    EXPECT_FALSE(CartellaDati::scrivibile(base.filePath(QStringLiteral("manca"))));
    EXPECT_FALSE(CartellaDati::scrivibile(file.fileName())) << "a file is not a folder";
    EXPECT_FALSE(CartellaDati::scrivibile(QString()));
    // This listing has to come before the call below, which makes the folder "chiusa" in the same
    // place.
    EXPECT_EQ(voci(base.path()), QStringList{QStringLiteral("file")}) << "the trial file is gone again";

    const QString chiusa = cartellaNonScrivibile(base);
    // The skip stands at the end so that the checks above run on every system.
    if (chiusa.isEmpty())
        GTEST_SKIP() << "no folder here refuses an administrator";
    EXPECT_FALSE(CartellaDati::scrivibile(chiusa)) << s(chiusa);
}

// Blank input stays empty, which stands for no choice. Anything else is cleaned and gets exactly
// one slash at the end: in "/a/b/../c" the step into b and back drops out, leaving "/a/c", then
// "/a/c/". The root already ends in a slash and gets no second one.
TEST(CartellaDati, Normalizzata)
{
    EXPECT_EQ(CartellaDati::normalizzata(QString()), QString());
    EXPECT_EQ(CartellaDati::normalizzata(QStringLiteral("  ")), QString());
    EXPECT_EQ(CartellaDati::normalizzata(QStringLiteral("/a/b/../c")), QStringLiteral("/a/c/"));
    EXPECT_EQ(CartellaDati::normalizzata(QStringLiteral("/a/c//")), QStringLiteral("/a/c/"));
    EXPECT_EQ(CartellaDati::normalizzata(QStringLiteral("/")), QStringLiteral("/"));
}

// The folders of a run, from the program folder, the user's data location, the installed
// templates and the stored choice.
class SceltaCartelle : public ::testing::Test
{
  protected:
    // The starting state is that of an installed program: templates only in the shared folder and
    // an empty, writable program folder. A test makes Report/ beside the program when it wants a
    // copy that keeps its own data. The user's folder is named but not made, so a test can see
    // whether the choice creates it.
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        programma = base.filePath(QStringLiteral("programma/"));
        utente = base.filePath(QStringLiteral("utente/Velbora"));
        installati = base.filePath(QStringLiteral("share/velbora"));
        QDir().mkpath(programma);
        QDir().mkpath(installati + QStringLiteral("/Report"));
    }
    // Each call reads the stored choice and looks at the disk again, so calling it twice within a
    // test stands for two starts of the program.
    CartellaDati::Cartelle scegli(const QString &cartellaProgramma)
    {
        return CartellaDati::scegli(cartellaProgramma, utente, installati, reg);
    }
    // Stores the choice under the section and key that the settings dialog uses.
    void scegliCartella(const QString &cartella)
    {
        reg.scrivi(Impostazioni::kGenerale, CartellaDati::kImpostazione, cartella);
    }

    QTemporaryDir base;
    QString programma, utente, installati;
    RegistroMemoria reg;
};

TEST_F(SceltaCartelle, UnaCartellaDelProgrammaScrivibileConIModelliTieneIDati)
{
    QDir().mkpath(programma + QStringLiteral("Report"));
    const CartellaDati::Cartelle c = scegli(programma);
    EXPECT_EQ(c.dati, programma);
    EXPECT_EQ(c.predefinita, programma);
    EXPECT_EQ(c.modelli, programma) << "Report/ beside the program wins";
    EXPECT_TRUE(c.sceltaMancante.isEmpty());
    EXPECT_EQ(voci(programma), QStringList{QStringLiteral("Report")}) << "nothing is made in the program folder";
    // The user's folder is not made when the data stay with the program.
    EXPECT_FALSE(QFileInfo::exists(utente));

    // No templates anywhere (a bare copy of the executable): still the program's folder.
    QDir(installati + QStringLiteral("/Report")).removeRecursively();
    QDir(programma + QStringLiteral("Report")).removeRecursively();
    EXPECT_EQ(scegli(programma).dati, programma);
    EXPECT_EQ(scegli(programma).modelli, programma);
}

TEST_F(SceltaCartelle, UnProgrammaInstallatoTieneIDatiDellUtenteAncheSePuoScrivere)
{
    // The executable in bin/, the templates in share/velbora: an administrator could write
    // beside the program, but an installed program's folder is no place for data.
    const CartellaDati::Cartelle c = scegli(programma);
    EXPECT_EQ(c.modelli, conBarra(installati));
    EXPECT_EQ(c.dati, conBarra(utente));
    EXPECT_EQ(c.predefinita, conBarra(utente));
    // The program folder could be written to here, so an empty listing shows that it was passed
    // over by rule and not for lack of permission.
    EXPECT_TRUE(voci(programma).isEmpty());
}

TEST_F(SceltaCartelle, UnaCartellaDelProgrammaNonScrivibileLasciaIDatiAllUtente)
{
    const QString chiusa = cartellaNonScrivibile(base);
    if (chiusa.isEmpty())
        GTEST_SKIP() << "no folder here refuses an administrator";
    // The installed templates are removed first. With them in place the data would go to the
    // user's folder anyway, and the missing write permission would not be what decides.
    QDir(installati + QStringLiteral("/Report")).removeRecursively();
    const CartellaDati::Cartelle c = scegli(chiusa);
    EXPECT_EQ(c.dati, conBarra(utente));
    EXPECT_EQ(c.predefinita, conBarra(utente));
    EXPECT_EQ(c.modelli, conBarra(chiusa));
    EXPECT_TRUE(QFileInfo(utente).isDir()) << "the user's data location is made, with its parents";
    // Making the folder and trying to write in it leaves no file behind.
    EXPECT_TRUE(voci(utente).isEmpty());
}

#ifdef Q_OS_UNIX
TEST_F(SceltaCartelle, LaCartellaDellUtenteEDelSoloUtente)
{
    // Made private; made open by an older version, closed at the next start.
    EXPECT_EQ(scegli(programma).dati, conBarra(utente));
    EXPECT_TRUE(privato(utente));
    // The bits are added to those already set, which gives the wider permissions of a folder made
    // earlier, for example 0700 becoming 0755.
    QFile::setPermissions(utente, QFile::permissions(utente) | QFile::ReadGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::ExeOther);
    // The result is not needed: the call itself has to take the extra permissions away from a
    // folder that already exists.
    scegli(programma);
    EXPECT_TRUE(privato(utente));
}

// A chosen folder that holds Data/ but takes no file: this run goes on in the default folder
// and the caller is told, rather than the first save failing.
TEST_F(SceltaCartelle, UnaSceltaSenzaScritturaNonSiUsa)
{
    const QString chiusa = cartellaNonScrivibile(base);
    if (chiusa.isEmpty())
        GTEST_SKIP() << "no folder here refuses an administrator";
    // With templates beside it the program's own folder is the default, which is where the run is
    // expected to go on.
    QDir().mkpath(programma + QStringLiteral("Report"));
    const QString scelta = base.filePath(QStringLiteral("chiavetta/"));
    QDir().mkpath(scelta);
    // The chosen folder itself can be written to and its Data entry exists, but that entry is a
    // link to the closed folder. The choice therefore fails only if writing is tried inside Data/
    // and not just beside it.
    ASSERT_TRUE(QFile::link(chiusa, scelta + QStringLiteral("Data")));
    scegliCartella(scelta);

    const CartellaDati::Cartelle c = scegli(programma);
    EXPECT_EQ(c.dati, programma);
    EXPECT_EQ(c.sceltaNonScrivibile, scelta);
    // The two reports exclude each other here: a choice that is there but refuses files does not
    // also count as missing, so the user gets one message with the right reason.
    EXPECT_TRUE(c.sceltaMancante.isEmpty());
}
#endif

TEST_F(SceltaCartelle, LaSceltaDellUtenteValeSeContieneData)
{
    QDir().mkpath(programma + QStringLiteral("Report"));
    const QString vecchia = base.filePath(QStringLiteral("portatile/"));
    scegliCartella(vecchia);

    // Without Data/ the choice is not used, and the caller is told.
    QDir().mkpath(vecchia);
    // The folder exists by now, so it is the lack of Data/ that rules it out.
    CartellaDati::Cartelle c = scegli(programma);
    EXPECT_EQ(c.dati, programma);
    EXPECT_EQ(c.sceltaMancante, vecchia);

    QDir().mkpath(vecchia + QStringLiteral("Data"));
    // The stored value has not changed since the call before; making Data/ is enough for the
    // choice to count at the next start.
    c = scegli(programma);
    EXPECT_EQ(c.dati, vecchia);
    // The default is reported beside the folder in use, so there is still a way back to it after
    // another one was chosen.
    EXPECT_EQ(c.predefinita, programma);
    EXPECT_TRUE(c.sceltaMancante.isEmpty());

    // Going into Data and back out leaves "portatile/", the same folder as before, so the result
    // must equal the cleaned path.
    scegliCartella(QDir::toNativeSeparators(base.filePath(QStringLiteral("portatile/Data/.."))));
    EXPECT_EQ(scegli(programma).dati, vecchia) << "stored in any spelling";

    // The choice is still stored; only opening the settings fails. The start must then fall back
    // on the default folder instead of ending with an error.
    reg.softwareApribile = false;
    EXPECT_EQ(scegli(programma).dati, programma) << "settings that cannot be opened hold no choice";

    reg.softwareApribile = true;
    scegliCartella(programma);
    c = scegli(programma);
    EXPECT_EQ(c.dati, programma);
    EXPECT_TRUE(c.sceltaMancante.isEmpty()) << "the default folder needs no Data/ yet";
}

// The program started with its data in one folder and its templates in another.
class ProgrammaInstallato : public ProgrammaTest
{
  protected:
    // Fills the set of folders by hand instead of asking CartellaDati::scegli, so a test can hand
    // the program a missing or unwritable choice without having such a folder. The templates are
    // copied into a separate temporary folder, which shows any file written beside them.
    Velbora &avviaInstallato(const QString &sceltaMancante = {}, const QString &sceltaNonScrivibile = {})
    {
        QDir().mkpath(modelli.filePath(QStringLiteral("Report")));
        const QDir sorgente(QStringLiteral(VELBORA_SOURCE_DIR "/resources/Report"));
        for (const QString &nome : sorgente.entryList({QStringLiteral("*.frf")}, QDir::Files))
            QFile::copy(sorgente.filePath(nome), modelli.filePath(QStringLiteral("Report/") + nome));
        CartellaDati::Cartelle c;
        c.dati = cartella();
        c.modelli = modelli.path() + u'/';
        c.predefinita = cartella();
        c.sceltaMancante = sceltaMancante;
        c.sceltaNonScrivibile = sceltaNonScrivibile;
        programma = std::make_unique<Velbora>(c, reg, ui);
        return *programma;
    }

    QTemporaryDir modelli;
};

TEST_F(ProgrammaInstallato, ITemplateSiLeggonoDallaCartellaInstallata)
{
    avviaInstallato();
    // The name notwithstanding, this member holds the data folder; the templates have a member of
    // their own.
    EXPECT_EQ(programma->CartellaProgramma, cartella());
    EXPECT_EQ(programma->CartellaModelli, modelli.path() + u'/');

    // Showing an invoice needs its template, so a program looking in the wrong folder would throw
    // or prepare no page.
    EXPECT_NO_THROW(finestra().mostraFattura());
    EXPECT_GT(finestra().Documento->anteprima()->preparato().pages.size(), 0);

    // Set only inside the inner handler, so at the end it also proves that the summary preview was
    // opened.
    bool mostrato = false;
    ui.attendiDialogo<TFormSceltaRiepilogo>([&](TFormSceltaRiepilogo *d) {
        // The inner handler is registered while the choice dialog is open, just before the click
        // that opens the preview on top of it.
        ui.attendiDialogo<TFormAnteprimaRiepilogo>([&](TFormAnteprimaRiepilogo *p) {
            mostrato = !p->Anteprima->preparato().pages.isEmpty();
            p->Esci->click();
        });
        d->PulsanteRiepilogoCliente->click();
    });
    finestra().findChild<QAction *>(QStringLiteral("PopupRiepilogoFatture"))->trigger();
    ui.verifica();
    EXPECT_TRUE(mostrato);

    // Closing the window asks whether to quit, so the answer has to be ready beforehand.
    rispondiUscita(QMessageBox::Yes);
    finestra().close();
    // Closing saved the two registers, and they must have gone to the data folder, with nothing
    // more around them.
    EXPECT_EQ(contenuto(), (QStringList{"Data", "Data/Articoli.DAT", "Data/Clienti.DAT"}));
    EXPECT_EQ(voci(modelli.path()), QStringList{QStringLiteral("Report")}) << "nothing written with the templates";
}

TEST_F(ProgrammaInstallato, UnaCartellaSceltaCheNonCeAvvisaAllAvvio)
{
    // The warning comes while the program is being constructed, so it has to be expected before
    // the start.
    ui.attendiMessaggio(QString::fromUtf8("La cartella dati scelta non è disponibile:\n%1\n"
                                          "Velbora usa per ora la cartella:\n%2")
                            .arg(QDir::toNativeSeparators(QStringLiteral("/media/chiavetta/Velbora/")),
                                 QDir::toNativeSeparators(cartella())));
    // The path is only text for the message and does not have to exist.
    avviaInstallato(QStringLiteral("/media/chiavetta/Velbora/"));
    ui.verifica();
    ASSERT_EQ(ui.messaggi.size(), 1);
    EXPECT_EQ(ui.messaggi[0].didascalia, QStringLiteral("Attenzione"));
    EXPECT_EQ(ui.messaggi[0].icona, QMessageBox::Warning);
    // After the warning the run goes on with the folder named in its second half.
    EXPECT_EQ(programma->CartellaProgramma, cartella());
}

TEST_F(ProgrammaInstallato, UnaCartellaSceltaSenzaScritturaAvvisaAllAvvio)
{
    ui.attendiMessaggio(QString::fromUtf8("Non è possibile scrivere nella cartella dati scelta:\n%1\n"
                                          "Velbora usa per ora la cartella:\n%2")
                            .arg(QDir::toNativeSeparators(QStringLiteral("/media/chiavetta/Velbora/")),
                                 QDir::toNativeSeparators(cartella())));
    // The first argument stays empty, so the text must be the one about writing and not the one
    // about a missing folder.
    avviaInstallato({}, QStringLiteral("/media/chiavetta/Velbora/"));
    ui.verifica();
    ASSERT_EQ(ui.messaggi.size(), 1);
    EXPECT_EQ(ui.messaggi[0].didascalia, QStringLiteral("Attenzione"));
    EXPECT_EQ(ui.messaggi[0].icona, QMessageBox::Warning);
}

#ifdef Q_OS_UNIX
// The files of an older version, open to every user, are closed at start; what the
// program writes afterwards is private from the first byte.
TEST_F(ProgrammaTest, IDatiSonoDelSoloUtente)
{
    // The files have to be there before the start, because it is the start that closes what it
    // finds.
    scriviFile(QStringLiteral("Data/Elenco2001.DAT"));
    scriviFile(QStringLiteral("Fatture/Fattura1 - Rossi (01-02-2001).cft"));
    scriviFile(QStringLiteral("MailText.txt"));
    const auto aperto = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    for (const char *f : {"Data/Elenco2001.DAT", "Fatture/Fattura1 - Rossi (01-02-2001).cft", "MailText.txt"})
        QFile::setPermissions(percorso(QString::fromLatin1(f)), aperto);
    // Folders need the execute bits besides, or nobody could reach the files in them: files get
    // 0644 and folders 0755.
    for (const char *c : {"Data", "Fatture"})
        QFile::setPermissions(percorso(QString::fromLatin1(c)), aperto | QFile::ExeOwner | QFile::ExeGroup |
                                                                    QFile::ExeOther);
    avvia();
    for (const char *f : {"Data", "Fatture", "Data/Elenco2001.DAT", "Fatture/Fattura1 - Rossi (01-02-2001).cft",
                          "MailText.txt"})
        EXPECT_TRUE(privato(percorso(QString::fromLatin1(f)))) << f;

    // The two registers are written at the close, after the start has closed the older files, so
    // their permissions must be right from the way they are written.
    rispondiUscita(QMessageBox::Yes);
    finestra().close();
    for (const char *f : {"Data/Articoli.DAT", "Data/Clienti.DAT"})
        EXPECT_TRUE(privato(percorso(QString::fromLatin1(f)))) << f;
}
#endif

TEST_F(ProgrammaTest, AboutBoxMostraLaCartellaDati)
{
    avvia();
    ui.attendiDialogo<TFormAboutBox>([&](TFormAboutBox *d) {
        EXPECT_EQ(d->LabelCartellaDati->text(), QStringLiteral("Cartella dati in uso:"));
        // The path is shown with the separators of the platform, so the expected text is converted
        // the same way.
        EXPECT_EQ(s(d->EditCartellaDati->text()), s(QDir::toNativeSeparators(cartella())));
        EXPECT_TRUE(d->EditCartellaDati->isReadOnly());
        d->PulsanteOK->click();
    });
    finestra().findChild<QAction *>(QStringLiteral("PopupAutore"))->trigger();
}

// "Impostazioni -> Cartella dati...": the choice for the next start.
class SceltaCartellaDati : public ProgrammaTest
{
  protected:
    void SetUp() override
    {
        avvia();
        // The temporary folder exists and is empty, which makes it a target for moving the data
        // until a test puts something into it. With the slash at its end it can be compared
        // directly with the stored value.
        portatile = altra.path() + u'/';
    }
    // A missing value and an empty one both read as an empty string here; a test that has to tell
    // them apart asks isValid() itself.
    QString memorizzata() const
    {
        return reg.leggi(Impostazioni::kGenerale, CartellaDati::kImpostazione).toString();
    }
    // Opens the dialog by its menu entry with `guida` acting as the user. Messages and folder
    // choices that come up inside are announced within `guida`, just before the click that causes
    // them, and verifica() checks the expectations once the dialog is done.
    void apri(std::function<void(TFormCartellaDati *)> guida)
    {
        ui.attendiDialogo<TFormCartellaDati>(std::move(guida));
        finestra().findChild<QAction *>(QStringLiteral("CartellaDati1"))->trigger();
        ui.verifica();
    }
    // The full question for a folder that already holds Data/; an empty folder brings the question
    // about moving instead.
    static QString domanda(const QString &cartella)
    {
        return QString::fromUtf8("Dal prossimo avvio Velbora userà la cartella dati:\n%1\nConfermare la scelta?")
            .arg(QDir::toNativeSeparators(cartella));
    }

    QTemporaryDir altra;
    QString portatile;
    const QString kSpostare = QStringLiteral("Spostare i dati in questa cartella?");
};

TEST_F(SceltaCartellaDati, MostraLaCartellaInUsoEAnnullaNonCambiaNulla)
{
    apri([&](TFormCartellaDati *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Cartella dati"));
        EXPECT_EQ(s(d->EditCartellaInUso->text()), s(QDir::toNativeSeparators(cartella())));
        EXPECT_TRUE(d->EditCartellaInUso->isReadOnly());
        EXPECT_EQ(s(d->EditCartella->text()), s(QDir::toNativeSeparators(cartella())));
        // The field is changed before cancelling, so the check below shows that the edit is
        // dropped and not merely that nothing was entered.
        d->EditCartella->setText(portatile);
        d->PulsanteAnnulla->click();
    });
    // No value at all may be there, not even an empty one.
    EXPECT_FALSE(reg.leggi(Impostazioni::kGenerale, CartellaDati::kImpostazione).isValid());
    EXPECT_TRUE(reg.leggi(QStringLiteral("CartellaDati"), QStringLiteral("NormPos")).isValid())
        << "the dialog remembers its placement";
}

TEST_F(SceltaCartellaDati, UnaCartellaSenzaDataERifiutata)
{
    // One unrelated file is enough: the folder has no Data/ and is not empty, so it can neither be
    // used as it is nor receive the data.
    QFile altro(portatile + QStringLiteral("appunti.txt"));
    ASSERT_TRUE(altro.open(QIODevice::WriteOnly));
    altro.close();
    // An empty folder inside the data it would receive.
    const QString dentro = percorso(QStringLiteral("Data/vuota/"));
    // This folder is empty and would pass as a target; only its place inside Data/ rules it out,
    // since the copy would go into its own source.
    QDir().mkpath(dentro);
    apri([&](TFormCartellaDati *d) {
        // The answer for the folder picker is queued before the button opens it.
        ui.attendiCartella(portatile);
        d->PulsanteSfoglia->click();
        EXPECT_EQ(s(d->EditCartella->text()), s(QDir::toNativeSeparators(portatile)));
        ui.attendiMessaggio(QString::fromUtf8("La cartella scelta non contiene la cartella Data e non è vuota:\n%1")
                                .arg(QDir::toNativeSeparators(portatile)));
        d->PulsanteConferma->click();
        EXPECT_TRUE(d->isVisible()) << "the user may choose again";

        d->EditCartella->setText(dentro);
        ui.attendiMessaggio(QStringLiteral("La cartella scelta si trova dentro i dati da spostare:\n%1")
                                .arg(QDir::toNativeSeparators(dentro)));
        d->PulsanteConferma->click();
        // The field is put back to a known value, so that the cancelled picker below can be seen
        // to leave it alone.
        d->EditCartella->setText(portatile);

        ui.attendiCartella(QString()); // cancelled: the field stays as it was
        d->PulsanteSfoglia->click();
        EXPECT_EQ(s(d->EditCartella->text()), s(QDir::toNativeSeparators(portatile)));
        d->PulsanteAnnulla->click();
    });
    EXPECT_EQ(ui.messaggi[0].didascalia, QStringLiteral("Attenzione"));
    EXPECT_EQ(ui.messaggi[1].didascalia, QStringLiteral("Attenzione"));
    // The picker was opened twice, the cancelled time included.
    EXPECT_EQ(ui.fileDialoghi, (QStringList{"Cartella dati", "Cartella dati"}));
    // The first picker started from the folder in the field, which was then still the one in use.
    EXPECT_EQ(s(ui.proposte[0]), s(QDir::toNativeSeparators(cartella())));
    EXPECT_TRUE(memorizzata().isEmpty());
}

TEST_F(SceltaCartellaDati, LaSceltaConfermataValeDalProssimoAvvio)
{
    // With Data/ present the folder is taken as it is, so the dialog asks for confirmation and
    // offers no move.
    QDir().mkpath(portatile + QStringLiteral("Data"));
    apri([&](TFormCartellaDati *d) {
        d->EditCartella->setText(QDir::toNativeSeparators(portatile));
        // After a No the dialog stays open with nothing stored, and the same button can be pressed
        // again for the Yes.
        ui.attendiMessaggio(domanda(portatile), QMessageBox::No);
        d->PulsanteConferma->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(memorizzata().isEmpty()) << "not confirmed, not kept";
        ui.attendiMessaggio(domanda(portatile), QMessageBox::Yes);
        d->PulsanteConferma->click();
    });
    EXPECT_EQ(ui.messaggi.back().didascalia, QStringLiteral("Conferma"));
    EXPECT_EQ(ui.messaggi.back().icona, QMessageBox::Question);
    // The path was typed with the platform's separators but is stored in the cleaned form with
    // forward slashes and one at the end.
    EXPECT_EQ(memorizzata(), portatile);
    EXPECT_EQ(programma->CartellaProgramma, cartella()) << "this run keeps its folder";

    // Shown again: the folder of the next start; "Predefinita" goes back to no choice.
    apri([&](TFormCartellaDati *d) {
        EXPECT_EQ(s(d->EditCartellaInUso->text()), s(QDir::toNativeSeparators(cartella())));
        EXPECT_EQ(s(d->EditCartella->text()), s(QDir::toNativeSeparators(portatile)));
        // The button only fills the field; the change is stored by the confirmation that follows,
        // with its usual question.
        d->PulsantePredefinita->click();
        EXPECT_EQ(s(d->EditCartella->text()), s(QDir::toNativeSeparators(cartella())));
        ui.attendiMessaggio(domanda(cartella()), QMessageBox::Yes);
        d->PulsanteConferma->click();
    });
    // Going back to the default stores an empty choice and not the path of the default folder, so
    // the next start decides afresh.
    EXPECT_EQ(memorizzata(), QString());

    // The folder already to be used asks nothing.
    apri([&](TFormCartellaDati *d) { d->PulsanteConferma->click(); });
}

TEST_F(SceltaCartellaDati, UnaSceltaCheNonSiPuoMemorizzareEDetta)
{
    // From here on the settings refuse to be opened, so each confirmed choice fails at the moment
    // of storing it.
    reg.softwareApribile = false;
    apri([&](TFormCartellaDati *d) {
        // Moving: the copy is not left behind.
        d->EditCartella->setText(portatile);
        // The target is empty, so this is a move: the question comes first and the failed storing
        // after it. The empty listing below shows that the files already copied were taken away
        // again.
        ui.attendiMessaggio(kSpostare, QMessageBox::Yes);
        ui.attendiMessaggio(QStringLiteral("Impossibile memorizzare la cartella dati nelle impostazioni."));
        d->PulsanteConferma->click();
        EXPECT_EQ(ui.messaggi.back().didascalia, QStringLiteral("Errore"));
        EXPECT_TRUE(voci(portatile).isEmpty());

        // Making Data/ by hand turns the same folder into one that is used as it is, so the second
        // attempt goes the way without a copy.
        QDir().mkpath(portatile + QStringLiteral("Data"));
        ui.attendiMessaggio(domanda(portatile), QMessageBox::Yes);
        ui.attendiMessaggio(QStringLiteral("Impossibile memorizzare la cartella dati nelle impostazioni."));
        d->PulsanteConferma->click();
        EXPECT_EQ(ui.messaggi.back().didascalia, QStringLiteral("Errore"));
        d->PulsanteAnnulla->click();
    });
    // A restart is requested only once the choice has been stored.
    EXPECT_FALSE(programma->Riavvio);
}

// Moving the data into an empty folder: everything of the data is copied and checked, the
// program goes on there, and the old folder keeps what it had, with a note.
TEST_F(SceltaCartellaDati, UnaCartellaVuotaRiceveIDati)
{
    // A customer still only in memory goes with the data.
    TDC &dc = programma->DC;
    // The row is posted to the table but not yet saved, so it can reach the new folder only if the
    // registers are written before the copy starts.
    dc.TabellaClienti.append();
    dc.TabellaClienti.fieldByName(QStringLiteral("Denominazione")).setAsString(QStringLiteral("Rossi"));
    dc.TabellaClienti.post();
    // The list covers each place data are taken from, with a folder inside Fatture to show that
    // the copy goes into subfolders, and a single file at the top level.
    const QStringList copiati = {QStringLiteral("Data/Elenco2001.DAT"),
                                 QStringLiteral("Fatture/Fattura1 - Rossi (01-02-2001).cft"),
                                 QStringLiteral("Fatture/vecchie/Fattura1 - Bianchi (01-02-2000).aft"),
                                 QStringLiteral("FattureElettroniche/Invii.DAT"),
                                 QStringLiteral("MailText.txt")};
    // The padding is a byte that, repeated, is not valid UTF-8, so a copy that passed through text
    // would not come out equal. Each file starts with its own name, which makes an exchange of two
    // files visible.
    for (const QString &f : copiati)
        scriviFile(f, f.toUtf8() + QByteArray(1000, '\xE0'));
    // The lock of this run, the e-mail PDF and what is no data stay behind.
    for (const char *f : {"Data/velbora.lock", "ExpFattura1 - Rossi (01-02-2001).pdf", "appunti.txt"})
        scriviFile(QString::fromLatin1(f));
    // A time a day back cannot be mistaken for the moment of the copy. It carries odd
    // milliseconds, but the comparison below is made in whole seconds.
    const QDateTime ieri = QDateTime::currentDateTime().addDays(-1).addMSecs(-123);
    {
        QFile f(percorso(copiati[0]));
        // The time can only be set on an open file, and append mode opens it without clearing its
        // content. The block closes the file before the tree is read.
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_TRUE(f.setFileTime(ieri, QFileDevice::FileModificationTime));
    }
    // Taken before the move, so it holds neither the saved registers nor the note.
    const QMap<QString, QByteArray> prima = albero(cartella());

    apri([&](TFormCartellaDati *d) {
        d->EditCartella->setText(QDir::toNativeSeparators(portatile));
        // The refusal comes first, because after a Yes the dialog would be gone.
        ui.attendiMessaggio(kSpostare, QMessageBox::No);
        d->PulsanteConferma->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(voci(portatile).isEmpty()) << "not confirmed, nothing copied";

        // Two messages in a row belong to one click: the question, then the report of the finished
        // move.
        ui.attendiMessaggio(kSpostare, QMessageBox::Yes);
        ui.attendiMessaggio(
            QString::fromUtf8("I dati sono stati spostati nella cartella:\n%1\nVelbora riparte ora usando questa "
                              "cartella.\nLa cartella precedente è rimasta com'era: il file \"Dati spostati.txt\" "
                              "in essa indica dove sono andati i dati.")
                .arg(QDir::toNativeSeparators(portatile)));
        d->PulsanteConferma->click();
    });
    EXPECT_EQ(ui.messaggi[0].didascalia, QStringLiteral("Conferma"));
    EXPECT_EQ(ui.messaggi[0].icona, QMessageBox::Question);
    EXPECT_EQ(ui.messaggi.back().icona, QMessageBox::Information);
    EXPECT_EQ(memorizzata(), portatile);
    // This flag asks for the restart in the new folder; the running program closes its window and
    // does not switch folders itself.
    EXPECT_TRUE(programma->Riavvio);
    EXPECT_FALSE(finestra().isVisible()) << "closed without the quit question";

    // The new folder: the data and nothing else, byte for byte, with its times.
    const QMap<QString, QByteArray> vecchia = albero(cartella());
    const QMap<QString, QByteArray> nuova = albero(portatile);
    QStringList attesi = copiati;
    // The folders are entries of the tree too, and the two registers were written by the move
    // itself.
    attesi << QStringLiteral("Data") << QStringLiteral("Fatture") << QStringLiteral("Fatture/vecchie")
           << QStringLiteral("FattureElettroniche") << QStringLiteral("Data/Clienti.DAT") << QStringLiteral("Data/Articoli.DAT");
    // The keys of the map come out sorted, so the expected names must be sorted before comparing.
    attesi.sort();
    EXPECT_EQ(nuova.keys(), attesi);
    for (const QString &f : nuova.keys())
        EXPECT_EQ(nuova[f], vecchia[f]) << s(f);
    EXPECT_EQ(QFileInfo(portatile + copiati[0]).lastModified().toSecsSinceEpoch(), ieri.toSecsSinceEpoch());
#ifdef Q_OS_UNIX
    // Folders and files made by the copy are private as well, whatever permissions the originals
    // had.
    for (const QString &f : nuova.keys())
        EXPECT_TRUE(privato(portatile + f)) << s(f);
#endif

    // The old folder: as it was, the registers saved, and the note.
    QMap<QString, QByteArray> restata = vecchia;
    // take() removes the note while returning it. With the registers removed too, what is left
    // must equal the tree from before the move.
    const QByteArray nota = restata.take(CartellaDati::kNotaSpostamento);
    restata.remove(QStringLiteral("Data/Clienti.DAT"));
    restata.remove(QStringLiteral("Data/Articoli.DAT"));
    EXPECT_EQ(restata, prima);
    // The note starts with the UTF-8 byte order mark, which tells text editors how to read
    // accented letters in the path.
    EXPECT_TRUE(nota.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(QString::fromUtf8(nota).contains(QDir::toNativeSeparators(portatile))) << nota.toStdString();

    // The next run decides on the new folder and finds the customer there.
    programma.reset();
    // The program folder is still the old one, so only the stored choice can lead to the new
    // folder.
    const CartellaDati::Cartelle c = CartellaDati::scegli(cartella(), QString(), QString(), reg);
    EXPECT_EQ(c.dati, portatile);
    programma = std::make_unique<Velbora>(c, reg, ui);
    ASSERT_EQ(programma->DC.TabellaClienti.rowCount(), 1);
    programma->DC.TabellaClienti.first();
    EXPECT_EQ(s(programma->DC.TabellaClienti.fieldByName(QStringLiteral("Denominazione")).asString()), "Rossi");
}

#ifdef Q_OS_UNIX
// A copy that fails half way (the disk fills up) leaves the new folder empty again, the
// choice unchanged, and the program where it was.
TEST_F(SceltaCartellaDati, UnaCopiaNonRiuscitaNonSpostaNulla)
{
    scriviFile(QStringLiteral("Data/Elenco2001.DAT"));
    // This file is larger than the limit of 20000 bytes set below, so writing its copy breaks off
    // part of the way.
    scriviFile(QStringLiteral("Fatture/grande.cft"), QByteArray(50000, 'x'));
    const QMap<QString, QByteArray> prima = albero(cartella());
    apri([&](TFormCartellaDati *d) {
        d->EditCartella->setText(portatile);
        // The limit starts only here, after the 50000-byte original has been written in full.
        LimiteFile pieno(20000);
        ui.attendiMessaggio(kSpostare, QMessageBox::Yes);
        // The message names the file in the new folder, the one that could not be written, and
        // then the folder that stays in use.
        ui.attendiMessaggio(QStringLiteral("Impossibile scrivere il file %1.\nI dati non sono stati spostati: Velbora "
                                           "continua a usare la cartella:\n%2")
                                .arg(QDir::toNativeSeparators(portatile + QStringLiteral("Fatture/grande.cft")),
                                     QDir::toNativeSeparators(cartella())));
        d->PulsanteConferma->click();
        EXPECT_EQ(ui.messaggi.back().didascalia, QStringLiteral("Errore"));
        EXPECT_TRUE(d->isVisible());
        d->PulsanteAnnulla->click();
    });
    // Not even the folders made for the copy remain, so the same target still counts as empty at
    // another attempt.
    EXPECT_TRUE(voci(portatile).isEmpty());
    EXPECT_TRUE(memorizzata().isEmpty());
    EXPECT_FALSE(programma->Riavvio);
    EXPECT_TRUE(finestra().isVisible());
    QMap<QString, QByteArray> dopo = albero(cartella());
    // The two registers may have been saved in the old folder before the copy began. They are left
    // out, since the earlier tree does not contain them, and removing an absent key does nothing.
    dopo.remove(QStringLiteral("Data/Clienti.DAT"));
    dopo.remove(QStringLiteral("Data/Articoli.DAT"));
    EXPECT_EQ(dopo, prima);
}
#endif
