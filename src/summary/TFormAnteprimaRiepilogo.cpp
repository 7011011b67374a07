#include "summary/TFormAnteprimaRiepilogo.h"

#include "app/BarraStrumenti.h"
#include "data/TDC.h"
#include "platform/Errore.h"
#include "platform/Interazione.h"
#include "report/AnteprimaReport.h"
#include "report/Stampa.h"

#include <QAction>
#include <QKeySequence>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFormAnteprimaRiepilogo::TFormAnteprimaRiepilogo(TDC &dc, Interazione &ui, QPrinter &stampante, QWidget *parent)
    : QDialog(parent), m_ui(ui), m_stampante(stampante)
{
    setObjectName(QStringLiteral("FormAnteprimaRiepilogo"));
    setWindowTitle(QStringLiteral("Anteprima Riepilogo"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    // The normal size, for when the user restores the maximised window.
    resize(784, 520);

    BarraPulsanti = BarraStrumenti::crea(this);

    struct Def
    {
        QToolButton **pulsante;
        const char *nome;
        const char *didascalia;
        void (TFormAnteprimaRiepilogo::*comando)();
        bool separatore;
    };
    const Def defs[] = {
        // The buttons take no focus: Alt and the underlined letter presses them.
        {&PulsanteStampa, "PulsanteStampa", "&Stampa", &TFormAnteprimaRiepilogo::PulsanteStampaClick, false},
        {&ImpostaStampante, "ImpostaStampante", "&Imposta", &TFormAnteprimaRiepilogo::ImpostaStampanteClick, true},
        {&AvantiBottone, "AvantiBottone", "&Avanti", &TFormAnteprimaRiepilogo::AvantiBottoneClick, false},
        {&Normale, "Normale", "&Normale", &TFormAnteprimaRiepilogo::NormaleClick, false},
        {&IndietroBottone, "IndietroBottone", "In&dietro", &TFormAnteprimaRiepilogo::IndietroBottoneClick, false},
        {&Esci, "Esci", "Es&ci", &TFormAnteprimaRiepilogo::EsciClick, false},
    };
    for (const Def &d : defs) {
        QToolButton *b =
            BarraStrumenti::pulsante(BarraPulsanti, QString::fromLatin1(d.nome), QString::fromUtf8(d.didascalia));
        *d.pulsante = b;
        const auto comando = d.comando;
        connect(b, &QToolButton::clicked, this, [this, comando] { (this->*comando)(); });
        // Esci is pinned to the right end by posizionaEsci(), outside the toolbar's layout.
        if (b == Esci)
            continue;
        BarraPulsanti->addWidget(b);
        if (d.separatore)
            BarraPulsanti->addSeparator();
    }
    BarraStrumenti::preparaEsci(Esci);

    Anteprima = new AnteprimaReport(this);
    Anteprima->setObjectName(QStringLiteral("Anteprima"));

    BarraStato = BarraStrumenti::barraStato(this);
    BarraStrumenti::indicatoriAnteprima(BarraStato, Anteprima);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(BarraPulsanti);
    v->addWidget(Anteprima, 1);
    v->addWidget(BarraStato);

    creaScorciatoie();

    Report.titolo = QStringLiteral("Riepilogo");
    Report.setSorgenti(Riepilogo::sorgenti(dc));
    Report.setRichiestaValore([this](const QString &nome, QVariant &valore) { ReportGetValue(nome, valore); });
}

TFormAnteprimaRiepilogo::~TFormAnteprimaRiepilogo() = default;

void TFormAnteprimaRiepilogo::creaScorciatoie()
{
    // The same keys as in the main window; Esc closes, as any dialog.
    auto scorciatoia = [this](const char *nome, QList<QKeySequence> tasti, auto comando) {
        auto *a = new QAction(this);
        a->setObjectName(QString::fromLatin1(nome));
        a->setShortcuts(tasti);
        connect(a, &QAction::triggered, this, comando);
        addAction(a);
    };
    scorciatoia("ScorciatoiaStampa", {QKeySequence(Qt::CTRL | Qt::Key_P)}, [this] { PulsanteStampaClick(); });
    scorciatoia("ScorciatoiaAvanti",
                {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                [this] { AvantiBottoneClick(); });
    scorciatoia("ScorciatoiaIndietro", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, [this] { IndietroBottoneClick(); });
    scorciatoia("ScorciatoiaPaginaPrecedente", {QKeySequence(Qt::Key_PageUp)},
                [this] { Anteprima->paginaPrecedente(); });
    scorciatoia("ScorciatoiaPaginaSuccessiva", {QKeySequence(Qt::Key_PageDown)},
                [this] { Anteprima->paginaSuccessiva(); });
}

void TFormAnteprimaRiepilogo::ReportGetValue(const QString &nome, QVariant &valore) const
{
    // The engine asks for every name it meets, fields included: only ours need the values.
    if (valori && Riepilogo::nomeValore(nome))
        Riepilogo::ReportGetValue(valori(), nome, valore);
}

void TFormAnteprimaRiepilogo::preparaRiepilogo(const QString &percorsoModello)
{
    QString errore;
    if (!Report.caricaModello(percorsoModello, &errore))
        throw Errore(errore);
    const Report::Prepared pagine = Report.prepara();
    if (pagine.isEmpty())
        return;
    // New pages come at 100 %: the zoom of the previous summary is put back.
    const double zoom = Anteprima->zoom();
    const bool larghezza = Anteprima->modoLarghezzaPagina();
    Anteprima->setPrepared(pagine);
    if (larghezza)
        Anteprima->larghezzaPagina();
    else
        Anteprima->setZoom(zoom);
}

void TFormAnteprimaRiepilogo::PulsanteStampaClick()
{
    Report::stampaAnteprima(*Anteprima, m_ui, this, m_stampante, QStringLiteral("Impossibile stampare il riepilogo"));
}

void TFormAnteprimaRiepilogo::ImpostaStampanteClick() { m_ui.impostaStampante(this, &m_stampante); }
void TFormAnteprimaRiepilogo::AvantiBottoneClick() { Anteprima->zoomAvanti(); }
void TFormAnteprimaRiepilogo::NormaleClick() { Anteprima->larghezzaPagina(); }
void TFormAnteprimaRiepilogo::IndietroBottoneClick() { Anteprima->zoomIndietro(); }
void TFormAnteprimaRiepilogo::EsciClick() { reject(); }

void TFormAnteprimaRiepilogo::posizionaEsci()
{
    BarraStrumenti::posizionaEsci(this, Esci);
}

void TFormAnteprimaRiepilogo::setVisible(bool visibile)
{
    // Every showing opens maximised, whatever the user did with the window last time.
    if (visibile && !isVisible())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    QDialog::setVisible(visibile);
}

void TFormAnteprimaRiepilogo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    posizionaEsci();
    // The arrow keys scroll the pages from the start.
    if (!event->spontaneous())
        Anteprima->setFocus();
}

void TFormAnteprimaRiepilogo::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    posizionaEsci();
}
