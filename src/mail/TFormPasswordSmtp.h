// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the SMTP password when a send starts and none is kept. Accepted when confirmed.
class TFormPasswordSmtp : public QDialog
{
    Q_OBJECT
  public:
    explicit TFormPasswordSmtp(const QString &utente, const QString &host, QWidget *parent = nullptr);
    ~TFormPasswordSmtp() override;

    // Shows the box, ticked as the account's setting is.
    void offriMemorizza(bool memorizza);

    QLabel *Messaggio;
    QLineEdit *EditPassword;
    // "Memorizza la password", as in the SMTP dialog; hidden until offriMemorizza() is called.
    QCheckBox *CheckMemorizzaPassword;
    QPushButton *PulsanteAnnulla;
    QPushButton *PulsanteConferma;
};
