// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/EliminazioneFattura.h"

#include "archive/IndiceAnno.h"
#include "platform/FileAtomico.h"
#include "platform/PuntoCritico.h"
#include "platform/Riservatezza.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <vector>

namespace EliminazioneFattura {

namespace {

const QString kAft = QStringLiteral(".aft");
const QString kCft = QStringLiteral(".cft");

struct Giornale
{
    Piano piano;
    QString prefisso; // of the temporary names in Fatture/, unique to this deletion
    int fase = 1;     // 1: files going to their temporary names; 2: to their new names
};

// One file: from its name to its temporary name, then (unless it is deleted) to its new one.
struct Passo
{
    QString origine;
    QString temporaneo;
    QString destinazione; // empty for the deleted invoice's files
};

std::vector<Passo> passi(const QString &cartella, const Giornale &g)
{
    const QString fatture = cartella + QStringLiteral("Fatture/");
    std::vector<Passo> out;
    // The lines before the header, as the renaming has always gone.
    for (const QString &estensione : {kAft, kCft})
        out.push_back({fatture + g.piano.eliminata + estensione, fatture + g.prefisso + u'0' + estensione, {}});
    for (qsizetype i = 0; i < g.piano.rinomine.size(); ++i) {
        const auto &r = g.piano.rinomine[i];
        for (const QString &estensione : {kAft, kCft})
            out.push_back({fatture + r.first + estensione,
                           fatture + g.prefisso + QString::number(i + 1) + estensione,
                           fatture + r.second + estensione});
    }
    return out;
}

bool esiste(const QString &percorso)
{
    return QFileInfo::exists(percorso);
}

bool scriviFile(const QString &percorso, const QByteArray &byte)
{
    FileAtomico f(percorso);
    if (!f.apri())
        return false;
    f.write(byte);
    return f.conferma();
}

bool scrivi(const QString &cartella, const Giornale &g)
{
    QJsonArray rinomine;
    for (const auto &r : g.piano.rinomine)
        rinomine.append(QJsonArray{r.first, r.second});
    const QJsonObject o{{QStringLiteral("anno"), g.piano.anno},
                        {QStringLiteral("nome"), g.piano.nome},
                        {QStringLiteral("eliminata"), g.piano.eliminata},
                        {QStringLiteral("rinomine"), rinomine},
                        {QStringLiteral("indice"), QString::fromLatin1(g.piano.indice.toBase64())},
                        {QStringLiteral("prefisso"), g.prefisso},
                        {QStringLiteral("fase"), g.fase}};
    return scriviFile(percorsoGiornale(cartella), QJsonDocument(o).toJson());
}

// A file name taken from the journal must stay a plain name inside Fatture/.
bool nomeSemplice(const QString &nome)
{
    return !nome.isEmpty() && nome != u"." && nome != u".." && !nome.contains(u'/') && !nome.contains(u'\\');
}

bool leggi(const QString &cartella, Giornale &g)
{
    QFile f(percorsoGiornale(cartella));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (!doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    g.piano.anno = o.value(QStringLiteral("anno")).toInt();
    g.piano.nome = o.value(QStringLiteral("nome")).toString();
    g.piano.eliminata = o.value(QStringLiteral("eliminata")).toString();
    g.piano.indice = QByteArray::fromBase64(o.value(QStringLiteral("indice")).toString().toLatin1());
    g.prefisso = o.value(QStringLiteral("prefisso")).toString();
    g.fase = o.value(QStringLiteral("fase")).toInt();
    bool valido = g.piano.anno > 0 && (g.fase == 1 || g.fase == 2) && nomeSemplice(g.piano.eliminata) &&
                  nomeSemplice(g.prefisso) && !g.piano.indice.isEmpty();
    for (const QJsonValue &v : o.value(QStringLiteral("rinomine")).toArray()) {
        const QJsonArray r = v.toArray();
        const QString da = r.at(0).toString(), a = r.at(1).toString();
        valido = valido && r.size() == 2 && nomeSemplice(da) && nomeSemplice(a);
        g.piano.rinomine.append({da, a});
    }
    return valido;
}

// Goes on from wherever the journal stands. Each step checks what is already done: a
// temporary name is used by this deletion alone, so its presence tells the step's state.
bool avanti(const QString &cartella, Giornale &g)
{
    const std::vector<Passo> tutti = passi(cartella, g);
    if (g.fase == 1) {
        for (size_t i = 0; i < tutti.size(); ++i) {
            const Passo &p = tutti[i];
            const bool eliminata = p.destinazione.isEmpty();
            if (!esiste(p.temporaneo)) {
                if (esiste(p.origine)) {
                    if (!QFile::rename(p.origine, p.temporaneo))
                        return false;
                    if (!eliminata)
                        PuntoCritico::raggiunto("rinomina");
                } else if (!eliminata) {
                    return false; // a file of a renumbered invoice is gone
                }
                // A file of the deleted invoice already missing is no error.
            }
            if (eliminata && (i + 1 == tutti.size() || !tutti[i + 1].destinazione.isEmpty()))
                PuntoCritico::raggiunto("rimossa");
        }
        g.fase = 2;
        if (!scrivi(cartella, g))
            return false;
        PuntoCritico::raggiunto("fase 2");
    }
    for (const Passo &p : tutti) {
        if (p.destinazione.isEmpty() || !esiste(p.temporaneo))
            continue;
        if (esiste(p.destinazione) || !QFile::rename(p.temporaneo, p.destinazione))
            return false;
        PuntoCritico::raggiunto("rinomina");
    }
    PuntoCritico::raggiunto("prima del salvataggio");
    Riservatezza::creaCartella(cartella + QStringLiteral("Data"));
    if (!scriviFile(IndiceAnno::percorsoIndice(cartella, QString::number(g.piano.anno)), g.piano.indice))
        return false;
    PuntoCritico::raggiunto("dopo il salvataggio");
    for (const Passo &p : tutti)
        if (p.destinazione.isEmpty())
            QFile::remove(p.temporaneo);
    // Should this fail, the next start does the steps again and finds them all done.
    QFile::remove(percorsoGiornale(cartella));
    return true;
}

// Puts every file back under its old name; the index file was not yet saved. A file that
// cannot go back does not stop the others: the fewer left aside, the better.
bool indietro(const QString &cartella, Giornale &g)
{
    const std::vector<Passo> tutti = passi(cartella, g);
    bool riuscito = true;
    if (g.fase == 2) {
        for (auto p = tutti.rbegin(); p != tutti.rend(); ++p)
            if (!p->destinazione.isEmpty() && !esiste(p->temporaneo) && !QFile::rename(p->destinazione, p->temporaneo))
                riuscito = false;
        // From here on the temporary names again say what is still to be put back.
        if (!riuscito)
            return false;
        g.fase = 1;
        if (!scrivi(cartella, g))
            return false;
    }
    for (auto p = tutti.rbegin(); p != tutti.rend(); ++p)
        if (esiste(p->temporaneo) && (esiste(p->origine) || !QFile::rename(p->temporaneo, p->origine)))
            riuscito = false;
    return riuscito && QFile::remove(percorsoGiornale(cartella));
}

} // namespace

QString percorsoGiornale(const QString &cartella)
{
    return cartella + QStringLiteral("Data/Eliminazione.giornale");
}

Esito esegui(const QString &cartella, const Piano &piano)
{
    // One deletion at a time: one left by an earlier run is finished at the next start first.
    if (esiste(percorsoGiornale(cartella)))
        return Esito::Annullata;
    Giornale g{piano, QStringLiteral("~eliminazione-%1-").arg(QDateTime::currentMSecsSinceEpoch(), 0, 36), 1};
    Riservatezza::creaCartella(cartella + QStringLiteral("Data"));
    if (!scrivi(cartella, g))
        return Esito::Annullata;
    PuntoCritico::raggiunto("giornale");
    if (avanti(cartella, g))
        return Esito::Eseguita;
    return indietro(cartella, g) ? Esito::Annullata : Esito::Sospesa;
}

int recupera(const QString &cartella, QStringList &rapporto)
{
    if (!esiste(percorsoGiornale(cartella)))
        return 0;
    Giornale g;
    if (!leggi(cartella, g)) {
        rapporto << QStringLiteral("Il file di un'eliminazione interrotta (%1) non è leggibile: è stato lasciato dov'è "
                                   "e nessuna fattura è stata toccata.")
                        .arg(QDir::toNativeSeparators(percorsoGiornale(cartella)));
        return 0;
    }
    const QString nome = QStringLiteral("«%1»").arg(g.piano.nome);
    if (avanti(cartella, g)) {
        rapporto << (g.piano.rinomine.isEmpty()
                         ? QStringLiteral("L'eliminazione della fattura %1 era stata interrotta: ora è completata.").arg(nome)
                         : QStringLiteral("L'eliminazione della fattura %1 era stata interrotta: ora è completata, "
                                          "con i nuovi numeri delle fatture successive del %2.")
                               .arg(nome)
                               .arg(g.piano.anno));
    } else if (indietro(cartella, g)) {
        rapporto << QStringLiteral("L'eliminazione della fattura %1 era stata interrotta e non si è potuta completare: "
                                   "è stata annullata, la fattura e i numeri del %2 sono come prima.")
                        .arg(nome)
                        .arg(g.piano.anno);
    } else {
        rapporto << QStringLiteral("L'eliminazione della fattura %1 era stata interrotta e non si è potuta né "
                                   "completare né annullare: Velbora riproverà al prossimo avvio. Nel frattempo "
                                   "non spostare né rinominare i file della cartella Fatture.")
                        .arg(nome);
    }
    return g.piano.anno;
}

} // namespace EliminazioneFattura
