// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/ClientSmtp.h"
#include "mail/MessaggioMime.h"
#include "mail/ModuloMail.h"

#include <gtest/gtest.h>

namespace {

// Exercises the text handling between the mail dialog's fields and the SMTP conversation. A
// recipients' field is split into entries, each entry can be tested for a reason to refuse it, and
// the bare address is extracted for the envelope; port texts are resolved separately. Every test
// walks a local table and prints the input on failure, so one bad row does not hide the others. In
// the splitting table, \x01 at the start of an entry is trimmed like a blank, while \x7f at the
// end stays.
TEST(Destinatari, SemicolonsAndCommasSeparateOutsideQuotesAndEmptyEntriesGo)
{
    const struct
    {
        const char *testo;
        QStringList attese;
    } casi[] = {
        {"", {}},
        {" ; , ", {}},
        {"a@b.it", {"a@b.it"}},
        {"a@b.it; c@d.it", {"a@b.it", "c@d.it"}},
        {"a@b.it, c@d.it;e@f.it", {"a@b.it", "c@d.it", "e@f.it"}},
        {"a@b.it;", {"a@b.it"}},
        {"a@b.it;;c@d.it", {"a@b.it", "c@d.it"}},
        // A comma or semicolon in a quoted name, an escaped quote, or between the brackets stays.
        {"\"Rossi, Mario\" <m@r.it>, \"Bar \\\"Sport; Snc\\\"\" <b@s.it>",
         {"\"Rossi, Mario\" <m@r.it>", "\"Bar \\\"Sport; Snc\\\"\" <b@s.it>"}},
        {"Nome <a,b@c.it>", {"Nome <a,b@c.it>"}},
        // Unquoted, the comma splits the name: the dialog then says "Rossi" is no address.
        {"Rossi, Mario <m@r.it>", {"Rossi", "Mario <m@r.it>"}},
        {" \t Nome Cognome <a@b.it>\r\n ; \x01x@y.it\x7f", {"Nome Cognome <a@b.it>", "x@y.it\x7f"}},
    };
    for (const auto &c : casi)
        EXPECT_EQ(ModuloMail::BuildRcptList(QString::fromUtf8(c.testo)), c.attese) << c.testo;
}

TEST(Destinatari, MalformedAddressesAreNamed)
{
    const struct
    {
        const char *testo, *motivo; // "" when the address can be used
    } casi[] = {
        {"fatture@rossi.it", ""},
        {"Caffè Nicolò <fatture@caffè.it>", ""},
        {"\"Rossi, Mario\" <m.rossi+fatture@mail.rossi.it>", ""},
        {"", "manca l'indirizzo"},
        {"Nome <>", "manca l'indirizzo"},
        {"fatture.rossi.it", "manca la chiocciola (@)"},
        {"a@b@c.it", "l'indirizzo contiene più di una chiocciola (@)"},
        {"@rossi.it", "manca il nome prima della chiocciola (@)"},
        {"fatture@", "manca il dominio dopo la chiocciola (@)"},
        {"fatture@rossi", "il dominio dopo la chiocciola (@) non è valido"},
        {"fatture@rossi..it", "il dominio dopo la chiocciola (@) non è valido"},
        {"fatture@-rossi.it", "il dominio dopo la chiocciola (@) non è valido"},
        {".fatture@rossi.it", "il nome prima della chiocciola (@) non è valido"},
        {"fatture @rossi.it", "l'indirizzo contiene spazi o caratteri non ammessi"},
        {"Rossi", "manca la chiocciola (@)"},
        {"Nome <a@b.it", "l'indirizzo tra < e > non è chiuso correttamente"},
        {"Nome <a@b.it> x", "l'indirizzo tra < e > non è chiuso correttamente"},
        {"a@b.it>", "l'indirizzo tra < e > non è aperto correttamente"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(MessaggioMime::problemaIndirizzo(QString::fromUtf8(c.testo)).toStdString(), c.motivo) << c.testo;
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

// Names are matched without regard to case or surrounding blanks, and only the mail submission
// ones count: pop3 is a known service but gives no port. Numbers must be whole and fit 16 bits:
// 65535 is the highest possible, so 65536 gives none, and "25x" is not read as 25.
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
        // No value is folded into 0, which is never a usable port. The quotes make blank inputs
        // visible in the output.
        EXPECT_EQ(p.value_or(0), c.porta) << '"' << c.testo << '"';
    }
}

} // namespace
