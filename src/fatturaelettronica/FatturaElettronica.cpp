// SPDX-License-Identifier: GPL-3.0-or-later
#include "fatturaelettronica/FatturaElettronica.h"

#include "data/TDC.h"
#include "fatturaelettronica/Identificativi.h"
#include "platform/TextForms.h"
#include "wizard/Importi.h"

#include <limits>
#include <QBuffer>
#include <QDate>
#include <QHash>
#include <QXmlStreamWriter>
#include <cmath>

using Importi::Centesimi;
using namespace Identificativi;

namespace FatturaElettronica {

namespace {

const QString kItalia = QStringLiteral("IT");

// --- Texts --------------------------------------------------------------------------------

// The format takes only Basic Latin and Latin-1 in its texts: the other Windows-1252
// characters become their nearest plain form, control characters blanks.
QString latino(const QString &testo, int massimo)
{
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
        if (u < 0x20 || (u >= 0x7F && u <= 0xA0))
            out.append(u' ');
        else if (u <= 0xFF)
            out.append(c);
        else
            out.append(sostituti.value(u, QStringLiteral("?")));
    }
    return out.simplified().left(massimo).trimmed();
}

// Basic Latin only (units of measure, progressive): accents dropped.
QString ascii(const QString &testo, int massimo)
{
    QString out;
    for (QChar c : latino(testo, massimo).normalized(QString::NormalizationForm_D))
        if (c.unicode() < 0x80)
            out.append(c);
    return out.left(massimo).trimmed();
}

// --- Numbers ------------------------------------------------------------------------------

// A stored number as a plain decimal with a dot: the program's own rounding (15 significant
// digits, half away from zero) at `massimo` decimals, trailing zeros dropped down to `minimo`.
QString decimale(double valore, int minimo, int massimo)
{
    if (!std::isfinite(valore))
        valore = 0;
    QString out = TextForms::formatFixed(valore, massimo).replace(TextForms::decimalSeparator(), u'.');
    const qsizetype punto = out.indexOf(u'.');
    if (punto < 0)
        return out;
    qsizetype fine = out.size();
    while (fine - punto - 1 > minimo && out[fine - 1] == u'0')
        --fine;
    out.truncate(fine - punto - 1 == 0 ? punto : fine);
    return out;
}

QString importo(const Centesimi &c) { return c.testo().replace(TextForms::decimalSeparator(), u'.'); }

// Whole digits before the point, sign aside.
int cifreIntere(const QString &numero)
{
    const qsizetype punto = numero.indexOf(u'.');
    return int((punto < 0 ? numero.size() : punto) - (numero.startsWith(u'-') ? 1 : 0));
}

// A percentage times an amount, rounded half away from zero to cents.
Centesimi percentuale(const Centesimi &base, double aliquota)
{
    return Centesimi::prodotto(importo(base), decimale(aliquota, 0, 8) + QStringLiteral("e-2")).value_or(Centesimi());
}

// A rate of the format: 0 to 100 with at most two decimals.
bool aliquotaValida(double v)
{
    return std::isfinite(v) && v >= 0 && v <= 100 && decimale(v, 2, 8).size() - decimale(v, 2, 8).indexOf(u'.') == 3;
}

// --- The data read from the tables ------------------------------------------------------

struct Riga
{
    int numero = 0; // in the table, from 1
    QString descrizione;
    bool quantitaPresente = false;
    double quantita = 0;
    double prezzo = 0;
    QString misura;
    Centesimi totale;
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

Soggetto leggiSoggetto(const Lettore &l)
{
    Soggetto s;
    s.denominazione = l.testo("Denominazione");
    s.codiceFiscale = normalizza(l.testo("CodiceFiscale"));
    s.partitaIva = normalizza(l.testo("PartitaIVA"));
    s.indirizzo = l.testo("Indirizzo");
    s.comune = l.testo("Città");
    s.cap = normalizza(l.testo("CAP"));
    s.provincia = normalizza(l.testo("Provincia"));
    s.nazione = normalizza(l.testo("Nazione"));
    if (s.nazione.isEmpty())
        s.nazione = kItalia;
    return s;
}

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
    QList<Riga> righe; // those written: not empty
    bool righeTroppoGrandi = false;
    Centesimi imponibile;
};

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
    if (const Value *v = testata.valore("Data"); v && !v->null)
        f.data = TextForms::daysToDate(v->number);
    f.commenti = testata.testo("Commenti");

    Table &righe = dc.TabellaArticoliInFattura;
    for (int r = 0; r < righe.rowCount(); ++r) {
        const Lettore l(righe, r);
        Riga riga;
        riga.numero = r + 1;
        const QString nome = l.testo("Nome");
        const QString descrizione = l.testo("Descrizione");
        riga.descrizione = nome.isEmpty() || descrizione.isEmpty() ? nome + descrizione
                                                                     : nome + QStringLiteral(" - ") + descrizione;
        riga.quantitaPresente = !l.nullo("Quantita");
        riga.quantita = l.numero("Quantita");
        riga.prezzo = l.numero("Prezzo");
        riga.misura = l.testo("Misura");
        riga.totale = Centesimi::daValore(l.numero("Importo"));
        if (latino(riga.descrizione, 1000).isEmpty() && riga.totale.zero())
            continue;
        f.imponibile += riga.totale;
        f.righe << riga;
    }
    return f;
}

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
    if (!f.cliente.italiano())
        return QStringLiteral("XXXXXXX");
    return f.codiceDestinatario.isEmpty() ? QStringLiteral("0000000") : f.codiceDestinatario;
}

// The VAT number of a foreign party without the country prefix it is often typed with.
QString partitaIvaEstera(const Soggetto &s)
{
    QString p = s.partitaIva;
    if (p.startsWith(s.nazione) && p.size() > 2)
        p = p.mid(2);
    return p;
}

void problemiSoggetto(QStringList &out, const Soggetto &s, const QString &chi, bool partitaIvaObbligatoria)
{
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
    if (latino(s.denominazione, 80).isEmpty())
        out << QStringLiteral("Manca la denominazione %1").arg(chi);
    problema(QStringLiteral("Nazione"), problemaNazione(s.nazione));
    if (s.italiano()) {
        if (!s.partitaIva.isEmpty())
            problema(QStringLiteral("Partita IVA"), problemaPartitaIva(s.partitaIva));
        else if (partitaIvaObbligatoria)
            out << QStringLiteral("Manca la partita IVA %1").arg(chi);
        if (!s.codiceFiscale.isEmpty())
            problema(QStringLiteral("Codice fiscale"), problemaCodiceFiscale(s.codiceFiscale));
    } else if (!s.partitaIva.isEmpty()) {
        const QString p = partitaIvaEstera(s);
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
    if (s.italiano()) {
        if (s.cap.isEmpty())
            out << QStringLiteral("Manca il CAP %1").arg(chi);
        else
            problema(QStringLiteral("CAP"), problemaCap(s.cap));
        if (!s.provincia.isEmpty())
            problema(QStringLiteral("Provincia"), problemaProvincia(s.provincia));
    }
}

QString modalita(const Fattura &f)
{
    if (!f.modalita.isEmpty())
        return f.modalita;
    return f.iban.isEmpty() ? QStringLiteral("MP01") : QStringLiteral("MP05");
}

bool conPagamento(const Fattura &f) { return !f.iban.isEmpty() || f.giorniPresenti; }

QList<Voce> voci(std::initializer_list<std::pair<const char *, const char *>> lista)
{
    QList<Voce> out;
    for (const auto &[codice, descrizione] : lista)
        out << Voce{QString::fromUtf8(codice), QString::fromUtf8(descrizione)};
    return out;
}

} // namespace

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

const QList<Voce> &tipiRitenuta()
{
    static const QList<Voce> v = voci({
        {"RT01", "Ritenuta persone fisiche"},
        {"RT02", "Ritenuta persone giuridiche"},
    });
    return v;
}

namespace {

const QStringList &causaliPagamento()
{
    static const QStringList c = QStringLiteral("A B C D E G H I L M N O P Q R S T U V W X Y L1 M1 M2 O1 V1 ZO")
                                     .split(u' ');
    return c;
}

} // namespace

QStringList accorciati(TDC &dc)
{
    const Fattura f = leggi(dc);
    QStringList out;
    auto controlla = [&](const QString &testo, int massimo, const QString &cosa) {
        const qsizetype n = latino(testo, std::numeric_limits<int>::max()).size();
        if (n > massimo)
            out << QStringLiteral("%1 ha %2 caratteri: nel file ne vanno al massimo %3, gli altri non saranno "
                                  "trasmessi")
                       .arg(cosa)
                       .arg(n)
                       .arg(massimo);
    };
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

QStringList problemi(TDC &dc)
{
    const Fattura f = leggi(dc);
    QStringList out;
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
        if (!f.iban.isEmpty() && !problemaIban(f.iban).isEmpty())
            out << QStringLiteral("IBAN della ditta non valido (%1)").arg(problemaIban(f.iban));
        if (!f.modalita.isEmpty() && !codiceIn(f.modalita, modalitaPagamento()))
            out << QStringLiteral("Modalità di pagamento della ditta non valida");
        if (f.giorniPresenti && (f.giorni < 0 || f.giorni > 999))
            out << QStringLiteral("Giorni di pagamento della ditta non validi (da 0 a 999)");
    }

    problemiSoggetto(out, f.cliente, cliente, false);
    if (f.cliente.italiano() && clienteSenzaIdentificativo(f))
        out << QStringLiteral("Manca la partita IVA o il codice fiscale del cliente");
    if (f.cliente.italiano()) {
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
    if (!aliquotaValida(f.iva))
        out << QStringLiteral("Percentuale IVA non valida (da 0 a 100, al massimo due decimali)");
    else if (f.iva == 0 && f.natura.isEmpty())
        out << QStringLiteral("Con IVA 0% occorre indicare la natura dell'operazione");
    else if (f.iva == 0 && !codiceIn(f.natura, nature()))
        out << QStringLiteral("Natura dell'operazione non valida");
    if (!aliquotaValida(f.ritenuta))
        out << QStringLiteral("Percentuale di ritenuta non valida (da 0 a 100, al massimo due decimali)");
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

QString identificativo(const Fattura &f)
{
    return f.ditta.partitaIva.isEmpty() ? f.ditta.codiceFiscale : partitaIvaEstera(f.ditta);
}

QString nomeFile(TDC &dc, const QString &progressivo)
{
    const Fattura f = leggi(dc);
    return f.ditta.nazione + identificativo(f) + u'_' + progressivo + QStringLiteral(".xml");
}

QString progressivoSuccessivo(const QString &ultimo)
{
    static const QString cifre = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString p = ultimo.trimmed().toUpper();
    bool buono = p.size() == 5;
    for (QChar c : p)
        buono = buono && cifre.contains(c);
    if (!buono || p == QLatin1String("ZZZZZ"))
        return QStringLiteral("00001");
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

namespace {

class Scrittore
{
public:
    explicit Scrittore(QXmlStreamWriter &w) : m_w(w) {}
    void apri(const char *nome) { m_w.writeStartElement(QString::fromLatin1(nome)); }
    void chiudi() { m_w.writeEndElement(); }
    void campo(const char *nome, const QString &valore) { m_w.writeTextElement(QString::fromLatin1(nome), valore); }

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
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    Scrittore s(w);

    w.writeStartDocument();
    w.writeNamespace(QStringLiteral("http://www.w3.org/2000/09/xmldsig#"), QStringLiteral("ds"));
    w.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    const QString ns = QStringLiteral("http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2");
    w.writeNamespace(ns, QStringLiteral("p"));
    w.writeStartElement(ns, QStringLiteral("FatturaElettronica"));
    w.writeAttribute(QStringLiteral("versione"), QStringLiteral("FPR12"));

    // --- Header ---
    s.apri("FatturaElettronicaHeader");
    s.apri("DatiTrasmissione");
    s.idFiscale("IdTrasmittente", f.ditta.nazione, identificativo(f));
    s.campo("ProgressivoInvio", ascii(progressivo, 10));
    s.campo("FormatoTrasmissione", QStringLiteral("FPR12"));
    const QString codice = codiceDestinatario(f);
    s.campo("CodiceDestinatario", codice);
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
    const Centesimi imposta = percentuale(f.imponibile, f.iva);
    const Centesimi ritenuta = percentuale(f.imponibile, f.ritenuta);
    Centesimi totale = f.imponibile;
    totale += imposta;

    s.apri("FatturaElettronicaBody");
    s.apri("DatiGenerali");
    s.apri("DatiGeneraliDocumento");
    s.campo("TipoDocumento", QStringLiteral("TD01"));
    s.campo("Divisa", QStringLiteral("EUR"));
    s.campo("Data", f.data.toString(QStringLiteral("yyyy-MM-dd")));
    s.campo("Numero", QString::number(f.numero));
    if (f.ritenuta > 0) {
        s.apri("DatiRitenuta");
        s.campo("TipoRitenuta", f.tipoRitenuta);
        s.campo("ImportoRitenuta", importo(ritenuta));
        s.campo("AliquotaRitenuta", decimale(f.ritenuta, 2, 2));
        s.campo("CausalePagamento", f.causalePagamento);
        s.chiudi();
    }
    if (f.bollo > 0) {
        s.apri("DatiBollo");
        s.campo("BolloVirtuale", QStringLiteral("SI"));
        s.campo("ImportoBollo", decimale(f.bollo, 2, 2));
        s.chiudi();
    }
    s.campo("ImportoTotaleDocumento", importo(totale));
    // The comments, in pieces of the format's length.
    const QString commenti = latino(f.commenti, 200 * 20);
    for (qsizetype i = 0; i < commenti.size(); i += 200)
        if (const QString pezzo = commenti.mid(i, 200).trimmed(); !pezzo.isEmpty())
            s.campo("Causale", pezzo);
    s.chiudi();
    s.chiudi(); // DatiGenerali

    s.apri("DatiBeniServizi");
    int numeroLinea = 0;
    const QString aliquota = decimale(f.iva, 2, 2);
    const bool natura = f.iva == 0;
    for (const Riga &r : f.righe) {
        s.apri("DettaglioLinee");
        s.campo("NumeroLinea", QString::number(++numeroLinea));
        s.campo("Descrizione", latino(r.descrizione, 1000));
        // The format has no negative quantity: the sign goes to the price.
        double prezzo = r.prezzo;
        if (r.quantitaPresente) {
            s.campo("Quantita", decimale(std::abs(r.quantita), 2, 8));
            if (r.quantita < 0)
                prezzo = -prezzo;
        } else {
            prezzo = r.totale.valore();
        }
        if (const QString misura = ascii(r.misura, 10); !misura.isEmpty())
            s.campo("UnitaMisura", misura);
        s.campo("PrezzoUnitario", decimale(prezzo, 2, 8));
        s.campo("PrezzoTotale", importo(r.totale));
        s.campo("AliquotaIVA", aliquota);
        if (f.ritenuta > 0)
            s.campo("Ritenuta", QStringLiteral("SI"));
        if (natura)
            s.campo("Natura", f.natura);
        s.chiudi();
    }
    s.apri("DatiRiepilogo");
    s.campo("AliquotaIVA", aliquota);
    if (natura)
        s.campo("Natura", f.natura);
    s.campo("ImponibileImporto", importo(f.imponibile));
    s.campo("Imposta", importo(imposta));
    s.campo("EsigibilitaIVA", QStringLiteral("I"));
    s.chiudi();
    s.chiudi(); // DatiBeniServizi

    if (conPagamento(f)) {
        Centesimi netto = totale;
        netto += Centesimi::daDecimale(QStringLiteral("-") + importo(ritenuta)).value_or(Centesimi());
        s.apri("DatiPagamento");
        s.campo("CondizioniPagamento", QStringLiteral("TP02"));
        s.apri("DettaglioPagamento");
        s.campo("ModalitaPagamento", modalita(f));
        if (f.giorniPresenti) {
            s.campo("DataRiferimentoTerminiPagamento", f.data.toString(QStringLiteral("yyyy-MM-dd")));
            s.campo("GiorniTerminiPagamento", QString::number(f.giorni));
            s.campo("DataScadenzaPagamento", f.data.addDays(f.giorni).toString(QStringLiteral("yyyy-MM-dd")));
        }
        s.campo("ImportoPagamento", importo(netto));
        if (!f.iban.isEmpty())
            s.campo("IBAN", f.iban);
        s.chiudi();
        s.chiudi();
    }
    s.chiudi(); // FatturaElettronicaBody
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

} // namespace FatturaElettronica
