// SPDX-License-Identifier: GPL-3.0-or-later
// The receipts of the exchange system: checked against its messages schema (built into the
// program with the signature schema it imports) and read.
#include "fatturaelettronica/InviiSdi.h"
#include "fatturaelettronica/ValidazioneSchema.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Reads stored receipts of three kinds, delivery, rejection and failed delivery, and checks both
// the schema verdict and the fields taken from them. A fixture is loaded as raw bytes, validated,
// then parsed into a receipt from which the status and error texts are derived. The second test
// damages a good receipt in memory and expects both steps to refuse it. A fixture that cannot be
// opened comes back as an empty array, so callers have to rule that out before trusting a result.
QByteArray ricevuta(const char *nome)
{
    QFile f(QStringLiteral(VELBORA_SOURCE_DIR "/tests/fixtures/sdi/") + QString::fromLatin1(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(RicevuteSdi, LeRicevuteDiProvaRispettanoLoSchemaESiLeggono)
{
    using T = InviiSdi::Ricevuta::Tipo;
    const struct
    {
        const char *file;
        T tipo;
        const char *stato;
        int errori;
    } casi[] = {{"IT01234567897_00001_RC_001.xml", T::Consegna, "Consegnata", 0},
                {"IT01234567897_00001_NS_001.xml", T::Scarto, "Scartata", 2},
                {"IT01234567897_00001_MC_001.xml", T::MancataConsegna, "Non consegnata", 0}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.file);
        const QByteArray xml = ricevuta(c.file);
        ASSERT_FALSE(xml.isEmpty());
        // Checked on its own before reading, so that a schema failure shows the validator's detail
        // and not just a refused receipt.
        const auto errori = FatturaElettronica::erroriSchemaMessaggi(xml);
        EXPECT_TRUE(errori.isEmpty()) << (errori.isEmpty() ? std::string() : errori.first().dettaglio.toStdString());
        QString motivo;
        const auto r = InviiSdi::leggiRicevuta(xml, &motivo);
        // Must stop the test here: the lines below dereference r.
        ASSERT_TRUE(r) << motivo.toStdString();
        EXPECT_EQ(r->tipo, c.tipo);
        EXPECT_EQ(InviiSdi::stato(*r).toStdString(), c.stato);
        // The file's own name, not the one of RiferimentoArchivio or Destinatario.
        EXPECT_EQ(r->nomeFile.toStdString(), "IT01234567897_00001.xml");
        EXPECT_EQ(r->identificativo.toStdString(), "111222333");
        EXPECT_EQ(r->data.date(), QDate(2024, 3, 6));
        EXPECT_EQ(r->errori.size(), c.errori);
    }
    // The caller may pass no place for the reason. The two errors come out one per line, with no
    // line break after the last.
    const auto scarto = InviiSdi::leggiRicevuta(ricevuta("IT01234567897_00001_NS_001.xml"), nullptr);
    ASSERT_TRUE(scarto);
    EXPECT_EQ(InviiSdi::testoErrori(*scarto).toStdString(),
              "- Fattura duplicata (codice 00404)\n- 1.4.1.1.2 IdCodice non valido : 01234567890 (codice 00305)");
}

// The schema is really applied: a receipt without its signature, or with an element of the
// wrong kind, is not taken.
TEST(RicevuteSdi, UnFileCheLoSchemaRifiutaNonSiLegge)
{
    QByteArray senzaFirma = ricevuta("IT01234567897_00001_RC_001.xml");
    // The tag is left open so that attributes after the name do not matter; the first match is the
    // outer element, ahead of ds:SignatureValue inside it.
    const qsizetype inizio = senzaFirma.indexOf("<ds:Signature");
    const qsizetype fine = senzaFirma.indexOf("</ds:Signature>") + qsizetype(strlen("</ds:Signature>"));
    // Also catches an unreadable fixture, where indexOf gives -1.
    ASSERT_GT(inizio, 0);
    // The whole element goes, closing tag included, so the XML stays well formed and only the
    // schema can object.
    senzaFirma.remove(inizio, fine - inizio);
    QByteArray identificativo = ricevuta("IT01234567897_00001_RC_001.xml");
    identificativo.replace("<IdentificativoSdI>111222333<", "<IdentificativoSdI>abc<");
    // Four depths of failure: a required element absent, a value of the wrong type, a foreign root
    // element, and text that is not XML.
    for (const QByteArray &xml : {senzaFirma, identificativo, QByteArray("<?xml version=\"1.0\"?><Fattura/>"),
                                  QByteArray("non xml")}) {
        EXPECT_FALSE(FatturaElettronica::erroriSchemaMessaggi(xml).isEmpty()) << xml.left(80).toStdString();
        QString motivo;
        EXPECT_FALSE(InviiSdi::leggiRicevuta(xml, &motivo));
        EXPECT_TRUE(motivo.startsWith(QStringLiteral("il file non è una ricevuta dello SdI"))) << motivo.toStdString();
    }
}

} // namespace
