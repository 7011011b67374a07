// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/CampoData.h"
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

// Wizard step 3: invoice date, VAT, withholding and comments, then the commit of the
// invoice. Created anew by step 2's Fatto; its creator owns it.
class TFormInserimentoIVA : public Passi::Passo
{
    Q_OBJECT
  public:
    explicit TFormInserimentoIVA(const Passi::Servizi &servizi, QWidget *parent = nullptr);
    ~TFormInserimentoIVA() override;

    QPlainTextEdit *Aiuto;
    CampoData *EditData;
    CampoNumero *EditIVA;
    CampoNumero *EditRitenuta;
    // At 0 %: the nature of the operation and the stamp duty, for the electronic invoice.
    QLabel *EtichettaNatura;
    QComboBox *ComboNatura;
    QCheckBox *CheckBollo;
    QPlainTextEdit *EditCommenti;
    QPushButton *PulsanteIndietro;
    QPushButton *PulsanteFatto;

    // The result of a showing that ended with Indietro: back to step 2.
    static constexpr int kIndietro = 2;
    // The VAT rate proposed when no earlier invoice has set one: the standard rate.
    static constexpr double kIVAPredefinita = 22;
    QStatusBar *BarraStato;

    void EditDataChange();
    // Shows the nature and the stamp duty at 0 % only; proposes the stamp duty until the
    // user decides.
    void EditIVAChange();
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
    void mostraInAnteprima();

    bool m_ripristinando = false;
    bool m_dataRipristinata = false; // the year lock put the stored date back
    bool m_bolloScelto = false; // the user, or the stored invoice, decided the stamp duty
    bool m_bolloProposto = false; // the taxable amount calls for it at 0 %
};
