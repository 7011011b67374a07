// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/FileFattura.h"

#include "archive/IndiceAnno.h"
#include "modulodati/TDC.h"
#include "data/TableFile.h"
#include "platform/Errore.h"

#include <QFile>

namespace FileFattura {

namespace {

// Returns the whole content of a file or throws Errore. An empty file is no error here: it gives
// empty bytes, and carica() leaves the judgement to TableFile::read.
QByteArray leggi(const QString &percorso)
{
    QFile f(percorso);
    QByteArray byte;
    if (f.open(QIODevice::ReadOnly))
        byte = f.readAll();
    // One test for two failures: a file that did not open, and a read that broke off midway, whose
    // partial bytes must not pass for a complete file.
    if (!f.isOpen() || f.error() != QFileDevice::NoError)
        throw Errore(QStringLiteral("Impossibile trovare il file relativo alla fattura selezionata\n"
                                    "Il file potrebbe essere stato eliminato"));
    return byte;
}

[[noreturn]] void danneggiato()
{
    throw Errore(QStringLiteral("Impossibile caricare il file relativo alla fattura selezionata.\n"
                                "Il file potrebbe essere danneggiato"));
}

} // namespace

QString percorsoBase(const QString &cartellaProgramma, int numero, const QString &denominazione,
                     const QDate &data)
{
    // No separator is inserted, so `cartellaProgramma` must already end with one.
    return cartellaProgramma + QStringLiteral("Fatture/") +
           IndiceAnno::nomeFileFattura(numero, denominazione, data);
}

void carica(TDC &dc, int numero, const QString &denominazione, const QDate &data)
{
    const QString base = percorsoBase(dc.cartellaProgramma(), numero, denominazione, data);
    const QByteArray testata = leggi(base + QStringLiteral(".cft"));
    const QByteArray righe = leggi(base + QStringLiteral(".aft"));

    // Tried on spare tables first, so the current invoice changes only when both read.
    Table provaTestata(QStringLiteral("Prova"));
    Table provaRighe(QStringLiteral("Prova"));
    QString errore;
    // A header that parses but has no Numero field counts as damaged too, because that field is
    // written further down, when the real tables have already changed.
    if (!TableFile::read(provaTestata, testata, &errore) || !TableFile::read(provaRighe, righe, &errore) ||
        provaTestata.fieldIndex(QStringLiteral("Numero")) < 0)
        danneggiato();

    // These calls parse the same bytes that passed on the spare tables, not the files again, so a
    // change on disk in between has no effect and the results are not tested.
    TableFile::read(dc.TabellaClienteInFattura, testata, &errore);
    TableFile::read(dc.TabellaArticoliInFattura, righe, &errore);
    Table &t = dc.TabellaClienteInFattura;
    t.first();
    t.edit();
    t.fieldByName(QStringLiteral("Numero")).setAsInteger(numero);
    t.post();
}

} // namespace FileFattura
