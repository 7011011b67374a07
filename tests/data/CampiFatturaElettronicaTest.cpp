// SPDX-License-Identifier: GPL-3.0-or-later
// Files written before the electronic invoice fields existed load with those fields empty,
// and the next save writes them.
#include "modulodati/TDC.h"
#include "data/TableFile.h"
#include "platform/FormeTesto.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The fields of each table as files had them before, in their order.
QList<FieldDef> vecchiCampi(const QList<FieldDef> &attuali, int quanti) { return attuali.mid(0, quanti); }

// One table to check. `campi` gives its present fields, the first `campiVecchi` of them are the
// ones old files had, and `nuovi` names fields that came later. `tabella` is a pointer to member,
// so the test can apply it to a data module of its own.
struct Caso
{
    const char *nome;
    Table TDC::*tabella;
    QList<FieldDef> (*campi)();
    int campiVecchi;
    QStringList nuovi;
};
// GoogleTest finds this by argument-dependent lookup and prints the table's name for a case
// instead of its raw bytes.
void PrintTo(const Caso &c, std::ostream *os) { *os << c.nome; }

class FileVecchi : public ::testing::TestWithParam<Caso>
{
protected:
    // The locale is a setting of the whole process: it is fixed here so that results do not depend
    // on the machine, and the destructor clears it for the tests that follow.
    FileVecchi() { FormeTesto::impostaLocale(QLocale(QLocale::Italian, QLocale::Italy)); }
    ~FileVecchi() override { FormeTesto::impostaLocale(std::nullopt); }
    QTemporaryDir dir;
};

TEST_P(FileVecchi, SiCaricanoConICampiNuoviVuotiESalvandoliLiScrivono)
{
    const Caso &c = GetParam();
    const QString vecchio = dir.filePath(QStringLiteral("vecchio.DAT"));
    {
        Table t(QStringLiteral("Vecchia"));
        // Only the leading fields go into the file; for Ditta, that is the first 10. Field 0 is
        // Denominazione in all three tables, which lets the test fill it by position.
        t.setFields(vecchiCampi(c.campi(), c.campiVecchi));
        t.append();
        t.field(0).setAsString(QStringLiteral("Alfa srl"));
        t.post();
        t.saveToFile(vecchio);
    }
    TDC dc(dir.path() + u'/');
    Table &t = dc.*c.tabella;
    QString errore;
    ASSERT_TRUE(TableFile::load(t, vecchio, &errore)) << errore.toStdString();
    // Loading must leave the table with its full present field list, not cut down to the fields
    // found in the file.
    ASSERT_EQ(fieldNames(t.fields()), fieldNames(c.campi()));
    ASSERT_EQ(t.rowCount(), 1);
    t.first();
    EXPECT_EQ(t.field(0).asString(), QStringLiteral("Alfa srl"));
    // Null is asked for, not merely an empty text: the file had no value to give.
    for (const QString &nome : c.nuovi)
        EXPECT_TRUE(t.fieldByName(nome).isNull()) << nome.toStdString();

    // A new value in a new field survives a save and a load in another data module.
    t.edit();
    t.fieldByName(c.nuovi.first()).setAsString(QStringLiteral("X"));
    t.post();
    const QString nuovo = dir.filePath(QStringLiteral("nuovo.DAT"));
    t.saveToFile(nuovo);
    // This table is given no fields of its own, so the names compared below can only come from the
    // file. That shows the save wrote the new fields as well.
    Table letta(QStringLiteral("Letta"));
    ASSERT_TRUE(TableFile::load(letta, nuovo, &errore)) << errore.toStdString();
    EXPECT_EQ(fieldNames(letta.fields()), fieldNames(c.campi()));
    letta.first();
    EXPECT_EQ(letta.fieldByName(c.nuovi.first()).asString(), QStringLiteral("X"));
    EXPECT_EQ(letta.field(0).asString(), QStringLiteral("Alfa srl"));
}

// The counts 10, 8 and 14 describe files already written. A field added later belongs in the list
// of new names and must not raise them.
INSTANTIATE_TEST_SUITE_P(
    Tabelle, FileVecchi,
    ::testing::Values(
        Caso{"Ditta", &TDC::TabellaDitta, &TDC::campiDitta, 10,
             {QStringLiteral("RegimeFiscale"), QStringLiteral("Nazione"), QStringLiteral("TipoRitenuta"),
              QStringLiteral("CausalePagamento"), QStringLiteral("IBAN"), QStringLiteral("ModalitaPagamento"),
              QStringLiteral("GiorniPagamento")}},
        Caso{"Clienti", &TDC::TabellaClienti, &TDC::campiClienti, 8,
             {QStringLiteral("CodiceDestinatario"), QStringLiteral("PEC"), QStringLiteral("Nazione")}},
        Caso{"ClienteInFattura", &TDC::TabellaClienteInFattura, &TDC::campiClienteInFattura, 14,
             {QStringLiteral("CodiceDestinatario"), QStringLiteral("PEC"), QStringLiteral("Nazione"),
              QStringLiteral("Natura"), QStringLiteral("Bollo")}}));

TEST(CampiFatturaElettronica, LeTabelleTengonoICampiDiPrimaNelLoroOrdine)
{
    // Only the first `n` fields are compared, so fields may be added at the end, but inserting,
    // renaming or reordering one among the old ones fails.
    const auto nomi = [](const QList<FieldDef> &f, int n) { return fieldNames(f.mid(0, n)).join(u','); };
    EXPECT_EQ(nomi(TDC::campiDitta(), 10),
              QStringLiteral("Denominazione,CodiceFiscale,PartitaIVA,Indirizzo,Città,CAP,Provincia,NumeroTelefono,"
                             "NumeroFax,IndirizzoMail"));
    EXPECT_EQ(nomi(TDC::campiClienti(), 8),
              QStringLiteral("Denominazione,CodiceFiscale,PartitaIVA,Indirizzo,Città,CAP,Provincia,IndirizzoMail"));
    EXPECT_EQ(nomi(TDC::campiClienteInFattura(), 14),
              QStringLiteral("Denominazione,CodiceFiscale,PartitaIVA,Indirizzo,Città,CAP,Provincia,IndirizzoMail,"
                             "IVA,Ritenuta,Acconto,Numero,Data,Commenti"));
    // The invoice lines have no case in the suite above; only the order of their fields is fixed,
    // here.
    EXPECT_EQ(nomi(TDC::campiArticoliInFattura(), 7),
              QStringLiteral("Nome,Descrizione,Quantita,Misura,Prezzo,Valuta,Importo"));
}

TEST(CampiFatturaElettronica, LoStrumentoDiSupportoLeggeIFileNuovi)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ditta.DAT"));
    Table t(QStringLiteral("Ditta"));
    t.setFields(TDC::campiDitta());
    t.append();
    t.fieldByName(QStringLiteral("RegimeFiscale")).setAsString(QStringLiteral("RF19"));
    t.post();
    t.saveToFile(path);
    QProcess p;
    // Runs the separate tool on a file saved with the present fields, so it has to cope with
    // columns older files lack.
    p.start(QStringLiteral(VELBORA_BINARY_DIR "/velbora-tabella"), {QStringLiteral("dump"), path});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("RegimeFiscale\tString\t4"))) << out.toStdString();
    // The tabs on both sides make RF19 a whole cell, not part of a longer value. It has neighbours
    // on both sides because RegimeFiscale comes after the ten old fields and before other new
    // ones.
    EXPECT_TRUE(out.contains(QStringLiteral("\tRF19\t"))) << out.toStdString();
}

} // namespace
