// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class Registro;

// The general settings under Software\Velbora2.5\Generale. Every reader and writer opens
// Software without creating it and goes on only when that works; Velbora2.5 and Generale
// are then created when missing.
namespace Impostazioni {

inline const QString kGenerale = QStringLiteral("Generale");
inline const QString kSmtpHost = QStringLiteral("SmtpHost");
inline const QString kSmtpPort = QStringLiteral("SmtpPort");
inline const QString kValuta = QStringLiteral("Valuta");
inline const QString kFirma = QStringLiteral("Firma");
inline const QString kMittente = QStringLiteral("Mittente");
// The VAT rate of the last invoice written, proposed for the next one.
inline const QString kUltimaIVA = QStringLiteral("UltimaIVA");
// The folders last saved into by the commands that save files.
inline const QString kCartellaEsportaFattura = QStringLiteral("CartellaEsportaFattura");
inline const QString kCartellaEsportaArchivio = QStringLiteral("CartellaEsportaArchivio");
inline const QString kCartellaEsportaRiepilogo = QStringLiteral("CartellaEsportaRiepilogo");

// "€." (euro sign and full stop), applied when Valuta is empty or missing.
QString valutaDiRiserva();

// The folder a command's save dialog opens in: the one the user saved into last time
// with that command (a value of Generale named `comando`), or `riserva` when none is
// remembered or it is gone.
QString cartellaComando(Registro &registro, const QString &comando, const QString &riserva);
// Remembers the folder of `file` for the command's next save dialog.
void ricordaCartella(Registro &registro, const QString &comando, const QString &file);

// What start-up reads. When Software cannot be opened nothing is read: all three stay
// empty and no default currency is applied.
struct Generali
{
    bool aperto = false;
    QString SmtpHost;
    QString SmtpPort;
    QString ValutaPredefinita;
};

// Opens the key as every reader and writer does; false when Software cannot be opened.
bool apriGenerale(Registro &registro);

Generali leggiGenerali(Registro &registro);

// One string value of Generale; empty when missing or when Software cannot be opened.
QString leggiGenerale(Registro &registro, const QString &nome);

// Writes one string value of Generale; false (and nothing written) when Software cannot
// be opened, so the caller leaves its run-time copy as it was.
bool scriviGenerale(Registro &registro, const QString &nome, const QString &valore);

} // namespace Impostazioni
