// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/BloccoCartella.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Tries the folder lock between real processes, because it has to keep out a second running copy.
// The child program gets the word "blocco" and a folder, prints PRESO or the refusal message, and
// a copy that has the lock keeps it until its input closes. The tests start copies, read their
// answers and look at the lock file in Data/. A copy's answer must be read before the next one
// starts on the same folder, or it is open which of them comes first.
const QString kFiglio = QStringLiteral(VELBORA_BINARY_DIR "/tests/velbora_figlio");

std::string s(const QString &q) { return q.toStdString(); }

QString conBarra(const QTemporaryDir &d) { return d.path() + u'/'; }

// A second copy of the program taking the lock of `cartella` as a start does; it holds
// it until its input closes.
std::unique_ptr<QProcess> avviaCopia(const QString &cartella)
{
    // Destroying a QProcess kills a child that still runs, so a test that stops at a failed
    // assertion leaves no copy behind.
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p->setProcessEnvironment(env);
    p->start(kFiglio, {QStringLiteral("blocco"), cartella});
    EXPECT_TRUE(p->waitForStarted(30000));
    return p;
}

// What the copy says once it has the lock or has given up; it is then still running only
// when it holds the lock.
QString risposta(QProcess &p)
{
    // The output is gathered over several reads, since one read may bring only part of a line. The
    // loop ends at the complete PRESO line, at the child's end or after 30 seconds.
    QByteArray letto;
    QDeadlineTimer limite(30000);
    while (!letto.contains("PRESO\n") && p.state() == QProcess::Running && !limite.hasExpired()) {
        p.waitForReadyRead(200);
        letto += p.readAllStandardOutput();
    }
    // A refused copy may write its message and end between two rounds of the loop, so the rest of
    // its output is read after its end.
    if (p.state() != QProcess::Running) {
        p.waitForFinished(30000);
        letto += p.readAllStandardOutput();
    }
    return QString::fromUtf8(letto);
}

// Closing the write channel is the end of input the copy waits for. It must then end by itself
// with code 0, which sets an orderly end apart from the kills in the tests.
void chiudi(QProcess &p)
{
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

// The text is taken from the class under test, so a match does not prove that the message names
// the folder; the first test checks that by itself.
QString testoRifiuto(const QString &cartella)
{
    return QStringLiteral("MESSAGGIO|Attenzione|") + BloccoCartella::testoGiaAperto(cartella) + u'\n';
}

} // namespace

TEST(BloccoCartella, ASecondCopyOnTheSameFolderSaysSoAndEnds)
{
    QTemporaryDir a, b;
    ASSERT_TRUE(a.isValid() && b.isValid());
    auto prima = avviaCopia(conBarra(a));
    ASSERT_EQ(s(risposta(*prima)), "PRESO\n");
    EXPECT_TRUE(QFileInfo::exists(a.filePath(QStringLiteral("Data/Velbora.lock"))));

    auto seconda = avviaCopia(conBarra(a));
    EXPECT_EQ(s(risposta(*seconda)), s(testoRifiuto(conBarra(a))));
    EXPECT_EQ(seconda->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(seconda->exitCode(), 1);
    EXPECT_TRUE(s(testoRifiuto(conBarra(a))).find(s(QDir::toNativeSeparators(conBarra(a)))) != std::string::npos)
        << "the message names the folder";

    // Another data folder is no business of the first copy.
    auto altra = avviaCopia(conBarra(b));
    EXPECT_EQ(s(risposta(*altra)), "PRESO\n");
    chiudi(*altra);
    EXPECT_FALSE(QFileInfo::exists(b.filePath(QStringLiteral("Data/Velbora.lock")))) << "an orderly end unlocks";

    // The first copy killed: its lock stays behind and the next start takes it over.
    prima->kill();
    // The end must be awaited: while the first copy still runs, a new one would be refused, as the
    // second was.
    ASSERT_TRUE(prima->waitForFinished(30000));
    EXPECT_TRUE(QFileInfo::exists(a.filePath(QStringLiteral("Data/Velbora.lock"))));
    auto dopo = avviaCopia(conBarra(a));
    EXPECT_EQ(s(risposta(*dopo)), "PRESO\n");
    chiudi(*dopo);
}

TEST(BloccoCartella, AnEmptyLockLeftByACrashIsTakenOver)
{
    // Killed between making the file and writing into it.
    QTemporaryDir a;
    QDir().mkpath(a.filePath(QStringLiteral("Data")));
    QFile vuoto(a.filePath(QStringLiteral("Data/Velbora.lock")));
    ASSERT_TRUE(vuoto.open(QIODevice::WriteOnly));
    // Closed with nothing written, the file has no bytes and names no owner.
    vuoto.close();
    BloccoCartella blocco(conBarra(a));
    EXPECT_EQ(blocco.prendi(), BloccoCartella::Esito::Preso);
}

TEST(BloccoCartella, TheProgramHoldsItsDataFolderWhileItRuns)
{
    // The real program, run from a folder of its own that also becomes its data folder.
    QTemporaryDir base;
    const QString programma = base.filePath(QStringLiteral("prog/"));
    QDir().mkpath(programma + QStringLiteral("Report"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELBORA_BINARY_DIR "/velbora"), programma + QStringLiteral("velbora")));
    QFile::setPermissions(programma + QStringLiteral("velbora"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Templates beside the executable are what makes the program keep its data in its own folder,
    // where the lock is then looked for.
    const QDir modelli(QStringLiteral(VELBORA_BINARY_DIR "/Report"));
    for (const QString &nome : modelli.entryList({QStringLiteral("*.frf")}, QDir::Files))
        QFile::copy(modelli.filePath(nome), programma + QStringLiteral("Report/") + nome);

    QProcess velbora;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Home and configuration folders point into the temporary folder, so a data folder chosen in
    // the settings of the user running the tests cannot lead the program elsewhere.
    env.insert(QStringLiteral("HOME"), base.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), base.filePath(QStringLiteral("home/.config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), base.filePath(QStringLiteral("home/.local/share")));
    velbora.setProcessEnvironment(env);
    velbora.start(programma + QStringLiteral("velbora"), {});
    ASSERT_TRUE(velbora.waitForStarted(30000));
    const QString blocco = programma + QStringLiteral("Data/Velbora.lock");
    QDeadlineTimer limite(30000);
    // The lock appears some time after the process starts. The wait also stops when the program
    // ends early, and the assertion then prints its error output.
    while (!QFileInfo::exists(blocco) && velbora.state() == QProcess::Running && !limite.hasExpired())
        QThread::msleep(100);
    ASSERT_TRUE(QFileInfo::exists(blocco)) << velbora.readAllStandardError().toStdString();

    auto seconda = avviaCopia(programma);
    EXPECT_EQ(s(risposta(*seconda)), s(testoRifiuto(programma)));
    EXPECT_EQ(seconda->exitCode(), 1);

    // A kill gives the program no chance to unlock, so the last copy has to take over a lock left
    // by the real program.
    velbora.kill();
    ASSERT_TRUE(velbora.waitForFinished(30000));
    auto dopo = avviaCopia(programma);
    EXPECT_EQ(s(risposta(*dopo)), "PRESO\n");
    chiudi(*dopo);
}
