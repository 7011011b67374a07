#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Registro;

// The SMTP server: the registry values Generale/SmtpHost and SmtpPort and the main
// window's copies, updated together by Conferma. Lives for the whole run.
class TFormServerSmtp : public QDialog
{
    Q_OBJECT
public:
    // smtpHost and smtpPort are the main window's copies.
    TFormServerSmtp(QString &smtpHost, QString &smtpPort, Registro &registro, QWidget *parent = nullptr);

    QPlainTextEdit *Aiuto;
    QLineEdit *EditHost;
    QLineEdit *EditPort;
    QPushButton *PulsanteAnnulla;
    QPushButton *PulsanteConferma;

    // Every showing starts from the main window's copies; what was typed and not
    // confirmed before is discarded.
    void FormShow();
    void PulsanteConfermaClick();
    void PulsanteAnnullaClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString &m_smtpHost;
    QString &m_smtpPort;
    Registro &m_registro;
};
