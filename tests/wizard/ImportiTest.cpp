// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/Importi.h"
#include "archive/IndiceAnno.h"
#include "platform/FormeTesto.h"
#include "wizard/AliquoteIVA.h"

#include <random>

#include <gtest/gtest.h>

namespace {

using Importi::Centesimi;

// Checks money kept as decimal digits: products of typed numbers rounded to the cent, running
// sums, VAT on an amount, the amount of an invoice line and the name given to an invoice. Tests
// built on this fixture run under the Italian locale, because expected results and typed input use
// a decimal comma, and the locale is withdrawn after each of them. Several tests work out one
// amount by two routes and require equal text, so a fast route cannot drift from the digit one.
class ImportiTest : public ::testing::Test
{
  protected:
    void SetUp() override { FormeTesto::impostaLocale(QLocale(QLocale::Italian, QLocale::Italy)); }
    void TearDown() override { FormeTesto::impostaLocale(std::nullopt); }
};

// A missing amount turns into a readable word, so a refused product fails as a text mismatch
// instead of dereferencing an empty optional.
std::string testo(const std::optional<Centesimi> &c)
{
    return c ? c->testo().toStdString() : "(nessuno)";
}

TEST_F(ImportiTest, ProdottoEsattoArrotondatoAlCentesimo)
{
    // Halves of a cent round away from zero: 1.005 gives 1,01 and -1.005 gives -1,01. A result
    // that rounds to zero loses its minus sign, as -0.004 does, and huge exponents must still end
    // in 0,00 when the value is tiny or zero.
    const struct
    {
        const char *a, *b, *atteso;
    } casi[] = {{"1", "1234567.89", "1234567,89"},
                {"1", "1.005", "1,01"},
                {"-1", "1.005", "-1,01"},
                {"-1", "-1.005", "1,01"},
                {"3", "0.1", "0,30"},
                {"1e2", "0.015", "1,50"},
                {"25e-3", ".2", "0,01"},
                {"-0.004", "1", "0,00"},
                {"1e-999999999999", "5", "0,00"},
                {"0e999999999999", "5", "0,00"},
                {"123456789012345678901234567890", "1.5", "185185183518518518351851851835,00"},
                {"0.0000000000000000000001", "5000000000000000000000", "0,50"},
                {"007", "+00.50", "3,50"}};
    for (const auto &c : casi)
        EXPECT_EQ(testo(Centesimi::prodotto(QString::fromLatin1(c.a), QString::fromLatin1(c.b))), c.atteso)
            << c.a << " x " << c.b;
    // No digits, an unfinished exponent, a stray letter or a second point give no amount at all,
    // not zero.
    for (const char *rotto : {"", "-", ".", "1e", "1x", "1.2.3"})
        EXPECT_FALSE(Centesimi::prodotto(QString::fromLatin1(rotto), QStringLiteral("1"))) << rotto;
    EXPECT_FALSE(Centesimi::prodotto(QStringLiteral("1e5000"), QStringLiteral("1"))); // no amount that large
}

TEST_F(ImportiTest, SommaInCentesimiDaiValoriMemorizzati)
{
    Centesimi totale;
    for (double v : {1000000.01, 0.01, 0.01, 99999.99, -0.02, 37.5, 12.5})
        totale += Centesimi::daValore(v);
    EXPECT_EQ(totale.testo().toStdString(), "1100050,00");
    EXPECT_EQ(totale.valore(), 1100050.0);
    // Taking 1100050.01 from 1100050,00 crosses zero by one cent; adding 0.01 then has to clear
    // the sign too.
    totale += *Centesimi::daDecimale(QStringLiteral("-1100050.01"));
    EXPECT_EQ(totale.testo().toStdString(), "-0,01");
    EXPECT_TRUE(totale.negativo());
    totale += *Centesimi::daDecimale(QStringLiteral("0.01"));
    EXPECT_TRUE(totale.zero());
    EXPECT_FALSE(totale.negativo());
    EXPECT_EQ(totale.testo().toStdString(), "0,00");
    EXPECT_EQ(Centesimi::daValore(1234567.89).testo().toStdString(), "1234567,89");
    // The double nearest to 2.675 lies slightly below it, so rounding the binary value would give
    // 2,67; the decimal digits decide.
    EXPECT_EQ(Centesimi::daValore(2.675).testo().toStdString(), "2,68");
}

// Stored amounts, sums and VAT on them give, however they are worked out, the cents their
// decimal digits give: small and large amounts, halves of a cent, negative ones.
TEST_F(ImportiTest, LeScorciatoieDanoICentesimiDelleCifre)
{
    // A fixed seed gives the same amounts on every run, so a failure can be repeated.
    std::mt19937_64 rng(2612);
    std::vector<double> valori = {0.005, 0.015, 2.675, 1.005, -1.005, 999999999.995, 1e9, 1e12 + 0.5, -0.0, 1e-9};
    for (int i = 0; i < 20000; ++i) {
        valori.push_back(double(qint64(rng() % 2000000000) - 1000000000) / 100.0);
        // Odd halves of a cent, from 0.005 to 999999.995, where a rounding slip shows.
        valori.push_back((double(rng() % 100000000) + 0.5) / 100.0);
        valori.push_back(double(rng() % 1000000) / 1000.0 * (i % 2 ? 1.22 : -0.04));
    }
    const QList<double> aliquote = {22, 10, 5, 4, 0.5, 12.34, 100, -4, 999.99};
    Centesimi somma;
    for (const double v : valori) {
        const Centesimi c = Centesimi::daValore(v);
        // Fourteen decimals in exponent form make 15 significant digits, the reference the direct
        // conversion must match.
        const std::optional<Centesimi> cifre = Centesimi::daDecimale(QString::fromLatin1(QByteArray::number(v, 'e', 14)));
        ASSERT_TRUE(cifre);
        ASSERT_EQ(c.testo().toStdString(), cifre->testo().toStdString()) << v;
        ASSERT_EQ(c.valore(), QString(c.testo()).replace(u',', u'.').toDouble()) << v;
        somma += c;
        for (const double a : {aliquote[int(rng() % aliquote.size())]}) {
            const QString base = QString(c.testo()).replace(u',', u'.');
            // The exponent turns the percentage into a factor: 22 becomes 22.00e-2, that is 0.22.
            const auto atteso = Centesimi::prodotto(base, QString::number(a, 'f', 2) + QStringLiteral("e-2"));
            ASSERT_EQ(AliquoteIVA::imposta(c, a).testo().toStdString(), testo(atteso)) << v << " " << a;
        }
    }
    // The sum of the same amounts, as whole numbers of cents.
    qint64 attesa = 0;
    for (const double v : valori)
        attesa += *Centesimi::daValore(v).intero();
    EXPECT_EQ(somma.intero().value_or(-1), attesa);
    // Beyond 17 digits the sum goes on in digits.
    Centesimi grande = *Centesimi::daDecimale(QStringLiteral("999999999999999999.99"));
    grande += *Centesimi::daDecimale(QStringLiteral("0.01"));
    EXPECT_EQ(grande.testo().toStdString(), "1000000000000000000,00");
    // The total is 10^20 cents, more than a qint64 holds, so no whole number is given.
    EXPECT_FALSE(grande.intero());
    grande += *Centesimi::daDecimale(QStringLiteral("-1000000000000000000.01"));
    EXPECT_EQ(grande.testo().toStdString(), "-0,01");
}

TEST_F(ImportiTest, ImportoDiUnaRigaDaiTestiDigitati)
{
    EXPECT_EQ(
        Importi::importoRiga(QStringLiteral("2"), QStringLiteral("12,5")).value_or(QString()).toStdString(),
        "25,00");
    // An empty quantity counts as zero and does not refuse the line.
    EXPECT_EQ(Importi::importoRiga(QString(), QStringLiteral("12,5")).value_or(QString()).toStdString(),
              "0,00");
    EXPECT_FALSE(
        Importi::importoRiga(QStringLiteral("1.5"), QStringLiteral("1"))); // not the Italian separator
    EXPECT_FALSE(Importi::importoRiga(QStringLiteral("1e400"), QStringLiteral("1")));
}

TEST(NomeFattura, UnNomeConSegniPercentualeRestaComeDigitato)
{
    // The typed name holds %3 and %1, the marks QString::arg replaces; both must come out
    // untouched, so the name cannot pass through a later substitution.
    EXPECT_EQ(IndiceAnno::nomeFattura(3, QStringLiteral("Sconto %3 e %1"), QDate(2024, 3, 5)).toStdString(),
              "Fattura3 - Sconto %3 e %1 (5-3-2024)");
    // Day, month and year without leading zeros, whatever a damaged index holds.
    EXPECT_EQ(IndiceAnno::nomeFattura(12, QStringLiteral("Alfa snc"), QDate(999, 1, 5)).toStdString(),
              "Fattura12 - Alfa snc (5-1-999)");
}

} // namespace
