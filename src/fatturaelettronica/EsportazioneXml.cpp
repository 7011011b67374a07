// SPDX-License-Identifier: GPL-3.0-or-later
#include "fatturaelettronica/EsportazioneXml.h"

#include "modulodati/TDC.h"
#include "document/FatturaMostrata.h"
#include "fatturaelettronica/FatturaElettronica.h"
#include "fatturaelettronica/ValidazioneSchema.h"
#include "platform/Errore.h"
#include "platform/FileAtomico.h"
#include "platform/Impostazioni.h"
#include "platform/Interazione.h"

#include <QDir>
#include <QFileInfo>

namespace FatturaElettronica {

namespace {

const QString kDidascalia = QStringLiteral("Fattura elettronica");

// Both conditions are needed: an invoice must be on show and its customer table must hold a row,
// since the file is built from the tables.
bool fatturaMostrata(const FatturaMostrata &fattura, const TDC &dc)
{
    return fattura.presente() && !dc.TabellaClienteInFattura.isEmpty();
}

QString elencoProblemi(const QStringList &problemi)
{
    return QStringLiteral("La fattura elettronica non può essere creata:\n\n- ") +
           problemi.join(QStringLiteral("\n- "));
}

// Atomic, like every file the program writes; private in the data folder.
void scrivi(const QString &percorso, const QByteArray &byte, const QString &cartellaDati)
{
    // The chain stops at the first failure, so conferma is reached only after every byte has been
    // written; a short write counts as a failure too.
    FileAtomico f(percorso, FileAtomico::accessoIn(percorso, cartellaDati));
    if (!f.open(QIODevice::WriteOnly) || f.write(byte) != byte.size() || !f.conferma())
        throw Errore(QStringLiteral("Impossibile scrivere il file %1: %2")
                         .arg(QDir::toNativeSeparators(percorso), f.errorString()));
}

// Only reads the setting and stores nothing: until the progressive is recorded as used, another
// call gives the same value again.
QString progressivoNuovo(Registro &registro)
{
    return progressivoSuccessivo(Impostazioni::leggiGenerale(registro, kProgressivoInvio));
}

} // namespace

std::optional<Preparata> prepara(const Servizi &servizi, QWidget *finestra)
{
    Interazione &ui = servizi.ui;
    TDC &dc = servizi.dc;
    // Problems come before the question on shortened texts, so the user is not asked to confirm an
    // invoice that cannot be made anyway.
    if (const QStringList p = problemi(dc); !p.isEmpty()) {
        ui.messaggio(finestra, kDidascalia, elencoProblemi(p), QMessageBox::Warning, QMessageBox::Ok);
        return std::nullopt;
    }
    // Nothing is cut without the user knowing it, before the file exists.
    if (const QStringList a = accorciati(dc); !a.isEmpty()) {
        // No is the default button, and any answer other than Yes gives up without a file.
        if (ui.messaggio(finestra, kDidascalia,
                         QStringLiteral("Nella fattura elettronica alcuni testi saranno accorciati:\n\n- ") +
                             a.join(QStringLiteral("\n- ")) +
                             QStringLiteral("\n\nCreare comunque la fattura elettronica?"),
                         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No) != QMessageBox::Yes)
            return std::nullopt;
    }
    const QString progressivo = progressivoNuovo(servizi.registro);
    // Checked before the file goes anywhere: one the exchange system would reject is never written.
    const QByteArray byte = xml(dc, progressivo);
    if (const QList<ErroreSchema> errori = erroriSchema(byte); !errori.isEmpty()) {
        ui.messaggio(finestra, kDidascalia, messaggioSchema(errori), QMessageBox::Critical, QMessageBox::Ok);
        return std::nullopt;
    }
    // The same progressive goes into the content, the file name and the value to be recorded
    // later, so the three agree.
    return Preparata{byte, progressivo, nomeFile(dc, progressivo)};
}

// To be called only once the file exists. With "00007" stored, prepara makes a file numbered
// "00008"; this call stores "00008", and the next file gets "00009".
void progressivoUsato(const Servizi &servizi, const Preparata &file)
{
    Impostazioni::scriviGenerale(servizi.registro, kProgressivoInvio, file.progressivo);
}

void esporta(const Servizi &servizi, FatturaMostrata &fattura, QWidget *finestra)
{
    Interazione &ui = servizi.ui;
    // The stored invoice, not what a cancelled Nuova or Modifica left in the tables (a
    // cancelled Nuova leaves them empty).
    if (!fattura.ripristina(finestra))
        return;
    if (!fatturaMostrata(fattura, servizi.dc)) {
        ui.messaggio(finestra, QStringLiteral("Attenzione"),
                     QStringLiteral("Nessuna fattura da esportare: creare o caricare prima una fattura."),
                     QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    // An empty result needs no message here: prepara has already shown the reason, or the user has
    // declined.
    const std::optional<Preparata> file = prepara(servizi, finestra);
    if (!file)
        return;
    // The folder used last may have been removed or renamed since; the data folder then takes its
    // place.
    QString cartella = Impostazioni::leggiGenerale(servizi.registro, kCartellaXml);
    if (cartella.isEmpty() || !QFileInfo(cartella).isDir())
        cartella = servizi.cartellaDati;
    const QString proposto = QDir(cartella).filePath(file->nomeFile);
    QString filtro = QStringLiteral("Fattura elettronica (*.xml)");
    QString nome = ui.fileDaSalvare(finestra, kDidascalia, proposto, filtro, &filtro);
    if (nome.isEmpty())
        return;
    // The extension is added only when the name has none: "fattura" becomes "fattura.xml", while
    // "fattura.txt" stays as typed.
    if (QFileInfo(nome).suffix().isEmpty())
        nome += QStringLiteral(".xml");
    // scrivi throws on failure, so the progressive and the folder below are stored only after a
    // successful write, and a failed export uses up no number.
    scrivi(nome, file->byte, servizi.cartellaDati);
    progressivoUsato(servizi, *file);
    Impostazioni::scriviGenerale(servizi.registro, kCartellaXml, QFileInfo(nome).absolutePath());
}

// The way without dialogs: what prepara shows in a message is thrown here as Errore, and
// accorciati is not consulted, so no question is asked about long texts. As in esporta, the
// progressive is stored after the write, so an error leaves the setting as it was.
QString scriviIn(const Servizi &servizi, const QString &cartella)
{
    TDC &dc = servizi.dc;
    if (const QStringList p = problemi(dc); !p.isEmpty())
        throw Errore(elencoProblemi(p));
    const QString progressivo = progressivoNuovo(servizi.registro);
    const QByteArray byte = xml(dc, progressivo);
    if (const QList<ErroreSchema> errori = erroriSchema(byte); !errori.isEmpty())
        throw Errore(messaggioSchema(errori));
    const QString percorso = QDir(cartella).filePath(nomeFile(dc, progressivo));
    scrivi(percorso, byte, servizi.cartellaDati);
    Impostazioni::scriviGenerale(servizi.registro, kProgressivoInvio, progressivo);
    return percorso;
}

} // namespace FatturaElettronica
