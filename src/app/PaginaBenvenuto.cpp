// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PaginaBenvenuto.h"

#include "app/FormAnteprimaFattura.h"
#include "app/Guida.h"
#include "app/Velbora.h"

#include <QDir>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds the welcome page that lies over the window's central widget and leads through three
// steps, each with a button and a mark for work done. A click opens the window's own dialogs, then
// aggiorna() works the marks out again from the tables and the Fatture folder, so the page keeps
// no progress of its own. The page is a child of the window outside its layout, and therefore
// follows the central widget through an event filter. serve() applies the same company test as the
// first mark.
bool haTesto(Table &t, const QString &campo)
{
    // Both checks come before the read: an empty table has no first record, and an unknown field
    // gives a negative index.
    if (t.isEmpty() || t.fieldIndex(campo) < 0)
        return false;
    // The table is passed by reference, so the caller's own cursor moves to the first record.
    t.first();
    // A name made of spaces alone counts as missing.
    return !t.fieldByName(campo).asString().trimmed().isEmpty();
}

} // namespace

PaginaBenvenuto::PaginaBenvenuto(TFormAnteprimaFattura &finestra) : QWidget(&finestra), m_finestra(finestra)
{
    setObjectName(QStringLiteral("PaginaBenvenuto"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    auto *esterna = new QVBoxLayout(this);
    // Stretch 1 above and 2 below puts the block over the middle: of 300 spare pixels, about 100
    // go above and 200 below.
    esterna->addStretch(1);
    auto *centro = new QWidget(this);
    centro->setMaximumWidth(560);
    auto *colonna = new QVBoxLayout(centro);
    colonna->setSpacing(10);

    auto *titolo = new QLabel(QStringLiteral("Benvenuto in Velbora"), centro);
    titolo->setObjectName(QStringLiteral("LabelTitolo"));
    QFont grande = titolo->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
    grande.setBold(true);
    titolo->setFont(grande);
    colonna->addWidget(titolo);
    auto *invito = new QLabel(QStringLiteral("Per cominciare, tre passi:"), centro);
    colonna->addWidget(invito);

    auto *passi = new QGridLayout;
    passi->setColumnStretch(0, 1);
    int riga = 0;
    // Makes one row of the grid and hands the mark's label back through `stato`, so the caller's
    // member is set before aggiorna() writes to it.
    auto passo = [&](const char *nome, const QString &testo, const char *nomeStato, QLabel **stato) {
        auto *p = new QPushButton(testo, centro);
        p->setObjectName(QString::fromLatin1(nome));
        p->setMinimumHeight(36);
        // Return presses the step with the focus, as in a dialog.
        p->setAutoDefault(true);
        p->setStyleSheet(QStringLiteral("text-align: left; padding-left: 12px;"));
        *stato = new QLabel(centro);
        (*stato)->setObjectName(QString::fromLatin1(nomeStato));
        (*stato)->setMinimumWidth(60);
        passi->addWidget(p, riga, 0);
        // The row advances here, after the button has used it, so button and mark share rows 0, 1
        // and 2 in turn.
        passi->addWidget(*stato, riga++, 1);
        return p;
    };
    // Alt and the step's digit press it, and the button's text reads as the step.
    PulsanteDitta = passo("PulsanteDitta", QStringLiteral("&1. Dati della ditta"), "StatoDitta", &StatoDitta);
    PulsanteClientiArticoli = passo("PulsanteClientiArticoli", QStringLiteral("&2. Clienti e articoli"),
                                    "StatoClientiArticoli", &StatoClientiArticoli);
    PulsantePrimaFattura = passo("PulsantePrimaFattura", QStringLiteral("&3. La prima fattura"),
                                 "StatoPrimaFattura", &StatoPrimaFattura);
    colonna->addLayout(passi);

    PulsanteGuida = new QPushButton(QStringLiteral("Apri la &guida di Velbora (F1)"), centro);
    PulsanteGuida->setObjectName(QStringLiteral("PulsanteGuida"));
    PulsanteGuida->setFlat(true);
    PulsanteGuida->setAutoDefault(true);
    PulsanteGuida->setStyleSheet(QStringLiteral("text-align: left; color: palette(link); text-decoration: underline;"));
    colonna->addWidget(PulsanteGuida);

    esterna->addWidget(centro, 0, Qt::AlignHCenter);
    esterna->addStretch(2);

    // Each step comes back here: the marks follow what the dialog saved.
    connect(PulsanteDitta, &QPushButton::clicked, this, [this] {
        m_finestra.DatiAziendaClick();
        aggiorna();
    });
    // The clients come first, then the articles; the marks are refreshed once, after both.
    connect(PulsanteClientiArticoli, &QPushButton::clicked, this, [this] {
        m_finestra.ClientiClick();
        m_finestra.ArticoliClick();
        aggiorna();
    });
    connect(PulsantePrimaFattura, &QPushButton::clicked, this, [this] {
        m_finestra.PulsanteNuovoClick();
        aggiorna();
    });
    connect(PulsanteGuida, &QPushButton::clicked, this,
            [this] { m_finestra.programma().Guida->apri(QStringLiteral("primi-passi.html#benvenuto")); });

    // The preview's own moves and resizes tell where it lies once the window has laid it out.
    m_finestra.installEventFilter(this);
    // Without a central widget there is nothing to follow, and colloca() leaves the geometry
    // alone.
    if (QWidget *centrale = m_finestra.centralWidget())
        centrale->installEventFilter(this);
    aggiorna();
    colloca();
    // The page shares its parent with the central widget, so it must be on top of it to be seen.
    raise();
    PulsanteDitta->setFocus();
}

bool PaginaBenvenuto::serve(TFormAnteprimaFattura &finestra)
{
    return !haTesto(finestra.programma().DC.TabellaDitta, QStringLiteral("Denominazione"));
}

bool PaginaBenvenuto::dittaFatta() const
{
    return !serve(m_finestra);
}

bool PaginaBenvenuto::clientiFatti() const
{
    // The second mark depends on the clients table alone.
    return !m_finestra.programma().DC.TabellaClienti.isEmpty();
}

bool PaginaBenvenuto::fatturaFatta() const
{
    // The folder name is appended directly, so CartellaProgramma has to end with a separator.
    const QDir fatture(m_finestra.programma().CartellaProgramma + QStringLiteral("Fatture"));
    // A missing folder lists nothing and so reads as not done.
    return !fatture.entryList({QStringLiteral("*.cft")}, QDir::Files).isEmpty();
}

void PaginaBenvenuto::aggiorna()
{
    // An empty text also takes a mark away when its data is gone.
    const auto segna = [](QLabel *stato, bool fatto) { stato->setText(fatto ? QStringLiteral("\u2714 fatto") : QString()); };
    segna(StatoDitta, dittaFatta());
    segna(StatoClientiArticoli, clientiFatti());
    segna(StatoPrimaFattura, fatturaFatta());
}

void PaginaBenvenuto::colloca()
{
    // Both widgets have the window as parent, so the geometry needs no conversion.
    if (QWidget *centrale = m_finestra.centralWidget())
        setGeometry(centrale->geometry());
}

bool PaginaBenvenuto::eventFilter(QObject *oggetto, QEvent *evento)
{
    // A filter runs before the window handles the event, so on LayoutRequest or Show the central
    // widget may still have its old place; the queued call waits until the layout is done. Its own
    // Move and Resize arrive with the new geometry already set, and are followed at once.
    const QEvent::Type t = evento->type();
    if (oggetto == &m_finestra && (t == QEvent::LayoutRequest || t == QEvent::Show))
        QMetaObject::invokeMethod(this, [this] { colloca(); }, Qt::QueuedConnection);
    else if (oggetto == m_finestra.centralWidget() && (t == QEvent::Resize || t == QEvent::Move))
        colloca();
    // The base class returns false, so the watched widgets still receive their events.
    return QWidget::eventFilter(oggetto, evento);
}

void PaginaBenvenuto::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    colloca();
}
