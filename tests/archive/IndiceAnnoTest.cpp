// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/FattureOrfane.h"
#include "archive/IndiceAnno.h"
#include "modulodati/TDC.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks how a year's index gives the next invoice number, how invoices and their files are named,
// which years the year list offers and which invoice files count as left over. Each test gets its
// own temporary folder from the fixture, so no files pass from one test to another. Index files
// are written with the program's own table code and read back through the functions under test.
// The left-over test creates empty files, because there the names alone decide what is moved.
std::string s(const QString &q) { return q.toStdString(); }

class IndiceAnnoTest : public ::testing::Test
{
protected:
    QString cartella() const { return dir.path() + u'/'; }
    // Writes the index of `anno` with one row per number, in the order given and with only the
    // number filled in. An empty list still gives a file, with fields but no rows. mkpath accepts
    // a Data folder that already exists, so a test can call this repeatedly.
    void indice(const QString &anno, std::initializer_list<int> numeri)
    {
        QDir(dir.path()).mkpath(QStringLiteral("Data"));
        Table t(QStringLiteral("t"));
        t.setFields(TDC::campiFatture());
        for (int n : numeri) {
            t.append();
            t.fieldByName(QStringLiteral("Fattura")).setAsInteger(n);
            t.post();
        }
        t.saveToFile(IndiceAnno::percorsoIndice(cartella(), anno));
    }
    QTemporaryDir dir;
};

TEST_F(IndiceAnnoTest, TheNextNumberFollowsTheLastStoredRow)
{
    // One data module serves all the years below, so each call also has to replace the rows that
    // the call before it loaded.
    TDC dc(cartella());
    EXPECT_EQ(IndiceAnno::ProssimoNumeroFattura(dc, QStringLiteral("2024")), 1); // no Data folder at all
    // The last row in file order counts, not the highest number: {7, 3} gives 4, not 8. Gaps are
    // not filled either: {1, 2, 4} gives 5, not 3.
    const struct
    {
        const char *anno;
        std::initializer_list<int> numeri;
        int prossimo;
    } cases[] = {{"2006", {1, 2, 4}, 5}, {"2007", {7, 3}, 4}, {"2008", {}, 1}};
    for (const auto &c : cases) {
        indice(QString::fromLatin1(c.anno), c.numeri);
        EXPECT_EQ(IndiceAnno::ProssimoNumeroFattura(dc, QString::fromLatin1(c.anno)), c.prossimo) << c.anno;
        EXPECT_EQ(dc.TabellaFatture.rowCount(), int(c.numeri.size()));
        if (c.numeri.size())
            EXPECT_EQ(dc.TabellaFatture.currentIndex(), int(c.numeri.size()) - 1); // left on the last row
    }
    EXPECT_EQ(IndiceAnno::ProssimoNumeroFattura(dc, QStringLiteral("2009")), 1);
    EXPECT_TRUE(dc.TabellaFatture.isEmpty()); // the previous year's rows are gone
}

TEST_F(IndiceAnnoTest, NamesOfInvoicesAndTheirFiles)
{
    // Day and month are written without leading zeros, so 5 March 2024 becomes 5-3-2024.
    const QDate d(2024, 3, 5);
    EXPECT_EQ(s(IndiceAnno::nomeFattura(12, QStringLiteral("Alfa snc"), d)), "Fattura12 - Alfa snc (5-3-2024)");
    EXPECT_EQ(s(IndiceAnno::nomeFileFattura(12, QStringLiteral("Alfa snc"), d)), "Fattura12 - Alfa snc (5-3-2024)");
    // Each character that is replaced becomes exactly one underscore. "." and ".." are replaced
    // whole because they name directories, while "..." is an ordinary name and stays.
    const struct
    {
        const char *nome;
        const char *file;
    } cases[] = {{"A/B", "A_B"}, {"..", "__"}, {".", "_"}, {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
                 {"riga\nnuova", "riga_nuova"}, {"Città & Co.", "Città & Co."}, {"...", "..."}};
    for (const auto &c : cases)
        EXPECT_EQ(s(IndiceAnno::nomeFileSicuro(QString::fromUtf8(c.nome))), c.file) << c.nome;
}

TEST_F(IndiceAnnoTest, TheYearListRunsToNextYearAndAddsYearsWithAnIndex)
{
    indice(QStringLiteral("1999"), {1});
    indice(QStringLiteral("2031"), {1});
    // 1999 lies before the regular range and 2031 after it, so both are listed only because they
    // have an index.
    const QStringList anni = IndiceAnno::anniDisponibili(cartella(), 2026);
    EXPECT_EQ(s(anni.first()), "1999");
    EXPECT_EQ(s(anni[1]), "2005");
    EXPECT_EQ(s(anni.last()), "2031");
    EXPECT_TRUE(anni.contains(QStringLiteral("2027")));
    EXPECT_FALSE(anni.contains(QStringLiteral("2028")));
    // 1999, then the 23 years from 2005 to 2027, then 2031: 25 entries.
    EXPECT_EQ(anni.size(), 1 + (2027 - 2005 + 1) + 1);

    SelettoreAnno sel(cartella());
    EXPECT_EQ(sel.currentIndex(), -1);
    EXPECT_FALSE(sel.isEditable());
    QSignalSpy cambi(&sel, &QComboBox::currentIndexChanged);
    sel.selezionaAnnoCorrente();
    EXPECT_EQ(sel.anno().toInt(), QDate::currentDate().year());
    EXPECT_EQ(cambi.size(), 1);
    sel.impostaAnno(QStringLiteral("2007"));
    sel.selezionaAnnoCorrente(); // a choice already made stays
    EXPECT_EQ(s(sel.anno()), "2007");
    // The index appears after the list was built, so only aggiorna can bring 2040 in, and it must
    // do so without losing the chosen 2007.
    indice(QStringLiteral("2040"), {1});
    sel.aggiorna();
    EXPECT_EQ(s(sel.anno()), "2007");
    EXPECT_EQ(s(sel.itemText(sel.count() - 1)), "2040");
}

// Which files of Fatture/ are taken for a stored invoice of the year, and the order in which
// left-over ones are moved (a listing by name that ignores case), with no row to name them.
TEST_F(IndiceAnnoTest, LeftOverInvoiceFilesAreTheStoredNamesOfTheirYearOnly)
{
    // The year is compared as a number, so 02024 counts as 2024. An empty name still leaves both
    // its spaces, as in "Fattura3 -  (", which is why "Fattura9 - (" with a single one is refused.
    const struct
    {
        const char *file;
        bool presa;
    } casi[] = {
        {"Fattura2 - beta (5-3-2024).cft", true},
        {"Fattura10 - Alfa (15-12-2024).aft", true}, // one file of the pair is enough
        {"Fattura10 - Alfa (15-12-2024).cft", true},
        {"Fattura3 -  (1-1-2024).cft", true},              // an empty name
        {"Fattura4 - A (1-1-2024) (2-2-2024).cft", true},  // the date is the last one
        {"Fattura5 - Zeta (1-1-02024).cft", true},
        {"Fattura6 - Alfa (5-3-2023).cft", false}, // another year
        {"fattura7 - Alfa (5-3-2024).cft", false},
        {"Fattura8 - Alfa (123-3-2024).cft", false},
        {"Fattura8 - Alfa (1-3-).cft", false},
        {"Fattura9 - (5-3-2024).cft", false},
        {"FatturaX - Alfa (5-3-2024).cft", false},
        {"Fattura11 - Alfa (5-3-2024).txt", false},
        {"Fattura12 - Alfa 5-3-2024.cft", false},
        {"Fattura13-Alfa (5-3-2024).cft", false},
    };
    QDir(dir.path()).mkpath(QStringLiteral("Fatture"));
    for (const auto &c : casi) {
        QFile f(dir.filePath(QStringLiteral("Fatture/") + QString::fromUtf8(c.file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Table vuoto(QStringLiteral("Indice"));
    vuoto.setFields(TDC::campiFatture());

    // With a number, only the files of that number.
    EXPECT_EQ(FattureOrfane::sposta(cartella(), vuoto, 2024, 1), QStringList());
    EXPECT_EQ(FattureOrfane::sposta(cartella(), vuoto, 2024, 2), QStringList{QStringLiteral("Fattura2 - beta (5-3-2024)")});
    // Number 2 went with the call above, so it is not listed again. The order is by text,
    // Fattura10 before Fattura3, and the two files of number 10 give one entry.
    const QStringList spostate = FattureOrfane::sposta(cartella(), vuoto, 2024);
    EXPECT_EQ(spostate, (QStringList{QStringLiteral("Fattura10 - Alfa (15-12-2024)"), QStringLiteral("Fattura3 -  (1-1-2024)"),
                                     QStringLiteral("Fattura4 - A (1-1-2024) (2-2-2024)"),
                                     QStringLiteral("Fattura5 - Zeta (1-1-02024)")}));
    for (const auto &c : casi)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QStringLiteral("Fatture/") + QString::fromUtf8(c.file))), !c.presa)
            << c.file;
}

} // namespace
