// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

class Interazione;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class Registro;
class TDC;
class FatturaMostrata;

// The e-mail about to be sent: sign-on name, sender, recipients, subject, attachment and
// body, with the template (Firma, Mittente, MailText.txt) saved on request. Lives for the
// whole run; the fields keep their texts between showings. Accepted when confirmed.
class TFormMailTo : public QDialog
{
    Q_OBJECT
public:
    // The invoice shown gives the subject and the attachment's path.
    TFormMailTo(TDC &dc, Registro &registro, Interazione &interazione, const QString &cartellaProgramma,
                const FatturaMostrata &fattura, QWidget *parent = nullptr);

    QLineEdit *EditFirma;
    QLineEdit *EditMittente;
    QLineEdit *EditDestinatario;
    QLineEdit *EditOggetto;
    QListWidget *ListaAllegati;
    QPlainTextEdit *MemoMail;
    QCheckBox *CheckSalvaMail;
    // Sends the electronic invoice too, under its own file name (kept between showings).
    QCheckBox *CheckAllegaXml;
    QPushButton *PulsanteAnnulla;
    QPushButton *PulsanteConferma;
    // What stops Conferma (a missing or malformed address), under the fields; hidden when
    // there is nothing to say.
    QLabel *Avviso;

    // The show steps: proposes every field and puts the focus in the first of Mittente,
    // Destinatario and Oggetto that is empty, else in Destinatario. Run before each showing;
    // an unreadable template throws Errore.
    void FormShow();
    void PulsanteConfermaClick();
    void PulsanteAnnullaClick();

    // The body as the field shows it: one entry per displayed line, a wrapped paragraph
    // broken where the field wraps it; a last empty line is left out.
    QStringList righeCorpo() const;
    // The files of ListaAllegati, full paths.
    QStringList allegati() const;
    // The names they reach the recipient under, as the list shows them.
    QStringList nomiAllegati() const;
    // Adds a file to the list, shown and sent as `nome`.
    void aggiungiAllegato(const QString &percorso, const QString &nome);

    // The reason Mittente or Destinatario cannot be used, for the message beside the field;
    // empty when both can.
    QString problemaMittente() const;
    QString problemaDestinatari() const;

    QString percorsoModello() const; // CartellaProgramma + "MailText.txt"

private:
    void salvaModello();
    // Shows `testo` under the fields and the warning sign in `campo`; an empty text hides both.
    void segnala(QLineEdit *campo, const QString &testo);

    TDC &m_dc;
    Registro &m_registro;
    Interazione &m_interazione;
    const QString m_cartella;
    const FatturaMostrata &m_fattura;
    QAction *m_segnoMittente;
    QAction *m_segnoDestinatario;
};
