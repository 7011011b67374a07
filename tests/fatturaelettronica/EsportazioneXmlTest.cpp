// SPDX-License-Identifier: GPL-3.0-or-later
// The electronic invoice as the user reaches it: the wizard, the menu command, the save
// dialog and the progressive in the settings.
#include "fatturaelettronica/AmbienteFatturaElettronica.h"
#include "fatturaelettronica/AvvisoCampo.h"
#include "fatturaelettronica/EsportazioneXml.h"
#include "fatturaelettronica/FatturaElettronica.h"
#include "fatturaelettronica/ValidazioneSchema.h"
#include "platform/Errore.h"
#include "wizard/AmbienteWizard.h"

#include "report/AnteprimaReport.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {

// Takes an invoice through the wizard to the electronic invoice file and checks the file, the
// messages and the progressive number in the settings. The steps, messages and save dialogs are
// queued on ui in the order the program will ask for them, and the command comes last. An export
// first meets the checks on the data, then a question about shortened texts, then the schema, and
// then the save dialog; stopping at any of these leaves the progressive as it was. This text is
// the caption shared by the messages and the dialog.
const QString kDidascalia = QStringLiteral("Fattura elettronica");

class EsportazioneXml : public AmbienteWizard
{
protected:
    // A company with what the format needs, and an invoice to a business with a code.
    void fatturaCompleta(double iva = 22, const QString &cliente = QStringLiteral("Alfa srl"),
                         QDate data = QDate(2024, 3, 5))
    {
        // The company is written straight to its table, since the three wizard steps below ask
        // just for the customer, the lines and the final data.
        Riempimento::ditta(dc(), dittaTipica());
        attendiPasso1([cliente](TFormInserimentoCliente *d) {
            d->Denominazione->setEditText(cliente);
            d->IVA->setText(QStringLiteral("12345678903"));
            d->Indirizzo->setText(QStringLiteral("Corso Italia 10"));
            d->City->setText(QStringLiteral("Torino"));
            d->CAP->setText(QStringLiteral("10121"));
            d->Provincia->setText(QStringLiteral("TO"));
            d->CodiceDestinatario->setText(QStringLiteral("M5UXCR1"));
            d->PulsanteAvanti->click();
        });
        attendiPasso2([iva](TFormInserimentoArticoli *d) {
            // The values follow the order of the step's fields: name, description, quantity, unit,
            // price, VAT rate, nature. Two at 37,5 make 75. A rate of 0 needs a nature, so N2.2 is
            // given in that case and an empty one otherwise.
            riempi(d, {QStringLiteral("Art1"), QStringLiteral("Riparazione"), QStringLiteral("2"),
                       QStringLiteral("pz"), QStringLiteral("37,5"), FormeTesto::scriviNumero(iva),
                       iva == 0 ? QStringLiteral("N2.2") : QString()});
            d->PulsanteAvanti->click();
            d->PulsanteFatto->click();
        });
        attendiPasso3([data](TFormInserimentoIVA *d) {
            d->EditData->setDate(data);
            d->PulsanteFatto->click();
        });
        // Runs the wizard through the three handlers queued above, so they have to be in place
        // before this call.
        finestra().PulsanteNuovoClick();
        // An answer still in the queue means that a step was not shown. A failed ASSERT here
        // leaves this helper but does not by itself end the test that called it.
        ASSERT_TRUE(ui.vuota());
    }
    // Read from the settings at each call, as text, so that the leading zeros count. It is empty
    // until a first export has been written.
    QString progressivo() const { return reg.leggi(QStringLiteral("Generale"), QStringLiteral("ProgressivoInvio")).toString(); }
};

TEST_F(EsportazioneXml, LaVoceSegueEsportaFatturaNelMenuFattura)
{
    QMenu *menu = finestra().MainMenu->findChild<QMenu *>(QStringLiteral("Fattura1"));
    ASSERT_NE(menu, nullptr);
    QStringList testi;
    for (QAction *a : menu->actions())
        testi << a->text();
    // The texts are compared with their ampersands, which mark the shortcut letters. A missing
    // entry gives -1 and ends the test at the next line.
    const qsizetype i = testi.indexOf(QStringLiteral("Esp&orta Fattura..."));
    ASSERT_GE(i, 0);
    // value() returns an empty string past the end of the list, so a missing neighbour is a plain
    // failed comparison.
    EXPECT_EQ(testi.value(i + 1), QStringLiteral("Fattura elettronica (&XML)..."));
}

TEST_F(EsportazioneXml, SenzaFatturaMostrataLoDiceENonScriveNulla)
{
    ui.attendiMessaggio(QStringLiteral("Nessuna fattura da esportare: creare o caricare prima una fattura."));
    finestra().FatturaElettronicaClick();
    // Still empty: the refused command has not used up a number.
    EXPECT_TRUE(progressivo().isEmpty());
}

TEST_F(EsportazioneXml, DueEsportazioniDannoDueNomiEUnDialogoAnnullatoNonAvanzaIlProgressivo)
{
    fatturaCompleta();
    // The save dialog's answer points into this folder, so it must exist before the file is
    // written.
    QDir().mkpath(percorso(QStringLiteral("Xml")));

    // The first time in the program folder; the file goes where the user says.
    const QString primo = percorso(QStringLiteral("Xml/IT01234567897_00001.xml"));
    // The answer differs from the proposal in its folder, which lets the test tell the two apart:
    // the proposal is in the program's folder, the file goes to Xml.
    ui.attendiFileDaSalvare(primo);
    finestra().FatturaElettronicaClick();
    ASSERT_TRUE(ui.vuota());
    EXPECT_EQ(ui.fileDialoghi.last(), kDidascalia);
    // The name is the country code and the company's VAT number, an underscore, and the
    // progressive in five digits. Cleaning both paths evens out differences in how they are
    // written.
    EXPECT_EQ(QDir::cleanPath(ui.proposte.last()), QDir::cleanPath(percorso(QStringLiteral("IT01234567897_00001.xml"))));
    EXPECT_EQ(progressivo(), QStringLiteral("00001"));
    const QString errori = erroriSchema(primo);
    EXPECT_TRUE(errori.isEmpty()) << s(errori);

    // Cancelled: nothing written, the counter stays.
    ui.attendiFileDaSalvare(QString());
    finestra().FatturaElettronicaClick();
    // The proposal already has the next number and the folder of the last export, while the
    // setting read below stays at 00001 because nothing was written.
    EXPECT_EQ(QDir::cleanPath(ui.proposte.last()),
              QDir::cleanPath(percorso(QStringLiteral("Xml/IT01234567897_00002.xml"))));
    EXPECT_EQ(progressivo(), QStringLiteral("00001"));

    const QString secondo = percorso(QStringLiteral("Xml/IT01234567897_00002.xml"));
    // The number offered in the cancelled dialog is offered again and is now used, so no gap is
    // left.
    ui.attendiFileDaSalvare(secondo);
    finestra().FatturaElettronicaClick();
    EXPECT_EQ(progressivo(), QStringLiteral("00002"));
    // The same invoice: the same content but for the progressive.
    EXPECT_EQ(byte(QStringLiteral("Xml/IT01234567897_00002.xml")).replace("00002", "00001"),
              byte(QStringLiteral("Xml/IT01234567897_00001.xml")));
    const QByteArray xml = byte(QStringLiteral("Xml/IT01234567897_00001.xml"));
    // Two at 37.5 are 75.00, 22 % of that is 16.50, and together they make 91.50. The file uses a
    // decimal point where the printed invoice has a comma.
    EXPECT_EQ(valore(xml, QStringLiteral("ImponibileImporto")), QStringLiteral("75.00"));
    EXPECT_EQ(valore(xml, QStringLiteral("Imposta")), QStringLiteral("16.50"));
    EXPECT_EQ(valore(xml, QStringLiteral("ImportoTotaleDocumento")), QStringLiteral("91.50"));
    EXPECT_EQ(valore(xml, QStringLiteral("Numero")), QStringLiteral("1"));
    EXPECT_EQ(valore(xml, QStringLiteral("CodiceDestinatario")), QStringLiteral("M5UXCR1"));
}

// After a cancelled Modifica (a price changed) or Nuova (the tables emptied), the export
// writes the invoice as stored.
TEST_F(EsportazioneXml, DopoUnaModificaOUnaNuovaAnnullataEsportaLaFatturaMemorizzata)
{
    fatturaCompleta();
    // Exports under the given name and returns the bytes. Each call uses the next progressive, so
    // the second and third files carry 00002 and 00003.
    const auto esporta = [this](const QString &nome) {
        ui.attendiFileDaSalvare(percorso(nome));
        finestra().FatturaElettronicaClick();
        EXPECT_TRUE(ui.vuota());
        return byte(nome);
    };
    // This first export is the reference. It must not be empty, or the later comparisons could
    // hold between files that were not written.
    const QByteArray memorizzata = esporta(QStringLiteral("a.xml"));
    ASSERT_FALSE(memorizzata.isEmpty());

    // The price typed before cancelling must not appear in the file: if the export used the
    // abandoned entry, the amounts would differ from the reference.
    modificaAnnullata(QStringLiteral("99"));
    EXPECT_EQ(esporta(QStringLiteral("b.xml")).replace("00002", "00001"), memorizzata);

    nuovaAnnullata(QStringLiteral("Zeta"));
    // The cancelled new invoice leaves another customer's name behind in the wizard at most; the
    // file must still show the stored one, apart from its number.
    EXPECT_EQ(esporta(QStringLiteral("c.xml")).replace("00003", "00001"), memorizzata);
}

TEST_F(EsportazioneXml, UnaFatturaDatataDopoOggiChiedeConfermaEIlFileAttendeQuelGiorno)
{
    Riempimento::ditta(dc(), dittaTipica());
    // Worked out from today's date, so the invoice lies in the future whenever the test is run.
    const QDate domani = QDate::currentDate().addDays(1);
    const QString domanda = QStringLiteral("La data è successiva a oggi (%1): la fattura elettronica potrà essere "
                                           "trasmessa solo da quel giorno. Continuare?")
                                .arg(FormeTesto::scriviData(domani));
    attendiPasso1([](TFormInserimentoCliente *d) {
        d->Denominazione->setEditText(QStringLiteral("Alfa srl"));
        d->IVA->setText(QStringLiteral("12345678903"));
        d->Indirizzo->setText(QStringLiteral("Corso Italia 10"));
        d->City->setText(QStringLiteral("Torino"));
        d->CAP->setText(QStringLiteral("10121"));
        d->Provincia->setText(QStringLiteral("TO"));
        d->CodiceDestinatario->setText(QStringLiteral("M5UXCR1"));
        d->PulsanteAvanti->click();
    });
    attendiPasso2([](TFormInserimentoArticoli *d) {
        riempi(d, {QStringLiteral("Art1"), QStringLiteral("Riparazione"), QStringLiteral("1"), QStringLiteral("pz"),
                   QStringLiteral("10")});
        d->PulsanteFatto->click();
    });
    // Captures by reference because the handler queues messages on ui itself. The locals it uses
    // are alive when it runs, since the wizard is started further down in this same test.
    attendiPasso3([&](TFormInserimentoIVA *d) {
        d->EditData->setDate(domani);
        // The refusal is tried first: the step stays open, and the Data folder does not exist yet,
        // so nothing was stored. The second press is answered with Yes and completes the invoice.
        ui.attendiMessaggio(domanda, QMessageBox::No); // nothing is filed
        d->PulsanteFatto->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(QFileInfo::exists(percorso(QStringLiteral("Data"))));
        ui.attendiMessaggio(domanda, QMessageBox::Yes);
        d->PulsanteFatto->click();
    });
    finestra().PulsanteNuovoClick();
    ASSERT_TRUE(ui.vuota());
    // The invoice was accepted and is on show, so the refusal that follows comes from its date and
    // not from a missing invoice.
    ASSERT_TRUE(mostrata().presente());

    // What the wizard allows after a question, the export refuses outright: for the same date
    // there is a message to read and no way to go on.
    ui.attendiMessaggio(QStringLiteral("La fattura elettronica non può essere creata:\n\n- La data della fattura (%1) "
                                       "è successiva a oggi: il file potrà essere trasmesso solo da quel giorno")
                            .arg(FormeTesto::scriviData(domani)));
    finestra().FatturaElettronicaClick();
    EXPECT_TRUE(ui.vuota());
    EXPECT_TRUE(ui.fileDialoghi.isEmpty());
}

TEST_F(EsportazioneXml, IProblemiSonoElencatiInUnMessaggioESenzaFile)
{
    // The rate of 0 comes with its nature, so the VAT number spoiled below is the one problem
    // listed.
    fatturaCompleta(0);
    Table &ditta = dc().TabellaDitta;
    // Changes the company after the invoice was stored. The export is expected to notice it, so
    // the company's data are read at the time of the export.
    ditta.edit();
    ditta.fieldByName(QStringLiteral("PartitaIVA")).setAsString(QStringLiteral("01234567890"));
    ditta.post();
    ui.attendiMessaggio(QStringLiteral("La fattura elettronica non può essere creata:\n\n"
                                       "- Partita IVA della ditta non valida (cifra di controllo errata)"));
    finestra().FatturaElettronicaClick();
    // One message covers the problems together, and no second window follows it.
    ASSERT_EQ(ui.messaggi.size(), 1);
    EXPECT_EQ(ui.messaggi.last().didascalia, kDidascalia);
    // A warning, because the user can put the data right; the refusal by the schema further down
    // is shown as critical.
    EXPECT_EQ(ui.messaggi.last().icona, QMessageBox::Warning);
    EXPECT_TRUE(ui.fileDialoghi.isEmpty());
    EXPECT_TRUE(progressivo().isEmpty());
}

// A name longer than the file allows is not cut unseen: the export says so and asks first.
TEST_F(EsportazioneXml, UnNomeTroppoLungoPerIlFileSiDicePrimaDiScrivere)
{
    // "Alfa " has 5 characters and the filler 90, 95 in all. The file takes 80, so the last 15 are
    // lost.
    const QString nome = QStringLiteral("Alfa ") + QString(90, u'x');
    fatturaCompleta(22, nome);
    const QString domanda = QStringLiteral("Nella fattura elettronica alcuni testi saranno accorciati:\n\n"
                                           "- La denominazione del cliente ha 95 caratteri: nel file ne vanno al "
                                           "massimo 80, gli altri non saranno trasmessi\n\n"
                                           "Creare comunque la fattura elettronica?");
    // Answering No ends the export before the save dialog and before a number is used.
    ui.attendiMessaggio(domanda, QMessageBox::No);
    finestra().FatturaElettronicaClick();
    EXPECT_TRUE(ui.fileDialoghi.isEmpty());
    EXPECT_TRUE(progressivo().isEmpty());
    // The preselected button is No, so pressing Enter without reading does not shorten the name.
    EXPECT_EQ(ui.messaggi.last().predefinito, QMessageBox::No);

    // The queue follows the order of the windows: first the question, then the save dialog.
    ui.attendiMessaggio(domanda, QMessageBox::Yes);
    ui.attendiFileDaSalvare(percorso(QStringLiteral("a.xml")));
    finestra().FatturaElettronicaClick();
    ASSERT_TRUE(ui.vuota());
    // The company's name is in an element of the same name, so the whole list is searched and not
    // just the first value.
    const QStringList nomi = valori(byte(QStringLiteral("a.xml")), QStringLiteral("Denominazione"));
    EXPECT_TRUE(nomi.contains(nome.left(80))) << s(nomi.join(u'|'));
}

// The checks let an invoice dated before 1970 through; the schema does not, and the program
// writes nothing: no save dialog, no file, the progressive unchanged.
TEST_F(EsportazioneXml, UnFileCheLoSchemaRifiutaNonVieneScritto)
{
    // The last day before 1970, so the date alone makes the difference between the checks and the
    // schema.
    fatturaCompleta(22, QStringLiteral("Alfa srl"), QDate(1969, 12, 31));
    // Confirms what the test builds on: the program's own checks find nothing, so the refusal must
    // come from the schema.
    ASSERT_EQ(FatturaElettronica::problemi(dc()), QStringList());
    // Builds the same document the export will build, with the first progressive, so that the
    // expected message can be made from the real errors.
    const auto errori = FatturaElettronica::erroriSchema(FatturaElettronica::xml(dc(), QStringLiteral("00001")));
    ASSERT_FALSE(errori.isEmpty());
    ui.attendiMessaggio(FatturaElettronica::messaggioSchema(errori));
    finestra().FatturaElettronicaClick();
    ASSERT_TRUE(ui.vuota());
    const InterazioneScriptata::Messaggio &m = ui.messaggi.last();
    EXPECT_EQ(m.didascalia, kDidascalia);
    EXPECT_EQ(m.icona, QMessageBox::Critical);
    // The message names the element that was refused, so that a report of it can be understood.
    EXPECT_TRUE(m.testo.contains(QStringLiteral("\nElemento: Data\n"))) << s(m.testo);
    EXPECT_TRUE(m.testo.contains(QStringLiteral("segnalarlo agli sviluppatori di Velbora"))) << s(m.testo);
    EXPECT_TRUE(ui.fileDialoghi.isEmpty());
    EXPECT_TRUE(progressivo().isEmpty());
    // Looks through the program's folder for XML files, which would show a document written before
    // it was checked.
    EXPECT_TRUE(QDir(percorso(QString())).entryList({QStringLiteral("*.xml")}, QDir::Files).isEmpty());

    // Attached to a mail, the same: the send stops before anything is written.
    EXPECT_THROW(FatturaElettronica::scriviIn({programma->DC, programma->registro, programma->interazione, programma->CartellaProgramma}, percorso(QString())), Errore);
    // The exception came before any writing: again no file in the folder and no number used.
    EXPECT_TRUE(QDir(percorso(QString())).entryList({QStringLiteral("*.xml")}, QDir::Files).isEmpty());
    EXPECT_TRUE(progressivo().isEmpty());
}

// What the template prints and what the file says agree, roundings included (225,555).
TEST_F(EsportazioneXml, LeCifreSonoQuelleDellaFatturaStampata)
{
    // Works on a copy of the usual company, which has no withholding type; this invoice withholds
    // 20 %, so RT01 is added.
    QMap<QString, QString> ditta = dittaTipica();
    ditta.insert(QStringLiteral("TipoRitenuta"), QStringLiteral("RT01"));
    Riempimento::ditta(dc(), ditta);
    attendiPasso1([](TFormInserimentoCliente *d) {
        d->Denominazione->setEditText(QStringLiteral("Rossi Mario"));
        d->CodiceFiscale->setText(QStringLiteral("RSSMRA80A01H501U"));
        d->Indirizzo->setText(QStringLiteral("Via Po 2"));
        d->City->setText(QStringLiteral("Roma"));
        d->CAP->setText(QStringLiteral("00100"));
        d->PulsanteAvanti->click();
    });
    attendiPasso2([](TFormInserimentoArticoli *d) {
        // Two at 512,625 are 1025,25. VAT at 22 % is 225,555, which falls exactly between two
        // cents and must come out as 225,56 on paper and in the file alike. The 20 % withheld is
        // 205,05.
        riempi(d, {QStringLiteral("Consulenza"), QString(), QStringLiteral("2"), QStringLiteral("ore"),
                   QStringLiteral("512,625")});
        d->PulsanteAvanti->click();
        d->PulsanteFatto->click();
    });
    attendiPasso3([](TFormInserimentoIVA *d) {
        d->EditRitenuta->setValue(20);
        d->PulsanteFatto->click();
    });
    finestra().PulsanteNuovoClick();
    ASSERT_TRUE(ui.vuota());
    const QString file = percorso(QStringLiteral("fattura.xml"));
    ui.attendiFileDaSalvare(file);
    finestra().FatturaElettronicaClick();
    ASSERT_TRUE(ui.vuota());
    const QByteArray xml = byte(QStringLiteral("fattura.xml"));
    EXPECT_TRUE(erroriSchema(file).isEmpty()) << s(erroriSchema(file));

    QStringList stampati;
    auto *anteprima = qobject_cast<AnteprimaReport *>(finestra().ReportPreview);
    ASSERT_NE(anteprima, nullptr);
    // Gathers the texts of the pages as prepared for the preview, so the figures compared are
    // those the template worked out and not those of the XML code.
    for (const Report::Pagina &p : anteprima->preparato().pages)
        for (const Report::Elemento &it : p.items)
            stampati << it.text;
    const QString tutto = stampati.join(u'|');
    const QLocale it(QLocale::Italian, QLocale::Italy);
    for (const char *elemento : {"ImponibileImporto", "Imposta", "ImportoRitenuta", "ImportoTotaleDocumento"}) {
        const QString v = valore(xml, QString::fromLatin1(elemento));
        // Turns the file's figure into the printed form, for example 225.56 into 225,56, and looks
        // for it as part of the joined text, so the currency sign after it does not matter.
        const QString stampato = it.toString(v.toDouble(), 'f', 2);
        EXPECT_TRUE(tutto.contains(stampato)) << elemento << " " << s(stampato) << " not in " << s(tutto);
    }
    // The loop above shows that the two sides agree; these fixed values show that they agree on
    // the right rounding.
    EXPECT_EQ(valore(xml, QStringLiteral("Imposta")), QStringLiteral("225.56"));
    EXPECT_EQ(valore(xml, QStringLiteral("ImportoRitenuta")), QStringLiteral("205.05"));
}

class PassiXml : public EsportazioneXml
{
protected:
    // Queues the first two steps for a one-line invoice. The caller adds the third step and then
    // starts the wizard.
    void duePassi(const QString &prezzo, const QString &iva, const QString &natura = {})
    {
        attendiPasso1([](TFormInserimentoCliente *d) {
            d->Denominazione->setEditText(QStringLiteral("Rossi Mario"));
            d->PulsanteAvanti->click();
        });
        attendiPasso2([prezzo, iva, natura](TFormInserimentoArticoli *d) {
            riempi(d, {QStringLiteral("Corso"), QString(), QStringLiteral("1"), QStringLiteral("pz"), prezzo, iva});
            // The list of natures is offered for a rate of 0 and hidden otherwise. isVisibleTo()
            // asks about the field within its dialog, whether or not the dialog itself is on
            // screen.
            EXPECT_EQ(d->Natura->isVisibleTo(d), iva == QLatin1String("0"));
            // A nature can be passed with another rate too: it is then set in the hidden list, and
            // the test can check that it is not stored.
            if (!natura.isEmpty())
                d->Natura->setCurrentIndex(d->Natura->findData(natura));
            d->PulsanteAvanti->click();
            d->PulsanteFatto->click();
        });
    }
};

TEST_F(PassiXml, UnaRigaAIvaZeroChiedeLaNaturaEIlPasso3ProponeIlBolloCheSiPuoTogliere)
{
    attendiPasso1([](TFormInserimentoCliente *d) {
        d->Denominazione->setEditText(QStringLiteral("Rossi Mario"));
        d->PulsanteAvanti->click();
    });
    attendiPasso2([](TFormInserimentoArticoli *d) {
        riempi(d, {QStringLiteral("Corso"), QString(), QStringLiteral("1"), QStringLiteral("pz"), QStringLiteral("80"),
                   QStringLiteral("0")});
        // 0 % without its nature is refused, the line stays.
        d->PulsanteAvanti->click();
        // The line is still in the fields, so it was not taken in; the cursor has moved to the
        // field that needs an answer.
        EXPECT_EQ(s(d->Nome->currentText()), "Corso");
        EXPECT_EQ(d->focusWidget(), d->Natura);
        d->Natura->setCurrentIndex(d->Natura->findData(QStringLiteral("N2.2")));
        EXPECT_EQ(d->Natura->currentText(), QStringLiteral("N2.2 - Non soggette - altri casi"));
        // Finishes without pressing PulsanteAvanti again: the line still in the fields is taken in
        // as the invoice's line.
        d->PulsanteFatto->click();
    });
    // Queued between the second and the third step because it appears while the second is open,
    // once its handler presses the button with no nature chosen.
    ui.attendiMessaggio(QStringLiteral("Con IVA 0% occorre indicare la natura dell'operazione: sceglierla "
                                       "nell'elenco accanto all'aliquota."));
    attendiPasso3([](TFormInserimentoIVA *d) {
        EXPECT_TRUE(d->CheckBollo->isVisibleTo(d));
        // The line is worth 80, above 77,47 euro, so the stamp duty is already ticked when the
        // step opens.
        EXPECT_TRUE(d->CheckBollo->isChecked());
        EXPECT_EQ(d->CheckBollo->text(), QStringLiteral("&Bollo virtuale 2,00 €"));
        // Pressed twice, so the box ends up ticked as it began and the stored value below is 2,
        // the amount in euro.
        d->CheckBollo->click(); // the user turns it off, and on again
        EXPECT_FALSE(d->CheckBollo->isChecked());
        d->CheckBollo->click();
        d->PulsanteFatto->click();
    });
    finestra().PulsanteNuovoClick();
    ASSERT_TRUE(ui.vuota());
    const Table &testata = dc().TabellaClienteInFattura;
    EXPECT_EQ(campo(testata, 0, "IVA"), QStringLiteral("0"));
    // The nature is stored both in the invoice's header and on the line itself.
    EXPECT_EQ(campo(testata, 0, "Natura"), QStringLiteral("N2.2"));
    EXPECT_EQ(campo(testata, 0, "Bollo"), QStringLiteral("2"));
    EXPECT_EQ(campo(dc().TabellaArticoliInFattura, 0, "Natura"), QStringLiteral("N2.2"));
}

TEST_F(PassiXml, IlBolloNonEPropostoFinoA7747EuroNeConIva)
{
    // Exactly 77,47 is not yet above the limit: the box is offered, because the rate is 0, but it
    // is not ticked.
    duePassi(QStringLiteral("77,47"), QStringLiteral("0"), QStringLiteral("N4"));
    attendiPasso3([](TFormInserimentoIVA *d) {
        EXPECT_TRUE(d->CheckBollo->isVisibleTo(d));
        EXPECT_FALSE(d->CheckBollo->isChecked());
        d->PulsanteFatto->click();
    });
    finestra().PulsanteNuovoClick();
    ASSERT_TRUE(ui.vuota());
    EXPECT_EQ(campo(dc().TabellaClienteInFattura, 0, "Natura"), QStringLiteral("N4"));
    EXPECT_EQ(campo(dc().TabellaClienteInFattura, 0, "Bollo"), QStringLiteral("0"));

    // At 22 % there is no nature and no stamp duty to offer.
    duePassi(QStringLiteral("100"), QStringLiteral("22"), QStringLiteral("N4"));
    attendiPasso3([](TFormInserimentoIVA *d) {
        EXPECT_FALSE(d->CheckBollo->isVisibleTo(d));
        d->PulsanteFatto->click();
    });
    finestra().PulsanteNuovoClick();
    ASSERT_TRUE(ui.vuota());
    // Empty in the header and on the line, so the hidden choice was dropped when the line was
    // taken in.
    EXPECT_EQ(campo(dc().TabellaClienteInFattura, 0, "Natura"), QString());
    EXPECT_EQ(campo(dc().TabellaArticoliInFattura, 0, "Natura"), QString());
    EXPECT_EQ(campo(dc().TabellaClienteInFattura, 0, "Bollo"), QStringLiteral("0"));
}

TEST_F(PassiXml, IlRiempimentoRapidoDelPasso1PortaIlRecapitoNellaTestata)
{
    // The customer is put straight into the register, so the wizard's first step has somebody to
    // find.
    Table &clienti = dc().TabellaClienti;
    clienti.append();
    clienti.fieldByName(QStringLiteral("Denominazione")).setAsString(QStringLiteral("Beta spa"));
    // Ten digits, one short of an Italian number; whether this is wrong depends on the country, as
    // the step below shows.
    clienti.fieldByName(QStringLiteral("PartitaIVA")).setAsString(QStringLiteral("1234567890"));
    clienti.fieldByName(QStringLiteral("CodiceDestinatario")).setAsString(QStringLiteral("ABC1234"));
    clienti.fieldByName(QStringLiteral("PEC")).setAsString(QStringLiteral("beta@pec.it"));
    clienti.fieldByName(QStringLiteral("Nazione")).setAsString(QStringLiteral("SM"));
    clienti.post();
    attendiPasso1([](TFormInserimentoCliente *d) {
        // Typing a name found in the register fills the other fields at once, before any button is
        // pressed.
        d->Denominazione->setEditText(QStringLiteral("Beta spa"));
        EXPECT_EQ(d->CodiceDestinatario->text(), QStringLiteral("ABC1234"));
        EXPECT_EQ(d->PEC->text(), QStringLiteral("beta@pec.it"));
        EXPECT_EQ(d->Nazione->text(), QStringLiteral("SM"));
        // Abroad the Italian check does not apply; in Italy the 10 digits are wrong.
        EXPECT_EQ(d->AvvisoIVA->testo(), QString());
        // Changing the country is enough to have the same number judged again: the warning appears
        // for IT and does not depend on typing the number anew.
        d->Nazione->setText(QStringLiteral("IT"));
        EXPECT_EQ(d->AvvisoIVA->testo(), QStringLiteral("Partita IVA non valida (deve avere 11 cifre)"));
        // Put back to the country of the register, which is the value expected in the stored
        // header.
        d->Nazione->setText(QStringLiteral("SM"));
        d->PulsanteAvanti->click();
    });
    attendiPasso2([](TFormInserimentoArticoli *d) {
        riempi(d, {QStringLiteral("Corso"), QString(), QStringLiteral("1"), QStringLiteral("pz"), QStringLiteral("10")});
        d->PulsanteAvanti->click();
        d->PulsanteFatto->click();
    });
    attendiPasso3([](TFormInserimentoIVA *d) { d->PulsanteFatto->click(); });
    finestra().PulsanteNuovoClick();
    ASSERT_TRUE(ui.vuota());
    const Table &testata = dc().TabellaClienteInFattura;
    // The register's delivery data have reached the invoice's own row, which is where the header's
    // values are read from here.
    EXPECT_EQ(campo(testata, 0, "CodiceDestinatario"), QStringLiteral("ABC1234"));
    EXPECT_EQ(campo(testata, 0, "PEC"), QStringLiteral("beta@pec.it"));
    EXPECT_EQ(campo(testata, 0, "Nazione"), QStringLiteral("SM"));
}

} // namespace
