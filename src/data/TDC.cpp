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
    TabellaDitta.setFields(campiDitta());
    TabellaClienti.setFields(campiClienti());
    TabellaArticoli.setFields(campiArticoli());
    TabellaClienteInFattura.setFields(campiClienteInFattura());
    TabellaArticoliInFattura.setFields(campiArticoliInFattura());
    TabellaFatture.setFields(campiFatture());
    TabellaFattureReport.setFields(campiFatture());
}

void TDC::DataModuleCreate()
{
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
            str("NumeroFax", 16),      str("IndirizzoMail", 64)};
}

QList<FieldDef> TDC::campiClienti()
{
    return {str("Denominazione", 128), str("CodiceFiscale", 16), str("PartitaIVA", 16), str("Indirizzo", 128),
            str("Città", 32),          str("CAP", 5),            str("Provincia", 2),   str("IndirizzoMail", 64)};
}

QList<FieldDef> TDC::campiArticoli()
{
    return {str("Nome", 32), str("Descrizione", 256), str("Misura", 4), typed("Prezzo", FieldType::Float)};
}

QList<FieldDef> TDC::campiClienteInFattura()
{
    QList<FieldDef> f = campiClienti();
    f << typed("IVA", FieldType::Float) << typed("Ritenuta", FieldType::Float) << typed("Acconto", FieldType::Float)
      << typed("Numero", FieldType::Integer) << typed("Data", FieldType::Date) << str("Commenti", 512);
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
