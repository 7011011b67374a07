// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/ValoriFattura.h"

#include "modulodati/Documenti.h"
#include "modulodati/TDC.h"
#include "fatturaelettronica/FatturaElettronica.h"
#include "platform/FormeTesto.h"
#include "wizard/AliquoteIVA.h"

namespace ValoriFattura {

QList<Report::Sorgente> sorgenti(TDC &dc)
{
    return {{QStringLiteral("ReportArticoliInFattura"), &dc.TabellaArticoliInFattura},
            {QStringLiteral("ReportDitta"), &dc.TabellaDitta},
            {QStringLiteral("ReportClienteInFattura"), &dc.TabellaClienteInFattura}};
}

namespace {

// A field counts as empty only when its text is exactly "": a blank is a value.
int presente(Table &t, const QString &campo)
{
    const int i = t.fieldIndex(campo);
    if (i < 0 || t.isEmpty())
        return 0;
    return t.field(i).asString().isEmpty() ? 0 : 1;
}

QString descrizioneNatura(const QString &codice)
{
    if (codice.isEmpty())
        return {};
    for (const FatturaElettronica::Voce &v : FatturaElettronica::nature())
        if (v.codice == codice)
            return v.codice + QStringLiteral(" - ") + v.descrizione;
    return codice;
}

// The title of the document in its box: the invoice's, or the credit note's.
QString titoloDocumento(Table &t)
{
    return !t.isEmpty() && Documenti::notaDiCredito(t, 0) ? QStringLiteral("NOTA DI CREDITO")
                                                          : QStringLiteral("FATTURA");
}

// A credit note names the invoice it corrects.
QString riferimentoCollegata(Table &t)
{
    if (t.isEmpty() || !Documenti::notaDiCredito(t, 0))
        return {};
    const int numero = t.fieldIndex(QStringLiteral("NumeroCollegata"));
    const int data = t.fieldIndex(QStringLiteral("DataCollegata"));
    if (numero < 0 || t.field(numero).isNull())
        return {};
    QString testo = QStringLiteral("a storno della fattura N. ") + t.field(numero).asString();
    if (data >= 0 && !t.field(data).isNull())
        testo += QStringLiteral(" del ") + FormeTesto::scriviData(t.field(data).asDate());
    return testo;
}

// The printed copy of an invoice wholly without VAT says why, as the electronic one does;
// an invoice of several rates says it in its VAT summary.
QString naturaIVA(const AliquoteIVA::Riepilogo &r)
{
    if (r.voci.size() != 1 || r.voci.first().aliquota != 0)
        return {};
    return descrizioneNatura(r.voci.first().natura);
}

QString importo(const Importi::Centesimi &c) { return FormeTesto::scriviFissoRaggruppato(c.valore(), 2); }

// The currency the template prints beside the totals: the last line's.
QString valuta(Table &righe)
{
    const int c = righe.fieldIndex(QStringLiteral("Valuta"));
    return c < 0 || righe.isEmpty() ? QString() : valueText(righe.fields()[c], righe.rowAt(righe.rowCount() - 1)[size_t(c)]);
}

// The values of the VAT by rate; one text line per rate where the value is a text.
bool riepilogoIVA(TDC &dc, const QString &nome, QVariant &valore)
{
    static const QStringList nomi = {QStringLiteral("NumeroAliquote"),       QStringLiteral("TotaleImponibile"),
                                     QStringLiteral("TotaleIVA"),            QStringLiteral("RigheIVA"),
                                     QStringLiteral("ImportiRigheIVA"),      QStringLiteral("RiepilogoAliquote"),
                                     QStringLiteral("RiepilogoImponibili"),  QStringLiteral("RiepilogoImposte"),
                                     QStringLiteral("RiepilogoNature"),      QStringLiteral("NaturaIVA"),
                                     QStringLiteral("ImportoContributo"),    QStringLiteral("DescrizioneContributo"),
                                     QStringLiteral("BaseRitenuta")};
    const qsizetype quale = nomi.indexOf(nome);
    if (quale < 0)
        return false;
    const AliquoteIVA::Riepilogo r = AliquoteIVA::dellaFattura(dc.TabellaClienteInFattura, dc.TabellaArticoliInFattura);
    const QString v = valuta(dc.TabellaArticoliInFattura);
    QStringList righe;
    for (const AliquoteIVA::Voce &voce : r.voci) {
        const QString aliquota = AliquoteIVA::testoAliquota(voce.aliquota);
        switch (quale) {
        case 3: // RigheIVA: the totals' lines, one per rate
            // With one rate on the lines alone, as it always was; else each on its taxable amount.
            righe << (r.mista() || !r.contributo.zero() ? QStringLiteral("IVA %1% su %2").arg(aliquota, importo(voce.imponibile))
                                : QStringLiteral("IVA %1%").arg(aliquota));
            break;
        case 4: // ImportiRigheIVA
            righe << (importo(voce.imposta) + u' ' + v).trimmed();
            break;
        case 5:
            righe << aliquota + u'%';
            break;
        case 6:
            righe << importo(voce.imponibile);
            break;
        case 7:
            righe << importo(voce.imposta);
            break;
        case 8:
            righe << descrizioneNatura(voce.natura);
            break;
        }
    }
    switch (quale) {
    case 0:
        valore = int(r.voci.size());
        break;
    case 1:
        valore = r.imponibileRighe.valore();
        break;
    case 2:
        valore = r.imposta.valore();
        break;
    case 9:
        valore = naturaIVA(r);
        break;
    case 10:
        valore = r.contributo.valore();
        break;
    case 11:
        valore = r.contributo.zero() ? QString() : AliquoteIVA::descrizioneContributo(r.cassa);
        break;
    case 12:
        valore = r.baseRitenuta.valore();
        break;
    default:
        // An invoice without lines still prints its (empty) VAT line.
        if (righe.isEmpty() && quale == 3)
            righe << QStringLiteral("IVA %1%").arg(AliquoteIVA::testoAliquota(r.aliquotaMassima));
        else if (righe.isEmpty() && quale == 4)
            righe << (importo({}) + u' ' + v).trimmed();
        valore = righe.join(u'\n');
    }
    return true;
}

} // namespace

void ReportGetValue(TDC &dc, const QString &nome, QVariant &valore)
{
    if (nome == u"CFDitta")
        valore = presente(dc.TabellaDitta, QStringLiteral("CodiceFiscale"));
    else if (nome == u"PIVADitta")
        valore = presente(dc.TabellaDitta, QStringLiteral("PartitaIVA"));
    else if (nome == u"PIVACliente")
        valore = presente(dc.TabellaClienteInFattura, QStringLiteral("PartitaIVA"));
    else if (nome == u"CFCliente")
        valore = presente(dc.TabellaClienteInFattura, QStringLiteral("CodiceFiscale"));
    else if (nome == u"TitoloDocumento")
        valore = titoloDocumento(dc.TabellaClienteInFattura);
    else if (nome == u"RiferimentoCollegata")
        valore = riferimentoCollegata(dc.TabellaClienteInFattura);
    else if (nome == u"LegendaForfettario" || nome == u"LegendaRitenutaForfettario")
        valore = FatturaElettronica::legendaForfettario(dc, nome);
    else
        riepilogoIVA(dc, nome, valore);
}

} // namespace ValoriFattura
