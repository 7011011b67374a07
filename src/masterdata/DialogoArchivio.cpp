#include "masterdata/DialogoArchivio.h"

#include "data/DataSource.h"
#include "data/TDC.h"
#include "masterdata/Comuni.h"
#include "platform/Interazione.h"
#include "platform/Posizionamento.h"
#include "platform/RapportoErrori.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace MasterData;

ColonneGriglia::ColonneGriglia(QList<Colonna> colonne, QObject *parent)
    : QIdentityProxyModel(parent), m_colonne(std::move(colonne))
{
}

const ColonneGriglia::Colonna *ColonneGriglia::colonna(int column) const
{
    const auto *source = qobject_cast<DataSource *>(sourceModel());
    if (!source || !source->table() || column < 0 || column >= source->table()->fieldCount())
        return nullptr;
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

    m_colonne = new ColonneGriglia(std::move(colonne), this);
    m_colonne->setSourceModel(&m_source);
    Griglia = creaGriglia(this, m_colonne);
    Griglia->installEventFilter(this);

    BarraStato = new QStatusBar(this);
    BarraStato->setSizeGripEnabled(false);

    // Widths survive the model resets that every change of the table brings.
    connect(m_colonne, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        for (int c = 0; c < m_colonne->columnCount(); ++c)
            if (const auto *col = m_colonne->colonna(c))
                m_larghezze.insert(col->campo, Griglia->columnWidth(c));
    });
    connect(m_colonne, &QAbstractItemModel::modelReset, this, [this] {
        applicaLarghezze();
        selezionaCorrente();
    });
    connect(Griglia->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &corrente) {
                if (m_sincronizzando || !corrente.isValid())
                    return;
                m_source.setCurrentRow(corrente.row());
            });
    connect(&m_source, &DataSource::currentRowChanged, this, [this] {
        selezionaCorrente();
        if (m_colonne->rowCount() > 0)
            emit m_colonne->headerDataChanged(Qt::Vertical, 0, m_colonne->rowCount() - 1);
    });
    connect(Griglia, &QTableView::clicked, this, &DialogoArchivio::GrigliaCellClick);
    connect(PulsanteConferma, &QPushButton::clicked, this, &DialogoArchivio::PulsanteConfermaClick);
    connect(PulsanteModifica, &QPushButton::clicked, this, &DialogoArchivio::PulsanteModificaClick);
    connect(PulsanteElimina, &QPushButton::clicked, this, &DialogoArchivio::PulsanteEliminaClick);

    new Posizionamento(this, reg, sottochiave);
    applicaLarghezze();
}

void DialogoArchivio::componi(const QStringList &righeAiuto, QWidget *gruppo)
{
    Aiuto = creaAiuto(this, righeAiuto);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 0);
    v->addWidget(Aiuto, 0);
    v->addWidget(Griglia, 1);
    v->addWidget(gruppo, 0);
    v->addWidget(BarraStato, 0);
}

void DialogoArchivio::applicaLarghezze()
{
    const QFontMetrics fm = Griglia->fontMetrics();
    for (int c = 0; c < m_colonne->columnCount(); ++c) {
        const auto *col = m_colonne->colonna(c);
        Griglia->setColumnHidden(c, !col);
        if (!col)
            continue;
        int larghezza = m_larghezze.value(col->campo, col->larghezza);
        if (larghezza <= 0) {
            // The list's own default: the field's display width in average characters,
            // never narrower than the title.
            const int caratteri = m_tabella.fields()[c].displayWidth;
            larghezza = std::max(caratteri * fm.averageCharWidth() + 4,
                                 fm.horizontalAdvance(col->titolo) + 8);
        }
        Griglia->setColumnWidth(c, larghezza);
    }
}

void DialogoArchivio::FormCreate()
{
    const QString percorso = m_dc.cartellaProgramma() + QStringLiteral("Data/") + m_nomeFile;
    if (!QFileInfo::exists(percorso))
        return;
    m_tabella.emptyTable();
    m_dc.caricaArchivio(m_tabella, percorso, m_campi);
}

void DialogoArchivio::selezionaCorrente()
{
    QItemSelectionModel *sel = Griglia->selectionModel();
    const int riga = m_source.currentRow();
    int colonna = 0;
    while (colonna < m_colonne->columnCount() && Griglia->isColumnHidden(colonna))
        ++colonna;
    const QModelIndex i = riga >= 0 ? m_colonne->index(riga, colonna) : QModelIndex();
    m_sincronizzando = true;
    if (i.isValid()) {
        const QModelIndex vecchio = sel->currentIndex();
        const QModelIndex nuovo = vecchio.isValid() && !Griglia->isColumnHidden(vecchio.column())
                                      ? m_colonne->index(i.row(), vecchio.column())
                                      : i;
        sel->setCurrentIndex(nuovo, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        Griglia->scrollTo(nuovo);
    } else {
        sel->clear();
    }
    m_sincronizzando = false;
}

void DialogoArchivio::GrigliaCellClick(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    m_source.setCurrentRow(index.row());
    RapportoErrori::protetto(m_ui, this, [this] { riempiCampi(); });
}

void DialogoArchivio::scrivi(bool nuovaRiga)
{
    const bool scritta = RapportoErrori::protetto(m_ui, this, [&] {
        // On an empty register edit starts a new row, so Aggiorna adds like Aggiungi.
        nuovaRiga ? m_tabella.append() : m_tabella.edit();
        postFilled(m_tabella, [&] { scriviCampi(); }); // nothing of a refused row is kept
    });
    // Every confirmed change reaches the file at once: a crash or a backup taken meanwhile
    // must not lose it.
    if (scritta)
        salvaArchivio();
}

void DialogoArchivio::PulsanteConfermaClick() { scrivi(true); }

void DialogoArchivio::PulsanteModificaClick() { scrivi(false); }

void DialogoArchivio::PulsanteEliminaClick()
{
    if (RapportoErrori::protetto(m_ui, this, [this] { m_tabella.deleteRow(); }))
        salvaArchivio();
}

void DialogoArchivio::chiediEliminazione()
{
    if (m_tabella.isEmpty())
        return;
    if (m_ui.messaggio(this, QStringLiteral("Conferma"), QStringLiteral("Delete record?"), QMessageBox::Question,
                       QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok)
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

void DialogoArchivio::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    selezionaCorrente();
    RapportoErrori::protetto(m_ui, this, [this] { riempiCampi(); });
    primoCampo()->setFocus();
}

bool DialogoArchivio::salvaArchivio()
{
    return RapportoErrori::protetto(m_ui, this, [this] {
        // A file that could not be read at start-up is kept aside, not written over.
        const QString nota = m_dc.salvaArchivio(m_tabella, cartellaDati(m_dc) + u'/' + m_nomeFile);
        if (!nota.isEmpty())
            m_ui.messaggio(this, RapportoErrori::kTitoloApplicazione, nota, QMessageBox::Information,
                           QMessageBox::Ok);
    });
}

bool DialogoArchivio::chiudi()
{
    if (!salvaArchivio())
        return false;
    // Hiding also ends a modal showing.
    hide();
    return true;
}

void DialogoArchivio::closeEvent(QCloseEvent *event)
{
    if (salvaArchivio())
        event->accept();
    else
        event->ignore();
}

void DialogoArchivio::reject()
{
    // Esc takes the same way as the window frame.
    chiudi();
}
