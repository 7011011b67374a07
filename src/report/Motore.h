// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/Modello.h"
#include "report/ReportPreparato.h"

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

class Preparatore;
struct Memoria;

// A preparation that makes its pages as they are wanted: first the page count, by a pass
// that only decides where the pages break, then the pages in order, each step going on
// where the last one stopped. The pages are the very ones Motore::prepara makes. It reads
// the tables as they are while it goes on: they must not change until it is complete.
class PreparazioneGraduale
{
public:
    ~PreparazioneGraduale();
    PreparazioneGraduale(const PreparazioneGraduale &) = delete;
    PreparazioneGraduale &operator=(const PreparazioneGraduale &) = delete;

    int numeroPagine() const { return m_numeroPagine; }
    // The pages made so far, from the first; all of them once complete.
    int pronte() const;
    bool completa() const;
    // Makes pages until `numero` of them are ready, or all.
    void preparaFino(int numero);
    void preparaTutto() { preparaFino(m_numeroPagine); }
    // The size of page `indice` (from 0), made or not.
    QSizeF dimensione(int indice) const;
    // The pages made so far (the title set); the last one may still be open until complete:
    // only the first pronte() are whole.
    const ReportPreparato &pagine() const { return *m_pagine; }

private:
    friend class Motore;
    PreparazioneGraduale(std::shared_ptr<const Modello> modello, const QList<Sorgente> &sorgenti,
                         const RichiestaValore &richiesta, const QString &titolo);

    std::shared_ptr<const Modello> m_modello;
    QList<Sorgente> m_sorgenti;
    RichiestaValore m_richiesta;
    QString m_titolo;
    std::unique_ptr<Memoria> m_memoria;
    std::unique_ptr<Preparatore> m_preparatore;
    const ReportPreparato *m_pagine = nullptr;
    int m_numeroPagine = 0;
};

// The report object: a template, the record sources it is bound to and the value
// handler; prepares pages from the tables as they are at that moment.
class Motore
{
public:
    Motore();
    ~Motore();

    QString titolo;

    void impostaSorgenti(const QList<Sorgente> &sorgenti) { m_sorgenti = sorgenti; }
    const QList<Sorgente> &sorgenti() const { return m_sorgenti; }
    void impostaRichiestaValore(RichiestaValore r) { m_richiesta = std::move(r); }

    // Reads the whole template; on failure the previous template stays and the error
    // names the file and the line.
    bool caricaModello(const QString &percorso, QString *errore);
    bool caricaModelloDaTesto(const QByteArray &xml, const QString &nome, QString *errore);
    bool haModello() const { return bool(m_modello); }
    const Modello *modello() const { return m_modello.get(); }

    // Prepares the loaded template; an empty result when no template is loaded.
    ReportPreparato prepara() const;
    // The same pages made when they are wanted; null when no template is loaded. The tables
    // must stay as they are while it is not complete.
    std::unique_ptr<PreparazioneGraduale> preparaGradualmente() const;
    // The first page alone, made from `primeRighe`: the sources, of which the detail one
    // holds only the first rows of its table, in its order; the page count, not known yet,
    // shows as kPagineDaContare. `richiesta` answers the names in place of the handler.
    // Empty when the page could come out otherwise with every row: the rows given end on it,
    // or it needs anything of the last of them (a total up to them, where their group ends).
    ReportPreparato primaPagina(const QList<Sorgente> &primeRighe, const RichiestaValore &richiesta) const;

private:
    std::shared_ptr<const Modello> m_modello;
    QList<Sorgente> m_sorgenti;
    RichiestaValore m_richiesta;
};

} // namespace Report
