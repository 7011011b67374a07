// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class Registro;

// The default currency: the registry value Generale/Valuta and the main window's copy.
// Created anew for each showing; the creator owns and deletes it.
class TFormImpostaValuta : public QDialog
{
    Q_OBJECT
public:
    // valutaPredefinita is the main window's ValutaPredefinita; Conferma updates it.
    TFormImpostaValuta(QString &valutaPredefinita, Registro &reg, QWidget *parent = nullptr);

    QPlainTextEdit *Aiuto;
    QComboBox *Valuta;
    QPushButton *PulsanteAnnulla;
    QPushButton *PulsanteConferma;
    QStatusBar *BarraStato;

    void PulsanteConfermaClick();
    void PulsanteAnnullaClick();

private:
    QString &m_valutaPredefinita;
    Registro &m_registro;
};
