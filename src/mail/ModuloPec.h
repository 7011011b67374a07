// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "mail/ClientSmtp.h"
#include "mail/ModuloMail.h"
#include "mail/Portachiavi.h"
#include "mail/TFormServerPec.h"

#include <QHash>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class FatturaMostrata;
class Interazione;
class QWidget;
class Registro;
class TDC;

// The electronic invoice sent to the exchange system (SdI) by certified mail (PEC), and the
// receipts it sends back: FormServerPec, the send through a conversation of its own (an
// invoice mail may be under way meanwhile), and the import of receipt files.
class ModuloPec : public QObject
{
    Q_OBJECT
public:
    ModuloPec(TDC &dc, Registro &registro, Interazione &ui, const QString &cartellaDati, FatturaMostrata &fattura,
              QWidget *finestra);
    ~ModuloPec() override;

    // Reads the account from the settings; errors throw Errore.
    void avvio();

    void mostraServerPec();  // ServerPEC1
    void inviaAlloSdi();     // InviaSdi1
    void importaRicevuta();  // ImportaRicevutaSdi1

    void PecClientRequestDone(ClientSmtp::Richiesta richiesta, int errore);
    // A message to the exchange system is on its way (quitting would cut it off).
    bool invioInCorso() const;

    ContoPec Conto;
    std::unique_ptr<TFormServerPec> FormServerPec;
    std::unique_ptr<ClientSmtp> PecClient;
    // The system's keychain; tests put their own in its place.
    std::unique_ptr<Portachiavi> portachiavi;

signals:
    // The state of the send, for the status bar, as the invoice mail's.
    void statoInvio(const QString &testo);
    void luceInvio(ModuloMail::Colore colore);

private:
    std::optional<QString> passwordPerInvio();
    void passwordConfermata(const QString &chiavePrima, bool memorizzataPrima, const QString &password);
    void fallimento(const QString &testo);
    void messaggio(const QString &didascalia, const QString &testo, QMessageBox::Icon icona);

    TDC &m_dc;
    Registro &m_registro;
    Interazione &m_ui;
    const QString m_cartellaDati;
    FatturaMostrata &m_fattura;
    QWidget *m_finestra;
    // Passwords typed in this run, by keychain key; never written anywhere.
    QHash<QString, QString> m_passwordInMemoria;
    QString m_chiaveInvio;
    QString m_fileInvio; // the name of the file being sent
};
