#pragma once

#include "wizard/PassiComuni.h"

#include <QDateEdit>
#include <QDoubleSpinBox>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class Velbora;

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

// A date field with a calendar, in the locale's short form with a four-digit year.
class CampoData : public QDateEdit
{
  public:
    explicit CampoData(QWidget *parent = nullptr);
    // The text being typed, for checks that run on every change of it.
    QLineEdit *campoTesto() const { return lineEdit(); }
};

// Wizard step 3: invoice date, VAT, withholding and comments, then the commit of the
// invoice. Created anew by step 2's Fatto; its creator owns it.
class TFormInserimentoIVA : public Passi::Passo
{
    Q_OBJECT
  public:
    explicit TFormInserimentoIVA(Velbora &programma, QWidget *parent = nullptr);
    ~TFormInserimentoIVA() override;

    QPlainTextEdit *Aiuto;
    CampoData *EditData;
    CampoNumero *EditIVA;
    CampoNumero *EditRitenuta;
    QPlainTextEdit *EditCommenti;
    QPushButton *PulsanteFatto;
    QStatusBar *BarraStato;

    void EditDataChange();
    void FattoClick();

  private:
    void FormCreate();
    // The commit; false when it ended with its own message (the dialog stays open).
    // Errors throw Errore.
    bool registra();
    void mostraInAnteprima();

    bool m_ripristinando = false;
};
