// SPDX-License-Identifier: GPL-3.0-or-later
// Going back in the wizard, the VAT rate it proposes and the order of the dates.
#include "wizard/AmbienteWizard.h"

#include "platform/Impostazioni.h"

namespace {

using Indietro = AmbienteWizard;

const QString kOrdineDate = QStringLiteral(
    "La data è precedente a quella della fattura 2 del 01/02/2024: la numerazione deve seguire l'ordine "
    "delle date. Continuare?");

TEST_F(Indietro, IPassi2E3TornanoIndietroSenzaPerdereNulla)
{
    Table &righe = dc().TabellaArticoliInFattura;
    attendiPasso1([](TFormInserimentoCliente *d) {
        d->Denominazione->setEditText(QStringLiteral("Alfa snc"));
        d->PulsanteAvanti->click();
    });
    attendiPasso2([&](TFormInserimentoArticoli *d) {
        // The first line goes back to step 1, written as Avanti writes it.
        riempi(d, {QStringLiteral("A"), QStringLiteral("Prima"), QStringLiteral("2"), QStringLiteral("pz."),
                   QStringLiteral("10")});
        EXPECT_TRUE(d->PulsanteIndietro->isEnabled());
        d->PulsanteIndietro->click();
        EXPECT_FALSE(d->isVisible());
    });
    attendiPasso1([](TFormInserimentoCliente *d) {
        EXPECT_EQ(s(d->Denominazione->currentText()), "Alfa snc");
        EXPECT_EQ(d->focusWidget(), d->Denominazione);
        d->PulsanteAvanti->click();
    });
    attendiPasso2([&](TFormInserimentoArticoli *d) {
        EXPECT_EQ(s(d->Nome->currentText()), "A");
        EXPECT_EQ(s(d->Quantita->text()), "2");
        d->PulsanteAvanti->click();
        EXPECT_TRUE(d->PulsanteIndietro->isEnabled());
        riempi(d, {QStringLiteral("B"), QStringLiteral("Seconda"), QStringLiteral("1"), QStringLiteral("ore "),
                   QStringLiteral("5"), QStringLiteral("10")});
        // Back: the line typed is written, the one before is shown as stored.
        d->PulsanteIndietro->click();
        EXPECT_EQ(s(d->Nome->currentText()), "A");
        EXPECT_EQ(s(d->Quantita->text()), "2");
        EXPECT_EQ(s(campo(righe, 1, "Nome")), "B");
        d->Quantita->setText(QStringLiteral("3"));
        d->PulsanteAvanti->click(); // rewrites A, shows B again
        EXPECT_EQ(s(d->Nome->currentText()), "B");
        EXPECT_EQ(s(d->Importo->text()), "5");
        EXPECT_EQ(s(d->IVA->currentText()), "10");
        d->PulsanteFatto->click();
    });
    attendiPasso3([&](TFormInserimentoIVA *d) {
        d->EditData->setDate(QDate(2024, 3, 5));
        d->EditCommenti->setPlainText(QStringLiteral("Nota"));
        d->EditCommenti->setFocus();
        d->PulsanteIndietro->click();
        EXPECT_FALSE(d->isVisible());
    });
    // Step 2 comes back as it was left, and goes on to the same step 3.
    attendiPasso2([&](TFormInserimentoArticoli *d) {
        EXPECT_EQ(s(d->Nome->currentText()), ""); // the empty line after B
        d->PulsanteIndietro->click();
        EXPECT_EQ(s(d->Nome->currentText()), "B");
        d->PulsanteFatto->click();
    });
    attendiPasso3([&](TFormInserimentoIVA *d) {
        EXPECT_EQ(d->focusWidget(), d->EditData); // not where it was left
        EXPECT_EQ(d->EditData->date(), QDate(2024, 3, 5));
        EXPECT_EQ(s(d->EditCommenti->toPlainText()), "Nota");
        d->PulsanteFatto->click();
    });
    finestra().PulsanteNuovoClick();
    ASSERT_TRUE(ui.vuota());
    EXPECT_TRUE(ui.messaggi.isEmpty());

    auto salvate = leggi(QStringLiteral("Fatture/Fattura1 - Alfa snc (5-3-2024).aft"));
    ASSERT_EQ(salvate->rowCount(), 2);
    EXPECT_EQ(s(campo(*salvate, 0, "Quantita")), "3");
    EXPECT_EQ(s(campo(*salvate, 0, "Importo")), "30");
    EXPECT_EQ(s(campo(*salvate, 1, "Nome")), "B");
    auto testata = leggi(QStringLiteral("Fatture/Fattura1 - Alfa snc (5-3-2024).cft"));
    // Lines at 22 % and 10 %: the header keeps the highest rate.
    EXPECT_EQ(s(campo(*salvate, 0, "IVA")), "22");
    EXPECT_EQ(s(campo(*salvate, 1, "IVA")), "10");
    EXPECT_EQ(s(campo(*testata, 0, "IVA")), "22");
    EXPECT_EQ(s(campo(*testata, 0, "Commenti")), "Nota");
}

TEST_F(Indietro, LAliquotaIVAPropostaELUltimaUsata)
{
    auto ivaProposta = [&] {
        QString proposta;
        attendiPasso1([](TFormInserimentoCliente *d) { d->PulsanteAvanti->click(); });
        attendiPasso2([&](TFormInserimentoArticoli *d) {
            proposta = d->IVA->currentText();
            annulla(d);
        });
        finestra().PulsanteNuovoClick();
        return s(proposta);
    };
    EXPECT_EQ(ivaProposta(), "22"); // the standard rate the first time
    Fattura f;
    f.iva = 10;
    nuova(f);
    EXPECT_EQ(s(Impostazioni::leggiGenerale(reg, Impostazioni::kUltimaIVA)), "10");
    EXPECT_EQ(ivaProposta(), "10");
    f.iva = 4.5;
    f.data = QDate(2024, 3, 6);
    nuova(f);
    EXPECT_EQ(ivaProposta(), "4,5");

    // A modification shows its lines' own rate; a new line proposes the line before's; what
    // it commits last is proposed next.
    attendiPasso1([](TFormInserimentoCliente *d) { d->PulsanteAvanti->click(); });
    attendiPasso2([](TFormInserimentoArticoli *d) {
        EXPECT_EQ(s(d->IVA->currentText()), "4,5");
        d->PulsanteAvanti->click();
        EXPECT_EQ(s(d->IVA->currentText()), "4,5"); // the new line after it
        riempi(d, {QStringLiteral("B"), QString(), QStringLiteral("1"), QStringLiteral("pz."), QStringLiteral("1"),
                   QStringLiteral("22")});
        d->PulsanteFatto->click();
    });
    attendiPasso3([](TFormInserimentoIVA *d) { d->PulsanteFatto->click(); });
    finestra().PulsanteModificaClick();
    EXPECT_EQ(ivaProposta(), "22");
}

TEST_F(Indietro, UnaDataPrecedenteAllUltimaFatturaDellAnnoChiedeConferma)
{
    // The last invoice of the year is the index's last row, the one numbering follows.
    indice(QStringLiteral("2024"), {{1, QStringLiteral("X"), QDate(2024, 3, 2)}, {2, QStringLiteral("Y"), QDate(2024, 2, 1)}});
    Fattura f;
    f.data = QDate(2024, 1, 31);
    attendiPasso1([](TFormInserimentoCliente *d) {
        d->Denominazione->setEditText(QStringLiteral("Alfa snc"));
        d->PulsanteAvanti->click();
    });
    attendiPasso2([](TFormInserimentoArticoli *d) { d->PulsanteFatto->click(); });
    attendiPasso3([&](TFormInserimentoIVA *d) {
        d->EditData->setDate(f.data);
        ui.attendiMessaggio(kOrdineDate, QMessageBox::No);
        d->PulsanteFatto->click();
        EXPECT_TRUE(d->isVisible()); // No: back to the date, nothing written
        EXPECT_FALSE(QFileInfo::exists(percorso(QStringLiteral("Fatture"))));
        ui.attendiMessaggio(kOrdineDate, QMessageBox::Yes);
        d->PulsanteFatto->click();
    });
    finestra().PulsanteNuovoClick();
    ASSERT_TRUE(ui.vuota());
    EXPECT_EQ(ui.messaggi[0].icona, QMessageBox::Warning);
    EXPECT_EQ(s(ui.messaggi[0].didascalia), "Attenzione");
    EXPECT_EQ(s(mostrata().nome()), "Fattura3 - Alfa snc (31-1-2024)");

    // The same day as the last one, a later day, or another year ask nothing.
    for (const QDate &d : {QDate(2024, 1, 31), QDate(2024, 4, 1), QDate(2023, 1, 1)}) {
        f.data = d;
        nuova(f);
    }
    EXPECT_EQ(ui.messaggi.size(), 2); // the question, answered No then Yes
}

// The customer added to the register at the first Avanti is not "already present" when the
// user comes back from step 2 and goes on with the same data; changed data asks as always.
TEST_F(Indietro, IlClienteAppenaArchiviatoNonRichiedeLaDomanda)
{
    auto avanti = [&](const QString &codice) {
        attendiPasso1([codice](TFormInserimentoCliente *d) {
            d->Denominazione->setEditText(QStringLiteral("Gamma srl"));
            d->CodiceFiscale->setText(codice);
            d->Archivia->setChecked(true);
            d->PulsanteAvanti->click();
        });
    };
    avanti(QStringLiteral("GMM"));
    attendiPasso2([](TFormInserimentoArticoli *d) { d->PulsanteIndietro->click(); });
    avanti(QStringLiteral("GMM"));
    attendiPasso2([](TFormInserimentoArticoli *d) { d->PulsanteIndietro->click(); });
    avanti(QStringLiteral("GMM2"));
    ui.attendiMessaggio(QStringLiteral("Un cliente con la denominazione specificata è già presente in archivio.\n"
                                       "Si desidera aggiornare i dati relativi a tale cliente?"),
                        QMessageBox::Yes);
    attendiPasso2([this](TFormInserimentoArticoli *d) { annulla(d); });
    finestra().PulsanteNuovoClick();
    EXPECT_TRUE(ui.vuota());
    int domande = 0;
    for (const auto &m : ui.messaggi)
        domande += m.didascalia == QStringLiteral("Cliente già presente");
    EXPECT_EQ(domande, 1) << "asked only when the data changed";
    Table &clienti = dc().TabellaClienti;
    int gamma = 0;
    for (int r = 0; r < clienti.rowCount(); ++r)
        gamma += campo(clienti, r, "Denominazione") == "Gamma srl";
    EXPECT_EQ(gamma, 1);
}

} // namespace
