// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/ValoriFattura.h"

#include "data/Documenti.h"
#include "data/TDC.h"
#include "fatturaelettronica/FatturaElettronica.h"
#include "platform/TextForms.h"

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

// The printed copy of an invoice without VAT says why, as the electronic one does.
QString naturaIVA(Table &t)
{
    const int iva = t.fieldIndex(QStringLiteral("IVA"));
    const int natura = t.fieldIndex(QStringLiteral("Natura"));
    if (iva < 0 || natura < 0 || t.isEmpty() || t.field(iva).asFloat() != 0)
        return {};
    const QString codice = t.field(natura).asString().trimmed();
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
        testo += QStringLiteral(" del ") + TextForms::formatDate(t.field(data).asDate());
    return testo;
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
    else if (nome == u"NaturaIVA")
        valore = naturaIVA(dc.TabellaClienteInFattura);
    else if (nome == u"TitoloDocumento")
        valore = titoloDocumento(dc.TabellaClienteInFattura);
    else if (nome == u"RiferimentoCollegata")
        valore = riferimentoCollegata(dc.TabellaClienteInFattura);
    else if (nome == u"LegendaForfettario" || nome == u"LegendaRitenutaForfettario")
        valore = FatturaElettronica::legendaForfettario(dc, nome);
}

} // namespace ValoriFattura
