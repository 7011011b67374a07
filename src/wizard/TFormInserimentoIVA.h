// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/CampoData.h"
#include "wizard/AliquoteIVA.h"
#include "wizard/PassiComuni.h"

#include <QDoubleSpinBox>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

// A number field with two decimals, written and read in the program's locale forms;
// it shows at most two decimals (20, 22,5).
class CampoNumero : public QDoubleSpinBox
{
  public:
    explicit CampoNumero(QWidget *parent = nullptr);
    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;
};

// Wizard step 3: invoice date, withholding, stamp duty and comments, then the commit of the
// invoice (the VAT rates are on the lines, in step 2). Created anew by step 2's Fatto; its creator owns it.
class TFormInserimentoIVA : public Passi::Passo
{
    Q_OBJECT
  public:
    explicit TFormInserimentoIVA(const Passi::Servizi &servizi, QWidget *parent = nullptr);
    ~TFormInserimentoIVA() override;

    QPlainTextEdit *Aiuto;
    CampoData *EditData;
    CampoNumero *EditRitenuta;
    // With lines at 0 %: the stamp duty, proposed above 77,47 EUR of their taxable amount.
    QCheckBox *CheckBollo;
    // With a professional fund in the company data (or on the stored invoice): its
    // contribution, which the user may leave out of this invoice.
    QCheckBox *CheckContributo;
    QPlainTextEdit *EditCommenti;
    QPushButton *PulsanteIndietro;
    QPushButton *PulsanteFatto;

    // The result of a showing that ended with Indietro: back to step 2.
    static constexpr int kIndietro = 2;
    QStatusBar *BarraStato;

    void EditDataChange();
    // Shows the stamp duty when lines are at 0 %; proposes it until the user decides.
    void aggiornaBollo();
    // The contribution's text with its amount on the lines as they are now.
    void aggiornaContributo();
    void IndietroClick();
    void FattoClick();

  protected:
    // Shown again after Indietro: the focus starts on the date, as the first time.
    void showEvent(QShowEvent *event) override;

  private:
    void FormCreate();
    // The commit; false when it ended with its own message (the dialog stays open).
    // Errors throw Errore.
    bool registra();
    // For a new invoice dated before the last one of its year: asks whether to go on.
    bool confermaOrdineDate(const QDate &data);
    // For a date after today: asks whether to go on (the electronic invoice waits for it).
    bool confermaDataFutura(const QDate &data);
    void mostraInAnteprima();

    bool m_ripristinando = false;
    bool m_dataRipristinata = false; // the year lock put the stored date back
    bool m_bolloScelto = false; // the user, or the stored invoice, decided the stamp duty
    AliquoteIVA::Cassa m_cassa;  // the fund of this invoice: the stored one's, else the company's
};
