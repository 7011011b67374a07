// SPDX-License-Identifier: GPL-3.0-or-later
#include "summary/TFormSceltaRiepilogo.h"

#include "archive/IndiceAnno.h"
#include "modulodati/TDC.h"
#include "masterdata/Comuni.h"
#include "platform/CampoData.h"
#include "platform/Interazione.h"
#include "platform/Posizionamento.h"
#include "platform/RapportoErrori.h"
#include "platform/FormeTesto.h"

#include <algorithm>
#include <QComboBox>
#include <QShowEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

CampoData *creaData(QWidget *parent, const QString &nome)
{
    auto *d = new CampoData(parent);
    d->setObjectName(nome);
    return d;
}

} // namespace

TFormSceltaRiepilogo::TFormSceltaRiepilogo(TDC &dc, Interazione &ui, Registro &reg, const QString &cartellaProgramma,
                                           const QString &cartellaModelli, QWidget *parent)
    : QDialog(parent), m_dc(dc), m_ui(ui), m_cartellaModelli(cartellaModelli)
{
    setObjectName(QStringLiteral("FormSceltaRiepilogo"));
    setWindowTitle(QStringLiteral("Parametri riepilogo"));

    Aiuto = Anagrafiche::creaAiuto(this, {QStringLiteral(" Specificare l'anno di riferimento.  "),
                                         QStringLiteral(" Eventualmente selezionare un periodo dell'anno specifico"),
                                         QStringLiteral(" e un cliente in particolare."),
                                         QStringLiteral(" Premere il pulsante 'Riepilogo' per visualizzare l'anteprima"),
                                         QStringLiteral(" di stampa del report.")});
    Aiuto->setFixedHeight(Aiuto->fontMetrics().lineSpacing() * 5 + 12);

    auto *gruppoAnno = new QGroupBox(QStringLiteral("Riepiloga per anno"), this);
    EditAnno = new SelettoreAnno(cartellaProgramma, gruppoAnno);
    auto *righeAnno = new QHBoxLayout(gruppoAnno);
    righeAnno->addWidget(Anagrafiche::creaEtichetta(gruppoAnno, QStringLiteral("Anno"), EditAnno));
    righeAnno->addWidget(EditAnno, 1);

    auto *gruppoPeriodo = new QGroupBox(QStringLiteral("Riepiloga per periodo"), this);
    EditDa = creaData(gruppoPeriodo, QStringLiteral("EditDa"));
    EditA = creaData(gruppoPeriodo, QStringLiteral("EditA"));
    auto *righePeriodo = new QHBoxLayout(gruppoPeriodo);
    righePeriodo->addWidget(Anagrafiche::creaEtichetta(gruppoPeriodo, QStringLiteral("Da"), EditDa));
    righePeriodo->addWidget(EditDa, 1);
    righePeriodo->addSpacing(8);
    righePeriodo->addWidget(Anagrafiche::creaEtichetta(gruppoPeriodo, QStringLiteral("A"), EditA));
    righePeriodo->addWidget(EditA, 1);

    auto *gruppoCliente = new QGroupBox(QStringLiteral("Riepiloga per cliente"), this);
    EditDenominazione = new QComboBox(gruppoCliente);
    EditDenominazione->setObjectName(QStringLiteral("EditDenominazione"));
    EditDenominazione->setEditable(false);
    EditDenominazione->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    EditDenominazione->setMinimumContentsLength(20);
    auto *righeCliente = new QHBoxLayout(gruppoCliente);
    righeCliente->addWidget(Anagrafiche::creaEtichetta(gruppoCliente, QStringLiteral("Cliente"), EditDenominazione));
    righeCliente->addWidget(EditDenominazione, 1);

    PulsanteRiepilogoCliente =
        Anagrafiche::creaPulsante(this, QStringLiteral("PulsanteRiepilogoCliente"), QStringLiteral("&Riepilogo"));
    PulsanteAnnulla = Anagrafiche::creaPulsante(this, QStringLiteral("PulsanteAnnulla"), QStringLiteral("&Annulla"));
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(PulsanteRiepilogoCliente);
    pulsanti->addWidget(PulsanteAnnulla);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(6, 6, 6, 6);
    v->addWidget(Aiuto);
    v->addWidget(gruppoAnno);
    v->addWidget(gruppoPeriodo);
    v->addWidget(gruppoCliente);
    v->addLayout(pulsanti);

    setTabOrder(EditAnno, EditDa);
    setTabOrder(EditDa, EditA);
    setTabOrder(EditA, EditDenominazione);
    setTabOrder(EditDenominazione, PulsanteRiepilogoCliente);
    setTabOrder(PulsanteRiepilogoCliente, PulsanteAnnulla);

    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));

    // Commands started by the user report their own errors; the program's calls
    // (creation) let them reach the caller.
    connect(EditAnno, &QComboBox::currentIndexChanged, this,
            [this] { RapportoErrori::protetto(m_ui, this, [this] { EditAnnoChange(); }); });
    connect(EditDa, &CampoData::dateChanged, this, [this] { EditDaChange(); });
    connect(EditA, &CampoData::dateChanged, this, [this] { EditAChange(); });
    connect(PulsanteRiepilogoCliente, &QPushButton::clicked, this,
            &TFormSceltaRiepilogo::PulsanteRiepilogoClienteClick);
    connect(PulsanteAnnulla, &QPushButton::clicked, this, &TFormSceltaRiepilogo::PulsanteAnnullaClick);

    new Posizionamento(this, reg, QStringLiteral("SceltaRiepilogo"));
}

TFormSceltaRiepilogo::~TFormSceltaRiepilogo() = default;

void TFormSceltaRiepilogo::FormCreate()
{
    {
        // The selection is made here and loaded once below, not also by the signal.
        const QSignalBlocker blocca(EditAnno);
        EditAnno->selezionaAnnoCorrente();
        // A clock before the first year of the list: the latest year offered stands in.
        if (EditAnno->currentIndex() < 0 && EditAnno->count() > 0)
            EditAnno->setCurrentIndex(EditAnno->count() - 1);
    }
    EditAnnoChange();
}

int TFormSceltaRiepilogo::annoScelto() const
{
    return EditAnno->currentIndex() < 0 ? 0 : EditAnno->anno().toInt();
}

void TFormSceltaRiepilogo::EditAnnoChange()
{
    const int anno = annoScelto();
    if (anno <= 0)
        return;
    IndiceAnno::ProssimoNumeroFattura(m_dc, EditAnno->anno());
    EditDa->setDate(QDate(anno, 1, 1));
    EditA->setDate(QDate(anno, 12, 31));
    riempiClienti();
}

void TFormSceltaRiepilogo::controllaData(CampoData *campo, bool inizio)
{
    const int anno = annoScelto();
    if (anno <= 0)
        return;
    const QDate d = campo->date();
    if (d.isValid() && d.year() == anno)
        return;
    m_ui.messaggio(this, QStringLiteral("Errore"),
                   QStringLiteral("Selezionare una data compatibile con l'anno di riferimento"),
                   QMessageBox::Critical, QMessageBox::Ok);
    campo->setDate(inizio ? QDate(anno, 1, 1) : QDate(anno, 12, 31));
    m_dataRipristinata = true;
}

void TFormSceltaRiepilogo::EditDaChange() { controllaData(EditDa, true); }
void TFormSceltaRiepilogo::EditAChange() { controllaData(EditA, false); }

void TFormSceltaRiepilogo::FormActivate()
{
    // The index of the chosen year, whatever was loaded since: its customers are listed.
    // One that cannot be read is reported when the summary is built.
    if (annoScelto() > 0) {
        try {
            IndiceAnno::ProssimoNumeroFattura(m_dc, EditAnno->anno());
        } catch (const std::exception &) {
        }
    }
    riempiClienti();
    EditDenominazione->setCurrentIndex(0);
}

void TFormSceltaRiepilogo::riempiClienti()
{
    const QString scelto = EditDenominazione->currentText();
    const int indiceScelto = EditDenominazione->currentIndex();
    const auto nomiIn = [](const Table &t) {
        QStringList nomi;
        const int campo = t.fieldIndex(QStringLiteral("Denominazione"));
        if (campo >= 0)
            for (int r = 0; r < t.rowCount(); ++r)
                nomi << valueText(t.fields()[campo], t.rowAt(r)[size_t(campo)]);
        return nomi;
    };
    QStringList nomi;
    nomi << Riepilogo::kTuttiIClienti;
    const QStringList registro = nomiIn(m_dc.TabellaClienti);
    nomi << registro;
    // A year's index names the same customers thousands of times: each name is looked up
    // once in a set, not compared with every name of the register.
    QSet<QString> visti(registro.cbegin(), registro.cend());
    QStringList altri;
    // The index's names once each, worked out once for each content of the index.
    const Riepilogo::ClientiIndice *clienti = Riepilogo::clientiIndice(m_dc);
    for (const QString &nome : clienti ? clienti->nomi : nomiIn(m_dc.TabellaFatture))
        if (!nome.isEmpty() && !visti.contains(nome)) {
            visti.insert(nome);
            altri << nome;
        }
    std::sort(altri.begin(), altri.end(), [](const QString &a, const QString &b) {
        return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
    });
    nomi << altri;
    const QSignalBlocker blocca(EditDenominazione);
    EditDenominazione->clear();
    EditDenominazione->addItems(nomi);
    // The same entry when it is still there (the register's own "Tutti i clienti" too).
    if (indiceScelto >= 0 && indiceScelto < nomi.size() && nomi[indiceScelto] == scelto)
        EditDenominazione->setCurrentIndex(indiceScelto);
    else
        EditDenominazione->setCurrentIndex(std::max(0, int(nomi.indexOf(scelto))));
}

void TFormSceltaRiepilogo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Each showing activates the dialog: it opens on "Tutti i clienti" and the register as it is now.
    if (!event->spontaneous())
        FormActivate();
}

void TFormSceltaRiepilogo::PulsanteRiepilogoClienteClick()
{
    // The period is the one the user sees: a date that cannot be read stays to be mended,
    // and one just put back into the year is shown before it is used.
    m_dataRipristinata = false;
    for (CampoData *campo : {EditDa, EditA}) {
        if (!campo->leggiTesto() || m_dataRipristinata) {
            campo->setFocus();
            return;
        }
    }
    RapportoErrori::protetto(m_ui, this, [this] {
        // Another command may have loaded another year since this one was chosen.
        IndiceAnno::ProssimoNumeroFattura(m_dc, EditAnno->anno());
        if (EditDenominazione->currentText() == Riepilogo::kTuttiIClienti)
            RiepilogoPeriodo();
        else
            RiepilogoCliente();
    });
}

void TFormSceltaRiepilogo::RiepilogoPeriodo()
{
    if (apriAnteprimaPeriodo) {
        // The preview fills the summary table itself, after its first page is seen.
        apriAnteprimaPeriodo(m_cartellaModelli + Riepilogo::kModello, EditDa->date(), EditA->date());
        reject();
        return;
    }
    Riepilogo::RiepilogoPeriodo(m_dc, EditDa->date(), EditA->date());
    mostraRiepilogo();
}

void TFormSceltaRiepilogo::RiepilogoCliente()
{
    Riepilogo::RiepilogoCliente(m_dc, EditDenominazione->currentText(), EditDa->date(), EditA->date());
    mostraRiepilogo();
}

void TFormSceltaRiepilogo::mostraRiepilogo()
{
    if (apriAnteprima)
        apriAnteprima(m_cartellaModelli + Riepilogo::kModello);
    reject();
}

void TFormSceltaRiepilogo::PulsanteAnnullaClick() { reject(); }

Riepilogo::Valori TFormSceltaRiepilogo::valori() const
{
    Riepilogo::Valori v;
    v.anno = EditAnno->anno();
    v.cliente = EditDenominazione->currentText();
    v.da = EditDa->date();
    v.a = EditA->date();
    return v;
}
