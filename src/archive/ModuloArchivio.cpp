// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/ModuloArchivio.h"

#include "app/FormAnteprimaFattura.h"
#include "app/Velbora.h"
#include "archive/ArchivioZip.h"
#include "archive/RipristinoArchivio.h"
#include "archive/TFormCaricaFattura.h"
#include "masterdata/TFormDatiArticoli.h"
#include "masterdata/TFormDatiClienti.h"
#include "platform/Impostazioni.h"
#include "platform/Interazione.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kFiltroArchivio = QStringLiteral("File archivio (*.aft)");

} // namespace

ModuloArchivio::ModuloArchivio(Velbora &programma) : m_programma(programma)
{
    FormCaricaFattura = std::make_unique<TFormCaricaFattura>(m_programma, m_programma.FormAnteprimaFattura.get());
}

ModuloArchivio::~ModuloArchivio() = default;

// The load dialog reads nothing at creation: its year is loaded at every showing.
void ModuloArchivio::avvio() {}

void ModuloArchivio::mostraCaricaFattura()
{
    m_programma.interazione.esegui(FormCaricaFattura.get());
}

bool ModuloArchivio::chiudi()
{
    FormCaricaFattura->hide();
    return true;
}

void ModuloArchivio::errore(const QString &testo)
{
    m_programma.interazione.messaggio(m_programma.FormAnteprimaFattura.get(), QStringLiteral("Errore"), testo,
                                      QMessageBox::Critical, QMessageBox::Ok);
}

void ModuloArchivio::esportaArchivio()
{
    try {
        QString filtro = kFiltroArchivio;
        const QString cartella =
            Impostazioni::cartellaComando(m_programma.registro, Impostazioni::kCartellaEsportaArchivio, QString());
        QString nome = m_programma.interazione.fileDaSalvare(m_programma.FormAnteprimaFattura.get(),
                                                             QStringLiteral("Esporta Archivio"), cartella,
                                                             kFiltroArchivio, &filtro);
        if (nome.isEmpty())
            return;
        if (QFileInfo(nome).suffix().isEmpty())
            nome += QStringLiteral(".aft");
        ArchivioZip::esporta(m_programma.CartellaProgramma, nome);
        Impostazioni::ricordaCartella(m_programma.registro, Impostazioni::kCartellaEsportaArchivio, nome);
    } catch (...) {
        errore(QStringLiteral("Impossibile esportare l'archivio."));
    }
}

void ModuloArchivio::importaArchivio()
{
    const QString cartella = m_programma.CartellaProgramma;
    bool sostituiti = false;
    try {
        QString filtro = kFiltroArchivio;
        QString nome = m_programma.interazione.fileDaAprire(m_programma.FormAnteprimaFattura.get(), QString(),
                                                            QString(), kFiltroArchivio, &filtro);
        if (nome.isEmpty())
            return;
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
            if (!esito.danneggiate.isEmpty()) {
                errore(QStringLiteral("Impossibile estrarre dall'archivio i file seguenti, che potrebbero essere "
                                      "danneggiati:\n") +
                       esito.danneggiate.join(u'\n') +
                       QStringLiteral("\nL'archivio non è stato importato: i dati sono quelli di prima."));
                break;
            }
            controllaTabelle();
            copia = RipristinoArchivio::sostituisci(cartella);
            sostituiti = true;
            break;
        }
        // Also after a message above: the tables then come back from the files as they are.
        ricaricaTabelle(sostituiti);
        if (sostituiti)
            m_programma.interazione.messaggio(
                m_programma.FormAnteprimaFattura.get(), QStringLiteral("Attenzione"),
                copia.isEmpty() ? QStringLiteral("Archivio importato.")
                                : QStringLiteral("Archivio importato. I dati sostituiti sono conservati nella "
                                                 "cartella:\n%1\nSi può eliminarla quando non serve più.")
                                      .arg(QDir::toNativeSeparators(copia)),
                QMessageBox::Information, QMessageBox::Ok);
    } catch (...) {
        RipristinoArchivio::scarta(cartella);
        errore(QStringLiteral("Impossibile importare l'archivio."));
    }
}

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
            RipristinoArchivio::percorsoPreparato(m_programma.CartellaProgramma, QString::fromLatin1(t.file));
        if (!QFileInfo::exists(percorso))
            continue;
        Table prova(QStringLiteral("Prova"));
        m_programma.DC.SaveFormat.load(prova, percorso); // throws on a damaged file
    }
}

void ModuloArchivio::ricaricaTabelle(bool sostituiti)
{
    TDC &dc = m_programma.DC;
    const QString dati = m_programma.CartellaProgramma + QStringLiteral("Data/");
    // After the data was replaced, a table without its file is empty: keeping the old rows
    // would save them into the new data at the next close.
    if (sostituiti) {
        if (!QFileInfo::exists(dati + QStringLiteral("Articoli.DAT")))
            dc.TabellaArticoli.emptyTable();
        if (!QFileInfo::exists(dati + QStringLiteral("Clienti.DAT")))
            dc.TabellaClienti.emptyTable();
        if (!QFileInfo::exists(dati + QStringLiteral("Ditta.DAT")))
            dc.TabellaDitta.emptyTable();
    }
    // The register dialogs load their own file, only when it exists, so they also know
    // when it is unreadable.
    m_programma.FormDatiArticoli->FormCreate();
    m_programma.FormDatiClienti->FormCreate();
    const QString ditta = dati + QStringLiteral("Ditta.DAT");
    if (QFileInfo::exists(ditta)) {
        dc.TabellaDitta.emptyTable();
        dc.caricaArchivio(dc.TabellaDitta, ditta, TDC::campiDitta());
    }
}
