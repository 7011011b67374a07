// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/FattureOrfane.h"

#include "archive/IndiceAnno.h"
#include "modulodati/TDC.h"
#include "data/Table.h"
#include "data/TableFile.h"
#include "platform/ElencoFile.h"
#include "platform/Riservatezza.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace FattureOrfane {

QString cartellaRecuperate(const QString &cartella)
{
    return cartella + QStringLiteral("Fatture/Recuperate/");
}

namespace {

// Decimal digits at s[i..], at least one; `fine` is where they end.
bool cifre(QStringView s, qsizetype i, qsizetype &fine)
{
    fine = i;
    while (fine < s.size() && s[fine].isDigit())
        ++fine;
    return fine > i;
}

// A stored invoice's file name, "Fattura12 - Alfa snc (5-3-2024).cft" (or .aft): its
// number and the year at the end. False for any other name; the program never writes a
// control character into one.
bool leggiNome(QStringView file, QStringView &numero, QStringView &anno)
{
    static constexpr QStringView kInizio = u"Fattura";
    if (!file.startsWith(kInizio) || !(file.endsWith(u").cft") || file.endsWith(u").aft")) ||
        std::any_of(file.begin(), file.end(), [](QChar c) { return c.unicode() < 32; }))
        return false;
    qsizetype fineNumero = 0;
    if (!cifre(file, kInizio.size(), fineNumero) || file.mid(fineNumero, 3) != u" - ")
        return false;
    // From the end: " (" day "-" month "-" year ")" extension, the day and month of one or two digits.
    qsizetype i = file.size() - 5; // the ")"
    const qsizetype fineAnno = i;
    while (i > 0 && file[i - 1].isDigit())
        --i;
    const qsizetype inizioAnno = i;
    for (int parte = 0; parte < 2; ++parte) {
        if (i < 1 || file[i - 1] != u'-')
            return false;
        --i;
        const qsizetype fine = i;
        while (i > 0 && fine - i < 2 && file[i - 1].isDigit())
            --i;
        if (i == fine)
            return false;
    }
    if (inizioAnno == fineAnno || i < 2 || file.mid(i - 2, 2) != u" (" || i - 2 < fineNumero + 3)
        return false;
    numero = file.mid(kInizio.size(), fineNumero - kInizio.size());
    anno = file.mid(inizioAnno, fineAnno - inizioAnno);
    return true;
}

} // namespace

QStringList sposta(const QString &cartella, Table &indice, int anno, int numero)
{
    const QDir fatture(cartella + QStringLiteral("Fatture"));
    QStringList candidate;
    QHash<QString, bool> conAft; // the pairs seen, and whether their .aft file was among them
    const QString prefisso = numero > 0 ? QStringLiteral("Fattura%1 - ").arg(numero) : QStringLiteral("Fattura");
    for (const QString &file : ElencoFile::nomi(fatture.path(), prefisso)) {
        QStringView testoNumero, testoAnno;
        if (!leggiNome(file, testoNumero, testoAnno) || testoAnno.toInt() != anno ||
            (numero > 0 && testoNumero.toInt() != numero))
            continue;
        const QString base = file.chopped(4);
        const qsizetype viste = conAft.size();
        bool &aft = conAft[base];
        if (conAft.size() != viste)
            candidate << base;
        aft = aft || file.endsWith(u".aft");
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
    // In the order of a listing by name that ignores case, whatever order the folder gives its
    // files in: each pair comes where the first of its files would.
    const auto chiave = [&conAft](const QString &base) {
        return (base + (conAft.value(base) ? QStringLiteral(".aft") : QStringLiteral(".cft"))).toLower();
    };
    std::stable_sort(orfane.begin(), orfane.end(),
                     [&chiave](const QString &a, const QString &b) { return chiave(a) < chiave(b); });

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
