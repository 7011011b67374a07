// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/Modello.h"
#include "report/PreparedReport.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class Table;

namespace Report {

// A named record source of the report, over one of the program's tables.
struct Sorgente
{
    QString nome;
    Table *tabella = nullptr;
};

// Asked for every name the template uses, with an invalid value; a handler that leaves
// it invalid lets the engine resolve the name (variables, built-ins, fields).
using RichiestaValore = std::function<void(const QString &nome, QVariant &valore)>;

// The report object: a template, the record sources it is bound to and the value
// handler; prepares pages from the tables as they are at that moment.
class Motore
{
public:
    Motore();
    ~Motore();

    QString titolo;

    void setSorgenti(const QList<Sorgente> &sorgenti) { m_sorgenti = sorgenti; }
    const QList<Sorgente> &sorgenti() const { return m_sorgenti; }
    void setRichiestaValore(RichiestaValore r) { m_richiesta = std::move(r); }

    // Reads the whole template; on failure the previous template stays and the error
    // names the file and the line.
    bool caricaModello(const QString &percorso, QString *errore);
    bool caricaModelloDaTesto(const QByteArray &xml, const QString &nome, QString *errore);
    bool haModello() const { return bool(m_modello); }
    const Modello *modello() const { return m_modello.get(); }

    // Prepares the loaded template; an empty result when no template is loaded.
    Prepared prepara() const;

private:
    std::unique_ptr<Modello> m_modello;
    QList<Sorgente> m_sorgenti;
    RichiestaValore m_richiesta;
};

} // namespace Report
