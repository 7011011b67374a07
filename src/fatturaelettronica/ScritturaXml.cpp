// SPDX-License-Identifier: GPL-3.0-or-later
#include "fatturaelettronica/FatturaElettronica.h"

#include "modulodati/TDC.h"
#include "fatturaelettronica/Identificativi.h"
#include "fatturaelettronica/LetturaFattura.h"
#include "platform/FormeTesto.h"

#include <QBuffer>
#include <QXmlStreamWriter>

// The XML writer of the electronic invoice; what must be there before it runs is checked
// in FatturaElettronica.cpp.

using Importi::Centesimi;
using namespace Identificativi;

namespace FatturaElettronica {

namespace {

// Writes the current invoice as FatturaPA XML in memory. xml() reads the tables once through
// leggi, works out the document total and the withholding from the summary built there, then emits
// header, body, lines, rate summaries and payment from top to bottom. The order of the calls is
// the order of the elements, which the schema fixes, so moving a call changes whether the file is
// valid. Scrittore is a thin layer that borrows the stream writer, which must outlive it; each
// apri needs its matching chiudi.
class Scrittore
{
public:
    explicit Scrittore(QXmlStreamWriter &w) : m_w(w) {}
    // The name is given without a namespace, so inner elements carry no prefix; only the root is
    // qualified.
    void apri(const char *nome) { m_w.writeStartElement(QString::fromLatin1(nome)); }
    void chiudi() { m_w.writeEndElement(); }
    // The stream writer escapes markup characters such as "&" and "<", so values are passed
    // unescaped.
    void campo(const char *nome, const QString &valore) { m_w.writeTextElement(QString::fromLatin1(nome), valore); }

    // The country comes before the code, as the schema's sequence requires.
    void idFiscale(const char *nome, const QString &paese, const QString &codice)
    {
        apri(nome);
        campo("IdPaese", paese);
        campo("IdCodice", codice);
        chiudi();
    }

    void sede(const Soggetto &s)
    {
        apri("Sede");
        campo("Indirizzo", latino(s.indirizzo, 60));
        // Abroad the postal code may not be five digits; the format wants five all the same.
        campo("CAP", s.italiano() || problemaCap(s.cap).isEmpty() ? s.cap : QStringLiteral("00000"));
        campo("Comune", latino(s.comune, 60));
        // The province is written only for an Italian seat; a foreign one is left out even when
        // typed.
        if (s.italiano() && !s.provincia.isEmpty())
            campo("Provincia", s.provincia);
        campo("Nazione", s.nazione);
        chiudi();
    }

private:
    QXmlStreamWriter &m_w;
};

} // namespace

QByteArray xml(TDC &dc, const QString &progressivo)
{
    const Fattura f = leggi(dc);
    // The buffer writes straight into this array and the stream writer into the buffer, so they
    // are declared in this order and the array fills as elements are written.
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    Scrittore s(w);

    w.writeStartDocument();
    // Declared before any element is open, these namespaces are attached to the next one started,
    // the root. Moved after writeStartElement, the "p" prefix would not be known when the root's
    // name is written.
    w.writeNamespace(QStringLiteral("http://www.w3.org/2000/09/xmldsig#"), QStringLiteral("ds"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    const QString ns = QStringLiteral("http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2");
    w.writeNamespace(ns, QStringLiteral("p"));
    w.writeStartElement(ns, QStringLiteral("FatturaElettronica"));
    // The same value is repeated in FormatoTrasmissione below; the two must agree.
    w.writeAttribute(QStringLiteral("versione"), QStringLiteral("FPR12"));

    // --- Header ---
    s.apri("FatturaElettronicaHeader");
    s.apri("DatiTrasmissione");
    // The transmitter may be identified by its fiscal code when the VAT number is missing, while
    // the issuer's IdFiscaleIVA below takes only the VAT number.
    s.idFiscale("IdTrasmittente", f.ditta.nazione, identificativo(f));
    s.campo("ProgressivoInvio", ascii(progressivo, 10));
    s.campo("FormatoTrasmissione", QStringLiteral("FPR12"));
    const QString codice = codiceDestinatario(f);
    s.campo("CodiceDestinatario", codice);
    // The certified mail address is written only next to the all-zero code; with a real recipient
    // code it is left out.
    if (codice == QLatin1String("0000000") && !f.pec.isEmpty())
        s.campo("PECDestinatario", f.pec);
    s.chiudi();

    s.apri("CedentePrestatore");
    s.apri("DatiAnagrafici");
    s.idFiscale("IdFiscaleIVA", f.ditta.nazione, partitaIvaEstera(f.ditta));
    if (f.ditta.italiano() && !f.ditta.codiceFiscale.isEmpty())
        s.campo("CodiceFiscale", f.ditta.codiceFiscale);
    s.apri("Anagrafica");
    s.campo("Denominazione", latino(f.ditta.denominazione, 80));
    s.chiudi();
    s.campo("RegimeFiscale", f.regime);
    s.chiudi();
    s.sede(f.ditta);
    s.chiudi();

    s.apri("CessionarioCommittente");
    s.apri("DatiAnagrafici");
    // An Italian customer may have either identifier or both, each written only if present.
    if (f.cliente.italiano()) {
        if (!f.cliente.partitaIva.isEmpty())
            s.idFiscale("IdFiscaleIVA", kItalia, f.cliente.partitaIva);
        if (!f.cliente.codiceFiscale.isEmpty())
            s.campo("CodiceFiscale", f.cliente.codiceFiscale);
    } else {
        // A foreign customer without a VAT number is identified by the conventional code.
        const QString p = partitaIvaEstera(f.cliente);
        s.idFiscale("IdFiscaleIVA", f.cliente.nazione, p.isEmpty() ? QStringLiteral("99999999999") : p);
    }
    s.apri("Anagrafica");
    s.campo("Denominazione", latino(f.cliente.denominazione, 80));
    s.chiudi();
    s.chiudi();
    s.sede(f.cliente);
    s.chiudi();
    s.chiudi(); // FatturaElettronicaHeader

    // --- Body ---
    const Centesimi imposta = f.aliquote.imposta;
    // Withholding is computed on its own base from the summary, not on the document total, and is
    // subtracted only in the payment section.
    const Centesimi ritenuta = percentuale(f.aliquote.baseRitenuta, f.ritenuta);
    // With lines of 100.00, a contribution of 4.00 and VAT of 22.88, the total is 126.88. A
    // withholding of 20.00 leaves this as it is and makes the payment 106.88.
    Centesimi totale = f.imponibile;
    totale += f.aliquote.contributo;
    totale += imposta;

    s.apri("FatturaElettronicaBody");
    s.apri("DatiGenerali");
    s.apri("DatiGeneraliDocumento");
    s.campo("TipoDocumento", f.tipoDocumento);
    s.campo("Divisa", QStringLiteral("EUR"));
    s.campo("Data", f.data.toString(QStringLiteral("yyyy-MM-dd")));
    s.campo("Numero", QString::number(f.numero));
    // The same condition marks the detail lines further down, so the flag on a line never appears
    // without this block.
    if (f.ritenuta > 0) {
        s.apri("DatiRitenuta");
        s.campo("TipoRitenuta", f.tipoRitenuta);
        s.campo("ImportoRitenuta", importo(ritenuta));
        s.campo("AliquotaRitenuta", decimale(f.ritenuta, 2, 2));
        s.campo("CausalePagamento", f.causalePagamento);
        s.chiudi();
    }
    // The stamp duty is declared here and is not part of `totale`.
    if (f.bollo > 0) {
        s.apri("DatiBollo");
        s.campo("BolloVirtuale", QStringLiteral("SI"));
        s.campo("ImportoBollo", decimale(f.bollo, 2, 2));
        s.chiudi();
    }
    // Tested against zero rather than for a positive value, so a negative contribution is written
    // too.
    if (!f.aliquote.contributo.zero()) {
        const AliquoteIVA::Riepilogo &a = f.aliquote;
        s.apri("DatiCassaPrevidenziale");
        s.campo("TipoCassa", a.cassa.tipo);
        s.campo("AlCassa", decimale(a.cassa.aliquota, 2, 2));
        s.campo("ImportoContributoCassa", importo(a.contributo));
        s.campo("ImponibileCassa", importo(a.imponibileRighe));
        s.campo("AliquotaIVA", decimale(a.aliquotaContributo, 2, 2));
        // The contribution is flagged only if the fund is subject to withholding and the invoice
        // has one.
        if (a.cassa.ritenuta && f.ritenuta > 0)
            s.campo("Ritenuta", QStringLiteral("SI"));
        // A nature goes with a 0 % rate only; lines and summaries below follow the same rule.
        if (a.aliquotaContributo == 0)
            s.campo("Natura", a.naturaContributo);
        s.chiudi();
    }
    s.campo("ImportoTotaleDocumento", importo(totale));
    // The comments, in pieces of the format's length.
    const QString commenti = latino(f.commenti, 200 * 20);
    // The text was cut to 4000 characters, so at most 20 pieces come out: 450 characters give 200,
    // 200 and 50. Each piece is trimmed because a cut can fall next to a blank.
    for (qsizetype i = 0; i < commenti.size(); i += 200)
        if (const QString pezzo = commenti.mid(i, 200).trimmed(); !pezzo.isEmpty())
            s.campo("Causale", pezzo);
    s.chiudi();
    if (f.numeroCollegata > 0) {
        // The invoice this credit note corrects.
        s.apri("DatiFattureCollegate");
        s.campo("IdDocumento", QString::number(f.numeroCollegata));
        // The date of the linked invoice is optional, its number is not.
        if (f.dataCollegata.isValid())
            s.campo("Data", f.dataCollegata.toString(QStringLiteral("yyyy-MM-dd")));
        s.chiudi();
    }
    s.chiudi(); // DatiGenerali

    s.apri("DatiBeniServizi");
    // Counted anew so the numbers run without gaps even where leggi skipped rows.
    int numeroLinea = 0;
    for (const Riga &r : f.righe) {
        s.apri("DettaglioLinee");
        s.campo("NumeroLinea", QString::number(++numeroLinea));
        s.campo("Descrizione", latino(r.descrizione, 1000));
        // The format has no negative quantity: the sign goes to the price.
        double prezzo = r.prezzo;
        // A quantity of -2 at 10 is written as 2.00 at -10.00, and the line total of -20.00 keeps
        // its sign. Without a quantity the element is omitted and the line total serves as the
        // unit price.
        if (r.quantitaPresente) {
            s.campo("Quantita", decimale(std::abs(r.quantita), 2, 8));
            if (r.quantita < 0)
                prezzo = -prezzo;
        } else {
            prezzo = r.totale.valore();
        }
        // Omitted when nothing is left after the reduction to ASCII.
        if (const QString misura = ascii(r.misura, 10); !misura.isEmpty())
            s.campo("UnitaMisura", misura);
        // Up to eight decimals, so that a finer unit price is not rounded to cents.
        s.campo("PrezzoUnitario", decimale(prezzo, 2, 8));
        s.campo("PrezzoTotale", importo(r.totale));
        s.campo("AliquotaIVA", decimale(r.iva, 2, 2));
        if (f.ritenuta > 0)
            s.campo("Ritenuta", QStringLiteral("SI"));
        if (r.iva == 0)
            s.campo("Natura", r.natura);
        s.chiudi();
    }
    // One summary per rate and, at 0 %, per nature.
    for (const AliquoteIVA::Voce &v : f.aliquote.voci) {
        s.apri("DatiRiepilogo");
        s.campo("AliquotaIVA", decimale(v.aliquota, 2, 2));
        if (v.aliquota == 0)
            s.campo("Natura", v.natura);
        s.campo("ImponibileImporto", importo(v.imponibile));
        s.campo("Imposta", importo(v.imposta));
        s.campo("EsigibilitaIVA", QStringLiteral("I"));
        s.chiudi();
    }
    s.chiudi(); // DatiBeniServizi

    if (conPagamento(f)) {
        Centesimi netto = totale;
        // The withholding is subtracted by adding its negated text: 20.00 becomes "-20.00".
        netto += Centesimi::daDecimale(QStringLiteral("-") + importo(ritenuta)).value_or(Centesimi());
        s.apri("DatiPagamento");
        s.campo("CondizioniPagamento", QStringLiteral("TP02"));
        s.apri("DettaglioPagamento");
        s.campo("ModalitaPagamento", modalita(f));
        if (f.giorniPresenti) {
            s.campo("DataRiferimentoTerminiPagamento", f.data.toString(QStringLiteral("yyyy-MM-dd")));
            s.campo("GiorniTerminiPagamento", QString::number(f.giorni));
            // Calendar days counted from the invoice date, the same date given as reference above.
            s.campo("DataScadenzaPagamento", f.data.addDays(f.giorni).toString(QStringLiteral("yyyy-MM-dd")));
        }
        s.campo("ImportoPagamento", importo(netto));
        if (!f.iban.isEmpty())
            s.campo("IBAN", f.iban);
        s.chiudi();
        s.chiudi();
    }
    s.chiudi(); // FatturaElettronicaBody
    // Closes the root, which was opened on the stream writer directly and not through Scrittore.
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

} // namespace FatturaElettronica
