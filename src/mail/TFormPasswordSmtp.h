// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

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

    QLabel *Messaggio;
    QLineEdit *EditPassword;
    QPushButton *PulsanteAnnulla;
    QPushButton *PulsanteConferma;
};
