// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/TFormMailTo.h"

#include "archive/IndiceAnno.h"
#include "document/FatturaMostrata.h"
#include "modulodati/TDC.h"
#include "mail/MessaggioMime.h"
#include "mail/ModuloMail.h"
#include "masterdata/Comuni.h"
#include "platform/Cp1252.h"
#include "platform/Errore.h"
#include "platform/FileAtomico.h"
#include "platform/Impostazioni.h"
#include "platform/Posizionamento.h"
#include "platform/RapportoErrori.h"
#include "platform/Registro.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

// Lets the user fill in and confirm one e-mail; the sending itself happens elsewhere. FormShow()
// has to run before each showing: it takes name and sender from the saved template or the
// company's record, recipient and subject from the invoice, and rebuilds the attachment list.
// Conferma checks the addresses, writes the template if asked, and accepts the dialog. The result
// is then read from the fields, from righeCorpo() and from the two parallel lists allegati() and
// nomiAllegati(). A saved template is split in two: name and sender in the registry, the body in a
// text file.
QLabel *titolo(QWidget *parent, const QString &testo)
{
    auto *l = new QLabel(testo, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TFormMailTo::TFormMailTo(TDC &dc, Registro &registro, Interazione &interazione, const QString &cartellaProgramma,
                         const FatturaMostrata &fattura, QWidget *parent)
    : QDialog(parent), m_dc(dc), m_registro(registro), m_interazione(interazione), m_cartella(cartellaProgramma),
      m_fattura(fattura)
{
    setObjectName(QStringLiteral("FormMailTo"));
    setWindowTitle(QStringLiteral("Invio Mail"));

    EditFirma = Anagrafiche::creaEdit(this, QStringLiteral("EditFirma"));
    EditMittente = Anagrafiche::creaEdit(this, QStringLiteral("EditMittente"));
    EditDestinatario = Anagrafiche::creaEdit(this, QStringLiteral("EditDestinatario"));
    EditOggetto = Anagrafiche::creaEdit(this, QStringLiteral("EditOggetto"));
    auto *intestazione = new QGridLayout;
    intestazione->addWidget(titolo(this, QStringLiteral(" Intestazione mail")), 0, 0, 1, 2);
    const QList<QPair<QString, QLineEdit *>> campi = {{QStringLiteral("Firma"), EditFirma},
                                                      {QStringLiteral("Mittente"), EditMittente},
                                                      {QStringLiteral("Destinatario"), EditDestinatario},
                                                      {QStringLiteral("Oggetto"), EditOggetto}};
    // Row 0 holds the heading, so field i goes in row i + 1: Firma in row 1, Oggetto in row 4, and
    // the warning label after them in row 5.
    for (int i = 0; i < campi.size(); ++i) {
        intestazione->addWidget(Anagrafiche::creaEtichetta(this, campi[i].first, campi[i].second), i + 1, 0);
        intestazione->addWidget(campi[i].second, i + 1, 1);
    }
    EditFirma->setToolTip(QStringLiteral("Il nome con cui il cliente vede il mittente della mail."));
    EditDestinatario->setToolTip(QStringLiteral("Più destinatari si separano con \";\" o con \",\"."));
    EditDestinatario->setPlaceholderText(QStringLiteral("cliente@esempio.it; altro@esempio.it"));
    Avviso = new QLabel(this);
    Avviso->setObjectName(QStringLiteral("Avviso"));
    // The message can quote a recipient as it was typed; as plain text, something like "<b>" is
    // shown literally instead of being taken for markup.
    Avviso->setTextFormat(Qt::PlainText);
    Avviso->setWordWrap(true);
    Avviso->setStyleSheet(QStringLiteral("color: #b00000;"));
    Avviso->hide();
    intestazione->addWidget(Avviso, int(campi.size()) + 1, 1);
    // Builds the warning sign inside a field. The action is a child of that field and goes with
    // it; it starts hidden, and segnala() switches it on and off.
    const auto segno = [](QLineEdit *campo) {
        auto *a = new QAction(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning), QString(), campo);
        a->setObjectName(QStringLiteral("Avviso") + campo->objectName());
        campo->addAction(a, QLineEdit::TrailingPosition);
        a->setVisible(false);
        return a;
    };
    m_segnoMittente = segno(EditMittente);
    m_segnoDestinatario = segno(EditDestinatario);
    // The message goes as soon as the field is changed; Conferma checks again.
    for (QLineEdit *e : {EditMittente, EditDestinatario})
        connect(e, &QLineEdit::textEdited, this, [this, e] {
            // Editing one field must not remove a warning about the other: with the sign on
            // Mittente, typing in Destinatario changes nothing. A null field in segnala() takes
            // away the text and both signs.
            if ((e == EditMittente ? m_segnoMittente : m_segnoDestinatario)->isVisible())
                segnala(nullptr, {});
        });

    ListaAllegati = new QListWidget(this);
    ListaAllegati->setObjectName(QStringLiteral("ListaAllegati"));
    ListaAllegati->setSelectionMode(QAbstractItemView::NoSelection);
    auto *colonnaAllegati = new QVBoxLayout;
    colonnaAllegati->addWidget(titolo(this, QStringLiteral(" Allegati mail")));
    colonnaAllegati->addWidget(ListaAllegati, 1);

    auto *alto = new QHBoxLayout;
    alto->addLayout(intestazione, 3);
    alto->addLayout(colonnaAllegati, 2);

    MemoMail = new QPlainTextEdit(this);
    MemoMail->setObjectName(QStringLiteral("MemoMail"));
    // The wrapping set here also shapes the mail, because righeCorpo() breaks the body where the
    // field does. A word longer than the field is wide is split in the middle instead of running
    // out of view.
    MemoMail->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    MemoMail->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    MemoMail->setTabChangesFocus(true);

    CheckSalvaMail = new QCheckBox(QStringLiteral("&Salva modello mail"), this);
    CheckSalvaMail->setObjectName(QStringLiteral("CheckSalvaMail"));
    CheckSalvaMail->setToolTip(QStringLiteral("Salva informazioni quali la firma e il testo della mail."));
    CheckAllegaXml = new QCheckBox(QStringLiteral("Allega anche la fattura elettronica (&XML)"), this);
    CheckAllegaXml->setObjectName(QStringLiteral("CheckAllegaXml"));
    // No default button: Enter in a field must not send the mail by accident.
    PulsanteAnnulla = Anagrafiche::creaPulsante(this, QStringLiteral("PulsanteAnnulla"), QStringLiteral("&Annulla"));
    PulsanteConferma = Anagrafiche::creaPulsante(this, QStringLiteral("PulsanteConferma"), QStringLiteral("&Conferma"));
    auto *basso = new QHBoxLayout;
    basso->addWidget(CheckSalvaMail);
    basso->addWidget(CheckAllegaXml);
    basso->addStretch(1);
    basso->addWidget(PulsanteAnnulla);
    basso->addWidget(PulsanteConferma);

    auto *v = new QVBoxLayout(this);
    v->addLayout(alto, 0);
    v->addWidget(titolo(this, QStringLiteral(" Testo mail")), 0);
    v->addWidget(MemoMail, 1);
    v->addLayout(basso, 0);

    // 620 by 480 with the frame of a dialog window.
    resize(612, 449);

    connect(PulsanteConferma, &QPushButton::clicked, this, &TFormMailTo::PulsanteConfermaClick);
    connect(PulsanteAnnulla, &QPushButton::clicked, this, &TFormMailTo::PulsanteAnnullaClick);
    new Posizionamento(this, registro, QStringLiteral("InvioMail"));
}

QString TFormMailTo::percorsoModello() const
{
    // No separator is added, so the folder must already end with one.
    return m_cartella + QStringLiteral("MailText.txt");
}

void TFormMailTo::FormShow()
{
    // The same file the send writes.
    const QString allegato = m_fattura.percorsoPdfMail();
    const QString modello = percorsoModello();
    // The template file, not the registry, marks a saved template.
    if (QFile::exists(modello)) {
        QFile f(modello);
        if (!f.open(QIODevice::ReadOnly))
            throw Errore(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(modello)));
        const QByteArray byte = f.readAll();
        // If the section cannot be opened, the two fields keep the texts of the showing before,
        // while the body below is still loaded from the file.
        if (Impostazioni::apriGenerale(m_registro)) {
            EditFirma->setText(m_registro.leggi(Impostazioni::kGenerale, Impostazioni::kFirma).toString());
            EditMittente->setText(m_registro.leggi(Impostazioni::kGenerale, Impostazioni::kMittente).toString());
        }
        QString testo = Cp1252::decodifica(byte);
        // The pair is replaced before the lone return. The other way round "a\r\nb" would become
        // "a\n\nb", with an empty line added at each line end; this way it becomes "a\nb".
        testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        MemoMail->setPlainText(testo);
    } else {
        // Without a template the name and sender come from the company's own record. MemoMail is
        // not touched, so a body typed in an earlier showing is still there.
        EditFirma->setText(m_dc.TabellaDitta.fieldByName(QStringLiteral("Denominazione")).asString());
        EditMittente->setText(m_dc.TabellaDitta.fieldByName(QStringLiteral("IndirizzoMail")).asString());
    }
    EditDestinatario->setText(m_dc.TabellaClienteInFattura.fieldByName(QStringLiteral("IndirizzoMail")).asString());
    EditOggetto->setText(m_fattura.nome());
    // The dialog outlives a single mail: without this the attachments of the previous invoice
    // would stay in the list and be added to the new message.
    ListaAllegati->clear();
    // The customer receives the invoice under its own name, not the working file's.
    aggiungiAllegato(allegato, IndiceAnno::nomeFileSicuro(m_fattura.nome()) + QStringLiteral(".pdf"));
    // Unticked at each showing, so that an existing template is overwritten only when the user
    // asks for it this time.
    CheckSalvaMail->setChecked(false);
    // A warning left from a showing that was cancelled would otherwise appear again over freshly
    // filled fields.
    segnala(nullptr, {});
    // Never a button: a blank typed by habit would send the mail.
    QLineEdit *primo = EditDestinatario;
    for (QLineEdit *e : {EditMittente, EditDestinatario, EditOggetto})
        if (e->text().trimmed().isEmpty()) {
            primo = e;
            break;
        }
    primo->setFocus(Qt::OtherFocusReason);
    // With the text selected, typing replaces the proposed address at once.
    primo->selectAll();
}

// The whole text is checked as one address; unlike the recipients it is not split at separators.
// An empty reason from problemaIndirizzo() means the address can be used, and it is passed on as
// an empty result.
QString TFormMailTo::problemaMittente() const
{
    if (EditMittente->text().trimmed().isEmpty())
        return QStringLiteral("Indicare l'indirizzo e-mail del mittente.");
    const QString motivo = MessaggioMime::problemaIndirizzo(EditMittente->text());
    return motivo.isEmpty() ? QString() : QStringLiteral("Mittente non valido: %1.").arg(motivo);
}

// Splits the field with BuildRcptList() and stops at the first address refused, which is quoted in
// the message. Further bad ones come up one at a time, at the next Conferma.
QString TFormMailTo::problemaDestinatari() const
{
    const QStringList destinatari = ModuloMail::BuildRcptList(EditDestinatario->text());
    if (destinatari.isEmpty())
        return QStringLiteral("Indicare almeno un destinatario.");
    for (const QString &d : destinatari) {
        const QString motivo = MessaggioMime::problemaIndirizzo(d);
        if (!motivo.isEmpty())
            return QStringLiteral("Destinatario \"%1\" non valido: %2.").arg(d, motivo);
    }
    return {};
}

// Both signs are compared with the same pointer, so at most one is on, and a null field turns off
// both along with their tooltips. The focus moves only when there is a field to correct; the call
// made while the user types therefore does not disturb the cursor.
void TFormMailTo::segnala(QLineEdit *campo, const QString &testo)
{
    Avviso->setText(testo);
    Avviso->setVisible(!testo.isEmpty());
    m_segnoMittente->setVisible(campo == EditMittente);
    m_segnoMittente->setToolTip(campo == EditMittente ? testo : QString());
    m_segnoDestinatario->setVisible(campo == EditDestinatario);
    m_segnoDestinatario->setToolTip(campo == EditDestinatario ? testo : QString());
    if (campo)
        campo->setFocus(Qt::OtherFocusReason);
}

// Both problems are worked out before the loop starts, and the first one in order wins: with both
// fields empty, Mittente is reported. Returning before accept() keeps the dialog open with the
// texts as typed.
void TFormMailTo::PulsanteConfermaClick()
{
    // Nothing is sent from an address that is missing or malformed: the server might take
    // it, and the customer could not answer.
    for (const auto &[campo, problema] : {std::pair{EditMittente, problemaMittente()},
                                          std::pair{EditDestinatario, problemaDestinatari()}})
        if (!problema.isEmpty()) {
            segnala(campo, problema);
            return;
        }
    segnala(nullptr, {});
    if (CheckSalvaMail->isChecked()) {
        // A template that cannot be written is reported, and the mail is sent all the same.
        RapportoErrori::protetto(m_interazione, this, [this] { salvaModello(); });
    }
    accept();
}

void TFormMailTo::PulsanteAnnullaClick()
{
    reject();
}

// Writes the two halves that FormShow() reads back, first the registry values and then the file. A
// failure on the file throws Errore, which reaches the guard around the call in
// PulsanteConfermaClick().
void TFormMailTo::salvaModello()
{
    if (Impostazioni::apriGenerale(m_registro)) {
        m_registro.scrivi(Impostazioni::kGenerale, Impostazioni::kFirma, EditFirma->text());
        m_registro.scrivi(Impostazioni::kGenerale, Impostazioni::kMittente, EditMittente->text());
    }
    // The raw text keeps no-break spaces, which toPlainText() would turn into blanks.
    QString testo = MemoMail->document()->toRawText();
    // In the raw text a new paragraph is U+2029 and a soft break inside one is U+2028. Both are
    // saved as CR LF, so after reloading a soft break has become an ordinary paragraph end.
    testo.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n")).replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    const QString percorso = percorsoModello();
    FileAtomico f(percorso);
    if (!f.apri())
        throw Errore(QStringLiteral("Cannot create file %1").arg(QDir::toNativeSeparators(percorso)));
    // FormShow() decodes the file with the same code page; the two must be changed together, or
    // accented letters in saved templates would be misread.
    f.write(Cp1252::codifica(testo));
    if (!f.conferma())
        throw Errore(QStringLiteral("Stream write error"));
}

// Takes the line breaks from the text layout instead of the stored text, which knows only
// paragraphs. A paragraph of 100 characters that the field wraps after 60 gives two entries,
// mid(0, 60) and mid(60, 40). The result thus depends on the width of the field when this is
// called.
QStringList TFormMailTo::righeCorpo() const
{
    QStringList righe;
    QTextDocument *documento = MemoMail->document();
    QAbstractTextDocumentLayout *impaginazione = documento->documentLayout();
    for (QTextBlock blocco = documento->begin(); blocco.isValid(); blocco = blocco.next()) {
        // Lays the paragraph out at the field's width, if it was not yet.
        impaginazione->blockBoundingRect(blocco);
        const QString testo = blocco.text();
        const QTextLayout *layout = blocco.layout();
        // With no laid-out lines to follow, the paragraph goes out whole as one entry, so its text
        // is not lost.
        if (!layout || layout->lineCount() == 0) {
            righe << testo;
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine linea = layout->lineAt(i);
            // Start and length count from the beginning of the paragraph, as blocco.text() does. A
            // soft break has already ended the line, so its character is removed from the text.
            righe << testo.mid(linea.textStart(), linea.textLength()).remove(QChar::LineSeparator);
        }
    }
    // Just one empty line is dropped: "ciao" followed by two returns gives "ciao" and one empty
    // entry. An empty body, which is a single empty paragraph, gives an empty list.
    if (!righe.isEmpty() && righe.last().isEmpty())
        righe.removeLast();
    return righe;
}

// Entry i here and entry i of nomiAllegati() belong to the same file, since both walk the list in
// its order. The full path is kept in the item's user data, apart from the name displayed.
QStringList TFormMailTo::allegati() const
{
    QStringList out;
    for (int i = 0; i < ListaAllegati->count(); ++i)
        out << ListaAllegati->item(i)->data(Qt::UserRole).toString();
    return out;
}

QStringList TFormMailTo::nomiAllegati() const
{
    QStringList out;
    for (int i = 0; i < ListaAllegati->count(); ++i)
        out << ListaAllegati->item(i)->text();
    return out;
}

// Giving the list to the item's constructor appends the item and makes the list its owner, so
// ListaAllegati->clear() also deletes it. Nothing is checked here about the file itself or about a
// name already in the list.
void TFormMailTo::aggiungiAllegato(const QString &percorso, const QString &nome)
{
    auto *voce = new QListWidgetItem(nome, ListaAllegati);
    voce->setData(Qt::UserRole, percorso);
    voce->setToolTip(QDir::toNativeSeparators(percorso));
}
