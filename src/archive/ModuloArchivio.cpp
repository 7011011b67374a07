// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/ModuloArchivio.h"

#include "archive/ArchivioZip.h"
#include "archive/RipristinoArchivio.h"
#include "archive/TFormCaricaFattura.h"
#include "modulodati/TDC.h"
#include "platform/Impostazioni.h"
#include "platform/Interazione.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Carries out the archive commands: it shows the load dialog, exports the data folder to a chosen
// file, imports an archive in its place and reopens the last invoice. An import goes through fixed
// stages: the archive is extracted aside, its tables are test-loaded, the data is swapped, and
// then the tables in memory are brought into line with the files. Export and import catch every
// exception themselves and turn it into one message for the user.
const QString kFiltroArchivio = QStringLiteral("File archivio (*.aft)");

} // namespace

ModuloArchivio::ModuloArchivio(TDC &dc, Interazione &ui, Registro &registro, const QString &cartellaDati,
                               FatturaMostrata &fattura, QWidget *finestra)
    : m_dc(dc), m_ui(ui), m_registro(registro), m_cartellaDati(cartellaDati), m_finestra(finestra)
{
    // Built once here and reused at each showing; the other methods rely on it being there.
    FormCaricaFattura = std::make_unique<TFormCaricaFattura>(dc, ui, registro, cartellaDati, fattura, finestra);
}

// Defined here, where TFormCaricaFattura is a complete type, as the smart pointer holding the
// dialog needs in order to delete it.
ModuloArchivio::~ModuloArchivio() = default;

// The load dialog reads nothing at creation: its year is loaded at every showing.
void ModuloArchivio::avvio() {}

void ModuloArchivio::mostraCaricaFattura()
{
    m_ui.esegui(FormCaricaFattura.get());
}

// Hides the dialog and always agrees to the closing.
bool ModuloArchivio::chiudi()
{
    FormCaricaFattura->hide();
    return true;
}

void ModuloArchivio::errore(const QString &testo)
{
    m_ui.messaggio(m_finestra, QStringLiteral("Errore"), testo,
                                      QMessageBox::Critical, QMessageBox::Ok);
}

void ModuloArchivio::esportaArchivio()
{
    try {
        QString filtro = kFiltroArchivio;
        const QString cartella =
            Impostazioni::cartellaComando(m_registro, Impostazioni::kCartellaEsportaArchivio, QString());
        QString nome = m_ui.fileDaSalvare(m_finestra,
                                                             QStringLiteral("Esporta Archivio"), cartella,
                                                             kFiltroArchivio, &filtro);
        // An empty name means that no file was chosen; the command ends without a message.
        if (nome.isEmpty())
            return;
        // "Copia" becomes "Copia.aft", while "Copia.zip" stays as typed.
        if (QFileInfo(nome).suffix().isEmpty())
            nome += QStringLiteral(".aft");
        ArchivioZip::esporta(m_cartellaDati, nome);
        // Reached only when the export did not throw, so a folder where it failed is not
        // remembered.
        Impostazioni::ricordaCartella(m_registro, Impostazioni::kCartellaEsportaArchivio, nome);
    } catch (...) {
        errore(QStringLiteral("Impossibile esportare l'archivio."));
    }
}

void ModuloArchivio::importaArchivio()
{
    const QString cartella = m_cartellaDati;
    // Turns true only once sostituisci has returned; the reload and the final message depend on
    // it.
    bool sostituiti = false;
    try {
        QString filtro = kFiltroArchivio;
        QString nome = m_ui.fileDaAprire(m_finestra, QString(),
                                                            QString(), kFiltroArchivio, &filtro);
        if (nome.isEmpty())
            return;
        // Unlike in the export, an existing file without a suffix is taken as it is; only when
        // there is none is "Copia" looked for as "Copia.aft".
        if (QFileInfo(nome).suffix().isEmpty() && !QFileInfo::exists(nome))
            nome += QStringLiteral(".aft");

        // The whole archive is extracted and checked beside the data before anything of the
        // data changes: a damaged archive changes nothing.
        const ArchivioZip::Estrazione esito = RipristinoArchivio::prepara(cartella, nome);
        const QString percorso = QDir::toNativeSeparators(nome);
        QString copia;
        switch (esito.esito) {
        case ArchivioZip::Estrazione::Esito::ArchivioMancante:
            errore(QStringLiteral("Impossibile trovare il file di archivio selezionato.\n") + percorso);
            break;
        case ArchivioZip::Estrazione::Esito::ArchivioNonValido:
            errore(QStringLiteral("Il file selezionato non è un archivio valido o è danneggiato.\n") + percorso);
            break;
        case ArchivioZip::Estrazione::Esito::Estratta:
            // A single unreadable entry refuses the whole import: the swap below is not reached,
            // so old and new files are not mixed.
            if (!esito.danneggiate.isEmpty()) {
                errore(QStringLiteral("Impossibile estrarre dall'archivio i file seguenti, che potrebbero essere "
                                      "danneggiati:\n") +
                       esito.danneggiate.join(u'\n') +
                       QStringLiteral("\nL'archivio non è stato importato: i dati sono quelli di prima."));
                break;
            }
            // Must come before the swap: a table that does not load throws from here to the catch
            // below, with the data still untouched.
            controllaTabelle();
            copia = RipristinoArchivio::sostituisci(cartella);
            sostituiti = true;
            break;
        }
        // Also after a message above: the tables then come back from the files as they are.
        ricaricaTabelle(sostituiti);
        // Shown after the reload, so success is announced only when the tables in memory have been
        // reloaded without an exception. An empty copia selects the text that names no folder.
        if (sostituiti)
            m_ui.messaggio(
                m_finestra, QStringLiteral("Attenzione"),
                copia.isEmpty() ? QStringLiteral("Archivio importato.")
                                : QStringLiteral("Archivio importato. I dati sostituiti sono conservati nella "
                                                 "cartella:\n%1\nSi può eliminarla quando non serve più.")
                                      .arg(QDir::toNativeSeparators(copia)),
                QMessageBox::Information, QMessageBox::Ok);
    } catch (...) {
        // Any step above can lead here, even one before the extraction, so this call must also be
        // fit for a state in which nothing was prepared.
        RipristinoArchivio::scarta(cartella);
        errore(QStringLiteral("Impossibile importare l'archivio."));
    }
}

// Test-loads the prepared copies of the three tables, not the files in use. It returns nothing:
// the exception of a failed load is its only way to stop the import.
void ModuloArchivio::controllaTabelle()
{
    const struct
    {
        const char *file;
        QList<FieldDef> campi;
    } tabelle[] = {{"Data/Articoli.DAT", TDC::campiArticoli()},
                   {"Data/Clienti.DAT", TDC::campiClienti()},
                   {"Data/Ditta.DAT", TDC::campiDitta()}};
    for (const auto &t : tabelle) {
        const QString percorso =
            RipristinoArchivio::percorsoPreparato(m_cartellaDati, QString::fromLatin1(t.file));
        // An archive may lack one of these tables; after the swap ricaricaTabelle empties the
        // matching table in memory.
        if (!QFileInfo::exists(percorso))
            continue;
        // A throwaway table takes the rows, so those the program is using stay unchanged whatever
        // the file holds.
        Table prova(QStringLiteral("Prova"));
        m_dc.SaveFormat.load(prova, percorso); // throws on a damaged file
    }
}

// Works from the files now in Data/, so after an import it must run when the swap is over.
// Articles and customers are only emptied here when their file is missing, and otherwise left to
// the ricaricaRegistri callback; the company table is loaded here directly.
void ModuloArchivio::ricaricaTabelle(bool sostituiti)
{
    TDC &dc = m_dc;
    const QString dati = m_cartellaDati + QStringLiteral("Data/");
    // After the data was replaced, a table without its file is empty: keeping the old rows
    // would save them into the new data at the next close.
    if (sostituiti) {
        // Without a swap this is skipped: a missing file then says nothing new, and the rows in
        // memory are kept.
        if (!QFileInfo::exists(dati + QStringLiteral("Articoli.DAT")))
            dc.TabellaArticoli.emptyTable();
        if (!QFileInfo::exists(dati + QStringLiteral("Clienti.DAT")))
            dc.TabellaClienti.emptyTable();
        if (!QFileInfo::exists(dati + QStringLiteral("Ditta.DAT")))
            dc.TabellaDitta.emptyTable();
    }
    // The register dialogs load their own file, only when it exists, so they also know
    // when it is unreadable.
    if (ricaricaRegistri)
        ricaricaRegistri();
    const QString ditta = dati + QStringLiteral("Ditta.DAT");
    if (QFileInfo::exists(ditta)) {
        // Emptied before loading, so that no row from before the import can remain beside those of
        // the file.
        dc.TabellaDitta.emptyTable();
        dc.caricaArchivio(dc.TabellaDitta, ditta, TDC::campiDitta());
    }
}

void ModuloArchivio::riapriUltimaFattura()
{
    // The lookup is given the data folder as well as the settings, and may find no invoice.
    const auto ultima = Impostazioni::ultimaFattura(m_registro, m_cartellaDati);
    if (!ultima || !FormCaricaFattura)
        return;
    // An invoice that could not be shown is forgotten, so that the next call does not try it
    // again.
    if (!FormCaricaFattura->mostraSenzaAvvisi(ultima->numero, ultima->denominazione, ultima->data))
        Impostazioni::ricordaUltimaFattura(m_registro, std::nullopt);
}
