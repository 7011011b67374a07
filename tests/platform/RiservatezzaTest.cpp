// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Riservatezza.h"
#include "platform/FileAtomico.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using P = QFileDevice;

// The nine mode bits for owner, group and others. Qt also reports separate flags for the current
// user, which this mask drops.
constexpr QFileDevice::Permissions kBit = P::ReadOwner | P::WriteOwner | P::ExeOwner | P::ReadGroup |
                                          P::WriteGroup | P::ExeGroup | P::ReadOther | P::WriteOther |
                                          P::ExeOther;
// These four sets are 0700, 0600, 0644 and 0755. The open ones are starting states that the code
// under test has to close or leave alone.
constexpr QFileDevice::Permissions kCartellaPrivata = P::ReadOwner | P::WriteOwner | P::ExeOwner;
constexpr QFileDevice::Permissions kFilePrivato = P::ReadOwner | P::WriteOwner;
constexpr QFileDevice::Permissions kFileAperto = kFilePrivato | P::ReadGroup | P::ReadOther;
constexpr QFileDevice::Permissions kCartellaAperta =
    kCartellaPrivata | P::ReadGroup | P::ExeGroup | P::ReadOther | P::ExeOther;

// The mode bits as octal text, so that a failure reads "0644" rather than a flag sum.
std::string modo(const QString &percorso)
{
    // A path that does not exist has no permissions, so it reads as "00" and matches none of the
    // expected modes.
    const QFileDevice::Permissions p = QFile::permissions(percorso) & kBit;
    int n = 0;
    // Pairs each Qt flag with its octal value, because Qt's flags are not numbered like the
    // system's mode bits. Owner read and write plus group and other read give 0400 + 0200 + 040 +
    // 04 = 0644.
    const std::pair<P::Permission, int> bit[] = {
        {P::ReadOwner, 0400}, {P::WriteOwner, 0200}, {P::ExeOwner, 0100},
        {P::ReadGroup, 040},  {P::WriteGroup, 020},  {P::ExeGroup, 010},
        {P::ReadOther, 04},   {P::WriteOther, 02},   {P::ExeOther, 01}};
    for (const auto &[flag, valore] : bit)
        if (p & flag)
            n |= valore;
    // The longest result is "0777" and its terminator, so eight characters are enough.
    char testo[8];
    std::snprintf(testo, sizeof testo, "0%o", n);
    return testo;
}

// Creates a small file, with its parent folders, in a known mode. The mode is set after closing,
// so the process's umask does not affect it. A failed assertion leaves this helper only, not the
// calling test, and the function must return void for the assertion to compile.
void scrivi(const QString &percorso, QFileDevice::Permissions permessi = kFileAperto)
{
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    ASSERT_TRUE(QFile::setPermissions(percorso, permessi));
}

} // namespace

TEST(Riservatezza, DentroLaCartellaDati)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The data folder is passed with its trailing slash, yet the same folder written without one
    // must also count as inside.
    const QString dati = dir.filePath(QStringLiteral("dati/"));
    QDir().mkpath(dati + QStringLiteral("Data"));
    // A sibling whose name starts with "dati": comparing plain text prefixes without a separator
    // would take it for the data folder.
    QDir().mkpath(dir.filePath(QStringLiteral("datiAltri")));
    // Paths are judged by where they lead. In "Data/../../fuori.pdf" the first ".." returns to
    // dati and the second leaves it, so the answer is false although the text starts with the data
    // folder. An empty path is outside.
    const struct
    {
        QString percorso;
        bool dentro;
    } casi[] = {
        {dati + QStringLiteral("Fattura.pdf"), true},
        {dati + QStringLiteral("Data/Elenco2024.DAT"), true},
        {dati + QStringLiteral("nuova/sotto/file.aft"), true}, // folders not made yet
        {dati + QStringLiteral("Data/../../fuori.pdf"), false},
        {dir.filePath(QStringLiteral("datiAltri/file.pdf")), false}, // a name that only begins alike
        {dir.filePath(QStringLiteral("fuori.pdf")), false},
        {dir.filePath(QStringLiteral("dati")), true},
        {QString(), false},
    };
    for (const auto &c : casi)
        EXPECT_EQ(Riservatezza::dentro(c.percorso, dati), c.dentro) << c.percorso.toStdString();

#ifdef Q_OS_UNIX
    // A link into the data folder leads there; one from it to elsewhere does not.
    ASSERT_TRUE(QFile::link(dati, dir.filePath(QStringLiteral("collegamento"))));
    // x.pdf does not exist, so the link has to be resolved from the folder part of the path.
    EXPECT_TRUE(Riservatezza::dentro(dir.filePath(QStringLiteral("collegamento/x.pdf")), dati));
    // The reverse case: the path text lies under dati, but the folder it names is really
    // datiAltri.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("datiAltri")), dati + QStringLiteral("fuori")));
    EXPECT_FALSE(Riservatezza::dentro(dati + QStringLiteral("fuori/x.pdf"), dati));
#endif
}

#ifdef Q_OS_UNIX
TEST(Riservatezza, CartelleEFileNuoviSonoDelSoloUtente)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A temporary folder starts private. Opening it to 0755 lets the test tell a folder that was
    // left alone from one that was closed.
    QFile::setPermissions(dir.path(), kCartellaAperta);

    // Every folder made, parents included; one already there keeps its mode.
    const QString profonda = dir.filePath(QStringLiteral("a/b/c"));
    // One call makes three levels, and the loop checks each of them, because closing only the last
    // would leave a and a/b open to other users.
    ASSERT_TRUE(Riservatezza::creaCartella(profonda));
    for (const char *c : {"a", "a/b", "a/b/c"})
        EXPECT_EQ(modo(dir.filePath(QString::fromLatin1(c))), "0700") << c;
    EXPECT_EQ(modo(dir.path()), "0755");
    EXPECT_TRUE(Riservatezza::creaCartella(profonda)) << "there already";
    scrivi(dir.filePath(QStringLiteral("file")));
    // A regular file stands where a parent folder would be needed, so creation must report
    // failure.
    EXPECT_FALSE(Riservatezza::creaCartella(dir.filePath(QStringLiteral("file/sotto")))) << "under a file";

    // A new file, a file replaced, and with Comune the system's mode or the file's own.
    const QString nuovo = dir.filePath(QStringLiteral("nuovo"));
    const QString vecchio = dir.filePath(QStringLiteral("vecchio"));
    const QString comune = dir.filePath(QStringLiteral("comune"));
    const QString comuneVecchio = dir.filePath(QStringLiteral("comuneVecchio"));
    scrivi(vecchio);
    // 0640 differs from the private 0600 and from the usual 0644 of a new file, so finding it
    // again after the write shows that the file's own mode was kept.
    scrivi(comuneVecchio, kFilePrivato | P::ReadGroup);
    const struct
    {
        QString percorso;
        FileAtomico::Accesso accesso;
    } scritture[] = {{nuovo, FileAtomico::Accesso::Riservato},
                     {vecchio, FileAtomico::Accesso::Riservato},
                     {comune, FileAtomico::Accesso::Comune},
                     {comuneVecchio, FileAtomico::Accesso::Comune}};
    // Both kinds of access are tried on a path that is new and on one that exists. The modes are
    // read after conferma(), when the content is in place under its final name.
    for (const auto &s : scritture) {
        FileAtomico f(s.percorso, s.accesso);
        ASSERT_TRUE(f.apri());
        f.write("dati");
        ASSERT_TRUE(f.conferma());
    }
    EXPECT_EQ(modo(nuovo), "0600");
    // vecchio started as 0644, so replacing it with Riservato has to narrow the mode and not carry
    // the old one over.
    EXPECT_EQ(modo(vecchio), "0600");
    // A file made by plain QFile gives the mode to expect, so the test holds under whatever umask
    // it is run with.
    QFile libero(dir.filePath(QStringLiteral("libero")));
    ASSERT_TRUE(libero.open(QIODevice::WriteOnly));
    EXPECT_EQ(modo(comune), modo(libero.fileName())) << "as any new file of the system";
    EXPECT_EQ(modo(comuneVecchio), "0640");
}

// The files of an older version are closed at start: Data/ and Fatture/ with all below them,
// the mail text and the e-mail PDF; nothing else, and nothing through a link.
TEST(Riservatezza, IDatiDiUnaVersionePrecedenteSiChiudono)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QTemporaryDir fuori;
    ASSERT_TRUE(fuori.isValid());
    const QDir d(dir.path());
    QFile::setPermissions(dir.path(), kCartellaAperta);
    // Six of these files are to be closed, one of them hidden and one in a subfolder. The last
    // two, velbora and Report/Fattura.frf, must stay as they are.
    for (const char *f :
         {"Data/Ditta.DAT", "Data/vecchi/Elenco2001.DAT", "Fatture/Fattura1 - Rossi (01-02-2024).cft",
          "Fatture/.nascosto", "MailText.txt", "ExpFattura1.pdf", "velbora", "Report/Fattura.frf"})
        scrivi(d.filePath(QString::fromLatin1(f)));
    // scrivi makes missing folders in the system's default mode, so they are opened explicitly
    // once the files are there.
    for (const char *c : {"Data", "Data/vecchi", "Fatture", "Report"})
        QFile::setPermissions(d.filePath(QString::fromLatin1(c)), kCartellaAperta);
    // The link's target lies in another temporary folder and starts at 0644. Changing permissions
    // through the link would show up on this file.
    const QString esterno = fuori.filePath(QStringLiteral("esterno.txt"));
    scrivi(esterno);
    ASSERT_TRUE(QFile::link(esterno, d.filePath(QStringLiteral("Data/collegamento"))));

    // Called with a trailing slash here and without one further down, so both forms of the path
    // are exercised.
    Riservatezza::proteggiDati(dir.path() + u'/');

    for (const char *c : {"Data", "Data/vecchi", "Fatture"})
        EXPECT_EQ(modo(d.filePath(QString::fromLatin1(c))), "0700") << c;
    for (const char *f :
         {"Data/Ditta.DAT", "Data/vecchi/Elenco2001.DAT", "Fatture/Fattura1 - Rossi (01-02-2024).cft",
          "Fatture/.nascosto", "MailText.txt", "ExpFattura1.pdf"})
        EXPECT_EQ(modo(d.filePath(QString::fromLatin1(f))), "0600") << f;
    EXPECT_EQ(modo(dir.path()), "0755") << "the data folder may be the program's own";
    EXPECT_EQ(modo(d.filePath(QStringLiteral("Report"))), "0755");
    EXPECT_EQ(modo(d.filePath(QStringLiteral("Report/Fattura.frf"))), "0644");
    EXPECT_EQ(modo(d.filePath(QStringLiteral("velbora"))), "0644");
    EXPECT_EQ(modo(esterno), "0644") << "a link is not followed";

    // A private folder is not walked again: a file left open inside it is out of reach.
    scrivi(d.filePath(QStringLiteral("Data/dopo.DAT")));
    // Data is already 0700 from the first call, so the walk stops at it and dopo.DAT keeps the
    // 0644 that scrivi gave it.
    Riservatezza::proteggiDati(dir.path());
    EXPECT_EQ(modo(d.filePath(QStringLiteral("Data/dopo.DAT"))), "0644");
}
#endif
