// SPDX-License-Identifier: GPL-3.0-or-later
// The electronic invoice attached to the invoice mail, beside the PDF.
#include "fatturaelettronica/AmbienteFatturaElettronica.h"
#include "fatturaelettronica/FatturaElettronica.h"
#include "mail/MailFixture.h"
#include "platform/RapportoErrori.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QListWidget>

namespace {

// Sends an invoice mail through the dialog with the XML box ticked and follows the electronic
// invoice from the file on disk to the message a local SMTP server receives. The fixture completes
// the company and customer records that the format needs. One test has full data and expects the
// attachment; the other leaves the data incomplete and expects a message and no mail. Dialog and
// message handlers are registered before invia(), which sets them off.
class AllegatoXml : public MailTest
{
protected:
    // What the format needs beyond the mail fixture's invoice.
    void datiFatturaElettronica()
    {
        TDC &dc = programma->DC;
        for (auto [tabella, campi] : {std::pair{&dc.TabellaDitta, dittaTipica()},
                                      std::pair{&dc.TabellaClienteInFattura, clienteTipico()}}) {
            // Edits the existing record, so fattura() has to come first; the values are stored by
            // post().
            tabella->first();
            tabella->edit();
            // Denominazione and Numero are skipped, so those two fields keep what the record
            // already holds.
            for (auto it = campi.begin(); it != campi.end(); ++it)
                if (it.key() != QLatin1String("Denominazione") && it.key() != QLatin1String("Numero"))
                    tabella->fieldByName(it.key()).setAsString(it.value());
            tabella->post();
        }
    }
};

TEST_F(AllegatoXml, LaFatturaElettronicaArrivaAccantoAlPdfColSuoNome)
{
    ServerAiosmtpd server;
    ASSERT_NE(server.porta, 0) << str(server.errori());
    avvia();
    fattura();
    datiFatturaElettronica();
    // this-> is needed: the local variable server hides the fixture's method of that name.
    this->server(server.porta);
    confermaMail([](TFormMailTo *d) {
        EXPECT_EQ(d->CheckAllegaXml->text(), QStringLiteral("Allega anche la fattura elettronica (&XML)"));
        // The attachment is opt-in: the box starts clear.
        EXPECT_FALSE(d->CheckAllegaXml->isChecked());
        d->CheckAllegaXml->setChecked(true);
    });
    invia();
    ui.verifica();
    const QString xml = percorso(QStringLiteral("IT01234567897_00001.xml"));
    ASSERT_TRUE(QFile::exists(xml));
    EXPECT_TRUE(erroriSchema(xml).isEmpty()) << str(erroriSchema(xml));
    // The send runs on after invia() returns, so the server may be questioned only once the
    // outcome is in.
    ASSERT_TRUE(attendiEsito());
    ASSERT_EQ(server.ricevuti(), 1);
    const QJsonArray parti = server.analisi(1)[QStringLiteral("parts")].toArray();
    ASSERT_EQ(parti.size(), 3);
    const QJsonObject allegato = parti[2].toObject();
    EXPECT_EQ(str(allegato[QStringLiteral("filename")].toString()), "IT01234567897_00001.xml");
    // Decoding must give back the file byte for byte: the mail may not alter what was validated
    // above.
    EXPECT_EQ(QByteArray::fromBase64(allegato[QStringLiteral("data")].toString().toLatin1()), leggi(xml));
    // The stored progressive is the one used in the file name.
    EXPECT_EQ(str(programma->registro.leggi(QStringLiteral("Generale"), QStringLiteral("ProgressivoInvio")).toString()),
              "00001");
}

TEST_F(AllegatoXml, ConDatiMancantiNonSiaInviaNulla)
{
    // A working server is started here too, so that zero mails received means the send was stopped
    // and not that the connection failed.
    ServerAiosmtpd server;
    ASSERT_NE(server.porta, 0) << str(server.errori());
    avvia();
    fattura(); // no VAT number for the company, no address for the customer
    this->server(server.porta);
    const QStringList problemi = FatturaElettronica::problemi(programma->DC);
    // Proves the list is not empty, so the message expected below names a real problem.
    ASSERT_TRUE(problemi.contains(QStringLiteral("Manca la partita IVA della ditta")));
    confermaMail([](TFormMailTo *d) { d->CheckAllegaXml->setChecked(true); });
    ui.attendiMessaggio(RapportoErrori::conPunto(QStringLiteral("La fattura elettronica non può essere creata:\n\n- ") +
                                                 problemi.join(QStringLiteral("\n- "))));
    invia();
    ui.verifica();
    // Stopped before the PDF and the connection.
    EXPECT_FALSE(QFile::exists(finestra().percorsoPdfMail()));
    EXPECT_EQ(str(stato()), "Nessuna mail inviata");
    EXPECT_EQ(server.ricevuti(), 0);
}

} // namespace
