// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/FatturaMostrata.h"

#include "archive/IndiceAnno.h"
#include "modulodati/TDC.h"
#include "document/DocumentoFattura.h"
#include "platform/Errore.h"
#include "platform/FileAtomico.h"
#include "platform/Interazione.h"
#include "report/Esportazione.h"
#include "wizard/FileFattura.h"

#include <QFile>

// Keeps the identity and name of the invoice shown in step with the current-invoice tables in TDC,
// which wizards change too. registrata records a commit or load and clears the modified flag;
// ricarica looks at the table contents and ripristina at that flag to decide whether to read the
// stored pair again. The page and the e-mail PDF are both prepared from those tables, so any
// reload has to come first. Both also need impostaDocumento to have been called, and throw without
// it.
FatturaMostrata::FatturaMostrata(TDC &dc, Interazione &ui, const QString &cartellaDati,
                                 const QString &cartellaModelli, QObject *parent)
    : QObject(parent), m_dc(dc), m_ui(ui), m_cartellaDati(cartellaDati), m_cartellaModelli(cartellaModelli)
{
}

void FatturaMostrata::registrata(int numero, const QString &denominazione, const QDate &data,
                                 const QByteArray &impronta)
{
    // Identity and flag are set before impostaNome emits cambiata, so slots connected directly
    // already see the new invoice.
    m_identita = {true, numero, data.year(), denominazione, data, impronta};
    m_tabelleModificate = false;
    impostaNome(IndiceAnno::nomeFattura(numero, denominazione, data));
}

void FatturaMostrata::impostaNome(const QString &nome)
{
    m_nome = nome;
    emit cambiata();
}

void FatturaMostrata::dimentica()
{
    // Must precede clearing m_nome, because the PDF's path is built from it.
    eliminaPdfMail();
    m_identita = {};
    m_nome.clear();
    m_tabelleModificate = false;
    m_dc.TabellaClienteInFattura.emptyTable();
    m_dc.TabellaArticoliInFattura.emptyTable();
    emit dimenticata();
    emit cambiata();
}

void FatturaMostrata::mostra()
{
    const QString modello = m_cartellaModelli + QStringLiteral("Report/Fattura_Semplice.frf");
    // caricaModello returns false only for a missing file; a broken template throws its own
    // Errore, which passes through here.
    if (!m_documento || !m_documento->caricaModello(modello))
        throw Errore(QStringLiteral("Impossibile trovare il file di report della fattura."));
    m_documento->preparaEMostra();
    emit sullaPagina();
}

// Compares number and year together: with 12 of 2024 shown, a header holding 12 of 2023 does not
// match. Leaves the header table on its first row.
bool FatturaMostrata::tabelleDellaMostrata() const
{
    Table &testata = m_dc.TabellaClienteInFattura;
    if (!m_identita.presente)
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
    return !testata.field(numero).isNull() && testata.field(numero).asInteger() == m_identita.numero &&
           testata.field(data).asDate().year() == m_identita.anno;
}

// Keeps the edits of a cancelled Modifica, since number and year still match; ripristina discards
// them.
bool FatturaMostrata::ricarica(QWidget *finestra)
{
    if (tabelleDellaMostrata())
        return true;
    return caricaComeMemorizzata(finestra);
}

bool FatturaMostrata::ripristina(QWidget *finestra)
{
    if (!m_identita.presente || !m_tabelleModificate)
        return true;
    return caricaComeMemorizzata(finestra);
}

bool FatturaMostrata::caricaComeMemorizzata(QWidget *finestra)
{
    // On failure the modified flag stays as it was, so a later ripristina tries again.
    try {
        FileFattura::carica(m_dc, m_identita.numero, m_identita.denominazione, m_identita.data);
    } catch (const Errore &e) {
        m_ui.messaggio(finestra, QStringLiteral("Errore"), e.messaggio(), QMessageBox::Critical, QMessageBox::Ok);
        return false;
    }
    m_tabelleModificate = false;
    return true;
}

QString FatturaMostrata::percorsoPdfMail() const
{
    // The name holds the customer's name as typed: a "/" or ".." must not lead out of the folder.
    return m_cartellaDati + QStringLiteral("Exp") + IndiceAnno::nomeFileSicuro(m_nome) + QStringLiteral(".pdf");
}

void FatturaMostrata::eliminaPdfMail() const
{
    // A missing file is no error.
    QFile::remove(percorsoPdfMail());
}

// Prepares afresh from the tables instead of reusing the preview's pages, so ripristina belongs
// before it when the PDF must match the stored invoice.
QString FatturaMostrata::scriviPdfMail() const
{
    const QString pdf = percorsoPdfMail();
    QString errore;
    if (!m_documento || !Report::esporta(Report::FormatoEsportazione::Pdf, m_documento->prepara(), pdf, &errore,
                                         FileAtomico::Accesso::Riservato))
        throw Errore(errore);
    return pdf;
}
