#include "masterdata/TFormInserimentoDitta.h"

#include "data/TDC.h"
#include "masterdata/Comuni.h"
#include "platform/Interazione.h"
#include "platform/Posizionamento.h"
#include "platform/RapportoErrori.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace MasterData;

namespace {

// The fields of TabellaDitta in the order of campi().
const QStringList kCampi = fieldNames(TDC::campiDitta());

} // namespace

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
    PulsanteAvanti = creaPulsante(gruppo, QStringLiteral("PulsanteAvanti"), QStringLiteral("Avanti"));

    auto *g = new QGridLayout(gruppo);
    g->setVerticalSpacing(1);
    int riga = 0;
    auto aTuttaRiga = [&](const QString &etichetta, QLineEdit *edit) {
        g->addWidget(creaEtichetta(gruppo, etichetta, edit), riga++, 0, 1, 3);
        g->addWidget(edit, riga++, 0, 1, 3);
    };
    aTuttaRiga(QStringLiteral("Denominazione Ditta"), EditDenominazione);
    aTuttaRiga(QStringLiteral("Codice Fiscale"), EditCodiceFiscale);
    aTuttaRiga(QStringLiteral("Partita IVA"), EditPartitaIVA);
    aTuttaRiga(QStringLiteral("Indirizzo"), EditIndirizzo);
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
    v->addWidget(gruppo, 1);
    v->addWidget(BarraStato, 0);
    Aiuto->setFixedHeight(92);

    QWidget *ordine[] = {EditDenominazione, EditCodiceFiscale, EditPartitaIVA, EditIndirizzo, EditCitta, EditCap,
                         EditProvincia,     EditNumeroTelefono, EditNumeroFax, EditIndirizzoMail, PulsanteAvanti};
    for (size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);

    setFixedSize(274, 482);

    connect(PulsanteAvanti, &QPushButton::clicked, this, &TFormInserimentoDitta::PulsanteAvantiClick);
    new Posizionamento(this, reg, QStringLiteral("InserimentoDitta"));
}

QList<QLineEdit *> TFormInserimentoDitta::campi() const
{
    return {EditDenominazione, EditCodiceFiscale, EditPartitaIVA, EditIndirizzo, EditCitta,
            EditCap,           EditProvincia,     EditNumeroTelefono, EditNumeroFax, EditIndirizzoMail};
}

void TFormInserimentoDitta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFormInserimentoDitta::FormShow()
{
    RapportoErrori::protetto(m_ui, this, [this] {
        Table &t = m_dc.TabellaDitta;
        const QList<QLineEdit *> edit = campi();
        for (qsizetype i = 0; i < edit.size(); ++i)
            edit[i]->setText(t.fieldByName(kCampi[i]).asString());
    });
}

void TFormInserimentoDitta::PulsanteAvantiClick()
{
    Table &t = m_dc.TabellaDitta;
    const bool salvato = RapportoErrori::protetto(m_ui, this, [&] {
        t.emptyTable();
        t.append();
        postFilled(t, [&] {
            const QList<QLineEdit *> edit = campi();
            for (qsizetype i = 0; i < edit.size(); ++i)
                t.fieldByName(kCampi[i]).setAsString(edit[i]->text());
        });
        m_dc.SaveFormat.save(t, cartellaDati(m_dc) + QStringLiteral("/Ditta.DAT"));
    });
    if (!salvato)
        return;
    ConfermaChiusura = false;
    close();
}

void TFormInserimentoDitta::reject()
{
    close();
}

void TFormInserimentoDitta::closeEvent(QCloseEvent *event)
{
    if (ConfermaChiusura &&
        m_ui.messaggio(this, QStringLiteral("Attenzione!"),
                       QStringLiteral("Questa operazione annullerà l'inserimento dei dati.\nAnnullare l'inserimento?"),
                       QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    event->accept();
    if (ConfermaChiusura && parentWidget())
        parentWidget()->window()->activateWindow();
}
