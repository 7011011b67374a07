// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard/TFormInserimentoIVA.h"

#include "archive/FattureOrfane.h"
#include "archive/IndiceAnno.h"
#include "modulodati/Documenti.h"
#include "modulodati/TDC.h"
#include "document/FatturaMostrata.h"
#include "fatturaelettronica/FatturaElettronica.h"
#include "masterdata/Comuni.h"
#include "platform/FileAtomico.h"
#include "platform/Riservatezza.h"
#include "platform/Impostazioni.h"
#include "platform/Interazione.h"
#include "platform/Posizionamento.h"
#include "platform/RapportoErrori.h"
#include "platform/FormeTesto.h"
#include "wizard/AliquoteIVA.h"
#include "wizard/FileFattura.h"
#include "wizard/Importi.h"
#include "wizard/PassiComuni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <limits>
#include <vector>

using namespace Anagrafiche;

namespace {

const QString kModelloMancante = QStringLiteral("Impossibile trovare il file di report della fattura.");

// True when the two paths name one file: names that differ only in case do so on a
// file system that ignores case, and removing the "old" one would remove the new.
bool stessoFile(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    if (a.compare(b, Qt::CaseInsensitive) != 0)
        return false;
    const QFileInfo fa(a), fb(b);
    const QStringList elenco = fa.dir().entryList(QDir::Files);
    return !(elenco.contains(fa.fileName()) && elenco.contains(fb.fileName()));
}

// The files a commit writes, with what they held before, so that a commit that fails
// half way can put every one of them back.
class RipristinoFile
{
public:
    void salva(const TableStreamFormat &formato, const Table &tabella, const QString &percorso)
    {
        QFile f(percorso);
        Prima prima{percorso, f.open(QIODevice::ReadOnly), {}};
        if (prima.esisteva)
            prima.byte = f.readAll();
        f.close();
        formato.save(tabella, percorso);
        m_scritti.push_back(std::move(prima));
    }
    void annulla()
    {
        for (auto it = m_scritti.rbegin(); it != m_scritti.rend(); ++it) {
            if (!it->esisteva) {
                QFile::remove(it->percorso);
                continue;
            }
            FileAtomico f(it->percorso);
            if (f.apri()) {
                f.write(it->byte);
                f.conferma();
            }
        }
        m_scritti.clear();
    }

private:
    struct Prima
    {
        QString percorso;
        bool esisteva;
        QByteArray byte;
    };
    std::vector<Prima> m_scritti;
};

} // namespace

// --- CampoNumero ----------------------------------------------------------

CampoNumero::CampoNumero(QWidget *parent) : QDoubleSpinBox(parent)
{
    setDecimals(2);
    setRange(-999999999999.99, 999999999999.99);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

QString CampoNumero::textFromValue(double value) const
{
    return FormeTesto::scriviNumero(FormeTesto::arrotonda(value, 2));
}

namespace {

// A percentage reads as an amount does ("1.234,5"), and may end in "%".
std::optional<double> leggiNumero(const QString &text)
{
    QString t = text.trimmed();
    if (t.endsWith(u'%'))
        t.chop(1);
    const auto semplice = FormeTesto::testoImportoSemplice(t);
    return semplice ? FormeTesto::leggiNumero(*semplice) : std::nullopt;
}

} // namespace

double CampoNumero::valueFromText(const QString &text) const
{
    return FormeTesto::arrotonda(leggiNumero(text).value_or(0), 2);
}

QValidator::State CampoNumero::validate(QString &text, int &) const
{
    if (const auto v = leggiNumero(text))
        return *v >= minimum() && *v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    const QChar separatore = FormeTesto::separatoreDecimale();
    const QString gruppo = FormeTesto::locale().groupSeparator();
    for (const QChar c : text)
        if (!c.isDigit() && c != separatore && !gruppo.contains(c) && c != u'-' && c != u'+' && c != u'e' && c != u'E' &&
            !c.isSpace() && c != u'€' && c != u'%')
            return QValidator::Invalid;
    return QValidator::Intermediate;
}

void CampoNumero::fixup(QString &text) const
{
    if (!leggiNumero(text))
        text = textFromValue(value());
}

// --- TFormInserimentoIVA -------------------------------------------------------------

TFormInserimentoIVA::TFormInserimentoIVA(const Passi::Servizi &servizi, QWidget *parent)
    : Passo(servizi, parent)
{
    setObjectName(QStringLiteral("FormInserimentoIVA"));
    setWindowTitle(QStringLiteral("Passo 3: Informazioni generali"));

    Aiuto = creaAiuto(this, {QStringLiteral(" Le aliquote IVA sono indicate riga per riga. Se si "),
                             QStringLiteral(" desidera una percentuale di ritenuta d'acconto sull'importo"),
                             QStringLiteral(" totale, digitarla nella casella sottostante e premere"),
                             QStringLiteral(" il pulsante 'Fatto'."),
                             QStringLiteral(" E' possibile aggiungere un commento alla fattura, "),
                             QStringLiteral(" compilando il campo 'Commenti': il testo sarà "),
                             QStringLiteral(" riportato sulla fattura."), QString(), QString()});

    auto *gruppo = new QWidget(this);
    EditData = new CampoData(gruppo);
    EditData->setObjectName(QStringLiteral("EditData"));
    EditRitenuta = new CampoNumero(gruppo);
    EditRitenuta->setObjectName(QStringLiteral("EditRitenuta"));
    EditRitenuta->setValue(0);
    CheckBollo = new QCheckBox(QStringLiteral("&Bollo virtuale 2,00 €"), gruppo);
    CheckBollo->setObjectName(QStringLiteral("CheckBollo"));
    CheckContributo = new QCheckBox(gruppo);
    CheckContributo->setObjectName(QStringLiteral("CheckContributo"));
    CheckContributo->setChecked(true);
    EditCommenti = new QPlainTextEdit(gruppo);
    EditCommenti->setObjectName(QStringLiteral("EditCommenti"));
    EditCommenti->setTabChangesFocus(true);
    limitaAlCampo(EditCommenti, TDC::campiClienteInFattura(), QStringLiteral("Commenti"));
    PulsanteIndietro = creaPulsante(this, QStringLiteral("PulsanteIndietro"), QStringLiteral("&Indietro"));
    PulsanteFatto = creaPulsante(this, QStringLiteral("PulsanteFatto"), QStringLiteral("&Fatto"));

    auto *g = new QGridLayout(gruppo);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(1);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Data emissione fattura"), EditData), 0, 0);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Percentuale Ritenuta"), EditRitenuta), 0, 1);
    g->addWidget(EditData, 1, 0);
    g->addWidget(EditRitenuta, 1, 1);
    g->addWidget(CheckBollo, 3, 0, 1, 3);
    g->addWidget(CheckContributo, 2, 0, 1, 3);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Commenti"), EditCommenti), 4, 0, 1, 3);
    g->addWidget(EditCommenti, 5, 0, 1, 3);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(PulsanteIndietro);
    pulsanti->addWidget(PulsanteFatto);
    g->addLayout(pulsanti, 6, 0, 1, 3);

    BarraStato = Passi::creaBarraStato(this, QString(), nullptr);

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 0);
    v->addWidget(Aiuto, 0);
    v->addWidget(gruppo, 1);
    v->addWidget(BarraStato, 0);
    Aiuto->setFixedHeight(120);

    QWidget *ordine[] = {EditData,     EditRitenuta,     CheckContributo, CheckBollo,
                         EditCommenti, PulsanteIndietro, PulsanteFatto};
    for (size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);

    setFixedSize(QSize(400, 330).expandedTo(sizeHint()));

    new Posizionamento(this, m_servizi.registro, QStringLiteral("InserimentoIVA"));

    FormCreate();
    // A typed date counts once it has been read, when the field is left.
    connect(EditData, &CampoData::dateChanged, this, &TFormInserimentoIVA::EditDataChange);
    connect(PulsanteIndietro, &QPushButton::clicked, this, &TFormInserimentoIVA::IndietroClick);
    connect(PulsanteFatto, &QPushButton::clicked, this, &TFormInserimentoIVA::FattoClick);
    connect(CheckBollo, &QCheckBox::clicked, this, [this] { m_bolloScelto = true; });
    aggiornaBollo();
    aggiornaContributo();
}

void TFormInserimentoIVA::aggiornaContributo()
{
    CheckContributo->setVisible(m_cassa.aliquota > 0);
    if (m_cassa.aliquota <= 0)
        return;
    const AliquoteIVA::Riepilogo r = AliquoteIVA::calcola(m_servizi.DC.TabellaArticoliInFattura, 0, QString(), m_cassa);
    CheckContributo->setText(QStringLiteral("&%1: %2").arg(AliquoteIVA::descrizioneContributo(m_cassa),
                                                          FormeTesto::scriviFissoRaggruppato(r.contributo.valore(), 2)));
}

void TFormInserimentoIVA::aggiornaBollo()
{
    // The lines may have changed since the last showing (Indietro to step 2).
    const AliquoteIVA::Riepilogo r =
        AliquoteIVA::dellaFattura(m_servizi.DC.TabellaClienteInFattura, m_servizi.DC.TabellaArticoliInFattura);
    bool esente = false;
    for (const AliquoteIVA::Voce &v : r.voci)
        esente = esente || v.aliquota == 0;
    Importi::Centesimi eccedenza = r.imponibileEsente;
    eccedenza += *Importi::Centesimi::daDecimale(QStringLiteral("-%1e-2").arg(FatturaElettronica::kSogliaBolloCentesimi));
    const bool proposto = !eccedenza.zero() && !eccedenza.negativo();
    CheckBollo->setVisible(esente);
    if (!m_bolloScelto)
        CheckBollo->setChecked(esente && proposto);
}

TFormInserimentoIVA::~TFormInserimentoIVA() = default;

void TFormInserimentoIVA::FormCreate()
{
    ConfermaChiusura = true;
    Table &testata = m_servizi.DC.TabellaClienteInFattura;
    testata.first();
    if (Documenti::notaDiCredito(testata))
        setWindowTitle(QStringLiteral("Passo 3: Informazioni generali della nota di credito"));
    if (const auto ritenuta =
            FormeTesto::leggiNumero(testata.fieldByName(QStringLiteral("Ritenuta")).asString()))
        EditRitenuta->setValue(*ritenuta);
    const Field data = testata.fieldByName(QStringLiteral("Data"));
    EditData->setDate(data.isNull() ? QDate::currentDate() : data.asDate());
    QString commenti = testata.fieldByName(QStringLiteral("Commenti")).asString();
    commenti.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EditCommenti->setPlainText(commenti);

    // The fund: a stored invoice's own (left out when its rate is 0), else the company's.
    const AliquoteIVA::Cassa memorizzata = AliquoteIVA::cassaTestata(testata);
    if (!memorizzata.tipo.isEmpty()) {
        m_cassa = memorizzata;
        if (m_cassa.aliquota <= 0) {
            const Field aliquota = m_servizi.DC.TabellaDitta.fieldByName(QStringLiteral("AliquotaCassa"));
            m_cassa.aliquota = aliquota.asFloat();
            CheckContributo->setChecked(false);
        }
    } else if (!m_servizi.DC.TabellaDitta.isEmpty() && !m_servizi.InModifica) {
        // A new invoice: the company's fund.
        Table &ditta = m_servizi.DC.TabellaDitta;
        ditta.first();
        m_cassa.tipo = ditta.fieldByName(QStringLiteral("CassaPrevidenziale")).asString().trimmed();
        m_cassa.aliquota = m_cassa.tipo.isEmpty() ? 0 : ditta.fieldByName(QStringLiteral("AliquotaCassa")).asFloat();
        m_cassa.ritenuta = ditta.fieldByName(QStringLiteral("CassaRitenuta")).asInteger() != 0;
    }
    // A stored invoice keeps the stamp duty it was given.
    const Field bollo = testata.fieldByName(QStringLiteral("Bollo"));
    if (!bollo.isNull()) {
        m_bolloScelto = true;
        CheckBollo->setChecked(bollo.asFloat() > 0);
    }
}

void TFormInserimentoIVA::EditDataChange()
{
    if (m_ripristinando || !m_servizi.InModifica)
        return;
    RapportoErrori::protetto(m_servizi.interazione, this, [this] {
        Table &testata = m_servizi.DC.TabellaClienteInFattura;
        const QDate memorizzata = testata.fieldByName(QStringLiteral("Data")).asDate();
        if (!memorizzata.isValid())
            return;
        if (EditData->date().year() == memorizzata.year())
            return;
        m_servizi.interazione.messaggio(
            this, QStringLiteral("Errore"),
            QStringLiteral("L'anno di riferimento della fattura è ") + QString::number(memorizzata.year()) +
                QStringLiteral(".\nNon è possibile cambiare l'anno di riferimento di una fattura caricata."),
            QMessageBox::Critical, QMessageBox::Ok);
        m_ripristinando = true;
        EditData->setDate(memorizzata);
        m_ripristinando = false;
        m_dataRipristinata = true;
    });
}

void TFormInserimentoIVA::showEvent(QShowEvent *event)
{
    Passo::showEvent(event);
    aggiornaBollo();
    aggiornaContributo();
    EditData->setFocus();
}

void TFormInserimentoIVA::IndietroClick()
{
    // What was typed here stays in the fields for the next Fatto of step 2.
    EditData->leggiTesto();
    done(kIndietro);
}

void TFormInserimentoIVA::FattoClick()
{
    bool completato = false;
    RapportoErrori::protetto(m_servizi.interazione, this, [this, &completato] { completato = registra(); });
    if (!completato)
        return;
    ConfermaChiusura = false;
    close();
}

bool TFormInserimentoIVA::registra()
{
    TDC &dc = m_servizi.DC;
    FatturaMostrata &fattura = m_servizi.fattura;
    Interazione &ui = m_servizi.interazione;
    const QString cartella = m_servizi.CartellaProgramma;
    const bool modifica = m_servizi.InModifica;
    Table &testata = dc.TabellaClienteInFattura;
    Table &righe = dc.TabellaArticoliInFattura;
    Table &indice = dc.TabellaFatture;

    // 1. The date of the invoice, with whatever has just been typed into it. A date that
    // cannot be read, or that the year lock has just put back, is one the user has not
    // seen filed: they mend or confirm it first.
    m_dataRipristinata = false;
    if (!EditData->leggiTesto() || m_dataRipristinata) {
        EditData->setFocus();
        return false;
    }
    const QDate data = EditData->date();
    const QString anno = QString::number(data.year());
    testata.first();
    const bool notaDiCredito = Documenti::notaDiCredito(testata);
    if (notaDiCredito) {
        // A credit note follows the invoice it corrects.
        const QDate collegata = testata.fieldByName(QStringLiteral("DataCollegata")).asDate();
        if (collegata.isValid() && data < collegata) {
            ui.messaggio(this, QStringLiteral("Errore"),
                         QStringLiteral("La data della nota di credito non può precedere quella della fattura %1 "
                                        "del %2.")
                             .arg(testata.fieldByName(QStringLiteral("NumeroCollegata")).asString(),
                                  FormeTesto::scriviData(collegata)),
                         QMessageBox::Critical, QMessageBox::Ok);
            EditData->setFocus();
            EditData->selectAll();
            return false;
        }
    }
    if (!confermaDataFutura(data)) {
        EditData->setFocus();
        EditData->selectAll();
        return false;
    }

    // 2. The number; a modification keeps its own and loads its year's index.
    int numero = 0;
    if (!modifica) {
        const qint64 prossimo = IndiceAnno::ProssimoNumeroFattura(dc, anno);
        if (prossimo > std::numeric_limits<int>::max()) {
            ui.messaggio(this, QStringLiteral("Errore"),
                         QStringLiteral("Impossibile registrare la fattura: l'elenco delle fatture del %1 "
                                        "ha raggiunto il numero più alto possibile (%2).")
                             .arg(anno)
                             .arg(std::numeric_limits<int>::max()),
                         QMessageBox::Critical, QMessageBox::Ok);
            return false;
        }
        numero = int(prossimo);
        if (!confermaOrdineDate(data)) {
            EditData->setFocus();
            EditData->selectAll();
            return false;
        }
        // Files that already carry this number but no row (a commit killed before its index
        // was saved) would stay beside the new invoice under its number: they are moved aside.
        const QStringList spostate = FattureOrfane::sposta(cartella, indice, data.year(), numero);
        if (!spostate.isEmpty()) {
            QStringList nomi;
            for (const QString &nome : spostate)
                nomi << QStringLiteral("«%1»").arg(nome);
            ui.messaggio(this, QStringLiteral("Attenzione"),
                         QStringLiteral("Nella cartella Fatture c'erano i file di %1, che non è nell'elenco delle "
                                        "fatture del %2: sono stati spostati nella cartella %3 e il numero %4 va "
                                        "alla nuova fattura.")
                             .arg(nomi.join(QStringLiteral(", ")), anno,
                                  QDir::toNativeSeparators(FattureOrfane::cartellaRecuperate(cartella)))
                             .arg(numero),
                         QMessageBox::Information, QMessageBox::Ok);
        }
    } else {
        testata.first();
        numero = testata.fieldByName(QStringLiteral("Numero")).asInteger();
        IndiceAnno::ProssimoNumeroFattura(dc, anno);
    }

    // 3. The total, in exact cents, and the empty lines removed; the VAT by rate.
    const QStringList campiRiga = {QStringLiteral("Nome"),     QStringLiteral("Descrizione"),
                                   QStringLiteral("Quantita"), QStringLiteral("Misura"),
                                   QStringLiteral("Prezzo"),   QStringLiteral("Importo")};
    const Field importo = righe.fieldByName(QStringLiteral("Importo"));
    testata.first();
    const double ivaTestata = testata.fieldByName(QStringLiteral("IVA")).asFloat();
    const QString naturaTestata = testata.fieldByName(QStringLiteral("Natura")).asString().trimmed();
    Importi::Centesimi totale;
    for (int i = 0; i < righe.rowCount();) {
        righe.moveTo(i);
        if (!importo.isNull())
            totale += Importi::Centesimi::daValore(importo.asFloat());
        bool vuota = true;
        for (const QString &campo : campiRiga)
            vuota = vuota && righe.fieldByName(campo).asString().isEmpty();
        if (vuota) {
            righe.deleteRow();
            continue;
        }
        // A line of a file of one rate, not visited in step 2, takes the invoice's rate as its own.
        if (righe.fieldByName(QStringLiteral("IVA")).isNull()) {
            righe.edit();
            postFilled(righe, [&] {
                righe.fieldByName(QStringLiteral("IVA")).setAsFloat(ivaTestata);
                righe.fieldByName(QStringLiteral("Natura")).setAsString(ivaTestata == 0 ? naturaTestata : QString());
            });
        }
        ++i;
    }
    righe.first();
    AliquoteIVA::Cassa cassa = m_cassa;
    if (!CheckContributo->isChecked())
        cassa.aliquota = 0;
    const AliquoteIVA::Riepilogo aliquote = AliquoteIVA::calcola(righe, 0, QString(), cassa);
    bool esente = false;
    for (const AliquoteIVA::Voce &v : aliquote.voci)
        esente = esente || v.aliquota == 0;

    // 4. The header. Its rate is the invoice's one rate, or the highest of several, so that
    // readers of one rate stay right; its nature that of an invoice wholly at 0 % by one nature.
    QString commenti = EditCommenti->toPlainText();
    commenti.replace(u'\n', QStringLiteral("\r\n"));
    testata.first();
    testata.edit();
    postFilled(testata, [&] {
        testata.fieldByName(QStringLiteral("IVA")).setAsFloat(aliquote.aliquotaMassima);
        testata.fieldByName(QStringLiteral("Ritenuta")).setAsString(EditRitenuta->cleanText());
        testata.fieldByName(QStringLiteral("Data")).setAsDate(data);
        testata.fieldByName(QStringLiteral("Acconto")).setAsFloat(0);
        testata.fieldByName(QStringLiteral("Numero")).setAsInteger(numero);
        testata.fieldByName(QStringLiteral("Commenti")).setAsString(commenti);
        const bool unaNatura = aliquote.voci.size() == 1 && aliquote.aliquotaMassima == 0;
        testata.fieldByName(QStringLiteral("Natura")).setAsString(unaNatura ? aliquote.voci.first().natura : QString());
        testata.fieldByName(QStringLiteral("Bollo"))
            .setAsFloat(esente && CheckBollo->isChecked() ? FatturaElettronica::kImportoBollo : 0);
        testata.fieldByName(QStringLiteral("CassaPrevidenziale")).setAsString(cassa.tipo);
        if (cassa.tipo.isEmpty()) {
            testata.fieldByName(QStringLiteral("AliquotaCassa")).clear();
            testata.fieldByName(QStringLiteral("CassaRitenuta")).clear();
        } else {
            testata.fieldByName(QStringLiteral("AliquotaCassa")).setAsFloat(cassa.aliquota);
            testata.fieldByName(QStringLiteral("CassaRitenuta")).setAsInteger(cassa.ritenuta ? 1 : 0);
        }
    });

    // 5. The customer's name as stored names the index row and the files.
    const QString denominazione = testata.fieldByName(QStringLiteral("Denominazione")).asString();

    // 6. The index row: appended, or the shown invoice's own row rewritten where it stands.
    // Step 2 has just read the index from its file, and every save is atomic: if the commit
    // fails, that file is still the index as it was and is read back from there.
    const FatturaMostrata::Identita mostrata = fattura.identita();
    const QString vecchia =
        modifica ? FileFattura::percorsoBase(cartella, mostrata.numero, mostrata.denominazione, mostrata.data)
                 : QString();
    if (!modifica) {
        indice.append();
    } else {
        int riga = -1;
        // The row and the stored pair must still be the shown invoice's own: a deletion
        // with renumbering may have given its number and its file names to another one.
        // A number that two rows hold names no row for certain: neither is rewritten.
        if (mostrata.presente && mostrata.numero == numero && mostrata.anno == data.year() &&
            !mostrata.impronta.isEmpty() && IndiceAnno::improntaFattura(vecchia) == mostrata.impronta &&
            IndiceAnno::righeConNumero(indice, numero) == 1) {
            const Field fattura = indice.fieldByName(QStringLiteral("Fattura"));
            const Field nome = indice.fieldByName(QStringLiteral("Denominazione"));
            const Field giorno = indice.fieldByName(QStringLiteral("Data"));
            for (int i = 0; i < indice.rowCount() && riga < 0; ++i) {
                indice.moveTo(i);
                if (fattura.asInteger() == numero && nome.asString() == mostrata.denominazione &&
                    giorno.asDate() == mostrata.data)
                    riga = i;
            }
        }
        if (riga < 0) {
            ui.messaggio(this, QStringLiteral("Errore ITF01"),
                         QStringLiteral("Impossibile trovare la fattura da modificare"),
                         QMessageBox::Critical, QMessageBox::Ok);
            return false;
        }
        indice.moveTo(riga);
        indice.edit();
    }
    postFilled(indice, [&] {
        indice.fieldByName(QStringLiteral("Fattura")).setAsInteger(numero);
        indice.fieldByName(QStringLiteral("Data")).setAsDate(data);
        indice.fieldByName(QStringLiteral("Denominazione")).setAsString(denominazione);
        // The taxable amount: the lines', and the fund's contribution.
        Importi::Centesimi imponibile = totale;
        imponibile += aliquote.contributo;
        indice.fieldByName(QStringLiteral("ImportoTotale")).setAsFloat(imponibile.valore());
        indice.fieldByName(QStringLiteral("IVA")).setAsFloat(aliquote.aliquotaMassima);
        indice.fieldByName(QStringLiteral("ImportoIVA")).setAsFloat(aliquote.imposta.valore());
        indice.fieldByName(QStringLiteral("RiepilogoIVA")).setAsString(AliquoteIVA::compatto(aliquote));
        indice.fieldByName(QStringLiteral("ImportoRitenuta"))
            .setAsFloat(AliquoteIVA::imposta(aliquote.baseRitenuta, EditRitenuta->value()).valore());
        indice.fieldByName(QStringLiteral("Ritenuta")).setAsFloat(EditRitenuta->value());
        indice.fieldByName(QStringLiteral("Acconto")).setAsFloat(0);
        indice.fieldByName(QStringLiteral("TipoDocumento"))
            .setAsString(notaDiCredito ? Documenti::kNotaDiCredito : QString());
    });

    // 7. The invoice's two files first and the index row last, so that a failure anywhere
    // leaves the files and the index as they were: no numbered hole, no second filing.
    Riservatezza::creaCartella(cartella + QStringLiteral("Fatture")); // a failure shows as the save's own error
    const QString base = FileFattura::percorsoBase(cartella, numero, denominazione, data);
    RipristinoFile ripristino;
    try {
        ripristino.salva(dc.SaveFormat, testata, base + QStringLiteral(".cft"));
        ripristino.salva(dc.SaveFormat, righe, base + QStringLiteral(".aft"));

        // 8. The year index.
        Riservatezza::creaCartella(cartella + QStringLiteral("Data"));
        dc.SaveFormat.save(indice, IndiceAnno::percorsoIndice(cartella, anno));
    } catch (...) {
        ripristino.annulla();
        try {
            IndiceAnno::ProssimoNumeroFattura(dc, anno);
        } catch (...) {
            // The commit's own error is the one to report; the next commit reads the file again.
        }
        throw;
    }
    // A modification under a new name leaves no old pair behind.
    if (modifica) {
        for (const QString &estensione : {QStringLiteral(".cft"), QStringLiteral(".aft")})
            if (!stessoFile(vecchia + estensione, base + estensione))
                QFile::remove(vecchia + estensione);
    }

    // 9. The invoice is named and becomes the one shown.
    fattura.registrata(numero, denominazione, data, IndiceAnno::improntaFattura(base));

    // The next invoice proposes this one's last rate. A setting that cannot be written only
    // loses the proposal.
    if (righe.rowCount() > 0)
        Impostazioni::scriviGenerale(
            m_servizi.registro, Impostazioni::kUltimaIVA,
            AliquoteIVA::testoAliquota(AliquoteIVA::aliquotaRiga(righe, righe.rowCount() - 1, aliquote.aliquotaMassima)));

    // 10, 11.
    mostraInAnteprima();
    fattura.attivaModifica();
    return true;
}

bool TFormInserimentoIVA::confermaOrdineDate(const QDate &data)
{
    // The last invoice of the year is the index's last row, the one the numbering follows.
    const Table &indice = m_servizi.DC.TabellaFatture;
    if (indice.isEmpty() || indice.fieldIndex(QStringLiteral("Fattura")) < 0 || indice.fieldIndex(QStringLiteral("Data")) < 0)
        return true;
    const int riga = indice.rowCount() - 1;
    const QString ultimo = Passi::testoCampo(indice, riga, QStringLiteral("Fattura"));
    const QDate dataUltimo =
        FormeTesto::leggiData(Passi::testoCampo(indice, riga, QStringLiteral("Data"))).value_or(QDate());
    if (!dataUltimo.isValid() || data >= dataUltimo)
        return true;
    return m_servizi.interazione.messaggio(
               this, QStringLiteral("Attenzione"),
               QStringLiteral("La data è precedente a quella della fattura %1 del %2: la numerazione deve seguire "
                              "l'ordine delle date. Continuare?")
                   .arg(ultimo, FormeTesto::scriviData(dataUltimo)),
               QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

bool TFormInserimentoIVA::confermaDataFutura(const QDate &data)
{
    if (data <= QDate::currentDate())
        return true;
    return m_servizi.interazione.messaggio(
               this, QStringLiteral("Attenzione"),
               QStringLiteral("La data è successiva a oggi (%1): la fattura elettronica potrà essere trasmessa solo "
                              "da quel giorno. Continuare?")
                   .arg(FormeTesto::scriviData(data)),
               QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void TFormInserimentoIVA::mostraInAnteprima()
{
    // The invoice is saved and named by now: whatever goes wrong with the template is
    // reported, and the wizard still ends, so that no second Fatto files it twice.
    Interazione &ui = m_servizi.interazione;
    try {
        m_servizi.fattura.mostra();
    } catch (const Errore &e) {
        if (e.messaggio() == kModelloMancante)
            ui.messaggio(this, QStringLiteral("Errore"), kModelloMancante, QMessageBox::Critical,
                         QMessageBox::Ok);
        else
            RapportoErrori::mostra(ui, this, e);
    } catch (const std::exception &e) {
        RapportoErrori::mostra(ui, this, QString::fromLocal8Bit(e.what()));
    }
}
