// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/TFormInserimentoArticoli.h"

#include "modulodati/TDC.h"
#include "masterdata/Comuni.h"
#include "platform/CampoImporto.h"
#include "platform/FiltroCp1252.h"
#include "platform/NotaCampo.h"
#include "platform/Interazione.h"
#include "platform/Posizionamento.h"
#include "platform/RapportoErrori.h"
#include "platform/SceltaDigitata.h"
#include "platform/FormeTesto.h"
#include "fatturaelettronica/FatturaElettronica.h"
#include "platform/Impostazioni.h"
#include "wizard/AliquoteIVA.h"
#include "wizard/Importi.h"
#include "wizard/PassiComuni.h"
#include "wizard/TFormInserimentoIVA.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <memory>
#include <utility>

using namespace Anagrafiche;

namespace {

// The order inside counts: QComboBox gets its line edit, and with it a default completer, from
// setEditable, so setCompleter has an effect only afterwards. The list belongs to the given
// parent.
QComboBox *creaLista(QWidget *parent, const QString &nome)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nome);
    c->setEditable(true);
    // What is typed stays as typed: no completion, and nothing typed joins the list.
    c->setCompleter(nullptr);
    // With any other policy, pressing Enter on an unknown text would add it to the list for the
    // rest of the dialog's life.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// The name given is the label the user reads, accents included, not the field name in the table.
QString domanda(const QString &campo)
{
    return QStringLiteral(
               "Il campo '%1' non è stato compilato.\nIl risultato della fattura non è garantito.\n"
               "Inserire comunque?")
        .arg(campo);
}

} // namespace

// Lays out the controls, shows the current invoice line through FormCreate, and only then connects
// the signals. m_righe is a reference to the invoice's own table, so whatever avanti or
// PulsanteEliminaClick does to a row is at once seen by the other steps, and closing this dialog
// does not undo it.
TFormInserimentoArticoli::TFormInserimentoArticoli(const Passi::Servizi &servizi, QWidget *parent)
    : Passo(servizi, parent), m_righe(servizi.DC.TabellaArticoliInFattura)
{
    setObjectName(QStringLiteral("FormInserimentoArticoli"));
    setWindowTitle(QStringLiteral("Passo2: Inserire Articoli"));

    Aiuto = creaAiuto(this, {QStringLiteral(" Inserire i dati del cliente.  I dati inseriti saranno"),
                             QStringLiteral(" riportati nella fattura. Per inserire ulteriori articoli"),
                             QStringLiteral(" premere 'Avanti'. Per terminare l'inserimento e "),
                             QStringLiteral(" proseguire nella composizione  premere 'Fatto'."),
                             QStringLiteral(" Chiudere la finestra per cancellare il  processo.")});

    auto *gruppo = new QGroupBox(QStringLiteral("Dati Articolo"), this);
    Nome = creaLista(gruppo, QStringLiteral("Nome"));
    Nome->setMaxVisibleItems(12);
    SceltaNome = new SceltaDigitata(Nome, this);
    Descrizione = creaEdit(gruppo, QStringLiteral("Descrizione"));
    Quantita = creaEdit(gruppo, QStringLiteral("Quantita"));
    Misura = creaLista(gruppo, QStringLiteral("Misura"));
    Misura->addItems({QStringLiteral("pz."), QStringLiteral("ore "), QStringLiteral("mt."),
                      QStringLiteral("mtq."), QStringLiteral("mtc."), QStringLiteral("lt."),
                      QStringLiteral("gr."), QStringLiteral("Kg."), QStringLiteral("Ql.")});
    Prezzo = creaEdit(gruppo, QStringLiteral("Prezzo"));
    Importo = creaEdit(gruppo, QStringLiteral("Importo"));
    // The lengths come from the invoice line's fields, not from the article register's, whose
    // texts may be longer. NomeChange reads the limits back from maxLength to recognise a
    // shortened name and to tell the user what was cut.
    const std::pair<QWidget *, QString> limiti[] = {{Nome, QStringLiteral("Nome")},
                                                    {Descrizione, QStringLiteral("Descrizione")},
                                                    {Misura, QStringLiteral("Misura")}};
    for (const auto &[campo, nome] : limiti)
        limitaAlCampo(campo, TDC::campiArticoliInFattura(), nome);
    IVA = creaLista(gruppo, QStringLiteral("IVA"));
    IVA->addItems(AliquoteIVA::aliquoteComuni());
    // Unlike the other lists this one is not editable: the visible text is code and description,
    // while the item data holds the bare code, which is what avanti stores and mostraRiga looks
    // up.
    Natura = new QComboBox(gruppo);
    Natura->setObjectName(QStringLiteral("Natura"));
    // The empty first entry stands for "no nature chosen". mostraRiga selects it for a line
    // without a nature, and aliquotaValida refuses it at a rate of 0.
    Natura->addItem(QString(), QString());
    for (const auto &n : FatturaElettronica::nature())
        Natura->addItem(n.codice + QStringLiteral(" - ") + n.descrizione, n.codice);
    // The list would otherwise ask for the width of its longest description and stretch the whole
    // dialog. With this policy the width hint comes from the 16 characters set below.
    Natura->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Natura->setMinimumContentsLength(16);
    // The amount is a result, written by PrezzoChange or loaded by mostraRiga, never typed.
    Importo->setReadOnly(true);
    Importo->setEnabled(false);
    PulsanteIndietro = creaPulsante(this, QStringLiteral("PulsanteIndietro"), QStringLiteral("&Indietro"));
    PulsanteAvanti = creaPulsante(this, QStringLiteral("PulsanteAvanti"), QStringLiteral("&Avanti"));
    PulsanteFatto = creaPulsante(this, QStringLiteral("PulsanteFatto"), QStringLiteral("&Fatto"));
    PulsanteElimina = creaPulsante(this, QStringLiteral("PulsanteElimina"), QStringLiteral("&Elimina"));
    PulsanteElimina->setFlat(true);
    PulsanteElimina->setProperty("Hint", QStringLiteral("Elimina l'articolo corrente dalla fattura."));
    PulsanteElimina->setToolTip(QStringLiteral("Elimina l'articolo corrente dalla fattura."));

    auto *g = new QGridLayout(gruppo);
    g->setVerticalSpacing(1);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Nome Articolo"), Nome), 0, 0, 1, 4);
    g->addWidget(Nome, 1, 0, 1, 4);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Descrizione Articolo:"), Descrizione), 2, 0, 1, 4);
    g->addWidget(Descrizione, 3, 0, 1, 4);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Quantità:"), Quantita), 4, 0);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Unità di misura"), Misura), 4, 1);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Prezzo unitario:"), Prezzo), 4, 2);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Importo"), Importo), 4, 3);
    g->addWidget(Quantita, 5, 0);
    g->addWidget(Misura, 5, 1);
    g->addWidget(Prezzo, 5, 2);
    g->addWidget(Importo, 5, 3);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("IVA %"), IVA), 6, 0);
    // Kept in a member, unlike the other labels, because IVAChange hides and shows it together
    // with its list.
    EtichettaNatura = creaEtichetta(gruppo, QStringLiteral("Natura (IVA 0%)"), Natura);
    g->addWidget(EtichettaNatura, 6, 1, 1, 3);
    g->addWidget(IVA, 7, 0);
    g->addWidget(Natura, 7, 1, 1, 3);

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(PulsanteElimina);
    pulsanti->addStretch(1);
    pulsanti->addWidget(PulsanteIndietro);
    pulsanti->addWidget(PulsanteAvanti);
    pulsanti->addWidget(PulsanteFatto);

    BarraStato = Passi::creaBarraStato(this, QString(), nullptr);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 0);
    v->addWidget(Aiuto, 0);
    v->addWidget(gruppo, 1);
    v->addLayout(pulsanti);
    v->addWidget(BarraStato, 0);
    Aiuto->setFixedHeight(88);

    // Each control is chained to the one before it, so the array alone decides the order. Importo
    // is left out because it is disabled. A control added to the form has to be added here too.
    QWidget *ordine[] = {Nome,    Descrizione,      Quantita,       Misura,        Prezzo,         IVA,
                         Natura, PulsanteIndietro, PulsanteAvanti, PulsanteFatto, PulsanteElimina};
    for (size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);

    // The larger of the two sizes wins in each direction: a hint of 360 by 500 gives 400 by 500.
    // It is measured before FormCreate can hide the nature list, so the room for it is already
    // there when a rate of 0 brings it back.
    setFixedSize(QSize(400, 0).expandedTo(sizeHint()));

    new Posizionamento(this, m_servizi.registro, QStringLiteral("InserimentoArticoli"));

    // Runs before the connections below, so filling the controls for the first time starts neither
    // the quick filling nor the amount.
    FormCreate();
    connect(Nome, &QComboBox::editTextChanged, this, &TFormInserimentoArticoli::NomeChange);
    connect(Quantita, &QLineEdit::textChanged, this, &TFormInserimentoArticoli::PrezzoChange);
    connect(Prezzo, &QLineEdit::textChanged, this, &TFormInserimentoArticoli::PrezzoChange);
    // A number is checked when its field is left, never half-typed.
    CampoImporto::prepara(Quantita, [](const QString &) { return QStringLiteral("La quantità inserita non è un numero valido"); });
    CampoImporto::prepara(Prezzo, [](const QString &) { return QStringLiteral("Il prezzo inserito non è un numero valido"); });
    connect(IVA, &QComboBox::editTextChanged, this, &TFormInserimentoArticoli::IVAChange);
    IVAChange();
    connect(PulsanteIndietro, &QPushButton::clicked, this, [this] { IndietroClick(); });
    connect(PulsanteAvanti, &QPushButton::clicked, this, [this] { AvantiClick(); });
    connect(PulsanteFatto, &QPushButton::clicked, this, &TFormInserimentoArticoli::FattoClick);
    connect(PulsanteElimina, &QPushButton::clicked, this, &TFormInserimentoArticoli::PulsanteEliminaClick);
}

// Defined here and not in the header because m_passo3 is a unique_ptr to a class the header only
// declares, and deleting it needs the full type.
TFormInserimentoArticoli::~TFormInserimentoArticoli() = default;

// Prepares the register names offered while typing and moves to the first invoice line.
void TFormInserimentoArticoli::FormCreate()
{
    ConfermaChiusura = true;
    const Table &articoli = m_servizi.DC.TabellaArticoli;
    SceltaNome->impostaNomi(Passi::testiCampo(articoli, QStringLiteral("Nome")));
    m_righe.first();
    // An invoice without lines gets an empty one, so there is always a current row for mostraRiga
    // to read and for avanti to edit. PulsanteEliminaClick keeps the same rule.
    if (m_righe.isEmpty()) {
        m_righe.append();
        m_righe.post();
    }
    mostraRiga();
}

// Copies the current row into the controls, replacing whatever was typed there. Callers that want
// to keep the typed texts must write them to the row first.
void TFormInserimentoArticoli::mostraRiga()
{
    // Once the signals are connected, each setText below reaches NomeChange or PrezzoChange. Both
    // return at once while this flag is set. It must be cleared again before leaving, or typing
    // would no longer fill or compute anything.
    m_mostrando = true;
    Nome->setEditText(m_righe.fieldByName(QStringLiteral("Nome")).asString());
    Descrizione->setText(m_righe.fieldByName(QStringLiteral("Descrizione")).asString());
    Quantita->setText(m_righe.fieldByName(QStringLiteral("Quantita")).asString());
    Misura->setEditText(m_righe.fieldByName(QStringLiteral("Misura")).asString());
    Prezzo->setText(m_righe.fieldByName(QStringLiteral("Prezzo")).asString());
    Importo->setText(m_righe.fieldByName(QStringLiteral("Importo")).asString());
    // A line without its own rate (new, or of a file of one rate) shows the proposal.
    auto [iva, natura] = proposta(m_righe.currentIndex());
    // The test is for null, not for zero: a stored rate of 0 is the line's own and is shown with
    // its stored nature, while a null one leaves the proposal in place.
    if (!m_righe.fieldByName(QStringLiteral("IVA")).isNull()) {
        iva = AliquoteIVA::testoAliquota(m_righe.fieldByName(QStringLiteral("IVA")).asFloat());
        natura = m_righe.fieldByName(QStringLiteral("Natura")).asString().trimmed();
    }
    IVA->setEditText(iva);
    // The search is on the item data, so an empty nature finds the empty first entry.
    int i = Natura->findData(natura);
    if (i < 0) { // a code this program does not list stays as it was
        Natura->addItem(natura, natura);
        i = Natura->count() - 1;
    }
    Natura->setCurrentIndex(i);
    m_mostrando = false;
    // Called directly because setEditText gives no signal when the rate text is the same as
    // before, and the nature's visibility must be right in that case too.
    IVAChange();
}

// Looks for a rate in a fixed order and takes the first it finds: the line before, the invoice
// header, 0 for the flat-rate scheme, the last rate kept in the settings, and finally
// kIVAPredefinita. It only returns texts: nothing is stored until the line is written.
std::pair<QString, QString> TFormInserimentoArticoli::proposta(int riga) const
{
    const Table &testata = m_servizi.DC.TabellaClienteInFattura;
    const int ivaTestata = testata.fieldIndex(QStringLiteral("IVA"));
    // The order of the tests protects the access: the column must exist and the header must have a
    // row before rowAt(0) is read. A null value counts as no rate, a stored 0 as a rate.
    const bool testataConIVA = ivaTestata >= 0 && !testata.isEmpty() && !testata.rowAt(0)[size_t(ivaTestata)].null;
    const double iva = testataConIVA ? testata.rowAt(0)[size_t(ivaTestata)].number : 0;
    const QString natura = testataConIVA ? Passi::testoCampo(testata, 0, QStringLiteral("Natura")) : QString();
    // For row 2 the values come from row 1. The header's rate and nature are passed along for a
    // previous line that has none of its own.
    if (riga > 0)
        return {AliquoteIVA::testoAliquota(AliquoteIVA::aliquotaRiga(m_righe, riga - 1, iva)),
                AliquoteIVA::naturaRiga(m_righe, riga - 1, natura)};
    if (testataConIVA)
        return {AliquoteIVA::testoAliquota(iva), natura};
    // The flat-rate scheme charges no VAT: its operations are not subject to it.
    if (FatturaElettronica::regimeForfettario(m_servizi.DC))
        return {AliquoteIVA::testoAliquota(0), FatturaElettronica::kNaturaForfettario};
    // When the stored setting gives no readable rate, 22 is proposed. No nature goes with it, so a
    // last rate of 0 still obliges the user to choose one.
    const auto ultima = AliquoteIVA::leggiAliquota(
        Impostazioni::leggiGenerale(m_servizi.registro, Impostazioni::kUltimaIVA));
    return {AliquoteIVA::testoAliquota(ultima.value_or(kIVAPredefinita)), QString()};
}

// Runs at each change of the rate text. "0" shows the nature, while "22" or a text that is no rate
// hides it. The hidden list keeps its selection, which is why avanti looks at the rate before
// storing a nature.
void TFormInserimentoArticoli::IVAChange()
{
    const auto iva = AliquoteIVA::leggiAliquota(IVA->currentText());
    const bool zero = iva && *iva == 0;
    EtichettaNatura->setVisible(zero);
    Natura->setVisible(zero);
}

// Checks the rate text first, then the nature, and reports only the first problem. avanti relies
// on it: past this point the rate can be read and a 0 has its nature.
bool TFormInserimentoArticoli::aliquotaValida()
{
    const auto iva = AliquoteIVA::leggiAliquota(IVA->currentText());
    if (!iva) {
        NotaCampo::mostra(IVA->lineEdit(), QStringLiteral("«%1» non è un'aliquota IVA valida: scrivere un numero da 0 "
                                                          "a 100, al massimo con due decimali")
                                               .arg(IVA->currentText()));
        // The list is editable, so the note is attached to its inner line edit, while the focus is
        // given to the list itself.
        IVA->setFocus();
        return false;
    }
    if (*iva == 0 && Natura->currentData().toString().isEmpty()) {
        m_servizi.interazione.messaggio(this, QStringLiteral("Attenzione"),
                                        QStringLiteral("Con IVA 0% occorre indicare la natura dell'operazione: "
                                                       "sceglierla nell'elenco accanto all'aliquota."),
                                        QMessageBox::Warning, QMessageBox::Ok);
        Natura->setFocus();
        return false;
    }
    return true;
}

// Each showing starts from the name, also when the step comes back from step 3 or is entered again
// from step 1.
void TFormInserimentoArticoli::showEvent(QShowEvent *event)
{
    Passo::showEvent(event);
    Nome->setFocus();
}

// Reads the flag and clears it in one step, so a second call without a new return from step 3
// gives false and the caller's loop ends.
bool TFormInserimentoArticoli::riprendiDopoPasso3()
{
    return std::exchange(m_riprendi, false);
}

// The unit, the rate and the nature are not looked at: mostraRiga puts a proposed rate even in a
// new line, so counting it would mean that no line is ever empty.
bool TFormInserimentoArticoli::rigaVuota() const
{
    return Nome->currentText().isEmpty() && Descrizione->text().isEmpty() && Quantita->text().isEmpty() &&
           Prezzo->text().isEmpty();
}

// Fills the line from the register when the name typed or chosen is that of an article. It runs at
// each keystroke, so the other fields change as soon as the text matches, replacing what was typed
// in them.
void TFormInserimentoArticoli::NomeChange(const QString &testo)
{
    // A stored line may differ from its article, for instance in the price agreed. Without this
    // return, showing it would put the register's values back.
    if (m_mostrando)
        return;
    const Table &articoli = m_servizi.DC.TabellaArticoli;
    // An equal name wins. The loop below is only for names cut by the field, and stops at the
    // first article found.
    int riga = Passi::primaRigaUguale(articoli, QStringLiteral("Nome"), testo);
    // A register name longer than the line's field arrives here cut to the field.
    const int massimoNome = Nome->lineEdit()->maxLength();
    const QStringList nomi = Passi::testiCampo(articoli, QStringLiteral("Nome"));
    // Tried only when the text fills the field completely. With a limit of 6, "Tavolo" would match
    // a register name "Tavolo rotondo", while the shorter "Tavol" would not be compared at all.
    // When two long names begin alike, the first in the register is taken.
    for (int r = 0; riga < 0 && testo.size() == massimoNome && r < nomi.size(); ++r)
        if (nomi[r].size() > massimoNome && nomi[r].left(massimoNome) == testo)
            riga = r;
    // An unknown name is allowed: the other fields stay as they are and the user fills them by
    // hand.
    if (riga < 0)
        return;
    QString testoPrezzo = Passi::testoCampo(articoli, riga, QStringLiteral("Prezzo"));
    // A register article without a price counts as costing 0, so the line gets a readable number
    // and avanti does not ask about an empty price.
    if (testoPrezzo.isEmpty())
        testoPrezzo = QStringLiteral("0");
    const QString descrizione = Passi::testoCampo(articoli, riga, QStringLiteral("Descrizione"));
    const QString misura = Passi::testoCampo(articoli, riga, QStringLiteral("Misura"));
    // An article with a rate of its own brings it; otherwise the line keeps the proposal.
    if (articoli.fieldIndex(QStringLiteral("IVA")) >= 0) {
        const QString iva = Passi::testoCampo(articoli, riga, QStringLiteral("IVA"));
        // An empty or unreadable rate in the register changes nothing. Only the rate is set here:
        // for an article at 0 the nature stays as selected, and aliquotaValida asks for one if it
        // is empty.
        if (const auto aliquota = AliquoteIVA::leggiAliquota(iva))
            IVA->setEditText(AliquoteIVA::testoAliquota(*aliquota));
    }
    // The amount follows the price even when the price text stays the same.
    if (Prezzo->text() == testoPrezzo)
        PrezzoChange();
    else
        Prezzo->setText(testoPrezzo);
    Descrizione->setText(descrizione);
    Misura->setEditText(misura);
    // The line keeps fewer characters than the register: the user sees what was cut.
    const auto avvisa = [](QLineEdit *campo, const QString &intero, const QString &cosa) {
        if (intero.size() > campo->maxLength())
            NotaCampo::mostra(campo, FiltroCp1252::notaLunghezza(campo->maxLength()) +
                                         QStringLiteral(": %1 dell'articolo è stato accorciato.").arg(cosa));
    };
    // Compares the register's full text with the field's limit, because the control already holds
    // the shortened one. nomi and riga count the same rows, so the index fits both.
    avvisa(Nome->lineEdit(), nomi.value(riga), QStringLiteral("il nome"));
    avvisa(Descrizione, descrizione, QStringLiteral("il testo della descrizione"));
}

// Serves both the quantity and the price, and rebuilds the amount from the two texts each time.
// When they give no amount the field is emptied, so an old result never stays beside new numbers.
void TFormInserimentoArticoli::PrezzoChange()
{
    if (m_mostrando)
        return;
    // A number still being typed ("-", "3,") gives no amount yet, and no message: the
    // check runs when the field is left or the line is written.
    Importo->setText(Importi::importoRiga(Quantita->text(), Prezzo->text()).value_or(QString()));
}

bool TFormInserimentoArticoli::numeriValidi()
{
    // The first unreadable field in Tab order keeps the focus; both carry their note.
    const bool quantita = CampoImporto::controlla(Quantita);
    // Kept in a variable of its own: written to the right of an && it would be skipped whenever
    // the quantity is wrong, and the price would show no note.
    const bool prezzo = CampoImporto::controlla(Prezzo);
    if (!quantita)
        Quantita->setFocus();
    return prezzo && quantita;
}

// esito starts as refused and is replaced only when avanti returns. If avanti throws, the caller
// is told the line was not written, and FattoClick does not go on to step 3.
TFormInserimentoArticoli::Esito TFormInserimentoArticoli::AvantiClick()
{
    Esito esito = Esito::Rifiutata;
    RapportoErrori::protetto(m_servizi.interazione, this, [&] { esito = avanti(1); });
    return esito;
}

TFormInserimentoArticoli::Esito TFormInserimentoArticoli::IndietroClick()
{
    Esito esito = Esito::Rifiutata;
    RapportoErrori::protetto(m_servizi.interazione, this, [&] { esito = avanti(-1); });
    return esito;
}

// Writes the shown line and moves by one, forward for a positive spostamento and back for a
// negative one. Every check comes before the first change to the table, so a refused line leaves
// the stored row and the position as they were.
TFormInserimentoArticoli::Esito TFormInserimentoArticoli::avanti(int spostamento)
{
    // Back from the first line is back to step 1, after the line is written as always.
    const bool aPasso1 = spostamento < 0 && m_righe.currentIndex() == 0;
    // Ends the showing with a result of its own: 2 cannot be confused with QDialog's Rejected (0)
    // and Accepted (1), and step 1 tells by it that the wizard is to go back and not to end.
    auto torna = [this] { done(kIndietro); };
    if (rigaVuota()) {
        // Nothing to write; going back still goes back.
        if (aPasso1) {
            torna();
        } else if (spostamento < 0) {
            m_righe.prior();
            mostraRiga();
            Nome->setFocus();
        }
        return Esito::Vuota;
    }
    // The rate is checked only once the numbers are good, so the focus is not moved twice by one
    // click.
    if (!numeriValidi() || !aliquotaValida())
        return Esito::Rifiutata;

    Interazione &ui = m_servizi.interazione;
    // Only an explicit Yes accepts. No, or closing the question, counts as a refusal.
    auto chiedi = [&](const QString &campo) {
        return ui.messaggio(this, QStringLiteral("Attenzione"), domanda(campo), QMessageBox::Warning,
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    // Every question that applies is asked, whatever the earlier answers.
    bool accettata = true;
    // chiedi stands to the left of &&, so it runs even when accettata is already false. With No
    // for the quantity and Yes for the price, both questions appear and the result is false.
    if (Quantita->text().isEmpty())
        accettata = chiedi(QStringLiteral("Quantità")) && accettata;
    if (Prezzo->text().isEmpty())
        accettata = chiedi(QStringLiteral("Prezzo")) && accettata;
    if (Misura->currentText().isEmpty())
        accettata = chiedi(QStringLiteral("Unità di misura")) && accettata;
    if (!accettata) {
        if (Quantita->text().isEmpty())
            Quantita->setFocus();
        else if (Prezzo->text().isEmpty())
            Prezzo->setFocus();
        else
            Misura->setFocus();
        return Esito::Rifiutata;
    }

    // The user has agreed to leave these empty, so the line is written with neutral numbers: one
    // piece, at a price of 0. The unit has no such value and stays empty.
    if (Quantita->text().isEmpty())
        Quantita->setText(QStringLiteral("1"));
    if (Prezzo->text().isEmpty())
        Prezzo->setText(QStringLiteral("0"));
    // Recomputed even if nothing was typed: a line just loaded shows its stored amount, and the
    // one written must agree with the quantity and price beside it.
    PrezzoChange();

    // The row must be in edit mode before its fields are set. postFilled then runs the assignments
    // and posts them together.
    m_righe.edit();
    postFilled(m_righe, [&] {
        m_righe.fieldByName(QStringLiteral("Nome")).setAsString(Nome->currentText());
        m_righe.fieldByName(QStringLiteral("Descrizione")).setAsString(Descrizione->text());
        m_righe.fieldByName(QStringLiteral("Quantita")).setAsString(Quantita->text());
        m_righe.fieldByName(QStringLiteral("Misura")).setAsString(Misura->currentText());
        m_righe.fieldByName(QStringLiteral("Prezzo")).setAsString(Prezzo->text());
        // The currency has no control here: each write sets the default one, also on a line that
        // had another.
        m_righe.fieldByName(QStringLiteral("Valuta"))
            .setAsString(m_servizi.ValutaPredefinita);
        m_righe.fieldByName(QStringLiteral("Importo")).setAsString(Importo->text());
        const double iva = AliquoteIVA::leggiAliquota(IVA->currentText()).value_or(0);
        m_righe.fieldByName(QStringLiteral("IVA")).setAsFloat(iva);
        // The list may still hold a nature chosen before the rate was changed from 0 to 22. It is
        // hidden then, and an empty text is stored in its place.
        m_righe.fieldByName(QStringLiteral("Natura"))
            .setAsString(iva == 0 ? Natura->currentData().toString() : QString());
    });

    // The row is shown again as it was stored, because step 1 keeps this dialog and its next
    // Avanti brings it back with these same controls.
    if (aPasso1) {
        mostraRiga();
        torna();
        return Esito::Scritta;
    }
    if (spostamento < 0) {
        m_righe.prior();
    } else {
        // Moving past the last row is what adds a line: with three lines, Avanti on the third
        // finds eof and appends an empty fourth. Before that it just shows the next one.
        m_righe.next();
        if (m_righe.eof()) {
            m_righe.append();
            m_righe.post();
        }
    }
    mostraRiga();
    Nome->setFocus();
    return Esito::Scritta;
}

// An empty line does not hold the user back; any other must be written first. AvantiClick also
// moves on, so a return from step 3 shows the line after the one just written.
void TFormInserimentoArticoli::FattoClick()
{
    if (!rigaVuota() && AvantiClick() != Esito::Scritta)
        return;
    // Step 3 lives on while the user goes back and forth, so what was typed in it stays.
    if (!m_passo3 && !RapportoErrori::protetto(m_servizi.interazione, this, [&] {
            // Created under this step's parent and not under the step itself, which is hidden
            // while step 3 runs.
            m_passo3 = std::make_unique<TFormInserimentoIVA>(m_servizi, parentWidget());
        }))
        return;
    // Step 3 takes this step's place on screen. esegui gives back its result once it has ended.
    hide();
    if (m_servizi.interazione.esegui(m_passo3.get()) == TFormInserimentoIVA::kIndietro) {
        // Hiding ended this dialog's showing: step 1 shows it again.
        m_riprendi = true;
        return;
    }
    // Any end other than going back finishes the wizard, so step 3 and its typed data are dropped
    // and this step closes without asking for confirmation.
    m_passo3.reset();
    ConfermaChiusura = false;
    close();
}

// Deletes the row from the invoice at once, without a question, and shows the row that has become
// current. Texts typed but not written are lost with it. If it was the only line, an empty one
// takes its place.
void TFormInserimentoArticoli::PulsanteEliminaClick()
{
    RapportoErrori::protetto(m_servizi.interazione, this, [this] {
        m_righe.deleteRow();
        if (m_righe.isEmpty()) {
            m_righe.append();
            m_righe.post();
        }
        mostraRiga();
    });
}
