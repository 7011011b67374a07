// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "wizard/PassiComuni.h"

#include <memory>

class AvvisoCampo;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class TFormInserimentoArticoli;
class SceltaDigitata;

// Wizard step 1: the customer of the current invoice. Quick filling from the customer
// register, optional register update, then the header row and step 2.
// Created anew for each wizard; its creator owns it.
class TFormInserimentoCliente : public Passi::Passo
{
    Q_OBJECT
  public:
    explicit TFormInserimentoCliente(const Passi::Servizi &servizi, QWidget *parent = nullptr);
    ~TFormInserimentoCliente() override;

    QPlainTextEdit *Aiuto;
    QComboBox *Denominazione;
    // A register customer picked by typing the start of its name or of a word in it.
    SceltaDigitata *SceltaDenominazione;
    QLineEdit *CodiceFiscale;
    QLineEdit *IVA;
    QLineEdit *Indirizzo;
    QLineEdit *City;
    QLineEdit *CAP;
    QLineEdit *Provincia;
    QLineEdit *Mail;
    // Where the electronic invoice reaches the customer.
    QLineEdit *CodiceDestinatario;
    QLineEdit *PEC;
    QLineEdit *Nazione;
    AvvisoCampo *AvvisoCodiceFiscale;
    AvvisoCampo *AvvisoIVA;
    AvvisoCampo *AvvisoCAP;
    AvvisoCampo *AvvisoProvincia;
    AvvisoCampo *AvvisoCodiceDestinatario;
    AvvisoCampo *AvvisoPEC;
    QCheckBox *Archivia;
    QPushButton *PulsanteAvanti;
    QStatusBar *BarraStato;
    QLabel *Stato;

    void DenominazioneChange(const QString &testo);
    void AvantiClick();

    // True once after step 2 went back here: the caller shows this step again, and step 2
    // keeps its lines and its step 3 for the next Avanti.
    bool riprendiDopoPasso2();

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void FormCreate();
    QStringList testi() const;
    void scriviCampi(const QStringList &valori);

    bool m_riempiendo = false;
    bool m_riprendi = false;
    QStringList m_valoriArchiviati; // what went to the register, or was left out, last time
    std::unique_ptr<TFormInserimentoArticoli> m_passo2;
};
