// SPDX-License-Identifier: GPL-3.0-or-later
// What each wizard step does before the commit: quick filling, the register, the amount,
// the questions of Avanti and Elimina.
#include "wizard/AmbienteWizard.h"

#include "platform/FiltroCp1252.h"
#include "platform/NotaCampo.h"
#include "platform/SceltaDigitata.h"

#include <QListWidget>
#include <QTest>

#include <QLabel>
#include <QStatusBar>

namespace {

using PassoPerPasso = AmbienteWizard;

// Drives the invoice wizard through its real dialogs and checks what each step shows, asks and
// writes. A test first fills the register tables with rows built by field name, then queues a
// handler for each step it expects, and only then clicks Nuova or Modifica, which opens the wizard
// and lets the handlers run. Expected message boxes are queued in the same way, before the click
// that raises them. The handlers share the fixture's tables, so what one step wrote can be checked
// in the next or after the wizard has closed.
void metti(Table &t, std::initializer_list<std::pair<const char *, QVariant>> campi)
{
    t.append();
    // The names are read as UTF-8 because some, such as Città, hold an accented letter. A field
    // left out of the list keeps what append gave it, which is how the tests make rows without a
    // price or a code.
    for (const auto &c : campi)
        t.fieldByName(QString::fromUtf8(c.first)).setValue(c.second);
    t.post();
}

// Gives the entries in the order the box shows them, duplicates included, so one comparison checks
// both content and sorting.
QStringList voci(QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Step 1 of a Nuova: `guida` runs in it; the wizard is then cancelled by closing step 2
// (when Avanti reached it) or step 1.
TEST_F(PassoPerPasso, RiempimentoRapidoDelClienteSoloPerNomeEsatto)
{
    // Two customers share the name Alfa snc and differ in their code, which shows which of them
    // the quick filling takes.
    metti(
        dc().TabellaClienti,
        {{"Denominazione", "Alfa snc"}, {"CodiceFiscale", "AAA1"}, {"Città", "Udine"}, {"Provincia", "UD"}});
    metti(dc().TabellaClienti, {{"Denominazione", "Alfa snc"}, {"CodiceFiscale", "AAA2"}});
    metti(dc().TabellaClienti, {{"Denominazione", "Beta"}});
    attendiPasso1([&](TFormInserimentoCliente *d) {
        EXPECT_EQ(s(d->windowTitle()), "Passo 1: Inserire Cliente");
        EXPECT_EQ(s(d->Stato->text()), "Inserire i dati del cliente.");
        EXPECT_EQ(voci(d->Denominazione), QStringList({"Alfa snc", "Alfa snc", "Beta"}));
        EXPECT_EQ(s(d->Denominazione->currentText()), "");
        EXPECT_FALSE(d->Archivia->isChecked());
        // Different case, a trailing blank and a leading blank must each fail to match, so the
        // code field stays empty.
        for (const char *diverso : {"alfa snc", "Alfa snc ", " Alfa snc"}) {
            d->Denominazione->setEditText(QString::fromUtf8(diverso));
            EXPECT_EQ(s(d->CodiceFiscale->text()), "") << diverso;
        }
        d->Denominazione->setEditText(QStringLiteral("Alfa snc")); // the first of the two
        EXPECT_EQ(s(d->CodiceFiscale->text()), "AAA1");
        EXPECT_EQ(s(d->City->text()), "Udine");
        EXPECT_EQ(s(d->Provincia->text()), "UD");
        d->Denominazione->setEditText(QStringLiteral("Alfa snc X")); // no match: the fields stay
        EXPECT_EQ(s(d->CodiceFiscale->text()), "AAA1");
        // Index 2 is Beta, which has only a name. A match copies empty fields too and so clears
        // the old ones, whereas a name without a match leaves them alone.
        d->Denominazione->setCurrentIndex(2); // chosen from the list
        EXPECT_EQ(s(d->CodiceFiscale->text()), "");
        EXPECT_EQ(s(d->City->text()), "");
        d->Provincia->clear();
        // Three small letters are typed and two capitals remain: the field raises the case and
        // stops at its length of two.
        digita(d->Provincia, QStringLiteral("pnx"));
        EXPECT_EQ(s(d->Provincia->text()), "PN");
        d->PulsanteAvanti->click();
    });
    attendiPasso2([&](TFormInserimentoArticoli *d) {
        annulla(d);
    });
    finestra().PulsanteNuovoClick();
    // Avanti had already written the customer of the invoice before step 2 was cancelled, with the
    // province as changed by hand and not as the register has it.
    EXPECT_EQ(s(campo(dc().TabellaClienteInFattura, 0, "Provincia")), "PN");
    EXPECT_EQ(dc().TabellaClienti.rowCount(), 3); // Archivia was off

    // Modifica shows the stored customer, not the register's entry of the same name.
    dc().TabellaClienti.emptyTable();
    nuova(Fattura());
    // This entry is added after the invoice was saved without a code. If opening Modifica ran the
    // quick filling on the equal name, ZZZ would appear in the dialog.
    metti(dc().TabellaClienti, {{"Denominazione", "Alfa snc"}, {"CodiceFiscale", "ZZZ"}});
    attendiPasso1([&](TFormInserimentoCliente *d) {
        EXPECT_EQ(s(d->Denominazione->currentText()), "Alfa snc");
        EXPECT_EQ(s(d->CodiceFiscale->text()), "");
        EXPECT_EQ(s(d->Provincia->text()), "");
        annulla(d);
    });
    finestra().PulsanteModificaClick();
}

TEST(SceltaDigitata, PrimaChiIniziaPoiChiHaUnaParolaCheInizia)
{
    const QStringList nomi = {"Alfa snc", "Bar Roma", "pizza al taglio Da Gino", "Pizzeria Napoli Express",
                              "Trattoria Napoli", "Pizz", "Spizzico"};
    QStringList ordinati = nomi;
    // Comparing in lower case keeps "pizza al taglio Da Gino" between "Pizz" and "Pizzeria Napoli
    // Express". A plain QString comparison would put the capitals first, and the expected lists
    // would no longer be in order.
    std::sort(ordinati.begin(), ordinati.end(),
              [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
    // Matching ignores case and may begin at any word of the name: "napoli" finds two names that
    // have it as a later word, and "da g" runs on across a space into the next word. Blank text
    // offers nothing, so an empty field does not open the whole list.
    const struct
    {
        const char *testo;
        QStringList attesi;
    } casi[] = {
        {"pizz", {"Pizz", "pizza al taglio Da Gino", "Pizzeria Napoli Express"}},
        {"PIZZ", {"Pizz", "pizza al taglio Da Gino", "Pizzeria Napoli Express"}},
        {"napoli", {"Pizzeria Napoli Express", "Trattoria Napoli"}},
        {"da g", {"pizza al taglio Da Gino"}},
        {"zz", {}}, // inside a word is no match
        {"", {}},
        {"  ", {}},
    };
    for (const auto &c : casi)
        EXPECT_EQ(SceltaDigitata::corrispondenze(ordinati, QString::fromUtf8(c.testo)), c.attesi) << c.testo;
}

// Typing the start of a customer's name offers the matches; the keys of the list take,
// move, close and open it as a drop-down list does, and taking fills the fields as
// choosing from the combo box does.
TEST_F(PassoPerPasso, IlClienteEArticoloScelgonoDigitando)
{
    // The customers go in out of alphabetical order, so the sorted entries checked below cannot
    // come from the order of the rows.
    metti(dc().TabellaClienti, {{"Denominazione", "Trattoria Napoli"}, {"CodiceFiscale", "TRT"}});
    metti(dc().TabellaClienti, {{"Denominazione", "Pizzeria Napoli Express"}, {"CodiceFiscale", "PNE"}});
    metti(dc().TabellaClienti, {{"Denominazione", "Bar Roma"}, {"CodiceFiscale", "BAR"}});
    metti(dc().TabellaClienti, {{"Denominazione", "Alfa snc"}, {"CodiceFiscale", "ALF"}});
    metti(dc().TabellaArticoli, {{"Nome", "Vite"}, {"Descrizione", "Vite inox"}, {"Prezzo", 0.5}});
    metti(dc().TabellaArticoli, {{"Nome", "Bullone"}, {"Descrizione", "Bullone M8"}, {"Prezzo", 1.25}});
    // A hidden list gives no entries, so comparing with the expected names also proves that the
    // list is open.
    auto elenco = [](QListWidget *l) {
        QStringList out;
        for (int i = 0; l->isVisible() && i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    };
    attendiPasso1([&](TFormInserimentoCliente *d) {
        QListWidget *l = d->SceltaDenominazione->elenco();
        QComboBox *c = d->Denominazione;
        EXPECT_EQ(voci(c), QStringList({"Alfa snc", "Bar Roma", "Pizzeria Napoli Express", "Trattoria Napoli"}));
        c->setFocus();
        // The text matches the second word of two names, in another case; the first match is
        // current at once, so Return or Tab can take it without an arrow key.
        digita(c, QStringLiteral("NAP"));
        EXPECT_EQ(elenco(l), QStringList({"Pizzeria Napoli Express", "Trattoria Napoli"}));
        EXPECT_EQ(l->currentRow(), 0);
        QTest::keyClick(c, Qt::Key_Down);
        QTest::keyClick(c, Qt::Key_Down); // stays on the last
        EXPECT_EQ(l->currentRow(), 1);
        // Return takes the current row, here the second, and the code of that customer follows as
        // it would after choosing from the box.
        QTest::keyClick(c, Qt::Key_Return);
        EXPECT_FALSE(l->isVisible());
        EXPECT_EQ(s(c->currentText()), "Trattoria Napoli");
        EXPECT_EQ(s(d->CodiceFiscale->text()), "TRT");

        // Esc closes the list and keeps the text; the step stays open (nothing is asked).
        c->clearEditText();
        digita(c, QStringLiteral("ba"));
        EXPECT_EQ(elenco(l), QStringList({"Bar Roma"}));
        QTest::keyClick(c, Qt::Key_Escape);
        EXPECT_FALSE(l->isVisible());
        EXPECT_EQ(s(c->currentText()), "ba");
        EXPECT_TRUE(ui.messaggi.isEmpty());

        // F4 and Alt+Down open every entry on the match, not on the first entry.
        c->setEditText(QStringLiteral("Pizzeria N"));
        QTest::keyClick(c, Qt::Key_F4);
        EXPECT_EQ(elenco(l), voci(c));
        EXPECT_EQ(s(l->currentItem()->text()), "Pizzeria Napoli Express");
        QTest::keyClick(c, Qt::Key_Escape);
        // Carlo would stand after Bar Roma and before Pizzeria Napoli Express, so the list opens
        // on the first entry that follows it. Esc then leaves Carlo in the field, since moving to
        // an entry does not take it.
        c->setEditText(QStringLiteral("Carlo")); // no match: where it would stand
        QTest::keyClick(c, Qt::Key_Down, Qt::AltModifier);
        EXPECT_EQ(s(l->currentItem()->text()), "Pizzeria Napoli Express");
        QTest::keyClick(c, Qt::Key_Escape);
        EXPECT_EQ(s(c->currentText()), "Carlo");

        // Tab takes the first match and goes on to the next field.
        c->clearEditText();
        digita(c, QStringLiteral("pizz"));
        // One key does both things: the match is taken, its code filled in, and the focus moves on
        // to the code field.
        QTest::keyClick(c, Qt::Key_Tab);
        EXPECT_EQ(s(c->currentText()), "Pizzeria Napoli Express");
        EXPECT_EQ(s(d->CodiceFiscale->text()), "PNE");
        EXPECT_EQ(d->focusWidget(), d->CodiceFiscale);
        EXPECT_FALSE(l->isVisible());
        d->PulsanteAvanti->click();
    });
    attendiPasso2([&](TFormInserimentoArticoli *d) {
        d->Nome->setFocus();
        // The article's name offers its matches through the same kind of list, and taking one
        // fills in the description and the price, shown with a decimal comma.
        digita(d->Nome, QStringLiteral("bu"));
        EXPECT_EQ(elenco(d->SceltaNome->elenco()), QStringList({"Bullone"}));
        QTest::keyClick(d->Nome, Qt::Key_Return);
        EXPECT_EQ(s(d->Nome->currentText()), "Bullone");
        EXPECT_EQ(s(d->Descrizione->text()), "Bullone M8");
        EXPECT_EQ(s(d->Prezzo->text()), "1,25");
        annulla(d);
    });
    finestra().PulsanteNuovoClick();
    // The code filled in by the Tab key went with Avanti into the customer of the invoice, though
    // the wizard was cancelled afterwards.
    EXPECT_EQ(s(campo(dc().TabellaClienteInFattura, 0, "CodiceFiscale")), "PNE");
}

TEST_F(PassoPerPasso, AvantiConArchiviaAggiornaOAggiungeIlCliente)
{
    const QString domanda =
        QStringLiteral("Un cliente con la denominazione specificata è già presente in archivio.\n"
                       "Si desidera aggiornare i dati relativi a tale cliente?");
    // One run of Avanti with Archivia on, against a register that holds Beta and Alfa. A name not
    // found is added without a question, and this includes the empty name. A name found asks
    // first: Yes overwrites the code, No keeps the old one and goes on, Cancel keeps it and stays
    // in step 1.
    struct Caso
    {
        const char *nome;
        QMessageBox::StandardButton risposta; // NoButton: no question expected
        const char *codiceInArchivio;
        // Rows after the run, from two at the start: three means a customer was added, two that
        // Alfa was updated or left alone.
        int righeInArchivio;
        // Whether Avanti goes on to step 2; Cancel is the one answer that holds it back.
        bool passo2;
    } casi[] = {{"Nuovo", QMessageBox::NoButton, "NEW", 3, true},
                {"Alfa", QMessageBox::Yes, "NEW", 2, true},
                {"Alfa", QMessageBox::No, "OLD", 2, true},
                {"Alfa", QMessageBox::Cancel, "OLD", 2, false},
                {"", QMessageBox::NoButton, "NEW", 3, true}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(int(c.risposta)));
        // Each case starts from the same two customers, otherwise a row added or changed by the
        // case before would alter the counts and the codes.
        dc().TabellaClienti.emptyTable();
        metti(dc().TabellaClienti, {{"Denominazione", "Beta"}, {"CodiceFiscale", "B"}});
        metti(dc().TabellaClienti, {{"Denominazione", "Alfa"}, {"CodiceFiscale", "OLD"}, {"Città", "Roma"}});
        // Emptied so that the first message read below is the question of this case and not of an
        // earlier one.
        ui.messaggi.clear();
        attendiPasso1([&](TFormInserimentoCliente *d) {
            d->Denominazione->setEditText(QString::fromUtf8(c.nome));
            d->CodiceFiscale->setText(QStringLiteral("NEW"));
            d->Archivia->setChecked(true);
            // The answer has to be queued before Avanti is clicked, because the question appears
            // during that click.
            if (c.risposta != QMessageBox::NoButton)
                ui.attendiMessaggio(domanda, c.risposta);
            if (c.passo2) {
                attendiPasso2([&](TFormInserimentoArticoli *d2) {
                    annulla(d2);
                });
            }
            d->PulsanteAvanti->click();
            // After Cancel the first step is still open, so it is closed here to end the wizard
            // before the register is checked.
            if (!c.passo2) {
                EXPECT_TRUE(d->isVisible());
                annulla(d);
            }
        });
        finestra().PulsanteNuovoClick();
        ASSERT_TRUE(ui.vuota());
        Table &clienti = dc().TabellaClienti;
        ASSERT_EQ(clienti.rowCount(), c.righeInArchivio);
        // An added customer is the last row, index 2; otherwise Alfa is looked at, which sits at
        // index 1 after Beta.
        const int riga = c.righeInArchivio == 3 ? 2 : 1;
        EXPECT_EQ(s(campo(clienti, riga, "Denominazione")), c.nome);
        EXPECT_EQ(s(campo(clienti, riga, "CodiceFiscale")), c.codiceInArchivio);
        if (c.risposta != QMessageBox::NoButton) {
            EXPECT_EQ(s(ui.messaggi[0].didascalia), "Cliente già presente");
            EXPECT_EQ(ui.messaggi[0].icona, QMessageBox::Question);
            EXPECT_EQ(ui.messaggi[0].pulsanti, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        }
        // Cancel writes nothing, not even the header.
        EXPECT_EQ(dc().TabellaClienteInFattura.rowCount(), c.passo2 ? 1 : 0);
    }
    // A name added is offered by the next wizard.
    attendiPasso1([&](TFormInserimentoCliente *d) {
        // The register still holds what the last case left: Beta, Alfa and the customer with an
        // empty name, which sorts first.
        EXPECT_EQ(voci(d->Denominazione), QStringList({"", "Alfa", "Beta"})); // sorted by name
        annulla(d);
    });
    finestra().PulsanteNuovoClick();
}

TEST_F(PassoPerPasso, RiempimentoRapidoDellArticoloEImporto)
{
    // Two articles are called Vite so that the first must win, Dado has neither price nor unit,
    // and Libro is the one with a VAT rate of its own.
    metti(dc().TabellaArticoli,
          {{"Nome", "Vite"}, {"Descrizione", "Vite inox"}, {"Misura", "pz."}, {"Prezzo", 0.5}});
    metti(dc().TabellaArticoli,
          {{"Nome", "Vite"}, {"Descrizione", "Doppione"}, {"Misura", "Kg."}, {"Prezzo", 9.0}});
    metti(dc().TabellaArticoli, {{"Nome", "Dado"}, {"Descrizione", "Dado M6"}});
    metti(dc().TabellaArticoli, {{"Nome", "Libro"}, {"Prezzo", 20.0}, {"IVA", 4.0}});
    attendiPasso1([](TFormInserimentoCliente *d) { d->PulsanteAvanti->click(); });
    attendiPasso2([&](TFormInserimentoArticoli *d) {
        // An article with a rate of its own brings it; one without keeps the line's proposal.
        EXPECT_EQ(s(d->IVA->currentText()), "22");
        d->Nome->setEditText(QStringLiteral("Libro"));
        EXPECT_EQ(s(d->IVA->currentText()), "4");
        // The rate is changed by hand before Dado is picked, so the 10 that stays proves Dado did
        // not touch it; going back to a default would show 22.
        d->IVA->setEditText(QStringLiteral("10"));
        d->Nome->setEditText(QStringLiteral("Dado"));
        EXPECT_EQ(s(d->IVA->currentText()), "10");
        EXPECT_FALSE(d->Natura->isVisibleTo(d));
        // The Natura field appears only at a rate of zero. It is checked relative to the dialog,
        // so the answer does not depend on the dialog itself being on screen.
        d->IVA->setEditText(QStringLiteral("0"));
        EXPECT_TRUE(d->Natura->isVisibleTo(d));
        d->IVA->setEditText(QStringLiteral("22"));
        d->Nome->setEditText(QString());
        EXPECT_EQ(s(d->windowTitle()), "Passo2: Inserire Articoli");
        EXPECT_EQ(voci(d->Nome), QStringList({"Dado", "Libro", "Vite", "Vite"})); // sorted by name
        EXPECT_EQ(voci(d->Misura),
                  QStringList({"pz.", "ore ", "mt.", "mtq.", "mtc.", "lt.", "gr.", "Kg.", "Ql."}));
        EXPECT_FALSE(d->Importo->isEnabled());
        // The quantity is entered before the article: the filling must leave it alone and still
        // work out the amount, 4 x 0,5 = 2,00.
        d->Quantita->setText(QStringLiteral("4"));
        d->Nome->setEditText(QStringLiteral("Vite"));
        EXPECT_EQ(s(d->Prezzo->text()), "0,5");
        EXPECT_EQ(s(d->Descrizione->text()), "Vite inox");
        EXPECT_EQ(s(d->Misura->currentText()), "pz.");
        EXPECT_EQ(s(d->Quantita->text()), "4");
        EXPECT_EQ(s(d->Importo->text()), "2,00");
        // The case differs, so this is no match and the values of Vite stay.
        d->Nome->setEditText(QStringLiteral("vite"));
        EXPECT_EQ(s(d->Descrizione->text()), "Vite inox");
        d->Nome->setEditText(QStringLiteral("Dado")); // no price: 0
        EXPECT_EQ(s(d->Prezzo->text()), "0");
        EXPECT_EQ(s(d->Misura->currentText()), "");
        EXPECT_EQ(s(d->Importo->text()), "0,00");

        // The amount follows the two fields as their text changes. Half a cent rounds away from
        // zero, so 1 x 1,005 gives 1,01; -0,4 x 0,01 is -0,004 and shows as 0,00 without a sign.
        // An empty quantity counts as zero, blanks around a number are ignored, and the last case
        // keeps all 16 digits.
        const struct
        {
            const char *quantita, *prezzo, *importo;
        } importi[] = {{"2", "12,5", "25,00"},     {"1", "1234567,89", "1234567,89"},
                       {"3", "0,1", "0,30"},       {"1", "1,005", "1,01"},
                       {"-1", "1,005", "-1,01"},   {"", "12,5", "0,00"},
                       {" 1E2 ", "0,015", "1,50"}, {"0,5", "0,01", "0,01"},
                       {"-0,4", "0,01", "0,00"},   {"1", "99999999999999,99", "99999999999999,99"}};
        for (const auto &c : importi) {
            d->Quantita->setText(QString::fromUtf8(c.quantita));
            d->Prezzo->setText(QString::fromUtf8(c.prezzo));
            EXPECT_EQ(s(d->Importo->text()), c.importo) << c.quantita << " x " << c.prezzo;
        }
        EXPECT_TRUE(ui.messaggi.isEmpty());

        // A number being typed is never interrupted: it is checked when the field is left.
        // A readable one is kept in plain form (the forms the program prints included); a
        // wrong one keeps its text with the note beside the field, and Tab stays there.
        const QString prezzoSbagliato = QStringLiteral("Il prezzo inserito non è un numero valido");
        const QString quantitaSbagliata = QStringLiteral("La quantità inserita non è un numero valido");
        // Each text is typed into one field while the other holds a fixed number: 2 for the
        // quantity or 3 for the price. So ",50" as a price shows 1,00 and ",5" as a quantity shows
        // 1,50. A price may carry the euro sign and points or blanks between thousands, which are
        // dropped on leaving; "12.50" is refused, as the point is not the decimal separator.
        const struct
        {
            // True types into the price, false into the quantity.
            bool prezzo;
            // The amount shown while the text is still in the field; it is empty when the text
            // cannot be read as a number.
            const char *digitato, *importoDigitando;
            const char *lasciato; // nullptr: refused, kept as typed
        } testi[] = {{true, ",50", "1,00", ",50"},           {true, "-", "", nullptr},
                     {true, "3,", "6,00", "3,"},             {true, "x", "", nullptr},
                     {false, "-", "", nullptr},              {false, ",5", "1,50", ",5"},
                     {false, "1,2,", "", nullptr},           {true, "-,5", "-1,00", "-,5"},
                     {true, "1.234,56", "2469,12", "1234,56"}, {true, "€ 12,50", "25,00", "12,50"},
                     {true, "1 234,5", "2469,00", "1234,5"}, {false, "1.000", "", nullptr},
                     {true, "12.50", "", nullptr}};
        for (const auto &t : testi) {
            d->Quantita->setText(QStringLiteral("2"));
            d->Prezzo->setText(QStringLiteral("3"));
            QLineEdit *campo = t.prezzo ? d->Prezzo : d->Quantita;
            campo->clear();
            campo->setFocus();
            digita(campo, QString::fromUtf8(t.digitato));
            // The text must still be exactly as typed here, because plain form is applied only
            // when the field is left.
            EXPECT_EQ(s(campo->text()), t.digitato);
            EXPECT_EQ(s(d->Importo->text()), t.importoDigitando) << t.digitato;
            QTest::keyClick(campo, Qt::Key_Tab); // the field is left
            EXPECT_EQ(s(campo->text()), t.lasciato ? t.lasciato : t.digitato) << t.digitato;
            EXPECT_EQ(s(NotaCampo::testo(campo)), t.lasciato ? "" : s(t.prezzo ? prezzoSbagliato : quantitaSbagliata))
                << t.digitato;
            if (t.lasciato)
                EXPECT_NE(d->focusWidget(), campo) << t.digitato;
            else
                EXPECT_EQ(d->focusWidget(), campo) << t.digitato;
            // Rewriting "1.234,56" as "1234,56" changes the look and not the value, so the amount
            // stays the same; a refused text still has none.
            EXPECT_EQ(s(d->Importo->text()), t.importoDigitando) << t.digitato;
        }
        EXPECT_TRUE(ui.messaggi.isEmpty());

        // Written while still wrong: the line waits for a number, the text and the
        // register's other values stay, the focus is in the field.
        d->Nome->setEditText(QStringLiteral("Vite"));
        d->Misura->setEditText(QStringLiteral("pz."));
        d->Quantita->setText(QStringLiteral("2"));
        d->Prezzo->setText(QStringLiteral("1,2,3"));
        // The focus is moved away first, so that finding it in the price afterwards shows that
        // AvantiClick put it there.
        d->PulsanteAvanti->setFocus();
        // Called directly instead of through the button, because the result tells a refused line
        // from a written one.
        EXPECT_EQ(d->AvantiClick(), TFormInserimentoArticoli::Esito::Rifiutata);
        EXPECT_EQ(s(d->Prezzo->text()), "1,2,3");
        EXPECT_EQ(s(NotaCampo::testo(d->Prezzo)), s(prezzoSbagliato));
        EXPECT_EQ(d->focusWidget(), d->Prezzo);
        // The line being edited already has its row, which stays single and empty: a refusal
        // neither fills it nor adds the next.
        EXPECT_EQ(dc().TabellaArticoliInFattura.rowCount(), 1);
        EXPECT_EQ(s(campo(dc().TabellaArticoliInFattura, 0, "Nome")), "");
        EXPECT_TRUE(ui.messaggi.isEmpty());

        // Mended into a printed form: written in plain form.
        d->Prezzo->setText(QStringLiteral("€ 1.000,5"));
        EXPECT_EQ(d->AvantiClick(), TFormInserimentoArticoli::Esito::Scritta);
        EXPECT_EQ(s(campo(dc().TabellaArticoliInFattura, 0, "Prezzo")), "1000,5");
        // 2 x 1000,5 = 2001: the stored amount reads as a plain number, without the two decimals
        // used in the dialog.
        EXPECT_EQ(s(campo(dc().TabellaArticoliInFattura, 0, "Importo")), "2001");

        annulla(d);
    });
    finestra().PulsanteNuovoClick();
}

TEST_F(PassoPerPasso, LeDomandeDiAvantiEILoroRifiuto)
{
    // The three questions of Avanti, one for each field left empty. They come in this order,
    // quantity, price and unit, and the answers below are queued to match.
    const QString q = QStringLiteral("Il campo 'Quantità' non è stato compilato.\nIl risultato della "
                                     "fattura non è garantito.\nInserire comunque?");
    const QString p = QStringLiteral("Il campo 'Prezzo' non è stato compilato.\nIl risultato della fattura "
                                     "non è garantito.\nInserire comunque?");
    const QString m = QStringLiteral("Il campo 'Unità di misura' non è stato compilato.\nIl risultato della "
                                     "fattura non è garantito.\nInserire comunque?");
    Table &righe = dc().TabellaArticoliInFattura;
    attendiPasso1([](TFormInserimentoCliente *d) { d->PulsanteAvanti->click(); });
    attendiPasso2([&](TFormInserimentoArticoli *d) {
        // With the unit cleared as well, Avanti takes the line as empty and asks nothing; a name
        // alone, as in the next step, is enough to raise all three questions.
        d->Misura->setEditText(QString());
        d->PulsanteAvanti->click(); // an empty line: nothing at all
        EXPECT_TRUE(ui.messaggi.isEmpty());

        // Every question is asked; one No declines and the focus goes to the quantity.
        d->Nome->setEditText(QStringLiteral("Solo nome"));
        ui.attendiMessaggio(q, QMessageBox::No)
            .attendiMessaggio(p, QMessageBox::Yes)
            .attendiMessaggio(m, QMessageBox::Yes);
        d->PulsanteAvanti->click();
        EXPECT_EQ(d->focusWidget(), d->Quantita);
        // A declined line leaves its row empty while the typed name stays in the dialog, so the
        // user can complete it.
        EXPECT_EQ(s(campo(righe, 0, "Nome")), "");
        EXPECT_EQ(s(d->Nome->currentText()), "Solo nome");
        EXPECT_EQ(ui.messaggi[0].icona, QMessageBox::Warning);
        EXPECT_EQ(s(ui.messaggi[0].didascalia), "Attenzione");

        // Fatto runs Avanti and stays when it is declined.
        ui.attendiMessaggio(q, QMessageBox::Yes)
            .attendiMessaggio(p, QMessageBox::No)
            .attendiMessaggio(m, QMessageBox::Yes);
        d->PulsanteFatto->click();
        EXPECT_TRUE(d->isVisible());
        // The No was given to the price this time, yet the focus goes to the quantity: the first
        // empty field counts, not the question declined.
        EXPECT_EQ(d->focusWidget(), d->Quantita); // still the first empty one

        // All Yes: quantity 1 and price 0 are written, the unit stays empty.
        ui.attendiMessaggio(q, QMessageBox::Yes)
            .attendiMessaggio(p, QMessageBox::Yes)
            .attendiMessaggio(m, QMessageBox::Yes);
        d->PulsanteAvanti->click();
        // Two rows: the line just written and the new empty one that Avanti opens after it, with
        // the focus back on the name.
        ASSERT_EQ(righe.rowCount(), 2);
        EXPECT_EQ(s(campo(righe, 0, "Quantita")), "1");
        EXPECT_EQ(s(campo(righe, 0, "Prezzo")), "0");
        EXPECT_EQ(s(campo(righe, 0, "Misura")), "");
        EXPECT_EQ(s(campo(righe, 0, "Importo")), "0");
        EXPECT_EQ(s(campo(righe, 0, "Valuta")), "€.");
        EXPECT_EQ(s(d->Nome->currentText()), "");
        EXPECT_EQ(d->focusWidget(), d->Nome);

        // Only the unit missing: one question; No focuses the unit.
        d->Nome->setEditText(QStringLiteral("B"));
        d->Quantita->setText(QStringLiteral("2"));
        d->Prezzo->setText(QStringLiteral("3"));
        ui.attendiMessaggio(m, QMessageBox::No);
        d->PulsanteAvanti->click();
        EXPECT_EQ(d->focusWidget(), d->Misura);
        // The currency of a line is the one set when it is written.
        programma->Generali.ValutaPredefinita = QStringLiteral("$.");
        ui.attendiMessaggio(m, QMessageBox::Yes);
        d->PulsanteAvanti->click();
        EXPECT_EQ(s(campo(righe, 1, "Valuta")), "$.");
        EXPECT_EQ(s(campo(righe, 1, "Importo")), "6");
        EXPECT_EQ(s(campo(righe, 0, "Valuta")), "€.");

        annulla(d);
    });
    finestra().PulsanteNuovoClick();
}

TEST_F(PassoPerPasso, EliminaToglieLaRigaMostrata)
{
    Table &righe = dc().TabellaArticoliInFattura;
    attendiPasso1([](TFormInserimentoCliente *d) { d->PulsanteAvanti->click(); });
    attendiPasso2([&](TFormInserimentoArticoli *d) {
        // The only line: an empty one takes its place.
        d->Nome->setEditText(QStringLiteral("A"));
        // The table never goes down to zero rows here: deleting the only line leaves one row,
        // empty again.
        d->PulsanteElimina->click();
        EXPECT_EQ(righe.rowCount(), 1);
        EXPECT_EQ(s(d->Nome->currentText()), "");
        // Each Avanti writes a line and opens an empty one, so three articles make four rows.
        for (const char *nome : {"A", "B", "C"}) {
            riempi(d, {QString::fromLatin1(nome), QString(), QStringLiteral("1"), QStringLiteral("pz."),
                       QStringLiteral("1")});
            d->PulsanteAvanti->click();
        }
        ASSERT_EQ(righe.rowCount(), 4);
        d->PulsanteElimina->click(); // the last one, empty: the one before is shown
        EXPECT_EQ(s(d->Nome->currentText()), "C");
        // A stored line shows its amount as stored, 1, and not as 1,00, the form worked out while
        // typing.
        EXPECT_EQ(s(d->Importo->text()), "1");
        d->PulsanteElimina->click();
        EXPECT_EQ(s(d->Nome->currentText()), "B");
        // Two deletions took away the empty line and then C, from four rows to two; each time the
        // line before the deleted one is shown.
        EXPECT_EQ(righe.rowCount(), 2);
        // The button must stay within reach of the Tab key, so that a line can be deleted without
        // the mouse.
        EXPECT_TRUE(d->PulsanteElimina->focusPolicy() & Qt::TabFocus);
        // Fatto on a written, unchanged line writes it again and goes on.
        d->PulsanteFatto->click();
    });
    attendiPasso3([&](TFormInserimentoIVA *d) {
        EXPECT_EQ(s(d->windowTitle()), "Passo 3: Informazioni generali");
        EXPECT_EQ(s(d->EditRitenuta->text()), "0");
        EXPECT_EQ(d->EditData->date(), QDate::currentDate());
        EXPECT_EQ(s(d->EditCommenti->toPlainText()), "");
        // Answering No to the question about cancelling keeps step 3 open; the second call, with
        // its default answer, closes it.
        annulla(d, QMessageBox::No);
        EXPECT_TRUE(d->isVisible());
        annulla(d);
    });
    finestra().PulsanteNuovoClick();
    ASSERT_TRUE(ui.vuota());
    // Cancelling in the last step leaves the lines in the working table, but nothing has reached
    // the disk: the Data folder does not even exist.
    EXPECT_EQ(s(campo(righe, 0, "Nome")), "A");
    EXPECT_FALSE(QFileInfo::exists(percorso(QStringLiteral("Data"))));
    EXPECT_EQ(s(finestra().windowTitle()), "Velbora");
}

} // namespace

namespace {

// Finds the length limit of a field whatever its kind. An editable combo box is replaced by its
// inner line edit, a line edit tells its own maximum, and other widgets carry the limit in a
// property. A combo box passed here must be editable, as otherwise it has no line edit. Without
// the property the result is 0, so a missing limit fails the comparison.
int massimo(QWidget *campo)
{
    if (auto *c = qobject_cast<QComboBox *>(campo))
        campo = c->lineEdit();
    if (auto *e = qobject_cast<QLineEdit *>(campo))
        return e->maxLength();
    return campo->property(FiltroCp1252::kMassimo).toInt();
}

// Each text field of the three steps takes at most what its stored field holds.
TEST_F(PassoPerPasso, OgniCampoDiTestoPrendeQuantoIlCampoMemorizzato)
{
    // The register's article is longer than the line keeps: picked, it is cut in sight.
    metti(dc().TabellaArticoli, {{"Nome", QString(32, u'N')}, {"Descrizione", QString(256, u'D')}, {"Prezzo", 1.0}});
    attendiPasso1([](TFormInserimentoCliente *d) {
        const std::pair<QWidget *, int> campi[] = {{d->Denominazione, 128}, {d->CodiceFiscale, 16}, {d->IVA, 16},
                                                   {d->Indirizzo, 128},     {d->City, 32},          {d->CAP, 5},
                                                   {d->Provincia, 2},       {d->Mail, 64},          {d->PEC, 128}};
        for (const auto &[campo, n] : campi)
            EXPECT_EQ(massimo(campo), n) << s(campo->objectName());
        d->Denominazione->setEditText(QStringLiteral("Alfa"));
        d->PulsanteAvanti->click();
    });
    attendiPasso2([](TFormInserimentoArticoli *d) {
        EXPECT_EQ(massimo(d->Nome), 30);
        EXPECT_EQ(massimo(d->Descrizione), 254);
        EXPECT_EQ(massimo(d->Misura), 5);
        d->Descrizione->setFocus();
        // One character more than fits is typed: the last is refused and a note gives the limit.
        digita(d->Descrizione, QString(255, u'x'));
        EXPECT_EQ(d->Descrizione->text().size(), 254);
        EXPECT_EQ(s(FiltroCp1252::ultimaNota()), "Il testo può avere al massimo 254 caratteri");

        // Picking from the register goes past the keyboard, so the cut is checked separately: the
        // first 30 and 254 characters stay, and a note beside each field says it was shortened.
        d->Nome->setCurrentIndex(0);
        EXPECT_EQ(s(d->Prezzo->text()), "1");
        EXPECT_EQ(d->Descrizione->text(), QString(254, u'D'));
        EXPECT_EQ(s(NotaCampo::testo(d->Descrizione)),
                  "Il testo può avere al massimo 254 caratteri: il testo della descrizione dell'articolo è stato "
                  "accorciato.");
        EXPECT_EQ(s(NotaCampo::testo(d->Nome)),
                  "Il testo può avere al massimo 30 caratteri: il nome dell'articolo è stato accorciato.");
        // Quantity and unit are filled in so that Fatto raises no question and goes straight on to
        // step 3.
        d->Quantita->setText(QStringLiteral("1"));
        d->Misura->setEditText(QStringLiteral("pz."));
        d->PulsanteFatto->click();
    });
    attendiPasso3([this](TFormInserimentoIVA *d) {
        // The comments box is neither a combo box nor a line edit, so its limit is read from the
        // property.
        EXPECT_EQ(massimo(d->EditCommenti), 512);
        annulla(d);
    });
    finestra().PulsanteNuovoClick();
}

} // namespace
