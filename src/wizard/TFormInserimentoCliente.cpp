// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/TFormInserimentoCliente.h"

#include "modulodati/TDC.h"
#include "fatturaelettronica/AvvisoCampo.h"
#include "fatturaelettronica/Identificativi.h"
#include "masterdata/Comuni.h"
#include "platform/Interazione.h"
#include "platform/Posizionamento.h"
#include "platform/RapportoErrori.h"
#include "platform/SceltaDigitata.h"
#include "wizard/PassiComuni.h"
#include "wizard/TFormInserimentoArticoli.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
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

// The fields of TabellaClienti and of the header, in the order of the controls.
const QStringList kCampi = fieldNames(TDC::campiClienti());

// The texts into the pending row of the register or of the header.
void mettiInRiga(Table &t, const QStringList &valori)
{
    // Values and field names are paired by position alone, so valori needs at least one text for
    // each name in kCampi, in the same order. testi() supplies them that way. The row must already
    // be in edit or append mode.
    for (qsizetype i = 0; i < kCampi.size(); ++i)
        t.fieldByName(kCampi[i]).setAsString(valori[i]);
}

} // namespace

// Builds the form, fills it from the invoice header and connects the signals last. The register
// and the header are only read here: both are written in AvantiClick.
TFormInserimentoCliente::TFormInserimentoCliente(const Passi::Servizi &servizi, QWidget *parent)
    : Passo(servizi, parent)
{
    setObjectName(QStringLiteral("FormInserimentoCliente"));
    setWindowTitle(QStringLiteral("Passo 1: Inserire Cliente"));

    Aiuto = creaAiuto(this, {QStringLiteral(" Inserire i dati del cliente."),
                             QStringLiteral(" I dati inseriti saranno riportati nella fattura."),
                             QStringLiteral(" Per proseguire nella autocomposizione della fattura "),
                             QStringLiteral(" premere sul tasto 'Avanti'. Chiudere la finestra per "),
                             QStringLiteral(" cancellare il processo.")});

    auto *gruppo = new QGroupBox(QStringLiteral("Dati Cliente"), this);
    Denominazione = new QComboBox(gruppo);
    Denominazione->setObjectName(QStringLiteral("Denominazione"));
    // Must come before setCompleter, since the line edit that carries the completer exists only in
    // an editable list.
    Denominazione->setEditable(true);
    // The name stays as typed: no completion, and nothing typed joins the list.
    Denominazione->setCompleter(nullptr);
    Denominazione->setInsertPolicy(QComboBox::NoInsert);
    Denominazione->setMaxVisibleItems(12);
    SceltaDenominazione = new SceltaDigitata(Denominazione, this);
    CodiceFiscale = creaEdit(gruppo, QStringLiteral("CodiceFiscale"), 16);
    IVA = creaEdit(gruppo, QStringLiteral("IVA"), 16);
    Indirizzo = creaEdit(gruppo, QStringLiteral("Indirizzo"));
    City = creaEdit(gruppo, QStringLiteral("City"));
    CAP = creaEdit(gruppo, QStringLiteral("CAP"), 5);
    Provincia = creaEdit(gruppo, QStringLiteral("Provincia"), 2);
    Provincia->setValidator(new ValidatoreMaiuscole(Provincia));
    Mail = creaEdit(gruppo, QStringLiteral("Mail"));
    CodiceDestinatario = creaEdit(gruppo, QStringLiteral("CodiceDestinatario"), 7);
    CodiceDestinatario->setValidator(new ValidatoreMaiuscole(CodiceDestinatario));
    PEC = creaEdit(gruppo, QStringLiteral("PEC"), 128);
    Nazione = creaEdit(gruppo, QStringLiteral("Nazione"), 2);
    Nazione->setValidator(new ValidatoreMaiuscole(Nazione));
    // The limits are those of the invoice header, where every customer ends up, even one not put
    // in the register. The texts are table field names, which differ from the control names for
    // City ("Città") and Mail ("IndirizzoMail").
    const std::pair<QWidget *, QString> limiti[] = {{Denominazione, QStringLiteral("Denominazione")},
                                                    {Indirizzo, QStringLiteral("Indirizzo")},
                                                    {City, QStringLiteral("Città")},
                                                    {Mail, QStringLiteral("IndirizzoMail")}};
    for (const auto &[campo, nome] : limiti)
        limitaAlCampo(campo, TDC::campiClienteInFattura(), nome);
    // The notes receive a function and not a value, so the country is read at the moment of each
    // check and follows what the user types in Nazione.
    auto italia = [this] { return nazioneItalia(Nazione); };
    AvvisoCodiceFiscale = new AvvisoCampo(CodiceFiscale, QStringLiteral("Codice fiscale non valido"),
                                          Identificativi::problemaCodiceFiscale, italia);
    AvvisoIVA = new AvvisoCampo(IVA, QStringLiteral("Partita IVA non valida"), Identificativi::problemaPartitaIva,
                                italia);
    AvvisoCAP = new AvvisoCampo(CAP, QStringLiteral("CAP non valido"), Identificativi::problemaCap, italia);
    AvvisoProvincia = new AvvisoCampo(Provincia, QStringLiteral("Provincia non valida"),
                                      Identificativi::problemaProvincia, italia);
    AvvisoCodiceDestinatario = new AvvisoCampo(CodiceDestinatario, QStringLiteral("Codice destinatario non valido"),
                                               Identificativi::problemaCodiceDestinatario, italia);
    // The only note without the country condition, so it does not depend on Nazione.
    AvvisoPEC = new AvvisoCampo(PEC, QStringLiteral("PEC non valida"), Identificativi::problemaPec);
    // A change of country alters no text in the other fields, so their notes would stay as they
    // were. The five that depend on the country are brought up to date here; a new note that uses
    // italia belongs in this list too.
    connect(Nazione, &QLineEdit::textChanged, this, [this] {
        for (AvvisoCampo *a : {AvvisoCodiceFiscale, AvvisoIVA, AvvisoCAP, AvvisoProvincia, AvvisoCodiceDestinatario})
            a->aggiorna();
    });
    Archivia = new QCheckBox(QStringLiteral("&Inserisci in archivio clienti"), this);
    Archivia->setObjectName(QStringLiteral("Archivia"));
    PulsanteAvanti = creaPulsante(this, QStringLiteral("PulsanteAvanti"), QStringLiteral("&Avanti"));

    auto *g = new QGridLayout(gruppo);
    g->setVerticalSpacing(1);
    // Counts grid rows. A full-width field takes two, label and control: the first four fill rows
    // 0 to 7, the town, postcode and province share 8 and 9, the e-mail takes 10 and 11, code and
    // country 12 and 13, the PEC 14 and 15.
    int riga = 0;
    auto aTuttaRiga = [&](const QString &etichetta, QWidget *campo) {
        g->addWidget(creaEtichetta(gruppo, etichetta, campo), riga++, 0, 1, 3);
        g->addWidget(campo, riga++, 0, 1, 3);
    };
    aTuttaRiga(QStringLiteral("Denominazione Cliente"), Denominazione);
    aTuttaRiga(QStringLiteral("Codice Fiscale"), CodiceFiscale);
    aTuttaRiga(QStringLiteral("Partita IVA"), IVA);
    aTuttaRiga(QStringLiteral("Indirizzo"), Indirizzo);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Città"), City), riga, 0);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("C.A.P."), CAP), riga, 1);
    // Only the last widget of a shared row advances the counter. Moving the increment to an
    // earlier one would push the rest of the row down by one.
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Provincia"), Provincia), riga++, 2);
    g->addWidget(City, riga, 0);
    g->addWidget(CAP, riga, 1);
    g->addWidget(Provincia, riga++, 2);
    aTuttaRiga(QStringLiteral("E-Mail"), Mail);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Codice destinatario"), CodiceDestinatario), riga, 0);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Nazione"), Nazione), riga++, 1, 1, 2);
    g->addWidget(CodiceDestinatario, riga, 0);
    g->addWidget(Nazione, riga++, 1, 1, 2);
    aTuttaRiga(QStringLiteral("PEC"), PEC);
    // Of five parts of spare width the first column gets three, so the town has more room than the
    // postcode and the province.
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);

    auto *piede = new QHBoxLayout;
    piede->addWidget(Archivia, 1);
    piede->addWidget(PulsanteAvanti, 0);

    BarraStato = Passi::creaBarraStato(this, QStringLiteral("Inserire i dati del cliente."), &Stato);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 0);
    v->addWidget(Aiuto, 0);
    v->addWidget(gruppo, 1);
    v->addLayout(piede);
    v->addWidget(BarraStato, 0);
    Aiuto->setFixedHeight(88);

    // The array alone sets the Tab order, so a new control has to be placed in it.
    QWidget *ordine[] = {Denominazione, CodiceFiscale,      IVA,     Indirizzo, City,
                         CAP,           Provincia,          Mail,    CodiceDestinatario,
                         Nazione,       PEC,                Archivia, PulsanteAvanti};
    for (size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);

    // At least 330 wide, and as high as the finished layout asks. It has to follow the layout
    // code, or the hint would not count all the controls.
    setFixedSize(QSize(330, 0).expandedTo(sizeHint()));

    new Posizionamento(this, m_servizi.registro, QStringLiteral("InserimentoClienti"));

    // Fills the form before DenominazioneChange is connected, so a name found in the header does
    // not pull in the register's data.
    FormCreate();
    connect(Denominazione, &QComboBox::editTextChanged, this, &TFormInserimentoCliente::DenominazioneChange);
    connect(PulsanteAvanti, &QPushButton::clicked, this, &TFormInserimentoCliente::AvantiClick);
}

// Placed where TFormInserimentoArticoli is a complete type, as the unique_ptr that owns step 2
// needs to delete it.
TFormInserimentoCliente::~TFormInserimentoCliente() = default;

// Returns the texts exactly as shown, in the order of kCampi. mettiInRiga and scriviCampi depend
// on that order, so a field added or moved must change in all of them together.
QStringList TFormInserimentoCliente::testi() const
{
    return {Denominazione->currentText(),
            CodiceFiscale->text(),
            IVA->text(),
            Indirizzo->text(),
            City->text(),
            CAP->text(),
            Provincia->text(),
            Mail->text(),
            CodiceDestinatario->text(),
            PEC->text(),
            Nazione->text()};
}

// Puts a list ordered as kCampi into the controls. It must hold at least the name, which is read
// by index; a later text that is absent becomes empty.
void TFormInserimentoCliente::scriviCampi(const QStringList &valori)
{
    // The name is set only when it differs, so the caret of a name being typed stays put.
    if (Denominazione->currentText() != valori[0])
        Denominazione->setEditText(valori[0]);
    QLineEdit *campi[] = {CodiceFiscale, IVA, Indirizzo, City, CAP, Provincia, Mail, CodiceDestinatario, PEC, Nazione};
    // Position 0 is the name, handled above, hence the shift by one: campi[0], the tax code, takes
    // valori[1], and campi[9], the country, takes valori[10].
    for (size_t i = 0; i < std::size(campi); ++i)
        campi[i]->setText(valori.value(qsizetype(i) + 1));
    // A customer stored without a country is taken as Italian. The field is visibly filled, so
    // "IT" is also what AvantiClick stores.
    if (Nazione->text().isEmpty())
        Nazione->setText(QStringLiteral("IT"));
}

void TFormInserimentoCliente::FormCreate()
{
    ConfermaChiusura = true;
    TDC &dc = m_servizi.DC;

    SceltaDenominazione->impostaNomi(Passi::testiCampo(dc.TabellaClienti, QStringLiteral("Denominazione")));

    // The header's values, even when the name is in the register: no quick filling here.
    Table &testata = dc.TabellaClienteInFattura;
    QStringList valori;
    // A field the header does not have still adds an empty text. Skipping it would move all the
    // following values into the wrong controls.
    for (const QString &campo : kCampi)
        valori << (testata.fieldIndex(campo) >= 0 ? testata.fieldByName(campo).asString() : QString());
    // While this flag is set, DenominazioneChange ignores changes of the name made by the program.
    // It has to go down again afterwards, or later typing would find no customer.
    m_riempiendo = true;
    scriviCampi(valori);
    m_riempiendo = false;
}

// Fills the form when the typed or chosen name is that of a registered customer. With several of
// the same name the first one is used.
void TFormInserimentoCliente::DenominazioneChange(const QString &testo)
{
    if (m_riempiendo)
        return;
    Table &clienti = m_servizi.DC.TabellaClienti;
    const int riga = Passi::primaRigaUguale(clienti, QStringLiteral("Denominazione"), testo);
    // A name not in the register leaves the other fields alone, so the details of a new customer
    // can be typed in any order.
    if (riga < 0)
        return;
    QStringList valori;
    // Every field is taken, empty ones included, so nothing of the previously shown customer
    // remains mixed with the new one.
    for (const QString &campo : kCampi)
        valori << Passi::testoCampo(clienti, riga, campo);
    m_riempiendo = true;
    scriviCampi(valori);
    m_riempiendo = false;
}

// Reports a return from step 2 once: reading it clears it, so a later closing of this step is not
// taken for another return.
bool TFormInserimentoCliente::riprendiDopoPasso2()
{
    return std::exchange(m_riprendi, false);
}

void TFormInserimentoCliente::showEvent(QShowEvent *event)
{
    Passo::showEvent(event);
    Denominazione->setFocus();
}

// Stores the customer, opens step 2 and stays in this call until step 2 ends. The order is
// register (if asked for), header, step 2. The storing is done under protetto, and this step
// leaves the screen only when all of it has succeeded.
void TFormInserimentoCliente::AvantiClick()
{
    Interazione &ui = m_servizi.interazione;
    std::unique_ptr<TFormInserimentoArticoli> &passo2 = m_passo2;
    const bool pronto = RapportoErrori::protetto(ui, this, [&] {
        TDC &dc = m_servizi.DC;
        // Taken once, so the register, the header and the comparison with m_valoriArchiviati all
        // work on the same texts.
        const QStringList valori = testi();

        // Back from step 2 and forward again with the same data: the register was settled
        // the first time (the customer just added is not "already present").
        if (Archivia->isChecked() && valori != m_valoriArchiviati) {
            Table &clienti = dc.TabellaClienti;
            const int riga = Passi::primaRigaUguale(clienti, QStringLiteral("Denominazione"), valori[0]);
            // A new name is written without asking. For one already present, the answer decides:
            // Yes overwrites that row, No leaves the register alone but lets the wizard go on.
            bool scrivi = riga < 0;
            if (riga >= 0) {
                const auto risposta = ui.messaggio(
                    this, QStringLiteral("Cliente già presente"),
                    QStringLiteral("Un cliente con la denominazione specificata è già presente in archivio.\n"
                                   "Si desidera aggiornare i dati relativi a tale cliente?"),
                    QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
                // Cancel, or closing the question, leaves by exception before anything is written,
                // so neither the register nor the header changes and step 2 is not created.
                if (risposta != QMessageBox::Yes && risposta != QMessageBox::No)
                    throw Errore::annullamento();
                scrivi = risposta == QMessageBox::Yes;
            }
            if (scrivi) {
                if (riga >= 0) {
                    // The row found by name must be made current first, since edit works on the
                    // current row. Otherwise another customer would be overwritten.
                    clienti.moveTo(riga);
                    clienti.edit();
                } else {
                    clienti.append();
                }
                postFilled(clienti, [&] { mettiInRiga(clienti, valori); });
                // The callback is optional: without one the change stays in the table in memory.
                if (m_servizi.salvaClienti)
                    m_servizi.salvaClienti(); // saved now, not at the end
            }
            // Remembered after a No as well, so the same data does not bring the question back.
            // Changing any one text makes the lists differ, and the register is dealt with again.
            // An exception above skips this line, so the next Avanti tries again.
            m_valoriArchiviati = valori;
        }

        Table &testata = dc.TabellaClienteInFattura;
        // The header gets the data whether or not Archivia is checked, and again at each passage,
        // so corrections made after coming back from step 2 reach the invoice.
        testata.first();
        testata.edit();
        postFilled(testata, [&] { mettiInRiga(testata, valori); });

        // Back from step 2 and forward again: the same step 2, where it was left.
        if (!passo2)
            passo2 = std::make_unique<TFormInserimentoArticoli>(m_servizi, parentWidget());
    });
    // After an error or a cancellation the form is still on screen with its texts, and Avanti can
    // be pressed again.
    if (!pronto)
        return;

    hide();
    // Step 3's Indietro comes back to step 2 as the user left it.
    int esito = 0;
    // Step 2 runs at least once, and again each time it reports a return from step 3. That report
    // clears itself when read, so the loop ends at the first showing that closes otherwise, and
    // esito holds the result of that last showing.
    do
        esito = ui.esegui(passo2.get());
    while (passo2->riprendiDopoPasso3());
    // Step 2 was left backwards from its first line. It is not destroyed, so the next Avanti finds
    // it again, with any step 3 it still holds.
    if (esito == TFormInserimentoArticoli::kIndietro) {
        // Hiding ended this dialog's showing: the wizard shows it again.
        m_riprendi = true;
        return;
    }
    // Destroying step 2 releases its own step 3 too, if there is one.
    passo2.reset();
    // Completed or cancelled further on: this step closes without asking.
    ConfermaChiusura = false;
    close();
}
