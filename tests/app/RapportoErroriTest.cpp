// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RapportoErrori.h"

#include "support/InterazioneScriptata.h"

#include <stdexcept>

// Checks how an error becomes a message: the closing full stop is added where needed, and a
// guarded call turns exceptions into a critical message box and a false result.
TEST(RapportoErrori, PuntoFinale)
{
    // Text ending in ".", "!", "-", "," or white space stays as it is, and so does empty text.
    // Letters, digits, ":" and "/" get a full stop, accented letters included.
    const std::pair<QString, QString> casi[] = {
        {"abc", "abc."},
        {"abc.", "abc."},
        {"abc!", "abc!"},
        {"abc-", "abc-"},
        {"abc,", "abc,"},
        {"abc ", "abc "},
        {"", ""},
        {"x\n", "x\n"},
        {"x\t", "x\t"},
        {"abc:", "abc:."},
        {"abc/", "abc/."},
        {"abc0", "abc0."},
        {QString::fromUtf8("città"), QString::fromUtf8("città.")},
    };
    for (const auto &[messaggio, atteso] : casi)
        EXPECT_EQ(RapportoErrori::conPunto(messaggio), atteso) << messaggio.toStdString();
}

TEST(RapportoErrori, ProtettoMostraOTace)
{
    InterazioneScriptata ui;
    // The expected texts end in a full stop that the thrown ones lack.
    ui.attendiMessaggio(QStringLiteral("Tabella non trovata."));
    ui.attendiMessaggio(QStringLiteral("boom."));
    EXPECT_FALSE(
        RapportoErrori::protetto(ui, nullptr, [] { throw Errore(QStringLiteral("Tabella non trovata")); }));
    EXPECT_FALSE(RapportoErrori::protetto(ui, nullptr, [] { throw std::runtime_error("boom"); }));
    // The silent kind: the user cancelled, nothing to show.
    EXPECT_FALSE(RapportoErrori::protetto(ui, nullptr, [] { throw Errore::annullamento(); }));
    EXPECT_TRUE(RapportoErrori::protetto(ui, nullptr, [] {}));
    ui.verifica();
    // Four calls leave two messages: the cancellation and the successful call add none.
    ASSERT_EQ(ui.messaggi.size(), 2);
    for (const auto &m : ui.messaggi) {
        EXPECT_EQ(m.didascalia, QStringLiteral("Velbora 2.2"));
        EXPECT_EQ(m.icona, QMessageBox::Critical);
        EXPECT_EQ(m.pulsanti, QMessageBox::Ok);
    }
}
