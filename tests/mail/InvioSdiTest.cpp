// SPDX-License-Identifier: GPL-3.0-or-later
// The electronic invoice sent to the exchange system by certified mail, and its receipts
// matched back to the invoice in the load dialog.
#include "archive/IndiceAnno.h"
#include "archive/ModuloArchivio.h"
#include "archive/TFormCaricaFattura.h"
#include "fatturaelettronica/AmbienteFatturaElettronica.h"
#include "fatturaelettronica/InviiSdi.h"
#include "mail/MailFixture.h"
#include "mail/ServerScriptato.h"
#include "mail/ModuloPec.h"
#include "mail/TFormServerPec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QTableView>
#include <QToolButton>

namespace {

// The name the file gets on the first send, when ProgressivoInvio reaches 00001. The receipt
// fixtures begin with the same stem, IT01234567897_00001, so this constant, the number expected in
// the settings and the fixture names have to change together.
const QString kFile = QStringLiteral("IT01234567897_00001.xml");
const QString kMittente = QStringLiteral("fatture@pec.rossi.example");
const QString kSdi = QStringLiteral("sdi01@pec.fatturapa.it");

// Adds to the mail fixture a certified-mail account, a keychain held in memory and access to the
// load dialog. The helpers build on each other: the program must be started before the invoice,
// its extra data or the account can be set, since they all work through `programma`. The
// ui.attendi... calls queue answers to dialogs that open while a command runs, so they come before
// the trigger, and ui.verifica() follows it.
class InvioSdi : public MailTest
{
protected:
    ModuloPec &pec() { return *programma->Pec; }

    Velbora &avviaConPortachiavi()
    {
        avvia();
        auto p = std::make_unique<PortachiaviMemoria>();
        p->disponibile = true;
        // The raw pointer is taken before the move, because `p` is empty afterwards. The module
        // owns the keychain from then on; tests use this pointer only to look at the entries or
        // add some.
        portachiaviPec = p.get();
        pec().portachiavi = std::move(p);
        return *programma;
    }

    // What the format needs beyond the mail fixture's invoice.
    void datiFatturaElettronica()
    {
        TDC &dc = programma->DC;
        // Each table is paired with the typical values for its record. The braced list compiles
        // only while both pairs have the same type, so dittaTipica() and clienteTipico() must
        // return the same kind of map.
        for (auto [tabella, campi] : {std::pair{&dc.TabellaDitta, dittaTipica()},
                                      std::pair{&dc.TabellaClienteInFattura, clienteTipico()}}) {
            tabella->first();
            tabella->edit();
            // Denominazione and Numero keep what fattura() put there: other helpers and expected
            // texts rely on invoice 12 of "Alfa snc", and overwriting the names would break the
            // match.
            for (auto it = campi.begin(); it != campi.end(); ++it)
                if (it.key() != QLatin1String("Denominazione") && it.key() != QLatin1String("Numero"))
                    tabella->fieldByName(it.key()).setAsString(it.value());
            tabella->post();
        }
    }

    // The program started on an invoice with what the format needs, the account set for a
    // server on `porta`.
    void prontaPerInvio(quint16 porta)
    {
        // The order matters: the program has to exist before the invoice is filled in, and the
        // typical data goes over the records that fattura() leaves. The account comes last and
        // needs only the running program.
        avviaConPortachiavi();
        fattura();
        datiFatturaElettronica();
        conto(porta);
    }

    // The account set straight, without the dialog.
    void conto(quint16 porta)
    {
        pec().Conto.host = QStringLiteral("127.0.0.1");
        pec().Conto.porta = QString::number(porta);
        // No encryption, an empty user name and false for the last member, so no login takes
        // place. A test that needs one replaces this value after prontaPerInvio(), as
        // PasswordSbagliata does; doing it earlier would be undone here.
        pec().Conto.accesso = {ClientSmtp::Sicurezza::Nessuna, {}, false};
        pec().Conto.mittente = kMittente;
        pec().Conto.indirizzoSdi = kSdi;
    }

    // The question already names the file, although nothing has been written at that point:
    // SenzaConfermaNienteParte checks that answering No leaves neither the folder nor a used
    // number. The text is compared as it stands, line breaks included.
    QString conferma() const
    {
        return QStringLiteral("Inviare allo SdI la fattura elettronica?\n\nFile: %1\nDestinatario: %2\nMittente: %3")
            .arg(kFile, kSdi, kMittente);
    }
    // Returns once the dialogs are answered, while the conversation with the server is still to
    // run; tests that expect a send call attendiEsito() before looking at its result. The action
    // is found by object name, so renaming it in the window breaks this call.
    void inviaSdi() { finestra().findChild<QAction *>(QStringLiteral("InviaSdi1"))->trigger(); }

    // Imports a receipt of tests/fixtures/sdi, copied first where a user would save it.
    void importa(const QString &nome, const QString &atteso)
    {
        const QString copia = ricevute.filePath(nome);
        // QFile::copy does not overwrite, so a copy left by an earlier import of the same receipt
        // in this test would make it fail.
        QFile::remove(copia);
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELBORA_SOURCE_DIR "/tests/fixtures/sdi/") + nome, copia));
        // The file choice and the message that follows are both queued before the trigger, since
        // they are answered while the command runs. A failed ASSERT above leaves only this helper,
        // not the test that called it.
        ui.attendiFileDaAprire(copia);
        ui.attendiMessaggio(atteso);
        finestra().findChild<QAction *>(QStringLiteral("ImportaRicevutaSdi1"))->trigger();
        ui.verifica();
    }

    // The index of 2024 with the fixture's invoice, as a commit leaves it.
    void indice()
    {
        // Written straight to disk, without going through a commit. Number, date and name must
        // agree with the fixture's invoice, and the year in the file name with the date;
        // colonnaSdi() needs this file to have a row to show.
        Table t(QStringLiteral("Elenco"));
        t.setFields(TDC::campiFatture());
        metti(t, {{"Fattura", 12}, {"Data", QDate(2024, 3, 5)}, {"Denominazione", "Alfa snc"},
                  {"ImportoTotale", 50.0}, {"IVA", 22.0}, {"Ritenuta", 0.0}, {"Acconto", 0.0}});
        QDir().mkpath(percorso(QStringLiteral("Data")));
        t.saveToFile(percorso(QStringLiteral("Data/Elenco2024.DAT")));
    }

    // The "SdI" column of the load dialog for the fixture's invoice.
    QString colonnaSdi()
    {
        // Opens the dialog's data by calling its handlers directly: show, choose the year, then
        // reload for that year. It reads row 0, which is enough because indice() writes a single
        // invoice.
        TFormCaricaFattura &d = *programma->Archivio->FormCaricaFattura;
        d.FormShow();
        d.EditAnno->impostaAnno(QStringLiteral("2024"));
        d.EditAnnoChange();
        QAbstractItemModel *m = d.Griglia->model();
        // The column is looked up by its header, so its position may change. A hidden one counts
        // as absent, and the text returned then makes the caller's comparison fail with a readable
        // reason.
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == QLatin1String("SdI") && !d.Griglia->isColumnHidden(c))
                return m->index(0, c).data().toString();
        return QStringLiteral("<nessuna colonna SdI>");
    }

    // Uses the program's own date format, so the expected messages follow it instead of fixing one
    // notation.
    static QString data(const QDate &d) { return FormeTesto::scriviData(d); }

    QString importata(const QString &stato) const
    {
        return QStringLiteral("Ricevuta importata: la fattura 12 del %1 (file %2) risulta \"%3\".")
            .arg(data(QDate(2024, 3, 5)), kFile, stato);
    }

    // Kept apart from the program's folder, so that a receipt found under FattureElettroniche
    // after an import was put there by the program and not by the test.
    QTemporaryDir ricevute;
    // Not owned, and null until avviaConPortachiavi() has run; it is valid only as long as the
    // module keeps that keychain.
    PortachiaviMemoria *portachiaviPec = nullptr;
};

// The whole path: the account typed in its dialog (the password to the keychain), one
// message to a real server with the kept file as its only attachment, and a receipt that
// marks the invoice in the load dialog.
TEST_F(InvioSdi, UnMessaggioColFileConservatoEPoiLaRicevuta)
{
    ServerAiosmtpd server({QStringLiteral("--utente"), QStringLiteral("fatture@pec.rossi.example"),
                           QStringLiteral("--password"), QStringLiteral("segreta")});
    ASSERT_NE(server.porta, 0) << str(server.errori());
    avviaConPortachiavi();
    fattura();
    datiFatturaElettronica();

    // This runs later, inside the trigger below, while the dialog is open. The first three checks
    // are the values offered before anything is typed; the port is typed after the security is
    // chosen, so the test server's port is the last value written.
    ui.attendiDialogo<TFormServerPec>([&](TFormServerPec *d) {
        EXPECT_EQ(str(d->EditIndirizzoSdi->text()), "sdi01@pec.fatturapa.it");
        EXPECT_EQ(str(d->ComboSicurezza->currentText()), "SSL/TLS");
        EXPECT_EQ(str(d->EditPort->text()), "465");
        d->EditHost->setText(QStringLiteral("127.0.0.1"));
        d->ComboSicurezza->setCurrentIndex(d->ComboSicurezza->findText(QStringLiteral("Nessuna")));
        d->EditPort->setText(QString::number(server.porta));
        d->EditUtente->setText(kMittente);
        d->EditPassword->setText(QStringLiteral("segreta"));
        d->CheckMemorizzaPassword->setChecked(true);
        d->EditMittente->setText(kMittente);
        d->PulsanteConferma->click();
    });
    finestra().findChild<QAction *>(QStringLiteral("ServerPEC1"))->trigger();
    ui.verifica();
    EXPECT_EQ(str(valore("PecHost")), "127.0.0.1");
    EXPECT_EQ(str(valore("PecMittente")), str(kMittente));
    EXPECT_EQ(str(valore("PecIndirizzoSdi")), str(kSdi));
    for (const QVariant &v : reg.valori)
        EXPECT_NE(v.toString(), QStringLiteral("segreta")) << "the password never goes to the settings";
    EXPECT_EQ(str(portachiaviPec->voci.value(QStringLiteral("pec:fatture@pec.rossi.example@127.0.0.1"))), "segreta");

    ui.attendiMessaggio(conferma(), QMessageBox::Yes);
    inviaSdi();
    ui.verifica();
    ASSERT_TRUE(attendiEsito());
    EXPECT_EQ(str(luce()), "verde") << str(stato());
    EXPECT_EQ(str(stato()), "Fattura elettronica inviata allo SdI (PEC)");

    const QByteArray conservato = leggi(percorso(QStringLiteral("FattureElettroniche/") + kFile));
    ASSERT_FALSE(conservato.isEmpty());
    EXPECT_TRUE(erroriSchema(percorso(QStringLiteral("FattureElettroniche/") + kFile)).isEmpty());
    ASSERT_EQ(server.ricevuti(), 1);
    const QJsonObject m = server.analisi(1);
    const QJsonObject busta = m[QStringLiteral("envelope")].toObject();
    EXPECT_EQ(str(busta[QStringLiteral("mail_from")].toString()), str(kMittente));
    EXPECT_EQ(busta[QStringLiteral("rcpt_tos")].toArray(), QJsonArray{kSdi});
    EXPECT_TRUE(busta[QStringLiteral("authenticated")].toBool());
    // Exactly one attachment: the kept file, byte for byte.
    QStringList allegati;
    // Parts without a file name, such as the message text, are passed over. Collecting the names
    // in a list and comparing it whole catches a missing attachment as well as a second one.
    for (const QJsonValue &p : m[QStringLiteral("parts")].toArray()) {
        const QJsonObject parte = p.toObject();
        if (parte.contains(QStringLiteral("filename"))) {
            allegati << parte[QStringLiteral("filename")].toString();
            EXPECT_EQ(QByteArray::fromBase64(parte[QStringLiteral("data")].toString().toLatin1()), conservato);
        }
    }
    EXPECT_EQ(allegati, QStringList{kFile});
    EXPECT_EQ(str(valore("ProgressivoInvio")), "00001");

    // A separate archive object opened on the program's folder, so the state is checked as it can
    // be read back from there. The path is passed with its final slash.
    const InviiSdi::Archivio archivio(dir.path() + u'/');
    const auto invio = archivio.ultimoInvio(12, 2024);
    ASSERT_TRUE(invio);
    EXPECT_EQ(str(invio->stato), "Inviata");
    EXPECT_EQ(invio->dataInvio, QDate::currentDate());
    EXPECT_EQ(str(invio->nomeFile), str(kFile));

    indice();
    EXPECT_EQ(str(colonnaSdi()), "Inviata");
    importa(QStringLiteral("IT01234567897_00001_RC_001.xml"), importata(QStringLiteral("Consegnata")));
    EXPECT_EQ(str(colonnaSdi()), "Consegnata");
    EXPECT_TRUE(QFile::exists(percorso(QStringLiteral("FattureElettroniche/IT01234567897_00001_RC_001.xml"))));

    // Sending it again would be rejected as a duplicate: asked first.
    ui.attendiMessaggio(QStringLiteral("La fattura 12 del %1 è già stata inviata allo SdI (file %2, stato "
                                       "\"Consegnata\").\nUn nuovo invio sarebbe scartato come fattura duplicata.\n"
                                       "Inviarla comunque?")
                            .arg(data(QDate(2024, 3, 5)), kFile),
                        QMessageBox::No);
    inviaSdi();
    ui.verifica();
    EXPECT_EQ(server.ricevuti(), 1);
}

// A refused send leaves the kept file and its row as not sent, and says why.
TEST_F(InvioSdi, UnInvioRifiutatoRestaNonInviato)
{
    // A login is required and none is given: the server refuses MAIL FROM.
    ServerAiosmtpd server({QStringLiteral("--utente"), QStringLiteral("x"), QStringLiteral("--password"),
                           QStringLiteral("y")});
    ASSERT_NE(server.porta, 0) << str(server.errori());
    prontaPerInvio(server.porta);
    ui.attendiMessaggio(conferma(), QMessageBox::Yes);
    inviaSdi();
    ui.verifica();
    ASSERT_TRUE(attendiEsito());
    EXPECT_EQ(str(luce()), "rosso");
    EXPECT_EQ(str(primaRiga()), "Impossibile inviare la fattura al server PEC: la fattura non è stata inviata allo SdI");
    // 530 is the SMTP reply for "authentication required", so the refusal comes from the missing
    // login and not from a failed connection.
    EXPECT_TRUE(secondaRiga().startsWith(QStringLiteral("530"))) << str(secondaRiga());
    EXPECT_EQ(server.ricevuti(), 0);
    const auto invio = InviiSdi::Archivio(dir.path() + u'/').ultimoInvio(12, 2024);
    ASSERT_TRUE(invio);
    EXPECT_EQ(str(invio->stato), "Non inviata");
    indice();
    EXPECT_EQ(str(colonnaSdi()), "Non inviata");
}

// Quitting while the message to the exchange system goes out asks first, as for a mail.
TEST_F(InvioSdi, UscireDuranteLInvioChiedePrima)
{
    ServerScriptato muto({ServerScriptato::Silenzio});
    prontaPerInvio(muto.porta());
    // The peer never greets, so this limit is what ends the send. It has to leave time for the
    // quit question below and still expire before attendiEsito() gives up; the wait for the
    // greeting, 60000 against 1500, cannot come first.
    pec().PecClient->limiteSilenzio = 1500;
    pec().PecClient->attesaSaluto = 60000; // no TLS question to this peer
    ui.attendiMessaggio(conferma(), QMessageBox::Yes);
    inviaSdi();
    ui.verifica();
    // Quitting is tried only once the server has seen the connection, so the question is asked
    // with a send really under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return muto.connessioni == 1; }, 5000));
    EXPECT_TRUE(pec().invioInCorso());
    ui.attendiMessaggio(QStringLiteral("È in corso l'invio di una mail: uscire comunque?"), QMessageBox::No);
    finestra().Esci->click();
    ui.verifica();
    EXPECT_TRUE(finestra().isVisible());
    ASSERT_TRUE(attendiEsito());
    EXPECT_FALSE(pec().invioInCorso());
}

// A wrong password kept in the keychain: the failure names the fix.
TEST_F(InvioSdi, PasswordSbagliata)
{
    ServerAiosmtpd server({QStringLiteral("--utente"), QStringLiteral("x"), QStringLiteral("--password"),
                           QStringLiteral("y")});
    ASSERT_NE(server.porta, 0) << str(server.errori());
    prontaPerInvio(server.porta);
    // Set after prontaPerInvio(), which writes an account without a user. The keychain holds "z"
    // while the server wants "y", so the login is tried and refused.
    pec().Conto.accesso = {ClientSmtp::Sicurezza::Nessuna, QStringLiteral("x"), true};
    portachiaviPec->voci.insert(QStringLiteral("pec:x@127.0.0.1"), QStringLiteral("z"));
    ui.attendiMessaggio(conferma(), QMessageBox::Yes);
    inviaSdi();
    ui.verifica();
    ASSERT_TRUE(attendiEsito());
    EXPECT_EQ(str(luce()), "rosso");
    EXPECT_EQ(str(primaRiga()), "Autenticazione sul server PEC non riuscita: controllare nome utente e password "
                                "(Impostazioni > Server PEC).");
    EXPECT_EQ(server.ricevuti(), 0);
    EXPECT_FALSE(stato().contains(QStringLiteral("z\n")));
}

// Declining the confirmation, or missing data of the invoice, sends and keeps nothing.
TEST_F(InvioSdi, SenzaConfermaNienteParte)
{
    ServerAiosmtpd server;
    ASSERT_NE(server.porta, 0) << str(server.errori());
    prontaPerInvio(server.porta);
    ui.attendiMessaggio(conferma(), QMessageBox::No);
    inviaSdi();
    ui.verifica();
    // Neither the folder nor the number exists: a refused confirmation uses up no file name, and
    // the next send still starts from the first one.
    EXPECT_FALSE(QFileInfo::exists(percorso(QStringLiteral("FattureElettroniche"))));
    EXPECT_EQ(str(valore("ProgressivoInvio")), "<manca>");
    EXPECT_EQ(str(stato()), "Nessuna mail inviata");
    // Keeps the event loop running for a moment, so that a message sent by mistake would have time
    // to arrive before the count is checked.
    QTest::qWait(200);
    EXPECT_EQ(server.ricevuti(), 0);
}

// With no account the command offers the dialog; an address that is not one is refused there.
TEST_F(InvioSdi, SenzaContoSiApreLaFinestraPec)
{
    avviaConPortachiavi();
    fattura();
    ui.attendiMessaggio(QStringLiteral("Prima di poter inviare allo SdI è necessario impostare i dati della casella "
                                       "PEC.\nSi desidera impostare ora tali parametri?"),
                        QMessageBox::Yes);
    // The second expectation is queued from inside the handler because the message appears on the
    // click on Conferma, with the dialog still open. The dialog must then be cancelled, or the
    // command that opened it would not return.
    ui.attendiDialogo<TFormServerPec>([this](TFormServerPec *d) {
        d->EditHost->setText(QStringLiteral("smtps.pec.example"));
        d->EditMittente->setText(kMittente);
        d->EditIndirizzoSdi->setText(QStringLiteral("sdi01@pec.fatturapa.it, altro@pec.it"));
        ui.attendiMessaggio(QStringLiteral("L'indirizzo PEC dello SdI deve essere un solo indirizzo, come "
                                           "\"sdi01@pec.fatturapa.it\"."));
        d->PulsanteConferma->click();
        EXPECT_NE(d->result(), QDialog::Accepted);
        d->PulsanteAnnulla->click();
    });
    inviaSdi();
    ui.verifica();
    // The host typed was acceptable, yet it is not stored either: one refused field keeps the
    // whole account out of the settings.
    EXPECT_EQ(str(valore("PecHost")), "<manca>");
}

// Receipts imported out of order, a rejection with its errors shown on request in the load
// dialog, and files that are not receipts of a file sent.
TEST_F(InvioSdi, RicevuteScartoEFileEstranei)
{
    avviaConPortachiavi();
    fattura();
    {
        // Stands in for a real send: the file is first tied to invoice 12, then marked as sent on
        // 6 March. The block ends the archive object before the program reads the same data.
        InviiSdi::Archivio a(dir.path() + u'/');
        a.registraFile(kFile, "<x/>", 12, QDate(2024, 3, 5), QStringLiteral("Alfa snc"));
        a.registraInvio(kFile, QDate(2024, 3, 6));
    }
    indice();
    const QString scarto = importata(QStringLiteral("Scartata")) +
                           QStringLiteral("\n\nLo SdI ha scartato il file per questi motivi:\n"
                                          "- Fattura duplicata (codice 00404)\n"
                                          "- 1.4.1.1.2 IdCodice non valido : 01234567890 (codice 00305)\n\n"
                                          "Correggere la fattura e inviarla di nuovo allo SdI: il nuovo file avrà "
                                          "un nuovo nome.");
    importa(QStringLiteral("IT01234567897_00001_NS_001.xml"), scarto);
    EXPECT_EQ(str(colonnaSdi()), "Scartata");
    // A delivery receipt cannot take a rejection back.
    importa(QStringLiteral("IT01234567897_00001_RC_001.xml"),
            importata(QStringLiteral("Scartata")) +
                QStringLiteral("\nLa ricevuta (Consegnata) è precedente a un'altra già importata."));
    EXPECT_EQ(str(colonnaSdi()), "Scartata");

    TFormCaricaFattura &d = *programma->Archivio->FormCaricaFattura;
    // Called for its effect only; the value returned is not needed.
    colonnaSdi(); // the dialog shown on 2024
    // The last receipt is still the rejection, although the delivery receipt was imported after
    // it: a receipt that comes too late changes neither the state nor this line.
    ui.attendiMessaggio(QStringLiteral("La fattura 12 del %1 (file %2) risulta \"Scartata\".\nInviata il %3.\n"
                                       "Ultima ricevuta: IT01234567897_00001_NS_001.xml del %4.\n\n"
                                       "Lo SdI ha scartato il file per questi motivi:\n"
                                       "- Fattura duplicata (codice 00404)\n"
                                       "- 1.4.1.1.2 IdCodice non valido : 01234567890 (codice 00305)\n\n"
                                       "Correggere la fattura e inviarla di nuovo allo SdI: il nuovo file avrà un "
                                       "nuovo nome.")
                            .arg(data(QDate(2024, 3, 5)), kFile, data(QDate(2024, 3, 6)), data(QDate(2024, 3, 6))));
    d.PulsanteEsitoSdi->click();
    ui.verifica();

    // A receipt for a file this program did not send.
    QFile estranea(ricevute.filePath(QStringLiteral("IT01234567897_00009_RC_001.xml")));
    ASSERT_TRUE(estranea.open(QIODevice::WriteOnly));
    // The fixture with the file it refers to changed from 00001 to 00009, inside the text as well
    // as in the receipt's own name. The message names both, and the program finds no send for the
    // second.
    estranea.write(leggi(QStringLiteral(VELBORA_SOURCE_DIR "/tests/fixtures/sdi/IT01234567897_00001_RC_001.xml"))
                       .replace("IT01234567897_00001.xml", "IT01234567897_00009.xml"));
    estranea.close();
    ui.attendiFileDaAprire(estranea.fileName());
    ui.attendiMessaggio(QStringLiteral("Il file IT01234567897_00009_RC_001.xml non può essere importato.\n"
                                       "La ricevuta riguarda il file IT01234567897_00009.xml, che non risulta inviato "
                                       "allo SdI da questo programma."));
    finestra().findChild<QAction *>(QStringLiteral("ImportaRicevutaSdi1"))->trigger();
    ui.verifica();

    // Not a receipt at all: the invoice file itself.
    const QString fattura = ricevute.filePath(kFile);
    QFile f(fattura);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\"?><FatturaElettronica/>");
    f.close();
    ui.attendiFileDaAprire(fattura);
    // Matched as a regular expression, hence the escaped dot in the file name; the ending is left
    // open so that the explanation may vary.
    ui.attendiMessaggioCome(QStringLiteral("Il file IT01234567897_00001\\.xml non può essere importato: il file non è "
                                           "una ricevuta dello SdI .*"));
    finestra().findChild<QAction *>(QStringLiteral("ImportaRicevutaSdi1"))->trigger();
    ui.verifica();
    // Neither of the two files refused above has touched the state of the invoice.
    EXPECT_EQ(str(colonnaSdi()), "Scartata");
}

} // namespace
