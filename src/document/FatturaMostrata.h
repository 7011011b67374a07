// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QString>

class DocumentoFattura;
class Interazione;
class TDC;
class QWidget;

// The invoice the main window shows: what it is (its name, number and date), the identity
// of its stored pair, whether a wizard has touched the current-invoice tables since it was
// committed or loaded, reloading it as stored, and the PDF made of it for the e-mail.
// The program owns it and hands it to the modules that work on the invoice shown; the main
// window listens to it (caption, page, Modifica) and nobody reaches into the window.
class FatturaMostrata : public QObject
{
    Q_OBJECT
public:
    // The stored invoice that is shown, as the commit or the load left it: a modification
    // rewrites only the index row that still names this number and these files.
    struct Identita
    {
        bool presente = false;
        int numero = 0;
        int anno = 0;
        QString denominazione; // as typed; the files use IndiceAnno::nomeFileFattura
        QDate data;
        QByteArray impronta; // FileFattura::impronta of its stored pair when it was shown
    };

    // `cartellaDati` and `cartellaModelli` end with a separator.
    FatturaMostrata(TDC &dc, Interazione &ui, const QString &cartellaDati, const QString &cartellaModelli,
                    QObject *parent = nullptr);

    // The page on which the invoice is shown; set once by the main window.
    void impostaDocumento(DocumentoFattura *documento) { m_documento = documento; }

    // "FatturaN - Denominazione (d-m-yyyy)"; empty when no invoice is shown.
    const QString &nome() const { return m_nome; }
    bool presente() const { return !m_nome.isEmpty(); }
    const Identita &identita() const { return m_identita; }
    // True from the moment a wizard opens until a commit or a load: the current-invoice
    // tables may then hold what a cancelled Nuova or Modifica left, not the stored invoice.
    bool tabelleModificate() const { return m_tabelleModificate; }

    // A commit or a load has made this stored invoice the one shown, in the tables as stored.
    void registrata(int numero, const QString &denominazione, const QDate &data, const QByteArray &impronta);
    // Names the invoice shown without changing what is known of its stored pair.
    void impostaNome(const QString &nome);
    void impostaIdentita(const Identita &identita) { m_identita = identita; }
    // A renumbering moved the stored pair of the invoice shown to this number.
    void rinumerata(int numero) { m_identita.numero = numero; }
    // A wizard is about to change the current-invoice tables.
    void tabelleToccate() { m_tabelleModificate = true; }
    // The shown invoice is no longer stored: its name, its e-mail PDF and the current
    // invoice go, and the page empties. Modifica stays usable and then says that it is gone.
    void dimentica();
    // Makes "Modifica" usable; once active it stays so until the program ends.
    void attivaModifica() { emit modificaAttivata(); }

    // Loads Report/Fattura_Semplice.frf, prepares it from the current-invoice tables and
    // shows it; a missing template throws "Impossibile trovare il file di report della fattura.".
    void mostra();

    // For a modification: puts the shown invoice back into the current-invoice tables when
    // they hold something else (what a cancelled Nuova left there). False, after telling the
    // user, when its files cannot be read.
    bool ricarica(QWidget *finestra);
    // For what leaves the program (export, e-mail, electronic invoice): puts the shown
    // invoice back exactly as stored whenever a wizard has been opened since it was
    // committed or loaded. False, after telling the user, when its files cannot be read.
    bool ripristina(QWidget *finestra);

    // CartellaDati + "Exp" + nome + ".pdf": the attachment of the e-mail.
    QString percorsoPdfMail() const;
    void eliminaPdfMail() const;
    // Writes the PDF of the invoice shown for the e-mail, readable by its owner only, and
    // gives its path; errors throw Errore.
    QString scriviPdfMail() const;

signals:
    // The name changed (commit, load, forgetting).
    void cambiata();
    // The invoice was forgotten: the page shows nothing.
    void dimenticata();
    void modificaAttivata();
    // A stored invoice is on the page (after a commit or a load).
    void sullaPagina();

private:
    // True when the current-invoice tables hold the shown invoice (perhaps with the edits
    // of a cancelled Modifica) rather than what a cancelled Nuova left there.
    bool tabelleDellaMostrata() const;
    bool caricaComeMemorizzata(QWidget *finestra);

    TDC &m_dc;
    Interazione &m_ui;
    const QString m_cartellaDati;
    const QString m_cartellaModelli;
    DocumentoFattura *m_documento = nullptr;
    QString m_nome;
    Identita m_identita;
    bool m_tabelleModificate = false;
};
