// SPDX-License-Identifier: GPL-3.0-or-later
#include "fatturaelettronica/AmbienteFatturaElettronica.h"
#include "fatturaelettronica/FatturaElettronica.h"
#include "fatturaelettronica/ValidazioneSchema.h"

#include <functional>

namespace {

using Campi = QMap<QString, QString>;

// One row of the table behind FatturaXml: the data that builds an invoice and the figures its XML
// must show. A row states only what differs from the typical company and customer, so whatever it
// leaves out comes from those shared samples. The test first fills the header data, then lets
// righe add the lines, and runs controlli last on the finished XML.
struct CasoXml
{
    // Appears in the test output through PrintTo. The suite has no name generator, so the tests
    // themselves are numbered.
    const char *nome;
    Campi ditta;   // over dittaTipica()
    Campi testata; // over clienteTipico()
    // Called once, after company and customer are stored, on the same TDC.
    std::function<void(TDC &)> righe;
    // The figures the printed invoice shows.
    const char *imponibile, *imposta, *ritenuta, *totale;
    // Extra checks for a single case. May be left out: the test looks for an empty function before
    // calling it.
    std::function<void(const QByteArray &)> controlli = {};
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of CasoXml.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const CasoXml &c, std::ostream *os) { *os << c.nome; }

// Lays the entries of sopra over a copy of base. A key in both takes the value from sopra, a new
// key is added, and no key is ever removed: a case blanks a field by mapping it to QString(),
// which leaves the key present with an empty value.
Campi unisci(Campi base, const Campi &sopra)
{
    for (auto it = sopra.begin(); it != sopra.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Gives each test its own temporary directory and data store. Declaration order matters: dc takes
// its path from dir, so dir must be built first, and it is also destroyed last, after dc has let
// go of the directory.
class FatturaXml : public ::testing::TestWithParam<CasoXml>
{
protected:
    // The cases write quantities and prices with a decimal comma, such as 512,625. The locale set
    // here is shared by the whole process, so the destructor has to clear it or later tests would
    // inherit it.
    FatturaXml() { FormeTesto::impostaLocale(QLocale(QLocale::Italian, QLocale::Italy)); }
    ~FatturaXml() override { FormeTesto::impostaLocale(std::nullopt); }
    QTemporaryDir dir;
    TDC dc{dir.path() + u'/'};
};

// Takes one case from stored data to XML, then checks that XML twice against the schema and once
// against the expected figures. The checks common to all cases sit here, the particular ones in
// controlli.
TEST_P(FatturaXml, LoSchemaLaAccettaEICifreSonoQuelleDellaFattura)
{
    const CasoXml &c = GetParam();
    Riempimento::ditta(dc, unisci(dittaTipica(), c.ditta));
    Riempimento::testata(dc, unisci(clienteTipico(), c.testata));
    c.righe(dc);

    // Stops the case here if the invoice is reported as incomplete, since failures in the XML made
    // from it would only hide the cause. Comparing with an empty list prints the problems found.
    ASSERT_EQ(FatturaElettronica::problemi(dc), QStringList());
    const QByteArray xml = FatturaElettronica::xml(dc, QStringLiteral("0000A"));
    const QString file = dir.filePath(FatturaElettronica::nomeFile(dc, QStringLiteral("0000A")));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml);
    // The schema check below opens the file by name, so buffered bytes must be on disk before it
    // starts.
    f.close();
    // This overload takes a file path and returns text. The one in FatturaElettronica, used below,
    // takes the bytes themselves and returns a list.
    const QString errori = erroriSchema(file);
    EXPECT_TRUE(errori.isEmpty()) << errori.toStdString() << "\n" << xml.toStdString();
    // The program's own check lets it through as well.
    EXPECT_TRUE(FatturaElettronica::erroriSchema(xml).isEmpty())
        << FatturaElettronica::erroriSchema(xml).value(0).dettaglio.toStdString();

    // Amounts are compared as text, so their format counts too: two decimals, a point, no grouping
    // and no exponent, as in 12345670.00.
    EXPECT_EQ(valore(xml, QStringLiteral("ImponibileImporto")), QLatin1String(c.imponibile));
    EXPECT_EQ(valore(xml, QStringLiteral("Imposta")), QLatin1String(c.imposta));
    // Cases without withholding expect an empty string here.
    EXPECT_EQ(valore(xml, QStringLiteral("ImportoRitenuta")), QLatin1String(c.ritenuta));
    // The total is taxable amount plus VAT, with the withholding not taken off: 1025.25 + 225.56 =
    // 1250.81, although 205.05 is withheld.
    EXPECT_EQ(valore(xml, QStringLiteral("ImportoTotaleDocumento")), QLatin1String(c.totale));
    EXPECT_EQ(valore(xml, QStringLiteral("ProgressivoInvio")), QStringLiteral("0000A"));
    // Number and date are not overridden by any case, so one expected value serves them all.
    EXPECT_EQ(valore(xml, QStringLiteral("Numero")), QStringLiteral("7"));
    EXPECT_EQ(valore(xml, QStringLiteral("Data")), QStringLiteral("2024-03-05"));
    // The line totals add up to the taxable amount.
    Importi::Centesimi somma;
    // Adds the rounded line totals as they stand in the XML. This catches an invoice that rounds
    // only its sum, or lines that round differently from it.
    for (const QString &t : valori(xml, QStringLiteral("PrezzoTotale")))
        somma += *Importi::Centesimi::daDecimale(t);
    EXPECT_EQ(somma, *Importi::Centesimi::daDecimale(QString::fromLatin1(c.imponibile)));
    // Calling an empty std::function would throw std::bad_function_call.
    if (c.controlli)
        c.controlli(xml);
}

// Adds a line with a fixed two-part description and no unit, for cases where only the figures
// matter. Quantity and price are text in Italian notation.
void unaRiga(TDC &dc, const QString &quantita, const QString &prezzo)
{
    Riempimento::riga(dc, QStringLiteral("Lavoro"), QStringLiteral("Manutenzione"), quantita, QString(), prezzo);
}

// The four strings in each case are taxable amount, VAT, withholding and total, in that order. A
// case that does not set IVA is taxed at the 22 % of the typical customer: 100 gives 22.00 and
// 122.00.
INSTANTIATE_TEST_SUITE_P(
    Fatture, FatturaXml,
    ::testing::Values(
        CasoXml{"PrivatoConSoloCodiceFiscale",
                {},
                {{QStringLiteral("PartitaIVA"), QString()},
                 {QStringLiteral("CodiceFiscale"), QStringLiteral("RSSMRA80A01H501U")},
                 {QStringLiteral("CodiceDestinatario"), QString()},
                 {QStringLiteral("Denominazione"), QStringLiteral("Rossi Mario")}},
                [](TDC &dc) { unaRiga(dc, QStringLiteral("1"), QStringLiteral("100")); },
                "100.00", "22.00", "", "122.00",
                [](const QByteArray &xml) {
                    // A private customer has no delivery code of their own, and seven zeros take
                    // its place.
                    EXPECT_EQ(valore(xml, QStringLiteral("CodiceDestinatario")), QStringLiteral("0000000"));
                    // The text searched for includes the line breaks and indentation of the XML,
                    // so it has to follow any change in that layout to keep its meaning.
                    EXPECT_FALSE(xml.contains("<IdFiscaleIVA>\n        <IdPaese>IT</IdPaese>\n        "
                                              "<IdCodice>1234"));
                    // Values come in document order, company first and customer second.
                    EXPECT_EQ(valori(xml, QStringLiteral("CodiceFiscale")),
                              QStringList({QStringLiteral("RSSMRA85T10A562S"), QStringLiteral("RSSMRA80A01H501U")}));
                }},
        CasoXml{"ClienteEsteroSenzaCapItaliano",
                {},
                {{QStringLiteral("Nazione"), QStringLiteral("GB")},
                 {QStringLiteral("PartitaIVA"), QStringLiteral("GB123456789")},
                 {QStringLiteral("CAP"), QStringLiteral("SW1A")},
                 {QStringLiteral("Provincia"), QStringLiteral("LO")},
                 {QStringLiteral("Città"), QStringLiteral("London")},
                 {QStringLiteral("CodiceDestinatario"), QString()},
                 {QStringLiteral("IVA"), QStringLiteral("0")},
                 {QStringLiteral("Natura"), QStringLiteral("N2.1")}},
                [](TDC &dc) { unaRiga(dc, QStringLiteral("2"), QStringLiteral("40")); },
                "80.00", "0.00", "", "80.00",
                [](const QByteArray &xml) {
                    // A customer abroad gets seven X, unlike the zeros used for an Italian one
                    // without a code.
                    EXPECT_EQ(valore(xml, QStringLiteral("CodiceDestinatario")), QStringLiteral("XXXXXXX"));
                    // Index 0 is the company and 1 the customer. A foreign postcode such as SW1A
                    // cannot fit the five digits required, so zeros replace it. If the entry were
                    // absent, value(1) would give an empty string and fail the comparison instead
                    // of reading past the end.
                    EXPECT_EQ(valori(xml, QStringLiteral("CAP")).value(1), QStringLiteral("00000"));
                    EXPECT_EQ(valori(xml, QStringLiteral("Nazione")).value(1), QStringLiteral("GB"));
                    // Index 2 here, because the transmitter's identifier comes before those of
                    // company and customer.
                    EXPECT_EQ(valori(xml, QStringLiteral("IdPaese")).value(2), QStringLiteral("GB"));
                    // The country prefix moves to IdPaese and must not be repeated in the code.
                    EXPECT_EQ(valori(xml, QStringLiteral("IdCodice")).value(2), QStringLiteral("123456789"));
                    EXPECT_EQ(valori(xml, QStringLiteral("Provincia")).size(), 1); // the company's only
                    // Once on the single line and once in the VAT summary.
                    EXPECT_EQ(valori(xml, QStringLiteral("Natura")).size(), 2);
                }},
        // The exchange system delivers to San Marino through its tax office's code.
        CasoXml{"ClienteDiSanMarino",
                {},
                {{QStringLiteral("Nazione"), QStringLiteral("SM")},
                 {QStringLiteral("PartitaIVA"), QStringLiteral("SM03456")},
                 {QStringLiteral("CAP"), QStringLiteral("47890")},
                 {QStringLiteral("Città"), QStringLiteral("San Marino")},
                 {QStringLiteral("CodiceDestinatario"), QString()},
                 {QStringLiteral("IVA"), QStringLiteral("0")},
                 {QStringLiteral("Natura"), QStringLiteral("N3.3")}},
                [](TDC &dc) { unaRiga(dc, QStringLiteral("1"), QStringLiteral("50")); },
                "50.00", "0.00", "", "50.00",
                [](const QByteArray &xml) {
                    EXPECT_EQ(valore(xml, QStringLiteral("CodiceDestinatario")), QStringLiteral("2R4GTO8"));
                    // The prefix is cut but the leading zero stays: the code is text, not a
                    // number.
                    EXPECT_EQ(valori(xml, QStringLiteral("IdCodice")).value(2), QStringLiteral("03456"));
                }},
        // 2 x 512,625 = 1025,25; VAT 225,555 and withholding 205,05: half away from zero.
        CasoXml{"Iva22ConRitenuta20PersonaFisica",
                {{QStringLiteral("TipoRitenuta"), QStringLiteral("RT01")}},
                {{QStringLiteral("Ritenuta"), QStringLiteral("20")}},
                [](TDC &dc) {
                    Riempimento::riga(dc, QStringLiteral("Consulenza"), QString(), QStringLiteral("2"),
                                      QStringLiteral("ore"), QStringLiteral("512,625"));
                },
                "1025.25", "225.56", "205.05", "1250.81",
                [](const QByteArray &xml) {
                    EXPECT_EQ(valore(xml, QStringLiteral("TipoRitenuta")), QStringLiteral("RT01"));
                    EXPECT_EQ(valore(xml, QStringLiteral("AliquotaRitenuta")), QStringLiteral("20.00"));
                    // Not set by this case; the next one replaces it with M.
                    EXPECT_EQ(valore(xml, QStringLiteral("CausalePagamento")), QStringLiteral("A"));
                    EXPECT_EQ(valore(xml, QStringLiteral("Ritenuta")), QStringLiteral("SI"));
                    EXPECT_EQ(valore(xml, QStringLiteral("Quantita")), QStringLiteral("2.00"));
                    // The unit price keeps its third decimal. Rounded to 512.63 it would give
                    // 1025.26 for two, not 1025.25.
                    EXPECT_EQ(valore(xml, QStringLiteral("PrezzoUnitario")), QStringLiteral("512.625"));
                    EXPECT_EQ(valore(xml, QStringLiteral("UnitaMisura")), QStringLiteral("ore"));
                }},
        // 10,25 at 22 % is 2,255: 2,26, where a binary product rounds to 2,25.
        CasoXml{"Iva22ConRitenuta20PersonaGiuridica",
                {{QStringLiteral("TipoRitenuta"), QStringLiteral("RT02")},
                 {QStringLiteral("CausalePagamento"), QStringLiteral("M")}},
                {{QStringLiteral("Ritenuta"), QStringLiteral("20")}},
                [](TDC &dc) { unaRiga(dc, QStringLiteral("1"), QStringLiteral("10,25")); },
                "10.25", "2.26", "2.05", "12.51",
                [](const QByteArray &xml) {
                    EXPECT_EQ(valore(xml, QStringLiteral("TipoRitenuta")), QStringLiteral("RT02"));
                    EXPECT_EQ(valore(xml, QStringLiteral("CausalePagamento")), QStringLiteral("M"));
                }},
        CasoXml{"Iva0NaturaN22ConBolloForfettario",
                {{QStringLiteral("RegimeFiscale"), QStringLiteral("RF19")},
                 {QStringLiteral("IBAN"), QStringLiteral("IT60X0542811101000000123456")},
                 {QStringLiteral("GiorniPagamento"), QStringLiteral("30")}},
                {{QStringLiteral("IVA"), QStringLiteral("0")},
                 {QStringLiteral("Natura"), QStringLiteral("N2.2")},
                 {QStringLiteral("Bollo"), QStringLiteral("2")}},
                [](TDC &dc) { unaRiga(dc, QStringLiteral("1"), QStringLiteral("500")); },
                "500.00", "0.00", "", "500.00",
                [](const QByteArray &xml) {
                    EXPECT_EQ(valore(xml, QStringLiteral("RegimeFiscale")), QStringLiteral("RF19"));
                    // One for the line, one for the VAT summary.
                    EXPECT_EQ(valori(xml, QStringLiteral("Natura")),
                              QStringList({QStringLiteral("N2.2"), QStringLiteral("N2.2")}));
                    EXPECT_EQ(valore(xml, QStringLiteral("BolloVirtuale")), QStringLiteral("SI"));
                    // The stamp duty is declared but not added: total and payment both stay at
                    // 500.00.
                    EXPECT_EQ(valore(xml, QStringLiteral("ImportoBollo")), QStringLiteral("2.00"));
                    // MP05 is the code for a bank transfer; this case supplies an IBAN.
                    EXPECT_EQ(valore(xml, QStringLiteral("ModalitaPagamento")), QStringLiteral("MP05"));
                    // Thirty calendar days from 2024-03-05: 26 reach 31 March, the other four 4
                    // April.
                    EXPECT_EQ(valore(xml, QStringLiteral("DataScadenzaPagamento")), QStringLiteral("2024-04-04"));
                    EXPECT_EQ(valore(xml, QStringLiteral("ImportoPagamento")), QStringLiteral("500.00"));
                }},
        // 3 x 33,333 = 99,999: 100,00 on the line, as printed.
        CasoXml{"Iva10",
                {},
                {{QStringLiteral("IVA"), QStringLiteral("10")}},
                [](TDC &dc) { unaRiga(dc, QStringLiteral("3"), QStringLiteral("33,333")); },
                "100.00", "10.00", "", "110.00",
                [](const QByteArray &xml) {
                    EXPECT_EQ(valore(xml, QStringLiteral("AliquotaIVA")), QStringLiteral("10.00"));
                    // Left unrounded, since 3 x 33.33 would make 99.99 rather than 100.00.
                    EXPECT_EQ(valore(xml, QStringLiteral("PrezzoUnitario")), QStringLiteral("33.333"));
                    // The nature code belongs to lines at 0 % and must be absent at any other
                    // rate.
                    EXPECT_FALSE(xml.contains("<Natura>"));
                }},
        CasoXml{"ClienteRaggiuntoPerPec",
                {},
                {{QStringLiteral("CodiceDestinatario"), QString()},
                 {QStringLiteral("PEC"), QStringLiteral("alfa@pec.alfa.it")}},
                [](TDC &dc) { unaRiga(dc, QStringLiteral("1"), QStringLiteral("1")); },
                "1.00", "0.22", "", "1.22",
                [](const QByteArray &xml) {
                    // The zeros are needed beside the PEC address, not instead of it.
                    EXPECT_EQ(valore(xml, QStringLiteral("CodiceDestinatario")), QStringLiteral("0000000"));
                    EXPECT_EQ(valore(xml, QStringLiteral("PECDestinatario")), QStringLiteral("alfa@pec.alfa.it"));
                }},
        // 1,01 + 1,02 + ... + 1,60 = 78,30; VAT 17,226.
        CasoXml{"SessantaRigheEUnaVuota",
                {},
                {},
                [](TDC &dc) {
                    for (int i = 1; i <= 60; ++i)
                        unaRiga(dc, QStringLiteral("1"), QStringLiteral("1,%1").arg(i, 2, 10, QLatin1Char('0')));
                    // A row with every field empty, which must leave no trace in the XML.
                    Riempimento::riga(dc, QString(), QString(), QString(), QString(), QString());
                },
                "78.30", "17.23", "", "95.53",
                [](const QByteArray &xml) {
                    // Sixty numbers ending in 60: the blank row is neither sent nor counted.
                    EXPECT_EQ(valori(xml, QStringLiteral("NumeroLinea")).size(), 60);
                    EXPECT_EQ(valori(xml, QStringLiteral("NumeroLinea")).last(), QStringLiteral("60"));
                }},
        CasoXml{"DescrizioniConCaratteriDaProteggere",
                {{QStringLiteral("Denominazione"), QStringLiteral("Bianchi & Figli <Officina> – più")}},
                {{QStringLiteral("Commenti"), QStringLiteral("Pagamento a 30 gg\r\ngrazie & arrivederci")}},
                [](TDC &dc) {
                    Riempimento::riga(dc, QStringLiteral("Viti & bulloni"), QStringLiteral("M8 <zincate> perché"),
                                      QStringLiteral("1"), QStringLiteral("pz"), QStringLiteral("10"));
                    // A price of 0 does not make a row blank. With only the second part of the
                    // description given, no separator may be left in front of it.
                    Riempimento::riga(dc, QString(), QStringLiteral("Sconto di 5 € già applicato"),
                                      QStringLiteral("1"), QString(), QStringLiteral("0"));
                },
                "10.00", "2.20", "", "12.20",
                [](const QByteArray &xml) {
                    // The two parts are joined by a hyphen, and markup characters are escaped
                    // exactly once. Accented letters stay as they are.
                    EXPECT_TRUE(xml.contains("<Descrizione>Viti &amp; bulloni - M8 &lt;zincate&gt; perché</Descrizione>"))
                        << xml.toStdString();
                    // The schema admits only Latin-1 characters in these texts. The euro sign lies
                    // outside that range and becomes EUR, and the long dash in the company name
                    // becomes a hyphen.
                    EXPECT_TRUE(xml.contains("<Descrizione>Sconto di 5 EUR già applicato</Descrizione>"));
                    EXPECT_TRUE(xml.contains("<Denominazione>Bianchi &amp; Figli &lt;Officina&gt; - più</Denominazione>"));
                    // The line break, CR and LF together, becomes a single space. The expected
                    // text holds &amp; because valore returns the content still escaped.
                    EXPECT_EQ(valore(xml, QStringLiteral("Causale")),
                              QStringLiteral("Pagamento a 30 gg grazie &amp; arrivederci"));
                }},
        CasoXml{"ImportoDiDodiciMilioni",
                {},
                {},
                [](TDC &dc) { unaRiga(dc, QStringLiteral("1"), QStringLiteral("12345670")); },
                "12345670.00", "2716047.40", "", "15061717.40"}));

// A suite of its own for tests that run once, sharing the store and locale of FatturaXml. They
// have no parameter, so GetParam() must not be called in them.
class ProblemiXml : public FatturaXml
{
};

// Puts many mistakes in one invoice to show that checking goes on after the first. The comparison
// fixes wording and order: company, customer, then lines.
TEST_F(ProblemiXml, OgniProblemaEElencatoInItaliano)
{
    Riempimento::ditta(dc, unisci(dittaTipica(), {{QStringLiteral("PartitaIVA"), QString()},
                                                  {QStringLiteral("CAP"), QStringLiteral("2012")}}));
    // The last digit of a partita IVA is a check digit. For 1234567890 the sum is 47, so it should
    // be 3, and the 0 here is wrong.
    Riempimento::testata(dc, unisci(clienteTipico(), {{QStringLiteral("PartitaIVA"), QStringLiteral("12345678900")},
                                                      {QStringLiteral("CAP"), QString()},
                                                      {QStringLiteral("CodiceDestinatario"), QString()},
                                                      {QStringLiteral("Ritenuta"), QStringLiteral("20")},
                                                      {QStringLiteral("IVA"), QStringLiteral("0")}}));
    // Quantity and price make this a real row, so its missing description is reported, with rows
    // counted from 1.
    Riempimento::riga(dc, QString(), QString(), QStringLiteral("1"), QString(), QStringLiteral("5"));
    EXPECT_EQ(FatturaElettronica::problemi(dc),
              QStringList({QStringLiteral("Manca la partita IVA della ditta"),
                           QStringLiteral("CAP della ditta non valido (deve avere 5 cifre)"),
                           QStringLiteral("Partita IVA del cliente non valida (cifra di controllo errata)"),
                           QStringLiteral("Manca il CAP del cliente"),
                           QStringLiteral("Manca il codice destinatario o la PEC del cliente"),
                           QStringLiteral("Con IVA 0% occorre indicare la natura dell'operazione"),
                           QStringLiteral("Manca il tipo di ritenuta nei dati della ditta (RT01 o RT02)"),
                           QStringLiteral("Manca la descrizione della riga 1")}));
}

// Blank rows are skipped before the count, so the only complaint is that nothing is left to send,
// not a missing description.
TEST_F(ProblemiXml, UnaFatturaDiSoleRigheVuoteERifiutata)
{
    Riempimento::ditta(dc, dittaTipica());
    Riempimento::testata(dc, clienteTipico());
    Riempimento::riga(dc, QString(), QString(), QString(), QString(), QString());
    EXPECT_EQ(FatturaElettronica::problemi(dc), QStringList({QStringLiteral("La fattura non ha righe da trasmettere")}));
}

// The XML depends only on the stored data and the progressive number passed in. A time stamp or an
// unstable order of elements would break this.
TEST_F(ProblemiXml, GliStessiDatiDannoGliStessiByte)
{
    Riempimento::ditta(dc, dittaTipica());
    Riempimento::testata(dc, clienteTipico());
    unaRiga(dc, QStringLiteral("1"), QStringLiteral("3,5"));
    const QByteArray primo = FatturaElettronica::xml(dc, QStringLiteral("00001"));
    EXPECT_EQ(FatturaElettronica::xml(dc, QStringLiteral("00001")), primo);
    EXPECT_TRUE(primo.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    const QByteArray secondo = FatturaElettronica::xml(dc, QStringLiteral("00002"));
    EXPECT_NE(secondo, primo);
    // Turning the second number back into the first must restore the first document, so nothing
    // else may differ. The copy is needed because replace() changes its object in place.
    EXPECT_EQ(QByteArray(secondo).replace("00002", "00001"), primo);
}

// Five places with the digits 0 to 9 and then A to Z.
TEST(ProgressivoInvio, ContaInBaseTrentasei)
{
    using FatturaElettronica::progressivoSuccessivo;
    // No previous number: counting starts at 1, not 0.
    EXPECT_EQ(progressivoSuccessivo(QString()), QStringLiteral("00001"));
    EXPECT_EQ(progressivoSuccessivo(QStringLiteral("00009")), QStringLiteral("0000A"));
    EXPECT_EQ(progressivoSuccessivo(QStringLiteral("0000Z")), QStringLiteral("00010"));
    // The carry runs through four places: 1679615 + 1 = 1679616, which is 36 to the fourth power.
    EXPECT_EQ(progressivoSuccessivo(QStringLiteral("0ZZZZ")), QStringLiteral("10000"));
    // After the highest value counting wraps to 00001, skipping 00000.
    EXPECT_EQ(progressivoSuccessivo(QStringLiteral("ZZZZZ")), QStringLiteral("00001"));
    // Text that is not a valid number restarts the count instead of failing.
    EXPECT_EQ(progressivoSuccessivo(QStringLiteral("abc")), QStringLiteral("00001"));
}

} // namespace
