// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/ClientSmtp.h"
#include "mail/MessaggioMime.h"
#include "mail/ModuloMail.h"

#include <gtest/gtest.h>

namespace {

TEST(Destinatari, OnlySemicolonsSeparateAndEmptyEntriesAreKept)
{
    const struct
    {
        const char *testo;
        QStringList attese;
    } casi[] = {
        {"", {""}},
        {"a@b.it", {"a@b.it"}},
        {"a@b.it; c@d.it", {"a@b.it", "c@d.it"}},
        {"a@b.it;", {"a@b.it", ""}},
        {"a@b.it;;c@d.it", {"a@b.it", "", "c@d.it"}},
        {";", {"", ""}},
        {"a@b.it, c@d.it", {"a@b.it, c@d.it"}},
        {" \t Nome Cognome <a@b.it>\r\n ; \x01x@y.it\x7f", {"Nome Cognome <a@b.it>", "x@y.it\x7f"}},
    };
    for (const auto &c : casi)
        EXPECT_EQ(ModuloMail::BuildRcptList(QString::fromUtf8(c.testo)), c.attese) << c.testo;
}

TEST(Destinatari, TheEnvelopeTakesTheBareAddress)
{
    const struct
    {
        const char *testo, *atteso;
    } casi[] = {
        {"a@b.it", "a@b.it"},
        {"Nome <a@b.it>", "a@b.it"},
        {"\"Rossi, Mario\" < a@b.it >", "a@b.it"},
        {"<>", ""},
        {"", ""},
        {"Nome <a@b.it", "Nome <a@b.it"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(MessaggioMime::indirizzoNudo(QString::fromUtf8(c.testo)).toStdString(), c.atteso) << c.testo;
}

TEST(Destinatari, PortNumbersAndServiceNames)
{
    const struct
    {
        const char *testo;
        int porta; // 0: none
    } casi[] = {
        {"smtp", 25}, {" smtp ", 25}, {"SMTP", 25},  {"submission", 587}, {"smtps", 465}, {"2525", 2525},
        {" 587\t", 587}, {"", 0},     {"   ", 0},    {"0", 0},            {"65536", 0},   {"25x", 0},
        {"-25", 0},   {"pop3", 0},
    };
    for (const auto &c : casi) {
        const std::optional<quint16> p = ClientSmtp::portaServizio(QString::fromUtf8(c.testo));
        EXPECT_EQ(p.value_or(0), c.porta) << '"' << c.testo << '"';
    }
}

} // namespace
