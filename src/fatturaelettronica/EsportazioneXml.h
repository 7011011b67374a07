// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class FatturaMostrata;
class Interazione;
class QWidget;
class Registro;
class TDC;

// The electronic invoice as the user gets it: the file of the invoice shown in the main
// window, each one with the next progressive of the settings (Generale, ProgressivoInvio).
namespace FatturaElettronica {

inline const QString kProgressivoInvio = QStringLiteral("ProgressivoInvio");
inline const QString kCartellaXml = QStringLiteral("CartellaFatturaElettronica");

// What writing the file uses: the current invoice, the settings, the dialogs and the data
// folder (with its final separator).
struct Servizi
{
    TDC &dc;
    Registro &registro;
    Interazione &ui;
    QString cartellaDati;
};

// The file of the current invoice, made and checked but not yet written anywhere.
struct Preparata
{
    QByteArray byte;
    QString progressivo; // to be stored once the file exists
    QString nomeFile;    // its own name, "IT01234567897_00001.xml"
};

// Makes the file of the current invoice with every check of the menu command: the problems
// and what the schema rejects are shown, and texts to be shortened are asked about first.
// Empty when the user must mend something or declined.
std::optional<Preparata> prepara(const Servizi &servizi, QWidget *finestra);

// Records that the file's progressive has been used.
void progressivoUsato(const Servizi &servizi, const Preparata &file);

// The menu command: the problems when there are any, or what the schema rejects, else the
// save dialog in the folder used last and the file written. Errors of writing throw Errore.
// `fattura` is the invoice shown, put back as stored first.
void esporta(const Servizi &servizi, FatturaMostrata &fattura, QWidget *finestra);

// Writes the file of the current invoice into `cartella` under its own name with the next
// progressive and gives its path. The problems, a file the schema rejects, or a failure to
// write throw Errore.
QString scriviIn(const Servizi &servizi, const QString &cartella);

} // namespace FatturaElettronica
