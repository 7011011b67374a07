// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/ValoriFattura.h"

#include "data/TDC.h"
#include "fatturaelettronica/FatturaElettronica.h"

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
}

} // namespace ValoriFattura
