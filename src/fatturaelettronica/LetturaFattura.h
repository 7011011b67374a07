// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "data/Table.h"
#include "wizard/AliquoteIVA.h"
#include "wizard/Importi.h"

#include <QDate>
#include <QList>
#include <QString>

class TDC;

// What the electronic invoice is made of, read from the current-invoice tables and the
// company row: shared by the checks of what is missing (FatturaElettronica.cpp) and the
// XML writer (ScritturaXml.cpp). Not for use outside this folder.
namespace FatturaElettronica {

struct Voce;

inline const QString kItalia = QStringLiteral("IT");

// The format takes only Basic Latin and Latin-1 in its texts: the other Windows-1252
// characters become their nearest plain form, control characters blanks; at most
// `massimo` characters.
QString latino(const QString &testo, int massimo);
// Only printable ASCII, at most `massimo` characters.
QString ascii(const QString &testo, int massimo);

// A number with a point, at least `minimo` and at most `massimo` decimals.
QString decimale(double valore, int minimo, int massimo);
QString importo(const Importi::Centesimi &c);
int cifreIntere(const QString &numero);
Importi::Centesimi percentuale(const Importi::Centesimi &base, double aliquota);
bool aliquotaValida(double v);

struct Riga
{
    int numero = 0; // in the table, from 1
    QString descrizione;
    bool quantitaPresente = false;
    double quantita = 0;
    double prezzo = 0;
    QString misura;
    Importi::Centesimi totale;
    double iva = 0;   // the line's own rate, or the header's for a file of one rate
    QString natura;   // at 0 %
};

// The texts of a row by field name; a field the table lacks reads as empty.
class Lettore
{
public:
    Lettore(Table &t, int riga) : m_t(t), m_riga(riga) {}
    bool presente() const { return m_riga >= 0 && m_riga < m_t.rowCount(); }
    const Value *valore(const char *nome) const
    {
        const int i = m_t.fieldIndex(QString::fromUtf8(nome));
        if (i < 0 || !presente())
            return nullptr;
        return &m_t.rowAt(m_riga)[size_t(i)];
    }
    QString testo(const char *nome) const
    {
        const int i = m_t.fieldIndex(QString::fromUtf8(nome));
        const Value *v = valore(nome);
        return v ? valueText(m_t.fields()[i], *v).trimmed() : QString();
    }
    bool nullo(const char *nome) const
    {
        const Value *v = valore(nome);
        return !v || v->null;
    }
    double numero(const char *nome) const
    {
        const Value *v = valore(nome);
        if (!v || v->null)
            return 0;
        const int i = m_t.fieldIndex(QString::fromUtf8(nome));
        return storageOf(m_t.fields()[i].type) == Storage::Integer ? double(v->integer) : v->number;
    }

private:
    Table &m_t;
    int m_riga;
};

// A party (company or customer): identity and seat.
struct Soggetto
{
    QString denominazione, codiceFiscale, partitaIva, indirizzo, comune, cap, provincia, nazione;
    bool italiano() const { return nazione == kItalia; }
};

struct Fattura
{
    bool dittaPresente = false, testataPresente = false;
    Soggetto ditta, cliente;
    QString regime, tipoRitenuta, causalePagamento, iban, modalita;
    bool giorniPresenti = false;
    int giorni = 0;
    QString codiceDestinatario, pec, natura;
    double iva = 0, ritenuta = 0, bollo = 0;
    bool numeroPresente = false;
    int numero = 0;
    QDate data;
    QString commenti;
    // TD01, or TD04 for a credit note with the invoice it corrects.
    QString tipoDocumento;
    int numeroCollegata = 0;
    QDate dataCollegata;
    QList<Riga> righe; // those written: not empty
    bool righeTroppoGrandi = false;
    Importi::Centesimi imponibile;
    // The VAT by rate and nature of the lines written.
    AliquoteIVA::Riepilogo aliquote;
};

Soggetto leggiSoggetto(const Lettore &l);
Fattura leggi(TDC &dc);

bool codiceIn(const QString &codice, const QList<Voce> &voci);
bool clienteSenzaIdentificativo(const Fattura &f);
QString codiceDestinatario(const Fattura &f);
// The VAT number of a foreign party without the country prefix it is often typed with.
QString partitaIvaEstera(const Soggetto &s);
QString modalita(const Fattura &f);
bool conPagamento(const Fattura &f);
// The issuer's identifier in the file name and the transmission data.
QString identificativo(const Fattura &f);

} // namespace FatturaElettronica
