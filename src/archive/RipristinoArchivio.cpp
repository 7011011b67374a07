// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/RipristinoArchivio.h"

#include "platform/BloccoCartella.h"
#include "platform/Errore.h"
#include "platform/FileAtomico.h"
#include "platform/Riservatezza.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace RipristinoArchivio {

namespace {

const QString kGiornale = QStringLiteral("Ripristino.txt");
const QString kData = QStringLiteral("Data");
const QString kFatture = QStringLiteral("Fatture");
// The folders a restore moves whole: the invoices, and the electronic invoices sent with
// their receipts, which belong to the same data.
const QStringList kCartelleIntere = {kFatture, QStringLiteral("FattureElettroniche")};

// Where a restore stands. Fuori: the old entries are going into the dated copy; Dentro: the
// new ones are coming in. The two Annulla phases go back the same way, from where the
// failure happened.
enum class Fase { Fuori, Dentro, AnnullaDentro, AnnullaFuori };

const struct
{
    Fase fase;
    const char *nome;
} kFasi[] = {{Fase::Fuori, "fuori"},
             {Fase::Dentro, "dentro"},
             {Fase::AnnullaDentro, "annulla-dentro"},
             {Fase::AnnullaFuori, "annulla-fuori"}};

struct Giornale
{
    Fase fase = Fase::Fuori;
    QString copia; // the dated copy's folder name, in the data folder
};

struct Percorsi
{
    explicit Percorsi(const QString &cartellaDati)
        : dati(QDir(cartellaDati).absolutePath() + u'/'), temporanea(dati + kCartellaTemporanea + u'/'),
          giornale(temporanea + kGiornale)
    {
    }
    QString dati, temporanea, giornale;
};

QString nativo(const QString &p) { return QDir::toNativeSeparators(p); }

void punto(const char *nome)
{
    if (ArchivioZip::puntoCritico)
        ArchivioZip::puntoCritico(nome);
}

bool esiste(const QString &p) { return QFileInfo::exists(p) || QFileInfo(p).isSymLink(); }

// The entries of a folder, the lock file left out (it stays with the copy that holds it).
QStringList voci(const QString &cartella)
{
    QStringList out;
    for (const QString &v : QDir(cartella).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                                         QDir::System,
                                                     QDir::Name))
        if (!BloccoCartella::fileDelBlocco(v))
            out << v;
    return out;
}

bool contieneFile(const QString &cartella)
{
    QDirIterator it(cartella, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    return it.hasNext();
}

// A rename within the data folder: one step on every file system, never a copy.
void sposta(const QString &da, const QString &a)
{
    if (esiste(a) || !QDir().rename(da, a))
        throw Errore(QStringLiteral("Cannot move %1 to %2").arg(nativo(da), nativo(a)));
    punto("spostato");
}

void creaCartella(const QString &p)
{
    if (!Riservatezza::creaCartella(p))
        throw Errore(QStringLiteral("Cannot create folder %1").arg(nativo(p)));
}

void scriviGiornale(const Percorsi &p, const Giornale &g)
{
    QString testo;
    for (const auto &f : kFasi)
        if (f.fase == g.fase)
            testo = QStringLiteral("fase=%1\ncopia=%2\n").arg(QLatin1String(f.nome), g.copia);
    FileAtomico f(p.giornale);
    const QByteArray byte = testo.toUtf8();
    if (!f.apri() || f.write(byte) != byte.size() || !f.conferma())
        throw Errore(QStringLiteral("Cannot create file %1").arg(nativo(p.giornale)));
}

std::optional<Giornale> leggiGiornale(const Percorsi &p)
{
    QFile f(p.giornale);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    Giornale g;
    bool fase = false;
    for (const QString &riga : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (riga.startsWith(QStringLiteral("fase=")))
            for (const auto &k : kFasi)
                if (riga.mid(5) == QLatin1String(k.nome)) {
                    g.fase = k.fase;
                    fase = true;
                }
        if (riga.startsWith(QStringLiteral("copia=")))
            g.copia = riga.mid(6);
    }
    // The copy's name is one folder of the data folder, nothing else.
    if (!fase || g.copia.isEmpty() || g.copia.contains(u'/') || g.copia.contains(u'\\') || g.copia == u"." ||
        g.copia == u"..")
        return std::nullopt;
    return g;
}

// The staging folder goes when its journal is gone; the journal goes last, so that a run
// killed here finds either the journal or a folder with nothing in it.
void rimuoviTemporanea(const Percorsi &p)
{
    for (const QString &c : QStringList{kData} + kCartelleIntere)
        if (esiste(p.temporanea + c) && !QDir(p.temporanea + c).removeRecursively())
            throw Errore(QStringLiteral("Cannot remove folder %1").arg(nativo(p.temporanea + c)));
    if (esiste(p.giornale) && !QFile::remove(p.giornale))
        throw Errore(QStringLiteral("Cannot remove file %1").arg(nativo(p.giornale)));
    punto("giornale-rimosso");
    QDir(p.temporanea).removeRecursively();
}

// Follows the journal to the end; gives the dated copy (empty when nothing was replaced).
QString avanti(const Percorsi &p, Giornale g)
{
    const QString copia = p.dati + g.copia + u'/';
    if (g.fase == Fase::Fuori) {
        for (const QString &c : kCartelleIntere)
            if (esiste(p.dati + c)) {
                creaCartella(copia);
                sposta(p.dati + c, copia + c);
            }
        for (const QString &v : voci(p.dati + kData)) {
            creaCartella(copia + kData);
            sposta(p.dati + kData + u'/' + v, copia + kData + u'/' + v);
        }
        g.fase = Fase::Dentro;
        scriviGiornale(p, g);
        punto("dentro");
    }
    if (g.fase == Fase::Dentro) {
        creaCartella(p.dati + kData);
        for (const QString &v : voci(p.temporanea + kData))
            sposta(p.temporanea + kData + u'/' + v, p.dati + kData + u'/' + v);
        for (const QString &c : kCartelleIntere)
            if (esiste(p.temporanea + c))
                sposta(p.temporanea + c, p.dati + c);
        // A restore over no data keeps no empty copy.
        if (esiste(copia) && !contieneFile(copia))
            QDir(copia).removeRecursively();
        rimuoviTemporanea(p);
        return esiste(copia) ? copia : QString();
    }
    throw Errore(QStringLiteral("The restore is being undone"));
}

// Goes back to the old data from the journal's Annulla phase.
void indietro(const Percorsi &p, Giornale g)
{
    const QString copia = p.dati + g.copia + u'/';
    if (g.fase == Fase::AnnullaDentro) {
        // Every entry of Data/ is a new one: the old ones all went into the copy first.
        creaCartella(p.temporanea + kData);
        for (const QString &v : voci(p.dati + kData))
            sposta(p.dati + kData + u'/' + v, p.temporanea + kData + u'/' + v);
        for (const QString &c : kCartelleIntere)
            if (esiste(p.dati + c))
                sposta(p.dati + c, p.temporanea + c);
        g.fase = Fase::AnnullaFuori;
        scriviGiornale(p, g);
    }
    if (g.fase != Fase::AnnullaFuori)
        throw Errore(QStringLiteral("The restore is not being undone"));
    for (const QString &v : voci(copia + kData)) {
        creaCartella(p.dati + kData);
        sposta(copia + kData + u'/' + v, p.dati + kData + u'/' + v);
    }
    for (const QString &c : kCartelleIntere)
        if (esiste(copia + c))
            sposta(copia + c, p.dati + c);
    if (esiste(copia)) {
        if (contieneFile(copia))
            throw Errore(QStringLiteral("Cannot remove folder %1").arg(nativo(copia)));
        QDir(copia).removeRecursively();
    }
    rimuoviTemporanea(p);
}

// After a failed step: back to the old data, from the phase the journal holds now.
void annulla(const Percorsi &p)
{
    std::optional<Giornale> g = leggiGiornale(p);
    if (!g)
        throw Errore(QStringLiteral("Cannot read file %1").arg(nativo(p.giornale)));
    if (g->fase == Fase::Fuori)
        g->fase = Fase::AnnullaFuori;
    else if (g->fase == Fase::Dentro)
        g->fase = Fase::AnnullaDentro;
    scriviGiornale(p, *g);
    indietro(p, *g);
}

QString nomeCopia(const Percorsi &p)
{
    const QString base =
        QStringLiteral("Dati sostituiti ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    QString nome = base;
    for (int n = 2; esiste(p.dati + nome); ++n)
        nome = base + QStringLiteral(" (%1)").arg(n);
    return nome;
}

} // namespace

QString percorsoPreparato(const QString &cartellaDati, const QString &relativo)
{
    return Percorsi(cartellaDati).temporanea + relativo;
}

void scarta(const QString &cartellaDati)
{
    const Percorsi p(cartellaDati);
    if (!esiste(p.giornale))
        QDir(p.temporanea).removeRecursively();
}

ArchivioZip::Estrazione prepara(const QString &cartellaDati, const QString &archivio)
{
    const Percorsi p(cartellaDati);
    if (esiste(p.giornale))
        throw Errore(QStringLiteral("An earlier restore is still pending in %1").arg(nativo(p.temporanea)));
    if (esiste(p.temporanea) && !QDir(p.temporanea).removeRecursively())
        throw Errore(QStringLiteral("Cannot remove folder %1").arg(nativo(p.temporanea)));
    try {
        // Both folders, also when the archive has nothing for one: the restore replaces both.
        creaCartella(p.temporanea + kData);
        creaCartella(p.temporanea + kFatture);
        ArchivioZip::Estrazione esito = ArchivioZip::estrai(p.temporanea, archivio);
        if (esito.esito != ArchivioZip::Estrazione::Esito::Estratta || !esito.danneggiate.isEmpty())
            scarta(cartellaDati);
        return esito;
    } catch (...) {
        scarta(cartellaDati);
        throw;
    }
}

QString sostituisci(const QString &cartellaDati)
{
    const Percorsi p(cartellaDati);
    const Giornale g{Fase::Fuori, nomeCopia(p)};
    scriviGiornale(p, g);
    punto("giornale");
    try {
        return avanti(p, g);
    } catch (const Errore &) {
        try {
            annulla(p);
        } catch (const Errore &) {
            // The journal stays: the next start tries again.
        }
        throw;
    }
}

void recupera(const QString &cartellaDati, QStringList &rapporto)
{
    const Percorsi p(cartellaDati);
    if (!esiste(p.temporanea))
        return;
    if (!esiste(p.giornale)) {
        // Killed while extracting or checking: the data was never touched.
        const bool iniziata = contieneFile(p.temporanea);
        QDir(p.temporanea).removeRecursively();
        if (iniziata)
            rapporto << QString::fromUtf8("Un'importazione da archivio interrotta prima di sostituire i dati è stata "
                                          "annullata: i dati sono quelli di prima.");
        return;
    }
    const QString nonRiuscito =
        QString::fromUtf8("Un'importazione da archivio interrotta non si è potuta né completare né annullare; Velbora "
                          "riproverà al prossimo avvio. I file sono nella cartella %1 e nelle cartelle Data e Fatture.")
            .arg(nativo(p.temporanea));
    std::optional<Giornale> g = leggiGiornale(p);
    if (!g) {
        rapporto << nonRiuscito;
        return;
    }
    if (g->fase == Fase::Fuori || g->fase == Fase::Dentro) {
        try {
            const QString copia = avanti(p, *g);
            QString riga = QString::fromUtf8("Un'importazione da archivio interrotta è stata completata: i dati sono "
                                             "quelli dell'archivio.");
            if (!copia.isEmpty())
                riga += QString::fromUtf8(" I dati sostituiti sono conservati nella cartella %1").arg(nativo(copia));
            rapporto << riga;
            return;
        } catch (const Errore &) {
        }
        try {
            annulla(p);
        } catch (const Errore &) {
            rapporto << nonRiuscito;
            return;
        }
    } else {
        try {
            indietro(p, *g);
        } catch (const Errore &) {
            rapporto << nonRiuscito;
            return;
        }
    }
    rapporto << QString::fromUtf8("Un'importazione da archivio non riuscita è stata annullata: i dati sono quelli di "
                                  "prima.");
}

} // namespace RipristinoArchivio
