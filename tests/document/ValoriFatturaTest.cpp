// SPDX-License-Identifier: GPL-3.0-or-later
#include "modulodati/TDC.h"
#include "document/ValoriFattura.h"

#include <gtest/gtest.h>

namespace {

// Checks the four flags a report can ask for by name: whether the company and the customer have a
// tax code and a VAT number. Each case fills a new data module, asks ReportGetValue for the flags
// and expects 1 for a field with text and 0 for an empty field or a missing row.
TEST(ValoriFattura, TellWhetherEachPartyHasATaxCodeAndAVatNumber)
{
    const struct
    {
        const char *cfDitta, *pivaDitta, *cfCliente, *pivaCliente;
        int CFDitta, PIVADitta, CFCliente, PIVACliente;
    } cases[] = {
        {"", "01234567890", "RSSMRA80A01H501U", "", 0, 1, 1, 0}, // company with VAT only, private customer
        {"X", "", "", " ", 1, 0, 0, 1},                         // a blank counts as a value
        {nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0},       // no rows at all
    };
    for (const auto &c : cases) {
        TDC dc(QStringLiteral("/nonexistent/"));
        // A null first value stands for no rows in either table; the other three values of that
        // case are then not read.
        if (c.cfDitta) {
            dc.TabellaDitta.append();
            dc.TabellaDitta.fieldByName(QStringLiteral("CodiceFiscale")).setAsString(QString::fromUtf8(c.cfDitta));
            dc.TabellaDitta.fieldByName(QStringLiteral("PartitaIVA")).setAsString(QString::fromUtf8(c.pivaDitta));
            dc.TabellaDitta.post();
            Table &h = dc.TabellaClienteInFattura;
            h.append();
            h.fieldByName(QStringLiteral("CodiceFiscale")).setAsString(QString::fromUtf8(c.cfCliente));
            h.fieldByName(QStringLiteral("PartitaIVA")).setAsString(QString::fromUtf8(c.pivaCliente));
            h.post();
        }
        // The variant starts out invalid, so a name that ReportGetValue does not answer comes back
        // invalid, which the last two checks look for.
        auto valore = [&](const char *nome) {
            QVariant v;
            ValoriFattura::ReportGetValue(dc, QString::fromLatin1(nome), v);
            return v;
        };
        EXPECT_EQ(valore("CFDitta"), QVariant(c.CFDitta)) << c.cfDitta;
        EXPECT_EQ(valore("PIVADitta"), QVariant(c.PIVADitta));
        EXPECT_EQ(valore("CFCliente"), QVariant(c.CFCliente));
        EXPECT_EQ(valore("PIVACliente"), QVariant(c.PIVACliente));
        // Names are exact: other spellings and other names are left to the engine.
        EXPECT_FALSE(valore("cfditta").isValid());
        EXPECT_FALSE(valore("Numero").isValid());
    }
}

} // namespace
