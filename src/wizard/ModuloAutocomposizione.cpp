// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/ModuloAutocomposizione.h"

#include "archive/IndiceAnno.h"
#include "modulodati/Documenti.h"
#include "modulodati/TDC.h"
#include "data/TableFile.h"
#include "document/FatturaMostrata.h"
#include "platform/Interazione.h"
#include "wizard/TFormInserimentoCliente.h"

#include <memory>

ModuloAutocomposizione::ModuloAutocomposizione(TDC &dc, Interazione &ui, Registro &registro,
                                               const QString &cartellaDati, FatturaMostrata &fattura,
                                               const QString &valuta, QWidget *finestra)
    : m_dc(dc), m_ui(ui), m_registro(registro), m_cartellaDati(cartellaDati), m_fattura(fattura), m_valuta(valuta),
      m_finestra(finestra)
{
}

Passi::Servizi ModuloAutocomposizione::servizi() const
{
    return {m_dc, m_ui, m_registro, m_cartellaDati, m_fattura, m_valuta, InModifica, salvaClienti};
}

bool ModuloAutocomposizione::numeroDoppio() const
{
    const FatturaMostrata::Identita &m = m_fattura.identita();
    Table indice(QStringLiteral("Indice"));
    QString errore;
    // An index that cannot be read is the commit's to report.
    if (!TableFile::load(indice, IndiceAnno::percorsoIndice(m_cartellaDati, QString::number(m.anno)), &errore) ||
        indice.fieldIndex(QStringLiteral("Fattura")) < 0)
        return false;
    return IndiceAnno::righeConNumero(indice, m.numero) > 1;
}

void ModuloAutocomposizione::apri()
{
    if (InModifica && (!m_fattura.identita().presente || numeroDoppio())) {
        // The shown invoice was deleted meanwhile: there is nothing it could still rewrite.
        // Or its number is on two rows of the index, and the commit would refuse at the end.
        m_ui.messaggio(m_finestra, QStringLiteral("Errore ITF01"),
                       QStringLiteral("Impossibile trovare la fattura da modificare"), QMessageBox::Critical,
                       QMessageBox::Ok);
        return;
    }
    if (InModifica && !m_fattura.ricarica(m_finestra))
        return;
    m_fattura.tabelleToccate();
    mostraPasso1();
}

void ModuloAutocomposizione::mostraPasso1()
{
    auto passo1 = std::make_unique<TFormInserimentoCliente>(servizi(), m_finestra);
    // Step 2's Indietro on its first line comes back to step 1 as the user left it.
    do
        m_ui.esegui(passo1.get());
    while (passo1->riprendiDopoPasso2());
}

void ModuloAutocomposizione::apriDuplicato()
{
    apriCopia(false);
}

void ModuloAutocomposizione::apriNotaDiCredito()
{
    apriCopia(true);
}

void ModuloAutocomposizione::apriCopia(bool notaDiCredito)
{
    const FatturaMostrata::Identita origine = m_fattura.identita();
    if (!origine.presente) {
        m_ui.messaggio(m_finestra, QStringLiteral("Errore"),
                       notaDiCredito ? QStringLiteral("Caricare prima la fattura da stornare con la nota di credito.")
                                     : QStringLiteral("Caricare prima la fattura da duplicare."),
                       QMessageBox::Critical, QMessageBox::Ok);
        return;
    }
    if (!m_fattura.ricarica(m_finestra))
        return;
    Table &testata = m_dc.TabellaClienteInFattura;
    testata.first();
    const bool origineNota = Documenti::notaDiCredito(testata);
    if (notaDiCredito && origineNota) {
        m_ui.messaggio(m_finestra, QStringLiteral("Errore"),
                       QStringLiteral("Il documento mostrato è già una nota di credito: la nota di credito si emette "
                                      "su una fattura."),
                       QMessageBox::Critical, QMessageBox::Ok);
        return;
    }
    m_fattura.eliminaPdfMail();
    m_fattura.tabelleToccate();
    // The copy has no number and no date until its commit (step 3 proposes today); its stamp
    // duty is proposed again from its own lines.
    testata.edit();
    postFilled(testata, [&] {
        testata.fieldByName(QStringLiteral("Numero")).clear();
        testata.fieldByName(QStringLiteral("Data")).clear();
        testata.fieldByName(QStringLiteral("Bollo")).clear();
        testata.fieldByName(QStringLiteral("Acconto")).clear();
        Field tipo = testata.fieldByName(QStringLiteral("TipoDocumento"));
        Field numero = testata.fieldByName(QStringLiteral("NumeroCollegata"));
        Field data = testata.fieldByName(QStringLiteral("DataCollegata"));
        if (notaDiCredito) {
            tipo.setAsString(Documenti::kNotaDiCredito);
            numero.setAsInteger(origine.numero);
            data.setAsDate(origine.data);
        } else {
            // A copy of a credit note is an invoice like the one it corrected.
            tipo.clear();
            numero.clear();
            data.clear();
        }
    });
    InModifica = false;
    mostraPasso1();
}
