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

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

QString conBarra(const QString &cartella) { return cartella.endsWith(u'/') ? cartella : cartella + u'/'; }

QStringList voci(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// A folder in which no file can be made, even by an administrator; empty when this
// system offers none.
QString cartellaNonScrivibile(const QTemporaryDir &base)
{
    const QString chiusa = base.filePath(QStringLiteral("chiusa"));
    QDir().mkpath(chiusa);
    QFile::setPermissions(chiusa, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::ExeOther);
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
    EXPECT_TRUE(CartellaDati::scrivibile(base.path() + u'/'));
    EXPECT_FALSE(CartellaDati::scrivibile(base.filePath(QStringLiteral("manca"))));
    EXPECT_FALSE(CartellaDati::scrivibile(file.fileName())) << "a file is not a folder";
    EXPECT_FALSE(CartellaDati::scrivibile(QString()));
    EXPECT_EQ(voci(base.path()), QStringList{QStringLiteral("file")}) << "the trial file is gone again";

    const QString chiusa = cartellaNonScrivibile(base);
    if (chiusa.isEmpty())
        GTEST_SKIP() << "no folder here refuses an administrator";
    EXPECT_FALSE(CartellaDati::scrivibile(chiusa)) << s(chiusa);
}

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
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        programma = base.filePath(QStringLiteral("programma/"));
        utente = base.filePath(QStringLiteral("utente/Velbora"));
        installati = base.filePath(QStringLiteral("share/velbora"));
        QDir().mkpath(programma);
        QDir().mkpath(installati + QStringLiteral("/Report"));
    }
    CartellaDati::Cartelle scegli(const QString &cartellaProgramma)
    {
        return CartellaDati::scegli(cartellaProgramma, utente, installati, reg);
    }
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
    EXPECT_TRUE(voci(programma).isEmpty());
}

TEST_F(SceltaCartelle, UnaCartellaDelProgrammaNonScrivibileLasciaIDatiAllUtente)
{
    const QString chiusa = cartellaNonScrivibile(base);
    if (chiusa.isEmpty())
        GTEST_SKIP() << "no folder here refuses an administrator";
    QDir(installati + QStringLiteral("/Report")).removeRecursively();
    const CartellaDati::Cartelle c = scegli(chiusa);
    EXPECT_EQ(c.dati, conBarra(utente));
    EXPECT_EQ(c.predefinita, conBarra(utente));
    EXPECT_EQ(c.modelli, conBarra(chiusa));
    EXPECT_TRUE(QFileInfo(utente).isDir()) << "the user's data location is made, with its parents";
    EXPECT_TRUE(voci(utente).isEmpty());
}

TEST_F(SceltaCartelle, LaSceltaDellUtenteValeSeContieneData)
{
    QDir().mkpath(programma + QStringLiteral("Report"));
    const QString vecchia = base.filePath(QStringLiteral("portatile/"));
    scegliCartella(vecchia);

    // Without Data/ the choice is not used, and the caller is told.
    QDir().mkpath(vecchia);
    CartellaDati::Cartelle c = scegli(programma);
    EXPECT_EQ(c.dati, programma);
    EXPECT_EQ(c.sceltaMancante, vecchia);

    QDir().mkpath(vecchia + QStringLiteral("Data"));
    c = scegli(programma);
    EXPECT_EQ(c.dati, vecchia);
    EXPECT_EQ(c.predefinita, programma);
    EXPECT_TRUE(c.sceltaMancante.isEmpty());

    scegliCartella(QDir::toNativeSeparators(base.filePath(QStringLiteral("portatile/Data/.."))));
    EXPECT_EQ(scegli(programma).dati, vecchia) << "stored in any spelling";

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
    Velbora &avviaInstallato(const QString &sceltaMancante = {})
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
        programma = std::make_unique<Velbora>(c, reg, ui);
        return *programma;
    }

    QTemporaryDir modelli;
};

TEST_F(ProgrammaInstallato, ITemplateSiLeggonoDallaCartellaInstallata)
{
    avviaInstallato();
    EXPECT_EQ(programma->CartellaProgramma, cartella());
    EXPECT_EQ(programma->CartellaModelli, modelli.path() + u'/');

    EXPECT_NO_THROW(finestra().mostraFattura());
    EXPECT_GT(finestra().Documento->anteprima()->prepared().pages.size(), 0);

    bool mostrato = false;
    ui.attendiDialogo<TFormSceltaRiepilogo>([&](TFormSceltaRiepilogo *d) {
        ui.attendiDialogo<TFormAnteprimaRiepilogo>([&](TFormAnteprimaRiepilogo *p) {
            mostrato = !p->Anteprima->prepared().pages.isEmpty();
            p->Esci->click();
        });
        d->PulsanteRiepilogoCliente->click();
    });
    finestra().findChild<QAction *>(QStringLiteral("PopupRiepilogoFatture"))->trigger();
    ui.verifica();
    EXPECT_TRUE(mostrato);

    rispondiUscita(QMessageBox::Yes);
    finestra().close();
    EXPECT_EQ(contenuto(), (QStringList{"Data", "Data/Articoli.DAT", "Data/Clienti.DAT"}));
    EXPECT_EQ(voci(modelli.path()), QStringList{QStringLiteral("Report")}) << "nothing written with the templates";
}

TEST_F(ProgrammaInstallato, UnaCartellaSceltaCheNonCeAvvisaAllAvvio)
{
    ui.attendiMessaggio(QString::fromUtf8("La cartella dati scelta non è disponibile:\n%1\n"
                                          "Velbora usa per ora la cartella:\n%2")
                            .arg(QDir::toNativeSeparators(QStringLiteral("/media/chiavetta/Velbora/")),
                                 QDir::toNativeSeparators(cartella())));
    avviaInstallato(QStringLiteral("/media/chiavetta/Velbora/"));
    ui.verifica();
    ASSERT_EQ(ui.messaggi.size(), 1);
    EXPECT_EQ(ui.messaggi[0].didascalia, QStringLiteral("Attenzione"));
    EXPECT_EQ(ui.messaggi[0].icona, QMessageBox::Warning);
    EXPECT_EQ(programma->CartellaProgramma, cartella());
}

TEST_F(ProgrammaTest, AboutBoxMostraLaCartellaDati)
{
    avvia();
    ui.attendiDialogo<TFormAboutBox>([&](TFormAboutBox *d) {
        EXPECT_EQ(d->LabelCartellaDati->text(), QStringLiteral("Cartella dati in uso:"));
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
        portatile = altra.path() + u'/';
    }
    QString memorizzata() const
    {
        return reg.leggi(Impostazioni::kGenerale, CartellaDati::kImpostazione).toString();
    }
    void apri(std::function<void(TFormCartellaDati *)> guida)
    {
        ui.attendiDialogo<TFormCartellaDati>(std::move(guida));
        finestra().findChild<QAction *>(QStringLiteral("CartellaDati1"))->trigger();
        ui.verifica();
    }
    static QString domanda(const QString &cartella)
    {
        return QString::fromUtf8("Dal prossimo avvio Velbora userà la cartella dati:\n%1\nConfermare la scelta?")
            .arg(QDir::toNativeSeparators(cartella));
    }

    QTemporaryDir altra;
    QString portatile;
};

TEST_F(SceltaCartellaDati, MostraLaCartellaInUsoEAnnullaNonCambiaNulla)
{
    apri([&](TFormCartellaDati *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Cartella dati"));
        EXPECT_EQ(s(d->EditCartellaInUso->text()), s(QDir::toNativeSeparators(cartella())));
        EXPECT_TRUE(d->EditCartellaInUso->isReadOnly());
        EXPECT_EQ(s(d->EditCartella->text()), s(QDir::toNativeSeparators(cartella())));
        d->EditCartella->setText(portatile);
        d->PulsanteAnnulla->click();
    });
    EXPECT_FALSE(reg.leggi(Impostazioni::kGenerale, CartellaDati::kImpostazione).isValid());
    EXPECT_TRUE(reg.leggi(QStringLiteral("CartellaDati"), QStringLiteral("NormPos")).isValid())
        << "the dialog remembers its placement";
}

TEST_F(SceltaCartellaDati, UnaCartellaSenzaDataERifiutata)
{
    apri([&](TFormCartellaDati *d) {
        ui.attendiCartella(portatile);
        d->PulsanteSfoglia->click();
        EXPECT_EQ(s(d->EditCartella->text()), s(QDir::toNativeSeparators(portatile)));
        ui.attendiMessaggio(QStringLiteral("La cartella scelta non contiene la cartella Data:\n%1")
                                .arg(QDir::toNativeSeparators(portatile)));
        d->PulsanteConferma->click();
        EXPECT_TRUE(d->isVisible()) << "the user may choose again";

        ui.attendiCartella(QString()); // cancelled: the field stays as it was
        d->PulsanteSfoglia->click();
        EXPECT_EQ(s(d->EditCartella->text()), s(QDir::toNativeSeparators(portatile)));
        d->PulsanteAnnulla->click();
    });
    EXPECT_EQ(ui.messaggi[0].didascalia, QStringLiteral("Attenzione"));
    EXPECT_EQ(ui.fileDialoghi, (QStringList{"Cartella dati", "Cartella dati"}));
    EXPECT_EQ(s(ui.proposte[0]), s(QDir::toNativeSeparators(cartella())));
    EXPECT_TRUE(memorizzata().isEmpty());
}

TEST_F(SceltaCartellaDati, LaSceltaConfermataValeDalProssimoAvvio)
{
    QDir().mkpath(portatile + QStringLiteral("Data"));
    apri([&](TFormCartellaDati *d) {
        d->EditCartella->setText(QDir::toNativeSeparators(portatile));
        ui.attendiMessaggio(domanda(portatile), QMessageBox::No);
        d->PulsanteConferma->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(memorizzata().isEmpty()) << "not confirmed, not kept";
        ui.attendiMessaggio(domanda(portatile), QMessageBox::Yes);
        d->PulsanteConferma->click();
    });
    EXPECT_EQ(ui.messaggi.back().didascalia, QStringLiteral("Conferma"));
    EXPECT_EQ(ui.messaggi.back().icona, QMessageBox::Question);
    EXPECT_EQ(memorizzata(), portatile);
    EXPECT_EQ(programma->CartellaProgramma, cartella()) << "this run keeps its folder";

    // Shown again: the folder of the next start; "Predefinita" goes back to no choice.
    apri([&](TFormCartellaDati *d) {
        EXPECT_EQ(s(d->EditCartellaInUso->text()), s(QDir::toNativeSeparators(cartella())));
        EXPECT_EQ(s(d->EditCartella->text()), s(QDir::toNativeSeparators(portatile)));
        d->PulsantePredefinita->click();
        EXPECT_EQ(s(d->EditCartella->text()), s(QDir::toNativeSeparators(cartella())));
        ui.attendiMessaggio(domanda(cartella()), QMessageBox::Yes);
        d->PulsanteConferma->click();
    });
    EXPECT_EQ(memorizzata(), QString());

    // The folder already to be used asks nothing.
    apri([&](TFormCartellaDati *d) { d->PulsanteConferma->click(); });
}

TEST_F(SceltaCartellaDati, UnaSceltaCheNonSiPuoMemorizzareEDetta)
{
    QDir().mkpath(portatile + QStringLiteral("Data"));
    reg.softwareApribile = false;
    apri([&](TFormCartellaDati *d) {
        d->EditCartella->setText(portatile);
        ui.attendiMessaggio(domanda(portatile), QMessageBox::Yes);
        ui.attendiMessaggio(QStringLiteral("Impossibile memorizzare la cartella dati nelle impostazioni."));
        d->PulsanteConferma->click();
        EXPECT_EQ(ui.messaggi.back().didascalia, QStringLiteral("Errore"));
        d->PulsanteAnnulla->click();
    });
}
