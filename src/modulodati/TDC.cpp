// SPDX-License-Identifier: GPL-3.0-or-later
#include "modulodati/TDC.h"

#include "platform/Errore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

FieldDef campoTesto(const char *name, int size) { return FieldDef::string(QString::fromUtf8(name), size); }
FieldDef campoTipizzato(const char *name, FieldType type, const QString &label = {})
{
    return FieldDef::ofType(QString::fromUtf8(name), type, label);
}

} // namespace

TDC::TDC(const QString &cartellaProgramma, QObject *parent) : QObject(parent), m_cartella(cartellaProgramma)
{
    setObjectName(QStringLiteral("DC"));
    TabellaDitta.setFields(campiDitta());
    TabellaClienti.setFields(campiClienti());
    TabellaArticoli.setFields(campiArticoli());
    TabellaClienteInFattura.setFields(campiClienteInFattura());
    TabellaArticoliInFattura.setFields(campiArticoliInFattura());
    TabellaFatture.setFields(campiFatture());
    TabellaFattureReport.setFields(campiFatture());

    // Files written before the electronic invoice lack its fields: they load as before and
    // gain the missing fields, empty, so every field the program names exists.
    completaDopoCaricamento(TabellaDitta, campiDitta());
    completaDopoCaricamento(TabellaClienti, campiClienti());
    completaDopoCaricamento(TabellaClienteInFattura, campiClienteInFattura());
    // Likewise the rate of each line and the VAT of each invoice in the year index: a file
    // without them reads as a single-rate invoice. (The article register completes its own
    // when its dialog loads it.) An older year index gains the document type as well, so that
    // a credit note can be filed in it.
    completaDopoCaricamento(TabellaArticoliInFattura, campiArticoliInFattura());
    completaDopoCaricamento(TabellaFatture, campiFatture());
}

void TDC::completaDopoCaricamento(Table &tabella, const QList<FieldDef> &campi)
{
    connect(&tabella, &Table::structureChanged, this, [&tabella, campi] { completaCampi(tabella, campi); });
}

bool TDC::completaCampi(Table &tabella, const QList<FieldDef> &campi)
{
    bool aggiunti = false;
    for (const FieldDef &d : campi) {
        if (tabella.fieldIndex(d.name) < 0) {
            tabella.addField(d);
            aggiunti = true;
        }
    }
    if (aggiunti)
        emit tabella.structureChanged(); // viewers see the new fields; nothing is missing now
    return aggiunti;
}

void TDC::DataModuleCreate()
{
    const QString path = m_cartella + QStringLiteral("Data/Ditta.DAT");
    if (QFileInfo::exists(path))
        caricaArchivio(TabellaDitta, path, campiDitta());
}

void TDC::caricaArchivio(Table &tabella, const QString &percorso, const QList<FieldDef> &campi)
{
    try {
        SaveFormat.load(tabella, percorso);
    } catch (const Errore &e) {
        ripristinaCampi(tabella, campi);
        m_danneggiati.insert(QDir::cleanPath(percorso));
        throw Errore(QStringLiteral("Il file %1 è danneggiato (%2): sono disponibili solo i dati letti prima del "
                                    "danno.\nAl primo salvataggio il file danneggiato sarà conservato a parte, "
                                    "senza modifiche")
                         .arg(QDir::toNativeSeparators(percorso), e.messaggio()));
    }
}

QString TDC::salvaArchivio(const Table &tabella, const QString &percorso)
{
    QString nota;
    if (m_danneggiati.contains(QDir::cleanPath(percorso))) {
        if (QFileInfo::exists(percorso)) {
            QString copia = percorso + QStringLiteral(".illeggibile");
            for (int n = 2; QFileInfo::exists(copia); ++n)
                copia = percorso + QStringLiteral(".illeggibile.%1").arg(n);
            if (!QFile::rename(percorso, copia))
                throw Errore(QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(copia)));
            nota = QStringLiteral("Il file danneggiato %1 è stato conservato, senza modifiche, come %2.")
                       .arg(QDir::toNativeSeparators(percorso), QDir::toNativeSeparators(copia));
        }
        m_danneggiati.remove(QDir::cleanPath(percorso));
    }
    SaveFormat.save(tabella, percorso);
    return nota;
}

void TDC::ripristinaCampi(Table &tabella, const QList<FieldDef> &campi)
{
    // The rows as they are, by field name, before the structure goes.
    const QList<FieldDef> letti = tabella.fields();
    std::vector<std::vector<std::pair<int, Value>>> righe;
    for (int r = 0; r < tabella.rowCount(); ++r) {
        const Row riga = tabella.rowAt(r);
        std::vector<std::pair<int, Value>> valori;
        for (int c = 0; c < int(campi.size()); ++c) {
            const int i = int(fieldNames(letti).indexOf(campi[c].name));
            if (i >= 0 && letti[i].type == campi[c].type && !riga[size_t(i)].null)
                valori.emplace_back(c, riga[size_t(i)]);
        }
        righe.push_back(std::move(valori));
    }
    tabella.setFields(campi);
    for (const auto &valori : righe) {
        tabella.append();
        for (const auto &[c, v] : valori) {
            Field f = tabella.field(c);
            switch (storageOf(campi[c].type)) {
            case Storage::Text:
                f.setAsString(v.text);
                break;
            case Storage::Number:
                f.setAsFloat(v.number);
                break;
            case Storage::Integer:
                f.setAsInteger(v.integer);
                break;
            }
        }
        tabella.post();
    }
    tabella.first();
}

QList<Table *> TDC::tabelle()
{
    return {&TabellaDitta,           &TabellaClienti,           &TabellaArticoli, &TabellaClienteInFattura,
            &TabellaArticoliInFattura, &TabellaFatture, &TabellaFattureReport};
}

QList<FieldDef> TDC::campiDitta()
{
    return {campoTesto("Denominazione", 192), campoTesto("CodiceFiscale", 16), campoTesto("PartitaIVA", 16), campoTesto("Indirizzo", 128),
            campoTesto("Città", 32),          campoTesto("CAP", 5),            campoTesto("Provincia", 2),   campoTesto("NumeroTelefono", 16),
            campoTesto("NumeroFax", 16),      campoTesto("IndirizzoMail", 64),
            // For the electronic invoice.
            campoTesto("RegimeFiscale", 4), campoTesto("Nazione", 2), campoTesto("TipoRitenuta", 4), campoTesto("CausalePagamento", 2),
            campoTesto("IBAN", 34), campoTesto("ModalitaPagamento", 4), campoTipizzato("GiorniPagamento", FieldType::Integer),
            // The professional fund whose contribution new invoices add: its type (empty: none),
            // its rate, and 1 when the contribution is subject to the withholding.
            campoTesto("CassaPrevidenziale", 4), campoTipizzato("AliquotaCassa", FieldType::Float),
            campoTipizzato("CassaRitenuta", FieldType::Integer),
            // The legends a flat-rate company prints on its invoices; empty: the standard texts.
            campoTesto("LegendaForfettario", 512), campoTesto("LegendaRitenutaForfettario", 512)};
}

namespace {

QList<FieldDef> anagraficaCliente()
{
    return {campoTesto("Denominazione", 128), campoTesto("CodiceFiscale", 16), campoTesto("PartitaIVA", 16), campoTesto("Indirizzo", 128),
            campoTesto("Città", 32),          campoTesto("CAP", 5),            campoTesto("Provincia", 2),   campoTesto("IndirizzoMail", 64)};
}

// Where the electronic invoice reaches the customer.
QList<FieldDef> recapitoCliente()
{
    return {campoTesto("CodiceDestinatario", 7), campoTesto("PEC", 128), campoTesto("Nazione", 2)};
}

} // namespace

QList<FieldDef> TDC::campiClienti()
{
    return anagraficaCliente() + recapitoCliente();
}

QList<FieldDef> TDC::campiArticoli()
{
    // IVA: the article's own rate; empty, the line proposes its own.
    return {campoTesto("Nome", 32), campoTesto("Descrizione", 256), campoTesto("Misura", 4), campoTipizzato("Prezzo", FieldType::Float),
            campoTipizzato("IVA", FieldType::Float)};
}

QList<FieldDef> TDC::campiClienteInFattura()
{
    QList<FieldDef> f = anagraficaCliente();
    f << campoTipizzato("IVA", FieldType::Float) << campoTipizzato("Ritenuta", FieldType::Float) << campoTipizzato("Acconto", FieldType::Float)
      << campoTipizzato("Numero", FieldType::Integer) << campoTipizzato("Data", FieldType::Date) << campoTesto("Commenti", 512);
    // The customer's delivery data as issued, then the nature of a 0 % operation and the
    // stamp duty.
    f << recapitoCliente() << campoTesto("Natura", 4) << campoTipizzato("Bollo", FieldType::Float);
    // The kind of document ("TD01" or empty: an invoice; "TD04": a credit note) and, for a
    // credit note, the invoice it corrects.
    f << campoTesto("TipoDocumento", 4) << campoTipizzato("NumeroCollegata", FieldType::Integer)
      << campoTipizzato("DataCollegata", FieldType::Date);
    // The professional fund's contribution on this invoice (rate 0: none).
    f << campoTesto("CassaPrevidenziale", 4) << campoTipizzato("AliquotaCassa", FieldType::Float)
      << campoTipizzato("CassaRitenuta", FieldType::Integer);
    return f;
}

QList<FieldDef> TDC::campiArticoliInFattura()
{
    return {campoTesto("Nome", 30),
            campoTesto("Descrizione", 254),
            campoTipizzato("Quantita", FieldType::Float, QStringLiteral("QUANTc")),
            campoTesto("Misura", 5),
            campoTipizzato("Prezzo", FieldType::Float),
            campoTesto("Valuta", 4),
            campoTipizzato("Importo", FieldType::Float),
            // The line's VAT rate, and the nature of the operation at 0 %.
            campoTipizzato("IVA", FieldType::Float),
            campoTesto("Natura", 4)};
}

QList<FieldDef> TDC::campiFatture()
{
    return {campoTipizzato("Fattura", FieldType::Integer), campoTipizzato("Data", FieldType::Date),
            campoTesto("Denominazione", 128),            campoTipizzato("ImportoTotale", FieldType::Float),
            campoTipizzato("IVA", FieldType::Float),       campoTipizzato("Ritenuta", FieldType::Float),
            campoTipizzato("Acconto", FieldType::Float),   campoTesto("TipoDocumento", 4),
            // The invoice's VAT, the sum of its rates', and its breakdown by rate.
            campoTipizzato("ImportoIVA", FieldType::Float), campoTesto("RiepilogoIVA", 254),
            // The withholding, whose base may leave the fund's contribution out.
            campoTipizzato("ImportoRitenuta", FieldType::Float)};
}
