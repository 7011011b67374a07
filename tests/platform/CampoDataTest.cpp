// SPDX-License-Identifier: GPL-3.0-or-later
// The date field: whole dates typed in the usual ways, read when the field is left.
#include "platform/CampoData.h"
#include "platform/NotaCampo.h"
#include "platform/FormeTesto.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Dates typed by hand are checked at two levels: first the parser FormeTesto::leggiDataDigitata on
// its own, then CampoData, which runs its text through leggiTesto when Return or Tab arrives. The
// fixture puts the Italian locale in place before each test and lifts it afterwards, because the
// setting outlives a single test. Keys are sent straight to the widget as events, so each
// expectation can follow its key at once.
class CampoDataTest : public ::testing::Test
{
protected:
    CampoDataTest() { FormeTesto::impostaLocale(QLocale(QLocale::Italian, QLocale::Italy)); }
    ~CampoDataTest() override { FormeTesto::impostaLocale(std::nullopt); }

    // The upper-cased character doubles as the key code, since Qt numbers the keys of digits,
    // ASCII capitals and common punctuation by their character: '7' is Qt::Key_7. The text
    // argument carries what is inserted.
    static void digita(QWidget *w, const QString &testo)
    {
        for (const QChar c : testo) {
            QKeyEvent premuto(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(w, &premuto);
        }
    }
    static void premi(QWidget *w, int tasto)
    {
        QKeyEvent premuto(QEvent::KeyPress, tasto, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &premuto);
    }
};

TEST_F(CampoDataTest, LeDateDigitateNeiModiUsuali)
{
    const int anno = QDate::currentDate().year();
    // Without separators only 4, 6 or 8 digits are read, so "053" and "5032025" are refused. With
    // separators the year has two or four digits: "5/3/202" fails, while "1/1/0099" is the year 99
    // itself and not a short form of 1999.
    const struct
    {
        const char *testo;
        QDate data; // invalid: no date
    } casi[] = {
        {"5/3/2025", QDate(2025, 3, 5)},  {"05/03/2025", QDate(2025, 3, 5)}, {"05032025", QDate(2025, 3, 5)},
        {"5-3-25", QDate(2025, 3, 5)},    {"5.3.2025", QDate(2025, 3, 5)},   {" 5 3 2025 ", QDate(2025, 3, 5)},
        {"050325", QDate(2025, 3, 5)},    {"5/3", QDate(anno, 3, 5)},        {"0503", QDate(anno, 3, 5)},
        {"29-2-24", QDate(2024, 2, 29)},  {"31/12/1999", QDate(1999, 12, 31)}, {"1/1/0099", QDate(99, 1, 1)},
        {"29/2/2025", QDate()},           {"5/13/2025", QDate()},            {"5/3/202", QDate()},
        {"5/3/2025/1", QDate()},          {"053", QDate()},                  {"5032025", QDate()},
        {"cinque", QDate()},              {"5/3/20x5", QDate()},             {"", QDate()},
        {"-", QDate()},
    };
    for (const auto &c : casi) {
        const auto letta = FormeTesto::leggiDataDigitata(QString::fromUtf8(c.testo));
        // A refused text gives an empty optional, which value_or turns into the invalid date that
        // the table uses for "no date".
        EXPECT_EQ(letta.value_or(QDate()), c.data) << c.testo;
    }
    // A two-digit year is the nearest one with that ending.
    EXPECT_EQ(FormeTesto::leggiDataDigitata(QString::number(anno + 10).right(2).prepend(QStringLiteral("1/1/"))),
              QDate(anno + 10, 1, 1));
    // Sixty years ahead shares its ending with forty years back, and the past one is nearer: in
    // 2025, "85" means 1985 and not 2085.
    EXPECT_EQ(FormeTesto::leggiDataDigitata(QString::number(anno + 60).right(2).prepend(QStringLiteral("1/1/"))),
              QDate(anno - 40, 1, 1));
}

TEST_F(CampoDataTest, IlTestoSiLeggeLasciandoIlCampoEUnTestoSbagliatoRestaConLaSuaNota)
{
    CampoData campo;
    campo.setDate(QDate(2024, 3, 5));
    EXPECT_EQ(campo.text().toStdString(), "05/03/2024");
    // Attached after the starting date is set, so that setDate is not counted.
    QSignalSpy cambi(&campo, &CampoData::dateChanged);

    campo.clear();
    digita(&campo, QStringLiteral("7-4-25"));
    EXPECT_EQ(campo.date(), QDate(2024, 3, 5)); // nothing read while typing
    EXPECT_EQ(cambi.count(), 0);
    premi(&campo, Qt::Key_Return);
    EXPECT_EQ(campo.date(), QDate(2025, 4, 7));
    EXPECT_EQ(campo.text().toStdString(), "07/04/2025");
    EXPECT_EQ(cambi.count(), 1);

    campo.setText(QStringLiteral("31/02/2025"));
    EXPECT_FALSE(campo.leggiTesto());
    EXPECT_EQ(campo.date(), QDate(2025, 4, 7));
    EXPECT_EQ(campo.text().toStdString(), "31/02/2025"); // kept for the user to mend
    EXPECT_EQ(NotaCampo::testo(&campo).toStdString(), "Data non valida: 31/02/2025");
    campo.setText(QStringLiteral("07/04/2025")); // the same date: no change told
    EXPECT_EQ(NotaCampo::testo(&campo).toStdString(), "");
    // True tells that the text is a valid date, not that the date changed: the count stays at 1.
    EXPECT_TRUE(campo.leggiTesto());
    EXPECT_EQ(cambi.count(), 1);

    // Outside the range allowed, the date stays.
    campo.setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
    campo.setText(QStringLiteral("1/1/1899"));
    // A real date, but before the minimum of 1900, is refused just like an impossible one.
    EXPECT_FALSE(campo.leggiTesto());
    EXPECT_EQ(campo.date(), QDate(2025, 4, 7));
}

TEST_F(CampoDataTest, TabLasciaIlCampoEIlCalendarioParlaItaliano)
{
    QWidget finestra;
    auto *campo = new CampoData(&finestra);
    auto *dopo = new QLineEdit(&finestra);
    auto *righe = new QHBoxLayout(&finestra);
    righe->addWidget(campo);
    righe->addWidget(dopo);
    finestra.show();
    // Without an active window no widget has the focus, and the hasFocus checks would fail.
    QApplication::setActiveWindow(&finestra);
    campo->setFocus();
    ASSERT_TRUE(campo->hasFocus());
    campo->selectAll();
    digita(campo, QStringLiteral("05032025"));
    premi(campo, Qt::Key_Tab);
    EXPECT_TRUE(dopo->hasFocus()); // one Tab, out of the field
    EXPECT_EQ(campo->date(), QDate(2025, 3, 5));

    // A date that cannot be read keeps Tab in the field until it is mended.
    campo->setFocus();
    campo->selectAll();
    digita(campo, QStringLiteral("31/02/2026"));
    premi(campo, Qt::Key_Tab);
    EXPECT_TRUE(campo->hasFocus());
    EXPECT_EQ(campo->text().toStdString(), "31/02/2026");
    EXPECT_EQ(NotaCampo::testo(campo).toStdString(), "Data non valida: 31/02/2026");
    campo->selectAll();
    // Typing over the selection is enough to drop the note, before Tab reads the new text.
    digita(campo, QStringLiteral("28/02/2026"));
    EXPECT_EQ(NotaCampo::testo(campo).toStdString(), "");
    premi(campo, Qt::Key_Tab);
    EXPECT_TRUE(dopo->hasFocus());
    EXPECT_EQ(campo->date(), QDate(2026, 2, 28));

    const QCalendarWidget *calendario = campo->calendarWidget();
    EXPECT_EQ(calendario->locale().language(), QLocale::Italian);
    EXPECT_EQ(calendario->firstDayOfWeek(), Qt::Monday);
    EXPECT_EQ(calendario->locale().standaloneMonthName(3).toStdString(), "marzo");
}

} // namespace
