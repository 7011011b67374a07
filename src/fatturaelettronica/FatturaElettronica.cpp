// SPDX-License-Identifier: GPL-3.0-or-later
#include "fatturaelettronica/FatturaElettronica.h"

#include "modulodati/TDC.h"
#include "fatturaelettronica/Identificativi.h"
#include "fatturaelettronica/LetturaFattura.h"
#include "platform/FormeTesto.h"
#include "wizard/Importi.h"

#include <limits>
#include <QDate>
#include <QHash>
#include <cmath>

using Importi::Centesimi;
using namespace Identificativi;

namespace FatturaElettronica {

namespace {

// Appends to `out` one message for each problem of a party, without stopping at the first, so the
// user sees them all together. `chi` is the Italian ending of the message ("della ditta", "del
// cliente"). The nation decides the rules: the strict checks of VAT number, tax code, postcode and
// province are for Italian parties only.
void problemiSoggetto(QStringList &out, const Soggetto &s, const QString &chi, bool partitaIvaObbligatoria)
{
    // An empty reason means a valid value, so the result of a check can be passed straight in. The
    // ending of "valido" follows the gender of the noun: Partita, Provincia and Nazione take "a",
    // the others, such as CAP, take "o". A new feminine noun must be added to this list.
    auto problema = [&](const QString &cosa, const QString &motivo) {
        if (!motivo.isEmpty())
            out << QStringLiteral("%1 %2 non valid%3 (%4)")
                       .arg(cosa, chi, cosa.startsWith(QStringLiteral("Partita")) ||
                                               cosa.startsWith(QStringLiteral("Provincia")) ||
                                               cosa.startsWith(QStringLiteral("Nazione"))
                                           ? QStringLiteral("a")
                                           : QStringLiteral("o"),
                            motivo);
    };
    // The text is tested after conversion by latino, as a name may hold something and still leave
    // nothing to transmit. The limits 80 and 60 are those accorciati warns about; keep them equal.
    if (latino(s.denominazione, 80).isEmpty())
        out << QStringLiteral("Manca la denominazione %1").arg(chi);
    problema(QStringLiteral("Nazione"), problemaNazione(s.nazione));
    if (s.italiano()) {
        if (!s.partitaIva.isEmpty())
            problema(QStringLiteral("Partita IVA"), problemaPartitaIva(s.partitaIva));
        else if (partitaIvaObbligatoria)
            out << QStringLiteral("Manca la partita IVA %1").arg(chi);
        // The tax code is checked whenever it is filled in, even beside a valid VAT number; its
        // absence is no problem here.
        if (!s.codiceFiscale.isEmpty())
            problema(QStringLiteral("Codice fiscale"), problemaCodiceFiscale(s.codiceFiscale));
    } else if (!s.partitaIva.isEmpty()) {
        const QString p = partitaIvaEstera(s);
        // A foreign number has no check digit test, only a length and an alphabet: "FR12345678901"
        // would pass, while a dot, a space or a lower-case letter left in the text fails.
        bool buona = p.size() <= 28;
        for (QChar c : p)
            buona = buona && ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'));
        if (!buona)
            problema(QStringLiteral("Partita IVA"), QStringLiteral("solo lettere e cifre, al massimo 28"));
    } else if (partitaIvaObbligatoria) {
        out << QStringLiteral("Manca la partita IVA %1").arg(chi);
    }
    if (latino(s.indirizzo, 60).isEmpty())
        out << QStringLiteral("Manca l'indirizzo %1").arg(chi);
    if (latino(s.comune, 60).isEmpty())
        out << QStringLiteral("Manca la città %1").arg(chi);
    // For an Italian party the postcode is required, while the province may be empty and is
    // checked only when given. A foreign party is asked for neither.
    if (s.italiano()) {
        if (s.cap.isEmpty())
            out << QStringLiteral("Manca il CAP %1").arg(chi);
        else
            problema(QStringLiteral("CAP"), problemaCap(s.cap));
        if (!s.provincia.isEmpty())
            problema(QStringLiteral("Provincia"), problemaProvincia(s.provincia));
    }
}

// Builds the code tables below from plain literals. They are read as UTF-8 because some
// descriptions have accented letters.
QList<Voce> voci(std::initializer_list<std::pair<const char *, const char *>> lista)
{
    QList<Voce> out;
    for (const auto &[codice, descrizione] : lista)
        out << Voce{QString::fromUtf8(codice), QString::fromUtf8(descrizione)};
    return out;
}

} // namespace

// Natures of operations without VAT. The table serves two uses: problemi accepts only these codes,
// and the printed invoice takes its descriptions from here, so a change of wording shows on paper
// too. N2, N3 and N6 appear only with their subdivision. Built at the first call and kept for the
// whole run, so the reference stays valid.
const QList<Voce> &nature()
{
    static const QList<Voce> v = voci({
        {"N1", "Escluse ex art. 15 del D.P.R. 633/1972"},
        {"N2.1", "Non soggette ad IVA ai sensi degli artt. da 7 a 7-septies del D.P.R. 633/1972"},
        {"N2.2", "Non soggette - altri casi"},
        {"N3.1", "Non imponibili - esportazioni"},
        {"N3.2", "Non imponibili - cessioni intracomunitarie"},
        {"N3.3", "Non imponibili - cessioni verso San Marino"},
        {"N3.4", "Non imponibili - operazioni assimilate alle cessioni all'esportazione"},
        {"N3.5", "Non imponibili - a seguito di dichiarazioni d'intento"},
        {"N3.6", "Non imponibili - altre operazioni che non concorrono alla formazione del plafond"},
        {"N4", "Esenti"},
        {"N5", "Regime del margine / IVA non esposta in fattura"},
        {"N6.1", "Inversione contabile - cessione di rottami e altri materiali di recupero"},
        {"N6.2", "Inversione contabile - cessione di oro e argento"},
        {"N6.3", "Inversione contabile - subappalto nel settore edile"},
        {"N6.4", "Inversione contabile - cessione di fabbricati"},
        {"N6.5", "Inversione contabile - cessione di telefoni cellulari"},
        {"N6.6", "Inversione contabile - cessione di prodotti elettronici"},
        {"N6.7", "Inversione contabile - prestazioni comparto edile e settori connessi"},
        {"N6.8", "Inversione contabile - operazioni settore energetico"},
        {"N6.9", "Inversione contabile - altri casi"},
        {"N7", "IVA assolta in altro stato UE (vendite a distanza, servizi di telecomunicazione, "
               "teleradiodiffusione ed elettronici)"},
    });
    return v;
}

// The codes accepted for the company's tax regime; problemi reports a company whose code is not
// here, an empty one included. The numbering has a gap, from RF02 to RF04, so position in the list
// must not be used to work out a code.
const QList<Voce> &regimiFiscali()
{
    static const QList<Voce> v = voci({
        {"RF01", "Ordinario"},
        {"RF02", "Contribuenti minimi (art. 1, c. 96-117, L. 244/2007)"},
        {"RF04", "Agricoltura e attività connesse e pesca (artt. 34 e 34-bis, D.P.R. 633/1972)"},
        {"RF05", "Vendita sali e tabacchi (art. 74, c. 1, D.P.R. 633/1972)"},
        {"RF06", "Commercio fiammiferi (art. 74, c. 1, D.P.R. 633/1972)"},
        {"RF07", "Editoria (art. 74, c. 1, D.P.R. 633/1972)"},
        {"RF08", "Gestione servizi telefonia pubblica (art. 74, c. 1, D.P.R. 633/1972)"},
        {"RF09", "Rivendita documenti di trasporto pubblico e di sosta (art. 74, c. 1, D.P.R. 633/1972)"},
        {"RF10", "Intrattenimenti, giochi e altre attività di cui alla tariffa allegata al D.P.R. 640/72 "
                 "(art. 74, c. 6, D.P.R. 633/1972)"},
        {"RF11", "Agenzie di viaggi e turismo (art. 74-ter, D.P.R. 633/1972)"},
        {"RF12", "Agriturismo (art. 5, c. 2, L. 413/1991)"},
        {"RF13", "Vendite a domicilio (art. 25-bis, c. 6, D.P.R. 600/1973)"},
        {"RF14", "Rivendita beni usati, oggetti d'arte, d'antiquariato o da collezione (art. 36, D.L. 41/1995)"},
        {"RF15", "Agenzie di vendite all'asta di oggetti d'arte, antiquariato o da collezione "
                 "(art. 40-bis, D.L. 41/1995)"},
        {"RF16", "IVA per cassa P.A. (art. 6, c. 5, D.P.R. 633/1972)"},
        {"RF17", "IVA per cassa (art. 32-bis, D.L. 83/2012)"},
        {"RF18", "Altro"},
        {"RF19", "Forfettario (art. 1, c. 54-89, L. 190/2014)"},
        {"RF20", "Regime transfrontaliero di franchigia IVA (Direttiva UE 2020/285)"},
    });
    return v;
}

// Payment methods. Unlike the tax regime, the company may leave its method empty: problemi looks
// it up here only when there is one.
const QList<Voce> &modalitaPagamento()
{
    static const QList<Voce> v = voci({
        {"MP01", "Contanti"},
        {"MP02", "Assegno"},
        {"MP03", "Assegno circolare"},
        {"MP04", "Contanti presso Tesoreria"},
        {"MP05", "Bonifico"},
        {"MP06", "Vaglia cambiario"},
        {"MP07", "Bollettino bancario"},
        {"MP08", "Carta di pagamento"},
        {"MP09", "RID"},
        {"MP10", "RID utenze"},
        {"MP11", "RID veloce"},
        {"MP12", "RIBA"},
        {"MP13", "MAV"},
        {"MP14", "Quietanza erario"},
        {"MP15", "Giroconto su conti di contabilità speciale"},
        {"MP16", "Domiciliazione bancaria"},
        {"MP17", "Domiciliazione postale"},
        {"MP18", "Bollettino di c/c postale"},
        {"MP19", "SEPA Direct Debit"},
        {"MP20", "SEPA Direct Debit CORE"},
        {"MP21", "SEPA Direct Debit B2B"},
        {"MP22", "Trattenuta su somme già riscosse"},
        {"MP23", "PagoPA"},
    });
    return v;
}

// Professional funds, needed only when the invoice has a contribution. The message in problemi
// spells out the range "da TC01 a TC22", so extending the table means changing that text as well.
const QList<Voce> &tipiCassa()
{
    static const QList<Voce> v = voci({
        {"TC01", "Cassa nazionale previdenza e assistenza avvocati e procuratori legali"},
        {"TC02", "Cassa previdenza dottori commercialisti"},
        {"TC03", "Cassa previdenza e assistenza geometri"},
        {"TC04", "Cassa nazionale previdenza e assistenza ingegneri e architetti liberi professionisti"},
        {"TC05", "Cassa nazionale del notariato"},
        {"TC06", "Cassa nazionale previdenza e assistenza ragionieri e periti commerciali"},
        {"TC07", "Ente nazionale assistenza agenti e rappresentanti di commercio (ENASARCO)"},
        {"TC08", "Ente nazionale previdenza e assistenza consulenti del lavoro (ENPACL)"},
        {"TC09", "Ente nazionale previdenza e assistenza medici (ENPAM)"},
        {"TC10", "Ente nazionale previdenza e assistenza farmacisti (ENPAF)"},
        {"TC11", "Ente nazionale previdenza e assistenza veterinari (ENPAV)"},
        {"TC12", "Ente nazionale previdenza e assistenza impiegati dell'agricoltura (ENPAIA)"},
        {"TC13", "Fondo previdenza impiegati imprese di spedizione e agenzie marittime"},
        {"TC14", "Istituto nazionale previdenza giornalisti italiani (INPGI)"},
        {"TC15", "Opera nazionale assistenza orfani sanitari italiani (ONAOSI)"},
        {"TC16", "Cassa autonoma assistenza integrativa giornalisti italiani (CASAGIT)"},
        {"TC17", "Ente previdenza periti industriali e periti industriali laureati (EPPI)"},
        {"TC18", "Ente previdenza e assistenza pluricategoriale (EPAP)"},
        {"TC19", "Ente nazionale previdenza e assistenza biologi (ENPAB)"},
        {"TC20", "Ente nazionale previdenza e assistenza professione infermieristica (ENPAPI)"},
        {"TC21", "Ente nazionale previdenza e assistenza psicologi (ENPAP)"},
        {"TC22", "INPS - gestione separata"},
    });
    return v;
}

// Problemi names both codes in its message, so a new entry here must be added there too.
const QList<Voce> &tipiRitenuta()
{
    static const QList<Voce> v = voci({
        {"RT01", "Ritenuta persone fisiche"},
        {"RT02", "Ritenuta persone giuridiche"},
    });
    return v;
}

namespace {

// Reasons for payment, used when there is a withholding. The search is for a whole entry with
// exact case: "M" and "M1" are two separate reasons, and "m1" would not be found.
const QStringList &causaliPagamento()
{
    static const QStringList c = QStringLiteral("A B C D E G H I L M N O P Q R S T U V W X Y L1 M1 M2 O1 V1 ZO")
                                     .split(u' ');
    return c;
}

} // namespace

// Lists the texts that will lose characters in the file, for the user to confirm before it is
// made. It reports only and changes nothing; a shortened text does not prevent the export, unlike
// what problemi returns.
QStringList accorciati(TDC &dc)
{
    const Fattura f = leggi(dc);
    QStringList out;
    auto controlla = [&](const QString &testo, int massimo, const QString &cosa) {
        // The length is taken after conversion, with no practical limit, because conversion may
        // change the number of characters. An address giving 64 characters is reported against 60;
        // one of exactly 60 is not.
        const qsizetype n = latino(testo, std::numeric_limits<int>::max()).size();
        if (n > massimo)
            out << QStringLiteral("%1 ha %2 caratteri: nel file ne vanno al massimo %3, gli altri non saranno "
                                  "trasmessi")
                       .arg(cosa)
                       .arg(n)
                       .arg(massimo);
    };
    // A missing company or invoice header is left to problemi, which reports it as such.
    if (f.dittaPresente) {
        controlla(f.ditta.denominazione, 80, QStringLiteral("La denominazione della ditta"));
        controlla(f.ditta.indirizzo, 60, QStringLiteral("L'indirizzo della ditta"));
        controlla(f.ditta.comune, 60, QStringLiteral("La città della ditta"));
    }
    if (f.testataPresente) {
        controlla(f.cliente.denominazione, 80, QStringLiteral("La denominazione del cliente"));
        controlla(f.cliente.indirizzo, 60, QStringLiteral("L'indirizzo del cliente"));
        controlla(f.cliente.comune, 60, QStringLiteral("La città del cliente"));
    }
    return out;
}

// Everything that prevents the file, as messages for the user; an empty list means it can be
// built. Both prepara and scriviIn call it before xml. Apart from a missing invoice, no finding
// ends the search, so one pass shows all there is to mend.
QStringList problemi(TDC &dc)
{
    const Fattura f = leggi(dc);
    QStringList out;
    // Without a header there is nothing to examine, and the other checks would only add misleading
    // messages.
    if (!f.testataPresente) {
        out << QStringLiteral("Nessuna fattura da esportare");
        return out;
    }
    const QString ditta = QStringLiteral("della ditta");
    const QString cliente = QStringLiteral("del cliente");
    if (!f.dittaPresente) {
        out << QStringLiteral("Mancano i dati della ditta (Impostazioni, Dati azienda)");
    } else {
        problemiSoggetto(out, f.ditta, ditta, true);
        if (!codiceIn(f.regime, regimiFiscali()))
            out << QStringLiteral("Regime fiscale della ditta non valido");
        // The IBAN is optional: only one that is filled in can be wrong.
        if (!f.iban.isEmpty() && !problemaIban(f.iban).isEmpty())
            out << QStringLiteral("IBAN della ditta non valido (%1)").arg(problemaIban(f.iban));
        if (!f.modalita.isEmpty() && !codiceIn(f.modalita, modalitaPagamento()))
            out << QStringLiteral("Modalità di pagamento della ditta non valida");
        // Zero days is a valid term, so an absent value is told apart by giorniPresenti and not by
        // the number.
        if (f.giorniPresenti && (f.giorni < 0 || f.giorni > 999))
            out << QStringLiteral("Giorni di pagamento della ditta non validi (da 0 a 999)");
    }

    // The VAT number is not compulsory for the customer, who may have a tax code alone; the next
    // check asks an Italian customer for at least one of the two. A foreign customer without a VAT
    // number is not reported.
    problemiSoggetto(out, f.cliente, cliente, false);
    if (f.cliente.italiano() && clienteSenzaIdentificativo(f))
        out << QStringLiteral("Manca la partita IVA o il codice fiscale del cliente");
    if (f.cliente.italiano()) {
        // "0000000" stands for no recipient code, so it skips the format check and is judged
        // further down together with the certified mail address.
        const QString codice = codiceDestinatario(f);
        if (codice != QLatin1String("0000000") && !problemaCodiceDestinatario(codice).isEmpty())
            out << QStringLiteral("Codice destinatario del cliente non valido (%1)")
                       .arg(problemaCodiceDestinatario(codice));
        if (!f.pec.isEmpty() && !problemaPec(f.pec).isEmpty())
            out << QStringLiteral("PEC del cliente non valida (%1)").arg(problemaPec(f.pec));
        // A private customer may receive through the tax authority's own area; a business
        // needs its code or its certified mail.
        if (codice == QLatin1String("0000000") && f.pec.isEmpty() && !f.cliente.partitaIva.isEmpty())
            out << QStringLiteral("Manca il codice destinatario o la PEC del cliente");
    }

    if (!f.numeroPresente || f.numero <= 0)
        out << QStringLiteral("Manca il numero della fattura");
    if (!f.data.isValid())
        out << QStringLiteral("Manca la data della fattura");
    // A future date is among the problems and so stops the export; today's date, by the computer's
    // clock, is accepted.
    if (f.data.isValid() && f.data > QDate::currentDate())
        out << QStringLiteral("La data della fattura (%1) è successiva a oggi: il file potrà essere trasmesso "
                              "solo da quel giorno")
                   .arg(FormeTesto::scriviData(f.data));
    // Each line's rate, and at 0 % its nature; one message each for the whole invoice.
    bool aliquotaErrata = false, naturaMancante = false, naturaErrata = false;
    // The flags gather the outcome of all the lines: three lines at 0 % without a nature give one
    // message, not three. An invalid rate does not also count as a missing nature, and a nature on
    // a line with a rate above zero is not examined.
    for (const Riga &r : f.righe) {
        aliquotaErrata = aliquotaErrata || !aliquotaValida(r.iva);
        naturaMancante = naturaMancante || (aliquotaValida(r.iva) && r.iva == 0 && r.natura.isEmpty());
        naturaErrata = naturaErrata || (r.iva == 0 && !r.natura.isEmpty() && !codiceIn(r.natura, nature()));
    }
    if (aliquotaErrata)
        out << QStringLiteral("Percentuale IVA non valida (da 0 a 100, al massimo due decimali)");
    if (naturaMancante)
        out << QStringLiteral("Con IVA 0% occorre indicare la natura dell'operazione");
    if (naturaErrata)
        out << QStringLiteral("Natura dell'operazione non valida");
    // The rate is tested beside the amount because a contribution may come to zero, for instance 4
    // % on lines that total zero, and its fund must still be valid.
    if (!f.aliquote.contributo.zero() || f.aliquote.cassa.aliquota > 0) {
        if (!codiceIn(f.aliquote.cassa.tipo, tipiCassa()))
            out << QStringLiteral("Tipo di cassa previdenziale non valido (da TC01 a TC22)");
        if (!aliquotaValida(f.aliquote.cassa.aliquota))
            out << QStringLiteral("Aliquota del contributo non valida (da 0 a 100, al massimo due decimali)");
    }
    if (!aliquotaValida(f.ritenuta))
        out << QStringLiteral("Percentuale di ritenuta non valida (da 0 a 100, al massimo due decimali)");
    // Type and reason come with the company's data, so without a company they are not examined:
    // its absence has already been reported. With no withholding they may be empty or wrong.
    if (f.ritenuta > 0 && f.dittaPresente) {
        if (!codiceIn(f.tipoRitenuta, tipiRitenuta()))
            out << QStringLiteral("Manca il tipo di ritenuta nei dati della ditta (RT01 o RT02)");
        if (!causaliPagamento().contains(f.causalePagamento))
            out << QStringLiteral("Causale di pagamento della ritenuta non valida");
    }

    if (f.righe.isEmpty())
        out << QStringLiteral("La fattura non ha righe da trasmettere");
    if (f.righe.size() > 9999)
        out << QStringLiteral("La fattura ha troppe righe (al massimo 9999)");
    // Sizes are measured in digits before the decimal point, on the number as formatted for the
    // file, so rounding is taken into account. A quantity may have 12 of them, a price or line
    // total 11: a price of 100000000000 has 12 and is refused.
    for (const Riga &r : f.righe) {
        if (latino(r.descrizione, 1000).isEmpty())
            out << QStringLiteral("Manca la descrizione della riga %1").arg(r.numero);
        if (r.quantitaPresente && cifreIntere(decimale(std::abs(r.quantita), 2, 8)) > 12)
            out << QStringLiteral("Quantità della riga %1 troppo grande").arg(r.numero);
        if (cifreIntere(decimale(r.prezzo, 2, 8)) > 11 || cifreIntere(importo(r.totale)) > 11)
            out << QStringLiteral("Importo della riga %1 troppo grande").arg(r.numero);
    }
    if (cifreIntere(importo(f.imponibile)) > 10)
        out << QStringLiteral("Totale della fattura troppo grande");
    return out;
}

// Joins nation, identifier and progressive, as in "IT01234567897_00001.xml". Pass the progressive
// given to xml, so that name and content match.
QString nomeFile(TDC &dc, const QString &progressivo)
{
    const Fattura f = leggi(dc);
    return f.ditta.nazione + identificativo(f) + u'_' + progressivo + QStringLiteral(".xml");
}

// Counts in base 36 on five characters, digits before letters: "00009" is followed by "0000A" and
// "0000Z" by "00010". The stored value is trimmed and upper-cased first. An empty or malformed one
// starts from "00001", and so does "ZZZZZ", which has no successor of five characters.
QString progressivoSuccessivo(const QString &ultimo)
{
    static const QString cifre = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString p = ultimo.trimmed().toUpper();
    bool buono = p.size() == 5;
    for (QChar c : p)
        buono = buono && cifre.contains(c);
    if (!buono || p == QLatin1String("ZZZZZ"))
        return QStringLiteral("00001");
    // Adds one from the right: a Z (value 35) becomes 0 and carries to its left, any other
    // character goes up by one and ends the loop. "0A9ZZ" becomes "0AA00". With "ZZZZZ" excluded
    // above, the carry always finds a place to stop.
    for (qsizetype i = 4; i >= 0; --i) {
        const qsizetype v = cifre.indexOf(p[i]);
        if (v < 35) {
            p[i] = cifre[v + 1];
            break;
        }
        p[i] = u'0';
    }
    return p;
}

} // namespace FatturaElettronica

namespace FatturaElettronica {

// Reads the first row of the company table. The code is upper-cased before the comparison, so one
// stored in small letters is recognised too.
bool regimeForfettario(TDC &dc)
{
    const Lettore ditta(dc.TabellaDitta, 0);
    return ditta.testo("RegimeFiscale").toUpper() == kRegimeForfettario;
}

// `campo` is both the column read from the company table and the choice of the standard text, so
// it must be an exact column name. Under another regime the result is empty even if the company
// has stored a legend.
QString legendaForfettario(TDC &dc, const QString &campo)
{
    if (!regimeForfettario(dc))
        return {};
    const Lettore ditta(dc.TabellaDitta, 0);
    const QString testo = ditta.testo(campo.toUtf8().constData());
    // The company's own wording wins; the standard legend is used only when that column is empty.
    if (!testo.isEmpty())
        return testo;
    return campo == u"LegendaRitenutaForfettario" ? kLegendaRitenutaForfettario : kLegendaForfettario;
}

} // namespace FatturaElettronica
