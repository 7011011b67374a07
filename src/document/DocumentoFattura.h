// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report/Motore.h"
#include "report/Stampa.h"

#include <QObject>
#include <QString>

class AnteprimaReport;
class Interazione;
class TDC;
class QWidget;

// The main window's invoice document: the report object bound to the current invoice,
// its preview, and the preview, print and export commands.
class DocumentoFattura : public QObject
{
    Q_OBJECT
public:
    DocumentoFattura(TDC &dc, Interazione &ui, QWidget *finestra);
    ~DocumentoFattura() override;

    static const QString kTitolo; // "Velbora Print"

    // The preview widget; the main window puts it in place and owns it from then on.
    AnteprimaReport *anteprima() const { return m_anteprima; }

    // Loads the template (read whole each time). False when the file does not exist, so
    // the caller can give its own message; a broken template throws Errore.
    bool caricaModello(const QString &percorso);
    // Prepares the loaded template from the tables as they are now and shows page 1 at
    // 100 %; a preparation with no page leaves the preview as it was.
    void preparaEMostra();
    // The preview shows no page.
    void svuota();
    // A fresh preparation, for export and the e-mail attachment.
    Report::ReportPreparato prepara() const;

    // Commands.
    void zoomAvanti();
    void zoomIndietro();
    void larghezzaPagina();
    void zoomFisso(int percento);
    void paginaPrecedente();
    void paginaSuccessiva();
    void stampa();
    void impostaStampante();
    // The export dialog, proposing `nomeFattura` plus the chosen type's extension in
    // `cartella`; errors throw Errore. Gives back the file written, empty when the user
    // cancelled.
    QString esporta(const QString &cartella, const QString &nomeFattura);

    // The export dialog's file type index (1 = PDF … 5 = CSV), kept between uses.
    int indiceTipoEsportazione = 1;
    static QStringList filtriEsportazione();
    // Whether a file name ends in an extension of its own.
    static bool haEstensione(const QString &nomeFile);

    Report::Motore Report;
    Report::Stampante stampante;

private:
    Interazione &m_ui;
    QWidget *m_finestra;
    const QString m_cartellaDati;
    AnteprimaReport *m_anteprima;
};
