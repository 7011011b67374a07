// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/AmbienteWizard.h"

#include "app/Guida.h"
#include "app/PaginaBenvenuto.h"
#include "masterdata/TFormDatiArticoli.h"
#include "masterdata/TFormDatiClienti.h"
#include "masterdata/TFormInserimentoDitta.h"
#include "platform/Impostazioni.h"

#include <QLabel>
#include <QTextBrowser>

namespace {

// Runs the first start of the program: the welcome page with its three steps, its absence once
// company data or an invoice exists, and the return of the last shown invoice after a restart.
// Dialog answers are queued before the click that opens the dialogs. A restart replaces only the
// program object, while the folder, the settings and the script live on in the fixture, so what a
// later start finds is what the earlier one stored.
class PrimoAvvio : public AmbienteWizard
{
  protected:
    PaginaBenvenuto *benvenuto()
    {
        // Only direct children of the main window are searched. The result is null when the page
        // does not exist, so callers check visibility first or expect the null.
        return finestra().findChild<PaginaBenvenuto *>(QString(), Qt::FindDirectChildrenOnly);
    }
    bool benvenutoVisibile()
    {
        PaginaBenvenuto *b = benvenuto();
        // A missing page and a hidden one both count as not visible.
        return b && b->isVisible();
    }
    void riavvia()
    {
        // The old program is destroyed before the new one is built. Assigning directly would build
        // the second while the first still held the same folder and settings.
        programma.reset();
        avvia();
        // Lets work queued during the start run before the test looks at the window.
        QCoreApplication::processEvents();
    }
};

} // namespace

// The three steps open their dialogs and are marked as their data comes; the first invoice
// takes the page away.
TEST_F(PrimoAvvio, ITrePassiPoiLaPrimaFattura)
{
    QCoreApplication::processEvents();
    ASSERT_TRUE(benvenutoVisibile());
    PaginaBenvenuto *b = benvenuto();
    EXPECT_EQ(b->geometry(), finestra().centralWidget()->geometry()) << "it lies over the preview";
    EXPECT_EQ(b->PulsanteDitta->text(), QStringLiteral("&1. Dati della ditta"));
    EXPECT_EQ(b->PulsanteClientiArticoli->text(), QStringLiteral("&2. Clienti e articoli"));
    EXPECT_EQ(b->PulsantePrimaFattura->text(), QStringLiteral("&3. La prima fattura"));
    for (QLabel *stato : {b->StatoDitta, b->StatoClientiArticoli, b->StatoPrimaFattura})
        EXPECT_TRUE(stato->text().isEmpty());

    // Closed without saving: still to do.
    ui.attendiDialogo<TFormInserimentoDitta>([](TFormInserimentoDitta *d) {
        // No message is scripted for this close, so the confirmation is switched off first.
        d->ConfermaChiusura = false;
        d->close();
    });
    b->PulsanteDitta->click();
    EXPECT_TRUE(b->StatoDitta->text().isEmpty());
    ui.attendiDialogo<TFormInserimentoDitta>([](TFormInserimentoDitta *d) {
        // The name alone is enough for the step to be marked as done.
        d->EditDenominazione->setText(QStringLiteral("Studio Bianchi"));
        d->PulsanteAvanti->click();
    });
    b->PulsanteDitta->click();
    EXPECT_TRUE(b->StatoDitta->text().contains(QStringLiteral("fatto")));

    // Step 2 opens the customers, then the articles.
    ui.attendiDialogo<TFormDatiClienti>([](TFormDatiClienti *d) { d->close(); });
    // Both handlers must be waiting before the click, because one click runs through the two
    // dialogs in turn.
    ui.attendiDialogo<TFormDatiArticoli>([](TFormDatiArticoli *d) { d->close(); });
    b->PulsanteClientiArticoli->click();
    ui.verifica();
    EXPECT_TRUE(b->StatoClientiArticoli->text().isEmpty());

    // Step 3 is the wizard; its customer goes to the register.
    Fattura f;
    // All three wizard steps are scripted ahead, since the click below does not return until the
    // wizard has been answered. The handlers copy the invoice data, so they do not depend on the
    // local variable.
    attendiPasso1([f](TFormInserimentoCliente *d) {
        d->Denominazione->setEditText(f.cliente);
        d->Archivia->setChecked(true);
        d->PulsanteAvanti->click();
    });
    attendiPasso2([f](TFormInserimentoArticoli *d) {
        riempi(d, f.righe.first());
        d->PulsanteAvanti->click();
        d->PulsanteFatto->click();
    });
    attendiPasso3([f](TFormInserimentoIVA *d) {
        d->EditData->setDate(f.data);
        d->PulsanteFatto->click();
    });
    b->PulsantePrimaFattura->click();
    ui.verifica();
    EXPECT_FALSE(benvenutoVisibile()) << "the first invoice takes the welcome away";
    EXPECT_FALSE(mostrata().nome().isEmpty());
}

TEST_F(PrimoAvvio, ConIDatiDellaDittaNonCE)
{
    QCoreApplication::processEvents();
    ASSERT_TRUE(benvenutoVisibile());
    benvenuto()->PulsanteGuida->click();
    ASSERT_TRUE(programma->Guida->finestra());
    // The fragment is the part of the page address after "#", so this checks that the guide opens
    // at the welcome section and not at its top.
    EXPECT_EQ(programma->Guida->finestra()->Pagina->source().fragment(), QStringLiteral("benvenuto"));
    programma->Guida->finestra()->close();

    ui.attendiDialogo<TFormInserimentoDitta>([](TFormInserimentoDitta *d) {
        d->EditDenominazione->setText(QStringLiteral("Studio Bianchi"));
        d->PulsanteAvanti->click();
    });
    benvenuto()->PulsanteDitta->click();
    riavvia();
    // After a restart with company data the page is not even created, which is stricter than being
    // hidden.
    EXPECT_FALSE(benvenuto());
}

// After a restart the invoice shown at the end is shown again, if it is still stored.
TEST_F(PrimoAvvio, LaFatturaMostrataTornaAlRiavvio)
{
    Fattura f;
    nuova(f);
    const QString nome = mostrata().nome();
    ASSERT_FALSE(nome.isEmpty());
    nuova(Fattura{QStringLiteral("Beta srl")});
    const QString seconda = mostrata().nome();
    // If both invoices had the same name, the check after the restart could not tell which one
    // came back.
    ASSERT_NE(seconda, nome);

    riavvia();
    EXPECT_EQ(mostrata().nome(), seconda);
    EXPECT_EQ(finestra().windowTitle(), QStringLiteral("Velbora - ") + seconda);
    EXPECT_TRUE(finestra().modificaAttiva());
    EXPECT_FALSE(benvenutoVisibile()) << "an invoice is shown";
    EXPECT_TRUE(ui.messaggi.isEmpty());

    // Gone from the disk: the next start shows nothing and says nothing.
    for (const QString &file : QDir(percorso(QStringLiteral("Fatture"))).entryList({seconda + QStringLiteral(".*")}))
        ASSERT_TRUE(QFile::remove(percorso(QStringLiteral("Fatture/")) + file));
    riavvia();
    EXPECT_TRUE(mostrata().nome().isEmpty());
    EXPECT_EQ(finestra().windowTitle(), QStringLiteral("Velbora"));
    EXPECT_TRUE(ui.messaggi.isEmpty());
    // The remembered number is cleared when its invoice cannot be found, so later starts do not
    // look for it again.
    EXPECT_TRUE(Impostazioni::leggiGenerale(reg, Impostazioni::kUltimaFatturaNumero).isEmpty());

    // Another data folder's invoice of the same name is not this one.
    Impostazioni::ricordaUltimaFattura(reg, Impostazioni::UltimaFattura{1, f.data, f.cliente, QStringLiteral("/altrove/")});
    // The first invoice's files are still on disk, since only the second's were removed. The
    // differing folder is thus what keeps it from being shown.
    riavvia();
    EXPECT_TRUE(mostrata().nome().isEmpty());
}
