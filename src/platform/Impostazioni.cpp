// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Impostazioni.h"

#include "platform/Registro.h"

#include <QDir>
#include <QFileInfo>

namespace Impostazioni {

// Reads and writes the string values of one settings subkey through a Registro that the caller
// owns. Reads and writes alike first pass through apriGenerale, so a failed open ends in empty
// values or false instead of an access to the key. The save-folder functions are built on the same
// single-value read and write.
QString valutaDiRiserva()
{
    return QStringLiteral("\u20AC.");
}

bool apriGenerale(Registro &registro)
{
    if (!registro.apriSoftware())
        return false;
    registro.creaSottochiave(kGenerale);
    return true;
}

Generali leggiGenerali(Registro &registro)
{
    Generali g;
    if (!apriGenerale(registro))
        return g;
    // Lets the caller tell a failed open from settings that are merely empty.
    g.aperto = true;
    g.SmtpHost = registro.leggi(kGenerale, kSmtpHost).toString();
    g.SmtpPort = registro.leggi(kGenerale, kSmtpPort).toString();
    g.ValutaPredefinita = registro.leggi(kGenerale, kValuta).toString();
    if (g.ValutaPredefinita.isEmpty())
        g.ValutaPredefinita = valutaDiRiserva();
    return g;
}

QString leggiGenerale(Registro &registro, const QString &nome)
{
    if (!apriGenerale(registro))
        return {};
    return registro.leggi(kGenerale, nome).toString();
}

QString cartellaComando(Registro &registro, const QString &comando, const QString &riserva)
{
    const QString cartella = leggiGenerale(registro, comando);
    // A remembered folder that has since been deleted, or a path that now names a file, counts as
    // not remembered.
    if (cartella.isEmpty() || !QFileInfo(cartella).isDir())
        return riserva;
    return QDir(cartella).absolutePath() + u'/';
}

void ricordaCartella(Registro &registro, const QString &comando, const QString &file)
{
    // Only a lost convenience when the setting cannot be written.
    scriviGenerale(registro, comando, QFileInfo(file).absolutePath());
}

bool scriviGenerale(Registro &registro, const QString &nome, const QString &valore)
{
    if (!apriGenerale(registro))
        return false;
    registro.scrivi(kGenerale, nome, valore);
    return true;
}

} // namespace Impostazioni
