// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "modulodati/TDC.h"
#include "platform/FormeTesto.h"
#include "wizard/Importi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The schema the exchange system checks against, as the repository keeps it.
inline QString schemaFatturaPA()
{
    // The source folder is a macro joined to the rest at compile time, so the path does not depend
    // on the directory the tests run in.
    return QStringLiteral(VELBORA_SOURCE_DIR "/resources/fatturapa/FatturaPA_v1.2.2.xsd");
}

// xmllint's verdict on a file: empty when the schema accepts it, else what it says.
inline QString erroriSchema(const QString &file)
{
    const QString schema = schemaFatturaPA();
    // A missing schema is returned as an error text. An empty result would read as a file the
    // schema accepts.
    if (!QFileInfo::exists(schema))
        return QStringLiteral("SCHEMA MANCANTE: %1 non esiste").arg(schema);
    QProcess p;
    // --nonet keeps xmllint from fetching anything over the network, and --noout keeps it from
    // printing the document.
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--nonet"), QStringLiteral("--noout"),
                                        QStringLiteral("--schema"), schema, file});
    // The wait also fails when the program could not be started, so one message covers both a
    // missing xmllint and one that takes over a minute.
    if (!p.waitForFinished(60000))
        return QStringLiteral("xmllint non risponde o manca (pacchetto libxml2-utils)");
    // The exit code means something only after a normal exit, so both are tested.
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return {};
    return QString::fromUtf8(p.readAllStandardError());
}

// The texts of every element of that name, in order.
inline QStringList valori(const QByteArray &xml, const QString &elemento)
{
    QStringList out;
    // Matches an element with no attributes and no children, and the whole name: "Numero" does not
    // find "NumeroLinea". Entities such as &amp; come back as written in the file.
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(elemento));
    for (auto it = re.globalMatch(QString::fromUtf8(xml)); it.hasNext();)
        out << it.next().captured(1);
    return out;
}
// Gives the first match, or an empty string when the element is not there.
inline QString valore(const QByteArray &xml, const QString &elemento) { return valori(xml, elemento).value(0); }

// The company and the current invoice in a data module, as the dialogs and the wizard
// leave them.
struct Riempimento
{
    static void ditta(TDC &dc, const QMap<QString, QString> &campi)
    {
        Table &t = dc.TabellaDitta;
        // Emptied first, so that the table holds one company however often this is called.
        t.emptyTable();
        t.append();
        for (auto it = campi.begin(); it != campi.end(); ++it)
            t.fieldByName(it.key()).setAsString(it.value());
        t.post();
    }
    static void testata(TDC &dc, const QMap<QString, QString> &campi)
    {
        // Customer and invoice header share this one row. The invoice lines are in another table
        // and stay as they are.
        Table &t = dc.TabellaClienteInFattura;
        t.emptyTable();
        t.append();
        for (auto it = campi.begin(); it != campi.end(); ++it)
            t.fieldByName(it.key()).setAsString(it.value());
        t.post();
    }
    // Quantity, price as typed; the amount as step 2 computes it.
    static void riga(TDC &dc, const QString &nome, const QString &descrizione, const QString &quantita,
                     const QString &misura, const QString &prezzo)
    {
        // Adds a line without emptying the table, so repeated calls build an invoice of several
        // lines.
        Table &t = dc.TabellaArticoliInFattura;
        t.append();
        t.fieldByName(QStringLiteral("Nome")).setAsString(nome);
        t.fieldByName(QStringLiteral("Descrizione")).setAsString(descrizione);
        t.fieldByName(QStringLiteral("Quantita")).setAsString(quantita);
        t.fieldByName(QStringLiteral("Misura")).setAsString(misura);
        t.fieldByName(QStringLiteral("Prezzo")).setAsString(prezzo);
        t.fieldByName(QStringLiteral("Valuta")).setAsString(QStringLiteral("€."));
        // The amount is worked out from the typed texts; when that gives no value the field is
        // left empty.
        t.fieldByName(QStringLiteral("Importo")).setAsString(Importi::importoRiga(quantita, prezzo).value_or(QString()));
        t.post();
    }
};

// The VAT number passes the check-digit test. Its first ten digits give 20 from the odd places and
// 23 from the even ones, doubled and less 9 when above 9; 43 needs 7 to reach a multiple of ten.
inline QMap<QString, QString> dittaTipica()
{
    return {{QStringLiteral("Denominazione"), QStringLiteral("Officina Bianchi di Bianchi Luca")},
            {QStringLiteral("CodiceFiscale"), QStringLiteral("RSSMRA85T10A562S")},
            {QStringLiteral("PartitaIVA"), QStringLiteral("01234567897")},
            {QStringLiteral("Indirizzo"), QStringLiteral("Via Roma 1")},
            {QStringLiteral("Città"), QStringLiteral("Milano")},
            {QStringLiteral("CAP"), QStringLiteral("20121")},
            {QStringLiteral("Provincia"), QStringLiteral("MI")}};
}

// Holds the customer together with the invoice's rates, number and date, because testata() writes
// them to the same row. The values are text, as typed.
inline QMap<QString, QString> clienteTipico()
{
    return {{QStringLiteral("Denominazione"), QStringLiteral("Alfa srl")},
            {QStringLiteral("PartitaIVA"), QStringLiteral("12345678903")},
            {QStringLiteral("Indirizzo"), QStringLiteral("Corso Italia 10")},
            {QStringLiteral("Città"), QStringLiteral("Torino")},
            {QStringLiteral("CAP"), QStringLiteral("10121")},
            {QStringLiteral("Provincia"), QStringLiteral("TO")},
            {QStringLiteral("CodiceDestinatario"), QStringLiteral("M5UXCR1")},
            {QStringLiteral("IVA"), QStringLiteral("22")},
            {QStringLiteral("Ritenuta"), QStringLiteral("0")},
            {QStringLiteral("Acconto"), QStringLiteral("0")},
            {QStringLiteral("Numero"), QStringLiteral("7")},
            {QStringLiteral("Data"), QStringLiteral("05/03/2024")}};
}
