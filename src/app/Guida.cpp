// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Guida.h"

#include "platform/Interazione.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace Guida {

namespace {

// The browser needs the qrc: scheme, while leggiSezioni() opens the same files through QFile as
// ":/guida/". The two prefixes have to change together.
const QString kRadice = QStringLiteral("qrc:/guida/");

// Which section explains which window (by its objectName) and which menu item.
const std::pair<const char *, const char *> kSezioni[] = {
    // Windows.
    {"FormAnteprimaFattura", "primi-passi.html#finestra-principale"},
    {"PaginaBenvenuto", "primi-passi.html#benvenuto"},
    {"FormGuida", "indice.html#uso"},
    {"FormAboutBox", "primi-passi.html#autore"},
    {"FormInserimentoDitta", "ditta.html#dati-ditta"},
    {"FormImpostaValuta", "ditta.html#valuta"},
    {"FormDatiClienti", "registri.html#clienti"},
    {"FormDatiArticoli", "registri.html#articoli"},
    {"FormInserimentoCliente", "autocomposizione.html#passo1"},
    {"FormInserimentoArticoli", "autocomposizione.html#passo2"},
    {"FormInserimentoIVA", "autocomposizione.html#passo3"},
    {"FormCaricaFattura", "archivio.html#carica"},
    {"FormSceltaRiepilogo", "riepiloghi.html#parametri"},
    {"FormAnteprimaRiepilogo", "riepiloghi.html#anteprima-riepilogo"},
    {"FormServerSmtp", "posta.html#server-smtp"},
    {"FormPasswordSmtp", "posta.html#password"},
    {"FormMailTo", "posta.html#invio"},
    {"FormServerPec", "fattura-elettronica.html#server-pec"},
    {"FormPasswordPec", "fattura-elettronica.html#server-pec"},
    {"FormCartellaDati", "cartella-dati.html#cartella"},
    // Menu items.
    {"PopupAutocomposizioneFattura", "autocomposizione.html"},
    {"PopupModificaFattura", "archivio.html#modifica"},
    {"PopupCaricaFattura", "archivio.html#carica"},
    {"PopupDuplicaFattura", "archivio.html#duplica"},
    {"PopupNotaDiCredito", "archivio.html#nota-di-credito"},
    {"PopupRiepilogoFatture", "riepiloghi.html"},
    {"ImpostaStampante1", "anteprima.html#stampa"},
    {"Stampa1", "anteprima.html#stampa"},
    {"PopupEsportaFattura", "anteprima.html#esporta"},
    {"FatturaElettronica1", "fattura-elettronica.html"},
    {"InviaFattura1", "posta.html#invio"},
    {"InviaSdi1", "fattura-elettronica.html#invio-sdi"},
    {"ImportaRicevutaSdi1", "fattura-elettronica.html#ricevute"},
    {"Backup1", "backup.html"},
    {"PopupImportaArchivio", "backup.html#importa"},
    {"PopupEsportaArchivio", "backup.html#esporta"},
    {"Esci1", "primi-passi.html#uscire"},
    {"Clienti1", "registri.html#clienti"},
    {"Articoli1", "registri.html#articoli"},
    {"Datiazienda1", "ditta.html"},
    {"Valuta1", "ditta.html#valuta"},
    {"ServerSMTP1", "posta.html#server-smtp"},
    {"ServerPEC1", "fattura-elettronica.html#server-pec"},
    {"CartellaDati1", "cartella-dati.html"},
    {"Avanti1", "anteprima.html#zoom"},
    {"Indietro1", "anteprima.html#zoom"},
    {"Percentuale1", "anteprima.html#zoom"},
    {"N101", "anteprima.html#zoom"},
    {"N201", "anteprima.html#zoom"},
    {"N601", "anteprima.html#zoom"},
    {"N701", "anteprima.html#zoom"},
    {"N801", "anteprima.html#zoom"},
    {"N901", "anteprima.html#zoom"},
    {"N1001", "anteprima.html#zoom"},
    {"N1201", "anteprima.html#zoom"},
    {"N1301", "anteprima.html#zoom"},
    {"N1401", "anteprima.html#zoom"},
    {"LarghezzaMargini1", "anteprima.html#zoom"},
    {"GuidadiVelbora1", "indice.html"},
    // The preview's context menu.
    {"PaginaPrecedente1", "anteprima.html#zoom"},
    {"PaginaSuccessiva1", "anteprima.html#zoom"},
    {"ZoomAvanti1", "anteprima.html#zoom"},
    {"ZoomIndietro1", "anteprima.html#zoom"},
    {"ZoomMargini1", "anteprima.html#zoom"},
    {"Stampa2", "anteprima.html#stampa"},
    {"ImpostaStampante2", "anteprima.html#stampa"},
    {"PopupAutore", "primi-passi.html#autore"},
    {"Donazioni1", "primi-passi.html#autore"},
};

} // namespace

// An empty section means the table of contents. Otherwise the text may carry an anchor:
// "posta.html#invio" becomes the page posta.html with the fragment invio, to which the browser
// scrolls.
QUrl indirizzo(const QString &sezione)
{
    return QUrl(kRadice + (sezione.isEmpty() ? QStringLiteral("indice.html") : sezione));
}

// Windows and menu items share one table, so a name must mean the same thing in both. The
// comparison is exact, the first match wins, and an unknown name gives an empty string, which
// eventFilter() takes as a reason to try the parent widget.
QString sezione(const QString &nomeOggetto)
{
    for (const auto &[nome, dove] : kSezioni)
        if (nomeOggetto == QLatin1String(nome))
            return QString::fromLatin1(dove);
    return {};
}

// Returns the table in its own order. Targets may repeat: N101 and N201, for instance, both lead
// to the zoom section.
QList<std::pair<QString, QString>> sezioni()
{
    QList<std::pair<QString, QString>> out;
    for (const auto &[nome, dove] : kSezioni)
        out.append({QString::fromLatin1(nome), QString::fromLatin1(dove)});
    return out;
}

// The order matters: leggiSezioni() reads the pages in this sequence, which becomes the order of
// the contents tree and of search results with equal scores. A page left out here can still be
// reached by a link, but appears neither in the tree nor in a search.
QStringList pagine()
{
    return {QStringLiteral("indice.html"),       QStringLiteral("primi-passi.html"),
            QStringLiteral("ditta.html"),        QStringLiteral("registri.html"),
            QStringLiteral("autocomposizione.html"), QStringLiteral("archivio.html"),
            QStringLiteral("anteprima.html"),    QStringLiteral("fattura-elettronica.html"),
            QStringLiteral("posta.html"),        QStringLiteral("riepiloghi.html"),
            QStringLiteral("backup.html"),       QStringLiteral("cartella-dati.html"),
            QStringLiteral("tastiera.html"),     QStringLiteral("controlli.html")};
}

// Makes case and accents irrelevant to the search. Form D splits an accented letter into the base
// letter and a combining mark, and the marks are then dropped: "Città" becomes "citta". Both the
// query and the guide's text have to pass through here to be comparable.
QString normalizza(const QString &testo)
{
    const QString scomposto = testo.toLower().normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(scomposto.size());
    for (const QChar c : scomposto)
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    return out;
}

// Cuts each page into sections at its headings of level 2 and deeper. What comes before the first
// of them forms the page's opening section, with no anchor and the document's title, so each page
// that can be read yields at least one entry and the opening one comes first. mostraSommario() and
// mostraRisultati() rely on that order.
QList<Sezione> leggiSezioni()
{
    QList<Sezione> out;
    for (const QString &pagina : pagine()) {
        QFile f(QStringLiteral(":/guida/") + pagina);
        // A page that cannot be opened is left out without an error, and the others are still
        // read.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QTextDocument doc;
        doc.setHtml(QString::fromUtf8(f.readAll()));
        Sezione corrente{pagina, {}, doc.metaInformation(QTextDocument::DocumentTitle), {}};
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            const int livello = b.blockFormat().headingLevel();
            // Plain blocks have level 0 and the page's main heading level 1, so both count as text
            // of the current section. A deeper heading closes that section and starts the next.
            if (livello >= 2) {
                out.append(corrente);
                corrente = {pagina, {}, b.text(), {}};
                // The anchor is a property of the characters, not of the block, so the fragments
                // of the heading are examined until one has a name. If none has, the anchor stays
                // empty and links to this section open the top of the page.
                for (auto it = b.begin(); !it.atEnd() && corrente.ancora.isEmpty(); ++it) {
                    const QStringList nomi = it.fragment().charFormat().anchorNames();
                    if (!nomi.isEmpty())
                        corrente.ancora = nomi.first();
                }
                continue;
            }
            corrente.testo += b.text() + u'\n';
        }
        // The last section has no heading after it to close it, so it is added here.
        out.append(corrente);
    }
    return out;
}

} // namespace Guida

// --- TFormGuida ------------------------------------------------------------------------

namespace {

// Each tree item keeps its target under this role, as "page" or "page#anchor". The contents and
// the search results use the same form, so apriVoce() can open either.
constexpr int kRuoloSezione = Qt::UserRole;

// Normalizing has to come before the split: without the Unicode option \W also matches accented
// letters, and "città" would be cut to "citt". Apostrophes and hyphens separate words, so "L'IVA"
// gives "l" and "iva".
QStringList parole(const QString &testo)
{
    return Guida::normalizza(testo).split(QRegularExpression(QStringLiteral("\\W+")), Qt::SkipEmptyParts);
}

// Counts non-overlapping matches, also inside longer words: "fattura" is found in "fatturazione",
// so a search gives results while a word is still being typed. The word must not be empty, or the
// position would never advance; parole() drops empty parts.
int occorrenze(const QString &testo, const QString &parola)
{
    int n = 0;
    for (qsizetype i = testo.indexOf(parola); i >= 0; i = testo.indexOf(parola, i + parola.size()))
        ++n;
    return n;
}

} // namespace

// Qt::Window makes this a separate window even when it has a parent. The sections are read only
// once, at the end, when the widgets that mostraSommario() fills exist.
TFormGuida::TFormGuida(Interazione &ui, QWidget *parent) : QWidget(parent, Qt::Window), m_ui(ui)
{
    setObjectName(QStringLiteral("FormGuida"));
    setWindowTitle(QStringLiteral("Guida di Velbora"));
    resize(900, 640);

    auto *colonna = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    auto pulsante = [this, barra](const char *nome, const QString &testo) {
        auto *p = new QPushButton(testo, this);
        p->setObjectName(QString::fromLatin1(nome));
        p->setAutoDefault(false);
        barra->addWidget(p);
        return p;
    };
    PulsanteIndietro = pulsante("PulsanteIndietro", QStringLiteral("&Indietro"));
    PulsanteAvanti = pulsante("PulsanteAvanti", QStringLiteral("A&vanti"));
    PulsanteSommario = pulsante("PulsanteSommario", QStringLiteral("&Sommario"));
    PulsanteStampa = pulsante("PulsanteStampa", QStringLiteral("S&tampa..."));
    barra->addSpacing(12);
    EditCerca = new QLineEdit(this);
    EditCerca->setObjectName(QStringLiteral("EditCerca"));
    EditCerca->setPlaceholderText(QStringLiteral("parole da cercare nella guida"));
    EditCerca->setClearButtonEnabled(true);
    auto *etichetta = new QLabel(QStringLiteral("&Cerca:"), this);
    etichetta->setBuddy(EditCerca);
    barra->addWidget(etichetta);
    barra->addWidget(EditCerca, 1);
    colonna->addLayout(barra);

    auto *divisione = new QSplitter(this);
    auto *sinistra = new QWidget(divisione);
    auto *elenco = new QVBoxLayout(sinistra);
    elenco->setContentsMargins(0, 0, 0, 0);
    LabelRisultati = new QLabel(sinistra);
    LabelRisultati->setObjectName(QStringLiteral("LabelRisultati"));
    LabelRisultati->hide();
    elenco->addWidget(LabelRisultati);
    Sommario = new QTreeWidget(sinistra);
    Sommario->setObjectName(QStringLiteral("Sommario"));
    Sommario->setHeaderHidden(true);
    Sommario->setColumnCount(1);
    elenco->addWidget(Sommario);
    Pagina = new QTextBrowser(divisione);
    Pagina->setObjectName(QStringLiteral("Pagina"));
    // The pages link only to each other; nothing leaves the program.
    Pagina->setOpenExternalLinks(false);
    // The style sheet applies to HTML set after it, so it has to be in place before the first page
    // is loaded.
    Pagina->document()->setDefaultStyleSheet(QStringLiteral(
        "h1 { color: #1f4e79; } h2 { color: #1f4e79; } td, th { padding: 3px; } th { background: #dde6f0; }"
        " code { font-family: monospace; } .nota { color: #555555; }"));
    divisione->addWidget(sinistra);
    divisione->addWidget(Pagina);
    divisione->setStretchFactor(1, 3);
    // The widths add up to the initial 900 of the window; when it is resized, the stretch factor
    // of index 1 favours the page.
    divisione->setSizes({260, 640});
    colonna->addWidget(divisione, 1);

    // Both start disabled because there is no history yet; from then on the browser's own signals
    // switch them.
    PulsanteIndietro->setEnabled(false);
    PulsanteAvanti->setEnabled(false);
    connect(PulsanteIndietro, &QPushButton::clicked, Pagina, &QTextBrowser::backward);
    connect(PulsanteAvanti, &QPushButton::clicked, Pagina, &QTextBrowser::forward);
    connect(Pagina, &QTextBrowser::backwardAvailable, PulsanteIndietro, &QPushButton::setEnabled);
    connect(Pagina, &QTextBrowser::forwardAvailable, PulsanteAvanti, &QPushButton::setEnabled);
    connect(PulsanteSommario, &QPushButton::clicked, this, [this] {
        // Clearing the field emits textChanged, which brings the contents tree back through
        // mostraRisultati(). If it was already empty no signal comes, but the tree is then showing
        // the contents anyway.
        EditCerca->clear();
        vaiA({});
    });
    connect(PulsanteStampa, &QPushButton::clicked, this, &TFormGuida::stampa);
    // A link, Back or Forward puts another page in the browser, so the marks have to be computed
    // again for the new text.
    connect(Pagina, &QTextBrowser::sourceChanged, this, [this] { evidenzia(); });
    connect(EditCerca, &QLineEdit::textChanged, this, [this](const QString &t) { mostraRisultati(t); });
    // Enter opens the best section found.
    connect(EditCerca, &QLineEdit::returnPressed, this, [this] {
        if (QTreeWidgetItem *v = Sommario->currentItem())
            apriVoce(v);
    });
    connect(Sommario, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *v) { apriVoce(v); });
    // A single click is enough to open an entry; itemActivated covers the keyboard.
    connect(Sommario, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *v) { apriVoce(v); });
    // Alt+Left and Alt+Right work wherever the focus is, as in a browser.
    new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Left), this, [this] { Pagina->backward(); });
    new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Right), this, [this] { Pagina->forward(); });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this, [this] {
        EditCerca->setFocus();
        EditCerca->selectAll();
    });
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this, [this] { stampa(); });

    m_sezioni = Guida::leggiSezioni();
    mostraSommario();
}

// The words are cleared before the source is set, because setting it can run evidenzia() through
// sourceChanged, and a page opened this way should not carry the marks of an earlier search.
void TFormGuida::vaiA(const QString &sezione)
{
    m_parole.clear();
    Pagina->setSource(Guida::indirizzo(sezione));
}

void TFormGuida::keyPressEvent(QKeyEvent *event)
{
    // close() leaves the object alive, as no delete-on-close attribute is set here, so
    // ModuloGuida::apri() can show the same window again.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Builds two levels from the flat list: the first section of a page becomes the top item and the
// later ones its children. This works because the sections of a page are adjacent and its opening
// section comes first.
void TFormGuida::mostraSommario()
{
    Sommario->clear();
    LabelRisultati->hide();
    QTreeWidgetItem *pagina = nullptr;
    for (const Guida::Sezione &s : m_sezioni) {
        // The index page is itself the table of contents, so it gets no entry here; a search can
        // still find it.
        if (s.pagina == QLatin1String("indice.html"))
            continue;
        const QString dove = s.ancora.isEmpty() ? s.pagina : s.pagina + u'#' + s.ancora;
        if (!pagina || pagina->data(0, kRuoloSezione).toString() != s.pagina) {
            pagina = new QTreeWidgetItem(Sommario, {s.titolo});
            pagina->setData(0, kRuoloSezione, s.pagina);
            continue;
        }
        // Without an anchor the entry could only repeat the target of the page above it.
        if (s.ancora.isEmpty())
            continue;
        auto *voce = new QTreeWidgetItem(pagina, {s.titolo});
        voce->setData(0, kRuoloSezione, dove);
    }
}

// A section is found only if it contains all the words, in the heading or in the text. With one
// match in the heading and three in the text a word scores 5 * 1 + 3 = 8, and the scores of the
// words are added up.
QList<Guida::Sezione> TFormGuida::cerca(const QString &testo) const
{
    const QStringList cercate = parole(testo);
    if (cercate.isEmpty())
        return {};
    QList<std::pair<int, Guida::Sezione>> trovate;
    for (const Guida::Sezione &s : m_sezioni) {
        const QString titolo = Guida::normalizza(s.titolo);
        const QString corpo = Guida::normalizza(s.testo);
        int punti = 0;
        bool tutte = true;
        for (const QString &p : cercate) {
            // A word in the heading weighs more than one in the text.
            const int n = 5 * occorrenze(titolo, p) + occorrenze(corpo, p);
            if (n == 0) {
                tutte = false;
                break;
            }
            punti += n;
        }
        if (tutte)
            trovate.append({punti, s});
    }
    // The stable sort keeps sections with equal scores in the order of the guide.
    std::stable_sort(trovate.begin(), trovate.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<Guida::Sezione> out;
    for (const auto &t : trovate)
        out.append(t.second);
    return out;
}

void TFormGuida::mostraRisultati(const QString &testo)
{
    // Tests the words and not the raw text, so that spaces or punctuation alone bring back the
    // contents instead of an empty result.
    if (parole(testo).isEmpty()) {
        mostraSommario();
        return;
    }
    Sommario->clear();
    const QList<Guida::Sezione> trovate = cerca(testo);
    for (const Guida::Sezione &s : trovate) {
        QString titoloPagina = s.titolo;
        // The first section with the same page is its opening one, whose title is that of the
        // page. A hit inside a page is labelled with this title, a colon and its own heading,
        // since a heading alone may not tell which page it is on.
        for (const Guida::Sezione &t : m_sezioni)
            if (t.pagina == s.pagina) {
                titoloPagina = t.titolo;
                break;
            }
        const QString titolo = s.ancora.isEmpty() ? s.titolo : titoloPagina + QStringLiteral(": ") + s.titolo;
        auto *voce = new QTreeWidgetItem(Sommario, {titolo});
        voce->setData(0, kRuoloSezione, s.ancora.isEmpty() ? s.pagina : s.pagina + u'#' + s.ancora);
    }
    LabelRisultati->setText(trovate.isEmpty()          ? QStringLiteral("Nessuna sezione trovata")
                            : trovate.size() == 1      ? QStringLiteral("1 sezione trovata")
                                                       : QStringLiteral("%1 sezioni trovate").arg(trovate.size()));
    LabelRisultati->show();
    // The best match becomes the current item, which is what Enter in the search field opens.
    // Selecting it does not load the page, as only a click or an activation does.
    if (Sommario->topLevelItemCount() > 0)
        Sommario->setCurrentItem(Sommario->topLevelItem(0));
}

void TFormGuida::apriVoce(QTreeWidgetItem *voce)
{
    if (!voce)
        return;
    const QString sezione = voce->data(0, kRuoloSezione).toString();
    // The words are taken as typed, not normalized, because they are looked up in the page as
    // displayed, accents included.
    const QStringList cercate = EditCerca->text().split(u' ', Qt::SkipEmptyParts);
    // Setting the source may already run evidenzia() with the previous words. The explicit call
    // below, made after m_parole is replaced, is the one that leaves the right marks.
    Pagina->setSource(Guida::indirizzo(sezione));
    m_parole = cercate;
    evidenzia();
}

// Each search resumes from the last match and ends when find() returns a null cursor. The marks
// are extra selections, so the document is not altered, and each call replaces the whole set: with
// no words the old marks disappear.
void TFormGuida::evidenzia()
{
    QList<QTextEdit::ExtraSelection> segni;
    for (const QString &p : std::as_const(m_parole)) {
        QTextCursor c(Pagina->document());
        for (c = Pagina->document()->find(p, c); !c.isNull(); c = Pagina->document()->find(p, c)) {
            QTextEdit::ExtraSelection s;
            s.cursor = c;
            s.format.setBackground(QColor(255, 230, 120));
            segni.append(s);
        }
    }
    Pagina->setExtraSelections(segni);
}

void TFormGuida::stampa()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    // The page size is set on a copy, because setting it on the displayed document would lay that
    // out again for paper.
    std::unique_ptr<QTextDocument> copia(Pagina->document()->clone());
    copia->setPageSize(printer.pageLayout().paintRectPixels(printer.resolution()).size());
    if (m_ui.dialogoStampa(this, &printer, copia->pageCount()))
        Pagina->print(&printer);
}

// --- ModuloGuida -----------------------------------------------------------------------

ModuloGuida::ModuloGuida(Interazione &ui, QWidget *finestraPrincipale)
    : m_ui(ui), m_principale(finestraPrincipale)
{
    // Installed on the application, the filter sees the key presses of all its windows, so dialogs
    // need no code of their own for F1.
    qApp->installEventFilter(this);
}

ModuloGuida::~ModuloGuida()
{
    qApp->removeEventFilter(this);
    delete m_finestra;
}

void ModuloGuida::apri(const QString &sezione)
{
    if (!m_finestra)
        m_finestra = new TFormGuida(m_ui, m_principale);
    // Asked from a modal dialog, the guide is modal too, or the dialog would keep it from
    // the keyboard and the mouse; from the main window it stays beside it. A dialog made
    // anew takes the guide with it when it goes: the next F1 makes it again.
    // It belongs to that dialog while it is shown for it, so that the window manager keeps
    // it in front and gives it the keys. F1 in the guide itself leaves it as it is.
    QWidget *modale = QApplication::activeModalWidget();
    if (modale != m_finestra) {
        QWidget *sopra = modale ? modale : m_principale.data();
        const Qt::WindowModality modalita = modale ? Qt::ApplicationModal : Qt::NonModal;
        // Reparenting hides the window and builds it again, so it is done only when the owner or
        // the modality really changes. A change of modality takes effect only on a hidden window,
        // hence hide() first and show() further down.
        if (m_finestra->parentWidget() != sopra || m_finestra->windowModality() != modalita) {
            m_finestra->hide();
            m_finestra->setParent(sopra, Qt::Window);
            m_finestra->setWindowModality(modalita);
        }
    }
    // Clearing the search puts the contents back in the tree, so the guide does not open with the
    // results of an earlier search.
    m_finestra->EditCerca->clear();
    m_finestra->vaiA(sezione);
    m_finestra->show();
    m_finestra->raise();
    m_finestra->activateWindow();
    // With the focus on the page, the arrow and page keys scroll the text at once.
    m_finestra->Pagina->setFocus();
}

bool ModuloGuida::eventFilter(QObject *oggetto, QEvent *evento)
{
    // The application filter also sees the key press on its way to the native window object, which
    // is not a widget. Skipping that one avoids handling the same press twice and makes the cast
    // to QWidget below valid.
    if (evento->type() != QEvent::KeyPress || !oggetto->isWidgetType())
        return false;
    auto *tasto = static_cast<QKeyEvent *>(evento);
    if (tasto->key() != Qt::Key_F1 || tasto->modifiers() != Qt::NoModifier)
        return false;
    // The window and the windows it belongs to, the nearest first: a question asked by a
    // dialog is explained where the dialog is.
    QString dove;
    // In an open menu, the item under the cursor.
    if (auto *menu = qobject_cast<QMenu *>(oggetto); menu && menu->activeAction()) {
        // Read before the menus are closed, since closing a menu clears its active item. The loop
        // then closes the submenu and the menus above it, which would otherwise keep hold of the
        // keyboard and mouse, and stops at the first parent that is not a menu.
        dove = Guida::sezione(menu->activeAction()->objectName());
        for (QWidget *m = menu; qobject_cast<QMenu *>(m); m = m->parentWidget())
            m->close();
    }
    // Skipped if the menu item already gave a section. From the guide's search field, for example,
    // EditCerca has no entry but its parent FormGuida has, giving "indice.html#uso". If nothing
    // matches up to the top, apri() gets an empty text and shows the table of contents.
    for (QWidget *w = static_cast<QWidget *>(oggetto); w && dove.isEmpty(); w = w->parentWidget())
        dove = Guida::sezione(w->objectName());
    apri(dove);
    // The key is consumed, so F1 does not also reach the widget or travel up to its parents.
    return true;
}
