// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own check against the official schema, set against xmllint's verdict on the
// same bytes.
#include "fatturaelettronica/AmbienteFatturaElettronica.h"
#include "fatturaelettronica/FatturaElettronica.h"
#include "fatturaelettronica/ValidazioneSchema.h"

namespace {

// Builds one valid invoice, damages it with a single text replacement and compares the first error
// of the built-in schema check with the expected element, path, value and reason. The same bytes
// are also written to disk for the external validator, so a disagreement between the two shows up.
// The fixture supplies a temporary folder, the data tables and the Italian number format that
// filling them relies on. A last test fixes the full message shown to the user.
struct Alterazione
{
    const char *nome;
    // Text to find and its replacement; an empty replacement deletes the text.
    QByteArray da, a;
    QString elemento, percorso, valore, motivo; // empty elemento: the file as a whole
};
void PrintTo(const Alterazione &c, std::ostream *os) { *os << c.nome; }

// Serves TEST_F as well as TEST_P, but GetParam() may be called only from TEST_P: the plain tests
// have no parameter.
class ValidazioneSchema : public ::testing::TestWithParam<Alterazione>
{
protected:
    // The locale is global state: "37,5" below needs the decimal comma, and the destructor puts
    // the setting back so that later tests do not inherit it.
    ValidazioneSchema() { FormeTesto::impostaLocale(QLocale(QLocale::Italian, QLocale::Italy)); }
    ~ValidazioneSchema() override { FormeTesto::impostaLocale(std::nullopt); }

    QByteArray fatturaValida()
    {
        Riempimento::ditta(dc, dittaTipica());
        Riempimento::testata(dc, clienteTipico());
        // 2 hours at 37.5 make 75; the document total of 91.50 expected in the table below is 75 x
        // 1.22.
        Riempimento::riga(dc, QStringLiteral("Lavoro"), QStringLiteral("Manutenzione"), QStringLiteral("2"),
                          QStringLiteral("ore"), QStringLiteral("37,5"));
        // EXPECT and not ASSERT, because ASSERT needs a function returning void.
        EXPECT_EQ(FatturaElettronica::problemi(dc), QStringList());
        return FatturaElettronica::xml(dc, QStringLiteral("00001"));
    }
    QString suFile(const QByteArray &xml)
    {
        const QString file = dir.filePath(QStringLiteral("f.xml"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(xml);
        // The local QFile is destroyed on return, which flushes and closes it before the caller
        // hands the path on.
        return file;
    }

    QTemporaryDir dir;
    // Declared after dir because its initialiser uses dir.path(); it is also destroyed first,
    // before the folder is removed.
    TDC dc{dir.path() + u'/'};
};

TEST_F(ValidazioneSchema, UnaFatturaValidaPassaELoSchemaNonLeggeNullaFuoriDalProgramma)
{
    const QByteArray xml = fatturaValida();
    ASSERT_TRUE(erroriSchema(suFile(xml)).isEmpty());
    // Compiled from the resources alone, whatever the current folder holds.
    const QString prima = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const auto errori = FatturaElettronica::erroriSchema(xml);
    // The current folder belongs to the whole process, so it is restored before anything is
    // checked.
    QDir::setCurrent(prima);
    EXPECT_TRUE(errori.isEmpty()) << errori.value(0).dettaglio.toStdString();
}

TEST_P(ValidazioneSchema, UnFileAlteratoERifiutatoCitandoLElemento)
{
    const Alterazione &c = GetParam();
    QByteArray xml = fatturaValida();
    // Without this a text that no longer occurs would leave the invoice valid, and the failure
    // would point at the validator instead of the table.
    ASSERT_TRUE(xml.contains(c.da));
    xml.replace(c.da, c.a);
    EXPECT_FALSE(erroriSchema(suFile(xml)).isEmpty()) << "xmllint rejects it too";

    const QList<FatturaElettronica::ErroreSchema> errori = FatturaElettronica::erroriSchema(xml);
    ASSERT_FALSE(errori.isEmpty());
    // One alteration may raise several errors; only the first is pinned down.
    const FatturaElettronica::ErroreSchema &e = errori.first();
    EXPECT_EQ(e.elemento, c.elemento);
    EXPECT_EQ(e.percorso, c.percorso);
    EXPECT_EQ(e.valore, c.valore);
    EXPECT_EQ(e.motivo, c.motivo);
    EXPECT_GT(e.riga, 0);
    EXPECT_FALSE(e.dettaglio.isEmpty());
}

// Paths carry no namespace prefix, although the root tag is written as p:FatturaElettronica. The
// closing slash lets a child's name be appended.
const QString kGenerali = QStringLiteral("FatturaElettronica/FatturaElettronicaBody/DatiGenerali/DatiGeneraliDocumento/");
const QString kCliente = QStringLiteral("FatturaElettronica/FatturaElettronicaHeader/CessionarioCommittente/");

// The error names the element where validation stops, not always the one altered: with Numero
// deleted, the next sibling, ImportoTotaleDocumento, is the one out of place. Values sit just past
// a limit, such as 1969-12-31 or 81 letters where 80 are allowed. When the closing root tag goes,
// no element can be blamed, so those fields stay empty.
INSTANTIATE_TEST_SUITE_P(
    Casi, ValidazioneSchema,
    ::testing::Values(
        Alterazione{"DataPrimaDel1970", "<Data>2024-03-05</Data>", "<Data>1969-12-31</Data>", "Data",
                    kGenerali + "Data", "1969-12-31", "valore fuori dai limiti ammessi"},
        Alterazione{"DenominazioneTroppoLunga", "<Denominazione>Alfa srl</Denominazione>",
                    "<Denominazione>" + QByteArray(81, 'A') + "</Denominazione>", "Denominazione",
                    kCliente + "DatiAnagrafici/Anagrafica/Denominazione", QString(81, u'A'),
                    "lunghezza o caratteri non ammessi"},
        Alterazione{"ProvinciaMinuscola", "<Provincia>TO</Provincia>", "<Provincia>to</Provincia>", "Provincia",
                    kCliente + "Sede/Provincia", "to", "lunghezza o caratteri non ammessi"},
        Alterazione{"TipoDocumentoIgnoto", "<TipoDocumento>TD01</TipoDocumento>",
                    "<TipoDocumento>TD99</TipoDocumento>", "TipoDocumento", kGenerali + "TipoDocumento", "TD99",
                    "valore non previsto"},
        Alterazione{"NumeroMancante", "<Numero>7</Numero>", "", "ImportoTotaleDocumento",
                    kGenerali + "ImportoTotaleDocumento", "91.50", "elemento mancante, in più o fuori posto"},
        Alterazione{"VersioneSbagliata", "versione=\"FPR12\"", "versione=\"FPA99\"", "FatturaElettronica",
                    "FatturaElettronica", "", "valore non previsto"},
        Alterazione{"NonBenFormato", "</p:FatturaElettronica>", "", "", "", "", "file XML non ben formato"}));

TEST_F(ValidazioneSchema, IlMessaggioNominaLElementoEChiedeDiSegnalarlo)
{
    QByteArray xml = fatturaValida();
    xml.replace("<Data>2024-03-05</Data>", "<Data>1969-12-31</Data>");
    const auto errori = FatturaElettronica::erroriSchema(xml);
    ASSERT_FALSE(errori.isEmpty());
    // The count and the technical detail come from the actual errors: three errors would add " (e
    // altri 2)", a single one nothing. Passing the three texts to one arg() call keeps a % inside
    // the detail from being taken as a placeholder.
    const QString atteso =
        QStringLiteral("La fattura elettronica non è stata scritta: il file preparato non rispetta il tracciato "
                       "ufficiale FatturaPA 1.2.2.\n\n"
                       "Elemento: Data\nPosizione: %1Data\nValore: \"1969-12-31\"\n"
                       "Problema: valore fuori dai limiti ammessi%2\n"
                       "Dettaglio tecnico: %3\n\n"
                       "Si tratta di un errore del programma: per favore segnalarlo agli sviluppatori di Velbora, "
                       "allegando questo messaggio.")
            .arg(kGenerali,
                 errori.size() > 1 ? QStringLiteral(" (e altri %1)").arg(errori.size() - 1) : QString(),
                 errori.first().dettaglio);
    EXPECT_EQ(FatturaElettronica::messaggioSchema(errori), atteso);
}

} // namespace
