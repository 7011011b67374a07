// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CartellaDati.h"

#include "platform/Impostazioni.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace CartellaDati {

bool scrivibile(const QString &cartella)
{
    if (cartella.isEmpty() || !QFileInfo(cartella).isDir())
        return false;
    QTemporaryFile prova(QDir(cartella).filePath(QStringLiteral(".velbora-prova-XXXXXX")));
    return prova.open(); // removed again when `prova` goes
}

QString normalizzata(const QString &cartella)
{
    if (cartella.trimmed().isEmpty())
        return {};
    QString pulita = QDir::cleanPath(QDir(QDir::fromNativeSeparators(cartella.trimmed())).absolutePath());
    if (!pulita.endsWith(u'/'))
        pulita += u'/';
    return pulita;
}

QString sceltaMemorizzata(Registro &registro)
{
    return normalizzata(Impostazioni::leggiGenerale(registro, kImpostazione));
}

Cartelle scegli(const QString &cartellaProgramma, const QString &cartellaUtente,
                const QString &modelliInstallati, Registro &registro)
{
    Cartelle c;
    const QString programma = normalizzata(cartellaProgramma);

    // The templates beside the program (a build, a copied folder, a Windows install) win
    // over those of an installed package.
    const QString installati = normalizzata(modelliInstallati);
    c.modelli = QFileInfo(programma + QStringLiteral("Report")).isDir() || installati.isEmpty() ||
                        !QFileInfo(installati + QStringLiteral("Report")).isDir()
                    ? programma
                    : installati;

    // A program installed with its templates in the shared folder (bin/ and share/) never
    // keeps data beside itself, even where it could write: /usr/bin for an administrator,
    // ~/.local/bin for a user. A folder holding the program and Report/ is its own when writable.
    const bool installato = c.modelli != programma;
    const QString utente = normalizzata(cartellaUtente);
    if ((!installato && scrivibile(programma)) || utente.isEmpty()) {
        c.predefinita = programma;
    } else {
        c.predefinita = utente;
        QDir().mkpath(utente);
    }

    const QString scelta = sceltaMemorizzata(registro);
    if (scelta.isEmpty() || scelta == c.predefinita) {
        c.dati = c.predefinita;
    } else if (QFileInfo(scelta + QStringLiteral("Data")).isDir()) {
        c.dati = scelta;
    } else {
        c.dati = c.predefinita;
        c.sceltaMancante = scelta;
    }
    return c;
}

} // namespace CartellaDati
