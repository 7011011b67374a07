#include "document/ValoriFattura.h"

#include "data/TDC.h"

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
}

} // namespace ValoriFattura
