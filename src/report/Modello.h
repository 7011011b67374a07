// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/Espressione.h"
#include "report/ReportPreparato.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

// A report template: page, named variables, bands with their objects. Stored as XML:
//
// <report title="...">
//   <page size="A4" orientation="portrait" margin-left="40" margin-top="36" margin-right="40" margin-bottom="36"/>
//   <variable name="Imponibile" expr="SUM(ReportArticoliInFattura.Importo)"/>
//   <band kind="pageheader|title|columnheader|detail|summary|pagefooter" height="20"
//         source="ReportArticoliInFattura" visible="expr">          (source: detail only)
//     <text x="0" y="0" width="100" height="12" font="DejaVu Sans" size="9" bold="true"
//           italic="false" align="left|center|right,top|middle|bottom" wrap="true"
//           stretch="true" frame="all|none|ltrb" fill="#eeeeee" color="#000000"
//           pen="0.5" visible="expr">Testo con [espressioni]</text>
//     <line x1="0" y1="0" x2="515" y2="0" pen="0.5" color="#000000"/>
//     <rect x="0" y="0" width="10" height="10" fill="#eeeeee" frame="all" pen="0.5" fullheight="true"/>
//   </band>
//   <group expr="ReportFattureReport.Denominazione" visible="expr">
//     <band kind="groupheader" ...>  <band kind="groupfooter" ...>
//   </group>
// </report>
//
// Coordinates are points (1/72 inch), relative to the band's top left corner inside the
// page margins. In a group footer, SUM and the other aggregates run over the group's
// rows; in the summary over all rows; in a page footer over the rows of that page.
namespace Report {

struct Oggetto
{
    Elemento::Tipo tipo = Elemento::Tipo::Text;
    QRectF rect; // Line: (x1,y1) to (x2,y2)
    std::vector<Segmento> testo;
    QString fontFamily = QStringLiteral("DejaVu Sans");
    double fontSize = 9;
    bool bold = false;
    bool italic = false;
    int align = 0x0001 | 0x0020;
    bool wrap = false;
    bool stretch = false;    // grows to its wrapped text, pushing down the objects below it
    bool fullHeight = false; // follows the band's final height
    QColor color = Qt::black;
    QColor fill;
    int frames = FrameNone;
    double pen = 0.5;
    std::unique_ptr<Nodo> visibile;
};

struct Banda
{
    TipoBanda tipo = TipoBanda::Detail;
    double altezza = 0;
    QString sorgente;
    std::unique_ptr<Nodo> visibile;
    std::vector<Oggetto> oggetti;
    int riga = 0; // line in the template, for messages

    // How the objects flow when some grow or are hidden: `ordine` lays them out from the
    // top down; `sopra[i]` are the objects right above object i (overlapping it
    // horizontally, nothing between): i moves by as much as their bottoms move. Objects
    // that follow the band's height push nothing.
    std::vector<int> ordine;
    std::vector<std::vector<int>> sopra;
    void preparaFlusso();
};

struct Gruppo
{
    std::unique_ptr<Nodo> chiave;
    std::unique_ptr<Nodo> visibile;
    std::unique_ptr<Banda> intestazione;
    std::unique_ptr<Banda> pieDiPagina;
};

struct Variabile
{
    QString nome;
    std::unique_ptr<Nodo> espressione;
};

class Modello
{
public:
    QString titolo;
    QSizeF pagina{595.2756, 841.8898};
    double margineSinistro = 40, margineSuperiore = 36, margineDestro = 40, margineInferiore = 36;
    std::vector<Variabile> variabili;
    std::unique_ptr<Banda> intestazionePagina, titoloReport, intestazioneColonne, dettaglio, riepilogo, piePagina;
    std::vector<Gruppo> gruppi; // outermost first
    bool usaTotalePagine = false;

    // Errors read "Errore nel modello <file>, riga N: <what>".
    static std::unique_ptr<Modello> daFile(const QString &percorso, QString *errore);
    static std::unique_ptr<Modello> daTesto(const QByteArray &xml, const QString &nomeFile, QString *errore);
};

} // namespace Report
