// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FileAtomico.h"
#include "support/LimiteFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray contenuto(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<manca>");
}

} // namespace

#ifdef Q_OS_UNIX
// Every save that is not a table (the mail text, files taken out of a backup) writes through
// the same file: whether its bytes go in one write or in many small ones, a disk that refuses
// any of them leaves the old file.
TEST(FileAtomico, ADiskThatRefusesAnyPartKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString percorso = dir.filePath(QStringLiteral("MailText.txt"));
    const QByteArray vecchio("testo di prima\r\n");

    for (const qsizetype dimensione : {1000, 15000, 17000, 100000}) {
        const QByteArray nuovo(dimensione, 'x');
        for (const int pezzo : {int(dimensione), 100}) {
            SCOPED_TRACE(testing::Message() << dimensione << " bytes in writes of " << pezzo);
            {
                QFile f(percorso);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(vecchio);
            }
            bool confermato;
            {
                LimiteFile pieno(rlim_t(dimensione - 1));
                FileAtomico f(percorso);
                ASSERT_TRUE(f.apri());
                for (qsizetype i = 0; i < nuovo.size(); i += pezzo)
                    f.write(nuovo.constData() + i, qMin<qsizetype>(pezzo, nuovo.size() - i));
                confermato = f.conferma();
                EXPECT_TRUE(f.scritturaFallita());
            }
            EXPECT_FALSE(confermato);
            EXPECT_EQ(contenuto(percorso), vecchio);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";

            FileAtomico f(percorso);
            ASSERT_TRUE(f.apri());
            f.write(nuovo);
            EXPECT_TRUE(f.conferma());
            EXPECT_EQ(contenuto(percorso), nuovo);
        }
    }
}
#endif
