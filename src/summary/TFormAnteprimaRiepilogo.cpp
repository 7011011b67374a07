// SPDX-License-Identifier: GPL-3.0-or-later
#include "summary/TFormAnteprimaRiepilogo.h"

#include "app/BarraStrumenti.h"
#include "modulodati/TDC.h"
#include "archive/IndiceAnno.h"
#include "platform/Errore.h"
#include "platform/Impostazioni.h"
#include "platform/Interazione.h"
#include "platform/RapportoErrori.h"
#include "report/AnteprimaReport.h"
#include "report/Esportazione.h"
#include "report/Stampa.h"
#include "summary/TabellaRiepilogo.h"

#include <QAction>
#include <QKeySequence>
#include <QShowEvent>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScrollBar>
#include <algorithm>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TFormAnteprimaRiepilogo::TFormAnteprimaRiepilogo(TDC &dc, Interazione &ui, Registro &reg, Report::Stampante &stampante,
                                                 QWidget *parent)
    : QDialog(parent), m_dc(dc), m_ui(ui), m_registro(reg), m_stampante(stampante)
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
        {&ImpostaStampante, "ImpostaStampante", "&Imposta", &TFormAnteprimaRiepilogo::ImpostaStampanteClick, false},
        {&PulsanteEsporta, "PulsanteEsporta", "&Esporta", &TFormAnteprimaRiepilogo::PulsanteEsportaClick, true},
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
    // Scrolling by the user ends the hold on the top of the first page.
    for (QScrollBar *barra : {Anteprima->verticalScrollBar(), Anteprima->horizontalScrollBar()})
        connect(barra, &QScrollBar::actionTriggered, this, [this] { m_inCima = false; });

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
    Report.impostaSorgenti(Riepilogo::sorgenti(dc));
    Report.impostaRichiestaValore([this](const QString &nome, QVariant &valore) { ReportGetValue(nome, valore); });
}

TFormAnteprimaRiepilogo::~TFormAnteprimaRiepilogo()
{
    // A preparation still to come after the first page works on this window's members.
    Anteprima->svuota();
}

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
    if (Riepilogo::nomeValore(nome))
        Riepilogo::ReportGetValue(m_valori, nome, valore);
}

void TFormAnteprimaRiepilogo::preparaRiepilogo(const QString &percorsoModello)
{
    caricaModello(percorsoModello);
    preparaDallaTabella();
}

void TFormAnteprimaRiepilogo::preparaRiepilogoPeriodo(const QString &percorsoModello, const QDate &da, const QDate &a)
{
    try {
        caricaModello(percorsoModello);
    } catch (...) {
        // The summary table is filled all the same, as the press always left it.
        Riepilogo::RiepilogoPeriodo(m_dc, da, a);
        throw;
    }
    const Report::ReportPreparato prima = Riepilogo::primaPagina(m_dc, Report, m_valori, da, a, m_primeRighe);
    if (prima.isEmpty()) {
        Riepilogo::RiepilogoPeriodo(m_dc, da, a);
        preparaDallaTabella();
        return;
    }
    mostraNuovePagine([&] {
        Anteprima->impostaPrimaPagina(prima, [this, da, a] {
            std::shared_ptr<Report::PreparazioneGraduale> pagine;
            // It may run from the event loop, once the first page is drawn: a failure is
            // reported here, and the first page stays.
            RapportoErrori::protetto(m_ui, this, [&] {
                Riepilogo::RiepilogoPeriodo(m_dc, da, a);
                m_primeRighe.emptyTable();
                Riepilogo::impostaAliquote(m_dc, m_valori);
                pagine = Report.preparaGradualmente();
            });
            return pagine;
        });
    });
}

void TFormAnteprimaRiepilogo::caricaModello(const QString &percorsoModello)
{
    QString errore;
    if (!Report.caricaModello(percorsoModello, &errore))
        throw Errore(errore);
    m_valori = valori ? valori() : Riepilogo::Valori();
}

void TFormAnteprimaRiepilogo::preparaDallaTabella()
{
    Riepilogo::impostaAliquote(m_dc, m_valori);
    // The first page is shown as soon as it is made; the others follow while it is looked at.
    std::shared_ptr<Report::PreparazioneGraduale> pagine = Report.preparaGradualmente();
    if (!pagine || pagine->numeroPagine() == 0)
        return;
    mostraNuovePagine([&] { Anteprima->impostaPreparazione(std::move(pagine)); });
}

void TFormAnteprimaRiepilogo::mostraNuovePagine(const std::function<void()> &imposta)
{
    // New pages come at 100 %: the zoom of the previous summary is put back.
    const double zoom = Anteprima->zoom();
    const bool larghezza = Anteprima->modoLarghezzaPagina();
    imposta();
    if (larghezza)
        Anteprima->larghezzaPagina();
    else
        Anteprima->zoomFisso(zoom);
    m_inCima = true;
    vaiInCima();
}

void TFormAnteprimaRiepilogo::vaiInCima()
{
    if (!m_inCima)
        return;
    Anteprima->mostraPagina(1);
    Anteprima->verticalScrollBar()->setValue(0);
    Anteprima->horizontalScrollBar()->setValue(0);
}

void TFormAnteprimaRiepilogo::PulsanteStampaClick()
{
    Report::stampaAnteprima(*Anteprima, m_ui, this, m_stampante, QStringLiteral("Impossibile stampare il riepilogo"));
}

void TFormAnteprimaRiepilogo::ImpostaStampanteClick() { m_ui.impostaStampante(this, &m_stampante.printer()); }
QString TFormAnteprimaRiepilogo::nomeEsportazione() const
{
    QString nome = QStringLiteral("Riepilogo fatture");
    if (!m_valori.anno.isEmpty())
        nome += u' ' + m_valori.anno;
    if (!m_valori.cliente.isEmpty() && m_valori.cliente != Riepilogo::kTuttiIClienti)
        nome += QStringLiteral(" - ") + m_valori.cliente;
    return IndiceAnno::nomeFileSicuro(nome);
}

void TFormAnteprimaRiepilogo::PulsanteEsportaClick()
{
    RapportoErrori::protetto(m_ui, this, [this] {
        const Report::ReportPreparato &pagine = Anteprima->preparato();
        if (pagine.isEmpty())
            return;
        const QStringList filtri = {QStringLiteral("File PDF (*.pdf)"), QStringLiteral("File CSV (*.csv)")};
        const Report::FormatoEsportazione formati[] = {Report::FormatoEsportazione::Pdf,
                                                       Report::FormatoEsportazione::Csv};
        QString filtro = filtri.value(m_tipoEsportazione);
        const QString cartella = Impostazioni::cartellaComando(m_registro, Impostazioni::kCartellaEsportaRiepilogo,
                                                               m_dc.cartellaProgramma());
        // As for the invoice: the whole name plus the type's extension, which alone follows
        // the type chosen; a name typed without an extension gets the type's.
        const QString aggiunta = Report::estensione(formati[m_tipoEsportazione]);
        const QString proposto = cartella + nomeEsportazione() + aggiunta;
        QString nome = m_ui.fileDaSalvare(this, QStringLiteral("Esporta Riepilogo"), proposto,
                                          filtri.join(QStringLiteral(";;")), &filtro);
        if (nome.isEmpty())
            return;
        m_tipoEsportazione = std::max(0, int(filtri.indexOf(filtro)));
        static const QRegularExpression estensione(QStringLiteral("^[A-Za-z0-9]{1,5}$"));
        if (QDir::cleanPath(QDir::fromNativeSeparators(nome)) == QDir::cleanPath(proposto)) {
            nome.chop(aggiunta.size());
            nome += Report::estensione(formati[m_tipoEsportazione]);
        } else if (const QString tipo = QFileInfo(nome).suffix().toLower(); tipo == u"pdf" || tipo == u"csv") {
            // The extension typed decides the type, and the type list follows it next time.
            m_tipoEsportazione = tipo == u"csv" ? 1 : 0;
        } else if (!estensione.match(QFileInfo(nome).suffix()).hasMatch()) {
            nome += Report::estensione(formati[m_tipoEsportazione]);
        }
        const Report::FormatoEsportazione formato = formati[m_tipoEsportazione];
        QString errore;
        const FileAtomico::Accesso accesso = FileAtomico::accessoIn(nome, m_dc.cartellaProgramma());
        // The CSV is the summary's table, made from its rows; the PDF its pages.
        const bool scritto = formato == Report::FormatoEsportazione::Csv
                                 ? Riepilogo::esportaCsv(m_dc, nome, &errore, accesso)
                                 : Report::esporta(formato, pagine, nome, &errore, accesso);
        if (!scritto)
            throw Errore(errore);
        Impostazioni::ricordaCartella(m_registro, Impostazioni::kCartellaEsportaRiepilogo, nome);
    });
}

void TFormAnteprimaRiepilogo::AvantiBottoneClick()
{
    m_inCima = false;
    Anteprima->zoomAvanti();
}
void TFormAnteprimaRiepilogo::NormaleClick()
{
    m_inCima = false;
    Anteprima->larghezzaPagina();
}
void TFormAnteprimaRiepilogo::IndietroBottoneClick()
{
    m_inCima = false;
    Anteprima->zoomIndietro();
}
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
    vaiInCima();
}

void TFormAnteprimaRiepilogo::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    posizionaEsci();
    vaiInCima();
}
