// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/TFormCaricaFattura.h"

#include "modulodati/Documenti.h"
#include "modulodati/TDC.h"
#include "document/FatturaMostrata.h"
#include "archive/EliminazioneFattura.h"
#include "archive/IndiceAnno.h"
#include "modulodati/TDC.h"
#include "data/TableFile.h"
#include "fatturaelettronica/InviiSdi.h"
#include "masterdata/Comuni.h"
#include "masterdata/DialogoArchivio.h"
#include "platform/Errore.h"
#include "platform/Interazione.h"
#include "platform/Posizionamento.h"
#include "platform/RapportoErrori.h"
#include "platform/Riservatezza.h"
#include "platform/FormeTesto.h"
#include "wizard/FileFattura.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Lets the user browse one year's invoice index and load an invoice into the main window, delete
// it, or read the state of its electronic submission. The current row of SourceFatture is the one
// choice that everything works on: grid clicks, keys and the client filter move that row, and
// selezionaCorrente() then mirrors it back into the grid and the buttons. The year must be loaded
// before a row can be chosen, so FormShow() calls EditAnnoChange() before it looks for the shown
// invoice. Deletion first builds the final index in memory together with a plan of file renames,
// then has the plan carried out, and reloads the index if that fails.
const QString kFattura = QStringLiteral("Fattura");
const QString kData = QStringLiteral("Data");
const QString kDenominazione = QStringLiteral("Denominazione");
// PulsanteCaricaClick() compares this text with the message of the error it caught to recognise a
// missing template. It must stay identical to the text thrown when the page is shown; if the two
// differ, that case is rethrown and the dialog no longer closes after it.
const QString kModelloMancante = QStringLiteral("Impossibile trovare il file di report della fattura.");

// The invoice's total as the summary prints it: the taxable amount and its VAT, each
// rounded to the cent.
QString totaleFattura(const Table &indice, int riga)
{
    // Reads a cell through its text form. A column the index lacks and a cell that is not a number
    // both count as 0, so an incomplete row still gets a total instead of an error.
    const auto numero = [&](const QString &campo) {
        const int c = indice.fieldIndex(campo);
        if (c < 0)
            return 0.0;
        return FormeTesto::leggiNumero(valueText(indice.fields()[c], indice.rowAt(riga)[size_t(c)])).value_or(0);
    };
    // The taxable amount is rounded before the VAT is worked out from it, so the total is the sum
    // of two amounts in whole cents. With 100.10 at 22 the VAT is 22.022, rounded to 22.02, and
    // the total is 122.12.
    const double imponibile = FormeTesto::arrotonda(numero(QStringLiteral("ImportoTotale")), 2);
    // The VAT the index keeps (the sum of the invoice's rates'), or for a row written before
    // it kept it, the VAT of its one rate.
    const int importoIVA = indice.fieldIndex(QStringLiteral("ImportoIVA"));
    // The column index is tested first because the cell may only be read when the column exists. A
    // null cell means the VAT was not kept for that row and selects the calculation from the rate,
    // whereas a stored 0 is a real value and is used as it is.
    const double iva = importoIVA >= 0 && !indice.rowAt(riga)[size_t(importoIVA)].null
                           ? FormeTesto::arrotonda(indice.rowAt(riga)[size_t(importoIVA)].number, 2)
                           : FormeTesto::arrotonda(imponibile * numero(QStringLiteral("IVA")) / 100, 2);
    return FormeTesto::scriviFissoRaggruppato(imponibile + iva, 2);
}

QString tipoDocumento(const Table &indice, int riga)
{
    return Documenti::nome(Documenti::notaDiCredito(indice, riga));
}

} // namespace

// Builds a chain in which each layer reads the one before it: SourceFatture, then m_colonne (which
// columns are shown and how), then m_filtro (which clients), then Griglia. Grid rows are therefore
// filter rows, and they must pass through rigaTabella() before they reach the table, and table
// rows through rigaVista() on the way back.
TFormCaricaFattura::TFormCaricaFattura(TDC &dc, Interazione &ui, Registro &registro, const QString &cartellaDati,
                                       FatturaMostrata &fattura, QWidget *parent)
    : QDialog(parent), m_dc(dc), m_ui(ui), m_registro(registro), m_cartellaDati(cartellaDati), m_fattura(fattura)
{
    setObjectName(QStringLiteral("FormCaricaFattura"));
    setWindowTitle(QStringLiteral("Caricamento Fattura"));
    setModal(true);
    resize(640, 380); // wide enough for the Tipo and SdI columns beside the others

    Aiuto = Anagrafiche::creaAiuto(
        this, {QStringLiteral(" Selezionare la fattura che si desidera caricare. "),
               QStringLiteral(" Premere carica o eseguire un doppio-click del mouse per caricarla effettivamente nella "),
               QStringLiteral(" finestra principale. "),
               QStringLiteral(" Premere 'Annulla' per tornare alla finestra precedente.")});
    Aiuto->setFixedHeight(Aiuto->fontMetrics().lineSpacing() * 5 + 8);

    EditAnno = new SelettoreAnno(m_cartellaDati, this);
    EtichettaAnno = Anagrafiche::creaEtichetta(this, QStringLiteral("Anno"), EditAnno);

    m_colonne = new ColonneGriglia({{kFattura, kFattura, 0},
                                    {kData, kData, 0},
                                    {kDenominazione, kDenominazione, 0},
                                    {QStringLiteral("ImportoTotale"), QStringLiteral("Totale"), 0, totaleFattura},
                                    {QStringLiteral("TipoDocumento"), QStringLiteral("Tipo"), 0, tipoDocumento}},
                                   this);
    m_colonne->setSourceModel(&m_dc.SourceFatture);
    // This column is added apart from the others because its value needs the dialog's own m_invii,
    // which a free function cannot reach. Until FormShow() has read the submissions, statoSdi()
    // finds no archive and gives an empty text.
    m_colonne->aggiungiColonna({QStringLiteral("SdI"), QStringLiteral("SdI"), 100,
                                [this](const Table &indice, int riga) { return statoSdi(indice, riga); }, true});
    m_filtro = new FiltroGriglia(m_colonne, kDenominazione, this);
    Griglia = Anagrafiche::creaGriglia(this, m_filtro);
    // Tab leaves the list for the buttons; Enter and Delete are handled in eventFilter().
    Griglia->setTabKeyNavigation(false);
    // The grid would otherwise handle the keys itself; the filter sees them first and can give
    // Enter, Delete, Home and End their meaning for the list.
    Griglia->installEventFilter(this);
    // The name takes the room the other columns leave: no sideways scrolling.
    Griglia->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    EditCliente = new QLineEdit(this);
    EditCliente->setObjectName(QStringLiteral("EditCliente"));
    EditCliente->setClearButtonEnabled(true);
    EditCliente->setPlaceholderText(QStringLiteral("Tutti i clienti"));

    PulsanteCarica = Anagrafiche::creaPulsante(this, QStringLiteral("PulsanteCarica"), QStringLiteral("&Carica"));
    PulsanteElimina = Anagrafiche::creaPulsante(this, QStringLiteral("PulsanteElimina"), QStringLiteral("&Elimina"));
    PulsanteAnnulla = Anagrafiche::creaPulsante(this, QStringLiteral("PulsanteAnnulla"), QStringLiteral("&Annulla"));
    PulsanteEsitoSdi = Anagrafiche::creaPulsante(this, QStringLiteral("PulsanteEsitoSdi"), QStringLiteral("Esito &SdI"));
    PulsanteEsitoSdi->setToolTip(QStringLiteral("Mostra lo stato della fattura elettronica inviata allo SdI e, se è "
                                                "stata scartata, i motivi"));

    auto *anno = new QHBoxLayout;
    anno->addWidget(EtichettaAnno);
    anno->addWidget(EditAnno);
    anno->addSpacing(12);
    anno->addWidget(Anagrafiche::creaEtichetta(this, QStringLiteral("Cliente"), EditCliente));
    anno->addWidget(EditCliente, 1);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(PulsanteEsitoSdi);
    pulsanti->addStretch(1);
    pulsanti->addWidget(PulsanteCarica);
    pulsanti->addWidget(PulsanteElimina);
    pulsanti->addWidget(PulsanteAnnulla);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 6);
    v->addWidget(Aiuto, 0);
    v->addLayout(anno, 0);
    v->addWidget(Griglia, 1);
    v->addLayout(pulsanti, 0);

    setTabOrder(PulsanteCarica, PulsanteElimina);
    setTabOrder(PulsanteElimina, PulsanteAnnulla);
    setTabOrder(PulsanteAnnulla, PulsanteEsitoSdi);
    setTabOrder(PulsanteEsitoSdi, EditAnno);
    setTabOrder(EditAnno, EditCliente);
    setTabOrder(EditCliente, Griglia);

    // Every load of the year replaces the model; the columns and the widths the user set
    // are put back, and the table's current row stays the selected one.
    auto larghezze = std::make_shared<QHash<QString, int>>();
    auto applica = [this, larghezze] {
        QHeaderView *testata = Griglia->horizontalHeader();
        for (int c = 0; c < m_colonne->columnCount(); ++c) {
            const auto *col = m_colonne->colonna(c);
            // A column without a definition in m_colonne stays in the model but is hidden. That is
            // why selezionaCorrente() has to search for a visible column instead of taking column
            // 0.
            Griglia->setColumnHidden(c, !col);
            const bool nome = col && col->campo == kDenominazione;
            testata->setSectionResizeMode(c, nome ? QHeaderView::Stretch : QHeaderView::Interactive);
            // Width precedence is the user's width, then the column's own default, and with
            // neither (default 0) the grid's width is left alone. The name column is skipped
            // because it stretches, and a fixed width would mean nothing there.
            if (col && !nome && (larghezze->contains(col->campo) || col->larghezza > 0))
                Griglia->setColumnWidth(c, larghezze->value(col->campo, col->larghezza));
        }
    };
    // The widths must be saved before the reset, while the old columns can still be measured;
    // modelReset would come too late. Hidden columns are skipped, since their width would be
    // stored as 0 and put back later.
    connect(m_filtro, &QAbstractItemModel::modelAboutToBeReset, this, [this, larghezze] {
        for (int c = 0; c < m_colonne->columnCount(); ++c)
            if (const auto *col = m_colonne->colonna(c); col && !Griglia->isColumnHidden(c))
                larghezze->insert(col->campo, Griglia->columnWidth(c));
    });
    connect(m_filtro, &QAbstractItemModel::modelReset, this, [this, applica] {
        applica();
        selezionaCorrente();
    });
    applica();
    // The selection model belongs to the model set on the grid, so this connection must come after
    // creaGriglia(). Calling setModel() on the grid later would replace the selection model and
    // silently lose the connection.
    connect(Griglia->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &corrente) {
                // The flag breaks the circle between grid and table: while selezionaCorrente() or
                // the filter moves the grid's current row, nothing is written back. Only a move
                // made in the grid itself changes the table's row.
                if (!m_sincronizzando && corrente.isValid())
                    m_dc.SourceFatture.setCurrentRow(m_filtro->rigaTabella(corrente.row()));
            });
    connect(&m_dc.SourceFatture, &DataSource::currentRowChanged, this,
            &TFormCaricaFattura::selezionaCorrente);

    connect(EditAnno, &QComboBox::currentIndexChanged, this, &TFormCaricaFattura::EditAnnoChange);
    connect(EditCliente, &QLineEdit::textChanged, this, &TFormCaricaFattura::EditClienteChange);
    connect(Griglia, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        if (i.isValid())
            PulsanteCaricaClick();
    });
    connect(PulsanteCarica, &QPushButton::clicked, this, &TFormCaricaFattura::PulsanteCaricaClick);
    connect(PulsanteElimina, &QPushButton::clicked, this, &TFormCaricaFattura::PulsanteEliminaClick);
    connect(PulsanteAnnulla, &QPushButton::clicked, this, &TFormCaricaFattura::PulsanteAnnullaClick);
    connect(PulsanteEsitoSdi, &QPushButton::clicked, this, &TFormCaricaFattura::PulsanteEsitoSdiClick);

    new Posizionamento(this, m_registro, QStringLiteral("CaricaFattura"));
}

TFormCaricaFattura::~TFormCaricaFattura() = default;

// Finds the submission by invoice number and year, the year being taken from the row's own date
// and not from the year selector. It gives an empty text, never an error, when the archive could
// not be read, a column is absent, the row is out of range or a cell is unreadable, because the
// grid calls it while painting.
QString TFormCaricaFattura::statoSdi(const Table &indice, int riga) const
{
    const int cn = indice.fieldIndex(kFattura), cd = indice.fieldIndex(kData);
    if (!m_invii || cn < 0 || cd < 0 || riga < 0 || riga >= indice.rowCount())
        return {};
    const Row r = indice.rowAt(riga);
    const auto numero = FormeTesto::leggiIntero(valueText(indice.fields()[cn], r[size_t(cn)]));
    const auto data = FormeTesto::leggiData(valueText(indice.fields()[cd], r[size_t(cd)]));
    if (!numero || !data)
        return {};
    const auto invio = m_invii->ultimoInvio(int(*numero), data->year());
    return invio ? invio->stato : QString();
}

void TFormCaricaFattura::PulsanteEsitoSdiClick()
{
    RapportoErrori::protetto(m_ui, this, [this] {
        const QString didascalia = QStringLiteral("Esito SdI");
        // With an empty year, or with the chosen invoice hidden by the client filter, there is no
        // visible invoice to report on, so nothing is shown.
        if (m_dc.TabellaFatture.isEmpty() || m_filtro->rigaVista(m_dc.SourceFatture.currentRow()) < 0)
            return;
        const RigaIndice riga = rigaCorrente();
        const QString fattura =
            QStringLiteral("La fattura %1 del %2").arg(riga.numero).arg(FormeTesto::scriviData(riga.data));
        // A missing submissions archive and an invoice without a submission both end up as
        // nullopt, and so in the same message below.
        const auto invio = m_invii ? m_invii->ultimoInvio(riga.numero, riga.data.year()) : std::nullopt;
        if (!invio) {
            m_ui.messaggio(this, didascalia, fattura + QStringLiteral(" non è stata inviata allo SdI."),
                           QMessageBox::Information, QMessageBox::Ok);
            return;
        }
        QString testo = fattura + QStringLiteral(" (file %1) risulta \"%2\".").arg(invio->nomeFile, invio->stato);
        if (invio->dataInvio.isValid())
            testo += QStringLiteral("\nInviata il %1.").arg(FormeTesto::scriviData(invio->dataInvio));
        if (!invio->ricevuta.isEmpty())
            testo += QStringLiteral("\nUltima ricevuta: %1 del %2.")
                         .arg(invio->ricevuta, FormeTesto::scriviData(invio->dataRicevuta));
        QMessageBox::Icon icona = QMessageBox::Information;
        // The reasons for a rejection are not kept in the record: they are read from the receipt
        // file at the moment of the click. A file that cannot be opened, cannot be parsed or lists
        // no errors leads to the text that names the receipt, so the user still learns that the
        // invoice was rejected.
        if (invio->stato == InviiSdi::kScartata) {
            icona = QMessageBox::Warning;
            QFile f(m_invii->cartella() + invio->ricevuta);
            const auto ricevuta = f.open(QIODevice::ReadOnly) ? InviiSdi::leggiRicevuta(f.readAll(), nullptr)
                                                              : std::nullopt;
            if (ricevuta && !ricevuta->errori.isEmpty())
                testo += QStringLiteral("\n\nLo SdI ha scartato il file per questi motivi:\n") +
                         InviiSdi::testoErrori(*ricevuta);
            else
                testo += QStringLiteral("\n\nI motivi dello scarto non sono leggibili: la ricevuta %1 manca o è "
                                        "danneggiata.")
                             .arg(invio->ricevuta);
            testo += QStringLiteral("\n\nCorreggere la fattura e inviarla di nuovo allo SdI: il nuovo file avrà "
                                    "un nuovo nome.");
        } else if (invio->stato == InviiSdi::kNonInviata) {
            testo += QStringLiteral("\n\nL'invio non è andato a buon fine: inviarla di nuovo allo SdI.");
        }
        m_ui.messaggio(this, didascalia, testo, icona, QMessageBox::Ok);
    });
}

void TFormCaricaFattura::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Running FormShow() for those would reload the year and clear the filter and the
    // choice under the user's hands.
    if (!event->spontaneous()) {
        FormShow();
        // The list first: the arrows choose, Enter loads.
        Griglia->setFocus();
    }
}

bool TFormCaricaFattura::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Griglia && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        // Qt marks keys of the numeric keypad with this modifier; without removing it, the
        // keypad's Enter would not pass the test for no modifiers. Combinations with Shift, Ctrl
        // or Alt are left to the grid.
        const auto modificatori = k->modifiers() & ~Qt::KeypadModifier;
        if (modificatori == Qt::NoModifier) {
            switch (k->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // As a double click on the row.
                PulsanteCaricaClick();
                // Returning true ends the handling of the key here. Otherwise the dialog could
                // receive the same Enter and press its default button as well.
                return true;
            case Qt::Key_Delete:
                // A key held down deletes one invoice, not one after each answer.
                if (!k->isAutoRepeat())
                    PulsanteEliminaClick();
                return true;
            case Qt::Key_Home:
            case Qt::Key_End:
                // The first and the last invoice, not the first and the last column.
                if (const int righe = m_filtro->rowCount(); righe > 0)
                    m_dc.SourceFatture.setCurrentRow(
                        m_filtro->rigaTabella(k->key() == Qt::Key_Home ? 0 : righe - 1));
                return true;
            default:
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Brings the dialog to a fresh state at each showing, since the same object is reused: submissions
// first, because the SdI column reads them, then filter and year with their signals blocked, then
// a single load, and last the choice of the row.
void TFormCaricaFattura::FormShow()
{
    // The column is a help, not the list: a table that cannot be read leaves it empty.
    try {
        m_invii = std::make_unique<InviiSdi::Archivio>(m_cartellaDati);
    } catch (const Errore &) {
        m_invii.reset();
    }
    const FatturaMostrata::Identita &mostrata = m_fattura.identita();
    {
        // One load of the year per showing, below, whether or not the selection changes.
        const QSignalBlocker blocca(EditAnno);
        const QSignalBlocker bloccaCliente(EditCliente);
        // Every showing starts on the whole year: a filter left from last time hides invoices.
        EditCliente->clear();
        // With the signals of EditCliente blocked, clearing it does not reach EditClienteChange(),
        // so the filter has to be emptied by hand. Without this line the field would look empty
        // while the old filter still hid rows.
        m_filtro->impostaTesto(QString());
        EditAnno->aggiorna();
        // The year of the invoice shown, when it has its index.
        if (mostrata.presente && EditAnno->findText(QString::number(mostrata.anno)) >= 0)
            EditAnno->impostaAnno(QString::number(mostrata.anno));
        EditAnno->selezionaAnnoCorrente();
    }
    EditAnnoChange();
    // On the invoice shown; the loading of the year has left the last one chosen otherwise.
    if (mostrata.presente && EditAnno->anno() == QString::number(mostrata.anno)) {
        const Table &f = m_dc.TabellaFatture;
        const int cn = f.fieldIndex(kFattura), cd = f.fieldIndex(kData), cc = f.fieldIndex(kDenominazione);
        // A missing column makes the loop end before its first row. Number, date and name must all
        // match; a cell that cannot be read gives an empty optional, which equals no value, so
        // that row is passed over.
        for (int r = 0; cn >= 0 && cd >= 0 && cc >= 0 && r < f.rowCount(); ++r) {
            const auto &riga = f.rowAt(r);
            if (FormeTesto::leggiIntero(valueText(f.fields()[cn], riga[size_t(cn)])) == mostrata.numero &&
                FormeTesto::leggiData(valueText(f.fields()[cd], riga[size_t(cd)])) == mostrata.data &&
                valueText(f.fields()[cc], riga[size_t(cc)]) == mostrata.denominazione) {
                m_dc.SourceFatture.setCurrentRow(r);
                break;
            }
        }
    }
    selezionaCorrente();
}

// ProssimoNumeroFattura() is called here for its loading of the year's index into TabellaFatture;
// its result is not used. When the selector has no year there is no index to read, and the table
// is emptied so that no rows of an earlier year remain.
void TFormCaricaFattura::EditAnnoChange()
{
    RapportoErrori::protetto(m_ui, this, [this] {
        if (EditAnno->currentIndex() < 0)
            m_dc.TabellaFatture.emptyTable();
        else
            IndiceAnno::ProssimoNumeroFattura(m_dc, EditAnno->anno());
        selezionaCorrente();
    });
}

// Copies the table's current row into the grid, never the other way round. It runs after every
// change of row, filter or year, and ends with the buttons because their state depends on whether
// that row is visible.
void TFormCaricaFattura::selezionaCorrente()
{
    QItemSelectionModel *sel = Griglia->selectionModel();
    const int riga = m_dc.SourceFatture.currentRow();
    int colonna = 0;
    // The current cell must lie in a visible column, as the grid does not scroll to a hidden one.
    // Should all columns be hidden, the index comes out invalid and the selection is cleared.
    while (colonna < m_colonne->columnCount() && Griglia->isColumnHidden(colonna))
        ++colonna;
    const int vista = m_filtro->rigaVista(riga);
    const QModelIndex i = vista >= 0 ? m_filtro->index(vista, colonna) : QModelIndex();
    m_sincronizzando = true;
    if (i.isValid()) {
        sel->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Griglia->scrollTo(i);
    } else {
        sel->clear();
    }
    m_sincronizzando = false;
    aggiornaPulsanti();
}

void TFormCaricaFattura::EditClienteChange(const QString &testo)
{
    // Rows hidden under the selection move the list's current row: not the table's.
    m_sincronizzando = true;
    m_filtro->impostaTesto(testo);
    m_sincronizzando = false;
    // The first invoice shown becomes the chosen one when the chosen one is filtered out.
    DataSource &source = m_dc.SourceFatture;
    // If table row 4 was chosen and the filter now shows rows 7 and 9, row 7 becomes the chosen
    // one. When no row matches, the table keeps its current row, but the grid selects nothing and
    // the buttons go off, so the hidden invoice cannot be loaded or deleted.
    if (m_filtro->rigaVista(source.currentRow()) < 0 && m_filtro->rowCount() > 0)
        source.setCurrentRow(m_filtro->rigaTabella(0));
    selezionaCorrente();
}

void TFormCaricaFattura::aggiornaPulsanti()
{
    // An empty year counts as shown, which leaves Carica and Elimina enabled; Esito SdI also needs
    // an invoice to be there.
    const bool mostrata = m_dc.TabellaFatture.isEmpty() ||
                          m_filtro->rigaVista(m_dc.SourceFatture.currentRow()) >= 0;
    PulsanteCarica->setEnabled(mostrata);
    PulsanteElimina->setEnabled(mostrata);
    PulsanteEsitoSdi->setEnabled(mostrata && !m_dc.TabellaFatture.isEmpty());
}

// Takes number, name and date from the table's current row as text and converts them strictly: an
// unreadable date or number throws Errore rather than giving a default that would point to the
// wrong files. Callers run it inside protetto().
TFormCaricaFattura::RigaIndice TFormCaricaFattura::rigaCorrente()
{
    Table &f = m_dc.TabellaFatture;
    const QString numero = f.fieldByName(kFattura).asString();
    const QString denominazione = f.fieldByName(kDenominazione).asString();
    const QString data = f.fieldByName(kData).asString();
    const auto d = FormeTesto::leggiData(data);
    if (!d)
        throw Errore(QStringLiteral("'%1' is not a valid date").arg(data));
    const auto n = FormeTesto::leggiIntero(numero);
    if (!n)
        throw Errore(QStringLiteral("'%1' is not a valid integer value").arg(numero));
    return {*n, denominazione, *d};
}

QString TFormCaricaFattura::percorsoFattura(int numero, const QString &denominazione, const QDate &data) const
{
    // No separator is added, so m_cartellaDati must already end with one. The result carries no
    // extension, as one invoice has two files (.aft and .cft) under the same base name.
    return m_cartellaDati + QStringLiteral("Fatture/") +
           IndiceAnno::nomeFileFattura(numero, denominazione, data);
}

void TFormCaricaFattura::errore(const QString &testo, QMessageBox::Icon icona)
{
    m_ui.messaggio(this, QStringLiteral("Errore"), testo, icona, QMessageBox::Ok);
}

// Loads the invoice's files into the tables and, only after that succeeded, registers it as the
// current invoice with a fingerprint of its files. It returns false on an Errore and shows the
// message only if avvisa is set; drawing the page is left to the caller.
bool TFormCaricaFattura::caricaFileFattura(const RigaIndice &riga, bool avvisa)
{
    // Both files are read before either table changes: a file that is missing or damaged
    // leaves the current invoice as it was, and so its title and its page.
    try {
        FileFattura::carica(m_dc, riga.numero, riga.denominazione, riga.data);
    } catch (const Errore &e) {
        if (avvisa)
            errore(e.messaggio(), QMessageBox::Critical);
        return false;
    }
    m_fattura.registrata(riga.numero, riga.denominazione, riga.data,
                         IndiceAnno::improntaFattura(percorsoFattura(riga.numero, riga.denominazione, riga.data)));
    return true;
}

// The result tells whether the invoice was loaded, not whether its page could be drawn: it is true
// even when mostra() failed. On false, attivaModifica() is not called either.
bool TFormCaricaFattura::mostraSenzaAvvisi(int numero, const QString &denominazione, const QDate &data)
{
    if (!caricaFileFattura({numero, denominazione, data}, false))
        return false;
    try {
        m_fattura.mostra();
    } catch (const Errore &) {
        // No template: the invoice stays loaded, and the commands that need the page say so.
    }
    m_fattura.attivaModifica();
    return true;
}

void TFormCaricaFattura::PulsanteCaricaClick()
{
    // Enter and double click call this slot directly, without passing through the button, so a
    // disabled button would not stop them.
    if (!PulsanteCarica->isEnabled())
        return;
    RapportoErrori::protetto(m_ui, this, [this] {
        const RigaIndice riga = rigaCorrente();
        // After a message the page keeps showing what it showed: the invoice it names.
        if (caricaFileFattura(riga)) {
            try {
                m_fattura.mostra();
            } catch (const Errore &e) {
                // Only the missing template is tolerated here. Any other error leaves the lambda
                // before attivaModifica() and accept(), so the dialog stays open, whereas a failed
                // load, already reported, still closes it.
                if (e.messaggio() != kModelloMancante)
                    throw;
                errore(kModelloMancante, QMessageBox::Critical);
            }
        }
        m_fattura.attivaModifica();
        accept();
    });
}

// Lowers by one the numbers that follow the deleted invoice, in the in-memory index, and adds the
// matching renames to the plan; no file is touched. On false the rows already handled stay
// renumbered and planned: with 5 deleted and a file of 7 missing, 6 becomes 5 while 7 and 8 keep
// their numbers.
bool TFormCaricaFattura::rinumera(int eliminato, EliminazioneFattura::Piano &piano)
{
    Table &f = m_dc.TabellaFatture;
    const QString aft = QStringLiteral(".aft");
    const QString cft = QStringLiteral(".cft");
    const QStringList elenco = QDir(m_cartellaDati + QStringLiteral("Fatture")).entryList(QDir::Files);
    // The folder is listed once, so the renames are played out on sets of names. If 5, 6 and 7
    // have the same client and date, 6 may take the name of 5 because the deletion frees it, and 7
    // may take that of 6 because 6 has just moved. The renames therefore have to keep the order of
    // the plan.
    const QSet<QString> presenti(elenco.begin(), elenco.end());
    // Names given up by the deleted invoice and the rows renamed so far, and names taken.
    QSet<QString> liberati{piano.eliminata + aft, piano.eliminata + cft};
    QSet<QString> presi;
    const FatturaMostrata::Identita &mostrata = m_fattura.identita();
    m_nuovoNumeroMostrata = 0;
    for (f.first(); !f.eof(); f.next()) {
        const int numero = f.fieldByName(kFattura).asInteger();
        if (numero < eliminato)
            continue;
        const QDate data = f.fieldByName(kData).asDate();
        const QString denominazione = f.fieldByName(kDenominazione).asString();
        const QString vecchio = IndiceAnno::nomeFileFattura(numero, denominazione, data);
        const QString nuovo = IndiceAnno::nomeFileFattura(numero - 1, denominazione, data);
        // Checked before anything is touched: the deletion then either does all of its
        // renames or, after a kill, is finished by the next start.
        for (const QString &estensione : {aft, cft}) {
            const QString da = vecchio + estensione;
            const QString a = nuovo + estensione;
            // Stops if the source file is missing or its name was already given up, or if the
            // target was already taken or belongs to a file that is not moving. Both extensions
            // are checked before either is recorded, so an invoice's two files are planned
            // together.
            if (!presenti.contains(da) || liberati.contains(da) || presi.contains(a) ||
                (presenti.contains(a) && !liberati.contains(a)))
                return false;
        }
        liberati << vecchio + aft << vecchio + cft;
        presi << nuovo + aft << nuovo + cft;
        piano.rinomine.append({vecchio, nuovo});
        f.edit();
        f.fieldByName(kFattura).setAsInteger(numero - 1);
        f.post();
        // The shown invoice follows its files: Modifica and the e-mail keep finding it.
        if (!m_nuovoNumeroMostrata && mostrata.presente && mostrata.numero == numero && mostrata.data == data &&
            mostrata.denominazione == denominazione)
            m_nuovoNumeroMostrata = numero - 1;
    }
    return true;
}

// Expects the files to be renamed and rinumerata() to have been called already, because it reloads
// the shown invoice under the number that identita() now gives.
void TFormCaricaFattura::mostraRinumerata()
{
    const FatturaMostrata::Identita m = m_fattura.identita();
    // The e-mail's PDF is named after the invoice: the old name would stay behind.
    m_fattura.eliminaPdfMail();
    if (caricaFileFattura({m.numero, m.denominazione, m.data}))
        m_fattura.mostra();
}

void TFormCaricaFattura::PulsanteEliminaClick()
{
    // Needed for the Delete key, which calls this slot without going through the button.
    if (!PulsanteElimina->isEnabled())
        return;
    RapportoErrori::protetto(m_ui, this, [this] {
        const RigaIndice riga = rigaCorrente();
        Interazione &ui = m_ui;
        // Nothing of a stored invoice is removed without the user naming it first.
        if (ui.messaggio(this, QStringLiteral("Conferma"),
                         QStringLiteral("Eliminare definitivamente la fattura %1 del %2 intestata a %3?")
                             .arg(riga.numero)
                             .arg(FormeTesto::scriviData(riga.data), riga.denominazione),
                         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return;
        // Asked while everything is still in place: the program may end with the question open.
        // The year's last invoice leaves no later number to move: nothing to ask.
        Table &indice = m_dc.TabellaFatture;
        bool successive = false;
        // Looks through the rows for a higher number instead of trusting their order. A number
        // that cannot be read counts as 0 and so never raises the question.
        for (int r = 0; r < indice.rowCount() && !successive; ++r) {
            const int c = indice.fieldIndex(kFattura);
            successive = FormeTesto::leggiIntero(valueText(indice.fields()[c], indice.rowAt(r)[size_t(c)]))
                             .value_or(0) > riga.numero;
        }
        const bool rinumerare = successive &&
            ui.messaggio(this, QStringLiteral("Aggiorna numero fatture"),
                         QStringLiteral("Aggiornare i numeri di fattura successivi?\n"
                                        "Rinumerare fatture già emesse è ammesso solo se non sono ancora state "
                                        "inviate al cliente né al Sistema di Interscambio."),
                         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;

        Table &f = m_dc.TabellaFatture;
        const int primaDellEliminazione = f.currentIndex();
        // Starting from Annullata makes an exception thrown before or inside esegui() count as a
        // failure, which the branch below then handles like a refused deletion.
        EliminazioneFattura::Esito esito = EliminazioneFattura::Esito::Annullata;
        bool rinumerazioneInterrotta = false;
        int posizione = -1;
        m_nuovoNumeroMostrata = 0;
        try {
            EliminazioneFattura::Piano piano;
            piano.anno = riga.data.year();
            piano.nome = IndiceAnno::nomeFattura(riga.numero, riga.denominazione, riga.data);
            piano.eliminata = IndiceAnno::nomeFileFattura(riga.numero, riga.denominazione, riga.data);
            // The index as it must end is made in memory first; the files follow it.
            f.deleteRow();
            // Taken right after the deletion, because rinumera() walks the table to its end and
            // would lose the position. It is used to put the choice back beside the removed row.
            posizione = f.currentIndex();
            rinumerazioneInterrotta = rinumerare && !rinumera(riga.numero, piano);
            // Serialised only after the renumbering, so that the index text and the list of
            // renames in the plan describe the same numbers. A renumbering that stopped early does
            // not cancel the deletion: the plan goes on with the rows done so far, and the user is
            // warned afterwards.
            piano.indice = TableFile::serialize(f);
            esito = EliminazioneFattura::esegui(m_cartellaDati, piano);
        } catch (const std::exception &) {
        }
        if (esito != EliminazioneFattura::Esito::Eseguita) {
            // The index in memory goes back to the file, which still lists the invoice.
            m_nuovoNumeroMostrata = 0;
            try {
                IndiceAnno::ProssimoNumeroFattura(m_dc, EditAnno->anno());
                // The reloaded index may hold fewer rows than before, so the old position is
                // checked against the new count. A failure of the reload itself is swallowed so
                // that the message below still appears.
                if (primaDellEliminazione >= 0 && primaDellEliminazione < f.rowCount())
                    f.moveTo(primaDellEliminazione);
            } catch (const std::exception &) {
            }
            errore(QStringLiteral("Problema nell'eliminazione della fattura."), QMessageBox::Critical);
            return;
        }
        if (posizione >= 0)
            f.moveTo(posizione);
        if (rinumerazioneInterrotta)
            errore(QStringLiteral("Errore nella ridefinizione dei numeri di fattura."), QMessageBox::Warning);

        // All three values are compared, since a number alone comes back each year. This happens
        // only after the files have changed, so a failed deletion leaves the shown invoice's
        // identity alone.
        const FatturaMostrata::Identita &mostrata = m_fattura.identita();
        if (mostrata.presente && mostrata.numero == riga.numero && mostrata.data == riga.data &&
            mostrata.denominazione == riga.denominazione) {
            // What is shown is stored: a deleted invoice leaves the page. A later Modifica
            // must not rewrite the invoice that takes over its number and its file names.
            m_fattura.dimentica();
        } else if (m_nuovoNumeroMostrata) {
            // The identity must take the new number first, because mostraRinumerata() reads it to
            // find the renamed files. The member is then reset to 0, which stands for no
            // renumbering of the shown invoice.
            m_fattura.rinumerata(m_nuovoNumeroMostrata);
            m_nuovoNumeroMostrata = 0;
            mostraRinumerata();
        }
    });
}

void TFormCaricaFattura::PulsanteAnnullaClick()
{
    reject();
}
