// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/ProgrammaFixture.h"
#include "archive/IndiceAnno.h"
#include "archive/ModuloArchivio.h"
#include "archive/TFormCaricaFattura.h"
#include "modulodati/TDC.h"
#include "platform/FormeTesto.h"

#include <QDate>
#include <QFileInfo>
#include <QToolButton>
#include <functional>

// The program with stored invoices written by hand: year indexes and invoice files as
// the commit leaves them.
class AmbienteArchivio : public ProgrammaTest
{
protected:
    // Fixes the Italian locale so that dates and numbers come out the same on any machine. A
    // derived fixture that overrides SetUp has to call this one.
    void SetUp() override { FormeTesto::impostaLocale(QLocale(QLocale::Italian, QLocale::Italy)); }
    // The locale is shared static state, so it is cleared here to keep it from reaching the tests
    // of other fixtures.
    void TearDown() override { FormeTesto::impostaLocale(std::nullopt); }

    // One stored invoice. Its index row and its file names are both built from these three values,
    // so they match.
    struct Voce
    {
        int numero;
        QString denominazione;
        QDate data;
    };

    static std::string s(const QString &q) { return q.toStdString(); }

    // Appends one row, filling fields by name in whatever order they are given. Fields not named
    // stay as append() leaves them, and post() completes the row.
    static void riga(Table &t, std::initializer_list<std::pair<const char *, QVariant>> campi)
    {
        t.append();
        for (const auto &c : campi)
            t.fieldByName(QString::fromUtf8(c.first)).setValue(c.second);
        t.post();
    }

    // The path without extension, to which callers add .cft for the header or .aft for the lines.
    // Number 1, "Alfa snc" and 5 March 2024 give "Fatture/Fattura1 - Alfa snc (5-3-2024)".
    QString base(int numero, const QString &denominazione, const QDate &data) const
    {
        return percorso(QStringLiteral("Fatture/") + IndiceAnno::nomeFileFattura(numero, denominazione, data));
    }
    QString base(const Voce &v) const { return base(v.numero, v.denominazione, v.data); }

    // Writes the year's whole index, replacing the one there. The total is 100 times the number,
    // so invoice 2 shows 200 and rows can be told apart.
    void scriviIndice(int anno, const QList<Voce> &voci)
    {
        QDir().mkpath(percorso(QStringLiteral("Data")));
        Table t(QStringLiteral("Indice"));
        t.setFields(TDC::campiFatture());
        for (const Voce &v : voci)
            riga(t, {{"Fattura", v.numero}, {"Data", v.data}, {"Denominazione", v.denominazione},
                     {"ImportoTotale", 100.0 * v.numero}, {"IVA", 22.0}, {"Ritenuta", 0.0}, {"Acconto", 0.0}});
        t.saveToFile(IndiceAnno::percorsoIndice(cartella(), QString::number(anno)));
    }

    // The invoice's two files; the header carries `numeroTestata` (the number it was saved
    // with, which renumbering does not rewrite).
    void scriviFattura(const Voce &v, int numeroTestata = 0)
    {
        QDir().mkpath(percorso(QStringLiteral("Fatture")));
        Table testata(QStringLiteral("Testata"));
        testata.setFields(TDC::campiClienteInFattura());
        // A numeroTestata of 0 means the invoice's own number. Passing 2 for invoice 1 gives a
        // file named Fattura1 whose header still says 2.
        riga(testata, {{"Denominazione", v.denominazione}, {"IVA", 22.0}, {"Ritenuta", 0.0}, {"Acconto", 0.0},
                       {"Numero", numeroTestata ? numeroTestata : v.numero}, {"Data", v.data}});
        testata.saveToFile(base(v) + QStringLiteral(".cft"));
        Table righe(QStringLiteral("Righe"));
        righe.setFields(TDC::campiArticoliInFattura());
        // A single line named after the number, such as Art2, shows which invoice was loaded. Its
        // amount is 100 whatever the number, so it equals the index total just for invoice 1.
        riga(righe, {{"Nome", QStringLiteral("Art%1").arg(v.numero)}, {"Descrizione", "Lavoro"}, {"Quantita", 1.0},
                     {"Misura", "pz."}, {"Prezzo", 100.0}, {"Valuta", "€."}, {"Importo", 100.0}});
        righe.saveToFile(base(v) + QStringLiteral(".aft"));
    }

    void scriviAnno(int anno, const QList<Voce> &voci)
    {
        scriviIndice(anno, voci);
        for (const Voce &v : voci)
            scriviFattura(v);
    }

    // Reads the numbers from the saved index, in row order, to check what was written and not what
    // the program holds in memory.
    QList<int> numeriNelFile(int anno) const
    {
        Table t(QStringLiteral("Letto"));
        t.loadFromFile(IndiceAnno::percorsoIndice(cartella(), QString::number(anno)));
        QList<int> out;
        for (int i = 0; i < t.rowCount(); ++i) {
            t.moveTo(i);
            out << t.fieldByName(QStringLiteral("Fattura")).asInteger();
        }
        return out;
    }

    // Reads rows without moveTo(), leaving the current row of a table in use alone. The number
    // must be the table's first field.
    static QList<int> numeri(Table &t)
    {
        QList<int> out;
        for (int i = 0; i < t.rowCount(); ++i)
            out << t.rowAt(i)[0].integer;
        return out;
    }

    // Valid only after avvia(), since it goes through the running program.
    TFormCaricaFattura &dialogo() { return *programma->Archivio->FormCaricaFattura; }

    // Presses Carica in the main window; `guida` drives the load dialog.
    void apriCarica(std::function<void(TFormCaricaFattura *)> guida)
    {
        ui.attendiDialogo<TFormCaricaFattura>(std::move(guida));
        finestra().PulsanteCarica->click();
        ui.verifica();
    }
};
