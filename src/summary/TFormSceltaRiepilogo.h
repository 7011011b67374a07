// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "summary/CostruzioneRiepilogo.h"

#include <QDialog>
#include <functional>

class Interazione;
class QComboBox;
class CampoData;
class QPlainTextEdit;
class QPushButton;
class Registro;
class SelettoreAnno;
class TDC;

// "Parametri riepilogo": the year, the period and the customer of a summary. Created once
// at start-up (its creation loads the current year's index) and shown modally by the
// main window's "Riepilogo fatture..."; it closes when the summary preview closes.
class TFormSceltaRiepilogo : public QDialog
{
    Q_OBJECT
public:
    // The year indexes are read below cartellaProgramma, the template below cartellaModelli.
    TFormSceltaRiepilogo(TDC &dc, Interazione &ui, Registro &reg, const QString &cartellaProgramma,
                         const QString &cartellaModelli, QWidget *parent = nullptr);
    ~TFormSceltaRiepilogo() override;

    QPlainTextEdit *Aiuto = nullptr;
    SelettoreAnno *EditAnno = nullptr;
    CampoData *EditDa = nullptr;
    CampoData *EditA = nullptr;
    QComboBox *EditDenominazione = nullptr;
    QPushButton *PulsanteRiepilogoCliente = nullptr;
    QPushButton *PulsanteAnnulla = nullptr;

    // Selects the current year and loads it; an unreadable index throws Errore.
    void FormCreate();
    // Loads the selected year's index and sets the period to the whole year; throws Errore.
    void EditAnnoChange();
    void EditDaChange();
    void EditAChange();
    // Rebuilds the customer list: "Tutti i clienti", then the register's names.
    void FormActivate();
    void PulsanteRiepilogoClienteClick();
    void RiepilogoCliente();
    void RiepilogoPeriodo();
    void PulsanteAnnullaClick();

    // The selected year as a number, 0 when none is selected.
    int annoScelto() const;
    // What the summary template is told about this choice (the currency is not known here).
    Riepilogo::Valori valori() const;
    // Prepares the summary from the template at this path and shows its preview modally;
    // set by whoever puts the two dialogs together.
    std::function<void(const QString &percorsoModello)> apriAnteprima;
    // For all customers: the preview takes the period and fills the summary table itself.
    std::function<void(const QString &percorsoModello, const QDate &da, const QDate &a)> apriAnteprimaPeriodo;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // "Tutti i clienti", the register in its order, then the customers of the chosen
    // year's invoices that the register lacks, by name: a summary for each is offered.
    // The customer chosen stays chosen while it is listed.
    void riempiClienti();

    // Loads the template, prepares it, shows the preview and closes when it closes.
    void mostraRiepilogo();
    // A date outside the selected year is reported and set back to the first or last day.
    void controllaData(CampoData *campo, bool inizio);

    TDC &m_dc;
    Interazione &m_ui;
    QString m_cartellaModelli;
    bool m_dataRipristinata = false; // a period date was just put back into the year
};
