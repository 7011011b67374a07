// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/Motore.h"

#include <QHash>
#include <memory>
#include <utility>

namespace Report {

// One preparation of a template over its record sources: the engine's working state.
// Its work is in three parts: the values of names and expressions (MotoreValori.cpp), the
// layout of one band (MotoreBande.cpp) and the flow of bands over pages (Motore.cpp).
class Preparatore
{
public:
    Preparatore(const Modello &m, const QList<Sorgente> &s, const RichiestaValore &r, const QString &titolo);
    Prepared esegui(int totalePagine);

private:
    // ----- names and values -------------------------------------------------------

    struct Risolto
    {
        enum Tipo { Nulla, Campo, Variabile, Pagina, Pagine, Riga, Oggi } tipo = Nulla;
        Table *tabella = nullptr;
        int indice = -1;
    };

    Table *tabella(const QString &nome) const;
    QVariant campo(Table *t, int indice) const;
    QVariant nome(const Nodo &n);
    Risolto risolvi(const Nodo &n) const;
    template <class F> void perOgniRiga(const Nodo &arg, F &&f);
    QVariant funzione(const Nodo &n);
    QVariant valuta(const Nodo &n);

    // ----- laying out a band ----------------------------------------------------------

    struct Istanza
    {
        double altezza = 0;
        QList<Item> items;
    };

    bool visibile(const std::unique_ptr<Nodo> &cond) { return !cond || comeVero(valuta(*cond)); }
    static QString chiaveMisura(const Item &it, double larghezza);
    double larghezzaTesto(const Item &it);
    double altezzaTesto(const Item &it, double larghezza);
    void adatta(Item &it);
    Istanza componi(const Banda &b);
    std::pair<Istanza, Istanza> dividi(const Istanza &ist, double taglio);

    // ----- bands and pages ------------------------------------------------------------

    double limite() const { return m_m.pagina.height() - m_m.margineInferiore - m_altezzaPiede; }
    void aggiungi(const Istanza &ist);
    void piazza(const Banda &b);
    void piazzaFisso(const Banda &b);
    void nuovaPagina();
    void chiudiPagina();
    void dettagli();
    void pieDiGruppo(size_t g, bool attivo, int inizio, int fine);

    const Modello &m_m;
    const QList<Sorgente> &m_sorgenti;
    const RichiestaValore &m_richiesta;
    QString m_titolo;
    Table *m_dettaglio = nullptr;
    int m_righe = 0;

    Prepared m_out;
    QHash<const Nodo *, Risolto> m_nomi;
    int m_profondita = 0;
    int m_riga = -1;
    Table *m_aggTabella = nullptr;
    int m_aggRiga = -1;
    int m_aggInizio = 0, m_aggFine = 0;
    int m_pagina = 1, m_totalePagine = 0;
    int m_istanza = 0;
    double m_y = 0;
    double m_altezzaPiede = 0;
    QHash<QString, double> m_misure;
    bool m_contenuto = false;
    bool m_inDettaglio = false;
    int m_primaRigaPagina = -1, m_ultimaRigaPagina = -1;
};

} // namespace Report
