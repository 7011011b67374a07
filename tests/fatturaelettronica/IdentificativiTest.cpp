// SPDX-License-Identifier: GPL-3.0-or-later
#include "fatturaelettronica/Identificativi.h"

#include <gtest/gtest.h>

namespace {

using Controllo = QString (*)(const QString &);

// Runs Italian identifiers through their checks and compares the reported problem with the
// expected wording. A table row pairs one check function with one input; the parameterised test
// calls it and takes an empty answer as approval. The checks share one signature, so a single test
// body serves them and a further case is just another row.
struct Caso
{
    // Read only by PrintTo. The table passes no name generator, so gtest numbers the tests by
    // position and a row inserted in the middle renumbers those after it.
    const char *nome;
    Controllo controllo;
    const char *valore;
    const char *problema; // "" for a good value
};
// Found by gtest through argument-dependent lookup, so it must stay in the namespace of Caso.
void PrintTo(const Caso &c, std::ostream *os) { *os << c.nome << " '" << c.valore << "'"; }

class Identificativi_ : public ::testing::TestWithParam<Caso>
{
};

TEST_P(Identificativi_, DaIlProblemaAtteso)
{
    const Caso &c = GetParam();
    // A null QString and an empty one both become "", so either counts as no problem.
    EXPECT_EQ(c.controllo(QString::fromUtf8(c.valore)).toStdString(), std::string(c.problema));
}

using namespace Identificativi;

// Check digit of 0123456789: odd places give 0+2+4+6+8 = 20, the others, doubled and less 9 when
// above 9, give 2+6+1+5+9 = 23; 43 needs 7 to reach 50. In the omocodia row place 15 changes from
// 1, worth 0, to M, worth 18, so the check goes from U (20) to 38 - 26 = 12, which is M. Month F
// would upset that sum too, yet the expected answer is the format problem: format comes first.
INSTANTIATE_TEST_SUITE_P(
    Tabella, Identificativi_,
    ::testing::Values(
        Caso{"piva", problemaPartitaIva, "01234567897", ""},
        Caso{"piva con blank", problemaPartitaIva, " 0123456 7897 ", ""},
        Caso{"piva cifra errata", problemaPartitaIva, "01234567890", "cifra di controllo errata"},
        Caso{"piva corta", problemaPartitaIva, "0123456789", "deve avere 11 cifre"},
        Caso{"piva con lettera", problemaPartitaIva, "0123456789A", "deve avere 11 cifre"},
        Caso{"piva con prefisso", problemaPartitaIva, "IT01234567897", "deve avere 11 cifre"},
        Caso{"cf persona", problemaCodiceFiscale, "RSSMRA80A01H501U", ""},
        Caso{"cf minuscolo", problemaCodiceFiscale, "rssmra85t10a562s", ""},
        Caso{"cf controllo errato", problemaCodiceFiscale, "RSSMRA80A01H501A", "carattere di controllo errato"},
        // Omocodia: the last digit of the town code becomes M (1), the check follows.
        Caso{"cf omocodia", problemaCodiceFiscale, "RSSMRA80A01H50MM", ""},
        Caso{"cf omocodia controllo del non omocodico", problemaCodiceFiscale, "RSSMRA80A01H50MU",
             "carattere di controllo errato"},
        Caso{"cf lettera non omocodica", problemaCodiceFiscale, "RSSMRA80A01H50AU", "formato non valido"},
        Caso{"cf mese inesistente", problemaCodiceFiscale, "RSSMRA80F01H501U", "formato non valido"},
        Caso{"cf numerico di societa", problemaCodiceFiscale, "01234567897", ""},
        Caso{"cf numerico errato", problemaCodiceFiscale, "01234567898", "cifra di controllo errata"},
        Caso{"cf lunghezza", problemaCodiceFiscale, "RSSMRA80A01H501", "deve avere 16 caratteri, o 11 cifre"},
        Caso{"cap", problemaCap, "20121", ""},
        Caso{"cap corto", problemaCap, "2012", "deve avere 5 cifre"},
        Caso{"cap lettere", problemaCap, "2012A", "deve avere 5 cifre"},
        Caso{"provincia", problemaProvincia, "mi", ""},
        Caso{"provincia cifre", problemaProvincia, "M1", "deve avere 2 lettere"},
        Caso{"provincia lunga", problemaProvincia, "MIL", "deve avere 2 lettere"},
        Caso{"nazione", problemaNazione, "FR", ""},
        Caso{"codice destinatario", problemaCodiceDestinatario, "M5UXCR1", ""},
        Caso{"codice destinatario corto", problemaCodiceDestinatario, "ABC12", "deve avere 7 caratteri"},
        Caso{"codice destinatario segni", problemaCodiceDestinatario, "ABC-123", "solo lettere e cifre"},
        Caso{"pec", problemaPec, "ditta@pec.it", ""},
        Caso{"pec senza dominio", problemaPec, "ditta@pec", "indirizzo non valido"},
        Caso{"iban", problemaIban, "IT60 X054 2811 1010 0000 0123 456", ""},
        Caso{"iban controllo errato", problemaIban, "IT61X0542811101000000123456", "cifre di controllo errate"},
        Caso{"iban corto", problemaIban, "IT60X05428", "formato non valido"}));

} // namespace
