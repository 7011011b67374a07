// SPDX-License-Identifier: GPL-3.0-or-later
#include "fatturaelettronica/InviiSdi.h"

#include "data/TableFile.h"
#include "fatturaelettronica/ValidazioneSchema.h"
#include "platform/CartellaDati.h"
#include "platform/Errore.h"
#include "platform/FileAtomico.h"
#include "platform/Riservatezza.h"
#include "platform/FormeTesto.h"

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace InviiSdi {

namespace {

const QString kNamespace = QStringLiteral("http://www.fatturapa.gov.it/sdi/messaggi/v1.0");

// This name and IdentificativoSdI serve twice, as fields of the table and as elements looked up in
// the receipt's XML. Changing either text affects both the stored table and the reading of
// receipts.
const QString kNomeFile = QStringLiteral("NomeFile");
const QString kFattura = QStringLiteral("Fattura");
const QString kData = QStringLiteral("Data");
const QString kDenominazione = QStringLiteral("Denominazione");
const QString kDataInvio = QStringLiteral("DataInvio");
const QString kStato = QStringLiteral("Stato");
const QString kIdentificativo = QStringLiteral("IdentificativoSdI");
const QString kRicevuta = QStringLiteral("Ricevuta");
const QString kDataRicevuta = QStringLiteral("DataRicevuta");

// How far along a file is: a receipt read late never takes the state back.
int avanzamento(const QString &stato)
{
    // The numbers matter only by comparison: registraInvio() and registraRicevuta() use them to
    // decide whether a new state may replace the stored one.
    if (stato == kNonInviata)
        return 0;
    if (stato == kInviata)
        return 1;
    // Below delivered, so that a delivery receipt can still follow a failed delivery: 2 gives way
    // to 3, but not the reverse.
    if (stato == kNonConsegnata || stato == kNonRecapitabile)
        return 2;
    if (stato == kConsegnata)
        return 3;
    return 4; // Scartata, Accettata, Rifiutata, Termini decorsi: the last word on the file
}

// The steps run in order and stop at the first failure, so conferma() is reached only after every
// byte was taken. Any failure, a short write included, becomes an Errore with the path and the
// reason.
void scriviFile(const QString &percorso, const QByteArray &byte, const QString &cartellaDati)
{
    FileAtomico f(percorso, FileAtomico::accessoIn(percorso, cartellaDati));
    if (!f.open(QIODevice::WriteOnly) || f.write(byte) != byte.size() || !f.conferma())
        throw Errore(QStringLiteral("Impossibile scrivere il file %1: %2")
                         .arg(QDir::toNativeSeparators(percorso), f.errorString()));
}

// Maps the name of the root element to the kind of receipt. The comparison is exact, case
// included, and any other name gives no value, which leggiRicevuta() reports to the user.
std::optional<Ricevuta::Tipo> tipoDa(QStringView radice)
{
    using T = Ricevuta::Tipo;
    static const QList<std::pair<QString, T>> tipi = {
        {QStringLiteral("RicevutaConsegna"), T::Consegna},
        {QStringLiteral("NotificaScarto"), T::Scarto},
        {QStringLiteral("NotificaMancataConsegna"), T::MancataConsegna},
        {QStringLiteral("NotificaEsito"), T::Esito},
        {QStringLiteral("AttestazioneTrasmissioneFattura"), T::Attestazione},
        {QStringLiteral("NotificaDecorrenzaTermini"), T::DecorrenzaTermini}};
    for (const auto &[nome, tipo] : tipi)
        if (radice == nome)
            return tipo;
    return std::nullopt;
}

} // namespace

// The constructor of Archivio uses this list twice: to shape an empty table, and to check that a
// loaded one has every field. Code elsewhere finds the fields by name, not by position.
QList<FieldDef> campi()
{
    return {FieldDef::string(kNomeFile, 50),
            FieldDef::ofType(kFattura, FieldType::Integer),
            FieldDef::ofType(kData, FieldType::Date),
            FieldDef::string(kDenominazione, 128),
            FieldDef::ofType(kDataInvio, FieldType::Date),
            FieldDef::string(kStato, 20),
            FieldDef::string(kIdentificativo, 12),
            FieldDef::string(kRicevuta, 60),
            FieldDef::ofType(kDataRicevuta, FieldType::Date)};
}

// Works in two passes: the whole text is checked against the schema, then a stream reader picks
// out the few elements needed. Nothing partly read is returned: an error in either pass gives an
// empty result.
std::optional<Ricevuta> leggiRicevuta(const QByteArray &xml, QString *motivo)
{
    // Stores the reason only if the caller passed a place for it, and returns the empty value, so
    // each refusal is a single return statement.
    const auto rifiuta = [motivo](const QString &testo) {
        if (motivo)
            *motivo = testo;
        return std::nullopt;
    };
    // Only the first schema error is shown.
    if (const QList<FatturaElettronica::ErroreSchema> errori = FatturaElettronica::erroriSchemaMessaggi(xml);
        !errori.isEmpty()) {
        const auto &e = errori.first();
        QString testo = QStringLiteral("il file non è una ricevuta dello SdI (%1").arg(e.motivo);
        if (!e.elemento.isEmpty())
            testo += QStringLiteral(", elemento %1").arg(e.percorso);
        return rifiuta(testo + u')');
    }
    QXmlStreamReader r(xml);
    Ricevuta out;
    if (!r.readNextStartElement() || r.namespaceUri() != kNamespace)
        return rifiuta(QStringLiteral("il file non è una ricevuta dello SdI"));
    // A message can satisfy the schema and still not be one of the six kinds handled here, hence
    // the separate reason.
    const auto tipo = tipoDa(r.name());
    if (!tipo)
        return rifiuta(QStringLiteral("il file è un messaggio dello SdI che non riguarda una fattura inviata (%1)")
                           .arg(r.name().toString()));
    out.tipo = *tipo;
    // The receipt's own elements are its children; RiferimentoArchivio and Destinatario
    // hold names of their own, which are not the file's.
    int profondita = 1;
    // Holds the names of the open elements below the root, so its length is always profondita - 1.
    // An element at depth 3 finds its parent at index 0, one at depth 4 finds it at index 1.
    QStringList percorso;
    // atEnd() is also true after a parse error, so leaving the loop does not mean the document was
    // read to its end; hasError() is tested afterwards for that.
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++profondita;
            percorso << r.name().toString();
            const QString nome = r.name().toString();
            // For the date, DataOraConsegna wins over DataOraRicezione in whichever order they
            // come: it overwrites an earlier value, and DataOraRicezione is taken only while no
            // valid date is held.
            if (profondita == 2 && nome == kNomeFile)
                out.nomeFile = r.readElementText().trimmed();
            else if (profondita == 2 && nome == kIdentificativo)
                out.identificativo = r.readElementText().trimmed();
            else if (profondita == 2 &&
                     (nome == QLatin1String("DataOraConsegna") ||
                      (nome == QLatin1String("DataOraRicezione") && !out.data.isValid())))
                out.data = QDateTime::fromString(r.readElementText().trimmed(), Qt::ISODate);
            else if (profondita == 2 && nome == QLatin1String("Descrizione"))
                out.descrizione = r.readElementText().trimmed();
            else if (profondita == 3 && percorso.value(0) == QLatin1String("EsitoCommittente") &&
                     nome == QLatin1String("Esito"))
                out.esito = r.readElementText().trimmed();
            else if (profondita == 3 && percorso.value(0) == QLatin1String("ListaErrori") &&
                     nome == QLatin1String("Errore")) {
                out.errori.append(Ricevuta::ErroreSdi{}); // its code and text follow inside it
                // The element stays open: depth and path are left raised so that its Codice and
                // Descrizione are met at depth 4, and its end tag lowers them later.
                continue;
            }
            else if (profondita == 4 && percorso.value(1) == QLatin1String("Errore") && !out.errori.isEmpty() &&
                     nome == QLatin1String("Codice"))
                out.errori.last().codice = r.readElementText().trimmed();
            else if (profondita == 4 && percorso.value(1) == QLatin1String("Errore") && !out.errori.isEmpty() &&
                     nome == QLatin1String("Descrizione"))
                out.errori.last().descrizione = r.readElementText().trimmed();
            else
                continue;
            // readElementText() has consumed the end of the element.
            --profondita;
            // Depth and path must be lowered here by hand, as the loop will not see this end tag.
            // Otherwise the next child of the root would count as depth 3 and be ignored.
            percorso.removeLast();
        } else if (r.isEndElement()) {
            --profondita;
            // The root was never added to the path, so at its end tag the list is already empty.
            if (!percorso.isEmpty())
                percorso.removeLast();
        }
    }
    if (r.hasError())
        return rifiuta(QStringLiteral("il file non è leggibile (%1)").arg(r.errorString()));
    return out;
}

// The kind of receipt decides alone, except for an outcome, where the code inside it counts: EC02
// is a refusal, any other value an acceptance.
QString stato(const Ricevuta &ricevuta)
{
    switch (ricevuta.tipo) {
    case Ricevuta::Tipo::Consegna:
        return kConsegnata;
    case Ricevuta::Tipo::Scarto:
        return kScartata;
    case Ricevuta::Tipo::MancataConsegna:
        return kNonConsegnata;
    case Ricevuta::Tipo::Esito:
        return ricevuta.esito == QLatin1String("EC02") ? kRifiutata : kAccettata;
    case Ricevuta::Tipo::Attestazione:
        return kNonRecapitabile;
    case Ricevuta::Tipo::DecorrenzaTermini:
        return kTerminiDecorsi;
    }
    // Reached only by a value outside the enumeration, as each kind returns above.
    return kInviata;
}

// Gives an empty text when the receipt lists no errors. Both texts go into one arg() call, so a
// "%2" inside a description is not taken for a placeholder.
QString testoErrori(const Ricevuta &ricevuta)
{
    QStringList righe;
    for (const Ricevuta::ErroreSdi &e : ricevuta.errori)
        righe << QStringLiteral("- %1 (codice %2)").arg(e.descrizione, e.codice);
    return righe.join(u'\n');
}

// The fields are set before the file is looked for, so a folder without the table still gives an
// empty one ready to use. The check afterwards lets the other methods look fields up by name
// without testing for -1.
Archivio::Archivio(const QString &cartellaDati) : m_cartellaDati(cartellaDati), m_tabella(QStringLiteral("Invii"))
{
    m_tabella.setFields(campi());
    const QString percorso = cartella() + kTabella;
    if (QFileInfo::exists(percorso))
        m_tabella.loadFromFile(percorso);
    // A table written by a later version may have fields more; those named here must be there.
    for (const FieldDef &d : campi())
        if (m_tabella.fieldIndex(d.name) < 0)
            throw Errore(QStringLiteral("Il file %1 non è leggibile: manca il campo %2")
                             .arg(QDir::toNativeSeparators(percorso), d.name));
}

QString Archivio::cartella() const
{
    return m_cartellaDati + CartellaDati::kFattureElettroniche + u'/';
}

// Compares without regard to case, and gives the first match or -1. It works on row values and
// leaves the current row alone, so callers that want to edit must call moveTo() with the result.
int Archivio::riga(const QString &nomeFile) const
{
    const int c = m_tabella.fieldIndex(kNomeFile);
    for (int i = 0; i < m_tabella.rowCount(); ++i)
        if (valueText(m_tabella.fields()[c], m_tabella.rowAt(i)[size_t(c)]).compare(nomeFile, Qt::CaseInsensitive) ==
            0)
            return i;
    return -1;
}

void Archivio::salva()
{
    // The table file is saved whole and atomically, as every table.
    m_tabella.saveToFile(cartella() + kTabella);
}

// The file is written before its row, so a failed write throws with the table untouched.
void Archivio::registraFile(const QString &nomeFile, const QByteArray &byte, int numero, const QDate &data,
                            const QString &denominazione)
{
    Riservatezza::creaCartella(cartella()); // a failure shows as the write's own error
    scriviFile(cartella() + nomeFile, byte, m_cartellaDati);
    // A name already listed reuses its row, so there is one row per file name. That row keeps its
    // place in the table and its state goes back to "Non inviata".
    const int esistente = riga(nomeFile);
    if (esistente >= 0) {
        m_tabella.moveTo(esistente);
        m_tabella.edit();
    } else {
        // New rows belong at the end, because ultimoInvio() takes the lowest matching row as the
        // latest.
        m_tabella.last();
        m_tabella.append();
    }
    postFilled(m_tabella, [&] {
        m_tabella.fieldByName(kNomeFile).setAsString(nomeFile);
        m_tabella.fieldByName(kFattura).setAsInteger(numero);
        m_tabella.fieldByName(kData).setAsDate(data);
        m_tabella.fieldByName(kDenominazione).setAsString(denominazione);
        m_tabella.fieldByName(kStato).setAsString(kNonInviata);
    });
    salva();
}

// Needs the row made by registraFile() for the same name, and throws when there is none.
void Archivio::registraInvio(const QString &nomeFile, const QDate &oggi)
{
    const int r = riga(nomeFile);
    if (r < 0)
        throw Errore(QStringLiteral("Il file %1 manca dall'elenco delle fatture inviate allo SdI").arg(nomeFile));
    m_tabella.moveTo(r);
    m_tabella.edit();
    // The send date is written in any case, the state only when it moves forward: "Non inviata"
    // (0) becomes "Inviata" (1), while "Consegnata" (3) stays.
    postFilled(m_tabella, [&] {
        m_tabella.fieldByName(kDataInvio).setAsDate(oggi);
        // A receipt imported meanwhile (the send was slow to end) is kept.
        if (avanzamento(m_tabella.fieldByName(kStato).asString()) < avanzamento(kInviata))
            m_tabella.fieldByName(kStato).setAsString(kInviata);
    });
    salva();
}

// All refusals come before the first write, so a receipt that matches no file or has an unusable
// name leaves both folder and table as they were.
Archivio::Esito Archivio::registraRicevuta(const Ricevuta &ricevuta, const QString &nomeRicevuta,
                                           const QByteArray &byte)
{
    const int r = riga(ricevuta.nomeFile);
    if (r < 0)
        throw Errore(QStringLiteral("La ricevuta riguarda il file %1, che non risulta inviato allo SdI da questo "
                                    "programma.")
                         .arg(ricevuta.nomeFile));
    // Only its own name: the receipt's name comes from outside and must not lead elsewhere.
    const QString nome = QFileInfo(nomeRicevuta).fileName();
    // A path ending in a separator leaves an empty name. The leading dot rules out ".." as well as
    // hidden files.
    if (nome.isEmpty() || nome.startsWith(u'.'))
        throw Errore(QStringLiteral("Nome della ricevuta non valido: %1").arg(nomeRicevuta));
    // Kept beside the files sent: it must not take the place of one of them or of the table.
    if (riga(nome) >= 0 || nome.compare(kTabella, Qt::CaseInsensitive) == 0)
        throw Errore(QStringLiteral("La ricevuta ha il nome di un file inviato allo SdI (%1): rinominarla come "
                                    "l'ha inviata lo SdI e importarla di nuovo.")
                         .arg(nome));
    Riservatezza::creaCartella(cartella());
    // The receipt is kept even when it turns out below to be older than the stored state.
    scriviFile(cartella() + nome, byte, m_cartellaDati);
    // fieldByName() reads the current row, so this move must come before the stored state is
    // compared, and it also serves the values returned at the end.
    m_tabella.moveTo(r);
    const QString nuovo = stato(ricevuta);
    // An equal rank is let through, so of two final states the one imported last stands. With
    // "Consegnata" (3) stored, a "Non consegnata" (2) changes nothing: state, identifier, receipt
    // name and date all stay.
    if (avanzamento(nuovo) >= avanzamento(m_tabella.fieldByName(kStato).asString())) {
        m_tabella.edit();
        postFilled(m_tabella, [&] {
            m_tabella.fieldByName(kStato).setAsString(nuovo);
            m_tabella.fieldByName(kIdentificativo).setAsString(ricevuta.identificativo);
            m_tabella.fieldByName(kRicevuta).setAsString(nome);
            // Not every receipt yields a valid date; the day of import then takes its place.
            const QDate quando = ricevuta.data.isValid() ? ricevuta.data.date() : QDate::currentDate();
            m_tabella.fieldByName(kDataRicevuta).setAsDate(quando);
        });
        salva();
    }
    // Read back from the row, so the state returned is the one now stored, which can differ from
    // the receipt's own.
    return {m_tabella.fieldByName(kFattura).asInteger(), m_tabella.fieldByName(kData).asDate(),
            m_tabella.fieldByName(kStato).asString()};
}

// The year is that of the invoice's date, not of the sending, so an invoice of December sent in
// January is found under the old year.
std::optional<Archivio::Invio> Archivio::ultimoInvio(int numero, int anno) const
{
    const auto &f = m_tabella.fields();
    const auto c = [this](const QString &nome) { return size_t(m_tabella.fieldIndex(nome)); };
    const auto testo = [&](const Row &riga, const QString &nome) { return valueText(f[int(c(nome))], riga[c(nome)]); };
    const auto data = [&](const Row &riga, const QString &nome) {
        // A missing or unreadable date becomes a null QDate, whose year() is 0, so such a row
        // matches no real year.
        return FormeTesto::leggiData(testo(riga, nome)).value_or(QDate());
    };
    // Rows in the order written: the last one is the latest send.
    for (int i = m_tabella.rowCount() - 1; i >= 0; --i) {
        const Row riga = m_tabella.rowAt(i);
        // The null test comes first, so that an empty number is never compared as if it were a
        // value.
        if (riga[c(kFattura)].null || riga[c(kFattura)].integer != numero || data(riga, kData).year() != anno)
            continue;
        return Invio{testo(riga, kNomeFile), data(riga, kDataInvio), testo(riga, kStato), testo(riga, kRicevuta),
                     data(riga, kDataRicevuta)};
    }
    return std::nullopt;
}

} // namespace InviiSdi
