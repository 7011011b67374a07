// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the data folder of a business some years in, with the program's own table writer,
// for the start-up benchmark: 1,000 customers, 500 articles, the company, and this year's
// index of 10,000 invoices with their files in Fatture/ (one to three lines each; the last
// invoice, the one shown last, has 50).
//   velbora_dati_avvio FOLDER
#include "archive/IndiceAnno.h"
#include "modulodati/TDC.h"
#include "wizard/FileFattura.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <cstdio>
#include <random>

namespace {

constexpr int kClienti = 1000;
constexpr int kArticoli = 500;
constexpr int kFatture = 10000;
// Only the invoice numbered kFatture gets this many lines; the others draw one to three.
constexpr int kRigheUltima = 50;

// Writes a text into the row being edited, so it is called between append() and post(). The field
// name is decoded as UTF-8 because names such as "Città" hold an accented letter.
void imposta(Table &t, const char *campo, const QString &valore)
{
    t.fieldByName(QString::fromUtf8(campo)).setAsString(valore);
}

void imposta(Table &t, const char *campo, double valore)
{
    t.fieldByName(QString::fromUtf8(campo)).setAsFloat(valore);
}

// Builds the name from the index alone, so an invoice that draws customer i carries exactly the
// name written in row i of the customer table. Trade and family repeat together every 24 indexes,
// and the number at the end keeps the names distinct: 25 gives "Tipografia Cattaneo 25 s.r.l.".
QString nomeCliente(int i)
{
    // The moduli in the return line, 12 here and 8 for the trades, must match the lengths of these
    // arrays; a larger modulus would read past the end.
    static const char *const famiglie[] = {"Bassi", "Cattaneo", "Donati", "Esposito", "Fabbri", "Guerra",
                                           "Leone", "Marchetti", "Negri", "Orlando", "Pellegrini", "Sala"};
    static const char *const mestieri[] = {"Carpenteria", "Tipografia", "Serramenti", "Trasporti",
                                           "Ceramiche", "Impianti elettrici", "Vivai", "Autofficina"};
    return QStringLiteral("%1 %2 %3 s.r.l.").arg(QString::fromUtf8(mestieri[i % 8]), QString::fromUtf8(famiglie[i % 12])).arg(i);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    // The paths below are made by plain concatenation, so the folder must end with a slash.
    const QString cartella = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + u'/';
    QDir().mkpath(cartella + QStringLiteral("Data"));
    QDir().mkpath(cartella + QStringLiteral("Fatture"));
    TDC dc(cartella);
    // A fixed seed makes each run draw the same prices, customers and lines. The draws come from
    // one sequence, so adding, removing or moving a call to rng() changes everything drawn after
    // it.
    std::mt19937 rng(2005);

    Table &ditta = dc.TabellaDitta;
    ditta.append();
    imposta(ditta, "Denominazione", QStringLiteral("Officina Rossi di Mario Rossi"));
    imposta(ditta, "PartitaIVA", QStringLiteral("01234567897"));
    imposta(ditta, "Indirizzo", QStringLiteral("Via Roma 1"));
    imposta(ditta, "Città", QStringLiteral("Bologna"));
    imposta(ditta, "CAP", QStringLiteral("40121"));
    imposta(ditta, "Provincia", QStringLiteral("BO"));
    ditta.post();
    ditta.saveToFile(cartella + QStringLiteral("Data/Ditta.DAT"));

    Table &clienti = dc.TabellaClienti;
    for (int i = 0; i < kClienti; ++i) {
        clienti.append();
        imposta(clienti, "Denominazione", nomeCliente(i));
        // Eleven digits, different for each customer: from 10000000000 for the first to
        // 10007911081 for i = 999.
        imposta(clienti, "PartitaIVA", QStringLiteral("%1").arg(10000000000LL + i * 7919LL));
        imposta(clienti, "Indirizzo", QStringLiteral("Via Garibaldi %1").arg(i % 200 + 1));
        imposta(clienti, "Città", QStringLiteral("Modena"));
        imposta(clienti, "CAP", QStringLiteral("41121"));
        imposta(clienti, "Provincia", QStringLiteral("MO"));
        imposta(clienti, "IndirizzoMail", QStringLiteral("amministrazione%1@esempio.it").arg(i));
        clienti.post();
    }
    clienti.saveToFile(cartella + QStringLiteral("Data/Clienti.DAT"));

    Table &articoli = dc.TabellaArticoli;
    for (int i = 0; i < kArticoli; ++i) {
        articoli.append();
        // Padded to four digits, as in ART0007. The invoice lines below build their article names
        // in the same way, so that they name articles of this table.
        imposta(articoli, "Nome", QStringLiteral("ART%1").arg(i, 4, 10, QLatin1Char('0')));
        imposta(articoli, "Descrizione",
                QStringLiteral("Lavorazione meccanica di precisione, serie %1, compresi materiali e trasporto").arg(i));
        imposta(articoli, "Misura", QStringLiteral("pz"));
        // Drawn in whole cents, from 0.00 to 999.99.
        imposta(articoli, "Prezzo", double(rng() % 100000) / 100.0);
        articoli.post();
    }
    articoli.saveToFile(cartella + QStringLiteral("Data/Articoli.DAT"));

    // This year's index: the one start-up reads.
    const int anno = QDate::currentDate().year();
    Table &indice = dc.TabellaFatture;
    Table &testata = dc.TabellaClienteInFattura;
    Table &righe = dc.TabellaArticoliInFattura;
    for (int n = 1; n <= kFatture; ++n) {
        const QString cliente = nomeCliente(int(rng() % kClienti));
        // Spreads the invoices evenly over 365 days in number order, about 27 a day: n = 1 falls
        // on 1 January, and n = 10000 gives 9999 * 365 / 10000 = 364 days later, 31 December in a
        // common year.
        const QDate data = QDate(anno, 1, 1).addDays(qint64(n - 1) * 365 / kFatture);
        // The same two tables serve every invoice. Without emptying them, each pair of files would
        // also hold the rows of the invoices before it.
        testata.emptyTable();
        righe.emptyTable();
        // The last invoice takes its fixed count without a draw.
        const int numeroRighe = n == kFatture ? kRigheUltima : 1 + int(rng() % 3);
        double totale = 0;
        for (int r = 0; r < numeroRighe; ++r) {
            // Quantity from 1 to 10, price from 0.00 to 499.99.
            const double quantita = 1 + rng() % 10, prezzo = double(rng() % 50000) / 100.0;
            righe.append();
            imposta(righe, "Nome", QStringLiteral("ART%1").arg(int(rng() % kArticoli), 4, 10, QLatin1Char('0')));
            imposta(righe, "Descrizione", QStringLiteral("Lavorazione meccanica di precisione, riga %1").arg(r + 1));
            imposta(righe, "Quantita", quantita);
            imposta(righe, "Misura", QStringLiteral("pz"));
            imposta(righe, "Prezzo", prezzo);
            imposta(righe, "Valuta", QStringLiteral("€."));
            imposta(righe, "Importo", quantita * prezzo);
            righe.post();
            totale += quantita * prezzo;
        }
        testata.append();
        imposta(testata, "Denominazione", cliente);
        imposta(testata, "Indirizzo", QStringLiteral("Via Garibaldi 7"));
        imposta(testata, "Città", QStringLiteral("Modena"));
        imposta(testata, "CAP", QStringLiteral("41121"));
        imposta(testata, "Provincia", QStringLiteral("MO"));
        imposta(testata, "IVA", 22.0);
        imposta(testata, "Ritenuta", 0.0);
        imposta(testata, "Acconto", 0.0);
        // Number and date go through fieldByName() directly, since imposta() takes only text and
        // floating-point values.
        testata.fieldByName(QStringLiteral("Numero")).setAsInteger(n);
        testata.fieldByName(QStringLiteral("Data")).setAsDate(data);
        testata.post();
        // Both files of an invoice share this base path, made from its number, customer and date;
        // only the extension tells the header (.cft) from the lines (.aft).
        const QString base = FileFattura::percorsoBase(cartella, n, cliente, data);
        testata.saveToFile(base + QStringLiteral(".cft"));
        righe.saveToFile(base + QStringLiteral(".aft"));

        // The index row repeats the number, date and customer that went into the file names, so
        // all three must stay the same values in both places.
        indice.append();
        indice.fieldByName(QStringLiteral("Fattura")).setAsInteger(n);
        indice.fieldByName(QStringLiteral("Data")).setAsDate(data);
        imposta(indice, "Denominazione", cliente);
        // The lines' sum plus 22% tax: 37.50 becomes 45.75. The factor goes with the 22.0 written
        // in the IVA fields here and in the header.
        imposta(indice, "ImportoTotale", totale * 1.22);
        imposta(indice, "IVA", 22.0);
        imposta(indice, "Ritenuta", 0.0);
        imposta(indice, "Acconto", 0.0);
        indice.post();
    }
    // The index grows in memory through the whole loop and is written once, under the year used
    // for the dates.
    indice.saveToFile(IndiceAnno::percorsoIndice(cartella, QString::number(anno)));
    return 0;
}
