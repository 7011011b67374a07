// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/DialogoArchivio.h"

#include "data/DataSource.h"
#include "modulodati/TDC.h"
#include "masterdata/Comuni.h"
#include "platform/Interazione.h"
#include "platform/NotaCampo.h"
#include "platform/Posizionamento.h"
#include "platform/RapportoErrori.h"
#include "platform/FormeTesto.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QSignalBlocker>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace Anagrafiche;

namespace {

// The table layer speaks English; the user reads these in Italian. Anything else keeps
// its own words.
QString inItaliano(const QString &messaggio)
{
    static const QRegularExpression numero(
        QStringLiteral("^'(.*)' is not a valid (?:floating point|integer) value for field '(.*)'$"),
        QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = numero.match(messaggio); m.hasMatch())
        return QStringLiteral("«%1» non è un numero valido per il campo «%2».").arg(m.captured(1), m.captured(2));
    if (messaggio.startsWith(QLatin1String("Cannot perform this operation on an empty dataset")))
        return QStringLiteral("L'archivio è vuoto: non c'è nulla da eliminare.");
    return messaggio;
}

} // namespace

ColonneGriglia::ColonneGriglia(QList<Colonna> colonne, QObject *parent)
    : QIdentityProxyModel(parent), m_colonne(std::move(colonne))
{
}

QVariant ColonneGriglia::data(const QModelIndex &index, int role) const
{
    const Colonna *c = index.isValid() ? colonna(index.column()) : nullptr;
    if (c && c->valore) {
        const auto *source = qobject_cast<DataSource *>(sourceModel());
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return c->valore(*source->table(), index.row());
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue((c->aSinistra ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    }
    if (index.isValid() && index.column() >= campiSorgente())
        return {};
    return QIdentityProxyModel::data(index, role);
}

void ColonneGriglia::aggiungiColonna(Colonna colonna)
{
    beginResetModel();
    m_aggiunte.append(std::move(colonna));
    endResetModel();
}

int ColonneGriglia::campiSorgente() const
{
    return sourceModel() ? sourceModel()->columnCount() : 0;
}

int ColonneGriglia::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !sourceModel())
        return 0;
    return campiSorgente() + int(m_aggiunte.size());
}

QModelIndex ColonneGriglia::index(int row, int column, const QModelIndex &parent) const
{
    if (!parent.isValid() && column >= campiSorgente() && column < columnCount() && row >= 0 && row < rowCount())
        return createIndex(row, column);
    return QIdentityProxyModel::index(row, column, parent);
}

QModelIndex ColonneGriglia::parent(const QModelIndex &child) const
{
    if (child.isValid() && child.column() >= campiSorgente())
        return {};
    return QIdentityProxyModel::parent(child);
}

QModelIndex ColonneGriglia::sibling(int row, int column, const QModelIndex &idx) const
{
    return index(row, column, idx.isValid() ? parent(idx) : QModelIndex());
}

QModelIndex ColonneGriglia::mapToSource(const QModelIndex &proxyIndex) const
{
    if (proxyIndex.isValid() && proxyIndex.column() >= campiSorgente())
        return {};
    return QIdentityProxyModel::mapToSource(proxyIndex);
}

Qt::ItemFlags ColonneGriglia::flags(const QModelIndex &index) const
{
    if (index.isValid() && index.column() >= campiSorgente())
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return QIdentityProxyModel::flags(index);
}

QStringList ColonneGriglia::campi() const
{
    QStringList campi;
    for (const Colonna &c : m_colonne)
        campi << c.campo;
    return campi;
}

const ColonneGriglia::Colonna *ColonneGriglia::colonna(int column) const
{
    const auto *source = qobject_cast<DataSource *>(sourceModel());
    if (!source || !source->table() || column < 0)
        return nullptr;
    if (column >= source->table()->fieldCount()) {
        const int aggiunta = column - campiSorgente();
        return aggiunta >= 0 && aggiunta < m_aggiunte.size() ? &m_aggiunte[aggiunta] : nullptr;
    }
    const QString &nome = source->table()->fields()[column].name;
    for (const Colonna &c : m_colonne)
        if (c.campo == nome)
            return &c;
    return nullptr;
}

QVariant ColonneGriglia::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (const Colonna *c = colonna(section))
            return c->titolo;
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) {
        // The indicator column marks the current row and shows nothing else.
        const auto *source = qobject_cast<DataSource *>(sourceModel());
        return source && section == source->currentRow() ? QStringLiteral("\u25B6") : QString();
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

FiltroGriglia::FiltroGriglia(ColonneGriglia *colonne, QString campo, QObject *parent)
    : QSortFilterProxyModel(parent), m_campo(std::move(campo))
{
    setSourceModel(colonne);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    setSortLocaleAware(true);
}

const Table *FiltroGriglia::tabella() const
{
    const auto *colonne = qobject_cast<ColonneGriglia *>(sourceModel());
    const auto *source = colonne ? qobject_cast<DataSource *>(colonne->sourceModel()) : nullptr;
    return source ? source->table() : nullptr;
}

void FiltroGriglia::impostaTesto(const QString &testo)
{
    if (testo == m_testo)
        return;
    m_testo = testo;
    invalidateFilter();
}

int FiltroGriglia::rigaTabella(int rigaVista) const
{
    if (rigaVista < 0 || rigaVista >= rowCount())
        return -1;
    return mapToSource(index(rigaVista, 0)).row();
}

int FiltroGriglia::rigaVista(int rigaTabella) const
{
    if (rigaTabella < 0 || rigaTabella >= sourceModel()->rowCount())
        return -1;
    return mapFromSource(sourceModel()->index(rigaTabella, 0)).row();
}

bool FiltroGriglia::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const Table *t = tabella();
    if (m_testo.isEmpty() || !t)
        return true;
    if (m_ogniCampo) {
        if (sourceRow >= t->rowCount())
            return true;
        for (int c = 0; c < t->fieldCount(); ++c)
            if (t->fields()[c].type == FieldType::String &&
                valueText(t->fields()[c], t->rowAt(sourceRow)[size_t(c)]).contains(m_testo, Qt::CaseInsensitive))
                return true;
        return false;
    }
    const int c = t->fieldIndex(m_campo);
    if (c < 0 || sourceRow >= t->rowCount())
        return true;
    return valueText(t->fields()[c], t->rowAt(sourceRow)[size_t(c)]).contains(m_testo, Qt::CaseInsensitive);
}

bool FiltroGriglia::lessThan(const QModelIndex &sinistra, const QModelIndex &destra) const
{
    // Numbers and dates in their own order, not as texts ("9" before "10").
    const Table *t = tabella();
    const int c = sinistra.column();
    if (t && c >= 0 && c < t->fieldCount()) {
        const FieldType tipo = t->fields()[c].type;
        const QString a = sinistra.data().toString(), b = destra.data().toString();
        if (tipo == FieldType::Date) {
            const QDate da = FormeTesto::leggiData(a).value_or(QDate()), db = FormeTesto::leggiData(b).value_or(QDate());
            return da < db;
        }
        if (tipo != FieldType::String) {
            const auto na = FormeTesto::leggiNumero(a), nb = FormeTesto::leggiNumero(b);
            if (na || nb)
                return na.value_or(-std::numeric_limits<double>::infinity()) <
                       nb.value_or(-std::numeric_limits<double>::infinity());
        }
    }
    return QSortFilterProxyModel::lessThan(sinistra, destra);
}

DialogoArchivio::DialogoArchivio(TDC &dc, Interazione &ui, Registro &reg, Table &tabella, DataSource &source,
                                 const QString &nomeFile, const QString &sottochiave,
                                 QList<ColonneGriglia::Colonna> colonne, QWidget *parent)
    : QDialog(parent), m_dc(dc), m_ui(ui), m_tabella(tabella), m_source(source), m_nomeFile(nomeFile),
      m_campi(tabella.fields())
{
    Aiuto = nullptr;
    PulsanteConferma = creaPulsante(this, QStringLiteral("PulsanteConferma"), QStringLiteral("&Aggiungi"));
    PulsanteModifica = creaPulsante(this, QStringLiteral("PulsanteModifica"), QStringLiteral("A&ggiorna"));
    PulsanteElimina = creaPulsante(this, QStringLiteral("PulsanteElimina"), QStringLiteral("  &Elimina"));
    PulsanteNuovo = creaPulsante(this, QStringLiteral("PulsanteNuovo"), QStringLiteral("&Nuovo"));
    PulsanteNuovo->setToolTip(QStringLiteral("Svuota i campi per una nuova voce (Ctrl+N)"));

    m_colonne = new ColonneGriglia(std::move(colonne), this);
    m_colonne->setSourceModel(&m_source);
    // The list searches and sorts by the first column's field: the name.
    m_filtro = new FiltroGriglia(m_colonne, m_colonne->campi().value(0), this);
    m_filtro->cercaInOgniCampo(true);
    Griglia = creaGriglia(this, m_filtro);
    Griglia->installEventFilter(this);
    // Tab leaves the list, as in every other dialog.
    Griglia->setTabKeyNavigation(false);
    Griglia->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    Griglia->horizontalHeader()->setSortIndicatorClearable(true);
    Griglia->setSortingEnabled(true);

    EditCerca = new QLineEdit(this);
    EditCerca->setObjectName(QStringLiteral("EditCerca"));
    EditCerca->setClearButtonEnabled(true);
    EditCerca->setPlaceholderText(QStringLiteral("Parte di un dato qualsiasi, maiuscole o minuscole"));
    auto *cerca = new QShortcut(QKeySequence::Find, this);
    connect(cerca, &QShortcut::activated, this, [this] {
        EditCerca->setFocus(Qt::ShortcutFocusReason);
        EditCerca->selectAll();
    });
    connect(EditCerca, &QLineEdit::textChanged, this, &DialogoArchivio::EditCercaChange);
    auto *nuovo = new QShortcut(QKeySequence::New, this);
    connect(nuovo, &QShortcut::activated, this, &DialogoArchivio::PulsanteNuovoClick);

    // The order of the list from the keyboard; the header's clicks show here too.
    OrdinaPer = new QComboBox(this);
    OrdinaPer->setObjectName(QStringLiteral("OrdinaPer"));
    OrdinaPer->addItem(QStringLiteral("Ordine di inserimento"), QString());
    for (int c = 0; c < m_colonne->columnCount(); ++c)
        if (const auto *col = m_colonne->colonna(c))
            OrdinaPer->addItem(col->titolo, col->campo);
    connect(OrdinaPer, &QComboBox::currentIndexChanged, this, &DialogoArchivio::ordinaPerChange);
    connect(Griglia->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this](int colonna) {
        const auto *col = colonna >= 0 ? m_colonne->colonna(colonna) : nullptr;
        const QSignalBlocker blocca(OrdinaPer);
        OrdinaPer->setCurrentIndex(std::max(0, OrdinaPer->findData(col ? col->campo : QString())));
    });

    BarraStato = new QStatusBar(this);
    BarraStato->setSizeGripEnabled(false);

    // Before the reset's own handler below, which fits the columns again.
    connect(m_filtro, &QAbstractItemModel::modelReset, this, [this] { m_piuLunghi.clear(); });
    connect(m_filtro, &QAbstractItemModel::layoutChanged, this, [this] { m_piuLunghi.clear(); });
    connect(m_filtro, &QAbstractItemModel::rowsInserted, this, [this] { m_piuLunghi.clear(); });
    connect(m_filtro, &QAbstractItemModel::rowsRemoved, this, [this] { m_piuLunghi.clear(); });
    connect(m_filtro, &QAbstractItemModel::dataChanged, this, [this] { m_piuLunghi.clear(); });
    // A width the user drags is the user's: the program no longer fits that column.
    connect(Griglia->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c) {
        if (const auto *col = m_colonne->colonna(c); col && !m_adattando)
            m_larghezzeUtente.insert(col->campo);
    });
    // Widths survive the model resets that every change of the table brings.
    connect(m_filtro, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        for (int c = 0; c < m_colonne->columnCount(); ++c)
            if (const auto *col = m_colonne->colonna(c))
                m_larghezze.insert(col->campo, Griglia->columnWidth(c));
    });
    connect(m_filtro, &QAbstractItemModel::modelReset, this, [this] {
        applicaLarghezze();
        if (isVisible())
            allargaNomi();
        selezionaCorrente();
        // Rows written, removed or loaded: the fields' row may now be another one.
        seguiSelezione(true);
        aggiornaPulsanti();
    });
    // A new sort order keeps the current row in view.
    connect(m_filtro, &QAbstractItemModel::layoutChanged, this, [this] {
        selezionaCorrente();
        seguiSelezione(false);
    });
    connect(Griglia->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &corrente) {
                if (m_sincronizzando || !corrente.isValid())
                    return;
                // Moving with the keys picks a row as a click does: Aggiorna must not write
                // the fields of the row left behind over the one now selected.
                m_source.setCurrentRow(m_filtro->rigaTabella(corrente.row()));
                seguiSelezione(false);
            });
    connect(&m_source, &DataSource::currentRowChanged, this, [this] {
        selezionaCorrente();
        seguiSelezione(false);
        aggiornaPulsanti();
        if (m_colonne->rowCount() > 0)
            emit m_colonne->headerDataChanged(Qt::Vertical, 0, m_colonne->rowCount() - 1);
    });
    connect(Griglia, &QTableView::clicked, this, &DialogoArchivio::GrigliaCellClick);
    connect(PulsanteConferma, &QPushButton::clicked, this, &DialogoArchivio::PulsanteConfermaClick);
    connect(PulsanteModifica, &QPushButton::clicked, this, &DialogoArchivio::PulsanteModificaClick);
    connect(PulsanteElimina, &QPushButton::clicked, this, &DialogoArchivio::PulsanteEliminaClick);
    connect(PulsanteNuovo, &QPushButton::clicked, this, &DialogoArchivio::PulsanteNuovoClick);

    new Posizionamento(this, reg, sottochiave);
    applicaLarghezze();
}

DialogoArchivio::~DialogoArchivio()
{
    // The fields are the derived dialog's, and gone by now: nothing may fill them any more.
    disconnect(&m_source, nullptr, this, nullptr);
    disconnect(m_filtro, nullptr, this, nullptr);
    disconnect(Griglia->selectionModel(), nullptr, this, nullptr);
}

void DialogoArchivio::componi(const QStringList &righeAiuto, QWidget *gruppo)
{
    Aiuto = creaAiuto(this, righeAiuto);
    auto *cerca = new QHBoxLayout;
    cerca->addWidget(creaEtichetta(this, QStringLiteral("Ce&rca:"), EditCerca));
    cerca->addWidget(EditCerca, 1);
    cerca->addSpacing(8);
    cerca->addWidget(creaEtichetta(this, QStringLiteral("Or&dina per:"), OrdinaPer));
    cerca->addWidget(OrdinaPer, 0);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 0);
    v->addWidget(Aiuto, 0);
    v->addLayout(cerca, 0);
    v->addWidget(Griglia, 1);
    v->addWidget(gruppo, 0);
    v->addWidget(BarraStato, 0);
}

void DialogoArchivio::ordinaPerChange(int voce)
{
    const QString campo = OrdinaPer->itemData(voce).toString();
    int colonna = -1;
    for (int c = 0; !campo.isEmpty() && c < m_colonne->columnCount(); ++c)
        if (const auto *col = m_colonne->colonna(c); col && col->campo == campo)
            colonna = c;
    // Through the header, so its indicator shows the order too.
    Griglia->horizontalHeader()->setSortIndicator(colonna, Qt::AscendingOrder);
}

QStringList DialogoArchivio::statoCampi() const
{
    QStringList stato;
    for (const QLineEdit *e : findChildren<QLineEdit *>())
        if (e != EditCerca)
            stato << e->text();
    return stato;
}

void DialogoArchivio::PulsanteNuovoClick()
{
    // The fields belong to no row: nothing of the last entry is carried into the new one.
    m_rigaCampi = -1;
    protetto([this] { riempiCampi(); });
    m_istantanea = statoCampi();
    aggiornaPulsanti();
    primoCampo()->setFocus();
}

bool DialogoArchivio::modificheRisolte()
{
    if (!campiModificati())
        return true;
    const auto *primo = qobject_cast<const QLineEdit *>(primoCampo());
    QString nome = primo ? primo->text() : QString();
    if (nome.isEmpty())
        nome = testoCampo(m_colonne->campi().value(0));
    const auto risposta =
        m_ui.messaggio(this, QStringLiteral("Conferma"), QStringLiteral("Applicare le modifiche a «%1»?").arg(nome),
                       QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                       QMessageBox::Yes);
    if (risposta == QMessageBox::No) {
        // Left as stored: the next showing fills the fields from the row again.
        m_istantanea = statoCampi();
        return true;
    }
    if (risposta != QMessageBox::Yes)
        return false;
    return scrivi(m_rigaCampi < 0 || m_rigaCampi >= m_tabella.rowCount());
}

void DialogoArchivio::applicaLarghezze()
{
    const QScopedValueRollback adattando(m_adattando, true);
    const QFontMetrics fm = Griglia->fontMetrics();
    for (int c = 0; c < m_colonne->columnCount(); ++c) {
        const auto *col = m_colonne->colonna(c);
        Griglia->setColumnHidden(c, !col);
        if (!col)
            continue;
        int larghezza = m_larghezze.value(col->campo, col->larghezza);
        if (larghezza <= 0)
            larghezza = larghezzaPredefinita(c, fm);
        Griglia->setColumnWidth(c, larghezza);
    }
}

int DialogoArchivio::larghezzaPredefinita(int c, const QFontMetrics &fm) const
{
    // The list's own default: the field's display width in average characters, never
    // narrower than the title.
    const int caratteri = m_tabella.fields()[c].displayWidth;
    return std::max(caratteri * fm.averageCharWidth() + 4, fm.horizontalAdvance(m_colonne->colonna(c)->titolo) + 8);
}

void DialogoArchivio::FormCreate()
{
    const QString percorso = m_dc.cartellaProgramma() + QStringLiteral("Data/") + m_nomeFile;
    if (!QFileInfo::exists(percorso))
        return;
    m_tabella.emptyTable();
    m_dc.caricaArchivio(m_tabella, percorso, m_campi);
    // A file written before a field was added reads as before and gains it, empty.
    TDC::completaCampi(m_tabella, m_campi);
}

void DialogoArchivio::selezionaCorrente()
{
    QItemSelectionModel *sel = Griglia->selectionModel();
    const int riga = m_source.currentRow();
    int colonna = 0;
    while (colonna < m_colonne->columnCount() && Griglia->isColumnHidden(colonna))
        ++colonna;
    const int vista = m_filtro->rigaVista(riga);
    const QModelIndex i = vista >= 0 ? m_filtro->index(vista, colonna) : QModelIndex();
    m_sincronizzando = true;
    if (i.isValid()) {
        const QModelIndex vecchio = sel->currentIndex();
        const QModelIndex nuovo = vecchio.isValid() && !Griglia->isColumnHidden(vecchio.column())
                                      ? m_filtro->index(i.row(), vecchio.column())
                                      : i;
        sel->setCurrentIndex(nuovo, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Griglia->scrollTo(nuovo);
    } else {
        sel->clear();
    }
    m_sincronizzando = false;
}

QString DialogoArchivio::testoCampo(const QString &campo) const
{
    const int c = m_tabella.fieldIndex(campo);
    if (m_rigaCampi < 0 || m_rigaCampi >= m_tabella.rowCount() || c < 0)
        return {};
    return valueText(m_tabella.fields()[c], m_tabella.rowAt(m_rigaCampi)[size_t(c)]);
}

void DialogoArchivio::seguiSelezione(bool sempre)
{
    const int corrente = m_source.currentRow();
    const int riga = !m_tabella.isEmpty() && m_filtro->rigaVista(corrente) >= 0 ? corrente : -1;
    if (!sempre && riga == m_rigaCampi)
        return;
    m_rigaCampi = riga;
    protetto([this] { riempiCampi(); });
    m_istantanea = statoCampi();
}

void DialogoArchivio::mostraErrore(const Errore &e)
{
    RapportoErrori::mostra(m_ui, this, Errore(inItaliano(e.messaggio()), e.silenzioso()));
}

bool DialogoArchivio::protetto(const std::function<void()> &azione)
{
    try {
        azione();
        return true;
    } catch (const Errore &e) {
        mostraErrore(e);
    } catch (const std::exception &e) {
        RapportoErrori::mostra(m_ui, this, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void DialogoArchivio::GrigliaCellClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    m_source.setCurrentRow(m_filtro->rigaTabella(index.row()));
    // A click gives the row's stored values back, even over edits of the same row.
    seguiSelezione(true);
}

bool DialogoArchivio::scrivi(bool nuovaRiga)
{
    if (!controllaCampi())
        return false;
    // Aggiorna writes the row the fields came from and no other; with none (the filter hides
    // it) there is nothing to update. On an empty register it adds, like Aggiungi.
    const bool aggiorna = !nuovaRiga && !m_tabella.isEmpty();
    if (aggiorna && (m_rigaCampi < 0 || m_rigaCampi >= m_tabella.rowCount()))
        return false;
    // An identifier another entry already has: asked first, that entry named.
    if (const QString doppione = domandaDoppione(aggiorna ? m_rigaCampi : -1);
        !doppione.isEmpty() && m_ui.messaggio(this, QStringLiteral("Conferma"), doppione, QMessageBox::Question,
                                              QMessageBox::Yes | QMessageBox::No,
                                              QMessageBox::No) != QMessageBox::Yes)
        return false;
    if (aggiorna)
        m_tabella.moveTo(m_rigaCampi);
    const bool scritta = protetto([&] {
        nuovaRiga || m_tabella.isEmpty() ? m_tabella.append() : m_tabella.edit();
        postFilled(m_tabella, [&] { scriviCampi(); }); // nothing of a refused row is kept
    });
    // Every confirmed change reaches the file at once: a crash or a backup taken meanwhile
    // must not lose it.
    if (scritta)
        salvaArchivio();
    // A row written that the filter hides is shown with all the others.
    if (!m_filtro->testo().isEmpty() && m_filtro->rigaVista(m_source.currentRow()) < 0)
        EditCerca->clear();
    return scritta;
}

void DialogoArchivio::EditCercaChange(const QString &testo)
{
    // Rows hidden under the selection move the list's current row: not the table's.
    m_sincronizzando = true;
    m_filtro->impostaTesto(testo);
    m_sincronizzando = false;
    selezionaCorrente();
    seguiSelezione(false);
    aggiornaPulsanti();
}

void DialogoArchivio::aggiornaPulsanti()
{
    // After Nuovo the fields belong to no row: there is nothing to update or delete.
    const bool mostrata =
        !m_tabella.isEmpty() && m_filtro->rigaVista(m_source.currentRow()) >= 0 && m_rigaCampi >= 0;
    PulsanteModifica->setEnabled(mostrata || m_tabella.isEmpty());
    // Nothing to delete on an empty register, nor when the filter hides the selection.
    PulsanteElimina->setEnabled(mostrata);
}

void DialogoArchivio::PulsanteConfermaClick()
{
    // The fields as an existing entry filled them: Aggiungi would make a copy of it.
    if (m_rigaCampi >= 0 && m_rigaCampi < m_tabella.rowCount() && !campiModificati()) {
        const QString nome = testoCampo(m_colonne->campi().value(0));
        if (m_ui.messaggio(this, QStringLiteral("Conferma"),
                           QStringLiteral("I dati sono quelli di «%1», già in archivio. Aggiungerne una copia?")
                               .arg(nome),
                           QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::No) != QMessageBox::Yes)
            return;
    }
    scrivi(true);
}

void DialogoArchivio::PulsanteModificaClick()
{
    if (PulsanteModifica->isEnabled())
        scrivi(false);
}

void DialogoArchivio::PulsanteEliminaClick()
{
    if (!PulsanteElimina->isEnabled() || m_rigaCampi < 0 || m_rigaCampi >= m_tabella.rowCount())
        return;
    // The entry named is the one the fields show, and the one removed.
    const int riga = m_rigaCampi;
    const QString nome = testoCampo(m_colonne->campi().value(0));
    if (m_ui.messaggio(this, QStringLiteral("Conferma"), domandaEliminazione(nome), QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    if (protetto([&] {
            m_tabella.moveTo(riga);
            m_tabella.deleteRow();
        }))
        salvaArchivio();
}

void DialogoArchivio::chiediEliminazione()
{
    // Ctrl+Canc is Elimina from the list.
    PulsanteEliminaClick();
}

bool DialogoArchivio::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Griglia && event->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            chiediEliminazione();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void DialogoArchivio::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A wider window gives the names the room they lacked.
    if (isVisible())
        allargaNomi();
}

void DialogoArchivio::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    selezionaCorrente();
    seguiSelezione(true);
    aggiornaPulsanti();
    allargaNomi();
    primoCampo()->setFocus();
}

void DialogoArchivio::allargaNomi()
{
    const int nome = m_tabella.fieldIndex(m_colonne->campi().value(0));
    if (nome < 0 || Griglia->isColumnHidden(nome))
        return;
    const QScopedValueRollback adattando(m_adattando, true);
    const QFontMetrics fm = Griglia->fontMetrics();
    // The cell's margins and grid line beside the text.
    // Measured once per change of the rows, not at every step of a window being resized.
    auto piuLungo = [&](int c) {
        if (const auto trovato = m_piuLunghi.constFind(c); trovato != m_piuLunghi.cend())
            return *trovato;
        int l = 0;
        for (int r = 0; r < m_filtro->rowCount(); ++r)
            l = std::max(l, fm.horizontalAdvance(m_filtro->index(r, c).data().toString()));
        return *m_piuLunghi.insert(c, l + 12);
    };
    // A column sized by its field's length alone (an address holds 128 characters) gives
    // back what its values and title do not use, unless the user has set its width.
    for (int c = 0; c < m_colonne->columnCount(); ++c) {
        const auto *col = m_colonne->colonna(c);
        if (!col || c == nome || Griglia->isColumnHidden(c) || col->larghezza > 0 ||
            m_larghezzeUtente.contains(col->campo))
            continue;
        const int serve = std::max(piuLungo(c), fm.horizontalAdvance(col->titolo) + 8);
        Griglia->setColumnWidth(c, std::min(serve, larghezzaPredefinita(c, fm)));
    }
    // The room the columns leave goes to the names, as far as the longest one needs.
    const int libero = Griglia->viewport()->width() - Griglia->horizontalHeader()->length();
    const int serve = piuLungo(nome) - Griglia->columnWidth(nome);
    if (libero > 0 && serve > 0)
        Griglia->setColumnWidth(nome, Griglia->columnWidth(nome) + std::min(libero, serve));
}

bool DialogoArchivio::salvaArchivio()
{
    QString nota;
    const QString percorso = cartellaDati(m_dc) + u'/' + m_nomeFile;
    try {
        // A file that could not be read at start-up is kept aside, not written over.
        nota = m_dc.salvaArchivio(m_tabella, percorso);
    } catch (const std::exception &) {
        // The file layer's own words name no cause a user can act on.
        mostraErrore(Errore(QStringLiteral("Impossibile salvare il file %1: il disco potrebbe essere pieno o la "
                                           "cartella protetta dalla scrittura.")
                                .arg(QDir::toNativeSeparators(percorso))));
        return false;
    }
    if (!nota.isEmpty())
        m_ui.messaggio(this, RapportoErrori::kTitoloApplicazione, nota, QMessageBox::Information, QMessageBox::Ok);
    return true;
}

bool DialogoArchivio::chiudi()
{
    if (!salvaArchivio())
        return false;
    // Hiding also ends a modal showing.
    hide();
    return true;
}

bool DialogoArchivio::chiusuraConsentita()
{
    if (!modificheRisolte())
        return false;
    if (salvaArchivio())
        return true;
    // On a full disk every save fails: the user must still be able to leave. What is not
    // saved stays in memory, and the next close or the end of the program tries again.
    return m_ui.messaggio(this, QStringLiteral("Attenzione"), QStringLiteral("Chiudere senza salvare le modifiche?"),
                          QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::No) == QMessageBox::Yes;
}

void DialogoArchivio::closeEvent(QCloseEvent *event)
{
    if (chiusuraConsentita())
        event->accept();
    else
        event->ignore();
}

void DialogoArchivio::reject()
{
    // Esc takes the same way as the window frame.
    if (chiusuraConsentita())
        hide();
}
