// SPDX-License-Identifier: GPL-3.0-or-later
#include "modulodati/TDC.h"
#include "data/Table.h"
#include "platform/Errore.h"
#include "platform/FormeTesto.h"

#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Gives UTF-8, so accented texts compare with the narrow literals here and read well in a failure
// message. A null and an empty QString both come out as "", so tests that care about the
// difference ask isNull() as well.
std::string s(const QString &q) { return q.toStdString(); }

// The message an operation fails with, or "" when it does not fail.
template <class F> std::string failure(F &&f)
{
    // Just Errore is turned into text. Another exception passes through and ends the test as a
    // failure, and an Errore with an empty message would look like success.
    try {
        f();
    } catch (const Errore &e) {
        return s(e.messaggio());
    }
    return {};
}

// Tables of one data module worked on in memory. GoogleTest builds a new fixture for each test, so
// every test starts with its own dc and empty tables, and rows or sort orders set in one test do
// not reach the next.
class TableTest : public ::testing::Test
{
protected:
    // The expected texts depend on this locale: "12,5" is read as twelve and a half and 1234567.89
    // is written with a comma. The setting lives outside the fixture, so TearDown has to take it
    // back for the tests that follow in the same process.
    void SetUp() override { FormeTesto::impostaLocale(QLocale(QLocale::Italian, QLocale::Italy)); }
    void TearDown() override { FormeTesto::impostaLocale(std::nullopt); }

    // Leaves the new row current and the table out of edit mode, which the tests on messages and
    // on the data source rely on. The other fields are left unset.
    void addCliente(const QString &name)
    {
        dc.TabellaClienti.append();
        dc.TabellaClienti.fieldByName(QStringLiteral("Denominazione")).setAsString(name);
        dc.TabellaClienti.post();
    }
    // Takes the table as a parameter because the sort tests fill two of them. ImportoTotale and
    // the rest stay null, which matters where the amount is part of the sort key.
    void addFattura(Table &t, const QString &name, int number)
    {
        t.append();
        t.fieldByName(QStringLiteral("Denominazione")).setAsString(name);
        t.fieldByName(QStringLiteral("Fattura")).setAsInteger(number);
        t.post();
    }
    // Reads through the cursor rather than by row index, so it checks the order first() and next()
    // give. It moves the current row and leaves the table at eof.
    std::vector<std::pair<QString, int>> traverse(Table &t)
    {
        std::vector<std::pair<QString, int>> out;
        for (t.first(); !t.eof(); t.next())
            out.emplace_back(t.fieldByName(QStringLiteral("Denominazione")).asString(),
                             t.fieldByName(QStringLiteral("Fattura")).asInteger());
        return out;
    }

    TDC dc{QStringLiteral("/nonexistent/")};
};

TEST_F(TableTest, TheDataModuleHasItsSevenTablesWithTheirFieldsInOrder)
{
    // Joining the names makes their order count: a field added, lost or swapped changes the
    // string, and the failure shows both lists whole.
    auto names = [](const Table &t) {
        QStringList n;
        for (const FieldDef &d : t.fields())
            n << d.name;
        return n.join(u',');
    };
    EXPECT_EQ(s(names(dc.TabellaDitta)), "Denominazione,CodiceFiscale,PartitaIVA,Indirizzo,Città,CAP,Provincia,"
                                         "NumeroTelefono,NumeroFax,IndirizzoMail,RegimeFiscale,Nazione,TipoRitenuta,"
                                         "CausalePagamento,IBAN,ModalitaPagamento,GiorniPagamento,CassaPrevidenziale,"
                                         "AliquotaCassa,CassaRitenuta,LegendaForfettario,LegendaRitenutaForfettario");
    EXPECT_EQ(s(names(dc.TabellaClienti)), "Denominazione,CodiceFiscale,PartitaIVA,Indirizzo,Città,CAP,Provincia,"
                                           "IndirizzoMail,CodiceDestinatario,PEC,Nazione");
    EXPECT_EQ(s(names(dc.TabellaArticoli)), "Nome,Descrizione,Misura,Prezzo,IVA");
    EXPECT_EQ(s(names(dc.TabellaClienteInFattura)),
              "Denominazione,CodiceFiscale,PartitaIVA,Indirizzo,Città,CAP,Provincia,IndirizzoMail,IVA,Ritenuta,"
              "Acconto,Numero,Data,Commenti,CodiceDestinatario,PEC,Nazione,Natura,Bollo,TipoDocumento,"
              "NumeroCollegata,DataCollegata,CassaPrevidenziale,AliquotaCassa,CassaRitenuta");
    EXPECT_EQ(s(names(dc.TabellaArticoliInFattura)),
              "Nome,Descrizione,Quantita,Misura,Prezzo,Valuta,Importo,IVA,Natura");
    EXPECT_EQ(s(names(dc.TabellaFatture)), "Fattura,Data,Denominazione,ImportoTotale,IVA,Ritenuta,Acconto,"
                                           "TipoDocumento,ImportoIVA,RiepilogoIVA,ImportoRitenuta");
    EXPECT_EQ(s(names(dc.TabellaFattureReport)), s(names(dc.TabellaFatture)));
    // Field 2 is Quantita, whose display name differs from its name. Messages and column headers
    // use the display name, while fieldByName is called with "Quantita".
    EXPECT_EQ(s(dc.TabellaArticoliInFattura.fields()[2].displayName()), "QUANTc");
    // Counting from 0, field 13 is Commenti, so a field inserted before it also breaks this check.
    EXPECT_EQ(dc.TabellaClienteInFattura.fields()[13].size, 512);
    // An empty table is at eof from the start, so a loop over it never runs its body.
    for (Table *t : dc.tabelle())
        EXPECT_TRUE(t->isEmpty() && t->eof()) << s(t->name());
}

TEST_F(TableTest, SettingFromTextCutsConvertsAndReportsWithTheDisplayName)
{
    Table &c = dc.TabellaClienteInFattura;
    c.append();
    // Six characters go in and five are read back below, "00123". The leading zeros stay because
    // the field holds text, not a number.
    c.fieldByName(QStringLiteral("CAP")).setAsString(QStringLiteral("001234"));
    c.fieldByName(QStringLiteral("Provincia")).setAsString(QString::fromUtf16(u"M\0I", 3));
    c.fieldByName(QStringLiteral("CodiceFiscale")).setAsString(QString());
    // The same null QString as for CodiceFiscale, with another result: a text field becomes empty
    // but not null, a number field becomes null.
    c.fieldByName(QStringLiteral("IVA")).setAsString(QString());
    c.fieldByName(QStringLiteral("Ritenuta")).setAsString(QStringLiteral("20"));
    // The field already holds 20 when this fails. The conversion must succeed before the value is
    // replaced, so 20 is still there after the post.
    EXPECT_EQ(failure([&] { c.fieldByName(QStringLiteral("Ritenuta")).setAsString(QStringLiteral("x")); }),
              "'x' is not a valid floating point value for field 'Ritenuta'");
    // "1,5" would be a good number in this locale, but Numero takes integers and refuses it rather
    // than rounding.
    EXPECT_EQ(failure([&] { c.fieldByName(QStringLiteral("Numero")).setAsString(QStringLiteral("1,5")); }),
              "'1,5' is not a valid integer value for field 'Numero'");
    EXPECT_EQ(failure([&] { c.fieldByName(QStringLiteral("Data")).setAsString(QStringLiteral("32/01/2024")); }),
              "'32/01/2024' is not a valid date");
    // The three failures leave the row in edit mode, so it can still be posted with the values
    // that were accepted.
    c.post();

    EXPECT_EQ(s(c.fieldByName(QStringLiteral("CAP")).asString()), "00123");
    EXPECT_EQ(s(c.fieldByName(QStringLiteral("Provincia")).asString()), "M");
    EXPECT_FALSE(c.fieldByName(QStringLiteral("CodiceFiscale")).isNull()); // empty text, not null
    EXPECT_TRUE(c.fieldByName(QStringLiteral("IVA")).isNull());
    // A null number reads as 0 and as "", so isNull() is the way to tell a missing rate from a
    // rate of 0.
    EXPECT_EQ(c.fieldByName(QStringLiteral("IVA")).asFloat(), 0);
    EXPECT_EQ(s(c.fieldByName(QStringLiteral("IVA")).asString()), "");
    EXPECT_EQ(c.fieldByName(QStringLiteral("Ritenuta")).asFloat(), 20); // kept through the failures

    Table &a = dc.TabellaArticoliInFattura;
    a.append();
    EXPECT_EQ(failure([&] { a.fieldByName(QStringLiteral("Quantita")).setAsString(QStringLiteral("due")); }),
              "'due' is not a valid floating point value for field 'QUANTc'");
    a.fieldByName(QStringLiteral("Quantita")).setAsString(QStringLiteral("12,5"));
    EXPECT_EQ(s(a.fieldByName(QStringLiteral("Quantita")).asString()), "12,5");
    a.fieldByName(QStringLiteral("Prezzo")).setAsFloat(1234567.89);
    // Numbers are written with the decimal comma but without thousands separators, unlike the
    // printed amounts.
    EXPECT_EQ(s(a.fieldByName(QStringLiteral("Prezzo")).asString()), "1234567,89");
}

TEST_F(TableTest, OperationsFailWithTheirMessages)
{
    Table &t = dc.TabellaClienti;
    EXPECT_EQ(failure([&] { t.fieldByName(QStringLiteral("Nome")); }),
              "TabellaClienti: Field 'Nome' not found");
    // Finding a field works on an empty table; it is the writing that needs append() or edit()
    // first.
    EXPECT_EQ(failure([&] { t.fieldByName(QStringLiteral("CAP")).setAsString(QStringLiteral("1")); }),
              "Dataset is not in edit mode.");
    EXPECT_EQ(failure([&] { t.deleteRow(); }), "Cannot perform this operation on an empty dataset");
    addCliente(QStringLiteral("Alfa"));
    // Now there is a current row, but addCliente has posted it. Having a row is not enough, it
    // must be in edit mode.
    EXPECT_EQ(failure([&] { t.fieldByName(QStringLiteral("CAP")).setAsString(QStringLiteral("1")); }),
              "Dataset is not in edit mode.");
    EXPECT_EQ(failure([&] { t.fieldByName(QStringLiteral("denominazione")); }), ""); // names ignore case
}

TEST_F(TableTest, LocateIsCaseSensitiveAndKeepsTheCurrentRowWhenNotFound)
{
    addCliente(QStringLiteral("Alfa"));
    addCliente(QStringLiteral("Beta"));
    addCliente(QStringLiteral("Alfa"));
    Table &t = dc.TabellaClienti;
    // Starts from the last row, index 2, so that a failed search that moved the cursor would show.
    t.last();
    EXPECT_FALSE(t.locate(QStringLiteral("Denominazione"), QStringLiteral("alfa")));
    EXPECT_EQ(t.currentIndex(), 2);
    // The whole value has to match: "Alf" does not find "Alfa".
    EXPECT_FALSE(t.locate(QStringLiteral("Denominazione"), QStringLiteral("Alf")));
    // The current row also holds "Alfa", yet row 0 is found: the search starts from the top, not
    // from the cursor.
    EXPECT_TRUE(t.locate(QStringLiteral("Denominazione"), QStringLiteral("Alfa")));
    EXPECT_EQ(t.currentIndex(), 0); // the first of equal rows

    // A pending row is posted first and can be found.
    t.append();
    t.fieldByName(QStringLiteral("Denominazione")).setAsString(QStringLiteral("Gamma"));
    EXPECT_TRUE(t.locate(QStringLiteral("Denominazione"), QStringLiteral("Gamma")));
    // Three rows before, four now: locate itself has posted the pending one, and the table is back
    // in Browse.
    EXPECT_EQ(t.rowCount(), 4);
    EXPECT_EQ(t.state(), Table::State::Browse);
}

TEST_F(TableTest, SortOrdersRowsPostedLaterAndSurvivesEmptying)
{
    Table &t = dc.TabellaFattureReport;
    // Fields of the key are separated by semicolons, the first weighing most. The order is set
    // while the table is empty and holds for the rows posted afterwards.
    t.sort(QStringLiteral("Denominazione;Fattura"));
    addFattura(t, QStringLiteral("Beta"), 7);
    addFattura(t, QStringLiteral("Alfa"), 9);
    EXPECT_EQ(t.currentIndex(), 0); // the row just posted, at its sorted place
    addFattura(t, QStringLiteral("Beta"), 2);
    using V = std::vector<std::pair<QString, int>>;
    // Beta 2 was posted last but comes before Beta 7, because equal names go by Fattura.
    EXPECT_EQ(traverse(t), (V{{"Alfa", 9}, {"Beta", 2}, {"Beta", 7}}));

    // Removes the rows but not the order, so sort() is not called again for the next four.
    t.emptyTable();
    EXPECT_TRUE(t.isEmpty());
    addFattura(t, QStringLiteral("Zeta"), 1);
    addFattura(t, QStringLiteral("Beta"), 3);
    addFattura(t, QStringLiteral("alfa"), 5);
    addFattura(t, QStringLiteral("Àlfa"), 4);
    // By code points this would be Beta, Zeta, alfa, Àlfa. The collation puts the lower-case and
    // the accented name before Beta instead.
    EXPECT_EQ(traverse(t), (V{{"alfa", 5}, {"Àlfa", 4}, {"Beta", 3}, {"Zeta", 1}}));
}

// A table filled at once is ordered by ranks, one posted row at a time by keys: both give
// the same order, with missing values first, equal texts in posting order, accents and
// case as the collation has them, and negative amounts and -0 in their places.
TEST_F(TableTest, ManyRowsAtOnceSortAsRowsPostedOneByOne)
{
    // The null QString stands for a missing name. "Beta" and "Beta " differ by the trailing space
    // alone, and the forms of alfa by case or accent.
    const QStringList nomi = {QStringLiteral("Beta"), QStringLiteral("alfa"), QStringLiteral("Àlfa"),
                              QStringLiteral("Alfa"), QStringLiteral("Zeta s.r.l."), QStringLiteral("zeta"),
                              QString(), QStringLiteral("Éclair"), QStringLiteral("Beta ")};
    const double importi[] = {-12.5, 0.0, -0.0, 3.25, 1e9, -1e9, 3.25};
    Table &unoAllaVolta = dc.TabellaFattureReport;
    Table tuttiInsieme(QStringLiteral("Insieme"));
    // The indexes taken from this table below are used on rows of the other one too, so both need
    // the same columns in the same order.
    tuttiInsieme.setFields(TDC::campiFatture());
    const QString ordine = QStringLiteral("Denominazione;ImportoTotale;Fattura");
    unoAllaVolta.sort(ordine);
    tuttiInsieme.sort(ordine);
    const int cDenominazione = tuttiInsieme.fieldIndex(QStringLiteral("Denominazione"));
    const int cImporto = tuttiInsieme.fieldIndex(QStringLiteral("ImportoTotale"));
    const int cFattura = tuttiInsieme.fieldIndex(QStringLiteral("Fattura"));
    // The steps 7 and 5 share no factor with the 9 names and 7 amounts, so every name and amount
    // comes up, in mixed order. For i = 97 the name is nomi[4], "Zeta s.r.l.", the amount
    // importi[2], -0.0, and the number is left out because 97 % 97 is 0.
    for (int i = 0; i < 2000; ++i) {
        const QString nome = nomi[(i * 7) % nomi.size()];
        const double importo = importi[(i * 5) % 7];
        const bool senzaNumero = i % 97 == 0;
        unoAllaVolta.append();
        // A missing name must not be set at all: setAsString with a null QString would store an
        // empty text, which is not null.
        if (!nome.isNull())
            unoAllaVolta.fieldByName(QStringLiteral("Denominazione")).setAsString(nome);
        unoAllaVolta.fieldByName(QStringLiteral("ImportoTotale")).setAsFloat(importo);
        if (!senzaNumero)
            unoAllaVolta.fieldByName(QStringLiteral("Fattura")).setAsInteger(i % 50);
        unoAllaVolta.post();
        unoAllaVolta.rowAt(0); // each row placed before the next comes
        // Writes straight into the values, past the fields. A blank row starts with null values,
        // so each value set needs its null flag cleared by hand.
        Value *riga = tuttiInsieme.appendBlankRow();
        if (!nome.isNull()) {
            riga[cDenominazione].text = nome;
            riga[cDenominazione].null = false;
        }
        riga[cImporto].number = importo;
        riga[cImporto].null = false;
        if (!senzaNumero) {
            riga[cFattura].integer = i % 50;
            riga[cFattura].null = false;
        }
    }
    // Called once after the last row and before any row is read, since rows filled through
    // appendBlankRow are not posted one by one.
    tuttiInsieme.rowsAppended();
    ASSERT_EQ(tuttiInsieme.rowCount(), unoAllaVolta.rowCount());
    for (int r = 0; r < unoAllaVolta.rowCount(); ++r) {
        const Row a = unoAllaVolta.rowAt(r), b = tuttiInsieme.rowAt(r);
        ASSERT_EQ(a[size_t(cDenominazione)].null, b[size_t(cDenominazione)].null) << r;
        ASSERT_EQ(s(a[size_t(cDenominazione)].text), s(b[size_t(cDenominazione)].text)) << r;
        ASSERT_EQ(a[size_t(cImporto)].number, b[size_t(cImporto)].number) << r;
        // 0.0 == -0.0 holds, so the comparison above would miss two such rows exchanged; the sign
        // bit shows it.
        ASSERT_EQ(std::signbit(a[size_t(cImporto)].number), std::signbit(b[size_t(cImporto)].number)) << r;
        ASSERT_EQ(a[size_t(cFattura)].null, b[size_t(cFattura)].null) << r;
        ASSERT_EQ(a[size_t(cFattura)].integer, b[size_t(cFattura)].integer) << r;
    }
    // A few rows posted later go into their places among the ranked ones.
    addFattura(tuttiInsieme, QStringLiteral("Alfa"), -1);
    // The number -1 occurs in no other row, as those go from 0 to 49, so a wrong place shows in
    // the comparison. With its amount null, the row sorts before the Alfa rows that have one.
    addFattura(unoAllaVolta, QStringLiteral("Alfa"), -1);
    for (int r = 0; r < unoAllaVolta.rowCount(); ++r)
        ASSERT_EQ(unoAllaVolta.rowAt(r)[size_t(cFattura)].integer, tuttiInsieme.rowAt(r)[size_t(cFattura)].integer) << r;
}

TEST_F(TableTest, NavigationAndDeletion)
{
    Table &t = dc.TabellaClienti;
    t.first();
    EXPECT_TRUE(t.eof());
    for (const char *n : {"A", "B", "C"})
        addCliente(QString::fromLatin1(n));
    QStringList seen;
    for (t.first(); !t.eof(); t.next())
        seen << t.fieldByName(QStringLiteral("Denominazione")).asString();
    EXPECT_EQ(s(seen.join(u',')), "A,B,C");
    EXPECT_EQ(t.currentIndex(), 2); // next on the last row stays on it
    t.next();
    EXPECT_TRUE(t.eof());

    t.first();
    // The loop above ended at eof; first() leaves that state, and one step on makes B current.
    t.next();
    t.deleteRow(); // B: the row after it becomes current
    EXPECT_EQ(s(t.fieldByName(QStringLiteral("Denominazione")).asString()), "C");
    t.deleteRow(); // C was last: the new last row becomes current
    EXPECT_EQ(s(t.fieldByName(QStringLiteral("Denominazione")).asString()), "A");
    t.deleteRow();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.eof());

    // Editing an empty table starts a new row.
    t.edit();
    t.fieldByName(QStringLiteral("Denominazione")).setAsString(QStringLiteral("Nuovo"));
    t.post();
    EXPECT_EQ(t.rowCount(), 1);
    t.edit();
    t.fieldByName(QStringLiteral("Denominazione")).setAsString(QStringLiteral("Cambiato"));
    // Drops the change but not the row, which goes back to its posted value.
    t.cancel();
    EXPECT_EQ(s(t.fieldByName(QStringLiteral("Denominazione")).asString()), "Nuovo");
}

TEST_F(TableTest, TheDataSourceFollowsRowsAndTheCurrentRow)
{
    DataSource &src = dc.SourceClienti;
    // Set up before the rows are added, so that it records the signals from the start.
    QSignalSpy current(&src, &DataSource::currentRowChanged);
    EXPECT_EQ(src.rowCount(), 0);
    EXPECT_EQ(src.columnCount(), 11);
    addCliente(QStringLiteral("Alfa"));
    addCliente(QStringLiteral("Beta"));
    EXPECT_EQ(src.rowCount(), 2);
    EXPECT_EQ(s(src.data(src.index(1, 0)).toString()), "Beta");
    EXPECT_EQ(s(src.headerData(0, Qt::Horizontal).toString()), "Denominazione");
    EXPECT_EQ(src.currentRow(), 1);
    // The link works both ways: above, posting a row moved the source's current row; here the
    // source moves the table's.
    src.setCurrentRow(0);
    EXPECT_EQ(dc.TabellaClienti.currentIndex(), 0);
    // last() needs a non-empty list, so the test stops here if no signal came.
    ASSERT_FALSE(current.isEmpty());
    EXPECT_EQ(current.last().at(0).toInt(), 0);
    EXPECT_EQ(s(dc.SourceArticoliInFattura.headerData(2, Qt::Horizontal).toString()), "QUANTc");
}

} // namespace

namespace {

// A text set from code keeps only what the files can hold, and the width counts characters as
// the file counts its bytes, so the text in memory is the one the file and the names made from
// it carry.
TEST_F(TableTest, TextFieldsKeepOnlyWindows1252CharactersCountedAsTheFileCountsThem)
{
    const struct
    {
        QString dato;
        int larghezza;
        // Replacement comes before the cut. At width 4 the third case from the end of the text,
        // "Ab", one emoji, "cd", becomes "Ab?cd" and then "Ab?c"; counting 16-bit units would give
        // the emoji two places and lose the c.
        QString tenuto;
    } casi[] = {
        {QStringLiteral("Łukasz Żak"), 128, QStringLiteral("?ukasz ?ak")},
        {QStringLiteral("Ștefan Țăran"), 128, QStringLiteral("?tefan ??ran")},
        {QStringLiteral("Dvořák Čechová"), 128, QStringLiteral("Dvo?ák ?echová")},
        {QStringLiteral("王小明"), 128, QStringLiteral("???")},
        {QStringLiteral("Caffè € – “ok” Š"), 128, QStringLiteral("Caffè € – “ok” Š")},
        // A character beyond 16 bits is one character, not two.
        {QStringLiteral("Ab\U0001F600cd"), 4, QStringLiteral("Ab?c")},
        {QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600x"), 5, QStringLiteral("?????")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(s(c.dato));
        // A new table with a single field for each case, because the width belongs to the field
        // definition.
        Table t(QStringLiteral("T"));
        t.setFields({FieldDef::string(QStringLiteral("Nome"), c.larghezza)});
        t.append();
        t.fieldByName(QStringLiteral("Nome")).setAsString(c.dato);
        t.post();
        EXPECT_EQ(s(t.fieldByName(QStringLiteral("Nome")).asString()), s(c.tenuto));
    }
}

} // namespace
