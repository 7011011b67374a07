#pragma once

#include "wizard/PassiComuni.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class Table;
class Velbora;

// Wizard step 2: the lines of the current invoice, one at a time, forward only. Quick
// filling from the article register and the amount computed as quantity and price are
// typed. Created anew by step 1's Avanti; its creator owns it.
class TFormInserimentoArticoli : public Passi::Passo
{
    Q_OBJECT
  public:
    explicit TFormInserimentoArticoli(Velbora &programma, QWidget *parent = nullptr);
    ~TFormInserimentoArticoli() override;

    QPlainTextEdit *Aiuto;
    QComboBox *Nome;
    QLineEdit *Descrizione;
    QLineEdit *Quantita;
    QComboBox *Misura;
    QLineEdit *Prezzo;
    QLineEdit *Importo;
    QPushButton *PulsanteAvanti;
    QPushButton *PulsanteFatto;
    QPushButton *PulsanteElimina;
    QStatusBar *BarraStato;

    enum class Esito { Vuota, Scritta, Rifiutata };

    void NomeChange(const QString &testo);
    void PrezzoChange();
    Esito AvantiClick();
    void FattoClick();
    void PulsanteEliminaClick();

    // The shown line is empty when its name, description, quantity and price texts are.
    bool rigaVuota() const;

  private:
    void FormCreate();
    void mostraRiga();
    Esito avanti();

    Table &m_righe;
    // Showing a stored line must not let quick filling or the amount replace its values;
    // emptying a wrong number must not check it a second time.
    bool m_mostrando = false;
    bool m_calcolando = false;
};
