// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "masterdata/DialogoArchivio.h"

class QComboBox;
class QLineEdit;

// The article register (TabellaArticoli, Data/Articoli.DAT). Created once at start-up,
// hidden, and shown modally by its command.
class TFormDatiArticoli : public DialogoArchivio
{
    Q_OBJECT
public:
    // Loads Data/Articoli.DAT when present; a bad file throws Errore.
    TFormDatiArticoli(TDC &dc, Interazione &ui, Registro &reg, QWidget *parent = nullptr);

    QLineEdit *Nome;
    QComboBox *Misura;
    QLineEdit *Descrizione;
    QLineEdit *Prezzo;
    QComboBox *IVA;

    // The note beside Prezzo for a text that is no number.
    static QString notaPrezzo(const QString &testo);

protected:
    void riempiCampi() override;
    void scriviCampi() override;
    bool controllaCampi() override;
    QWidget *primoCampo() const override;
    QString domandaEliminazione(const QString &nome) const override;
};
