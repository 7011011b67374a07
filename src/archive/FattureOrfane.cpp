// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/FattureOrfane.h"

#include "archive/IndiceAnno.h"
#include "data/TDC.h"
#include "data/Table.h"
#include "data/TableFile.h"
#include "platform/Riservatezza.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace FattureOrfane {

QString cartellaRecuperate(const QString &cartella)
{
    return cartella + QStringLiteral("Fatture/Recuperate/");
}

QStringList sposta(const QString &cartella, Table &indice, int anno, int numero)
{
    // "Fattura12 - Alfa snc (5-3-2024).cft": the number, and the year at the end.
    static const QRegularExpression re(QStringLiteral("^Fattura(\\d+) - .* \\(\\d{1,2}-\\d{1,2}-(\\d+)\\)\\.(cft|aft)$"));
    const QDir fatture(cartella + QStringLiteral("Fatture"));
    const QStringList filtro{numero > 0 ? QStringLiteral("Fattura%1 - *").arg(numero) : QStringLiteral("Fattura*")};
    QStringList candidate;
    for (const QString &file : fatture.entryList(filtro, QDir::Files)) {
        const auto m = re.match(file);
        if (!m.hasMatch() || m.captured(2).toInt() != anno || (numero > 0 && m.captured(1).toInt() != numero))
            continue;
        const QString base = file.chopped(4);
        if (!candidate.contains(base))
            candidate << base;
    }
    // The index is looked at only when there are files to check: a commit finds none.
    if (candidate.isEmpty())
        return {};

    QSet<QString> nominati;
    if (!indice.isEmpty()) {
        const int corrente = indice.currentIndex();
        const Field fattura = indice.fieldByName(QStringLiteral("Fattura"));
        const Field nome = indice.fieldByName(QStringLiteral("Denominazione"));
        const Field data = indice.fieldByName(QStringLiteral("Data"));
        for (int i = 0; i < indice.rowCount(); ++i) {
            indice.moveTo(i);
            const int n = fattura.asInteger();
            if (numero <= 0 || n == numero)
                nominati.insert(IndiceAnno::nomeFileFattura(n, nome.asString(), data.asDate()));
        }
        indice.moveTo(corrente);
    }
    QStringList orfane;
    for (const QString &base : candidate)
        if (!nominati.contains(base))
            orfane << base;
    if (orfane.isEmpty())
        return {};

    const QString destinazione = cartellaRecuperate(cartella);
    Riservatezza::creaCartella(destinazione);
    QStringList spostate;
    for (const QString &base : orfane) {
        // Both files of a pair keep one name; an earlier recovered pair of that name stays.
        QString nuovo = base;
        for (int n = 2; QFileInfo::exists(destinazione + nuovo + QStringLiteral(".cft")) ||
                        QFileInfo::exists(destinazione + nuovo + QStringLiteral(".aft"));
             ++n)
            nuovo = QStringLiteral("%1 (%2)").arg(base).arg(n);
        bool spostata = false;
        for (const QString &estensione : {QStringLiteral(".aft"), QStringLiteral(".cft")}) {
            const QString origine = fatture.filePath(base + estensione);
            if (QFileInfo::exists(origine) && QFile::rename(origine, destinazione + nuovo + estensione))
                spostata = true;
        }
        if (spostata)
            spostate << base;
    }
    return spostate;
}

void recupera(const QString &cartella, int anno, QStringList &rapporto)
{
    if (!QFileInfo::exists(cartella + QStringLiteral("Fatture")))
        return;
    Table indice(QStringLiteral("Indice"));
    indice.setFields(TDC::campiFatture());
    const QString percorso = IndiceAnno::percorsoIndice(cartella, QString::number(anno));
    if (QFileInfo::exists(percorso)) {
        QString errore;
        // Without a readable index every invoice of the year would look left over.
        if (!TableFile::load(indice, percorso, &errore) || indice.fieldIndex(QStringLiteral("Fattura")) < 0 ||
            indice.fieldIndex(QStringLiteral("Denominazione")) < 0 || indice.fieldIndex(QStringLiteral("Data")) < 0)
            return;
    }
    const QString dove = QDir::toNativeSeparators(cartellaRecuperate(cartella));
    for (const QString &base : sposta(cartella, indice, anno))
        rapporto << QStringLiteral("La fattura «%1» non era nell'elenco delle fatture del %2: i suoi file sono stati "
                                   "spostati nella cartella %3.")
                        .arg(base)
                        .arg(anno)
                        .arg(dove);
}

} // namespace FattureOrfane
