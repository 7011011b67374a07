/*
 * Defines the field lists of the program's tables and gives each table its fields at construction,
 * before anything is loaded. The company, customer and invoice-customer tables are also watched:
 * when a load replaces their structure, the structureChanged signal leads to completaCampi, which
 * appends the fields the file did not have. DataModuleCreate is a separate, later step that reads
 * the company file, so the watching is already in place when that load happens. The static field
 * lists serve both the initial structure and the completion, which keeps the two in agreement.
 */
#include "data/TDC.h"

#include <QFileInfo>

namespace {

FieldDef str(const char *name, int size) { return FieldDef::string(QString::fromUtf8(name), size); }
FieldDef typed(const char *name, FieldType type, const QString &label = {})
{
    return FieldDef::ofType(QString::fromUtf8(name), type, label);
}

} // namespace

TDC::TDC(const QString &cartellaProgramma, QObject *parent) : QObject(parent), m_cartella(cartellaProgramma)
{
    setObjectName(QStringLiteral("DC"));
    // setFields emits structureChanged itself, so the structures are set before the connections
    // below are made.
    TabellaDitta.setFields(campiDitta());
    TabellaClienti.setFields(campiClienti());
    TabellaArticoli.setFields(campiArticoli());
    TabellaClienteInFattura.setFields(campiClienteInFattura());
    TabellaArticoliInFattura.setFields(campiArticoliInFattura());
    TabellaFatture.setFields(campiFatture());
    // The report table has the same layout as the invoice table, from the same list.
    TabellaFattureReport.setFields(campiFatture());

    // Files written before the electronic invoice lack its fields: they load as before and
    // gain the missing fields, empty, so every field the program names exists.
    completaDopoCaricamento(TabellaDitta, campiDitta());
    completaDopoCaricamento(TabellaClienti, campiClienti());
    completaDopoCaricamento(TabellaClienteInFattura, campiClienteInFattura());
}

void TDC::completaDopoCaricamento(Table &tabella, const QList<FieldDef> &campi)
{
    // The list is captured by value because the caller's is a temporary; the table is captured by
    // reference and is a member of this object, which is also the context that ends the
    // connection.
    connect(&tabella, &Table::structureChanged, this, [&tabella, campi] { completaCampi(tabella, campi); });
}

bool TDC::completaCampi(Table &tabella, const QList<FieldDef> &campi)
{
    // Fields are matched by name, ignoring case, and missing ones go at the end, so positions
    // already in use do not shift. A field that exists with another type or size is left as the
    // file defined it.
    bool aggiunti = false;
    for (const FieldDef &d : campi) {
        if (tabella.fieldIndex(d.name) < 0) {
            tabella.addField(d);
            aggiunti = true;
        }
    }
    // The signal runs this method again through the connection. That inner call finds every field
    // present, adds nothing and emits nothing, so the recursion ends after one level. Emitting
    // without this test would never stop.
    if (aggiunti)
        emit tabella.structureChanged(); // viewers see the new fields; nothing is missing now
    return aggiunti;
}

void TDC::DataModuleCreate()
{
    // The folder is joined as it stands, hence the need for its trailing separator. Without the
    // file the table keeps the empty structure set by the constructor.
    const QString path = m_cartella + QStringLiteral("Data/Ditta.DAT");
    if (QFileInfo::exists(path))
        SaveFormat.load(TabellaDitta, path);
}

QList<Table *> TDC::tabelle()
{
    return {&TabellaDitta,           &TabellaClienti,           &TabellaArticoli, &TabellaClienteInFattura,
            &TabellaArticoliInFattura, &TabellaFatture, &TabellaFattureReport};
}

QList<FieldDef> TDC::campiDitta()
{
    return {str("Denominazione", 192), str("CodiceFiscale", 16), str("PartitaIVA", 16), str("Indirizzo", 128),
            str("Città", 32),          str("CAP", 5),            str("Provincia", 2),   str("NumeroTelefono", 16),
            str("NumeroFax", 16),      str("IndirizzoMail", 64),
            // For the electronic invoice.
            str("RegimeFiscale", 4), str("Nazione", 2), str("TipoRitenuta", 4), str("CausalePagamento", 2),
            str("IBAN", 34), str("ModalitaPagamento", 4), typed("GiorniPagamento", FieldType::Integer)};
}

namespace {

// Shared by the customer table and the customer part of an invoice, so that both hold these fields
// under the same names and sizes.
QList<FieldDef> anagraficaCliente()
{
    return {str("Denominazione", 128), str("CodiceFiscale", 16), str("PartitaIVA", 16), str("Indirizzo", 128),
            str("Città", 32),          str("CAP", 5),            str("Provincia", 2),   str("IndirizzoMail", 64)};
}

// Where the electronic invoice reaches the customer.
QList<FieldDef> recapitoCliente()
{
    return {str("CodiceDestinatario", 7), str("PEC", 128), str("Nazione", 2)};
}

} // namespace

QList<FieldDef> TDC::campiClienti()
{
    return anagraficaCliente() + recapitoCliente();
}

QList<FieldDef> TDC::campiArticoli()
{
    return {str("Nome", 32), str("Descrizione", 256), str("Misura", 4), typed("Prezzo", FieldType::Float)};
}

QList<FieldDef> TDC::campiClienteInFattura()
{
    // The invoice keeps its own copy of the customer's data beside the invoice's own figures.
    QList<FieldDef> f = anagraficaCliente();
    f << typed("IVA", FieldType::Float) << typed("Ritenuta", FieldType::Float) << typed("Acconto", FieldType::Float)
      << typed("Numero", FieldType::Integer) << typed("Data", FieldType::Date) << str("Commenti", 512);
    // The customer's delivery data as issued, then the nature of a 0 % operation and the
    // stamp duty.
    f << recapitoCliente() << str("Natura", 4) << typed("Bollo", FieldType::Float);
    return f;
}

QList<FieldDef> TDC::campiArticoliInFattura()
{
    return {str("Nome", 30),
            str("Descrizione", 254),
            typed("Quantita", FieldType::Float, QStringLiteral("QUANTc")),
            str("Misura", 5),
            typed("Prezzo", FieldType::Float),
            str("Valuta", 4),
            typed("Importo", FieldType::Float)};
}

QList<FieldDef> TDC::campiFatture()
{
    return {typed("Fattura", FieldType::Integer), typed("Data", FieldType::Date),
            str("Denominazione", 128),            typed("ImportoTotale", FieldType::Float),
            typed("IVA", FieldType::Float),       typed("Ritenuta", FieldType::Float),
            typed("Acconto", FieldType::Float)};
}
