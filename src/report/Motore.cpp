// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Motore.h"

#include "data/Table.h"
#include "report/MotorePreparazione.h"

#include <limits>
#include <utility>

namespace Report {

Preparatore::Preparatore(const Modello &m, const QList<Sorgente> &s, const RichiestaValore &r,
                         const QString &titolo, Memoria &memoria)
    : m_m(m), m_sorgenti(s), m_richiesta(r), m_titolo(titolo), m_memoria(memoria)
{
    if (m.dettaglio)
        m_dettaglio = tabella(m.dettaglio->sorgente);
    m_righe = m_dettaglio ? m_dettaglio->rowCount() : 0;
}

ReportPreparato Preparatore::esegui(int totalePagine, bool soloPagine)
{
    inizia(totalePagine, soloPagine);
    avanza(std::numeric_limits<int>::max());
    return std::move(m_out);
}

void Preparatore::inizia(int totalePagine, bool soloPagine)
{
    m_soloPagine = soloPagine;
    m_totalePagine = totalePagine;
    m_out = ReportPreparato();
    m_out.title = m_titolo;
    m_istanza = 0;
    m_aggInizio = 0;
    m_aggFine = m_righe;
    m_riga = m_righe > 0 ? 0 : -1;
    m_altezzaPiede = 0;
    if (m_m.piePagina) {
        // The footer's room, kept free on every page: a long text in it may need more
        // than the template's height.
        m_aggFine = 0;
        m_altezzaPiede = componi(*m_m.piePagina).altezza;
        m_aggFine = m_righe;
    }
    nuovaPagina();
    if (m_m.titoloReport)
        piazza(*m_m.titoloReport);
    m_fase = Fase::Fine;
    if (m_m.dettaglio) {
        iniziaDettagli();
        m_fase = Fase::Dettagli;
    }
}

bool Preparatore::avanza(int pagine)
{
    while (m_fase == Fase::Dettagli) {
        if (pagineComplete() >= pagine)
            return false;
        if (m_rigaSeguente < m_righe) {
            rigaDettaglio(m_rigaSeguente++);
        } else {
            fineDettagli();
            m_fase = Fase::Fine;
        }
    }
    if (m_fase == Fase::Fine) {
        fine();
        m_fase = Fase::Finita;
    }
    return true;
}

void Preparatore::fine()
{
    if (m_m.riepilogo) {
        m_aggInizio = 0;
        m_aggFine = m_righe;
        m_riga = m_righe - 1;
        piazza(*m_m.riepilogo);
    }
    chiudiPagina();
}

void Preparatore::aggiungi(const Istanza &ist)
{
    // Counting the pages needs no items.
    if (m_soloPagine) {
        m_y += ist.altezza;
        return;
    }
    Pagina &p = m_out.pages.last();
    for (Elemento it : ist.items) {
        it.rect.translate(m_m.margineSinistro, m_y);
        p.items.append(std::move(it));
    }
    m_y += ist.altezza;
}

// Places a band at the current position, on a new page when it does not fit. A band
// taller than a whole page (a long comment) starts where it is, when its fixed part
// fits there, and goes on over the pages that follow.
void Preparatore::piazza(const Banda &b)
{
    if (!visibile(b.visibile))
        return;
    Istanza ist = componi(b);
    const bool oltreLaPagina = ist.altezza > limite() - m_m.margineSuperiore;
    if (m_y + ist.altezza > limite() + 1e-6 && m_contenuto &&
        (!oltreLaPagina || limite() - m_y < b.altezza)) {
        chiudiPagina();
        nuovaPagina();
        ist = componi(b); // the page number may show in it
    }
    if (m_soloPagine && m_y + ist.altezza > limite() + 1e-6) {
        // Where a band breaks over pages depends on the lines of all its texts.
        m_soloPagine = false;
        ist = componi(b);
        m_soloPagine = true;
    }
    ++m_istanza;
    while (m_y + ist.altezza > limite() + 1e-6) {
        const double taglio = limite() - m_y;
        if (taglio <= 0)
            break;
        auto [sopra, sotto] = dividi(ist, taglio);
        if (sotto.altezza >= ist.altezza - 1e-6)
            break; // nothing would move on: left as it is rather than looping
        aggiungi(sopra);
        m_contenuto = true;
        chiudiPagina();
        nuovaPagina();
        ist = std::move(sotto);
    }
    aggiungi(ist);
    m_contenuto = true;
    if (b.tipo == TipoBanda::Detail) {
        if (m_primaRigaPagina < 0)
            m_primaRigaPagina = m_riga;
        m_ultimaRigaPagina = m_riga;
    }
}

void Preparatore::piazzaFisso(const Banda &b)
{
    if (!visibile(b.visibile))
        return;
    const Istanza ist = componi(b);
    ++m_istanza;
    aggiungi(ist);
}

void Preparatore::nuovaPagina()
{
    Pagina p;
    p.size = m_m.pagina;
    m_out.pages.append(p);
    m_pagina = int(m_out.pages.size());
    m_y = m_m.margineSuperiore;
    m_contenuto = false;
    m_primaRigaPagina = -1;
    m_ultimaRigaPagina = -1;
    if (m_m.intestazionePagina)
        piazzaFisso(*m_m.intestazionePagina);
    if (m_inDettaglio && m_m.intestazioneColonne)
        piazzaFisso(*m_m.intestazioneColonne);
}

void Preparatore::chiudiPagina()
{
    if (!m_m.piePagina)
        return;
    const int inizio = m_aggInizio, fine = m_aggFine, riga = m_riga;
    m_aggInizio = m_primaRigaPagina < 0 ? 0 : m_primaRigaPagina;
    m_aggFine = m_primaRigaPagina < 0 ? 0 : m_ultimaRigaPagina + 1;
    if (visibile(m_m.piePagina->visibile)) {
        const Istanza ist = componi(*m_m.piePagina);
        m_y = m_m.pagina.height() - m_m.margineInferiore - ist.altezza;
        ++m_istanza;
        aggiungi(ist);
    }
    m_aggInizio = inizio;
    m_aggFine = fine;
    m_riga = riga;
}

// The group keys of every row, worked out once for both passes; the column header.
void Preparatore::iniziaDettagli()
{
    const size_t livelli = m_m.gruppi.size();
    m_attivo.assign(livelli, false);
    // Keys that depend on their row alone are the same in both passes.
    bool soloRighe = true;
    for (const Gruppo &gr : m_m.gruppi)
        soloRighe = soloRighe && dipendeSoloDallaRiga(*gr.chiave);
    const bool calcola = !m_memoria.chiaviPronte || !soloRighe;
    if (calcola)
        m_memoria.chiavi.assign(livelli, {});
    for (size_t g = 0; g < livelli; ++g) {
        // A level's visibility is looked at on the row where the keys before it left off.
        if (g > 0 && m_righe > 0)
            m_riga = m_righe - 1;
        m_attivo[g] = visibile(m_m.gruppi[g].visibile);
        // Looked at on the last row, which the first rows alone do not know.
        if (m_primeRighe && m_m.gruppi[g].visibile && g > 0)
            m_incerta = true;
        if (!calcola)
            continue;
        m_memoria.chiavi[g].resize(size_t(m_righe));
        // A key that is a text field of the row is that field's text.
        if (const int colonna = colonnaDiTesto(*m_m.gruppi[g].chiave); colonna >= 0) {
            for (int r = 0; r < m_righe; ++r)
                m_memoria.chiavi[g][size_t(r)] = m_dettaglio->rowAt(r)[size_t(colonna)].text;
            continue;
        }
        for (int r = 0; r < m_righe; ++r) {
            m_riga = r;
            m_memoria.chiavi[g][size_t(r)] = comeTesto(valuta(*m_m.gruppi[g].chiave));
        }
    }
    if (livelli > 0 && m_righe > 0)
        m_riga = m_righe - 1;
    m_memoria.chiaviPronte = true;
    m_inizio.assign(livelli, 0);
    m_rigaSeguente = 0;

    m_inDettaglio = true;
    if (m_m.intestazioneColonne) {
        m_aggInizio = 0;
        m_aggFine = m_righe;
        m_riga = m_righe > 0 ? 0 : -1;
        piazza(*m_m.intestazioneColonne);
    }
}

// A level breaks where its key or an outer level's key changes.
bool Preparatore::rompe(size_t g, int r) const
{
    if (r == 0)
        return true;
    const auto &chiavi = m_memoria.chiavi;
    for (size_t k = 0; k <= g; ++k)
        if (chiavi[k][size_t(r)] != chiavi[k][size_t(r - 1)])
            return true;
    return false;
}

int Preparatore::fineGruppo(size_t g, int r) const
{
    int e = r + 1;
    while (e < m_righe && !rompe(g, e))
        ++e;
    return e;
}

void Preparatore::rigaDettaglio(int r)
{
    const size_t livelli = m_m.gruppi.size();
    size_t primo = livelli;
    for (size_t g = 0; g < livelli; ++g)
        if (rompe(g, r)) {
            primo = g;
            break;
        }
    if (r > 0)
        for (size_t g = livelli; g-- > primo;)
            pieDiGruppo(g, m_attivo[g], m_inizio[g], r);
    for (size_t g = primo; g < livelli; ++g) {
        m_inizio[g] = r;
        const Gruppo &gr = m_m.gruppi[g];
        if (m_attivo[g] && gr.intestazione) {
            m_aggInizio = r;
            m_aggFine = fineGruppo(g, r);
            m_riga = r;
            piazza(*gr.intestazione);
        }
    }
    m_aggInizio = 0;
    m_aggFine = m_righe;
    m_riga = r;
    piazza(*m_m.dettaglio);
}

void Preparatore::fineDettagli()
{
    if (m_righe > 0)
        for (size_t g = m_m.gruppi.size(); g-- > 0;)
            pieDiGruppo(g, m_attivo[g], m_inizio[g], m_righe);
    m_inDettaglio = false;
}

void Preparatore::pieDiGruppo(size_t g, bool attivo, int inizio, int fine)
{
    const Gruppo &gr = m_m.gruppi[g];
    if (!attivo || !gr.pieDiPagina)
        return;
    m_aggInizio = inizio;
    m_aggFine = fine;
    m_riga = fine - 1;
    piazza(*gr.pieDiPagina);
}

Motore::Motore() = default;
Motore::~Motore() = default;

bool Motore::caricaModello(const QString &percorso, QString *errore)
{
    auto m = Modello::daFile(percorso, errore);
    if (!m)
        return false;
    m_modello = std::move(m);
    return true;
}

bool Motore::caricaModelloDaTesto(const QByteArray &xml, const QString &nome, QString *errore)
{
    auto m = Modello::daTesto(xml, nome, errore);
    if (!m)
        return false;
    m_modello = std::move(m);
    return true;
}

std::unique_ptr<PreparazioneGraduale> Motore::preparaGradualmente() const
{
    if (!m_modello)
        return nullptr;
    return std::unique_ptr<PreparazioneGraduale>(new PreparazioneGraduale(
        m_modello, m_sorgenti, m_richiesta, titolo.isEmpty() ? m_modello->titolo : titolo));
}

PreparazioneGraduale::PreparazioneGraduale(std::shared_ptr<const Modello> modello, const QList<Sorgente> &sorgenti,
                                           const RichiestaValore &richiesta, const QString &titolo)
    : m_modello(std::move(modello)), m_sorgenti(sorgenti), m_richiesta(richiesta), m_titolo(titolo),
      m_memoria(std::make_unique<Memoria>())
{
    // The count first: the pages may show it, and the preview lays them all out.
    {
        Preparatore conta(*m_modello, m_sorgenti, m_richiesta, m_titolo, *m_memoria);
        m_numeroPagine = int(conta.esegui(0, true).pages.size());
    }
    m_preparatore = std::make_unique<Preparatore>(*m_modello, m_sorgenti, m_richiesta, m_titolo, *m_memoria);
    m_preparatore->inizia(m_modello->usaTotalePagine ? m_numeroPagine : 0);
    m_pagine = &m_preparatore->uscita();
}

PreparazioneGraduale::~PreparazioneGraduale() = default;

int PreparazioneGraduale::pronte() const
{
    return m_preparatore->pagineComplete();
}

bool PreparazioneGraduale::completa() const
{
    return m_preparatore->finita();
}

void PreparazioneGraduale::preparaFino(int numero)
{
    if (!m_preparatore->finita() && m_preparatore->pagineComplete() < numero)
        m_preparatore->avanza(numero);
}

QSizeF PreparazioneGraduale::dimensione(int indice) const
{
    if (indice >= 0 && indice < m_pagine->pages.size())
        return m_pagine->pages[indice].size;
    return m_modello->pagina;
}

ReportPreparato Motore::primaPagina(const QList<Sorgente> &primeRighe, const RichiestaValore &richiesta) const
{
    if (!m_modello || !m_modello->dettaglio)
        return {};
    Memoria memoria;
    Preparatore p(*m_modello, primeRighe, richiesta, titolo.isEmpty() ? m_modello->titolo : titolo, memoria);
    p.soloPrimeRighe();
    p.inizia(0);
    p.avanza(1);
    // The page closed while rows were still to come, and nothing read past them.
    if (p.finita() || p.incerta() || p.pagineComplete() < 1)
        return {};
    ReportPreparato out = std::move(p.uscita());
    out.pages.resize(1);
    return out;
}

ReportPreparato Motore::prepara() const
{
    if (!m_modello)
        return ReportPreparato();
    const QString t = titolo.isEmpty() ? m_modello->titolo : titolo;
    Memoria memoria;
    Preparatore p(*m_modello, m_sorgenti, m_richiesta, t, memoria);
    if (!m_modello->usaTotalePagine)
        return p.esegui(0);
    // The page count first, then the pages that show it.
    const int pagine = int(p.esegui(0, true).pages.size());
    Preparatore seconda(*m_modello, m_sorgenti, m_richiesta, t, memoria);
    return seconda.esegui(pagine);
}

} // namespace Report
