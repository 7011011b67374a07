// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/TFormDatiArticoli.h"

#include "modulodati/TDC.h"
#include "masterdata/Comuni.h"
#include "platform/CampoImporto.h"
#include "platform/NotaCampo.h"
#include "platform/FormeTesto.h"
#include "wizard/AliquoteIVA.h"

#include <algorithm>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

using namespace Anagrafiche;

namespace {

// Builds the dialog for editing articles and moves values between its input fields and the current
// record of m_tabella. The constructor creates the fields, moves the buttons inherited from the
// base class into the group, and hands the group to componi() with the help text. After that,
// riempiCampi() loads the record into the fields, controllaCampi() judges the typed price and VAT
// rate, and scriviCampi() puts the texts back into the record. A new field therefore has to be
// added in the constructor and in both directions of the transfer.
QList<ColonneGriglia::Colonna> colonne()
{
    return {{QStringLiteral("Nome"), QStringLiteral("Nome"), 120},
            {QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 200},
            {QStringLiteral("Misura"), QStringLiteral("Misura"), 60},
            {QStringLiteral("Prezzo"), QStringLiteral("Prezzo"), 0}};
}

} // namespace

TFormDatiArticoli::TFormDatiArticoli(TDC &dc, Interazione &ui, Registro &reg, QWidget *parent)
    : DialogoArchivio(dc, ui, reg, dc.TabellaArticoli, dc.SourceArticoli, QStringLiteral("Articoli.DAT"),
                      QStringLiteral("DatiArticoli"), colonne(), parent)
{
    setObjectName(QStringLiteral("FormDatiArticoli"));
    setWindowTitle(QStringLiteral("Dati articoli"));

    // The narrow indicator column at the left marks the current row.
    Griglia->verticalHeader()->setVisible(true);
    Griglia->verticalHeader()->setFixedWidth(14);

    auto *gruppo = new QGroupBox(QStringLiteral("Dati articolo"), this);
    Nome = creaEdit(gruppo, QStringLiteral("Nome"));
    Misura = new QComboBox(gruppo);
    Misura->setObjectName(QStringLiteral("Misura"));
    Misura->setEditable(true);
    // The list is fixed: what is typed is a value, not a new entry.
    Misura->setInsertPolicy(QComboBox::NoInsert);
    // The text of an entry is also the value scriviCampi() stores, so the trailing blank of "ore "
    // is part of that value.
    Misura->addItems({QStringLiteral("pz."), QStringLiteral("ore "), QStringLiteral("mt."), QStringLiteral("mtq."),
                      QStringLiteral("mtc."), QStringLiteral("lt."), QStringLiteral("gr."), QStringLiteral("Kg."),
                      QStringLiteral("Ql.")});
    // A combo box selects its first entry as soon as it gets one, so this is needed to start with
    // no unit instead of "pz.".
    Misura->setCurrentIndex(-1);
    Descrizione = creaEdit(gruppo, QStringLiteral("Descrizione"));
    Prezzo = creaEdit(gruppo, QStringLiteral("Prezzo"));
    CampoImporto::prepara(Prezzo, &TFormDatiArticoli::notaPrezzo);
    // The article's own VAT rate; empty, the invoice line proposes the rate of the line before.
    IVA = new QComboBox(gruppo);
    IVA->setObjectName(QStringLiteral("IVA"));
    IVA->setEditable(true);
    IVA->setInsertPolicy(QComboBox::NoInsert);
    // The empty entry lets the user pick "no rate" from the list as well as by clearing the text.
    IVA->addItem(QString());
    IVA->addItems(AliquoteIVA::aliquoteComuni());
    IVA->setCurrentIndex(-1);
    limitaAlCampo(Nome, TDC::campiArticoli(), QStringLiteral("Nome"));
    limitaAlCampo(Descrizione, TDC::campiArticoli(), QStringLiteral("Descrizione"));
    limitaAlCampo(Misura, TDC::campiArticoli(), QStringLiteral("Misura"));
    // The base class owns these buttons as members; they are moved into the group because its grid
    // lays them out beside the fields.
    PulsanteConferma->setParent(gruppo);
    PulsanteModifica->setParent(gruppo);
    PulsanteElimina->setParent(gruppo);
    PulsanteNuovo->setParent(gruppo);

    auto *g = new QGridLayout(gruppo);
    g->setVerticalSpacing(1);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("N&ome Articolo"), Nome), 0, 0);
    g->addWidget(Nome, 1, 0);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("De&scrizione Articolo:"), Descrizione), 3, 0);
    g->addWidget(Descrizione, 4, 0);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("&Unità di misura"), Misura), 0, 1);
    g->addWidget(Misura, 1, 1);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("&Prezzo unitario:"), Prezzo), 3, 1);
    g->addWidget(Prezzo, 4, 1);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("&IVA %"), IVA), 5, 1);
    g->addWidget(IVA, 6, 1);
    g->addWidget(PulsanteConferma, 1, 2);
    // Spans rows 2 and 3, since row 2 holds nothing in the first two columns and would otherwise
    // be a thin gap.
    g->addWidget(PulsanteModifica, 2, 2, 2, 1);
    g->addWidget(PulsanteElimina, 4, 2);
    g->addWidget(PulsanteNuovo, 5, 2);
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 1);

    componi({QStringLiteral(" Inserire i dati dell'articolo nei campi sottostanti. Premere aggiungi per inserire "
                            "nell'archivio l'articolo "),
             QStringLiteral(" specificato."),
             QStringLiteral(" Per modificare i dati di un'articolo, selezionarlo nell'elenco e modificare i dati "
                            "direttamente nei campi "),
             QStringLiteral(" sottostanti. Premere 'Aggiorna' per rendere effettive le modifiche."),
             QStringLiteral(" Cliccare 'Elimina' per cancellare l'articolo attualmente selezionato.")},
            gruppo);
    // 86 is a floor, not a cap: a help text whose minimum is 100 keeps 100.
    Aiuto->setFixedHeight(std::max(86, Aiuto->minimumHeight()));

    // The search and the list it filters, the fields, the buttons; the order of the list last.
    QWidget *ordine[] = {EditCerca, Griglia,          Nome,             Misura,          Descrizione, Prezzo,
                         IVA, PulsanteConferma, PulsanteModifica, PulsanteElimina, PulsanteNuovo, OrdinaPer};
    // Each call links one widget to the next, so the chain must be built from front to back; 12
    // widgets give 11 links.
    for (size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);

    // Each dimension is raised separately: a hint of 540 by 450 gives 540 by 470. This has to
    // follow the layout and the help height, because the hint depends on both.
    setFixedSize(QSize(516, 470).expandedTo(minimumSizeHint()));
}

void TFormDatiArticoli::riempiCampi()
{
    Nome->setText(testoCampo(QStringLiteral("Nome")));
    Descrizione->setText(testoCampo(QStringLiteral("Descrizione")));
    // On an editable combo box this sets the text itself, so a stored unit that is not in the list
    // is still shown.
    Misura->setCurrentText(testoCampo(QStringLiteral("Misura")));
    // An empty price reads as 0 here, while the list leaves it blank.
    const QString prezzo = testoCampo(QStringLiteral("Prezzo"));
    // scriviCampi() writes back whatever stands here, so saving a row whose price was blank stores
    // 0.
    Prezzo->setText(prezzo.isEmpty() ? QStringLiteral("0") : prezzo);
    IVA->setCurrentText(testoCampo(QStringLiteral("IVA")));
}

// Checks the price first and then the rate, stopping at the first failure, so only one field is
// complained about at a time. A rate made only of blanks counts as empty.
bool TFormDatiArticoli::controllaCampi()
{
    // Empty clears the price; any other text must be an amount in the user's notation.
    if (!CampoImporto::controlla(Prezzo))
        return false;
    // Empty leaves the rate to the invoice; any other text must be a rate.
    if (!IVA->currentText().trimmed().isEmpty() && !AliquoteIVA::leggiAliquota(IVA->currentText())) {
        // The note hangs on the line edit inside the combo box, where the text is typed.
        NotaCampo::mostra(IVA->lineEdit(), QStringLiteral("«%1» non è un'aliquota IVA valida: scrivere un numero da 0 a "
                                                          "100, al massimo con due decimali, o lasciare vuoto")
                                               .arg(IVA->currentText()));
        IVA->setFocus();
        return false;
    }
    return true;
}

// Static, so that the constructor can pass it to CampoImporto::prepara() as a plain function. Both
// texts go into a single arg() call, which replaces the two marks at once: a typed "%2" is quoted
// as it is and not taken for the second mark.
QString TFormDatiArticoli::notaPrezzo(const QString &testo)
{
    return QStringLiteral("«%1» non è un prezzo valido: scrivere ad esempio %2 o 1.234,56")
        .arg(testo, FormeTesto::scriviNumero(1234.56));
}

// Only fills the current record and does not post it. It reports no bad input itself; that is the
// task of controllaCampi().
void TFormDatiArticoli::scriviCampi()
{
    m_tabella.fieldByName(QStringLiteral("Nome")).setAsString(Nome->text());
    m_tabella.fieldByName(QStringLiteral("Descrizione")).setAsString(Descrizione->text());
    m_tabella.fieldByName(QStringLiteral("Misura")).setAsString(Misura->currentText());
    m_tabella.fieldByName(QStringLiteral("Prezzo")).setAsString(Prezzo->text());
    // A table without the IVA column is accepted, and the rate is then not stored.
    if (m_tabella.fieldIndex(QStringLiteral("IVA")) >= 0) {
        const auto iva = AliquoteIVA::leggiAliquota(IVA->currentText());
        Field campo = m_tabella.fieldByName(QStringLiteral("IVA"));
        // The test is whether a rate was read, not its value: "0" stores the rate 0, while an
        // empty text clears the field. The two must stay distinct, since only an empty rate leaves
        // the choice to the invoice line.
        if (iva)
            campo.setAsFloat(*iva);
        else
            campo.clear();
    }
}

QWidget *TFormDatiArticoli::primoCampo() const { return Nome; }

QString TFormDatiArticoli::domandaEliminazione(const QString &nome) const
{
    return QStringLiteral("Eliminare l'articolo «%1» dall'archivio?").arg(nome);
}
