// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Impostazioni.h"
#include "platform/Registro.h"
#include "platform/Traduzione.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

// Checks how settings are read and written against an in-memory registry, and that the standard
// buttons of a message box turn Italian once the translator is installed. The settings test
// compares a registry that opens with one that refuses. The translation test changes the shared
// application object, so it takes its translator out again before it ends.
TEST(Impostazioni, ScritturaSoloConSoftwareApribile)
{
    RegistroMemoria reg;
    EXPECT_TRUE(Impostazioni::scriviGenerale(reg, Impostazioni::kValuta, QStringLiteral("CHF")));
    EXPECT_EQ(Impostazioni::leggiGenerale(reg, Impostazioni::kValuta), QStringLiteral("CHF"));
    EXPECT_TRUE(reg.esisteSottochiave(Impostazioni::kGenerale));

    // An empty currency is stored as such; only reading at start-up applies the default.
    EXPECT_TRUE(Impostazioni::scriviGenerale(reg, Impostazioni::kValuta, QString()));
    EXPECT_EQ(Impostazioni::leggiGenerale(reg, Impostazioni::kValuta), QString());
    EXPECT_EQ(Impostazioni::leggiGenerali(reg).ValutaPredefinita, QString::fromUtf8("€."));

    RegistroMemoria chiuso;
    chiuso.softwareApribile = false;
    // The value goes straight into the map under its "section/name" key, past the refusing write.
    // The empty read below therefore comes from the closed registry and not from a missing entry.
    chiuso.valori.insert(QStringLiteral("Generale/Firma"), QStringLiteral("Rossi"));
    EXPECT_FALSE(
        Impostazioni::scriviGenerale(chiuso, Impostazioni::kMittente, QStringLiteral("a@b.example")));
    EXPECT_EQ(Impostazioni::leggiGenerale(chiuso, Impostazioni::kFirma), QString());
    EXPECT_FALSE(chiuso.valori.contains(QStringLiteral("Generale/Mittente")));
    EXPECT_FALSE(Impostazioni::leggiGenerali(chiuso).aperto);
}

TEST(Traduzione, PulsantiStandardInItaliano)
{
    QTranslator *t = Traduzione::installaItaliano(*qApp);
    ASSERT_NE(t, nullptr) << "the Italian translation is embedded in the program";
    // A second call hands back the same object, so the single removal and delete at the end are
    // enough.
    EXPECT_EQ(Traduzione::installaItaliano(*qApp), t) << "installed once";

    QMessageBox box(QMessageBox::Question, QStringLiteral("Conferma"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
    // Captions may carry a mnemonic mark, so "&No" is compared as "No".
    auto testo = [&](QMessageBox::StandardButton b) { return box.button(b)->text().remove(u'&'); };
    EXPECT_EQ(testo(QMessageBox::Yes), QString::fromUtf8("Sì"));
    EXPECT_EQ(testo(QMessageBox::No), QStringLiteral("No"));
    EXPECT_EQ(testo(QMessageBox::Cancel), QStringLiteral("Annulla"));
    EXPECT_EQ(testo(QMessageBox::Ok), QStringLiteral("OK"));

    // Other tests expect Qt's own texts as they were.
    QCoreApplication::removeTranslator(t);
    delete t;
}
