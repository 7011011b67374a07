// SPDX-License-Identifier: GPL-3.0-or-later
#include "fatturaelettronica/ValidazioneSchema.h"

#include "platform/LibreriaAlPrimoUso.h"

#include <QFile>
#include <QStringList>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

namespace FatturaElettronica {

namespace {

// Checks XML against the official schemas with libxml2 and reports each problem in Italian with
// its place in the file. erroriSchema and erroriSchemaMessaggi each keep one Schema, compiled at
// first use; its verifica parses the bytes, validates them and collects errors through the annota
// callback, and messaggioSchema words the first one for the user. The libxml2 functions are
// reached through the table that lx() fills on first call. Schemas come from the program's
// resources; caricatore supplies their signature import and is installed only while a schema
// compiles.
const QString kRisorse = QStringLiteral(":/fatturapa/");
const QByteArray kSchemaFirma = QByteArrayLiteral("xmldsig-core.xsd");
// The messages schema imports the same signature schema under this other name.
const QByteArray kSchemaFirmaAltroNome = QByteArrayLiteral("xmldsig-core-schema.xsd");

#if LIBXML_VERSION >= 21200
using ErroreXml = const xmlError *;
#else
using ErroreXml = xmlErrorPtr;
#endif

#ifndef VELBORA_LIBXML2
#define VELBORA_LIBXML2 ""
#endif

// The functions of libxml2 the check uses, opened at the first check (LibreriaAlPrimoUso).
#define VELBORA_FUNZIONI_XML(X) \
    X(xmlCtxtGetLastError) \
    X(xmlCtxtReadMemory) \
    X(xmlFreeDoc) \
    X(xmlFreeParserCtxt) \
    X(xmlFreeParserInputBuffer) \
    X(xmlGetExternalEntityLoader) \
    X(xmlGetLineNo) \
    X(xmlInitParser) \
    X(xmlNewIOInputStream) \
    X(xmlNewParserCtxt) \
    X(xmlNodeGetContent) \
    X(xmlParserInputBufferCreateMem) \
    X(xmlSchemaFree) \
    X(xmlSchemaFreeParserCtxt) \
    X(xmlSchemaFreeValidCtxt) \
    X(xmlSchemaNewMemParserCtxt) \
    X(xmlSchemaNewValidCtxt) \
    X(xmlSchemaParse) \
    X(xmlSchemaSetParserStructuredErrors) \
    X(xmlSchemaSetValidStructuredErrors) \
    X(xmlSchemaValidateDoc) \
    X(xmlSetExternalEntityLoader)

// Each member has the name and type of the library function it points to, so calls read like
// ordinary ones with lx() in front. A function must be in the list above before it can be called
// this way.
struct FunzioniXml
{
// The leading :: is needed because the member has the same name as the global function whose type
// it takes.
#define VELBORA_MEMBRO(nome) decltype(&::nome) nome = nullptr;
    VELBORA_FUNZIONI_XML(VELBORA_MEMBRO)
#undef VELBORA_MEMBRO
    // xmlFree is the library's variable that holds its free function.
    xmlFreeFunc *libera = nullptr;
};

// Throws Errore when the library cannot be opened; the next call tries again.
const FunzioniXml &lx()
{
    static const FunzioniXml funzioni = [] {
        FunzioniXml f;
        LibreriaAlPrimoUso(QStringLiteral(VELBORA_LIBXML2)).carica([&f](const std::function<void *(const char *)> &cerca) {
// Relies on the names `f` and `cerca` of the enclosing lambda.
#define VELBORA_CERCA(nome) VELBORA_RISOLVI(f, cerca, nome);
            VELBORA_FUNZIONI_XML(VELBORA_CERCA)
#undef VELBORA_CERCA
#ifdef VELBORA_LIBRERIE_AL_PRIMO_USO
            f.libera = reinterpret_cast<xmlFreeFunc *>(cerca("xmlFree"));
#else
            // Both branches store the address of the library's variable, not of the function,
            // which is why the call in annota dereferences twice.
            f.libera = &xmlFree;
#endif
        });
        return f;
    }();
    return funzioni;
}

// A resource that cannot be opened gives an empty array, which the callers test for.
QByteArray risorsa(const QString &nome)
{
    QFile f(kRisorse + nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Copies the text, so the library's string may be freed afterwards; null becomes an empty string.
QString testo(const xmlChar *s)
{
    return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}

// Groups the library's codes by the kind of rule broken. The exact wording of libxml2 is not lost:
// annota keeps it in `dettaglio`.
QString motivo(int codice)
{
    switch (codice) {
    case XML_SCHEMAV_CVC_LENGTH_VALID:
    case XML_SCHEMAV_CVC_MINLENGTH_VALID:
    case XML_SCHEMAV_CVC_MAXLENGTH_VALID:
        return QStringLiteral("lunghezza non ammessa");
    case XML_SCHEMAV_CVC_PATTERN_VALID:
        // The schema's patterns fix the characters and the length of most texts.
        return QStringLiteral("lunghezza o caratteri non ammessi");
    case XML_SCHEMAV_CVC_ENUMERATION_VALID:
        return QStringLiteral("valore non previsto");
    case XML_SCHEMAV_CVC_MININCLUSIVE_VALID:
    case XML_SCHEMAV_CVC_MAXINCLUSIVE_VALID:
    case XML_SCHEMAV_CVC_MINEXCLUSIVE_VALID:
    case XML_SCHEMAV_CVC_MAXEXCLUSIVE_VALID:
    case XML_SCHEMAV_CVC_TOTALDIGITS_VALID:
    case XML_SCHEMAV_CVC_FRACTIONDIGITS_VALID:
        return QStringLiteral("valore fuori dai limiti ammessi");
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_1:
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_2:
    case XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_3:
        return QStringLiteral("valore del tipo sbagliato");
    case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_4:
    case XML_SCHEMAV_ELEMENT_CONTENT:
        return QStringLiteral("elemento mancante, in più o fuori posto");
    default:
        return QStringLiteral("non conforme al tracciato");
    }
}

// Called by libxml2 once per finding, both while a schema compiles and while a document is
// validated. `destinazione` is the error list registered together with the callback.
void annota(void *destinazione, ErroreXml e)
{
    auto &errori = *static_cast<QList<ErroreSchema> *>(destinazione);
    // Warnings are dropped, so they never make a file count as invalid.
    if (!e || e->level < XML_ERR_ERROR)
        return;
    ErroreSchema out;
    out.riga = e->line;
    out.motivo = motivo(e->code);
    out.dettaglio = testo(reinterpret_cast<const xmlChar *>(e->message)).trimmed();
    auto *nodo = static_cast<xmlNodePtr>(e->node);
    // For an attribute the name is noted with "@" and the search moves to its owner element, so
    // the path ends like "FatturaElettronica/@versione".
    if (nodo && nodo->type == XML_ATTRIBUTE_NODE) {
        out.elemento = QStringLiteral("@") + testo(nodo->name);
        out.percorso = out.elemento;
        nodo = nodo->parent;
    }
    if (nodo && nodo->type == XML_ELEMENT_NODE) {
        if (out.elemento.isEmpty()) {
            out.elemento = testo(nodo->name);
            // Only an element without child elements gets a value; for a container the content
            // would be the text of all its descendants run together.
            bool soloTesto = true;
            for (xmlNodePtr c = nodo->children; c; c = c->next)
                soloTesto = soloTesto && c->type != XML_ELEMENT_NODE;
            if (soloTesto) {
                // The library allocates this string and the caller must release it with the
                // library's own free function, once testo has copied it.
                xmlChar *contenuto = lx().xmlNodeGetContent(nodo);
                out.valore = testo(contenuto);
                (*lx().libera)(contenuto);
            }
        }
        QStringList nomi;
        // Climbs from the node to the root, putting each name in front; the document node above
        // the root is not an element and ends the loop.
        for (xmlNodePtr n = nodo; n && n->type == XML_ELEMENT_NODE; n = n->parent)
            nomi.prepend(testo(n->name));
        if (!out.percorso.isEmpty())
            nomi.append(out.percorso);
        out.percorso = nomi.join(u'/');
        // Falls back to the node's own line when the error carries none.
        if (out.riga <= 0)
            out.riga = int(lx().xmlGetLineNo(nodo));
    }
    errori.append(out);
}

// The invoice and messages schemas import the signature schema by a bare name: it comes
// from the resources too, and compiling a schema reads nothing from disk or the network.
xmlParserInputPtr caricatore(const char *url, const char *, xmlParserCtxtPtr contesto)
{
    // Read once and kept for later compilations.
    static const QByteArray firma = risorsa(QString::fromLatin1(kSchemaFirma));
    const QByteArray richiesto(url ? url : "");
    // Only the end is compared, since the name may arrive with a path in front. Any other request
    // is refused, so an import cannot lead to a file or an address.
    if ((!richiesto.endsWith(kSchemaFirma) && !richiesto.endsWith(kSchemaFirmaAltroNome)) || firma.isEmpty())
        return nullptr;
    xmlParserInputBufferPtr buffer =
        lx().xmlParserInputBufferCreateMem(firma.constData(), int(firma.size()), XML_CHAR_ENCODING_NONE);
    if (!buffer)
        return nullptr;
    xmlParserInputPtr ingresso = lx().xmlNewIOInputStream(contesto, buffer, XML_CHAR_ENCODING_NONE);
    // Once created, the input stream owns the buffer; without a stream it has to be released here.
    if (!ingresso)
        lx().xmlFreeParserInputBuffer(buffer);
    return ingresso;
}

// Compiled once, at the first check, and kept for the run.
class Schema
{
  public:
    explicit Schema(const QString &nome)
    {
        lx().xmlInitParser();
        const QByteArray xsd = risorsa(nome);
        // The problem is stored rather than thrown, and verifica then returns it for every
        // document.
        if (xsd.isEmpty()) {
            m_errori.append({{}, {}, {}, 0, QStringLiteral("schema assente dal programma"), {}});
            return;
        }
        // The entity loader is global to the library, so the earlier one is saved and put back
        // whether or not compilation succeeds. A return added between the two calls would leave
        // caricatore active for other users of libxml2.
        const xmlExternalEntityLoader precedente = lx().xmlGetExternalEntityLoader();
        lx().xmlSetExternalEntityLoader(caricatore);
        xmlSchemaParserCtxtPtr contesto = lx().xmlSchemaNewMemParserCtxt(xsd.constData(), int(xsd.size()));
        if (contesto) {
            // Must come before the parse, or problems in the schema would not reach m_errori.
            lx().xmlSchemaSetParserStructuredErrors(contesto, annota, &m_errori);
            m_schema = lx().xmlSchemaParse(contesto);
            lx().xmlSchemaFreeParserCtxt(contesto);
        }
        lx().xmlSetExternalEntityLoader(precedente);
        // Keeps the rule that without a schema m_errori is never empty; otherwise verifica would
        // return an empty list, which means a valid document.
        if (!m_schema && m_errori.isEmpty())
            m_errori.append({{}, {}, {}, 0, QStringLiteral("schema non leggibile"), {}});
    }
    ~Schema()
    {
        if (m_schema)
            lx().xmlSchemaFree(m_schema);
    }
    // The object owns the compiled schema; a copy would free it twice.
    Schema(const Schema &) = delete;
    Schema &operator=(const Schema &) = delete;

    // An empty list means the document conforms. Other results are findings of the validator, or a
    // single entry when the check could not be carried out.
    QList<ErroreSchema> verifica(const QByteArray &xml) const
    {
        if (!m_schema)
            return m_errori;
        QList<ErroreSchema> errori;
        xmlParserCtxtPtr lettore = lx().xmlNewParserCtxt();
        if (!lettore)
            return {{{}, {}, {}, 0, QStringLiteral("memoria insufficiente"), {}}};
        // The options forbid network access and keep libxml2 from printing its messages; the last
        // error can still be read from the context.
        xmlDocPtr doc = lx().xmlCtxtReadMemory(lettore, xml.constData(), int(xml.size()), nullptr, "UTF-8",
                                          XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        if (!doc) {
            ErroreSchema e{{}, {}, {}, 0, QStringLiteral("file XML non ben formato"), {}};
            // Read before the context is freed, because the error belongs to it; line and text are
            // copied out.
            if (const xmlError *ultimo = lx().xmlCtxtGetLastError(lettore)) {
                e.riga = ultimo->line;
                e.dettaglio = QString::fromUtf8(ultimo->message).trimmed();
            }
            lx().xmlFreeParserCtxt(lettore);
            return {e};
        }
        // The document does not depend on its parser context and is freed separately, after
        // validation.
        lx().xmlFreeParserCtxt(lettore);
        xmlSchemaValidCtxtPtr validatore = lx().xmlSchemaNewValidCtxt(m_schema);
        if (!validatore) {
            lx().xmlFreeDoc(doc);
            return {{{}, {}, {}, 0, QStringLiteral("memoria insufficiente"), {}}};
        }
        lx().xmlSchemaSetValidStructuredErrors(validatore, annota, &errori);
        const int esito = lx().xmlSchemaValidateDoc(validatore, doc);
        // The validation context goes first, then the document it was working on.
        lx().xmlSchemaFreeValidCtxt(validatore);
        lx().xmlFreeDoc(doc);
        // A non-zero result also covers an internal failure that reported nothing; without this
        // entry such a file would pass as valid.
        if (esito != 0 && errori.isEmpty())
            errori.append({{}, {}, {}, 0, QStringLiteral("non conforme al tracciato"), {}});
        return errori;
    }

  private:
    xmlSchemaPtr m_schema = nullptr;
    // Problems met while compiling; verifica returns them only when there is no schema.
    QList<ErroreSchema> m_errori;
};

} // namespace

QList<ErroreSchema> erroriSchema(const QByteArray &xml)
{
    // If opening the library throws, the static stays uninitialised and the next call tries again.
    static const Schema schema(QStringLiteral("FatturaPA_v1.2.2.xsd"));
    return schema.verifica(xml);
}

QList<ErroreSchema> erroriSchemaMessaggi(const QByteArray &xml)
{
    // Separate from the invoice schema, so each is compiled only when its own kind of document is
    // first checked.
    static const Schema schema(QStringLiteral("MessaggiTypes_v1.1.xsd"));
    return schema.verifica(xml);
}

QString messaggioSchema(const QList<ErroreSchema> &errori)
{
    QString m = QStringLiteral("La fattura elettronica non è stata scritta: il file preparato non rispetta "
                               "il tracciato ufficiale FatturaPA 1.2.2.");
    // With an empty list only the general text and the closing request remain.
    if (!errori.isEmpty()) {
        const ErroreSchema &e = errori.first();
        m += u'\n';
        // annota fills element and path together, so one test covers both. They are empty when the
        // failure concerns the whole file, such as XML that is not well formed.
        if (!e.elemento.isEmpty())
            m += QStringLiteral("\nElemento: %1\nPosizione: %2").arg(e.elemento, e.percorso);
        // Cut to 100 characters to keep the message readable when the offending text is long.
        if (!e.valore.isEmpty())
            m += QStringLiteral("\nValore: \"%1\"").arg(e.valore.left(100));
        m += QStringLiteral("\nProblema: %1").arg(e.motivo);
        // Only the first error is described; with three in the list this adds "(e altri 2)".
        if (errori.size() > 1)
            m += QStringLiteral(" (e altri %1)").arg(errori.size() - 1);
        if (!e.dettaglio.isEmpty())
            m += QStringLiteral("\nDettaglio tecnico: %1").arg(e.dettaglio);
    }
    m += QStringLiteral("\n\nSi tratta di un errore del programma: per favore segnalarlo agli sviluppatori "
                        "di Velbora, allegando questo messaggio.");
    return m;
}

} // namespace FatturaElettronica
