// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/ModuloAutocomposizione.h"

#include "app/FormAnteprimaFattura.h"
#include "app/Velbora.h"
#include "archive/IndiceAnno.h"
#include "data/TableFile.h"
#include "platform/Errore.h"
#include "platform/Interazione.h"
#include "wizard/FileFattura.h"
#include "wizard/TFormInserimentoCliente.h"

#include <memory>

ModuloAutocomposizione::ModuloAutocomposizione(Velbora &programma) : m_programma(programma) {}

bool ModuloAutocomposizione::tabelleDellaMostrata() const
{
    const TFormAnteprimaFattura::FatturaMostrata &m = m_programma.FormAnteprimaFattura->Mostrata;
    Table &testata = m_programma.DC.TabellaClienteInFattura;
    if (!m.presente)
        return true; // nothing else to go back to
    if (testata.isEmpty())
        return false;
    testata.first();
    const int numero = testata.fieldIndex(QStringLiteral("Numero"));
    const int data = testata.fieldIndex(QStringLiteral("Data"));
    if (numero < 0 || data < 0)
        return false;
    // Only a commit or a load gives the header a number; the year cannot change in a
    // modification.
    return !testata.field(numero).isNull() && testata.field(numero).asInteger() == m.numero &&
           testata.field(data).asDate().year() == m.anno;
}

bool ModuloAutocomposizione::ricaricaMostrata()
{
    if (tabelleDellaMostrata())
        return true;
    return caricaMostrata();
}

bool ModuloAutocomposizione::ripristinaMostrata()
{
    const TFormAnteprimaFattura &finestra = *m_programma.FormAnteprimaFattura;
    if (!finestra.Mostrata.presente || !finestra.TabelleModificate)
        return true;
    return caricaMostrata();
}

bool ModuloAutocomposizione::caricaMostrata()
{
    TFormAnteprimaFattura &finestra = *m_programma.FormAnteprimaFattura;
    const TFormAnteprimaFattura::FatturaMostrata &m = finestra.Mostrata;
    try {
        FileFattura::carica(m_programma.DC, m.numero, m.denominazione, m.data);
    } catch (const Errore &e) {
        m_programma.interazione.messaggio(&finestra, QStringLiteral("Errore"), e.messaggio(), QMessageBox::Critical,
                                          QMessageBox::Ok);
        return false;
    }
    finestra.TabelleModificate = false;
    return true;
}

bool ModuloAutocomposizione::numeroDoppio() const
{
    const TFormAnteprimaFattura::FatturaMostrata &m = m_programma.FormAnteprimaFattura->Mostrata;
    Table indice(QStringLiteral("Indice"));
    QString errore;
    // An index that cannot be read is the commit's to report.
    if (!TableFile::load(indice, IndiceAnno::percorsoIndice(m_programma.CartellaProgramma, QString::number(m.anno)),
                         &errore) ||
        indice.fieldIndex(QStringLiteral("Fattura")) < 0)
        return false;
    return IndiceAnno::righeConNumero(indice, m.numero) > 1;
}

void ModuloAutocomposizione::apri()
{
    TFormAnteprimaFattura &finestra = *m_programma.FormAnteprimaFattura;
    if (finestra.InModifica && (!finestra.Mostrata.presente || numeroDoppio())) {
        // The shown invoice was deleted meanwhile: there is nothing it could still rewrite.
        // Or its number is on two rows of the index, and the commit would refuse at the end.
        m_programma.interazione.messaggio(&finestra, QStringLiteral("Errore ITF01"),
                                          QStringLiteral("Impossibile trovare la fattura da modificare"),
                                          QMessageBox::Critical, QMessageBox::Ok);
        return;
    }
    if (finestra.InModifica && !ricaricaMostrata())
        return;
    finestra.TabelleModificate = true;
    auto passo1 = std::make_unique<TFormInserimentoCliente>(m_programma, &finestra);
    // Step 2's Indietro on its first line comes back to step 1 as the user left it.
    do
        m_programma.interazione.esegui(passo1.get());
    while (passo1->riprendiDopoPasso2());
}
