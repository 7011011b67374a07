// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "modulodati/TDC.h"
#include "platform/Registro.h"
#include "platform/FormeTesto.h"
#include "support/InterazioneScriptata.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A program folder of its own, an in-memory registry and a scripted seam per test, with
// Italian number forms whatever the machine says.
class AmbienteMasterData : public ::testing::Test
{
protected:
    AmbienteMasterData() { FormeTesto::impostaLocale(QLocale(QLocale::Italian, QLocale::Italy)); }
    ~AmbienteMasterData() override { FormeTesto::impostaLocale(std::nullopt); }

    QString percorso(const QString &relativo) const { return cartella + relativo; }

    // A table file below the program folder, read back as the program would.
    std::unique_ptr<Table> leggi(const QString &relativo, const QList<FieldDef> &campi)
    {
        auto t = std::make_unique<Table>(QStringLiteral("Letta"));
        t->setFields(campi);
        t->loadFromFile(percorso(relativo));
        return t;
    }

    // A register file written ahead of the dialog, one row per list of texts.
    void preparaFile(const QString &relativo, const QList<FieldDef> &campi, const QList<QStringList> &righe)
    {
        Table t(QStringLiteral("Preparata"));
        t.setFields(campi);
        for (const QStringList &r : righe) {
            t.append();
            for (qsizetype i = 0; i < r.size(); ++i)
                t.field(int(i)).setAsString(r[i]);
            t.post();
        }
        QDir(cartella).mkpath(QStringLiteral("Data"));
        t.saveToFile(percorso(relativo));
    }

    // A file where the folder Data should be makes every save below it fail.
    void bloccaCartellaData()
    {
        QFile f(percorso(QStringLiteral("Data")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    static QString testoRiga(Table &t, int riga, const QString &campo)
    {
        t.moveTo(riga);
        return t.fieldByName(campo).asString();
    }

    QTemporaryDir dir;
    QString cartella = dir.path() + u'/';
    RegistroMemoria reg;
    InterazioneScriptata ui;
    TDC dc{cartella};
};

// Keys as the user types them, so input limits and upper-casing take part.
inline void digita(QWidget *w, const QString &testo)
{
    for (const QChar c : testo) {
        const int tasto = c.toUpper().unicode();
        QKeyEvent premuto(QEvent::KeyPress, tasto, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &premuto);
        QKeyEvent rilasciato(QEvent::KeyRelease, tasto, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &rilasciato);
    }
}

inline void premi(QWidget *w, int tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier)
{
    QKeyEvent premuto(QEvent::KeyPress, tasto, modificatori);
    QCoreApplication::sendEvent(w, &premuto);
}

// A left click in the middle of a cell of the list.
inline void clicca(QTableView *griglia, int riga, int colonna)
{
    const QRect r = griglia->visualRect(griglia->model()->index(riga, colonna));
    ASSERT_TRUE(r.isValid()) << "cell " << riga << "," << colonna << " not on screen";
    const QPointF p = r.center();
    const QPointF g = griglia->viewport()->mapToGlobal(p);
    QMouseEvent premuto(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(griglia->viewport(), &premuto);
    QMouseEvent rilasciato(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(griglia->viewport(), &rilasciato);
}

// The column of the list that shows a field.
inline int colonnaDi(QTableView *griglia, const Table &tabella, const QString &campo)
{
    const int c = tabella.fieldIndex(campo);
    EXPECT_GE(c, 0) << campo.toStdString();
    EXPECT_FALSE(griglia->isColumnHidden(c)) << campo.toStdString();
    return c;
}
