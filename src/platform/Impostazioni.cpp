// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Impostazioni.h"

#include "platform/Registro.h"

#include <QDir>
#include <QFileInfo>

namespace Impostazioni {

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

void ricordaUltimaFattura(Registro &registro, const std::optional<UltimaFattura> &fattura)
{
    const UltimaFattura f = fattura.value_or(UltimaFattura{});
    scriviGenerale(registro, kUltimaFatturaNumero, fattura ? QString::number(f.numero) : QString());
    scriviGenerale(registro, kUltimaFatturaData, fattura ? f.data.toString(Qt::ISODate) : QString());
    scriviGenerale(registro, kUltimaFatturaCliente, f.denominazione);
    scriviGenerale(registro, kUltimaFatturaCartella, f.cartella);
}

std::optional<UltimaFattura> ultimaFattura(Registro &registro, const QString &cartella)
{
    UltimaFattura f;
    bool ok = false;
    f.numero = leggiGenerale(registro, kUltimaFatturaNumero).toInt(&ok);
    f.data = QDate::fromString(leggiGenerale(registro, kUltimaFatturaData), Qt::ISODate);
    f.denominazione = leggiGenerale(registro, kUltimaFatturaCliente);
    f.cartella = leggiGenerale(registro, kUltimaFatturaCartella);
    // Another data folder's invoice of the same name is another invoice.
    if (!ok || f.numero <= 0 || !f.data.isValid() || f.cartella != cartella)
        return std::nullopt;
    return f;
}

} // namespace Impostazioni
