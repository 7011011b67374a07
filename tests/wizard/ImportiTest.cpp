// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/Importi.h"
#include "archive/IndiceAnno.h"
#include "platform/FormeTesto.h"

#include <gtest/gtest.h>

namespace {

using Importi::Centesimi;

class ImportiTest : public ::testing::Test
{
  protected:
    void SetUp() override { FormeTesto::impostaLocale(QLocale(QLocale::Italian, QLocale::Italy)); }
    void TearDown() override { FormeTesto::impostaLocale(std::nullopt); }
};

std::string testo(const std::optional<Centesimi> &c)
{
    return c ? c->testo().toStdString() : "(nessuno)";
}

TEST_F(ImportiTest, ProdottoEsattoArrotondatoAlCentesimo)
{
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
    totale += *Centesimi::daDecimale(QStringLiteral("-1100050.01"));
    EXPECT_EQ(totale.testo().toStdString(), "-0,01");
    EXPECT_TRUE(totale.negativo());
    totale += *Centesimi::daDecimale(QStringLiteral("0.01"));
    EXPECT_TRUE(totale.zero());
    EXPECT_FALSE(totale.negativo());
    EXPECT_EQ(totale.testo().toStdString(), "0,00");
    EXPECT_EQ(Centesimi::daValore(1234567.89).testo().toStdString(), "1234567,89");
    EXPECT_EQ(Centesimi::daValore(2.675).testo().toStdString(), "2,68");
}

TEST_F(ImportiTest, ImportoDiUnaRigaDaiTestiDigitati)
{
    EXPECT_EQ(
        Importi::importoRiga(QStringLiteral("2"), QStringLiteral("12,5")).value_or(QString()).toStdString(),
        "25,00");
    EXPECT_EQ(Importi::importoRiga(QString(), QStringLiteral("12,5")).value_or(QString()).toStdString(),
              "0,00");
    EXPECT_FALSE(
        Importi::importoRiga(QStringLiteral("1.5"), QStringLiteral("1"))); // not the Italian separator
    EXPECT_FALSE(Importi::importoRiga(QStringLiteral("1e400"), QStringLiteral("1")));
}

TEST(NomeFattura, UnNomeConSegniPercentualeRestaComeDigitato)
{
    EXPECT_EQ(IndiceAnno::nomeFattura(3, QStringLiteral("Sconto %3 e %1"), QDate(2024, 3, 5)).toStdString(),
              "Fattura3 - Sconto %3 e %1 (5-3-2024)");
    // Day, month and year without leading zeros, whatever a damaged index holds.
    EXPECT_EQ(IndiceAnno::nomeFattura(12, QStringLiteral("Alfa snc"), QDate(999, 1, 5)).toStdString(),
              "Fattura12 - Alfa snc (5-1-999)");
}

} // namespace
