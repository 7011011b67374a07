// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Cp1252.h"
#include "platform/FormeTesto.h"

#include <cmath>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Two layers of text conversion are pinned here: Cp1252 between QString and single bytes, and
// FormeTesto between values and the way numbers, dates and amounts are written in Italian. Most
// tests walk a table of inputs and expected texts, where an empty optional or a null pointer marks
// an input that must be refused. Rounding is also compared, over a large set of generated values,
// with a slow digit-by-digit reference written in this file.
std::string s(const QString &q) { return q.toStdString(); }

TEST(Cp1252, EncodesTheCodePageAndReplacesTheRest)
{
    EXPECT_EQ(Cp1252::codifica(QStringLiteral("Città")), QByteArray("\x43\x69\x74\x74\xE0"));
    EXPECT_EQ(Cp1252::codifica(QStringLiteral("€.")), QByteArray("\x80\x2E"));
    EXPECT_EQ(Cp1252::codifica(QStringLiteral("ŒŸ’")), QByteArray("\x8C\x9F\x92"));
    // Outside the code page: one '?' per character, also for a surrogate pair.
    EXPECT_EQ(Cp1252::codifica(QStringLiteral("a日b")), QByteArray("a?b"));
    EXPECT_EQ(Cp1252::codifica(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
    EXPECT_FALSE(Cp1252::codificabile(QStringLiteral("日")));
    EXPECT_TRUE(Cp1252::codificabile(QStringLiteral("Perché €")));
}

TEST(Cp1252, DecodesEveryByte)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const QString text = Cp1252::decodifica(all);
    // One character per byte is needed for the indexes below to be in range and for the round trip
    // of all 256 bytes, including those the code page leaves unassigned.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0xE0], QChar(0xE0));
    EXPECT_EQ(Cp1252::codifica(text), all);
}

class FormeTestoTest : public ::testing::Test
{
protected:
    void SetUp() override { FormeTesto::impostaLocale(QLocale(QLocale::Italian, QLocale::Italy)); }
    // Lifting the locale matters beyond this fixture: TextFormsLocale checks the default and would
    // otherwise see the Italian set here.
    void TearDown() override { FormeTesto::impostaLocale(std::nullopt); }
};

TEST_F(FormeTestoTest, FormatsFloatsInTheGeneralForm)
{
    // At most 15 significant digits are written, so 0.1 + 0.2 loses its binary tail and gives
    // "0,3". Fifteen integer digits still print in full; 1e15 needs sixteen and switches to the
    // exponent, which has no plus sign.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {12.5, "12,5"},     {0, "0"},          {-2.5, "-2,5"},       {1e20, "1E20"},
        {1e15, "1E15"},     {123456789012345.0, "123456789012345"}, {0.1 + 0.2, "0,3"},
        {0.00001, "0,00001"}, {1.5e-7, "1,5E-7"}, {1234567.89, "1234567,89"}, {100, "100"},
        {2.0 / 3.0, "0,666666666666667"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s(FormeTesto::scriviNumero(c.value)), c.text) << c.value;
}

TEST_F(FormeTestoTest, FormatsDatesWithAFourDigitYear)
{
    EXPECT_EQ(s(FormeTesto::scriviData(QDate(2024, 3, 5))), "05/03/2024");
    // Day 45356 for 5 March 2024 puts day 0 at 30 December 1899.
    EXPECT_EQ(FormeTesto::dataInGiorni(QDate(2024, 3, 5)), 45356);
    EXPECT_EQ(FormeTesto::giorniInData(45356), QDate(2024, 3, 5));
    EXPECT_EQ(FormeTesto::leggiData(u"05/03/2024"), QDate(2024, 3, 5));
    EXPECT_EQ(FormeTesto::leggiData(u"5/3/2024"), QDate(2024, 3, 5));
    EXPECT_FALSE(FormeTesto::leggiData(u"31/02/2024"));
    EXPECT_FALSE(FormeTesto::leggiData(u"2024-03-05"));
    // Day counts from a damaged file are no dates, not undefined behaviour.
    for (double d : {1e300, -1e300, std::nan(""), HUGE_VAL})
        EXPECT_FALSE(FormeTesto::giorniInData(d).isValid()) << d;
}

TEST_F(FormeTestoTest, ReadsNumbersAsTyped)
{
    // Grouping is refused here, since "1.000" could mean one or a thousand; the amount reader
    // below is the one that takes it. An exponent too large for a double, as in "1e999", is
    // refused and does not become infinity.
    const struct
    {
        const char16_t *text;
        std::optional<double> value;
    } cases[] = {
        {u" 7 ", 7},       {u"12,5", 12.5}, {u"-12,5", -12.5}, {u"+3", 3},      {u",5", 0.5},
        {u"1,5e3", 1500},  {u"2E-2", 0.02}, {u"12.5", {}},     {u"1.000", {}},  {u"1 000", {}},
        {u"-", {}},        {u"+", {}},      {u"", {}},         {u"  ", {}},     {u"1e", {}},
        {u"1,2,3", {}},    {u"abc", {}},    {u"1e999", {}},
    };
    for (const auto &c : cases) {
        const auto got = FormeTesto::leggiNumero(c.text);
        EXPECT_EQ(got.has_value(), c.value.has_value()) << QString::fromUtf16(c.text).toStdString();
        if (got && c.value)
            EXPECT_DOUBLE_EQ(*got, *c.value);
    }
    EXPECT_EQ(FormeTesto::leggiIntero(u" -42 "), -42);
    EXPECT_FALSE(FormeTesto::leggiIntero(u"4,2"));
    // One past the largest 32-bit integer is refused, while the smallest, on the next line, still
    // fits.
    EXPECT_FALSE(FormeTesto::leggiIntero(u"2147483648"));
    EXPECT_EQ(FormeTesto::leggiIntero(u"-2147483648"), INT32_MIN);
}

TEST_F(FormeTestoTest, ReadsAmountsAsTheProgramPrintsThem)
{
    // A single dot before three digits is ambiguous, so "1.234" is refused; a decimal comma or a
    // second group settles it, as in "1.234,56" and "1.234.567". A space cannot be a decimal sign,
    // so one group is enough there. Groups must have three digits and share one separator. The
    // result drops the euro sign and the grouping but keeps the comma.
    const struct
    {
        const char16_t *text;
        const char *plain; // nullptr: refused
    } cases[] = {
        {u"1234,56", "1234,56"},      {u"1.234,56", "1234,56"},       {u"1 234,56", "1234,56"},
        {u"1\u00A0234,56", "1234,56"}, {u"1\u202F234", "1234"},        {u"€ 12,50", "12,50"},
        {u"€12,50", "12,50"},         {u"12,50 €", "12,50"},          {u"-€ 1.234,5", "-1234,5"},
        {u"€ -3", "-3"},              {u"1.234.567", "1234567"},      {u"1.234.567,89", "1234567,89"},
        {u" 1 000 ", "1000"},         {u",50", ",50"},                {u"-7", "-7"},
        // Ambiguous or malformed groupings stay refused.
        {u"1.234", nullptr},          {u"12.5", nullptr},             {u"1.23,4", nullptr},
        {u"1.2345,6", nullptr},       {u"12345.678", nullptr},        {u"1.234 567", nullptr},
        {u".234,5", nullptr},         {u"1.234.", nullptr},           {u"1,234.5", nullptr},
        {u"€", nullptr},              {u"€ ", nullptr},               {u"€€ 1", nullptr},
        {u"1 2", nullptr},            {u"abc", nullptr},              {u"1..234", nullptr},
    };
    for (const auto &c : cases) {
        const auto got = FormeTesto::testoImportoSemplice(c.text);
        const std::string t = QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(got.has_value(), c.plain != nullptr) << t;
        if (got && c.plain)
            EXPECT_EQ(s(*got), c.plain) << t;
        // Both readers must accept and refuse the same texts.
        EXPECT_EQ(FormeTesto::leggiImportoDigitato(c.text).has_value(), c.plain != nullptr) << t;
    }
    // Here the decimal sign comes out as a point, unlike the comma testoImportoSemplice keeps.
    EXPECT_EQ(s(*FormeTesto::leggiImportoDigitato(u"€ 1.234,56")), "1234.56");
}

TEST_F(FormeTestoTest, FixedNotationRoundsTheDecimalHalfAwayFromZero)
{
    // The double nearest 2.675 lies slightly below it, and rounding the binary value would give
    // 2,67. Rounding its 15-digit decimal gives 2,68. A negative value that rounds to zero loses
    // its sign.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {2.675, "2,68"}, {1.005, "1,01"}, {-1.005, "-1,01"}, {0.3, "0,30"}, {1234567.89, "1234567,89"},
        {9.995, "10,00"}, {-0.001, "0,00"}, {25, "25,00"}, {0.125, "0,13"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s(FormeTesto::scriviFisso(c.value, 2)), c.text) << c.value;
    // Grouped as amounts are printed, and read back by the amount fields.
    for (const auto &[v, t] : {std::pair{1219999.99, "1.219.999,99"}, {-1234.5, "-1.234,50"}, {999.0, "999,00"},
                               {-100000.0, "-100.000,00"}, {0.0, "0,00"}}) {
        EXPECT_EQ(s(FormeTesto::scriviFissoRaggruppato(v, 2)), t) << v;
        EXPECT_DOUBLE_EQ(FormeTesto::leggiNumero(*FormeTesto::testoImportoSemplice(FormeTesto::scriviFissoRaggruppato(v, 2))).value(), v);
    }
    EXPECT_EQ(s(FormeTesto::scriviFissoRaggruppato(1234567, 0)), "1.234.567");
}

// The rounding of the text forms, done the slow and sure way: the exact decimal of 15
// significant digits, then half away from zero at `decimali`, with a '.'.
std::string arrotondatoEsatto(double v, int decimali)
{
    // Fourteen decimals in exponent form make 15 significant digits: 2.675 becomes
    // "2.67500000000000e+00". The sign is left out and put back at the end.
    const QByteArray e = QByteArray::number(std::fabs(v), 'e', 14);
    const qsizetype p = e.indexOf('e');
    const int esponente = e.mid(p + 1).toInt();
    // The digits with the point after the units, padded so both sides exist.
    std::string cifre = (e.left(1) + e.mid(2, p - 2)).toStdString();
    std::string intero, frazione;
    if (esponente < 0) {
        intero = "0";
        // For 0.005 the exponent is -3, so two zeros go before the digits: "005…".
        frazione = std::string(size_t(-esponente - 1), '0') + cifre;
    } else {
        cifre += std::string(size_t(std::max(0, esponente + 1 - int(cifre.size()))), '0');
        intero = cifre.substr(0, size_t(esponente + 1));
        frazione = cifre.substr(size_t(esponente + 1));
    }
    // Padding guarantees that the digit at index `decimali` exists, even when the fraction is
    // empty as for 1e26.
    frazione += std::string(size_t(decimali + 1), '0');
    const bool su = frazione[size_t(decimali)] >= '5';
    std::string tutto = intero + frazione.substr(0, size_t(decimali));
    // The carry runs leftwards through the nines. With 9.995 at two decimals, "999" becomes "000",
    // then gets a leading 1: "1000", read as 10,00.
    for (size_t i = tutto.size(); su && i-- > 0;) {
        if (tutto[i] == '9') {
            tutto[i] = '0';
            if (i == 0)
                tutto.insert(0, "1");
        } else {
            ++tutto[i];
            break;
        }
    }
    // The split counts from the end, so a digit added by the carry falls in the integer part.
    std::string testo = tutto.substr(0, tutto.size() - size_t(decimali));
    if (decimali > 0)
        testo += ',' + tutto.substr(tutto.size() - size_t(decimali));
    const bool zero = tutto.find_first_not_of('0') == std::string::npos;
    return (v < 0 && !zero ? "-" : "") + testo;
}

// Amounts, rates and products of them, as the templates compute them, and doubles of every
// size: the fixed notation is the exact decimal's, whichever way it is worked out.
TEST_F(FormeTestoTest, FixedNotationMatchesTheExactDecimalOverManyValues)
{
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 rng(28);
    std::vector<double> valori = {0.5, 1.5, 2.5, 0.125, 0.005, 1e-12, 9.99999999999999e14, 1e15, 123456789012345.5,
                                  12345678901234.5, 1234567890123455.0, 999999999999999.4, 5e25, 1e26};
    for (int i = 0; i < 50000; ++i) {
        const double centesimi = double(rng() % 10000000000ULL) / 100.0;
        const double aliquota = double(rng() % 3000) / 100.0;
        valori.push_back(centesimi);
        valori.push_back(centesimi * aliquota / 100.0);
        valori.push_back(-centesimi * 1.22);
        // A 53-bit integer fits a double exactly, and scaling by 2^-100 to 2^19 spreads the sizes.
        // The remainder is cast to int before the subtraction, because an unsigned one would wrap
        // below zero.
        valori.push_back(std::ldexp(double(rng() >> 11), int(rng() % 120) - 100));
        // Halves and near halves of the last decimal, where the two ways could part.
        valori.push_back((double(rng() % 100000000) + 0.5) / 100.0);
        valori.push_back((double(rng() % 100000000) + 0.5) / 1000.0 + double(int(rng() % 3) - 1) * 1e-12);
    }
    for (const double v : valori)
        for (int decimali : {0, 2, 3}) {
            ASSERT_EQ(s(FormeTesto::scriviFisso(v, decimali)), arrotondatoEsatto(v, decimali)) << v;
            const double r = FormeTesto::arrotonda(v, decimali);
            // Writing a value already rounded must not move it again.
            ASSERT_EQ(s(FormeTesto::scriviFisso(r, decimali)), arrotondatoEsatto(v, decimali)) << v;
            // The very double the rounded digits read as, however it was worked out.
            const QString esatto = QString::fromStdString(arrotondatoEsatto(v, decimali)).replace(u',', u'.');
            // Exact equality is intended: arrotonda has to return the same double that parsing the
            // rounded digits gives, not just a close one.
            ASSERT_EQ(r, esatto.toDouble()) << v << " " << decimali;
        }
}

TEST(TextFormsLocale, ItalianWhenTheSystemSaysC)
{
    // The Italian fallback applies to a system locale of "C"; under another one there is nothing
    // to check.
    if (QLocale::system().language() != QLocale::C)
        GTEST_SKIP() << "system locale is " << QLocale::system().name().toStdString();
    EXPECT_EQ(FormeTesto::locale().language(), QLocale::Italian);
    EXPECT_EQ(FormeTesto::separatoreDecimale(), QChar(u','));
}

} // namespace
