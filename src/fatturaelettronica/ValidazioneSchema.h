// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The check of an electronic invoice against the official FatturaPA 1.2.2 schema, which is
// built into the program: a file the exchange system would reject is never written.
namespace FatturaElettronica {

struct ErroreSchema
{
    QString elemento;  // the element's local name; empty when the file as a whole is at fault
    QString percorso;  // its names from the root, "FatturaElettronica/.../Data"
    QString valore;    // its text, when it holds only text
    int riga = 0;
    QString motivo;    // in the user's words
    QString dettaglio; // the validator's own text, for the report to us
};

// What the schema finds wrong with `xml`, in document order; empty when the file is valid.
QList<ErroreSchema> erroriSchema(const QByteArray &xml);

// The same against the exchange system's messages schema (its receipts and notices).
QList<ErroreSchema> erroriSchemaMessaggi(const QByteArray &xml);

// The message for the user: the first element at fault, and the request to report it.
QString messaggioSchema(const QList<ErroreSchema> &errori);

} // namespace FatturaElettronica
