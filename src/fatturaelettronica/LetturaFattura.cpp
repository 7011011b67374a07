// SPDX-License-Identifier: GPL-3.0-or-later
#include "fatturaelettronica/LetturaFattura.h"

#include "modulodati/Documenti.h"
#include "modulodati/TDC.h"
#include "fatturaelettronica/FatturaElettronica.h"
#include "fatturaelettronica/Identificativi.h"
#include "platform/FormeTesto.h"

#include <QHash>
#include <cmath>

using Importi::Centesimi;
using namespace Identificativi;

namespace FatturaElettronica {

// --- Texts --------------------------------------------------------------------------------

// The format takes only Basic Latin and Latin-1 in its texts: the other Windows-1252
// characters become their nearest plain form, control characters blanks.
QString latino(const QString &testo, int massimo)
{
    // Built once and shared by later calls. It is consulted only for characters above 0xFF; one
    // that has no entry becomes a question mark.
    static const QHash<char16_t, QString> sostituti = {
        {0x20AC, QStringLiteral("EUR")}, {0x201A, QStringLiteral(",")},  {0x0192, QStringLiteral("f")},
        {0x201E, QStringLiteral("\"")},  {0x2026, QStringLiteral("...")}, {0x2020, QStringLiteral("+")},
        {0x2021, QStringLiteral("+")},   {0x02C6, QStringLiteral("^")},  {0x2030, QStringLiteral("per mille")},
        {0x0160, QStringLiteral("S")},   {0x2039, QStringLiteral("<")},  {0x0152, QStringLiteral("OE")},
        {0x017D, QStringLiteral("Z")},   {0x2018, QStringLiteral("'")},  {0x2019, QStringLiteral("'")},
        {0x201C, QStringLiteral("\"")},  {0x201D, QStringLiteral("\"")}, {0x2022, QStringLiteral("-")},
        {0x2013, QStringLiteral("-")},   {0x2014, QStringLiteral("-")},  {0x02DC, QStringLiteral("~")},
        {0x2122, QStringLiteral("TM")},  {0x0161, QStringLiteral("s")},  {0x203A, QStringLiteral(">")},
        {0x0153, QStringLiteral("oe")},  {0x017E, QStringLiteral("z")},  {0x0178, QStringLiteral("Y")}};
    QString out;
    out.reserve(testo.size());
    for (QChar c : testo) {
        const char16_t u = c.unicode();
        // Line breaks and tabs fall in the first range and the no-break space (0xA0) in the
        // second, so words they separate stay apart.
        if (u < 0x20 || (u >= 0x7F && u <= 0xA0))
            out.append(u' ');
        else if (u <= 0xFF)
            out.append(c);
        else
            out.append(sostituti.value(u, QStringLiteral("?")));
    }
    // The cut comes last because a substitute can be longer than its character ("€" becomes
    // "EUR"). simplified() first merges runs of blanks, and the second trim removes a blank the
    // cut may leave at the end.
    return out.simplified().left(massimo).trimmed();
}

// Basic Latin only (units of measure, progressive): accents dropped.
QString ascii(const QString &testo, int massimo)
{
    // Form D splits "à" into "a" and a combining accent; the accent is above 0x7F and is dropped.
    // A letter that does not split, such as "ß", disappears whole.
    QString out;
    for (QChar c : latino(testo, massimo).normalized(QString::NormalizationForm_D))
        if (c.unicode() < 0x80)
            out.append(c);
    // Dropping a final character can expose a blank, hence another trim.
    return out.left(massimo).trimmed();
}

// --- Numbers ------------------------------------------------------------------------------

// A stored number as a plain decimal with a dot: the program's own rounding (15 significant
// digits, half away from zero) at `massimo` decimals, trailing zeros dropped down to `minimo`.
QString decimale(double valore, int minimo, int massimo)
{
    // Infinity and NaN have no decimal form and are written as zero.
    if (!std::isfinite(valore))
        valore = 0;
    QString out = FormeTesto::scriviFisso(valore, massimo).replace(FormeTesto::separatoreDecimale(), u'.');
    const qsizetype punto = out.indexOf(u'.');
    if (punto < 0)
        return out;
    // With `minimo` 2, "12.50000000" shrinks to "12.50". With `minimo` 0, "22.00000000" shrinks to
    // "22." and the bare point is cut as well, giving "22".
    qsizetype fine = out.size();
    while (fine - punto - 1 > minimo && out[fine - 1] == u'0')
        --fine;
    out.truncate(fine - punto - 1 == 0 ? punto : fine);
    return out;
}

// Works on the amount's own text, with no conversion to double here. The result is also what the
// Centesimi functions are fed in percentuale and in the payment section of the XML.
QString importo(const Centesimi &c) { return c.testo().replace(FormeTesto::separatoreDecimale(), u'.'); }

// Whole digits before the point, sign aside.
int cifreIntere(const QString &numero)
{
    // "-123.45" has its point at index 4; less one for the sign, that makes 3 digits. Without a
    // point the whole length counts.
    const qsizetype punto = numero.indexOf(u'.');
    return int((punto < 0 ? numero.size() : punto) - (numero.startsWith(u'-') ? 1 : 0));
}

// A percentage times an amount, rounded half away from zero to cents.
Centesimi percentuale(const Centesimi &base, double aliquota)
{
    // The exponent divides by a hundred inside the decimal text: a rate of 22 becomes "22e-2", so
    // a base of 100.00 gives 22.00. When no product can be formed the result is zero.
    return Centesimi::prodotto(importo(base), decimale(aliquota, 0, 8) + QStringLiteral("e-2")).value_or(Centesimi());
}

// A rate of the format: 0 to 100 with at most two decimals.
bool aliquotaValida(double v)
{
    // Two decimals are always written, so the distance from the point to the end tells whether
    // more were needed: "22.50" gives 3 and passes, "22.125" gives 4 and fails.
    return std::isfinite(v) && v >= 0 && v <= 100 && decimale(v, 2, 8).size() - decimale(v, 2, 8).indexOf(u'.') == 3;
}

// --- The data read from the tables ------------------------------------------------------

Soggetto leggiSoggetto(const Lettore &l)
{
    // Company and customer rows share these field names, so one reader serves both. Codes go
    // through normalizza, while names and addresses keep their typed form until the writer calls
    // latino.
    Soggetto s;
    s.denominazione = l.testo("Denominazione");
    s.codiceFiscale = normalizza(l.testo("CodiceFiscale"));
    s.partitaIva = normalizza(l.testo("PartitaIVA"));
    s.indirizzo = l.testo("Indirizzo");
    s.comune = l.testo("Città");
    s.cap = normalizza(l.testo("CAP"));
    s.provincia = normalizza(l.testo("Provincia"));
    s.nazione = normalizza(l.testo("Nazione"));
    // A blank country means Italy. partitaIvaEstera needs the country filled in: every string
    // starts with an empty one, so two characters would be cut from any longer number.
    if (s.nazione.isEmpty())
        s.nazione = kItalia;
    return s;
}

// The header must be read before the lines, which receive its rate and nature as arguments, and
// the summary is closed only after the last line has been added. A missing row is no error here:
// its fields read as empty or zero and the two "Presente" flags report it.
Fattura leggi(TDC &dc)
{
    Fattura f;
    const Lettore ditta(dc.TabellaDitta, 0);
    f.dittaPresente = ditta.presente();
    f.ditta = leggiSoggetto(ditta);
    f.regime = normalizza(ditta.testo("RegimeFiscale"));
    if (f.regime.isEmpty())
        f.regime = QStringLiteral("RF01");
    f.tipoRitenuta = normalizza(ditta.testo("TipoRitenuta"));
    f.causalePagamento = normalizza(ditta.testo("CausalePagamento"));
    if (f.causalePagamento.isEmpty())
        f.causalePagamento = QStringLiteral("A");
    f.iban = normalizza(ditta.testo("IBAN"));
    f.modalita = normalizza(ditta.testo("ModalitaPagamento"));
    // Kept apart from the number because numero() returns 0 for null too, and zero days is a term
    // that conPagamento must tell from no term.
    f.giorniPresenti = !ditta.nullo("GiorniPagamento");
    f.giorni = int(ditta.numero("GiorniPagamento"));

    const Lettore testata(dc.TabellaClienteInFattura, 0);
    f.testataPresente = testata.presente();
    f.cliente = leggiSoggetto(testata);
    f.codiceDestinatario = normalizza(testata.testo("CodiceDestinatario"));
    f.pec = testata.testo("PEC");
    f.natura = normalizza(testata.testo("Natura"));
    f.iva = testata.numero("IVA");
    f.ritenuta = testata.numero("Ritenuta");
    f.bollo = testata.numero("Bollo");
    f.numeroPresente = !testata.nullo("Numero");
    f.numero = int(testata.numero("Numero"));
    // An empty date has to stay an invalid QDate; going through numero() would turn it into day 0.
    if (const Value *v = testata.valore("Data"); v && !v->null)
        f.data = FormeTesto::giorniInData(v->number);
    f.commenti = testata.testo("Commenti");
    f.tipoDocumento = Documenti::codice(dc.TabellaClienteInFattura);
    // Only a credit note reads these fields. For other documents numeroCollegata stays 0, and the
    // writer leaves out the linked invoice.
    if (f.tipoDocumento == Documenti::kNotaDiCredito) {
        f.numeroCollegata = int(testata.numero("NumeroCollegata"));
        if (const Value *v = testata.valore("DataCollegata"); v && !v->null)
            f.dataCollegata = FormeTesto::giorniInData(v->number);
    }

    Table &righe = dc.TabellaArticoliInFattura;
    for (int r = 0; r < righe.rowCount(); ++r) {
        const Lettore l(righe, r);
        Riga riga;
        // The position in the table, counting rows skipped below; the writer numbers its lines
        // afresh.
        riga.numero = r + 1;
        const QString nome = l.testo("Nome");
        const QString descrizione = l.testo("Descrizione");
        // "Vite" and "Acciaio" give "Vite - Acciaio"; if either is empty, joining them yields the
        // other without a dash.
        riga.descrizione = nome.isEmpty() || descrizione.isEmpty() ? nome + descrizione
                                                                     : nome + QStringLiteral(" - ") + descrizione;
        riga.quantitaPresente = !l.nullo("Quantita");
        riga.quantita = l.numero("Quantita");
        riga.prezzo = l.numero("Prezzo");
        riga.misura = l.testo("Misura");
        // The stored amount is taken as it is, not recomputed from quantity and price.
        riga.totale = Centesimi::daValore(l.numero("Importo"));
        riga.iva = AliquoteIVA::aliquotaRiga(righe, r, f.iva);
        riga.natura = normalizza(AliquoteIVA::naturaRiga(righe, r, f.natura));
        // A nature belongs only to a 0 % line, so other lines reach the summary without one.
        if (riga.iva != 0)
            riga.natura.clear();
        // The test uses latino because a description of control characters alone would be written
        // as nothing. A line with an amount stays even without text. Skipping comes before the
        // sums, so totals and written lines cover the same rows.
        if (latino(riga.descrizione, 1000).isEmpty() && riga.totale.zero())
            continue;
        f.imponibile += riga.totale;
        f.aliquote.aggiungi(riga.iva, riga.natura, riga.totale);
        f.righe << riga;
    }
    f.aliquote.chiudi(AliquoteIVA::cassaTestata(dc.TabellaClienteInFattura));
    return f;
}

// Exact comparison, case included.
bool codiceIn(const QString &codice, const QList<Voce> &voci)
{
    for (const Voce &v : voci)
        if (v.codice == codice)
            return true;
    return false;
}

bool clienteSenzaIdentificativo(const Fattura &f)
{
    return f.cliente.partitaIva.isEmpty() && f.cliente.codiceFiscale.isEmpty();
}

QString codiceDestinatario(const Fattura &f)
{
    // The exchange system routes the invoices to San Marino through its tax office's code.
    if (f.cliente.nazione == QLatin1String("SM"))
        return QStringLiteral("2R4GTO8");
    // San Marino has to be tested before this, or it would get the generic foreign code. A code
    // typed for a foreign customer is ignored.
    if (!f.cliente.italiano())
        return QStringLiteral("XXXXXXX");
    return f.codiceDestinatario.isEmpty() ? QStringLiteral("0000000") : f.codiceDestinatario;
}

// The VAT number of a foreign party without the country prefix it is often typed with.
QString partitaIvaEstera(const Soggetto &s)
{
    QString p = s.partitaIva;
    // With country DE, "DE123456789" becomes "123456789". The length test keeps a value that is
    // nothing but the prefix. The writer applies this to the issuer as well, Italian or not.
    if (p.startsWith(s.nazione) && p.size() > 2)
        p = p.mid(2);
    return p;
}

// An explicit method wins; otherwise the presence of an IBAN decides.
QString modalita(const Fattura &f)
{
    if (!f.modalita.isEmpty())
        return f.modalita;
    return f.iban.isEmpty() ? QStringLiteral("MP01") : QStringLiteral("MP05");
}

// A term of zero days is enough for the payment section; a payment method alone is not.
bool conPagamento(const Fattura &f) { return !f.iban.isEmpty() || f.giorniPresenti; }

// The fiscal code stands in only when the company has no VAT number.
QString identificativo(const Fattura &f)
{
    return f.ditta.partitaIva.isEmpty() ? f.ditta.codiceFiscale : partitaIvaEstera(f.ditta);
}

} // namespace FatturaElettronica
