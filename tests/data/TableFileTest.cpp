// SPDX-License-Identifier: GPL-3.0-or-later
#include "modulodati/TDC.h"
#include "data/TableFile.h"
#include "platform/Errore.h"
#include "platform/FormeTesto.h"
#include "support/FileBuilder.h"
#include "support/LimiteFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the binary table format by writing tables, reading them back and comparing exact bytes,
// shown values and error messages. Tables are filled through the fixture or built as raw bytes,
// then pass through serialize, write or save and come back through read, load or loadFromFile. A
// compact text dump of fields and rows serves as the common yardstick for two tables. Later tests
// cover damaged input, devices and disks that refuse data, and the recovery of a broken company
// table. The expected texts depend on the Italian locale that the fixture sets before a test and
// resets after it.
std::string s(const QString &q) { return q.toStdString(); }

// Spaces are removed before decoding, so byte listings can be spaced for reading and split over
// several literals without minding the joins.
QByteArray hex(const char *spaced) { return QByteArray::fromHex(QByteArray(spaced).replace(' ', "")); }

// The field names and rows of a table, compactly, for comparisons.
std::string dump(Table &t)
{
    QStringList out;
    QStringList names;
    for (const FieldDef &d : t.fields())
        names << d.name + u':' + fieldTypeName(d.type) + u':' + QString::number(d.size);
    out << names.join(u',');
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < t.fieldCount(); ++f) {
            const Value &v = t.rowAt(r)[size_t(f)];
            // A null cell gets a marker of its own so that it differs from an empty string:
            // "Vite||pz.|2,5" has an empty description, while "Dado|<null>|<null>|<null>" has
            // three cells with no value.
            cells << (v.null ? QStringLiteral("<null>") : valueText(t.fields()[f], v));
        }
        out << cells.join(u'|');
    }
    // The first line holds the field definitions and each row adds a line after it. A table with
    // neither fields nor rows gives an empty string, which the damaged file cases use as an
    // expected result.
    return s(out.join(u'\n'));
}

// Gives each test a temporary folder of its own and a data module whose article table has four
// fields. googletest builds a new fixture for each test, so rows, files and changed field lists do
// not carry over to the next one.
class TableFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Values are compared as text, so the locale has to be fixed: 2.5 must show as "2,5" and a
        // date as "05/03/2024" whatever the machine's settings are.
        FormeTesto::impostaLocale(QLocale(QLocale::Italian, QLocale::Italy));
        // The format's examples: the article register's first four fields, as written
        // before articles had a VAT rate of their own.
        dc.TabellaArticoli.setFields(TDC::campiArticoli().mid(0, 4));
    }
    // The locale is set outside the fixture object, so it has to be reset here or it would reach
    // tests that run later in the same process.
    void TearDown() override { FormeTesto::impostaLocale(std::nullopt); }

    // Appends one posted row by field name, so it also works when the table has more than the four
    // fields named here; the others are left unset. A QString() passed as text ends up as an empty
    // value and not as null, as the bytes 08 06 00 in the first test show.
    void addArticolo(const QString &nome, const QString &descr, const QString &misura, double prezzo)
    {
        Table &t = dc.TabellaArticoli;
        t.append();
        t.fieldByName(QStringLiteral("Nome")).setAsString(nome);
        t.fieldByName(QStringLiteral("Descrizione")).setAsString(descr);
        t.fieldByName(QStringLiteral("Misura")).setAsString(misura);
        t.fieldByName(QStringLiteral("Prezzo")).setAsFloat(prezzo);
        t.post();
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    // The module gets a folder that does not exist, and the tests that use it pass full paths
    // inside the temporary folder. The company file test needs a real folder and therefore builds
    // its own module.
    TDC dc{QStringLiteral("/nonexistent/")};
};

TEST_F(TableFileTest, WritesTheArticleExampleByteForByte)
{
    addArticolo(QStringLiteral("Vite"), QString(), QStringLiteral("pz."), 2.5);
    // The bytes are the signature TPF0, then 03 FB 00 for version 251 as a 16-bit integer, low
    // byte first. 01 opens a list and 00 closes it, 06 starts a string with a one-byte length, 02
    // a one-byte integer, 05 a ten-byte float, and 08 is false. So 02 20 is the size 32 of Nome
    // and 03 00 01 the size 256 of Descrizione, which no longer fits one byte.
    const QByteArray expected = hex(
        "54 50 46 30 03 FB 00 01 06 04 4E 6F 6D 65 06 06 53 74 72 69 6E 67 02 20 06 04 4E 6F 6D 65 06 00"
        "02 20 08 08 06 04 44 61 74 61 06 00 06 0B 44 65 73 63 72 69 7A 69 6F 6E 65 06 06 53 74 72 69 6E"
        "67 03 00 01 06 0B 44 65 73 63 72 69 7A 69 6F 6E 65 06 00 03 00 01 08 08 06 04 44 61 74 61 06 00"
        "06 06 4D 69 73 75 72 61 06 06 53 74 72 69 6E 67 02 04 06 06 4D 69 73 75 72 61 06 00 02 04 08 08"
        "06 04 44 61 74 61 06 00 06 06 50 72 65 7A 7A 6F 06 05 46 6C 6F 61 74 02 00 06 06 50 72 65 7A 7A"
        "6F 06 00 02 0A 08 08 06 04 44 61 74 61 06 00 00 01 00 01 01 02 00 08 06 04 56 69 74 65 08 06 00"
        "08 06 03 70 7A 2E 08 05 00 00 00 00 00 00 00 A0 00 40 00 00");
    // Guards the listing itself: a mistyped or dropped byte would otherwise look like a fault in
    // the serializer.
    ASSERT_EQ(expected.size(), 212);
    EXPECT_EQ(TableFile::serialize(dc.TabellaArticoli).toHex(' '), expected.toHex(' '));

    dc.TabellaArticoli.emptyTable();
    // With no rows the tail is the 00 that ends the field list, then 01 00 for the empty index
    // list and 01 00 for the empty row list.
    EXPECT_TRUE(TableFile::serialize(dc.TabellaArticoli).endsWith(hex("00 01 00 01 00")));
    // The row takes 1 byte to open, 2 for its status, 7 for Vite, 3 for the empty description, 6
    // for "pz.", 12 for the price and 1 to close, which makes 32. A value's share counts its null
    // flag, its tag and any length byte.
    EXPECT_EQ(TableFile::serialize(dc.TabellaArticoli).size(), 212 - 32); // the row entry is 32 bytes
}

TEST_F(TableFileTest, EncodesSizesIntegersStringsAndNullsWithTheSmallestTags)
{
    const QByteArray ditta = TableFile::serialize(dc.TabellaDitta);
    // 0D is the length 13 of the name and 03 C0 00 the size 192. That is above 127, the top of a
    // signed byte, so the two-byte integer tag is needed, while the size 30 below fits the
    // one-byte form 02 1E.
    EXPECT_TRUE(ditta.contains(hex("06 0D") + "Denominazione" + hex("06 06") + "String" + hex("03 C0 00")));
    EXPECT_TRUE(TableFile::serialize(dc.TabellaArticoliInFattura)
                    .contains(hex("06 04") + "Nome" + hex("06 06") + "String" + hex("02 1E")));
    // The length byte 05 counts encoded bytes, so à must take exactly one, E0. In UTF-8 it would
    // take two and the length would be 6.
    EXPECT_TRUE(ditta.contains(hex("06 05 43 69 74 74 E0"))); // Città in Windows-1252

    Table &h = dc.TabellaClienteInFattura;
    h.append();
    // 200 and 5 fall on either side of the signed byte limit, and the comments of 300 and 255
    // characters on either side of the one-byte string length, so two rows reach both forms of
    // each tag.
    h.fieldByName(QStringLiteral("Numero")).setAsInteger(200);
    h.fieldByName(QStringLiteral("Commenti")).setAsString(QString(300, u'x'));
    h.post();
    h.append();
    h.fieldByName(QStringLiteral("Numero")).setAsInteger(5);
    h.fieldByName(QStringLiteral("Commenti")).setAsString(QString(255, u'y'));
    h.fieldByName(QStringLiteral("Data")).setAsDate(QDate(2024, 3, 5));
    h.post();
    const QByteArray bytes = TableFile::serialize(h);
    EXPECT_TRUE(bytes.contains(hex("06 08") + "Commenti" + hex("06 06") + "String" + hex("03 00 02")));
    // 08 03 C8 00 is a value that is not null, the 16-bit integer 200. The lone 09 is the date
    // that was never set: a null is only its flag, with no value after it. 0C then starts a string
    // with a four-byte length, where 2C 01 00 00 is 300.
    EXPECT_TRUE(bytes.contains(hex("08 03 C8 00 09 08 0C 2C 01 00 00") + QByteArray(300, 'x')));
    // The second row's date must not have been written as ten zero bytes. The check after it looks
    // for the right bytes in the same place.
    EXPECT_TRUE(bytes.contains(hex("08 02 05 08") + hex("05") + QByteArray(10, 0)) == false);
    unsigned char days[10];
    // Dates are stored as a floating point count of days: 5 March 2024 is day 45356, counted from
    // 30 December 1899.
    TableFile::encodeExtended(45356, days);
    // FF is the length 255, the largest that the one-byte string form can carry, so this text must
    // still use the short tag 06.
    EXPECT_TRUE(bytes.contains(hex("08 02 05 08 05") + QByteArray(reinterpret_cast<char *>(days), 10) +
                               hex("08 06 FF") + QByteArray(255, 'y')));

    Table back(QStringLiteral("t"));
    QString error;
    ASSERT_TRUE(TableFile::read(back, bytes, &error)) << s(error);
    // The table read back starts without fields, so equal dumps show that the definitions came
    // from the bytes as well as the rows.
    EXPECT_EQ(dump(back), dump(h));
}

TEST_F(TableFileTest, ExtendedPrecisionRoundTrips)
{
    unsigned char e[10];
    TableFile::encodeExtended(2.5, e);
    // The eight mantissa bytes come first, low byte first, then the exponent. 2.5 is 1.25 times 2
    // to the power 1: the mantissa is A0 followed by zeros, with its leading 1 stored, and the
    // exponent is 16383 + 1 = 0x4000, written 00 40.
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(e), 10), hex("00 00 00 00 00 00 00 A0 00 40"));
    TableFile::encodeExtended(0.0, e);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(e), 10), QByteArray(10, 0));
    // 5e-324 and 1e-310 are subnormal as doubles but normal in the wider format, so encoding has
    // to normalize them and decoding has to shift them back. The comparison is exact, because each
    // double fits the 64-bit mantissa without loss.
    for (double v : {0.1, -1234.5678, 1e300, -1e-300, 5e-324, 1e-310, 45356.0, 1234567.89,
                     std::numeric_limits<double>::infinity()}) {
        TableFile::encodeExtended(v, e);
        EXPECT_EQ(TableFile::decodeExtended(e), v) << v;
    }
    // A value wider than a double comes back rounded to the nearest one.
    const unsigned char third[10] = {0xAB, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xFD, 0x3F};
    EXPECT_DOUBLE_EQ(TableFile::decodeExtended(third), 1.0 / 3.0);
}

TEST_F(TableFileTest, SavesAndLoadsThroughFiles)
{
    // An empty company table comes back with its twenty-two fields and no rows.
    ASSERT_NO_THROW(dc.TabellaDitta.saveToFile(path("Ditta.DAT")));
    Table t(QStringLiteral("t"));
    ASSERT_NO_THROW(t.loadFromFile(path("Ditta.DAT")));
    EXPECT_EQ(t.fieldCount(), 22);
    EXPECT_TRUE(t.isEmpty());

    // 400 characters of comments come back whole; a zero date comes back null.
    Table &h = dc.TabellaClienteInFattura;
    h.append();
    h.fieldByName(QStringLiteral("Commenti")).setAsString(QString(400, u'c'));
    // The zero is set as a number and is therefore a real value before the save. Only the trip
    // through the file turns it into null.
    h.fieldByName(QStringLiteral("Data")).setAsFloat(0);
    h.fieldByName(QStringLiteral("IVA")).setAsFloat(22);
    h.post();
    h.saveToFile(path("f.cft"));
    h.emptyTable();
    h.loadFromFile(path("f.cft"));
    h.loadFromFile(path("f.cft")); // a second load replaces the first
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(h.fieldByName(QStringLiteral("Commenti")).asString().size(), 400);
    EXPECT_TRUE(h.fieldByName(QStringLiteral("Data")).isNull());
    EXPECT_EQ(h.fieldByName(QStringLiteral("IVA")).asFloat(), 22);
    // Loading leaves the first row current, which is also why the fieldByName checks above read
    // that row without a moveTo.
    EXPECT_EQ(h.currentIndex(), 0);

    // Bytes after the row list are ignored.
    QFile f(path("f.cft"));
    // Appending keeps the valid content in front, so the reader has to stop at the end of the row
    // list and not at the end of the file.
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("garbage after the end");
    f.close();
    h.loadFromFile(path("f.cft"));
    EXPECT_EQ(h.rowCount(), 1);
}

// A reload of the bytes the table already holds unchanged keeps its rows; any change of the
// file or of the table makes it read the file again, as emptying and loading would.
TEST_F(TableFileTest, ReloadingKeepsOnlyAnUnchangedTableOfAnUnchangedFile)
{
    for (int i = 0; i < 300; ++i)
        addArticolo(QStringLiteral("Art %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("d"), QStringLiteral("pz."), 1);
    Table &registro = dc.TabellaArticoli;
    registro.saveToFile(path("a.DAT"));
    Table t(QStringLiteral("t"));
    t.reloadFromFile(path("a.DAT"));
    const std::string contenuto = dump(t); // every row read, the file's bytes let go by the rows
    // The version stands for the table's content: an equal number after a reload means the rows
    // were kept, a different one that they were read again or changed.
    const quint64 letta = t.version();
    EXPECT_NE(letta, registro.version());

    // Moving the current row is not a change of content. The reload keeps the rows, and so the
    // version, but puts the current row back on the first one as a real load would.
    t.moveTo(250);
    t.reloadFromFile(path("a.DAT"));
    EXPECT_EQ(t.version(), letta);
    EXPECT_EQ(t.currentIndex(), 0);
    EXPECT_EQ(dump(t), contenuto);

    // A change of the same length in the file.
    registro.moveTo(299);
    registro.edit();
    // The price goes from 1 to 2, and both are stored in ten bytes, so the file keeps its size.
    // Comparing sizes alone would miss this change and leave the old row 299 in place.
    registro.fieldByName(QStringLiteral("Prezzo")).setAsFloat(2);
    registro.post();
    registro.saveToFile(path("a.DAT"));
    t.reloadFromFile(path("a.DAT"));
    EXPECT_NE(t.version(), letta);
    EXPECT_EQ(t.rowAt(299)[3].number, 2);
    EXPECT_EQ(t.rowCount(), 300);

    // A change of the table: the file's rows come back.
    t.moveTo(299);
    t.edit();
    t.fieldByName(QStringLiteral("Prezzo")).setAsFloat(7);
    t.post();
    const quint64 cambiata = t.version();
    // The file has not changed since the last reload. Only the edit of the table can tell the
    // reload that its rows no longer match, and the price must go back from 7 to 2.
    t.reloadFromFile(path("a.DAT"));
    EXPECT_NE(t.version(), cambiata);
    EXPECT_EQ(t.rowAt(299)[3].number, 2);

    // Bytes added at the end, and a file that is gone.
    const quint64 prima = t.version();
    QFile f(path("a.DAT"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    // The extra byte lies after the row list and changes no row, yet it is a change of the file,
    // so the version must move while the row count stays at 300.
    f.write("x");
    f.close();
    t.reloadFromFile(path("a.DAT"));
    EXPECT_NE(t.version(), prima);
    EXPECT_EQ(t.rowCount(), 300);
    ASSERT_TRUE(QFile::remove(path("a.DAT")));
    // A failed reload must not leave the old rows looking current: it throws and the table ends up
    // empty, although it still held 300 rows just before.
    EXPECT_THROW(t.reloadFromFile(path("a.DAT")), Errore);
    EXPECT_TRUE(t.isEmpty());
}

TEST_F(TableFileTest, TextsTakenFromALoadedTableOutliveItsRows)
{
    for (int i = 0; i < 3; ++i)
        addArticolo(QStringLiteral("Caffè %1").arg(i), QStringLiteral("Tazzina €"), QStringLiteral("pz."), 1);
    dc.TabellaArticoli.saveToFile(path("a.DAT"));
    Table t(QStringLiteral("t"));
    t.loadFromFile(path("a.DAT"));
    t.moveTo(1);
    // Three ways of taking a text are tried: the field's string, the row's stored value and a
    // variant. The first is not const because the test changes it below.
    QString name = t.fieldByName(QStringLiteral("Nome")).asString();
    const QString description = t.rowAt(2)[1].text;
    const QString variant = t.fieldByName(QStringLiteral("Descrizione")).value().toString();
    EXPECT_EQ(name.utf16()[name.size()], 0); // ends like any other string
    name.append(u'!');                       // changing the copy leaves the row alone
    EXPECT_EQ(s(valueText(t.fields()[0], t.rowAt(1)[0])), "Caffè 1");
    // Each step from here replaces or drops what the texts were taken from: an edit of the same
    // cell, emptying, a new load and another field list. The three copies must keep their
    // characters through all of them.
    t.edit();
    t.fieldByName(QStringLiteral("Nome")).setAsString(QStringLiteral("Tè"));
    t.post();
    t.emptyTable();
    t.loadFromFile(path("a.DAT"));
    t.setFields(TDC::campiClienti());
    EXPECT_EQ(s(name), "Caffè 1!");
    EXPECT_EQ(s(description), "Tazzina €");
    EXPECT_EQ(s(variant), "Tazzina €");
}

// Loaded rows get their values when first read, a block of rows at a time: whichever
// row is read, changed or deleted first, every row shows what the file holds.
TEST_F(TableFileTest, LoadedRowsReadInAnyOrderShowTheFilesValues)
{
    const int rows = 300; // three blocks of rows, the last one partly filled
    for (int i = 0; i < rows; ++i)
        addArticolo(QStringLiteral("A%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("Descrizione %1").arg(i),
                    QStringLiteral("pz."), i + 0.5);
    dc.TabellaArticoli.saveToFile(path("a.DAT"));

    Table t(QStringLiteral("t"));
    t.loadFromFile(path("a.DAT"));
    ASSERT_EQ(t.rowCount(), rows);
    EXPECT_EQ(s(t.rowAt(290)[0].text), "A290"); // the last block first
    t.moveTo(10);                              // a row of a block nobody has read yet
    t.deleteRow();
    // Deleting row 10 moved the later rows up by one, so index 139 now shows the file's row 140.
    // The edit must land on that row even though its other values still have to come from the
    // file, which is why the list below expects "kg" at i == 140.
    t.moveTo(139); // the file's row 140, now that row 10 is gone
    t.edit();
    t.fieldByName(QStringLiteral("Misura")).setAsString(QStringLiteral("kg"));
    t.post();
    t.append();
    t.fieldByName(QStringLiteral("Nome")).setAsString(QStringLiteral("Nuovo"));
    t.post();
    // The new field has no counterpart in the file, so rows whose values are filled in later must
    // still show it as null, just like rows that were already read.
    t.addField(FieldDef::string(QStringLiteral("Nota"), 10));

    QStringList want;
    for (int i = 0; i < rows; ++i) {
        // The expected list follows the file's numbering and leaves out the deleted row. Row 0,
        // for example, becomes "A000|Descrizione 0|pz.|0,5|<null>", with the price i + 0.5 shown
        // with a comma.
        if (i != 10)
            want << QStringLiteral("A%1|Descrizione %2|%3|%4,5|<null>")
                        .arg(i, 3, 10, QChar(u'0'))
                        .arg(i)
                        .arg(QLatin1String(i == 140 ? "kg" : "pz."))
                        .arg(i);
    }
    want << QStringLiteral("Nuovo|<null>|<null>|<null>|<null>");
    std::string got = dump(t);
    // The first line of the dump holds the field definitions; cutting after the first line break
    // leaves the rows alone.
    got = got.substr(got.find('\n') + 1);
    EXPECT_EQ(got, s(want.join(u'\n')));

    // A save writes what the rows show, whether or not they were read before.
    Table fresh(QStringLiteral("f"));
    // No row of this table is looked at between the load and the save, so the save has to produce
    // the values by itself, and the two files must match byte for byte.
    fresh.loadFromFile(path("a.DAT"));
    fresh.saveToFile(path("b.DAT"));
    QFile a(path("a.DAT")), b(path("b.DAT"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    // Reloads into the same table, with other fields and back, read in full each time.
    Table other(QStringLiteral("o"));
    other.setFields({FieldDef::string(QStringLiteral("X"), 5), FieldDef::ofType(QStringLiteral("N"), FieldType::Integer)});
    for (int i = 0; i < 200; ++i) {
        other.append();
        other.field(0).setAsString(QStringLiteral("x%1").arg(i));
        other.field(1).setAsInteger(i);
        other.post();
    }
    other.saveToFile(path("o.DAT"));
    // Two rounds make the table go from one field list to the other and back while it already
    // holds rows. The last row is read first each time, so values or field positions left over
    // from the earlier file would show.
    for (int round = 0; round < 2; ++round) {
        fresh.loadFromFile(path("o.DAT"));
        ASSERT_EQ(fresh.rowCount(), 200);
        EXPECT_EQ(s(fresh.rowAt(199)[0].text), "x199");
        EXPECT_EQ(fresh.rowAt(150)[1].integer, 150);
        fresh.loadFromFile(path("a.DAT"));
        ASSERT_EQ(fresh.rowCount(), rows);
        EXPECT_EQ(s(fresh.rowAt(rows - 1)[1].text), "Descrizione 299");
    }

    // Sorting reads every row.
    fresh.sort(QStringLiteral("Descrizione"));
    // The sort compares text and not numbers, so "Descrizione 10" comes straight after
    // "Descrizione 1" and before "Descrizione 2".
    EXPECT_EQ(s(fresh.rowAt(0)[1].text), "Descrizione 0");
    EXPECT_EQ(s(fresh.rowAt(1)[1].text), "Descrizione 1");
    EXPECT_EQ(s(fresh.rowAt(2)[1].text), "Descrizione 10");
}

TEST_F(TableFileTest, ReadsEveryVersion)
{
    const QString name = QStringLiteral("Nome"), str = QStringLiteral("String");
    // Builds the start that the versions share: the signature, the version except for 100, three
    // field definitions in that version's layout and, from 200 on, an empty index list. The caller
    // adds the rows.
    auto header = [&](int version) {
        FileBuilder b(version, version != 100);
        b.list()
            .field(name, str, 10, version)
            .field(QStringLiteral("Prezzo"), QStringLiteral("Float"), 0, version)
            .field(QStringLiteral("Data"), QStringLiteral("Date"), 0, version)
            .end();
        if (version >= 200)
            b.list().end();
        return b;
    };
    struct Case
    {
        int version;
        QByteArray bytes;
    };
    std::vector<Case> cases;
    { // 100: no version, no index list, no row markers, statuses or null flags
        FileBuilder b = header(100);
        // The same two rows are used for each version and test conversions too: a text of more
        // than ten characters is cut to the field size, giving "Vite lunga", the integer 3 is
        // accepted for a Float field, and a date of 0 is read as null.
        b.list().s(QStringLiteral("Vite lunga più di dieci")).f(2.5).f(45356).s(QStringLiteral("Dado")).i(3).f(0).end();
        cases.push_back({100, b});
    }
    for (int v : {200, 229}) {
        FileBuilder b = header(v);
        // The rows are still a plain run of values here, so the reader can tell where one row ends
        // only by counting three fields.
        b.list().s(QStringLiteral("Vite lunga più di dieci")).f(2.5).f(45356).s(QStringLiteral("Dado")).i(3).f(0).end();
        cases.push_back({v, b});
    }
    for (int v : {230, 248}) { // row markers and statuses, no null flags; an older row version follows
        FileBuilder b = header(v);
        b.list().list().i(1).s(QStringLiteral("Vite lunga più di dieci")).f(2.5).f(45356);
        // After the current values the row's list goes on with another status and another set of
        // values. The reader must skip these up to the end marker; "vecchia" must not appear as a
        // value or as a row of its own.
        b.i(0).s(QStringLiteral("vecchia")).f(1).f(1).end();
        b.list().i(2).s(QStringLiteral("Dado")).i(3).f(0).end().end();
        cases.push_back({v, b});
    }
    for (int v : {249, 250, 251}) {
        FileBuilder b = header(v);
        // Each value now has a null flag before it. A true flag stands alone, so the date of the
        // second row is b(true) followed at once by the end of the row.
        b.list().list().i(0).b(false).s(QStringLiteral("Vite lunga più di dieci")).b(false).f(2.5).b(false).f(45356).end();
        b.list().i(0).b(false).s(QStringLiteral("Dado")).b(false).i(3).b(true).end().end();
        cases.push_back({v, b});
    }
    for (const Case &c : cases) {
        Table t(QStringLiteral("t"));
        QString error;
        ASSERT_TRUE(TableFile::read(t, c.bytes, &error)) << c.version << ": " << s(error);
        EXPECT_EQ(dump(t), "Nome:String:10,Prezzo:Float:0,Data:Date:0\n"
                           "Vite lunga|2,5|05/03/2024\n"
                           "Dado|3|<null>")
            << c.version;
        EXPECT_EQ(t.currentIndex(), 0);
    }
}

TEST_F(TableFileTest, AFileWithoutDefinitionsAddsItsRowsToTheTableAsItIs)
{
    addArticolo(QStringLiteral("Vite"), QString(), QStringLiteral("pz."), 2.5);
    QString error;
    // The three empty lists are the fields, the indexes and the rows. With no definitions to
    // apply, the existing fields stay, and the existing row stays with them.
    ASSERT_TRUE(TableFile::read(dc.TabellaArticoli, FileBuilder().list().end().list().end().list().end(), &error));
    EXPECT_EQ(dc.TabellaArticoli.fieldCount(), 4);
    EXPECT_EQ(dc.TabellaArticoli.rowCount(), 1);

    const QByteArray oneRow = FileBuilder().list().end().list().end()
                                  .list().list().i(0).b(false).s(QStringLiteral("Dado")).b(true).b(true).b(true).end().end();
    ASSERT_TRUE(TableFile::read(dc.TabellaArticoli, oneRow, &error)) << s(error);
    EXPECT_EQ(dump(dc.TabellaArticoli), "Nome:String:32,Descrizione:String:256,Misura:String:4,Prezzo:Float:0\n"
                                        "Vite||pz.|2,5\nDado|<null>|<null>|<null>");
}

TEST_F(TableFileTest, KeepsIndexDefinitions)
{
    const QByteArray bytes = FileBuilder()
                                 .list().field(QStringLiteral("Nome"), QStringLiteral("String"), 8).end()
                                 .list().s(QStringLiteral("ix")).s(QStringLiteral("Nome")).s(QStringLiteral("ix"))
                                 .b(true).b(false).b(false).b(true).end()
                                 .list().end();
    Table t(QStringLiteral("t"));
    QString error;
    ASSERT_TRUE(TableFile::read(t, bytes, &error)) << s(error);
    ASSERT_EQ(t.indexDefs().size(), 1);
    EXPECT_TRUE(t.indexDefs()[0].descending && t.indexDefs()[0].unique);
    // Writing the table again must give the very same bytes, so no part of the index entry may be
    // lost or reordered by reading it.
    EXPECT_EQ(TableFile::serialize(t), bytes);
}

TEST_F(TableFileTest, DamagedFilesFailWithTheirMessageAndLeaveTheStatedTable)
{
    const QString nome = QStringLiteral("Nome"), str = QStringLiteral("String");
    const QByteArray defs = FileBuilder().list().field(nome, str, 8).field(QStringLiteral("N"), QStringLiteral("Integer"), 0).end();
    // The last five bytes are 08 02 02 00 00: the null flag, the integer 2, the end of the row and
    // the end of the list. Cutting them leaves the second row with its text but no number, and
    // replacing 08 02 02 puts a text where the number belongs.
    const QByteArray good = FileBuilder()
                                .list().field(nome, str, 8).field(QStringLiteral("N"), QStringLiteral("Integer"), 0).end()
                                .list().end()
                                .list()
                                .list().i(0).b(false).s(QStringLiteral("uno")).b(false).i(1).end()
                                .list().i(0).b(false).s(QStringLiteral("due")).b(false).i(2).end()
                                .end();
    // This is how the table looks before each attempt. It is expected whenever reading fails
    // before the first definition has been taken over.
    const std::string untouched = "Nome:String:32,Descrizione:String:256,Misura:String:4,Prezzo:Float:0\nVite||pz.|2,5";
    const std::string fileFieldsNoRows = "Nome:String:8,N:Integer:0";
    // The state left behind depends on how far the reader got. A bad signature, version or first
    // type name keeps the old table, and an empty first name leaves it without fields. Later
    // failures keep the file's definitions read so far and the rows read whole; a row cut in the
    // middle is dropped. With only the final end marker missing, both rows survive although the
    // read still reports failure.
    const struct
    {
        const char *what;
        QByteArray bytes;
        const char *message;
        std::string survives;
    } cases[] = {
        {"empty file", QByteArray(), "Stream read error", untouched},
        {"short signature", QByteArray("TPF"), "Stream read error", untouched},
        {"wrong signature", QByteArray("TPF1") + good.mid(4), "Invalid stream format", untouched},
        {"signature only", QByteArray("TPF0"), "Stream read error", untouched},
        {"version not an integer", FileBuilder(251, false).s(QStringLiteral("x")), "Invalid property value", untouched},
        {"no field list", FileBuilder().i(3), "Invalid property value", untouched},
        {"unknown type", FileBuilder().list().field(nome, QStringLiteral("Money"), 0), "Unknown field type (Money)", untouched},
        {"type Cursor", FileBuilder().list().field(nome, QStringLiteral("Cursor"), 0), "Unknown field type (Cursor)", untouched},
        {"type in lower case", FileBuilder().list().field(nome, QStringLiteral("string"), 0), "Unknown field type (string)", untouched},
        {"empty name", FileBuilder().list().field(QString(), str, 4), "Field name missing", ""},
        {"second definition cut", FileBuilder().list().field(nome, str, 8).s(QStringLiteral("N")).s(str), "Stream read error", "Nome:String:8"},
        {"second definition bad type", FileBuilder().list().field(nome, str, 8).field(QStringLiteral("N"), QStringLiteral("Unknown"), 0), "Unknown field type (Unknown)", "Nome:String:8"},
        {"no index list", defs, "Stream read error", fileFieldsNoRows},
        {"second row cut", good.left(good.size() - 5), "Stream read error", fileFieldsNoRows + "\nuno|1"},
        {"text where a number belongs", QByteArray(good).replace(QByteArray("\x08\x02\x02", 3), QByteArray("\x08\x06\x01x", 4)), "Invalid property value", fileFieldsNoRows + "\nuno|1"},
        {"string longer than the file", defs + FileBuilder(0, false).list().end().list().list().i(0).b(false).raw(QByteArray::fromHex("0CFFFFFF7F")).bytes().mid(4), "Stream read error", fileFieldsNoRows},
        {"missing final end", good.left(good.size() - 1), "Stream read error", fileFieldsNoRows + "\nuno|1\ndue|2"},
    };
    for (const auto &c : cases) {
        // From memory, and from a file, which is read piece by piece as the reader goes.
        for (const bool fromFile : {false, true}) {
            // A failed read may have replaced the fields or the rows, so the starting table is
            // rebuilt before each of the two attempts.
            dc.TabellaArticoli.setFields(TDC::campiArticoli().mid(0, 4));
            addArticolo(QStringLiteral("Vite"), QString(), QStringLiteral("pz."), 2.5);
            QString error;
            bool ok = false;
            if (fromFile) {
                QFile f(path("damaged.DAT"));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(c.bytes);
                f.close();
                ok = TableFile::load(dc.TabellaArticoli, f.fileName(), &error);
            } else {
                ok = TableFile::read(dc.TabellaArticoli, c.bytes, &error);
            }
            EXPECT_FALSE(ok) << c.what << fromFile;
            EXPECT_EQ(s(error), c.message) << c.what << fromFile;
            EXPECT_EQ(dump(dc.TabellaArticoli), c.survives) << c.what << fromFile;
        }
    }

    // A large file cut anywhere: in its first piece, in later ones, before the last byte.
    dc.TabellaArticoli.setFields(TDC::campiArticoli());
    for (int i = 0; i < 4000; ++i)
        addArticolo(QStringLiteral("A%1").arg(i), QString(200, QChar(u'a' + i % 26)), QStringLiteral("pz."), i);
    const QByteArray whole = TableFile::serialize(dc.TabellaArticoli);
    ASSERT_GT(whole.size(), 600 * 1024); // a few pieces of reading
    // The cuts fall at different depths, and the last removes only the final end marker. Reading
    // from a file and from memory must stop at the same row, whatever piece of the file the cut
    // happens to lie in.
    for (const qsizetype cut : {qsizetype(9000), qsizetype(300000), whole.size() * 9 / 10, whole.size() - 1}) {
        QFile f(path("cut.DAT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(whole.left(cut));
        f.close();
        Table fromFile(QStringLiteral("a")), fromMemory(QStringLiteral("b"));
        QString fileError, memoryError;
        EXPECT_FALSE(TableFile::load(fromFile, f.fileName(), &fileError));
        EXPECT_FALSE(TableFile::read(fromMemory, whole.left(cut), &memoryError));
        EXPECT_EQ(s(fileError), "Stream read error") << cut;
        EXPECT_EQ(s(memoryError), "Stream read error") << cut;
        // Even the shortest cut, 9000 bytes, holds several rows of a little over 200 bytes, so an
        // empty table would mean that rows already complete were thrown away.
        EXPECT_GT(fromFile.rowCount(), 0) << cut;
        EXPECT_EQ(fromFile.rowCount(), fromMemory.rowCount()) << cut;
        EXPECT_TRUE(dump(fromFile) == dump(fromMemory)) << cut; // too long to print
    }
    { // whole, with more bytes after the rows than the rows take
        QFile f(path("long.DAT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(whole);
        // The added bytes are twice the size of the table, so the end of the row list lies far
        // from the end of the file and must still be found and respected.
        f.write(QByteArray(2 * whole.size(), 'x'));
        f.close();
        Table t(QStringLiteral("t"));
        QString error;
        EXPECT_TRUE(TableFile::load(t, f.fileName(), &error)) << s(error);
        EXPECT_TRUE(dump(t) == dump(dc.TabellaArticoli));
    }

    // A table without fields and a file without definitions: nothing to load into.
    Table bare(QStringLiteral("bare"));
    QString error;
    // Compare the article table above, which takes the same bytes without error because it already
    // has fields. Here neither side says how many values a row has, so the read must fail.
    EXPECT_FALSE(TableFile::read(bare, FileBuilder().list().end().list().end().list().end(), &error));
    EXPECT_EQ(s(error), "Couldnt determine field count for load.");
}

TEST_F(TableFileTest, FileErrorsNameThePath)
{
    QString error;
    // The folder is missing too, so the save cannot create the file and the load cannot open it.
    // The messages carry the path with the platform's separators.
    const QString missing = path("nessuna/cartella/Clienti.DAT");
    EXPECT_FALSE(TableFile::save(dc.TabellaClienti, missing, &error));
    EXPECT_EQ(s(error), s(QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(missing))));
    EXPECT_FALSE(TableFile::load(dc.TabellaClienti, missing, &error));
    EXPECT_EQ(s(error), s(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(missing))));
}

// A device that takes a number of bytes and then refuses.
class FailDevice : public QBuffer
{
public:
    explicit FailDevice(qint64 limit) : m_limit(limit) {}
    std::vector<qint64> writes; // the size of every write asked for

protected:
    qint64 writeData(const char *data, qint64 len) override
    {
        // The size is recorded before the limit is checked, so a refused write is counted as well.
        // The test for failed writes relies on this when it expects two entries.
        writes.push_back(len);
        // A write that would pass the limit is refused as a whole: nothing of it is stored, and -1
        // tells the caller that it failed.
        if (size() + len > m_limit)
            return -1;
        return QBuffer::writeData(data, len);
    }

private:
    qint64 m_limit;
};

TEST_F(TableFileTest, WritesTheSameBytesInTransferBufferChunks)
{
    // More than a save holds in memory at once, so the rows reach the device in turns.
    for (int i = 0; i < 3000; ++i)
        addArticolo(QStringLiteral("Articolo %1").arg(i), QString(200, u'd'), QStringLiteral("pz."), i);
    const QByteArray whole = TableFile::serialize(dc.TabellaArticoli);
    ASSERT_GT(whole.size(), 2 * TableFile::kWindow);
    // The limit is exactly the expected size, so one byte too many would make the write fail.
    FailDevice device(whole.size());
    device.open(QIODevice::WriteOnly);
    QString error;
    ASSERT_TRUE(TableFile::write(dc.TabellaArticoli, &device, &error)) << s(error);
    EXPECT_TRUE(device.data() == whole);
    ASSERT_FALSE(device.writes.empty());
    for (size_t i = 0; i + 1 < device.writes.size(); ++i)
        ASSERT_EQ(device.writes[i], TableFile::kBufferSize) << i;
    // The last chunk carries what is left. Subtracting 1 before the remainder and adding it after
    // gives a full chunk when the size is an exact multiple: with chunks of 4, a size of 8 gives 7
    // % 4 + 1 = 4 and not 0, and a size of 9 gives 1.
    EXPECT_EQ(device.writes.back(), (whole.size() - 1) % TableFile::kBufferSize + 1);
}

TEST_F(TableFileTest, AFailedWriteIsReportedAndLeavesThePreviousFileWhole)
{
    for (int i = 0; i < 600; ++i)
        addArticolo(QStringLiteral("Articolo %1").arg(i), QString(200, u'd'), QStringLiteral("pz."), i);
    FailDevice device(20000);
    device.open(QIODevice::WriteOnly);
    QString error;
    EXPECT_FALSE(TableFile::write(dc.TabellaArticoli, &device, &error));
    EXPECT_EQ(s(error), "Stream write error");
    // The first chunk fits in the 20000 bytes and the second is refused. A third entry would mean
    // that writing went on after the error.
    EXPECT_EQ(device.writes.size(), 2u) << "nothing is written after a refused chunk";

#ifdef Q_OS_UNIX
    // The real file: the disk refuses the data half way (a file size limit), the old file stays.
    Table old(QStringLiteral("old"));
    old.setFields(TDC::campiArticoli());
    old.append();
    old.fieldByName(QStringLiteral("Nome")).setAsString(QStringLiteral("prima"));
    old.post();
    ASSERT_TRUE(TableFile::save(old, path("Articoli.DAT"), &error));
    const QByteArray before = TableFile::serialize(old);

    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // Passing the file size limit raises SIGXFSZ, which by default ends the process. It has to be
    // ignored before the limit is lowered, so that the write call fails with an error instead.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, because a process without
    // privileges could not raise it again afterwards.
    limited.rlim_cur = 50000;
    setrlimit(RLIMIT_FSIZE, &limited);
    const bool saved_ok = TableFile::save(dc.TabellaArticoli, path("Articoli.DAT"), &error);
    // Both settings belong to the whole process, so they are put back before any check runs. The
    // limit goes first, while the signal is still ignored.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(s(error), "Stream write error");
    QFile f(path("Articoli.DAT"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // The temporary folder is new for this test, so the old Articoli.DAT must be its only file
    // after the failed save.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";
#endif
}

#ifdef Q_OS_UNIX
// Small files fit the write buffer whole, so their bytes reach the disk only at the end of
// the save: a disk that refuses them must still make the save fail and keep the old file.
TEST_F(TableFileTest, ASaveThatTheDiskRefusesAnywhereFailsAndKeepsTheOldFile)
{
    Table old(QStringLiteral("old"));
    old.setFields(TDC::campiArticoli());
    old.append();
    old.fieldByName(QStringLiteral("Nome")).setAsString(QStringLiteral("prima"));
    old.post();
    const QByteArray before = TableFile::serialize(old);

    for (const qsizetype target : {1000, 15000, 17000, 100000}) {
        dc.TabellaArticoli.emptyTable();
        QByteArray whole;
        // Rows are added until the serialized size reaches the target, so the real size is the
        // first one at or above it. The loop measures after each row, and the bytes of the last
        // turn are what the successful save must produce.
        for (int i = 0; whole.size() < target; ++i) {
            addArticolo(QStringLiteral("Articolo %1").arg(i), QString(180, u'd'), QStringLiteral("pz."), i);
            whole = TableFile::serialize(dc.TabellaArticoli);
        }
        // Refused from the first byte, half way, and only the very last byte.
        for (const qsizetype limit : {qsizetype(0), whole.size() / 2, whole.size() - 1}) {
            SCOPED_TRACE(testing::Message() << "file of " << whole.size() << " bytes, limit " << limit);
            QString error;
            // The old table is saved anew for each limit, so each failure starts from a known file
            // that must survive it.
            ASSERT_TRUE(TableFile::save(old, path("Articoli.DAT"), &error)) << s(error);
            bool saved;
            {
                // The braces matter: written with round brackets, LimiteFile full(rlim_t(limit))
                // would declare a function with a parameter named limit, and no limit would be
                // set. The inner block destroys the object before the file is read and checked.
                LimiteFile full{rlim_t(limit)};
                saved = TableFile::save(dc.TabellaArticoli, path("Articoli.DAT"), &error);
            }
            EXPECT_FALSE(saved);
            EXPECT_EQ(s(error), "Stream write error");
            QFile f(path("Articoli.DAT"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(f.readAll() == before);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";
        }
        // With room enough the same save goes through.
        QString error;
        {
            // The limit equals the file's size, the smallest that lets all the bytes through.
            // Together with the refusal at one byte less, this pins down the border.
            LimiteFile room(rlim_t(whole.size()));
            ASSERT_TRUE(TableFile::save(dc.TabellaArticoli, path("Articoli.DAT"), &error)) << s(error);
        }
        QFile f(path("Articoli.DAT"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == whole);
    }
}
#endif

} // namespace

namespace {

// The company file gets the same protection as the registers: whole fields after damage, and
// the damaged file kept aside by the first save, each damage under a name of its own.
TEST_F(TableFileTest, ADamagedCompanyFileKeepsItsFieldsAndIsKeptAsideByTheNextSave)
{
    const QString cartella = dir.path() + u'/';
    ASSERT_TRUE(QDir(cartella).mkpath(QStringLiteral("Data")));
    const QString ditta = cartella + QStringLiteral("Data/Ditta.DAT");
    Table buona(QStringLiteral("Ditta"));
    buona.setFields(TDC::campiDitta());
    const QByteArray intera = TableFile::serialize(buona);
    // The cut falls just before the letters of the field name PartitaIVA, after its tag and length
    // byte. The reader is promised a text that is not there and must report a stream read error in
    // the middle of the definitions.
    const QByteArray tagliata = intera.left(intera.indexOf("PartitaIVA"));

    // The second round damages the company file again while the first copy is still there, so the
    // new copy must take the name ending in .2 and leave the earlier one alone.
    for (const char *copia : {".illeggibile", ".illeggibile.2"}) {
        QFile f(ditta);
        // Opening for writing only truncates the file, so in the second round the good file saved
        // by the first is replaced in full by the cut bytes.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tagliata);
        f.close();
        TDC dati(cartella);
        try {
            dati.DataModuleCreate();
            // Reached only if no exception came. The damage must be reported and not quietly
            // repaired.
            ADD_FAILURE() << "a damaged file is reported";
        } catch (const Errore &e) {
            EXPECT_TRUE(e.messaggio().contains(QDir::toNativeSeparators(ditta))) << s(e.messaggio());
            EXPECT_TRUE(e.messaggio().contains(QStringLiteral("Stream read error"))) << s(e.messaggio());
        }
        // Although the load failed part way through the definitions, the table must have its full
        // field list again. Without it the fieldByName call below might find no NumeroTelefono to
        // fill.
        EXPECT_EQ(fieldNames(dati.TabellaDitta.fields()), fieldNames(TDC::campiDitta()));
        dati.TabellaDitta.append();
        dati.TabellaDitta.fieldByName(QStringLiteral("NumeroTelefono")).setAsString(QStringLiteral("0123"));
        dati.TabellaDitta.post();

        EXPECT_EQ(s(dati.salvaArchivio(dati.TabellaDitta, ditta)),
                  s(QStringLiteral("Il file danneggiato %1 è stato conservato, senza modifiche, come %1%2.")
                        .arg(QDir::toNativeSeparators(ditta), QString::fromLatin1(copia))));
        // The damaged file was put aside by the first save, so the second one overwrites a good
        // file and has nothing to tell.
        EXPECT_EQ(s(dati.salvaArchivio(dati.TabellaDitta, ditta)), "") << "said once";
        QFile conservata(ditta + QString::fromLatin1(copia));
        ASSERT_TRUE(conservata.open(QIODevice::ReadOnly));
        // The copy must hold the damaged bytes exactly as they were, not a new serialization of
        // what could be read from them.
        EXPECT_EQ(conservata.readAll(), tagliata);
        Table letta(QStringLiteral("letta"));
        letta.loadFromFile(ditta);
        EXPECT_EQ(fieldNames(letta.fields()), fieldNames(TDC::campiDitta()));
    }
}

} // namespace
