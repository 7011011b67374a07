// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/TFormDatiClienti.h"

#include "modulodati/TDC.h"
#include "fatturaelettronica/AvvisoCampo.h"
#include "fatturaelettronica/Identificativi.h"
#include "masterdata/Comuni.h"

#include <algorithm>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

using namespace Anagrafiche;

namespace {

// The fields of TabellaClienti in the order of campi().
const QStringList kCampi = fieldNames(TDC::campiClienti());

QList<ColonneGriglia::Colonna> colonne()
{
    // Each entry starts with the field name and then the heading, which may differ: the field
    // "Provincia" appears under "PV". The field names must match those of the table, accent of
    // "Città" included.
    return {{QStringLiteral("Denominazione"), QStringLiteral("Denominazione"), 120},
            {QStringLiteral("CodiceFiscale"), QStringLiteral("Codice Fiscale"), 0},
            {QStringLiteral("PartitaIVA"), QStringLiteral("Partita IVA"), 0},
            {QStringLiteral("Indirizzo"), QStringLiteral("Indirizzo"), 120},
            {QStringLiteral("Città"), QStringLiteral("Città"), 76},
            {QStringLiteral("CAP"), QStringLiteral("CAP"), 46},
            {QStringLiteral("Provincia"), QStringLiteral("PV"), 30}};
}

} // namespace

// The steps depend on one another: the edits must exist before campi() is called, the warnings
// before the nation's signal is connected, and the group must be filled before componi() takes it.
// The size is fixed last, when the content is known.
TFormDatiClienti::TFormDatiClienti(TDC &dc, Interazione &ui, Registro &reg, QWidget *parent)
    : DialogoArchivio(dc, ui, reg, dc.TabellaClienti, dc.SourceClienti, QStringLiteral("Clienti.DAT"),
                      QStringLiteral("DatiClienti"), colonne(), parent)
{
    setObjectName(QStringLiteral("FormDatiClienti"));
    setWindowTitle(QStringLiteral("Dati clienti"));

    auto *gruppo = new QGroupBox(QStringLiteral("Inserimento Cliente"), this);
    EditDenominazione = creaEdit(gruppo, QStringLiteral("EditDenominazione"));
    EditCodiceFiscale = creaEdit(gruppo, QStringLiteral("EditCodiceFiscale"), 16);
    EditPartitaIVA = creaEdit(gruppo, QStringLiteral("EditPartitaIVA"), 16);
    EditIndirizzo = creaEdit(gruppo, QStringLiteral("EditIndirizzo"));
    EditCitta = creaEdit(gruppo, QStringLiteral("EditCitta"));
    EditCAP = creaEdit(gruppo, QStringLiteral("EditCAP"), 5);
    EditProvincia = creaEdit(gruppo, QStringLiteral("EditProvincia"), 2);
    // The validator is a child of its edit and is deleted with it; the same holds for the other
    // two below.
    EditProvincia->setValidator(new ValidatoreMaiuscole(EditProvincia));
    EditIndirizzoMail = creaEdit(gruppo, QStringLiteral("EditIndirizzoMail"));
    EditCodiceDestinatario = creaEdit(gruppo, QStringLiteral("EditCodiceDestinatario"), 7);
    EditCodiceDestinatario->setValidator(new ValidatoreMaiuscole(EditCodiceDestinatario));
    EditPEC = creaEdit(gruppo, QStringLiteral("EditPEC"), 128);
    EditNazione = creaEdit(gruppo, QStringLiteral("EditNazione"), 2);
    EditNazione->setValidator(new ValidatoreMaiuscole(EditNazione));
    {
        // Pairs the edit at position i with the field name at position i. It must run after the
        // last creaEdit(), because campi() reads the member pointers, which are not set before
        // that.
        const QList<QLineEdit *> edit = campi();
        for (qsizetype i = 0; i < edit.size(); ++i)
            limitaAlCampo(edit[i], TDC::campiClienti(), kCampi[i]);
    }
    // Reads EditNazione at the moment of the call, so the warnings that receive it follow the
    // nation as it is then, not as it was at construction.
    auto italia = [this] { return nazioneItalia(EditNazione); };
    AvvisoCodiceFiscale = new AvvisoCampo(EditCodiceFiscale, QStringLiteral("Codice fiscale non valido"),
                                          Identificativi::problemaCodiceFiscale, italia);
    AvvisoPartitaIVA = new AvvisoCampo(EditPartitaIVA, QStringLiteral("Partita IVA non valida"),
                                       Identificativi::problemaPartitaIva, italia);
    AvvisoCAP = new AvvisoCampo(EditCAP, QStringLiteral("CAP non valido"), Identificativi::problemaCap, italia);
    AvvisoProvincia = new AvvisoCampo(EditProvincia, QStringLiteral("Provincia non valida"),
                                      Identificativi::problemaProvincia, italia);
    AvvisoCodiceDestinatario =
        new AvvisoCampo(EditCodiceDestinatario, QStringLiteral("Codice destinatario non valido"),
                        Identificativi::problemaCodiceDestinatario, italia);
    // Takes no nation condition, unlike the five warnings above, and so it is absent from the
    // refresh below.
    AvvisoPEC = new AvvisoCampo(EditPEC, QStringLiteral("PEC non valida"), Identificativi::problemaPec);
    // A change of nation can alter the verdict on these five fields although their own texts stay
    // the same, so they are refreshed from here. textChanged also fires for setText(), which means
    // that loading another customer with a different nation refreshes them too.
    connect(EditNazione, &QLineEdit::textChanged, this, [this] {
        for (AvvisoCampo *a : {AvvisoCodiceFiscale, AvvisoPartitaIVA, AvvisoCAP, AvvisoProvincia,
                               AvvisoCodiceDestinatario})
            a->aggiorna();
    });
    // The buttons belong to the base class and are moved here so that the group's grid can place
    // them.
    PulsanteConferma->setParent(gruppo);
    PulsanteModifica->setParent(gruppo);
    PulsanteElimina->setParent(gruppo);
    PulsanteNuovo->setParent(gruppo);

    auto *g = new QGridLayout(gruppo);
    g->setVerticalSpacing(1);
    // Labels take the even rows and fields the odd rows below them. The Alt letters marked by
    // ampersands (L, F, I, O, T, C, V, M, S, P, Z) are all different, which a new label has to
    // respect.
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Denominazione C&liente"), EditDenominazione), 0, 0);
    g->addWidget(EditDenominazione, 1, 0);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Codice &Fiscale"), EditCodiceFiscale), 2, 0);
    g->addWidget(EditCodiceFiscale, 3, 0);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Partita &IVA"), EditPartitaIVA), 4, 0);
    g->addWidget(EditPartitaIVA, 5, 0);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Indirizz&o"), EditIndirizzo), 0, 1, 1, 3);
    g->addWidget(EditIndirizzo, 1, 1, 1, 3);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Ci&ttà"), EditCitta), 2, 1);
    g->addWidget(EditCitta, 3, 1);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("&C.A.P."), EditCAP), 2, 2);
    g->addWidget(EditCAP, 3, 2);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Pro&vincia"), EditProvincia), 2, 3);
    g->addWidget(EditProvincia, 3, 3);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Indirizzo E-&Mail"), EditIndirizzoMail), 4, 1, 1, 3);
    g->addWidget(EditIndirizzoMail, 5, 1, 1, 3);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Codice de&stinatario"), EditCodiceDestinatario), 6, 0);
    g->addWidget(EditCodiceDestinatario, 7, 0);
    // Spans two columns, not three as the address and the e-mail do, because the nation occupies
    // column 3 of the same rows.
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("&PEC"), EditPEC), 6, 1, 1, 2);
    g->addWidget(EditPEC, 7, 1, 1, 2);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Na&zione"), EditNazione), 6, 3);
    g->addWidget(EditNazione, 7, 3);
    // The buttons stand in the odd rows, level with the fields.
    g->addWidget(PulsanteConferma, 1, 4);
    g->addWidget(PulsanteModifica, 3, 4);
    g->addWidget(PulsanteElimina, 5, 4);
    g->addWidget(PulsanteNuovo, 7, 4);
    // Spare width is shared about 4:3:1:1, so of 90 extra pixels the first column takes some 40
    // and the province 10. Column 4 has no stretch and leaves the buttons at their own width.
    g->setColumnStretch(0, 4);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(2, 1);
    g->setColumnStretch(3, 1);

    componi({QStringLiteral(" Inserire i dati del cliente nei campi sottostanti. Premere aggiungi per inserire "
                            "nell'archivio il cliente specificato."),
             QStringLiteral(" Per modificare i dati di un cliente, selezionarlo nell'elenco e modificare i dati "
                            "direttamente nei campi  sottostanti. Premere "),
             QStringLiteral(" 'Aggiorna' per rendere effettive le modifiche."),
             QStringLiteral(" Cliccare 'Elimina' per cancellare il cliente attualmente selezionato.")},
            gruppo);
    // At least 74 high, more when the help text has a larger minimum.
    Aiuto->setFixedHeight(std::max(74, Aiuto->minimumHeight()));

    // The search and the list it filters, then the fields row by row, as they are laid
    // out; the order of the list last (Alt+D reaches it at once).
    QWidget *ordine[] = {EditCerca,         Griglia,           EditDenominazione, EditIndirizzo,
                         EditCodiceFiscale, EditCitta,         EditCAP,           EditProvincia,
                         EditPartitaIVA,    EditIndirizzoMail, EditCodiceDestinatario, EditPEC,
                         EditNazione,       PulsanteConferma,  PulsanteModifica,  PulsanteElimina,
                         PulsanteNuovo,     OrdinaPer};
    // Starts at 1 because each step links a widget to the one before it; the 18 widgets give 17
    // links.
    for (size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);

    // Grows beyond 612 by 509 in whichever dimension the content needs more. A font that needs 640
    // in width gives 640 by 509.
    setFixedSize(QSize(612, 509).expandedTo(minimumSizeHint()));
}

QList<QLineEdit *> TFormDatiClienti::campi() const
{
    // In the order of the register's fields.
    return {EditDenominazione, EditCodiceFiscale, EditPartitaIVA,         EditIndirizzo,
            EditCitta,         EditCAP,           EditProvincia,          EditIndirizzoMail,
            EditCodiceDestinatario, EditPEC,      EditNazione};
}

// Every edit is overwritten, so nothing of the customer shown before remains. The default nation
// must come after the loop, which would otherwise replace it with the empty stored value.
void TFormDatiClienti::riempiCampi()
{
    const QList<QLineEdit *> edit = campi();
    for (qsizetype i = 0; i < edit.size(); ++i)
        edit[i]->setText(testoCampo(kCampi[i]));
    // A record without a nation is shown as Italian, and scriviCampi() then stores "IT" when it is
    // saved.
    if (EditNazione->text().isEmpty())
        EditNazione->setText(QStringLiteral("IT"));
}

// The mirror of riempiCampi(), using the same pairing by position. The texts go in as typed,
// without trimming, which is why domandaDoppione() trims both sides when it compares. The record
// is not posted here.
void TFormDatiClienti::scriviCampi()
{
    const QList<QLineEdit *> edit = campi();
    for (qsizetype i = 0; i < edit.size(); ++i)
        m_tabella.fieldByName(kCampi[i]).setAsString(edit[i]->text());
}

QWidget *TFormDatiClienti::primoCampo() const { return EditDenominazione; }

QString TFormDatiClienti::domandaEliminazione(const QString &nome) const
{
    return QStringLiteral("Eliminare il cliente «%1» dall'archivio?").arg(nome);
}

// Looks for another customer with the same VAT number or, failing that, the same tax code, and
// returns the question to put to the user; an empty result means there is nothing to ask. The
// typed texts are compared, not the stored ones of row riga. The first match ends the search, so
// two clashes still give one question, the VAT number taking precedence.
QString TFormDatiClienti::domandaDoppione(int riga) const
{
    const struct
    {
        const QLineEdit *campo;
        QString nome, cosa;
    } identificativi[] = {{EditPartitaIVA, QStringLiteral("PartitaIVA"), QStringLiteral("La partita IVA")},
                          {EditCodiceFiscale, QStringLiteral("CodiceFiscale"), QStringLiteral("Il codice fiscale")}};
    const int nome = m_tabella.fieldIndex(QStringLiteral("Denominazione"));
    for (const auto &id : identificativi) {
        const QString valore = id.campo->text().trimmed();
        const int c = m_tabella.fieldIndex(id.nome);
        // Customers without the identifier would otherwise all count as duplicates of each other.
        // A negative index means the table lacks the column, and using it on the row would read
        // out of range.
        if (valore.isEmpty() || c < 0 || nome < 0)
            continue;
        for (int r = 0; r < m_tabella.rowCount(); ++r) {
            // The row being edited holds its own identifier and would match itself. When riga is
            // no valid row, such as -1, all rows are compared.
            if (r == riga)
                continue;
            const auto &v = m_tabella.rowAt(r);
            // Blanks at the ends and case make no difference: a typed "ab12" matches a stored
            // "AB12 ".
            if (valueText(m_tabella.fields()[c], v[size_t(c)]).trimmed().compare(valore, Qt::CaseInsensitive) == 0)
                return QStringLiteral("%1 %2 è già del cliente «%3». Scrivere comunque?")
                    .arg(id.cosa, valore, valueText(m_tabella.fields()[nome], v[size_t(nome)]));
        }
    }
    // No other row shares an identifier.
    return {};
}
