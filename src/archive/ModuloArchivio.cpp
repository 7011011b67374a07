// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/ModuloArchivio.h"

#include "app/FormAnteprimaFattura.h"
#include "app/Velbora.h"
#include "archive/ArchivioZip.h"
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
    try {
        QString filtro = kFiltroArchivio;
        QString nome = m_programma.interazione.fileDaAprire(m_programma.FormAnteprimaFattura.get(), QString(),
                                                            QString(), kFiltroArchivio, &filtro);
        if (nome.isEmpty())
            return;
        if (QFileInfo(nome).suffix().isEmpty() && !QFileInfo::exists(nome))
            nome += QStringLiteral(".aft");

        const ArchivioZip::Estrazione esito = ArchivioZip::estrai(m_programma.CartellaProgramma, nome);
        const QString percorso = QDir::toNativeSeparators(nome);
        switch (esito.esito) {
        case ArchivioZip::Estrazione::Esito::ArchivioMancante:
            errore(QStringLiteral("Impossibile trovare il file di archivio selezionato.\n") + percorso);
            break;
        case ArchivioZip::Estrazione::Esito::ArchivioNonValido:
            errore(QStringLiteral("Il file selezionato non è un archivio valido o è danneggiato.\n") + percorso);
            break;
        case ArchivioZip::Estrazione::Esito::Estratta:
            if (!esito.danneggiate.isEmpty())
                errore(QStringLiteral("Impossibile estrarre dall'archivio i file seguenti, che potrebbero essere "
                                      "danneggiati:\n") +
                       esito.danneggiate.join(u'\n'));
            break;
        }
        // Also after a message above: the tables then come back from the files as they are.
        ricaricaTabelle();
    } catch (...) {
        errore(QStringLiteral("Impossibile importare l'archivio."));
    }
}

void ModuloArchivio::ricaricaTabelle()
{
    // The register dialogs load their own file, only when it exists, so they also know
    // when it is unreadable.
    m_programma.FormDatiArticoli->FormCreate();
    m_programma.FormDatiClienti->FormCreate();
    TDC &dc = m_programma.DC;
    const QString ditta = m_programma.CartellaProgramma + QStringLiteral("Data/Ditta.DAT");
    if (QFileInfo::exists(ditta)) {
        dc.TabellaDitta.emptyTable();
        dc.caricaArchivio(dc.TabellaDitta, ditta, TDC::campiDitta());
    }
}
