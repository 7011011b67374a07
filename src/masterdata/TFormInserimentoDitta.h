// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class AvvisoCampo;
class Interazione;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class Registro;
class TDC;

// The business's own data: the one row of TabellaDitta, saved at once to Data/Ditta.DAT.
// Created anew for each showing; the creator owns and deletes it.
class TFormInserimentoDitta : public QDialog
{
    Q_OBJECT
public:
    TFormInserimentoDitta(TDC &dc, Interazione &ui, Registro &reg, QWidget *parent = nullptr);

    // Closing must be confirmed until Avanti has saved.
    bool ConfermaChiusura = true;

    QPlainTextEdit *Aiuto;
    QLineEdit *EditDenominazione;
    QLineEdit *EditCodiceFiscale;
    QLineEdit *EditPartitaIVA;
    QLineEdit *EditIndirizzo;
    QLineEdit *EditCitta;
    QLineEdit *EditCap;
    QLineEdit *EditProvincia;
    QLineEdit *EditNumeroTelefono;
    QLineEdit *EditNumeroFax;
    QLineEdit *EditIndirizzoMail;
    // For the electronic invoice.
    QComboBox *ComboRegimeFiscale;
    QLineEdit *EditNazione;
    QComboBox *ComboTipoRitenuta;
    QLineEdit *EditCausalePagamento;
    QLineEdit *EditIBAN;
    QComboBox *ComboModalitaPagamento;
    QLineEdit *EditGiorniPagamento;
    // The professional fund whose contribution new invoices add.
    QComboBox *ComboCassa;
    QLineEdit *EditAliquotaCassa;
    QCheckBox *CheckCassaRitenuta;
    // The two legends of the flat-rate scheme (RF19), printed on its invoices.
    QLineEdit *EditLegendaForfettario;
    QLineEdit *EditLegendaRitenutaForfettario;
    QPushButton *PulsanteAvanti;
    // Warnings beside the identifiers.
    AvvisoCampo *AvvisoCodiceFiscale;
    AvvisoCampo *AvvisoPartitaIVA;
    AvvisoCampo *AvvisoCap;
    AvvisoCampo *AvvisoProvincia;
    AvvisoCampo *AvvisoIBAN;
    QStatusBar *BarraStato;

    void PulsanteAvantiClick();

public slots:
    // Esc takes the same way as the window frame, so it asks too.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    QList<QLineEdit *> campi() const;

    TDC &m_dc;
    Interazione &m_ui;
};
