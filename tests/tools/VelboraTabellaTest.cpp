// SPDX-License-Identifier: GPL-3.0-or-later
// The support tool velbora-tabella, driven as a user drives it: a separate process, its
// output and exit code.
#include "data/Table.h"
#include "data/TableFile.h"
#include "support/LimiteFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs velbora-tabella as a child process and judges it by its exit code, its two output streams
// and the files it leaves in a temporary folder. runTool starts the program and packs the result
// into an Outcome, while readFile and writeFile move raw bytes to and from disk. Inputs come
// either from Table itself or from the small byte builders, which let a test state an exact
// stream, even in an older format. The tests cover the text dump, the conversion of an old file,
// failing inputs and a target that cannot be written in full.
struct Outcome
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Blocks until the child ends. The checks inside are non-fatal, so an Outcome comes back even
// after a failure and the caller's own checks still run. `inChild` takes effect on Unix only;
// elsewhere it is ignored.
Outcome runTool(const QStringList &args, const std::function<void()> &inChild = {})
{
    QProcess p;
#ifdef Q_OS_UNIX
    // The modifier runs in the child after fork and before exec, so what it sets binds the tool
    // and not the test process.
    if (inChild)
        p.setChildProcessModifier(inChild);
#endif
    // The C locale makes the tool fall back to Italian text forms, whatever the machine's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks LANG and the single LC_ variables, so a setting inherited from the machine
    // cannot change forms such as 12,5 or 05/03/2024 that the tests compare literally.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VELBORA_BINARY_DIR "/velbora-tabella"), args);
    // This is false after 30 seconds and also when the program could not be started, so a missing
    // executable fails here as well.
    EXPECT_TRUE(p.waitForFinished(30000)) << "velbora-tabella did not finish";
    // An exit code means something only after a normal exit; without this check a crash could pass
    // for an ordinary failure.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// A file that cannot be opened gives an empty array, the same as an empty file, so comparing with
// non-empty expected bytes fails in both cases.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The ASSERT macros need a void function and leave only this one: the calling test goes on after a
// failed write. The file is closed when `f` goes out of scope, so the tool finds the complete
// content.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Tagged values spelled out byte by byte, so the expected files do not come from the writer.
QByteArray str(const QByteArray &cp1252) { return char(0x06) + QByteArray(1, char(cp1252.size())) + cp1252; }
// The tag 02 is followed by one signed byte, so `v` must lie between -128 and 127: i8(5) gives 02
// 05.
QByteArray i8(int v) { return QByteArray::fromHex("02") + QByteArray(1, char(qint8(v))); }
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }
// The two booleans are a bare tag with no payload, one byte each.
const QByteArray kFalse = hex("08");
const QByteArray kTrue = hex("09");

} // namespace

TEST(VelboraTabella, DumpPrintsDefinitionsThenRowsAsText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Table t(QStringLiteral("T"));
    // Only Quantita gets a label of its own; the expected dump shows the field's name as the label
    // of the other four.
    t.setFields({FieldDef::string(QStringLiteral("Nome"), 10),
                 FieldDef::ofType(QStringLiteral("Quantita"), FieldType::Float, QStringLiteral("QUANTc")),
                 FieldDef::ofType(QStringLiteral("Numero"), FieldType::Integer),
                 FieldDef::ofType(QStringLiteral("Data"), FieldType::Date),
                 FieldDef::string(QStringLiteral("Città"), 32)});
    t.append();
    t.field(0).setAsString(QStringLiteral("Vite"));
    t.field(1).setAsFloat(12.5);
    t.field(2).setAsInteger(200);
    t.field(3).setAsDate(QDate(2024, 3, 5));
    t.field(4).setAsString(QStringLiteral("Forlì"));
    t.post();
    // Separators inside a text must not split the row; an empty text is not a null.
    t.append();
    // The text holds a real tab, a real newline and a final backslash. They must come out as \t,
    // \n and a doubled backslash, so that an escaped tab stays distinct from a backslash followed
    // by a t.
    t.field(0).setAsString(QStringLiteral("a\tb\nc\\"));
    t.field(2).setAsInteger(-7);
    // Fields 1 and 3 are never set in this row and print as <null>, while this one prints as
    // nothing between the last tab and the newline.
    t.field(4).setAsString(QString());
    t.post();
    const QString path = dir.filePath(QStringLiteral("Elenco2024.DAT"));
    t.saveToFile(path);

    const Outcome r = runTool({QStringLiteral("dump"), path});

    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, QByteArray());
    EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("Nome\tString\t10\tNome\n"
                                                       "Quantita\tFloat\t0\tQUANTc\n"
                                                       "Numero\tInteger\t0\tNumero\n"
                                                       "Data\tDate\t0\tData\n"
                                                       "Città\tString\t32\tCittà\n"
                                                       "\n"
                                                       "Vite\t12,5\t200\t05/03/2024\tForlì\n"
                                                       "a\\tb\\nc\\\\\t<null>\t-7\t<null>\t\n"));
}

TEST(VelboraTabella, CopyRewritesAnOlderFileInTheCurrentFormat)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // Version 230: no field kinds, no null flags; row markers and statuses are present.
    const QByteArray oldDefs = str("Nome") + str("String") + i8(5) + str("Nome") + str("") + i8(5) + kFalse + kFalse
                               + str("Citt\xE0") + str("String") + i8(32) + str("Citt\xE0") + str("") + i8(32)
                               + kFalse + kFalse
                               + str("Data") + str("Date") + i8(0) + str("Data") + str("") + i8(10) + kFalse + kFalse
                               + str("Prezzo") + str("Float") + i8(0) + str("PREZZO") + str("") + i8(10) + kFalse
                               + kFalse;
    // The same bytes go into the input and the expected output, so the index definition has to
    // survive the conversion unchanged.
    const QByteArray index = str("PerNome") + str("Nome;Data") + str("PerNome") + kTrue + kFalse + kFalse + kTrue;
    const QByteArray v230 =
        hex("54504630") + hex("03E600") + hex("01") + oldDefs + hex("00") + hex("01") + index + hex("00") + hex("01")
        // Longer than String(5); a date of 0; a number written as an integer; one older
        // version of the row, which only history keeps.
        + hex("01") + i8(0) + str("abcdefg") + str("Forl\xEC") + i8(0) + hex("032C01")
        + i8(1) + str("old") + str("") + i8(0) + i8(0) + hex("00")
        // A date written as an integer, a float in extended form.
        + hex("01") + i8(2) + str("Vite") + str("") + hex("042CB10000") + hex("0500000000000000A00040") + hex("00")
        + hex("00");

    // Compared with oldDefs, each definition ends in two more strings, "Data" and an empty one.
    // This "Data" is the same for all four fields and is not the name of the date field.
    const auto def251 = [](const QByteArray &name, const QByteArray &type, int size, const QByteArray &label,
                           int width) {
        return str(name) + str(type) + i8(size) + str(label) + str("") + i8(width) + kFalse + kFalse + str("Data")
               + str("");
    };
    // Each value now follows a null flag. In the first row "abcdefg" is cut to the field's 5
    // characters, the date 0 becomes a lone kTrue with no value after it, and the integer 300 (2C
    // 01, low byte first) becomes a ten-byte float. The old row version is gone, and the second
    // row's status 2 is written as 0.
    const QByteArray expected =
        hex("54504630") + hex("03FB00") + hex("01") + def251("Nome", "String", 5, "Nome", 5)
        + def251("Citt\xE0", "String", 32, "Citt\xE0", 32) + def251("Data", "Date", 0, "Data", 10)
        + def251("Prezzo", "Float", 0, "PREZZO", 10) + hex("00") + hex("01") + index + hex("00") + hex("01")
        + hex("01") + i8(0) + kFalse + str("abcde") + kFalse + str("Forl\xEC") + kTrue + kFalse
        + hex("0500000000000000960740") // 300
        + hex("00")
        + hex("01") + i8(0) + kFalse + str("Vite") + kFalse + str("")
        + kFalse + hex("050000000000002CB10E40") // 45356, 5 March 2024
        + kFalse + hex("0500000000000000A00040") // 2.5
        + hex("00")
        + hex("00");

    const QString in = dir.filePath(QStringLiteral("vecchio.DAT"));
    const QString out = dir.filePath(QStringLiteral("nuovo.DAT"));
    writeFile(in, v230);

    const Outcome r = runTool({QStringLiteral("copy"), in, out});

    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, QByteArray());
    // Comparing spaced hex text instead of raw bytes makes a mismatch readable in the test output.
    EXPECT_EQ(readFile(out).toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    EXPECT_EQ(readFile(in), v230) << "the input must stay as it was";
}

TEST(VelboraTabella, UnreadableInputGivesTheReadersMessageAndExitCodeOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("manca.DAT"));
    const QString badSignature = dir.filePath(QStringLiteral("firma.DAT"));
    // The fourth byte is 31 where the valid streams here have 30, so the mismatch lies within the
    // signature.
    writeFile(badSignature, hex("545046310302FB0001000100010000"));
    const QString truncated = dir.filePath(QStringLiteral("tronco.DAT"));
    // The header is well formed, but the stream ends after the first field's name, so reading
    // fails in the middle of a definition.
    writeFile(truncated, hex("5450463003FB0001") + str("Nome"));
    const QString good = dir.filePath(QStringLiteral("buono.DAT"));
    Table t(QStringLiteral("T"));
    t.setFields({FieldDef::string(QStringLiteral("Nome"), 10)});
    t.saveToFile(good);
    const QString out = dir.filePath(QStringLiteral("copia.DAT"));
    // The folder "manca" is never created. The input of this case is readable, so the failure
    // comes from the target side.
    const QString intoMissingFolder = dir.filePath(QStringLiteral("manca/copia.DAT"));

    const struct
    {
        QStringList args;
        QString message;
    } cases[] = {
        {{QStringLiteral("dump"), missing}, QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(missing)},
        {{QStringLiteral("copy"), missing, out},
         QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(missing)},
        {{QStringLiteral("dump"), badSignature}, QStringLiteral("Invalid stream format")},
        {{QStringLiteral("copy"), badSignature, out}, QStringLiteral("Invalid stream format")},
        {{QStringLiteral("dump"), truncated}, QStringLiteral("Stream read error")},
        {{QStringLiteral("copy"), good, intoMissingFolder},
         QStringLiteral("Cannot create file ") + QDir::toNativeSeparators(intoMissingFolder)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Outcome r = runTool(c.args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(QString::fromUtf8(r.err), c.message + u'\n');
        EXPECT_EQ(r.out, QByteArray());
        EXPECT_FALSE(QFile::exists(out)) << "a failed copy must write nothing";
    }
}

#ifdef Q_OS_UNIX
TEST(VelboraTabella, CopyOntoAFullDiskFailsAndLeavesTheTargetAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Table t(QStringLiteral("T"));
    t.setFields({FieldDef::string(QStringLiteral("Nome"), 200)});
    for (int i = 0; i < 40; ++i) {
        t.append();
        t.fieldByName(QStringLiteral("Nome")).setAsString(QString(100, QChar(u'a' + i % 26)));
        t.post();
    }
    const QString in = dir.filePath(QStringLiteral("grande.DAT"));
    t.saveToFile(in);
    const QByteArray whole = readFile(in);
    // Content smaller than the buffer may reach the disk only at the final flush, so the tool has
    // to notice an error there and not just in its single writes.
    ASSERT_LT(whole.size(), 16384) << "the whole file fits the write buffer";
    const QString out = dir.filePath(QStringLiteral("copia.DAT"));
    const QByteArray target = hex("5450463003FB000100010001000000");
    writeFile(out, target);

    // One byte short is the tightest failing case: everything but the last byte would fit.
    const auto limit = rlim_t(whole.size() - 1);
    // The limit holds in the child alone. An ignored signal stays ignored across exec, so the tool
    // gets a write error instead of being killed by SIGXFSZ.
    const Outcome r = runTool({QStringLiteral("copy"), in, out}, [limit] { LimiteFile::applica(limit); });

    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(QString::fromUtf8(r.err), QStringLiteral("Stream write error\n"));
    EXPECT_EQ(readFile(out), target);
    // The two files are grande.DAT and copia.DAT.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "no temporary file left behind";
}
#endif
