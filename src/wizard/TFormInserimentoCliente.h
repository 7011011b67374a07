#pragma once

#include <QDialog>

class Posizionamento;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class Velbora;

// Wizard step 1: the customer of the current invoice. Quick filling from the customer
// register, optional register update, then the header row and step 2.
// Created anew for each wizard; its creator owns it.
class TFormInserimentoCliente : public QDialog
{
    Q_OBJECT
  public:
    explicit TFormInserimentoCliente(Velbora &programma, QWidget *parent = nullptr);
    ~TFormInserimentoCliente() override;

    // Closing by the user asks first; cleared only when the wizard closes the dialog itself.
    bool ConfermaChiusura = true;

    QPlainTextEdit *Aiuto;
    QComboBox *Denominazione;
    QLineEdit *CodiceFiscale;
    QLineEdit *IVA;
    QLineEdit *Indirizzo;
    QLineEdit *City;
    QLineEdit *CAP;
    QLineEdit *Provincia;
    QLineEdit *Mail;
    QCheckBox *Archivia;
    QPushButton *PulsanteAvanti;
    QStatusBar *BarraStato;
    QLabel *Stato;

    void DenominazioneChange(const QString &testo);
    void AvantiClick();

  public slots:
    // Esc takes the same way as the window frame, so it asks too.
    void reject() override;

  protected:
    void closeEvent(QCloseEvent *event) override;

  private:
    void FormCreate();
    QStringList testi() const;
    void scriviCampi(const QStringList &valori);

    Velbora &m_programma;
    Posizionamento *m_posizionamento;
    bool m_riempiendo = false;
};
