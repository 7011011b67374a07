// SPDX-License-Identifier: GPL-3.0-or-later
#include "fatturaelettronica/EsportazioneXml.h"

#include "app/FormAnteprimaFattura.h"
#include "app/Velbora.h"
#include "fatturaelettronica/FatturaElettronica.h"
#include "fatturaelettronica/ValidazioneSchema.h"
#include "platform/Errore.h"
#include "platform/FileAtomico.h"
#include "platform/Impostazioni.h"
#include "platform/Interazione.h"
#include "wizard/ModuloAutocomposizione.h"

#include <QDir>
#include <QFileInfo>

namespace FatturaElettronica {

namespace {

const QString kDidascalia = QStringLiteral("Fattura elettronica");

bool fatturaMostrata(Velbora &p)
{
    return p.FormAnteprimaFattura && !p.FormAnteprimaFattura->NomeFattura.isEmpty() &&
           !p.DC.TabellaClienteInFattura.isEmpty();
}

QString elencoProblemi(const QStringList &problemi)
{
    return QStringLiteral("La fattura elettronica non può essere creata:\n\n- ") +
           problemi.join(QStringLiteral("\n- "));
}

// Atomic, like every file the program writes; private in the data folder.
void scrivi(const QString &percorso, const QByteArray &byte, const QString &cartellaDati)
{
    FileAtomico f(percorso, FileAtomico::accessoIn(percorso, cartellaDati));
    if (!f.open(QIODevice::WriteOnly) || f.write(byte) != byte.size() || !f.conferma())
        throw Errore(QStringLiteral("Impossibile scrivere il file %1: %2")
                         .arg(QDir::toNativeSeparators(percorso), f.errorString()));
}

QString progressivoNuovo(Velbora &p)
{
    return progressivoSuccessivo(Impostazioni::leggiGenerale(p.registro, kProgressivoInvio));
}

} // namespace

void esporta(Velbora &programma, QWidget *finestra)
{
    Interazione &ui = programma.interazione;
    // The stored invoice, not what a cancelled Nuova or Modifica left in the tables (a
    // cancelled Nuova leaves them empty).
    if (!programma.Autocomposizione->ripristinaMostrata())
        return;
    if (!fatturaMostrata(programma)) {
        ui.messaggio(finestra, QStringLiteral("Attenzione"),
                     QStringLiteral("Nessuna fattura da esportare: creare o caricare prima una fattura."),
                     QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    TDC &dc = programma.DC;
    if (const QStringList p = problemi(dc); !p.isEmpty()) {
        ui.messaggio(finestra, kDidascalia, elencoProblemi(p), QMessageBox::Warning, QMessageBox::Ok);
        return;
    }
    // Nothing is cut without the user knowing it, before the file exists.
    if (const QStringList a = accorciati(dc); !a.isEmpty()) {
        if (ui.messaggio(finestra, kDidascalia,
                         QStringLiteral("Nella fattura elettronica alcuni testi saranno accorciati:\n\n- ") +
                             a.join(QStringLiteral("\n- ")) +
                             QStringLiteral("\n\nCreare comunque la fattura elettronica?"),
                         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    const QString progressivo = progressivoNuovo(programma);
    // Checked before the name is asked: a file the exchange system would reject is never written.
    const QByteArray byte = xml(dc, progressivo);
    if (const QList<ErroreSchema> errori = erroriSchema(byte); !errori.isEmpty()) {
        ui.messaggio(finestra, kDidascalia, messaggioSchema(errori), QMessageBox::Critical, QMessageBox::Ok);
        return;
    }
    QString cartella = Impostazioni::leggiGenerale(programma.registro, kCartellaXml);
    if (cartella.isEmpty() || !QFileInfo(cartella).isDir())
        cartella = programma.CartellaProgramma;
    const QString proposto = QDir(cartella).filePath(nomeFile(dc, progressivo));
    QString filtro = QStringLiteral("Fattura elettronica (*.xml)");
    QString nome = ui.fileDaSalvare(finestra, kDidascalia, proposto, filtro, &filtro);
    if (nome.isEmpty())
        return;
    if (QFileInfo(nome).suffix().isEmpty())
        nome += QStringLiteral(".xml");
    scrivi(nome, byte, programma.CartellaProgramma);
    Impostazioni::scriviGenerale(programma.registro, kProgressivoInvio, progressivo);
    Impostazioni::scriviGenerale(programma.registro, kCartellaXml, QFileInfo(nome).absolutePath());
}

QString scriviIn(Velbora &programma, const QString &cartella)
{
    TDC &dc = programma.DC;
    if (const QStringList p = problemi(dc); !p.isEmpty())
        throw Errore(elencoProblemi(p));
    const QString progressivo = progressivoNuovo(programma);
    const QByteArray byte = xml(dc, progressivo);
    if (const QList<ErroreSchema> errori = erroriSchema(byte); !errori.isEmpty())
        throw Errore(messaggioSchema(errori));
    const QString percorso = QDir(cartella).filePath(nomeFile(dc, progressivo));
    scrivi(percorso, byte, programma.CartellaProgramma);
    Impostazioni::scriviGenerale(programma.registro, kProgressivoInvio, progressivo);
    return percorso;
}

} // namespace FatturaElettronica
