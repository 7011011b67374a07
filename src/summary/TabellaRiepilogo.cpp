// SPDX-License-Identifier: GPL-3.0-or-later
#include "summary/TabellaRiepilogo.h"

#include "modulodati/Documenti.h"
#include "modulodati/TDC.h"
#include "platform/FormeTesto.h"
#include "summary/CostruzioneRiepilogo.h"

#include <QDir>
#include <cmath>
#include <functional>
#include <map>

namespace Riepilogo {

namespace {

// Whole cents, as the summary rounds each amount.
qint64 centesimi(double valore)
{
    // The second rounding is needed because a two-decimal double times 100 can fall just short of
    // the whole number: 1.15 * 100 gives 114.99999999999999, which a plain cast would turn into
    // 114 cents.
    return std::llround(FormeTesto::arrotonda(valore, 2) * 100);
}

// The sign is written apart from the digits because whole division loses it below one unit: -50
// splits into 0 and 50 and still has to read as minus zero and fifty cents. The remainder is
// padded to two digits, so 5 cents end in "05".
QString importo(qint64 c)
{
    const qint64 a = c < 0 ? -c : c;
    return QStringLiteral("%1%2%3%4")
        .arg(c < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(FormeTesto::separatoreDecimale())
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// Only text holding a separator, a quote or a line break is quoted, with its inner quotes doubled:
// Bar "Sole"; Roma becomes "Bar ""Sole""; Roma".
QString campoCsv(const QString &testo)
{
    if (!testo.contains(u';') && !testo.contains(u'"') && !testo.contains(u'\n') && !testo.contains(u'\r'))
        return testo;
    QString t = testo;
    t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

// Running amounts in whole cents: adding them is exact, so a total equals the sum of the rounded
// rows it covers.
struct Somme
{
    qint64 imponibile = 0, iva = 0, ritenuta = 0, totale = 0, acconto = 0, netto = 0;
    Somme &operator+=(const Somme &a)
    {
        imponibile += a.imponibile;
        iva += a.iva;
        ritenuta += a.ritenuta;
        totale += a.totale;
        acconto += a.acconto;
        netto += a.netto;
        return *this;
    }
};

} // namespace

QByteArray inCsv(const TDC &dc)
{
    const Table &t = dc.TabellaFattureReport;
    const auto testo = [&](int riga, const QString &campo) {
        const int c = t.fieldIndex(campo);
        return c < 0 ? QString() : valueText(t.fields()[c], t.rowAt(riga)[size_t(c)]);
    };
    // Numbers are read back from the cell's text; text that leggiNumero cannot read counts as 0
    // and does not stop the export.
    const auto numero = [&](int riga, const QString &campo) {
        return FormeTesto::leggiNumero(testo(riga, campo)).value_or(0);
    };

    QStringList righe;
    // Invoices and totals alike are written through here, which gives them the same twelve fields.
    // The order of `campi` must match the header row below.
    const auto riga = [&](const QString &tipo, const QString &documento, const QString &num, const QString &data,
                          const QString &cliente, const QString &aliquota, const Somme &s) {
        const QStringList campi = {tipo,           documento,           num,
                                   data,           cliente,             aliquota,
                                   importo(s.imponibile), importo(s.iva), importo(s.ritenuta),
                                   importo(s.totale), importo(s.acconto), importo(s.netto)};
        QStringList fuori;
        for (const QString &c : campi)
            fuori << campoCsv(c);
        righe << fuori.join(u';');
    };
    righe << QStringLiteral("Riga;Documento;Numero;Data;Cliente;Aliquota IVA;Imponibile;IVA;Ritenuta;Totale;Acconto;"
                            "Netto");

    Somme totale;
    Somme cliente;
    QString clienteCorrente;
    // By rate, highest first.
    std::map<double, Somme, std::greater<>> perAliquota;
    for (int r = 0; r < t.rowCount(); ++r) {
        const QString nome = testo(r, QStringLiteral("Denominazione"));
        // A customer ends where the name changes from one row to the next, so the rows of one
        // customer must be adjacent: names A, A, B, A would give three totals. The first row has
        // no earlier customer to close.
        if (r > 0 && nome != clienteCorrente) {
            riga(QStringLiteral("Totale cliente"), {}, {}, {}, clienteCorrente, {}, cliente);
            cliente = {};
        }
        clienteCorrente = nome;
        Somme s;
        s.imponibile = centesimi(numero(r, QStringLiteral("ImportoTotale")));
        const QList<AliquotaRiga> aliquote = aliquoteRiga(t, r);
        // Each rate's tax is rounded to the cent before it is added, so the invoice's tax is the
        // sum of its rounded parts.
        for (const AliquotaRiga &a : aliquote)
            s.iva += centesimi(a.imposta.valore());
        // The withholding as the index keeps it, or on the whole taxable amount for a row
        // written before it kept it.
        s.ritenuta = testo(r, QStringLiteral("ImportoRitenuta")).isEmpty()
                         ? centesimi(double(s.imponibile) / 100 * numero(r, QStringLiteral("Ritenuta")) / 100)
                         : centesimi(numero(r, QStringLiteral("ImportoRitenuta")));
        // Worked in cents: taxable 100000 and tax 22000 give a total of 122000; less a withholding
        // of 20000 and an advance of 10000, the net is 92000.
        s.totale = s.imponibile + s.iva;
        s.acconto = centesimi(numero(r, QStringLiteral("Acconto")));
        s.netto = s.totale - s.ritenuta - s.acconto;
        // An invoice of several rates names them all, and is split across them below. The rows
        // of credit notes hold their amounts already negative.
        QStringList testiAliquote;
        for (const AliquotaRiga &a : aliquote)
            testiAliquote << FormeTesto::scriviNumero(a.aliquota);
        const bool nota = testo(r, QStringLiteral("TipoDocumento")) == Documenti::kNotaDiCredito;
        riga(QStringLiteral("Fattura"), nota ? QStringLiteral("NC") : QStringLiteral("Fattura"),
             testo(r, QStringLiteral("Fattura")), testo(r, QStringLiteral("Data")), nome,
             testiAliquote.join(QStringLiteral(" / ")), s);
        cliente += s;
        totale += s;
        // With a single rate the whole invoice goes to that rate, advance included. With several,
        // each part brings its own taxable amount, tax and withholding, while its advance stays 0
        // and its net is taken before the advance. A row without rates adds nothing here.
        if (aliquote.size() == 1) {
            perAliquota[aliquote.first().aliquota] += s;
        } else {
            for (const AliquotaRiga &a : aliquote) {
                Somme parte;
                parte.imponibile = centesimi(a.imponibile.valore());
                parte.iva = centesimi(a.imposta.valore());
                parte.ritenuta = centesimi(a.ritenuta.valore());
                parte.totale = parte.imponibile + parte.iva;
                parte.netto = parte.totale - parte.ritenuta;
                perAliquota[a.aliquota] += parte;
            }
        }
    }
    // The loop closes a customer only on meeting the next one, so the last is closed here. An
    // empty table skips this and gives just the header and a "Totale" row of zeros.
    if (t.rowCount() > 0)
        riga(QStringLiteral("Totale cliente"), {}, {}, {}, clienteCorrente, {}, cliente);
    riga(QStringLiteral("Totale"), {}, {}, {}, {}, {}, totale);
    for (const auto &[aliquota, somme] : perAliquota)
        riga(QStringLiteral("Totale aliquota"), {}, {}, {}, {}, FormeTesto::scriviNumero(aliquota), somme);

    // The join puts line ends only between rows, so the last row gets its own.
    return QByteArray("\xEF\xBB\xBF") + righe.join(QStringLiteral("\r\n")).toUtf8() + QByteArray("\r\n");
}

bool esportaCsv(const TDC &dc, const QString &percorso, QString *errore, FileAtomico::Accesso accesso)
{
    FileAtomico file(percorso, accesso);
    // An empty path fails before any attempt to open, with the same error text. The caller may
    // pass a null `errore` and rely on the result alone.
    if (percorso.isEmpty() || !file.apri()) {
        if (errore)
            *errore = QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(percorso));
        return false;
    }
    const QByteArray dati = inCsv(dc);
    // A short write counts as a failure and skips conferma(); either failure cancels the writing.
    if (file.write(dati) != dati.size() || !file.conferma()) {
        file.cancelWriting();
        if (errore)
            *errore = QStringLiteral("Stream write error");
        return false;
    }
    return true;
}

} // namespace Riepilogo
