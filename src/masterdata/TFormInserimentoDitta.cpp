// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdata/TFormInserimentoDitta.h"

#include "modulodati/TDC.h"
#include "fatturaelettronica/AvvisoCampo.h"
#include "fatturaelettronica/FatturaElettronica.h"
#include "fatturaelettronica/Identificativi.h"
#include "masterdata/Comuni.h"
#include "wizard/AliquoteIVA.h"
#include "platform/Interazione.h"
#include "platform/Posizionamento.h"
#include "platform/RapportoErrori.h"

#include <algorithm>
#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QIntValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace Anagrafiche;

namespace {

// The fields of TabellaDitta in the order of campi().
const QStringList kCampi = fieldNames(TDC::campiDitta());

// A list of codes with their descriptions; the code is the item's data.
QComboBox *creaScelta(QWidget *parent, const QString &nome, const QList<FatturaElettronica::Voce> &voci,
                      const QString &vuota = {})
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nome);
    // Null and empty differ here: the default argument is null and adds no entry, so a choice
    // built without `vuota` always has a code. Given a text such as "Nessuna", an entry with an
    // empty code comes first.
    if (!vuota.isNull())
        c->addItem(vuota, QString());
    for (const auto &v : voci)
        c->addItem(v.codice + QStringLiteral(" - ") + v.descrizione, v.codice);
    // The width follows the 12 characters set below and not the longest description, which would
    // otherwise widen the whole dialog through its minimum size hint.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    c->setMinimumContentsLength(12);
    return c;
}

// Selects the item of `codice`; an unknown stored code is kept as an item of its own.
void scegli(QComboBox *c, const QString &codice, const QString &predefinito)
{
    // The default applies only to an empty code; a stored code that is unknown is never replaced
    // by it.
    const QString cercato = codice.isEmpty() ? predefinito : codice;
    // Searches the item data, that is the bare code, since the visible text also carries the
    // description.
    int i = c->findData(cercato);
    if (i < 0) {
        // A stored "XX99" missing from the list becomes the last entry, is selected, and so is
        // written back unchanged by PulsanteAvantiClick(). The entry stays in the list, and a
        // later search for the same code finds it.
        c->addItem(cercato, cercato);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}

} // namespace

// Builds the widgets and their rules but loads no data: FormShow() does that at each showing. The
// edits have to exist before campi() is used, the warnings before the nation's signal is
// connected, and all groups must be laid out before the final size is computed.
TFormInserimentoDitta::TFormInserimentoDitta(TDC &dc, Interazione &ui, Registro &reg, QWidget *parent)
    : QDialog(parent), m_dc(dc), m_ui(ui)
{
    setObjectName(QStringLiteral("FormInserimentoDitta"));
    setWindowTitle(QStringLiteral("Inserimento Ditta"));

    Aiuto = creaAiuto(this, {QStringLiteral(" Inserire i dati della propria ditta. I dati inseriti saranno "),
                             QStringLiteral(" riportati sulla fattura."),
                             QStringLiteral(" Per confermare l'inserimento dei dati, premere il tasto "),
                             QStringLiteral(" 'Avanti'. I dati inseriti resteranno invariati fino un "),
                             QStringLiteral(" nuovo inserimento.")});

    auto *gruppo = new QGroupBox(QStringLiteral("Dati Ditta"), this);
    EditDenominazione = creaEdit(gruppo, QStringLiteral("EditDenominazione"));
    EditCodiceFiscale = creaEdit(gruppo, QStringLiteral("EditCodiceFiscale"), 16);
    EditPartitaIVA = creaEdit(gruppo, QStringLiteral("EditPartitaIVA"), 16);
    EditIndirizzo = creaEdit(gruppo, QStringLiteral("EditIndirizzo"));
    EditCitta = creaEdit(gruppo, QStringLiteral("EditCitta"));
    EditCap = creaEdit(gruppo, QStringLiteral("EditCap"), 5);
    EditProvincia = creaEdit(gruppo, QStringLiteral("EditProvincia"), 2);
    EditProvincia->setValidator(new ValidatoreMaiuscole(EditProvincia));
    EditNumeroTelefono = creaEdit(gruppo, QStringLiteral("EditNumeroTelefono"));
    EditNumeroFax = creaEdit(gruppo, QStringLiteral("EditNumeroFax"));
    EditIndirizzoMail = creaEdit(gruppo, QStringLiteral("EditIndirizzoMail"));
    PulsanteAvanti = creaPulsante(gruppo, QStringLiteral("PulsanteAvanti"), QStringLiteral("&Avanti"));

    auto *elettronica = new QGroupBox(QStringLiteral("Fattura elettronica"), this);
    // No text for an empty choice is passed, because a company always has a tax scheme.
    ComboRegimeFiscale =
        creaScelta(elettronica, QStringLiteral("ComboRegimeFiscale"), FatturaElettronica::regimiFiscali());
    EditNazione = creaEdit(elettronica, QStringLiteral("EditNazione"), 2);
    EditNazione->setValidator(new ValidatoreMaiuscole(EditNazione));
    ComboTipoRitenuta = creaScelta(elettronica, QStringLiteral("ComboTipoRitenuta"), FatturaElettronica::tipiRitenuta(),
                                   QStringLiteral("Nessuna ritenuta"));
    EditCausalePagamento = creaEdit(elettronica, QStringLiteral("EditCausalePagamento"), 2);
    EditCausalePagamento->setValidator(new ValidatoreMaiuscole(EditCausalePagamento));
    EditIBAN = creaEdit(elettronica, QStringLiteral("EditIBAN"), 34);
    ComboModalitaPagamento = creaScelta(elettronica, QStringLiteral("ComboModalitaPagamento"),
                                        FatturaElettronica::modalitaPagamento(), QStringLiteral("Non indicata"));
    EditGiorniPagamento = creaEdit(elettronica, QStringLiteral("EditGiorniPagamento"), 3);
    // Only whole numbers from 0 to 999 can be typed. The validator treats an empty text as
    // unfinished, not wrong, so the field can also be left blank, and it is then stored blank.
    EditGiorniPagamento->setValidator(new QIntValidator(0, 999, EditGiorniPagamento));
    ComboCassa = creaScelta(elettronica, QStringLiteral("ComboCassa"), FatturaElettronica::tipiCassa(),
                            QStringLiteral("Nessuna"));
    EditAliquotaCassa = creaEdit(elettronica, QStringLiteral("EditAliquotaCassa"), 6);
    CheckCassaRitenuta = new QCheckBox(QStringLiteral("Contributo soggetto a &ritenuta"), elettronica);
    CheckCassaRitenuta->setObjectName(QStringLiteral("CheckCassaRitenuta"));
    auto *forfettario = new QGroupBox(QStringLiteral("Regime forfettario (RF19): diciture stampate in fattura"), this);
    forfettario->setObjectName(QStringLiteral("GruppoForfettario"));
    EditLegendaForfettario = creaEdit(forfettario, QStringLiteral("EditLegendaForfettario"));
    EditLegendaRitenutaForfettario = creaEdit(forfettario, QStringLiteral("EditLegendaRitenutaForfettario"));
    EditLegendaForfettario->setCursorPosition(0);
    {
        // The loop covers the ten fields of campi() by position; the IBAN and the two legends lie
        // outside that list and are tied to their fields by name.
        const QList<QLineEdit *> edit = campi();
        for (qsizetype i = 0; i < edit.size(); ++i)
            limitaAlCampo(edit[i], TDC::campiDitta(), kCampi[i]);
        limitaAlCampo(EditIBAN, TDC::campiDitta(), QStringLiteral("IBAN"));
        limitaAlCampo(EditLegendaForfettario, TDC::campiDitta(), QStringLiteral("LegendaForfettario"));
        limitaAlCampo(EditLegendaRitenutaForfettario, TDC::campiDitta(), QStringLiteral("LegendaRitenutaForfettario"));
    }

    // Evaluated at each call, so the four warnings that receive it follow the nation currently
    // typed.
    auto italia = [this] { return nazioneItalia(EditNazione); };
    AvvisoCodiceFiscale = new AvvisoCampo(EditCodiceFiscale, QStringLiteral("Codice fiscale non valido"),
                                          Identificativi::problemaCodiceFiscale, italia);
    AvvisoPartitaIVA = new AvvisoCampo(EditPartitaIVA, QStringLiteral("Partita IVA non valida"),
                                       Identificativi::problemaPartitaIva, italia);
    AvvisoCap = new AvvisoCampo(EditCap, QStringLiteral("CAP non valido"), Identificativi::problemaCap, italia);
    AvvisoProvincia = new AvvisoCampo(EditProvincia, QStringLiteral("Provincia non valida"),
                                      Identificativi::problemaProvincia, italia);
    // Does not depend on the nation, so it is left out of the refresh below.
    AvvisoIBAN = new AvvisoCampo(EditIBAN, QStringLiteral("IBAN non valido"), Identificativi::problemaIban);
    // The nation decides how these four fields are judged, yet typing it does not change their own
    // texts, so they must be refreshed from here. Setting the nation from FormShow() triggers this
    // as well.
    connect(EditNazione, &QLineEdit::textChanged, this, [this] {
        for (AvvisoCampo *a : {AvvisoCodiceFiscale, AvvisoPartitaIVA, AvvisoCap, AvvisoProvincia})
            a->aggiorna();
    });

    auto *e = new QGridLayout(elettronica);
    e->setVerticalSpacing(1);
    // The next free row. Each call of the helper uses two, the label above its field, so rows are
    // never numbered by hand and an entry can be inserted without renumbering those after it.
    int rigaE = 0;
    auto aTuttaRigaE = [&](const QString &etichetta, QWidget *campo) {
        e->addWidget(creaEtichetta(elettronica, etichetta, campo), rigaE++, 0, 1, 2);
        e->addWidget(campo, rigaE++, 0, 1, 2);
    };
    aTuttaRigaE(QStringLiteral("Regime fiscale"), ComboRegimeFiscale);
    aTuttaRigaE(QStringLiteral("Nazione (IT per l'Italia)"), EditNazione);
    aTuttaRigaE(QStringLiteral("Tipo di ritenuta d'acconto"), ComboTipoRitenuta);
    aTuttaRigaE(QStringLiteral("Causale pagamento ritenuta (modello CU)"), EditCausalePagamento);
    aTuttaRigaE(QStringLiteral("IBAN per il pagamento"), EditIBAN);
    aTuttaRigaE(QStringLiteral("Modalità di pagamento"), ComboModalitaPagamento);
    aTuttaRigaE(QStringLiteral("Giorni per il pagamento"), EditGiorniPagamento);
    aTuttaRigaE(QStringLiteral("Cassa previdenziale"), ComboCassa);
    aTuttaRigaE(QStringLiteral("Aliquota contributo %"), EditAliquotaCassa);
    // The check box carries its own text and needs a single row: nine entries fill rows 0 to 17,
    // and it lands in row 18.
    e->addWidget(CheckCassaRitenuta, rigaE++, 0, 1, 2);
    // Without a fund its rate and withholding say nothing.
    auto cassa = [this] {
        // The entry "Nessuna" has an empty code, so an empty one means that no fund is chosen.
        const bool con = !ComboCassa->currentData().toString().isEmpty();
        // Disabling keeps the contents, so choosing a fund again brings the earlier rate back.
        // PulsanteAvantiClick() stores both fields as blank when there is no fund.
        EditAliquotaCassa->setEnabled(con);
        CheckCassaRitenuta->setEnabled(con);
    };
    connect(ComboCassa, &QComboBox::currentIndexChanged, this, cassa);
    // The connection reacts only to later changes, so the initial state has to be set by hand.
    cassa();
    // The row after the last one, 19, is empty and absorbs the spare height, which keeps the
    // entries together at the top.
    e->setRowStretch(rigaE, 1);

    auto *f = new QVBoxLayout(forfettario);
    f->setSpacing(1);
    f->addWidget(creaEtichetta(forfettario, QStringLiteral("Dicitura IVA"), EditLegendaForfettario));
    f->addWidget(EditLegendaForfettario);
    f->addWidget(creaEtichetta(forfettario, QStringLiteral("Dicitura ritenuta d'acconto"), EditLegendaRitenutaForfettario));
    f->addWidget(EditLegendaRitenutaForfettario);
    // The legends count only in the flat-rate scheme.
    auto aggiornaForfettario = [this, forfettario] {
        // Only greys the group out; PulsanteAvantiClick() stores the legends whatever the scheme.
        forfettario->setEnabled(ComboRegimeFiscale->currentData().toString() == FatturaElettronica::kRegimeForfettario);
    };
    connect(ComboRegimeFiscale, &QComboBox::currentIndexChanged, this, aggiornaForfettario);
    // Sets the state for the scheme selected at construction, for which no signal arrives.
    aggiornaForfettario();

    auto *g = new QGridLayout(gruppo);
    g->setVerticalSpacing(1);
    // Counts rows as rigaE does for the other group; here an entry spans three columns to leave
    // room for the town, postcode and province side by side.
    int riga = 0;
    auto aTuttaRiga = [&](const QString &etichetta, QLineEdit *edit) {
        g->addWidget(creaEtichetta(gruppo, etichetta, edit), riga++, 0, 1, 3);
        g->addWidget(edit, riga++, 0, 1, 3);
    };
    aTuttaRiga(QStringLiteral("Denominazione Ditta"), EditDenominazione);
    aTuttaRiga(QStringLiteral("Codice Fiscale"), EditCodiceFiscale);
    aTuttaRiga(QStringLiteral("Partita IVA"), EditPartitaIVA);
    aTuttaRiga(QStringLiteral("Indirizzo"), EditIndirizzo);
    // These three share two rows, so the counter moves only after the third label and again after
    // the third field: labels in row 8, fields in row 9.
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Città"), EditCitta), riga, 0);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("C.A.P."), EditCap), riga, 1);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Provincia"), EditProvincia), riga++, 2);
    g->addWidget(EditCitta, riga, 0);
    g->addWidget(EditCap, riga, 1);
    g->addWidget(EditProvincia, riga++, 2);
    aTuttaRiga(QStringLiteral("Numero telefonico"), EditNumeroTelefono);
    aTuttaRiga(QStringLiteral("Numero fax"), EditNumeroFax);
    aTuttaRiga(QStringLiteral("Indirizzo E-Mail"), EditIndirizzoMail);
    g->addWidget(PulsanteAvanti, riga++, 2, Qt::AlignRight);
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);

    BarraStato = new QStatusBar(this);
    BarraStato->setSizeGripEnabled(false);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 0);
    v->addWidget(Aiuto, 0);
    auto *gruppi = new QHBoxLayout;
    gruppi->addWidget(gruppo, 1);
    gruppi->addWidget(elettronica, 1);
    // The two groups share the width equally, and their row takes the spare height, since
    // everything else has stretch 0.
    v->addLayout(gruppi, 1);
    v->addWidget(forfettario, 0);
    v->addWidget(BarraStato, 0);
    // At least 92 high, more when the help text has a larger minimum.
    Aiuto->setFixedHeight(std::max(92, Aiuto->minimumHeight()));

    QWidget *ordine[] = {EditDenominazione,  EditCodiceFiscale,    EditPartitaIVA,
                         EditIndirizzo,      EditCitta,            EditCap,
                         EditProvincia,      EditNumeroTelefono,   EditNumeroFax,
                         EditIndirizzoMail,  ComboRegimeFiscale,   EditNazione,
                         ComboTipoRitenuta,  EditCausalePagamento, EditIBAN,
                         ComboModalitaPagamento, EditGiorniPagamento, ComboCassa,
                         EditAliquotaCassa,  CheckCassaRitenuta,   EditLegendaForfettario,
                         EditLegendaRitenutaForfettario, PulsanteAvanti};
    // Links every widget to its predecessor, from front to back. A widget added to the dialog
    // needs its place in the array to be reached in the intended order.
    for (size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);

    // Each dimension is the larger of the fixed one and the hint: 700 by 450 would give 700 by
    // 482. It must follow the layouts, on which the hint depends.
    setFixedSize(QSize(548, 482).expandedTo(minimumSizeHint()));

    connect(PulsanteAvanti, &QPushButton::clicked, this, &TFormInserimentoDitta::PulsanteAvantiClick);
    new Posizionamento(this, reg, QStringLiteral("InserimentoDitta"));
}

QList<QLineEdit *> TFormInserimentoDitta::campi() const
{
    // The order has to agree with the beginning of kCampi, because the loops here pair the two
    // lists by position. The fields outside this list are read and written by name.
    return {EditDenominazione, EditCodiceFiscale, EditPartitaIVA, EditIndirizzo, EditCitta,
            EditCap,           EditProvincia,     EditNumeroTelefono, EditNumeroFax, EditIndirizzoMail};
}

// Reloads the data at each showing by the program. A spontaneous event comes from the window
// system, for instance when a minimised window is restored, and reloading then would wipe out what
// the user has typed.
void TFormInserimentoDitta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Copies the company's record into the widgets, putting defaults where a stored text is empty:
// RF01, IT, A, 4 and the standard legends. The defaults are only displayed at this point; they
// reach the table if the user goes on with Avanti. The whole load runs inside
// RapportoErrori::protetto().
void TFormInserimentoDitta::FormShow()
{
    RapportoErrori::protetto(m_ui, this, [this] {
        Table &t = m_dc.TabellaDitta;
        const QList<QLineEdit *> edit = campi();
        for (qsizetype i = 0; i < edit.size(); ++i)
            edit[i]->setText(t.fieldByName(kCampi[i]).asString());
        auto testo = [&t](const char *nome) { return t.fieldByName(QString::fromUtf8(nome)).asString(); };
        // Selecting the scheme also enables or disables the legends through the signal connected
        // in the constructor, as the fund does further down for its rate and check box.
        scegli(ComboRegimeFiscale, testo("RegimeFiscale"), QStringLiteral("RF01"));
        EditNazione->setText(testo("Nazione").isEmpty() ? QStringLiteral("IT") : testo("Nazione"));
        scegli(ComboTipoRitenuta, testo("TipoRitenuta"), QString());
        EditCausalePagamento->setText(testo("CausalePagamento").isEmpty() ? QStringLiteral("A")
                                                                          : testo("CausalePagamento"));
        EditIBAN->setText(testo("IBAN"));
        scegli(ComboModalitaPagamento, testo("ModalitaPagamento"), QString());
        EditGiorniPagamento->setText(testo("GiorniPagamento"));
        scegli(ComboCassa, testo("CassaPrevidenziale"), QString());
        // 4 %, the rate of most funds, until another is set.
        EditAliquotaCassa->setText(testo("AliquotaCassa").isEmpty() ? QStringLiteral("4") : testo("AliquotaCassa"));
        // Only "1" ticks the box; "0" and the blank stored without a fund both leave it clear.
        CheckCassaRitenuta->setChecked(testo("CassaRitenuta") == QLatin1String("1"));
        // An empty legend is the standard text, shown as such so it can be reworded.
        const QString legenda = testo("LegendaForfettario");
        const QString legendaRitenuta = testo("LegendaRitenutaForfettario");
        EditLegendaForfettario->setText(legenda.isEmpty() ? FatturaElettronica::kLegendaForfettario : legenda);
        EditLegendaRitenutaForfettario->setText(legendaRitenuta.isEmpty() ? FatturaElettronica::kLegendaRitenutaForfettario
                                                                          : legendaRitenuta);
        // setText() leaves the cursor at the end, and a long legend would then show its tail
        // instead of its beginning.
        EditLegendaForfettario->setCursorPosition(0);
        EditLegendaRitenutaForfettario->setCursorPosition(0);
    });
}

// Replaces the company's record with the contents of the dialog, saves the table and closes.
// Everything that may fail runs inside protetto(), whose result decides whether the dialog closes.
void TFormInserimentoDitta::PulsanteAvantiClick()
{
    Table &t = m_dc.TabellaDitta;
    const bool salvato = RapportoErrori::protetto(m_ui, this, [&] {
        // The table holds a single company: emptying it before the append keeps it at one record
        // however often the data are entered.
        t.emptyTable();
        t.append();
        postFilled(t, [&] {
            // The same pairing by position as in FormShow(), so both follow any change in the
            // order of campi().
            const QList<QLineEdit *> edit = campi();
            for (qsizetype i = 0; i < edit.size(); ++i)
                t.fieldByName(kCampi[i]).setAsString(edit[i]->text());
            auto metti = [&t](const char *nome, const QString &valore) {
                t.fieldByName(QString::fromUtf8(nome)).setAsString(valore);
            };
            // For the choices the code kept as item data is stored, never the visible text,
            // because scegli() looks the code up again at the next showing.
            metti("RegimeFiscale", ComboRegimeFiscale->currentData().toString());
            metti("Nazione", EditNazione->text());
            metti("TipoRitenuta", ComboTipoRitenuta->currentData().toString());
            metti("CausalePagamento", EditCausalePagamento->text());
            // Normalised before storing, so the table may hold a form that differs from the one
            // typed.
            metti("IBAN", Identificativi::normalizza(EditIBAN->text()));
            metti("ModalitaPagamento", ComboModalitaPagamento->currentData().toString());
            metti("GiorniPagamento", EditGiorniPagamento->text());
            const QString cassa = ComboCassa->currentData().toString();
            metti("CassaPrevidenziale", cassa);
            const auto aliquota = AliquoteIVA::leggiAliquota(EditAliquotaCassa->text());
            // The rate is rewritten from the number read, so differing ways of typing it end up in
            // one notation. Without a fund, or when the text is no rate, a blank is stored.
            metti("AliquotaCassa", cassa.isEmpty() || !aliquota ? QString() : AliquoteIVA::testoAliquota(*aliquota));
            // Three states: blank without a fund, otherwise "1" or "0" as ticked. With a fund
            // chosen and the box clear, "0" is written.
            metti("CassaRitenuta", cassa.isEmpty()                    ? QString()
                                   : CheckCassaRitenuta->isChecked() ? QStringLiteral("1")
                                                                     : QStringLiteral("0"));
            // The standard text is stored as empty, so that a later wording of it reaches the invoices.
            auto legenda = [](const QLineEdit *e, const QString &standard) {
                // Compared after trimming, so blanks around the standard text do not turn it into
                // a custom one. An emptied legend is also stored as empty and therefore shows the
                // standard text again next time.
                const QString testo = e->text().trimmed();
                return testo == standard ? QString() : testo;
            };
            metti("LegendaForfettario", legenda(EditLegendaForfettario, FatturaElettronica::kLegendaForfettario));
            metti("LegendaRitenutaForfettario",
                  legenda(EditLegendaRitenutaForfettario, FatturaElettronica::kLegendaRitenutaForfettario));
        });
        // Runs only after the record has been posted, so that the file receives the new data. A
        // returned note is shown for information and does not count as a failure: the dialog still
        // closes.
        const QString nota = m_dc.salvaArchivio(t, cartellaDati(m_dc) + QStringLiteral("/Ditta.DAT"));
        if (!nota.isEmpty())
            m_ui.messaggio(this, RapportoErrori::kTitoloApplicazione, nota, QMessageBox::Information,
                           QMessageBox::Ok);
    });
    // After a failure the dialog stays open with the typed texts, and the user can try again.
    if (!salvato)
        return;
    // Must precede close(), which runs closeEvent(); otherwise the user would be asked whether to
    // discard data just saved.
    ConfermaChiusura = false;
    close();
}

// QDialog's own reject(), reached with Esc, hides the dialog without a close event. Going through
// close() makes Esc ask the same question as the window's close button.
void TFormInserimentoDitta::reject()
{
    close();
}

// Asks before discarding the input unless PulsanteAvantiClick() has switched the question off. It
// does not pass the event to QDialog::closeEvent(), which would call reject() and from there
// close() again.
void TFormInserimentoDitta::closeEvent(QCloseEvent *event)
{
    if (ConfermaChiusura &&
        m_ui.messaggio(this, QStringLiteral("Attenzione!"),
                       QStringLiteral("Questa operazione annullerà l'inserimento dei dati.\nAnnullare l'inserimento?"),
                       QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        // Any answer but Yes, including dismissing the question, keeps the dialog open with its
        // contents.
        event->ignore();
        return;
    }
    event->accept();
    // Brings the window behind the dialog to the front, but only when the input was abandoned;
    // after a successful save the flag is false and this is skipped. The parent may be null, hence
    // the test.
    if (ConfermaChiusura && parentWidget())
        parentWidget()->window()->activateWindow();
}
