// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "masterdata/DialogoArchivio.h"

class AvvisoCampo;
class QLineEdit;

// The customer register (TabellaClienti, Data/Clienti.DAT). Created once at start-up,
// hidden, and shown modally by its command.
class TFormDatiClienti : public DialogoArchivio
{
    Q_OBJECT
public:
    // Loads Data/Clienti.DAT when present; a bad file throws Errore.
    TFormDatiClienti(TDC &dc, Interazione &ui, Registro &reg, QWidget *parent = nullptr);

    QLineEdit *EditDenominazione;
    QLineEdit *EditCodiceFiscale;
    QLineEdit *EditPartitaIVA;
    QLineEdit *EditIndirizzo;
    QLineEdit *EditCitta;
    QLineEdit *EditCAP;
    QLineEdit *EditProvincia;
    QLineEdit *EditIndirizzoMail;
    // Where the electronic invoice reaches the customer.
    QLineEdit *EditCodiceDestinatario;
    QLineEdit *EditPEC;
    QLineEdit *EditNazione;
    // Warnings beside the identifiers.
    AvvisoCampo *AvvisoCodiceFiscale;
    AvvisoCampo *AvvisoPartitaIVA;
    AvvisoCampo *AvvisoCAP;
    AvvisoCampo *AvvisoProvincia;
    AvvisoCampo *AvvisoCodiceDestinatario;
    AvvisoCampo *AvvisoPEC;

protected:
    void riempiCampi() override;
    void scriviCampi() override;
    QWidget *primoCampo() const override;
    QString domandaEliminazione(const QString &nome) const override;
    QString domandaDoppione(int riga) const override;

private:
    QList<QLineEdit *> campi() const;
};
