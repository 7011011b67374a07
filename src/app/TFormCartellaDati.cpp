// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TFormCartellaDati.h"

#include "masterdata/Comuni.h"
#include "platform/CartellaDati.h"
#include "platform/Impostazioni.h"
#include "platform/Interazione.h"
#include "platform/Posizionamento.h"
#include "platform/Riservatezza.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Anagrafiche;

// Lets the user choose the data folder for the next start, or move the present data into an empty
// folder. The constructor shows the folder in use beside the stored choice; Sfoglia and
// Predefinita change just the text field, and nothing is stored before Conferma.
// PulsanteConfermaClick() checks the folder and then takes one of two ways: it stores the choice,
// or it passes an empty folder to spostaDati(), which copies the data, stores the choice and sets
// DatiSpostati. A refusal or a failure leaves the dialog open, so another folder can be tried.
TFormCartellaDati::TFormCartellaDati(Interazione &ui, Registro &reg, const QString &inUso,
                                     const QString &predefinita, QWidget *parent)
    : QDialog(parent), m_ui(ui), m_registro(reg), m_inUso(CartellaDati::normalizzata(inUso)),
      m_predefinita(CartellaDati::normalizzata(predefinita))
{
    setObjectName(QStringLiteral("FormCartellaDati"));
    setWindowTitle(QStringLiteral("Cartella dati"));

    Aiuto = creaAiuto(this, {QStringLiteral(" La cartella dati contiene le cartelle Data e Fatture, "),
                             QStringLiteral(" il testo delle e-mail e il PDF da inviare. "),
                             QStringLiteral(" Per usare i dati di un'altra copia di Velbora, "),
                             QStringLiteral(" scegliere la sua cartella, che contiene Data: "),
                             QString::fromUtf8(" la scelta avrà effetto al prossimo avvio. "),
                             QStringLiteral(" In una cartella vuota si possono spostare i dati.")});
    // Room for the six lines of help plus 12 pixels: with a line spacing of 15 the height is 102.
    Aiuto->setFixedHeight(Aiuto->fontMetrics().lineSpacing() * 6 + 12);

    auto *gruppo = new QGroupBox(QStringLiteral("Cartella dati"), this);
    EditCartellaInUso = creaEdit(gruppo, QStringLiteral("EditCartellaInUso"));
    EditCartellaInUso->setText(QDir::toNativeSeparators(inUso));
    EditCartellaInUso->setReadOnly(true);
    // Only there to be read or copied: Tab goes past it.
    EditCartellaInUso->setFocusPolicy(Qt::ClickFocus);
    EditCartella = creaEdit(gruppo, QStringLiteral("EditCartella"));
    // An empty stored choice stands for the default folder, so the field shows the default instead
    // of staying blank. It can differ from the folder in use when a choice is still waiting for
    // the next start.
    const QString scelta = CartellaDati::sceltaMemorizzata(reg);
    EditCartella->setText(QDir::toNativeSeparators(scelta.isEmpty() ? m_predefinita : scelta));
    PulsanteSfoglia = creaPulsante(gruppo, QStringLiteral("PulsanteSfoglia"), QStringLiteral("&Sfoglia..."));
    PulsantePredefinita =
        creaPulsante(gruppo, QStringLiteral("PulsantePredefinita"), QStringLiteral("&Predefinita"));

    auto *g = new QGridLayout(gruppo);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("In uso"), EditCartellaInUso), 0, 0, 1, 2);
    g->addWidget(EditCartellaInUso, 1, 0, 1, 2);
    g->addWidget(creaEtichetta(gruppo, QStringLiteral("Dal prossimo &avvio"), EditCartella), 2, 0, 1, 2);
    g->addWidget(EditCartella, 3, 0, 1, 2);
    auto *scelte = new QHBoxLayout;
    scelte->addStretch(1);
    scelte->addWidget(PulsanteSfoglia);
    scelte->addWidget(PulsantePredefinita);
    g->addLayout(scelte, 4, 0, 1, 2);

    PulsanteAnnulla = creaPulsante(this, QStringLiteral("PulsanteAnnulla"), QStringLiteral("Annulla"));
    PulsanteConferma = creaPulsante(this, QStringLiteral("PulsanteConferma"), QStringLiteral("Conferma"));
    PulsanteConferma->setDefault(true);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(PulsanteConferma);
    pulsanti->addWidget(PulsanteAnnulla);

    auto *v = new QVBoxLayout(this);
    v->addWidget(Aiuto);
    v->addWidget(gruppo);
    v->addLayout(pulsanti);
    // The height is asked for after the layouts are filled, since the size hint comes from them.
    resize(460, sizeHint().height());

    setTabOrder(EditCartella, PulsanteSfoglia);
    setTabOrder(PulsanteSfoglia, PulsantePredefinita);
    setTabOrder(PulsantePredefinita, PulsanteConferma);
    setTabOrder(PulsanteConferma, PulsanteAnnulla);
    EditCartella->setFocus();

    connect(PulsanteSfoglia, &QPushButton::clicked, this, &TFormCartellaDati::PulsanteSfogliaClick);
    connect(PulsantePredefinita, &QPushButton::clicked, this, &TFormCartellaDati::PulsantePredefinitaClick);
    connect(PulsanteConferma, &QPushButton::clicked, this, &TFormCartellaDati::PulsanteConfermaClick);
    connect(PulsanteAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    new Posizionamento(this, reg, QStringLiteral("CartellaDati"));
}

// Warns and returns; the caller has to stop by itself, with the dialog still open.
void TFormCartellaDati::attenzione(const QString &testo)
{
    m_ui.messaggio(this, QStringLiteral("Attenzione"), testo, QMessageBox::Warning, QMessageBox::Ok);
}

void TFormCartellaDati::PulsanteSfogliaClick()
{
    // An empty answer means that no folder was chosen, and the text already in the field stays.
    const QString cartella = m_ui.cartellaDaScegliere(this, QStringLiteral("Cartella dati"), EditCartella->text());
    if (!cartella.isEmpty())
        EditCartella->setText(QDir::toNativeSeparators(cartella));
}

void TFormCartellaDati::PulsantePredefinitaClick()
{
    // Fills in the field; the choice still has to pass through Conferma.
    EditCartella->setText(QDir::toNativeSeparators(m_predefinita));
}

void TFormCartellaDati::PulsanteConfermaClick()
{
    // Normalized like m_predefinita, so the two can be compared as text. "Data" is appended to it
    // directly below, which needs a separator at its end.
    QString nuova = CartellaDati::normalizzata(EditCartella->text());
    // Clearing the field is a way to ask for the default folder.
    if (nuova.isEmpty())
        nuova = m_predefinita;
    // The comparison is with what the next start would use, not with the folder in use. With no
    // stored choice and the default in the field, the two are equal and the dialog closes without
    // a question or a check.
    const QString memorizzata = CartellaDati::sceltaMemorizzata(m_registro);
    if (nuova == (memorizzata.isEmpty() ? m_predefinita : memorizzata)) {
        accept(); // nothing changes
        return;
    }
    // The default folder is filled as the program goes; any other must hold the data to use,
    // or be empty to receive the data of this run.
    if (nuova != m_predefinita) {
        // A plain file named Data does not count as data.
        const bool conDati = QFileInfo(nuova + QStringLiteral("Data")).isDir();
        // Three cases come out of this: a folder with Data is used as it is, an empty one receives
        // a copy, and one with other contents is refused.
        if (!conDati && !CartellaDati::vuota(nuova)) {
            attenzione(QString::fromUtf8("La cartella scelta non contiene la cartella Data e non è vuota:\n%1")
                           .arg(QDir::toNativeSeparators(nuova)));
            return;
        }
        // A copy into a folder below its own source would take in its own destination, such as
        // Data/copia inside the Data being copied. A folder that already has its data receives no
        // copy, so it skips this test.
        if (!conDati && (Riservatezza::dentro(nuova, m_inUso + QStringLiteral("Data")) ||
                         Riservatezza::dentro(nuova, m_inUso + QStringLiteral("Fatture")))) {
            attenzione(QStringLiteral("La cartella scelta si trova dentro i dati da spostare:\n%1")
                           .arg(QDir::toNativeSeparators(nuova)));
            return;
        }
        // Asked for both kinds of folder, and before any question, so the user does not confirm a
        // folder that is then refused.
        if (!CartellaDati::datiScrivibili(nuova)) {
            attenzione(QString::fromUtf8("Non è possibile scrivere nella cartella scelta:\n%1")
                           .arg(QDir::toNativeSeparators(nuova)));
            return;
        }
        // The move has its own question and closes the dialog itself, so the steps below must not
        // run after it.
        if (!conDati) {
            spostaDati(nuova);
            return;
        }
    }
    // Reached with the default folder or with one that already holds data: here the setting
    // changes and no file is copied.
    const auto risposta = m_ui.messaggio(
        this, QStringLiteral("Conferma"),
        QString::fromUtf8("Dal prossimo avvio Velbora userà la cartella dati:\n%1\nConfermare la scelta?")
            .arg(QDir::toNativeSeparators(nuova)),
        QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (risposta != QMessageBox::Yes)
        return;
    // The default folder is kept as no choice, so it follows the install if that changes.
    const QString valore = nuova == m_predefinita ? QString() : nuova;
    // When the setting cannot be written the dialog stays open and is not accepted, so the caller
    // does not take the choice as made.
    if (!Impostazioni::scriviGenerale(m_registro, CartellaDati::kImpostazione, valore)) {
        m_ui.messaggio(this, QStringLiteral("Errore"),
                       QStringLiteral("Impossibile memorizzare la cartella dati nelle impostazioni."),
                       QMessageBox::Critical, QMessageBox::Ok);
        return;
    }
    // DatiSpostati is left untouched on this way, which tells a plain choice from a move.
    accept();
}

// Moves by copying: the copy comes first and the setting second, so the setting never names a
// folder whose copy failed. Expects a folder that PulsanteConfermaClick() has found empty,
// writable, outside the data to copy and different from the default.
void TFormCartellaDati::spostaDati(const QString &nuova)
{
    if (m_ui.messaggio(this, QStringLiteral("Conferma"), QStringLiteral("Spostare i dati in questa cartella?"),
                       QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::Yes) != QMessageBox::Yes)
        return;
    // The hook is optional: when unset the move goes on, and when it returns false the move stops
    // before anything is copied. It runs ahead of the copy so that what it saves is copied too.
    if (salvaPrimaDiSpostare && !salvaPrimaDiSpostare())
        return;
    QString errore;
    // On failure the setting has not been touched, so the folder in use stays the same, as the
    // message says. Both texts go into one arg() call, so a "%2" inside the error text is not
    // taken for a placeholder.
    if (!CartellaDati::copiaDati(m_inUso, nuova, &errore)) {
        m_ui.messaggio(this, QStringLiteral("Errore"),
                       QStringLiteral("%1.\nI dati non sono stati spostati: Velbora continua a usare la cartella:\n%2")
                           .arg(errore, QDir::toNativeSeparators(m_inUso)),
                       QMessageBox::Critical, QMessageBox::Ok);
        return;
    }
    // The path is stored as it is, with no case for the default folder, because the caller comes
    // here just for other folders.
    if (!Impostazioni::scriviGenerale(m_registro, CartellaDati::kImpostazione, nuova)) {
        // A copy that would not be used is not left behind.
        CartellaDati::rimuoviCopia(nuova);
        m_ui.messaggio(this, QStringLiteral("Errore"),
                       QStringLiteral("Impossibile memorizzare la cartella dati nelle impostazioni."),
                       QMessageBox::Critical, QMessageBox::Ok);
        return;
    }
    // The old folder keeps everything; only a note says where the data went.
    const bool nota = CartellaDati::scriviNota(m_inUso, nuova);
    // A note that could not be written does not undo the move: the sentence then ends at
    // "com'era." and names no file.
    m_ui.messaggio(
        this, QStringLiteral("Cartella dati"),
        QString::fromUtf8("I dati sono stati spostati nella cartella:\n%1\nVelbora riparte ora usando questa "
                          "cartella.\nLa cartella precedente è rimasta com'era%2.")
            .arg(QDir::toNativeSeparators(nuova),
                 nota ? QStringLiteral(": il file \"%1\" in essa indica dove sono andati i dati")
                            .arg(CartellaDati::kNotaSpostamento)
                      : QString()),
        QMessageBox::Information, QMessageBox::Ok);
    // Set before accept(), so whoever waits for the dialog finds it already true and can tell that
    // the data was moved.
    DatiSpostati = true;
    accept();
}
