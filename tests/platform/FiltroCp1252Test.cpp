// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FiltroCp1252.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

void digita(QWidget *w, const QString &testo)
{
    // One key per character as the keyboard sends it (a character beyond 16 bits in one go).
    for (const uint c : testo.toUcs4()) {
        const QString t = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        QKeyEvent premuto(QEvent::KeyPress, 0, Qt::NoModifier, t);
        QApplication::sendEvent(w, &premuto);
    }
}

void incolla(QWidget *w, const QString &appunti)
{
    QApplication::clipboard()->setText(appunti);
    QKeyEvent premuto(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(w, &premuto);
}

QString testo(QWidget *w)
{
    if (auto *l = qobject_cast<QLineEdit *>(w))
        return l->text();
    if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        return p->toPlainText();
    return qobject_cast<QTextEdit *>(w)->toPlainText();
}

} // namespace

TEST(FiltroCp1252, LaNotaNominaIlCarattereELaLetteraDaUsare)
{
    EXPECT_EQ(s(FiltroCp1252::nota(QStringLiteral("Ł"))),
              "Il carattere \"Ł\" non può essere salvato: usare una lettera senza segni particolari, ad esempio \"L\".");
    EXPECT_EQ(s(FiltroCp1252::nota(QStringLiteral("Ș"))),
              "Il carattere \"Ș\" non può essere salvato: usare una lettera senza segni particolari, ad esempio \"S\".");
    EXPECT_EQ(s(FiltroCp1252::nota(QStringLiteral("ř"))),
              "Il carattere \"ř\" non può essere salvato: usare una lettera senza segni particolari, ad esempio \"r\".");
    EXPECT_EQ(s(FiltroCp1252::nota(QStringLiteral("王"))), "Il carattere \"王\" non può essere salvato.");
    EXPECT_EQ(s(FiltroCp1252::nota(QStringLiteral("\U0001F600"))),
              "Il carattere \"\U0001F600\" non può essere salvato.");
}

// Every kind of text field of a dialog, typed into and pasted into: what the files cannot hold
// stays out and is named, the rest goes in, and number fields are left to themselves.
TEST(FiltroCp1252, OgniCampoDiTestoRifiutaCiòCheIFileNonPossonoTenere)
{
    FiltroCp1252::installa();
    FiltroCp1252::installa(); // once is enough, twice does no harm
    QDialog dialogo;
    auto *riga = new QLineEdit(&dialogo);
    auto *piano = new QPlainTextEdit(&dialogo);
    auto *ricco = new QTextEdit(&dialogo);
    auto *numero = new QDoubleSpinBox(&dialogo);
    riga->setMaxLength(40);
    auto *layout = new QVBoxLayout(&dialogo);
    for (QWidget *w : {static_cast<QWidget *>(riga), static_cast<QWidget *>(piano), static_cast<QWidget *>(ricco),
                       static_cast<QWidget *>(numero)})
        layout->addWidget(w);
    dialogo.show();

    const struct
    {
        const char *lingua;
        QString digitato;
        QString tenuto;
        QString nota;
    } casi[] = {
        {"polacco", QStringLiteral("Łukasz Żak"), QStringLiteral("ukasz ak"), QStringLiteral("Ż")},
        {"rumeno", QStringLiteral("Ștefan"), QStringLiteral("tefan"), QStringLiteral("Ș")},
        {"ceco", QStringLiteral("Dvořák"), QStringLiteral("Dvoák"), QStringLiteral("ř")},
        {"cinese", QStringLiteral("王小明 srl"), QStringLiteral(" srl"), QStringLiteral("明")},
        {"emoji", QStringLiteral("Bar \U0001F600"), QStringLiteral("Bar "), QStringLiteral("\U0001F600")},
        {"italiano", QStringLiteral("Caffè € “Sì”"), QStringLiteral("Caffè € “Sì”"), QString()},
    };
    for (QWidget *campo : {static_cast<QWidget *>(riga), static_cast<QWidget *>(piano), static_cast<QWidget *>(ricco)}) {
        for (const auto &c : casi) {
            SCOPED_TRACE(testing::Message() << campo->metaObject()->className() << " " << c.lingua);
            campo->setFocus();
            if (auto *l = qobject_cast<QLineEdit *>(campo))
                l->clear();
            else if (auto *p = qobject_cast<QPlainTextEdit *>(campo))
                p->clear();
            else
                qobject_cast<QTextEdit *>(campo)->clear();
            const QString notaPrima = FiltroCp1252::ultimaNota();
            digita(campo, c.digitato);
            EXPECT_EQ(s(testo(campo)), s(c.tenuto));
            if (!c.nota.isEmpty())
                EXPECT_EQ(s(FiltroCp1252::ultimaNota()), s(FiltroCp1252::nota(c.nota)));
            else
                EXPECT_EQ(s(FiltroCp1252::ultimaNota()), s(notaPrima));

            // A paste that holds such a character is refused whole; nothing of the field changes.
            const QString prima = testo(campo);
            incolla(campo, c.digitato);
            if (c.nota.isEmpty())
                EXPECT_NE(s(testo(campo)), s(prima));
            else
                EXPECT_EQ(s(testo(campo)), s(prima));
        }
    }

    // A text set by the program is not the user's typing: it is left to the table layer.
    riga->setText(QStringLiteral("Łódź"));
    EXPECT_EQ(s(riga->text()), "Łódź");
    // A password goes to the keychain, not to a file: it takes any character.
    auto *parolaChiave = new QLineEdit(&dialogo);
    parolaChiave->setEchoMode(QLineEdit::Password);
    parolaChiave->setFocus();
    digita(parolaChiave, QStringLiteral("Łódź"));
    EXPECT_EQ(s(parolaChiave->text()), "Łódź");
    // A number field takes digits only, on its own.
    numero->setFocus();
    numero->selectAll();
    digita(numero, QStringLiteral("12"));
    EXPECT_EQ(numero->value(), 12.0);
}

// A field keeps to what its stored field holds, counted as the file counts: typing beyond it
// is refused with a note, a paste keeps the part that fits and says so, and a selection typed
// or pasted over makes room.
TEST(FiltroCp1252, IlTestoNonSuperaIlCampoMemorizzato)
{
    FiltroCp1252::installa();
    QDialog dialogo;
    auto *riga = new QLineEdit(&dialogo);
    riga->setMaxLength(5);
    auto *piano = new QPlainTextEdit(&dialogo);
    FiltroCp1252::limita(piano, 6); // a line break is stored as two characters
    auto *layout = new QVBoxLayout(&dialogo);
    layout->addWidget(riga);
    layout->addWidget(piano);
    dialogo.show();

    riga->setFocus();
    digita(riga, QStringLiteral("abcdef"));
    EXPECT_EQ(s(riga->text()), "abcde");
    EXPECT_EQ(s(FiltroCp1252::ultimaNota()), "Il testo può avere al massimo 5 caratteri");
    riga->setSelection(1, 2);
    incolla(riga, QStringLiteral("XYZW"));
    EXPECT_EQ(s(riga->text()), "aXYde");
    EXPECT_EQ(s(FiltroCp1252::ultimaNota()), "Il testo può avere al massimo 5 caratteri: incollati solo i primi 2.");
    riga->setText(QStringLiteral("ab"));
    riga->setCursorPosition(2);
    incolla(riga, QStringLiteral("cde"));
    EXPECT_EQ(s(riga->text()), "abcde");
    incolla(riga, QStringLiteral("f"));
    EXPECT_EQ(s(riga->text()), "abcde");
    EXPECT_EQ(s(FiltroCp1252::ultimaNota()), "Il testo può avere al massimo 5 caratteri");

    piano->setFocus();
    digita(piano, QStringLiteral("abc"));
    QKeyEvent invio(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(piano, &invio);
    digita(piano, QStringLiteral("de"));
    EXPECT_EQ(s(piano->toPlainText()), "abc\nd");
    EXPECT_EQ(FiltroCp1252::lunghezza(piano, piano->toPlainText()), 6);
    piano->clear();
    incolla(piano, QStringLiteral("ab\r\ncd\nef"));
    EXPECT_EQ(s(piano->toPlainText()), "ab\ncd");
    EXPECT_EQ(s(FiltroCp1252::ultimaNota()), "Il testo può avere al massimo 6 caratteri: incollati solo i primi 6.");
    QApplication::sendEvent(piano, &invio);
    EXPECT_EQ(s(piano->toPlainText()), "ab\ncd");
}
