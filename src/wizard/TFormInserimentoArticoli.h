// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "wizard/PassiComuni.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class SceltaDigitata;
class Table;
class TFormInserimentoIVA;

// Wizard step 2: the lines of the current invoice, one at a time, forward and back. Quick
// filling from the article register and the amount computed as quantity and price are
// typed. Created anew by step 1's Avanti; its creator owns it.
class TFormInserimentoArticoli : public Passi::Passo
{
    Q_OBJECT
  public:
    explicit TFormInserimentoArticoli(const Passi::Servizi &servizi, QWidget *parent = nullptr);
    ~TFormInserimentoArticoli() override;

    QPlainTextEdit *Aiuto;
    QComboBox *Nome;
    // A register article picked by typing the start of its name or of a word in it.
    SceltaDigitata *SceltaNome;
    QLineEdit *Descrizione;
    QLineEdit *Quantita;
    QComboBox *Misura;
    QLineEdit *Prezzo;
    QLineEdit *Importo;
    // The line's VAT rate, and beside it, at 0 % only, the nature of the operation.
    QComboBox *IVA;
    QLabel *EtichettaNatura;
    QComboBox *Natura;
    QPushButton *PulsanteIndietro;
    QPushButton *PulsanteAvanti;
    QPushButton *PulsanteFatto;
    QPushButton *PulsanteElimina;
    QStatusBar *BarraStato;

    enum class Esito { Vuota, Scritta, Rifiutata };
    // The result of a showing that ended with Indietro on the first line: back to step 1.
    static constexpr int kIndietro = 2;

    void NomeChange(const QString &testo);
    void PrezzoChange();
    // Shows the nature beside a rate of 0 % only.
    void IVAChange();
    // The rate proposed when no earlier invoice has set one: the standard rate.
    static constexpr double kIVAPredefinita = 22;
    Esito AvantiClick();
    // Writes the shown line as Avanti does, then shows the one before it; on the first
    // line, goes back to step 1, the lines kept.
    Esito IndietroClick();
    void FattoClick();
    void PulsanteEliminaClick();

    // The shown line is empty when its name, description, quantity and price texts are.
    bool rigaVuota() const;

    // True once after step 3 went back here: the caller shows this step again, and step 3
    // keeps what was typed into it for the next Fatto.
    bool riprendiDopoPasso3();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void FormCreate();
    void mostraRiga();
    Esito avanti(int spostamento);
    // False (note shown beside the field, text kept, focus there) when a field holds no number.
    bool numeriValidi();
    // False, with a note or a message and the focus there, for a rate that is no rate or
    // a 0 % without its nature.
    bool aliquotaValida();
    // The rate and nature a line without its own shows: the line before's, for the first
    // line the invoice's own (a file of one rate), else the last rate used.
    std::pair<QString, QString> proposta(int riga) const;

    Table &m_righe;
    // Showing a stored line must not let quick filling or the amount replace its values.
    bool m_mostrando = false;
    bool m_riprendi = false;
    std::unique_ptr<TFormInserimentoIVA> m_passo3;
};
