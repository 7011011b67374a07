// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Field.h"
#include "report/Motore.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace Report {

// What a text measures: its text and font, and the width it wraps in (-1: one line).
struct ChiaveMisura
{
    QString testo;
    QString famiglia;
    double corpo;
    double larghezza;
    bool grassetto;
    bool corsivo;
    bool operator==(const ChiaveMisura &o) const
    {
        return corpo == o.corpo && larghezza == o.larghezza && grassetto == o.grassetto && corsivo == o.corsivo &&
               testo == o.testo && famiglia == o.famiglia;
    }
};

inline size_t qHash(const ChiaveMisura &k, size_t seed = 0)
{
    return qHashMulti(seed, k.testo, k.famiglia, k.corpo, k.larghezza, k.grassetto, k.corsivo);
}

// What one preparation learns and its second pass (for the page count) reuses: text
// measures, and the values of the template's variables row by row. Rows repeat the same
// texts, and every total reads each row's variables again.
struct Memoria
{
    QHash<ChiaveMisura, double> misure;
    // By font (a key with no text): the advance of each printable ASCII character, -1
    // until asked for.
    struct Anticipi
    {
        explicit Anticipi(const QFont &font) : metriche(font) { std::fill(std::begin(punti), std::end(punti), -1.0); }
        QFontMetricsF metriche;
        double punti[128];
    };
    QHash<ChiaveMisura, std::shared_ptr<Anticipi>> anticipi;
    QHash<ChiaveMisura, bool> cifreUniformi; // by font: see Preparatore::cifreUniformi
    QSet<const Nodo *> nonRisposti;           // names the value handler does not answer
    // By variable: whether its value depends on the row alone (no aggregate, no page
    // number), and then its value for each detail row once computed.
    std::vector<signed char> soloRiga; // -1 not known yet, 0 no, 1 yes
    std::vector<std::vector<QVariant>> valori;
    // The group keys of every detail row, by level, once worked out.
    bool chiaviPronte = false;
    std::vector<std::vector<QString>> chiavi;
    // By band: which objects may change its height by being hidden (the others are looked
    // at only when the band is laid out in full).
    QHash<const Banda *, std::vector<bool>> contaVisibilita;
    // By band, counting pages: whether its height depends on nothing but some fields of the
    // detail row, which ones, and the last values of them with the height they gave. Rows of
    // one customer follow one another, and give one height.
    struct AltezzaPerValori
    {
        int stato = -1; // -1 not known yet, 0 no, 1 yes
        std::vector<int> colonne;
        std::vector<Value> valori;
        double altezza = -1;
    };
    QHash<const Banda *, AltezzaPerValori> altezze;
};

// One preparation of a template over its record sources: the engine's working state.
// Its work is in three parts: the values of names and expressions (MotoreValori.cpp), the
// layout of one band (MotoreBande.cpp) and the flow of bands over pages (Motore.cpp).
class Preparatore
{
public:
    Preparatore(const Modello &m, const QList<Sorgente> &s, const RichiestaValore &r, const QString &titolo,
                Memoria &memoria);

    // With `soloPagine`, only what decides where pages break is worked out: the texts that
    // stretch their band are, the others are not, and the pages keep no items. That pass
    // serves to count the pages.
    ReportPreparato esegui(int totalePagine, bool soloPagine = false);

    // The same preparation in steps: `inizia` lays out what comes before the first detail
    // row, each `avanza` goes on until `pagine` pages are complete (or to the end, when it
    // returns true), and `uscita` holds the pages made so far, the last one open until the end.
    void inizia(int totalePagine, bool soloPagine = false);
    bool avanza(int pagine);
    int pagineComplete() const { return m_fase == Fase::Finita ? int(m_out.pages.size()) : int(m_out.pages.size()) - 1; }
    bool finita() const { return m_fase == Fase::Finita; }
    // A first page made from the first rows alone: the page count is not known, and
    // incerta() tells whether anything looked at the last of the rows given.
    void soloPrimeRighe() { m_primeRighe = true; }
    bool incerta() const { return m_incerta; }
    int righeMesse() const { return m_rigaSeguente; }
    ReportPreparato &uscita() { return m_out; }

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
    QVariant calcolaVariabile(size_t i);
    QVariant variabile(size_t i);
    bool soloRiga(size_t i);
    bool dipendeSoloDallaRiga(const Nodo &radice);
    bool rispostoDalProgramma(const Nodo &n);
    bool soloCampiDellaRiga(const Nodo &radice, std::vector<int> &colonne, int profondita = 0);
    int colonnaDiTesto(const Nodo &n);
    Risolto risolvi(const Nodo &n) const;
    Risolto risolto(const Nodo &n);
    template <class F> void perOgniRiga(const Nodo &arg, F &&f);
    QVariant funzione(const Nodo &n);
    QVariant valuta(const Nodo &n);

    // ----- measuring, cached: rows repeat the same texts --------------------------------

    static ChiaveMisura chiaveMisura(const Elemento &it, double larghezza);
    bool cifreUniformi(const Elemento &it);
    double larghezzaTesto(const Elemento &it);
    double altezzaTesto(const Elemento &it, double larghezza);
    bool entraDiSicuro(const Elemento &it, double spazio);
    void adatta(Elemento &it);

    // ----- laying out a band ----------------------------------------------------------

    struct Istanza
    {
        double altezza = 0;
        QList<Elemento> items;
    };

    bool visibile(const std::unique_ptr<Nodo> &cond) { return !cond || comeVero(valuta(*cond)); }
    Istanza componi(const Banda &b);
    Istanza componiTutta(const Banda &b);
    const std::vector<bool> &contate(const Banda &b);
    std::pair<Istanza, Istanza> dividi(const Istanza &ist, double taglio);

    // ----- bands and pages ------------------------------------------------------------

    double limite() const { return m_m.pagina.height() - m_m.margineInferiore - m_altezzaPiede; }
    void aggiungi(const Istanza &ist);
    void piazza(const Banda &b);
    void piazzaFisso(const Banda &b);
    void nuovaPagina();
    void chiudiPagina();
    void iniziaDettagli();
    bool rompe(size_t g, int r) const;
    int fineGruppo(size_t g, int r) const;
    void rigaDettaglio(int r);
    void fineDettagli();
    void pieDiGruppo(size_t g, bool attivo, int inizio, int fine);
    void fine();

    const Modello &m_m;
    const QList<Sorgente> &m_sorgenti;
    const RichiestaValore &m_richiesta;
    QString m_titolo;
    Memoria &m_memoria;
    Table *m_dettaglio = nullptr;
    int m_righe = 0;

    ReportPreparato m_out;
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
    bool m_contenuto = false;
    bool m_inDettaglio = false;
    bool m_soloPagine = false;
    bool m_primeRighe = false;
    bool m_incerta = false;
    int m_primaRigaPagina = -1, m_ultimaRigaPagina = -1;

    // Where a preparation in steps stands.
    enum class Fase { Dettagli, Fine, Finita };
    Fase m_fase = Fase::Fine;
    int m_rigaSeguente = 0;     // the next detail row to place
    std::vector<bool> m_attivo; // by group level: shown
    std::vector<int> m_inizio;  // by group level: its current group's first row
};

} // namespace Report
