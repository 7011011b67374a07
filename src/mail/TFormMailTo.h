// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QStringList>

class Interazione;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class Registro;
class TDC;
class TFormAnteprimaFattura;

// The e-mail about to be sent: sign-on name, sender, recipients, subject, attachment and
// body, with the template (Firma, Mittente, MailText.txt) saved on request. Lives for the
// whole run; the fields keep their texts between showings. Accepted when confirmed.
class TFormMailTo : public QDialog
{
    Q_OBJECT
public:
    // The main window gives the invoice's name and the attachment's path.
    TFormMailTo(TDC &dc, Registro &registro, Interazione &interazione, const QString &cartellaProgramma,
                const TFormAnteprimaFattura &finestra, QWidget *parent = nullptr);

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

    // The show steps: proposes every field. Run before each showing; an unreadable
    // template throws Errore.
    void FormShow();
    void PulsanteConfermaClick();
    void PulsanteAnnullaClick();

    // The body as the field shows it: one entry per displayed line, a wrapped paragraph
    // broken where the field wraps it; a last empty line is left out.
    QStringList righeCorpo() const;
    // The entries of ListaAllegati.
    QStringList allegati() const;

    QString percorsoModello() const; // CartellaProgramma + "MailText.txt"

private:
    void salvaModello();

    TDC &m_dc;
    Registro &m_registro;
    Interazione &m_interazione;
    const QString m_cartella;
    const TFormAnteprimaFattura &m_finestra;
};
