// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/ProgrammaFixture.h"
#include "archive/IndiceAnno.h"
#include "platform/FormeTesto.h"
#include "wizard/TFormInserimentoArticoli.h"
#include "wizard/TFormInserimentoCliente.h"
#include "wizard/TFormInserimentoIVA.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

inline std::string s(const QString &q)
{
    return q.toStdString();
}

// Keys as the user types them, so every change runs its checks.
inline void digita(QWidget *w, const QString &testo)
{
    for (const QChar c : testo) {
        QKeyEvent premuto(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &premuto);
    }
}

// The program started in its own folder, with the templates installed and Italian forms.
class AmbienteWizard : public ProgrammaTest
{
  public:
    struct Riga
    {
        QString nome, descrizione, quantita, misura = QStringLiteral("pz."), prezzo;
        QString iva = {};    // empty: the invoice's rate
        QString natura = {}; // at 0 %
    };
    struct Fattura
    {
        QString cliente = QStringLiteral("Alfa snc");
        QList<Riga> righe = {{QStringLiteral("Art1"), QStringLiteral("Riparazione"), QStringLiteral("1"),
                              QStringLiteral("pz."), QStringLiteral("37,5")}};
        QDate data = QDate(2024, 3, 5);
        double iva = 20; // the rate of every line without its own
        QString commenti;
    };

  protected:

    void SetUp() override
    {
        FormeTesto::impostaLocale(QLocale(QLocale::Italian, QLocale::Italy));
        avvia();
        installaModelli();
    }
    void TearDown() override
    {
        ui.verifica();
        FormeTesto::impostaLocale(std::nullopt);
    }

    TDC &dc() { return programma->DC; }

    // The three steps as queued guides; step 1's Avanti runs step 2, whose Fatto runs step 3.
    void attendiPasso1(std::function<void(TFormInserimentoCliente *)> g) { ui.attendiDialogo(std::move(g)); }
    void attendiPasso2(std::function<void(TFormInserimentoArticoli *)> g) { ui.attendiDialogo(std::move(g)); }
    void attendiPasso3(std::function<void(TFormInserimentoIVA *)> g) { ui.attendiDialogo(std::move(g)); }

    static void riempi(TFormInserimentoArticoli *d, const Riga &r, std::optional<double> iva = std::nullopt)
    {
        d->Nome->setEditText(r.nome);
        d->Descrizione->setText(r.descrizione);
        d->Quantita->setText(r.quantita);
        d->Misura->setEditText(r.misura);
        d->Prezzo->setText(r.prezzo);
        if (!r.iva.isEmpty())
            d->IVA->setEditText(r.iva);
        else if (iva)
            d->IVA->setEditText(FormeTesto::scriviNumero(*iva));
        if (!r.natura.isEmpty())
            d->Natura->setCurrentIndex(d->Natura->findData(r.natura));
    }

    // Queues steps 1 and 2 of a new invoice: the customer's name, every line, then Fatto.
    void attendiPassi12(const Fattura &f)
    {
        attendiPasso1([f](TFormInserimentoCliente *d) {
            d->Denominazione->setEditText(f.cliente);
            d->PulsanteAvanti->click();
        });
        attendiPasso2([f](TFormInserimentoArticoli *d) {
            for (const Riga &r : f.righe) {
                riempi(d, r, f.iva);
                d->PulsanteAvanti->click();
            }
            d->PulsanteFatto->click();
        });
    }
    // Queues a whole new invoice, from step 1's name to step 3's Fatto.
    void attendiFattura(const Fattura &f)
    {
        attendiPassi12(f);
        attendiPasso3([f](TFormInserimentoIVA *d) {
            d->EditData->setDate(f.data);
            d->EditCommenti->setPlainText(f.commenti);
            d->PulsanteFatto->click();
        });
    }
    void nuova(const Fattura &f)
    {
        attendiFattura(f);
        finestra().PulsanteNuovoClick();
        ASSERT_TRUE(ui.vuota());
    }
    // A Modifica that changes the first line's price and is cancelled in step 3, and a Nuova
    // for another customer cancelled in step 2: both leave their edits in the tables.
    void modificaAnnullata(const QString &prezzo)
    {
        attendiPasso1([](TFormInserimentoCliente *d) { d->PulsanteAvanti->click(); });
        attendiPasso2([prezzo](TFormInserimentoArticoli *d) {
            d->Prezzo->setText(prezzo);
            d->PulsanteFatto->click();
        });
        attendiPasso3([this](TFormInserimentoIVA *d) { annulla(d); });
        finestra().PulsanteModificaClick();
        ASSERT_TRUE(ui.vuota());
    }
    void nuovaAnnullata(const QString &cliente)
    {
        attendiPasso1([cliente](TFormInserimentoCliente *d) {
            d->Denominazione->setEditText(cliente);
            d->PulsanteAvanti->click();
        });
        attendiPasso2([this](TFormInserimentoArticoli *d) { annulla(d); });
        finestra().PulsanteNuovoClick();
        ASSERT_TRUE(ui.vuota());
    }

    // A year index written ahead, one row per number, customer and date.
    struct RigaIndice
    {
        int numero;
        QString denominazione;
        QDate data;
    };
    void indice(const QString &anno, const QList<RigaIndice> &righe)
    {
        QDir().mkpath(percorso(QStringLiteral("Data")));
        Table t(QStringLiteral("t"));
        t.setFields(TDC::campiFatture());
        for (const RigaIndice &r : righe) {
            t.append();
            t.fieldByName(QStringLiteral("Fattura")).setAsInteger(r.numero);
            t.fieldByName(QStringLiteral("Denominazione")).setAsString(r.denominazione);
            t.fieldByName(QStringLiteral("Data")).setAsDate(r.data);
            t.fieldByName(QStringLiteral("ImportoTotale")).setAsFloat(10);
            t.post();
        }
        t.saveToFile(IndiceAnno::percorsoIndice(cartella(), anno));
    }

    // A file below the program folder read back as the program reads it.
    std::unique_ptr<Table> leggi(const QString &relativo)
    {
        auto t = std::make_unique<Table>(QStringLiteral("Letta"));
        t->loadFromFile(percorso(relativo));
        return t;
    }
    // A field of a row, read without moving the table (a step may be showing it).
    static QString campo(const Table &t, int riga, const char *nome)
    {
        const int c = t.fieldIndex(QString::fromUtf8(nome));
        EXPECT_GE(c, 0) << nome;
        return c < 0 ? QString() : valueText(t.fields()[c], t.rowAt(riga)[size_t(c)]);
    }
    QByteArray byte(const QString &relativo) const
    {
        QFile f(percorso(relativo));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Closes a step as the user does, answering the cancel question with `risposta`.
    void annulla(QWidget *passo, QMessageBox::StandardButton risposta = QMessageBox::Yes)
    {
        ui.attendiMessaggio(kAnnulla, risposta);
        passo->close();
    }

    static inline const QString kAnnulla = QStringLiteral(
        "Questa operazione annullerà l'autocomposizione della fattura.\nAnnullare l'autocomposizione?");
};
