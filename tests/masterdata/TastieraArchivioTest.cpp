// SPDX-License-Identifier: GPL-3.0-or-later
// The registers run from the keyboard: a new entry, the labels' Alt letters, Tab out of
// the list, the order chosen, a search in every field, the questions before a copy, a
// repeated identifier and changes left unapplied.
#include "masterdata/AmbienteMasterData.h"
#include "masterdata/TFormDatiArticoli.h"
#include "masterdata/TFormDatiClienti.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

namespace {

std::string s(const QString &q) { return q.toStdString(); }

const QString kClienti = QStringLiteral("Data/Clienti.DAT");

class TastieraArchivio : public AmbienteMasterData
{
protected:
    void SetUp() override
    {
        // Denominazione, CF, P.IVA, Indirizzo, Città, CAP, PV, Mail.
        preparaFile(kClienti, TDC::campiClienti(),
                    {{"Rossi Mario", "RSSMRA80A01F205X", "01234567890", "Via Po 1", "Torino", "10100", "TO",
                      "mario@rossi.it"},
                     {"Bianchi srl", "", "09876543210", "", "Forlì", "47121", "FC", "info@bianchi.example"},
                     {"Alfa", "", "", "", "Bari", "", "", ""}});
    }

    QStringList nomi(TFormDatiClienti *d)
    {
        const int c = colonnaDi(d->Griglia, dc.TabellaClienti, QStringLiteral("Denominazione"));
        QStringList out;
        for (int r = 0; r < d->Griglia->model()->rowCount(); ++r)
            out << d->Griglia->model()->index(r, c).data().toString();
        return out;
    }
};

TEST_F(TastieraArchivio, NuovoSvuotaICampiEAggiungiDaUnaVoceChiedePrima)
{
    TFormDatiClienti form(dc, ui, reg);
    form.FormCreate();
    ui.attendiDialogo<TFormDatiClienti>([&](TFormDatiClienti *d) {
        EXPECT_EQ(s(d->EditDenominazione->text()), "Rossi Mario");
        // Aggiungi on the fields of an existing entry, unchanged: asked first, No adds nothing.
        ui.attendiMessaggio(QStringLiteral("I dati sono quelli di «Rossi Mario», già in archivio. Aggiungerne una "
                                           "copia?"),
                            QMessageBox::No);
        d->PulsanteConferma->click();
        EXPECT_EQ(ui.messaggi.last().predefinito, QMessageBox::No);
        EXPECT_EQ(dc.TabellaClienti.rowCount(), 3);

        // Ctrl+N empties every field and puts the focus in the first.
        d->EditCitta->setFocus();
        QApplication::setActiveWindow(d);
        QTest::keySequence(d, QKeySequence::New);
        EXPECT_EQ(s(d->EditDenominazione->text()), "");
        EXPECT_EQ(s(d->EditPartitaIVA->text()), "");
        EXPECT_EQ(s(d->EditCitta->text()), "");
        EXPECT_EQ(d->focusWidget(), d->EditDenominazione);
        EXPECT_FALSE(d->PulsanteModifica->isEnabled());
        EXPECT_FALSE(d->PulsanteElimina->isEnabled());
        d->EditDenominazione->setText(QStringLiteral("Gamma"));
        d->PulsanteConferma->click(); // nothing asked: a new entry
        EXPECT_EQ(dc.TabellaClienti.rowCount(), 4);
        EXPECT_EQ(s(testoRiga(dc.TabellaClienti, 3, QStringLiteral("Città"))), "");
        EXPECT_EQ(s(testoRiga(dc.TabellaClienti, 3, QStringLiteral("PartitaIVA"))), "");

        d->PulsanteNuovo->click(); // the button does the same
        EXPECT_EQ(s(d->EditDenominazione->text()), "");
        d->close(); // nothing typed since: nothing asked
    });
    ui.esegui(&form);
    EXPECT_TRUE(ui.vuota());
}

TEST_F(TastieraArchivio, TabEsceDallElencoOgniEtichettaHaLaSuaLetteraElOrdineSiSceglie)
{
    TFormDatiClienti form(dc, ui, reg);
    form.FormCreate();
    ui.attendiDialogo<TFormDatiClienti>([&](TFormDatiClienti *d) {
        d->Griglia->setFocus();
        QTest::keyClick(d->Griglia, Qt::Key_Tab);
        EXPECT_EQ(d->focusWidget(), d->EditDenominazione) << s(d->focusWidget()->objectName());
        QTest::keyClick(d->EditDenominazione, Qt::Key_Backtab);
        EXPECT_EQ(d->focusWidget(), d->Griglia) << s(d->focusWidget()->objectName());

        // Every label of a field has its own letter, none shared with another label or a button.
        QSet<QChar> lettere;
        auto lettera = [](const QString &testo) {
            const qsizetype i = testo.indexOf(u'&');
            return i >= 0 && i + 1 < testo.size() ? testo[i + 1].toLower() : QChar();
        };
        for (const QLabel *l : d->findChildren<QLabel *>()) {
            if (!l->buddy())
                continue;
            const QChar c = lettera(l->text());
            EXPECT_FALSE(c.isNull()) << s(l->text());
            EXPECT_FALSE(lettere.contains(c)) << s(l->text());
            lettere << c;
        }
        for (const QPushButton *b : d->findChildren<QPushButton *>()) {
            const QChar c = lettera(b->text());
            EXPECT_FALSE(c.isNull() || lettere.contains(c)) << s(b->text());
            lettere << c;
        }
        // Alt and the letter put the focus in the field.
        QApplication::setActiveWindow(d);
        QTest::keyClick(d, Qt::Key_T, Qt::AltModifier);
        EXPECT_EQ(d->focusWidget(), d->EditCitta);

        // "Ordina per" sorts from the keyboard, the header shows it, and back to stored order.
        EXPECT_EQ(nomi(d), QStringList({"Rossi Mario", "Bianchi srl", "Alfa"}));
        d->OrdinaPer->setCurrentIndex(d->OrdinaPer->findText(QStringLiteral("Denominazione")));
        EXPECT_EQ(nomi(d), QStringList({"Alfa", "Bianchi srl", "Rossi Mario"}));
        d->OrdinaPer->setCurrentIndex(d->OrdinaPer->findText(QStringLiteral("Città")));
        EXPECT_EQ(nomi(d), QStringList({"Alfa", "Bianchi srl", "Rossi Mario"})); // Bari, Forlì, Torino
        d->Griglia->sortByColumn(colonnaDi(d->Griglia, dc.TabellaClienti, QStringLiteral("CAP")), Qt::AscendingOrder);
        EXPECT_EQ(s(d->OrdinaPer->currentText()), "CAP");
        d->OrdinaPer->setCurrentIndex(0);
        EXPECT_EQ(nomi(d), QStringList({"Rossi Mario", "Bianchi srl", "Alfa"}));
        d->close();
    });
    ui.esegui(&form);
}

TEST_F(TastieraArchivio, CercaTrovaIlTestoInOgniCampo)
{
    TFormDatiClienti form(dc, ui, reg);
    form.FormCreate();
    ui.attendiDialogo<TFormDatiClienti>([&](TFormDatiClienti *d) {
        const struct
        {
            const char *testo;
            QStringList attesi;
        } casi[] = {{"rossi", {"Rossi Mario"}},          {"FORLÌ", {"Bianchi srl"}},
                    {"0987654", {"Bianchi srl"}},       {"rssmra", {"Rossi Mario"}},
                    {"example", {"Bianchi srl"}},       {"ba", {"Alfa"}},
                    {"nessuno", {}}};
        for (const auto &c : casi) {
            d->EditCerca->setText(QString::fromUtf8(c.testo));
            EXPECT_EQ(nomi(d), c.attesi) << c.testo;
        }
        d->EditCerca->clear();
        d->close();
    });
    ui.esegui(&form);
}

TEST_F(TastieraArchivio, UnIdentificativoGiaPresenteChiedeNominandoLaVoce)
{
    TFormDatiClienti form(dc, ui, reg);
    form.FormCreate();
    ui.attendiDialogo<TFormDatiClienti>([&](TFormDatiClienti *d) {
        d->PulsanteNuovo->click();
        d->EditDenominazione->setText(QStringLiteral("Rossi bis"));
        d->EditPartitaIVA->setText(QStringLiteral("01234567890"));
        ui.attendiMessaggio(
            QStringLiteral("La partita IVA 01234567890 è già del cliente «Rossi Mario». Scrivere comunque?"),
            QMessageBox::No);
        d->PulsanteConferma->click();
        EXPECT_EQ(dc.TabellaClienti.rowCount(), 3);

        // Updating an entry with its own identifiers asks nothing; another's code asks.
        dc.SourceClienti.setCurrentRow(1);
        EXPECT_EQ(s(d->EditDenominazione->text()), "Bianchi srl");
        d->EditIndirizzo->setText(QStringLiteral("Corso Italia 2"));
        d->PulsanteModifica->click();
        EXPECT_EQ(s(testoRiga(dc.TabellaClienti, 1, QStringLiteral("Indirizzo"))), "Corso Italia 2");
        d->EditCodiceFiscale->setText(QStringLiteral("rssmra80a01f205x"));
        ui.attendiMessaggio(QStringLiteral("Il codice fiscale rssmra80a01f205x è già del cliente «Rossi Mario». "
                                           "Scrivere comunque?"),
                            QMessageBox::Yes);
        d->PulsanteModifica->click();
        EXPECT_EQ(s(testoRiga(dc.TabellaClienti, 1, QStringLiteral("CodiceFiscale"))), "rssmra80a01f205x");
        d->close();
    });
    ui.esegui(&form);
    EXPECT_TRUE(ui.vuota());
}

// Esc with changes typed and not applied asks; Annulla stays, No leaves the entry as
// stored, Sì writes it.
TEST_F(TastieraArchivio, EscConModificheNonApplicateChiede)
{
    const QString domanda = QStringLiteral("Applicare le modifiche a «Rossi Mario»?");
    TFormDatiClienti form(dc, ui, reg);
    form.FormCreate();
    for (const auto risposta : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Yes}) {
        ui.attendiDialogo<TFormDatiClienti>([&](TFormDatiClienti *d) {
            EXPECT_EQ(s(d->EditCitta->text()), "Torino");
            d->EditCitta->setText(QStringLiteral("Asti"));
            ui.attendiMessaggio(domanda, risposta);
            premi(d, Qt::Key_Escape);
            EXPECT_EQ(ui.messaggi.last().pulsanti, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            EXPECT_EQ(d->isVisible(), risposta == QMessageBox::Cancel);
            if (risposta == QMessageBox::Cancel) {
                EXPECT_EQ(s(d->EditCitta->text()), "Asti");
                ui.attendiMessaggio(domanda, QMessageBox::No);
                premi(d, Qt::Key_Escape);
            }
        });
        ui.esegui(&form);
        EXPECT_EQ(s(testoRiga(dc.TabellaClienti, 0, QStringLiteral("Città"))),
                  risposta == QMessageBox::Yes ? "Asti" : "Torino");
    }
    auto t = leggi(kClienti, TDC::campiClienti());
    EXPECT_EQ(s(testoRiga(*t, 0, QStringLiteral("Città"))), "Asti");
    EXPECT_TRUE(ui.vuota());
}

// A long name takes the room the other columns leave.
TEST_F(TastieraArchivio, IlNomeLungoPrendeLoSpazioLibero)
{
    preparaFile(QStringLiteral("Data/Articoli.DAT"), TDC::campiArticoli(),
                {{"Materiale elettrico vario", "Cavi", "pz.", "1"}, {"Vite", "M4", "pz.", "0,1"}});
    TFormDatiArticoli form(dc, ui, reg);
    form.FormCreate();
    ui.attendiDialogo<TFormDatiArticoli>([&](TFormDatiArticoli *d) {
        const int nome = colonnaDi(d->Griglia, dc.TabellaArticoli, QStringLiteral("Nome"));
        const int libero = d->Griglia->viewport()->width() - d->Griglia->horizontalHeader()->length();
        const int testo = d->Griglia->fontMetrics().horizontalAdvance(QStringLiteral("Materiale elettrico vario"));
        // Whole, or as wide as the room allows.
        EXPECT_TRUE(d->Griglia->columnWidth(nome) >= testo || libero <= 0) << libero;
        EXPECT_GT(d->Griglia->columnWidth(nome), 120);
        d->close();
    });
    ui.esegui(&form);
}

// In the customer register (a fixed window) the columns sized by their fields' lengths give
// back what their values leave unused, so a longer name shows whole; a column the user has
// widened keeps its width.
TEST_F(TastieraArchivio, ICampiVuotiLascianoSpazioAlNomeIntero)
{
    const QString lungo = QStringLiteral("Ristorante Da Gennaro e Figli");
    preparaFile(kClienti, TDC::campiClienti(), {{lungo, "", "", "Via Po 1", "Torino", "10100", "TO", "a@b.it"}});
    TFormDatiClienti form(dc, ui, reg);
    form.FormCreate();
    ui.attendiDialogo<TFormDatiClienti>([&](TFormDatiClienti *d) {
        const int nome = colonnaDi(d->Griglia, dc.TabellaClienti, QStringLiteral("Denominazione"));
        const int codice = colonnaDi(d->Griglia, dc.TabellaClienti, QStringLiteral("CodiceFiscale"));
        const QFontMetrics fm = d->Griglia->fontMetrics();
        EXPECT_GE(d->Griglia->columnWidth(nome), fm.horizontalAdvance(lungo)) << "the name shows whole";
        EXPECT_LE(d->Griglia->horizontalHeader()->length(), d->Griglia->viewport()->width());
        // The reset that a change of the table brings fits the columns again, but not one the
        // user has set.
        d->Griglia->horizontalHeader()->resizeSection(codice, 150);
        form.FormCreate();
        QCoreApplication::processEvents();
        EXPECT_EQ(d->Griglia->columnWidth(codice), 150);
        d->close();
    });
    ui.esegui(&form);
}

} // namespace
