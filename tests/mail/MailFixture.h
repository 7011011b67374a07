// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/FormAnteprimaFattura.h"
#include "app/Velbora.h"
#include "document/FatturaMostrata.h"
#include "wizard/ModuloAutocomposizione.h"
#include "mail/ModuloMail.h"
#include "mail/Portachiavi.h"
#include "mail/rete/ClientSmtpRete.h"
#include "mail/rete/PortachiaviSistema.h"
#include "mail/TFormMailTo.h"
#include "mail/TFormPasswordSmtp.h"
#include "mail/TFormServerSmtp.h"
#include "platform/Registro.h"
#include "platform/FormeTesto.h"
#include "support/InterazioneScriptata.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMap>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

// The scripted seam, which can also turn down the dialogs of other subsystems unseen
// (the wizard that "Nuova" opens), so mail tests do not depend on how those behave.
class InterazioneMail : public InterazioneScriptata
{
public:
    bool rifiutaAltriDialoghi = false;
    QStringList altriDialoghi;

    int esegui(QDialog *dialogo) override
    {
        if (rifiutaAltriDialoghi && !qobject_cast<TFormMailTo *>(dialogo) && !qobject_cast<TFormServerSmtp *>(dialogo)) {
            altriDialoghi << QString::fromLatin1(dialogo->metaObject()->className());
            return QDialog::Rejected;
        }
        return InterazioneScriptata::esegui(dialogo);
    }
};

// A keychain in memory; `disponibile` false stands for a system without one.
class PortachiaviMemoria : public Portachiavi
{
public:
    bool disponibile = false;
    QMap<QString, QString> voci;
    int letture = 0;

    Esito leggi(const QString &chiave, QString &password) override
    {
        ++letture;
        if (!disponibile)
            return Esito::NonDisponibile;
        if (!voci.contains(chiave))
            return Esito::NonTrovata;
        password = voci.value(chiave);
        return Esito::Ok;
    }
    bool scrivi(const QString &chiave, const QString &password) override
    {
        if (disponibile)
            voci.insert(chiave, password);
        return disponibile;
    }
    bool elimina(const QString &chiave) override
    {
        voci.remove(chiave);
        return disponibile;
    }
};

// The SMTP server of the tests, started for one test and stopped at its end; `opzioni`
// go to server_smtp.py (security, login).
class ServerAiosmtpd
{
public:
    explicit ServerAiosmtpd(const QStringList &opzioni = {})
    {
        m_processo.start(QStringLiteral("/usr/bin/python3"),
                         QStringList{QStringLiteral(VELBORA_SOURCE_DIR "/tests/mail/server_smtp.py"), cartella.path()} +
                             opzioni);
        if (!m_processo.waitForStarted(10000))
            return;
        // The first line on its output is the port.
        if (QTest::qWaitFor([this] { return m_processo.canReadLine(); }, 20000))
            porta = quint16(m_processo.readLine().trimmed().toUInt());
    }
    ~ServerAiosmtpd()
    {
        // Closing its input ends it; a server that does not stop is killed.
        m_processo.closeWriteChannel();
        if (!m_processo.waitForFinished(5000)) {
            m_processo.kill();
            m_processo.waitForFinished(5000);
        }
    }
    QString errori() { return QString::fromUtf8(m_processo.readAllStandardError()); }

    // The n-th message received (from 1), parsed by Python's email package, with its envelope.
    QJsonObject analisi(int n) const
    {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VELBORA_SOURCE_DIR "/tests/mail/analizza_mail.py"),
                                                     cartella.filePath(QStringLiteral("%1.eml").arg(n))});
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished(5000);
            return {};
        }
        QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        QFile busta(cartella.filePath(QStringLiteral("%1.json").arg(n)));
        if (busta.open(QIODevice::ReadOnly))
            o.insert(QStringLiteral("envelope"), QJsonDocument::fromJson(busta.readAll()).object());
        return o;
    }
    // The login attempts, one object each (mechanism, ok, tls, login).
    QJsonArray accessi() const
    {
        QJsonArray out;
        QFile f(cartella.filePath(QStringLiteral("auth.jsonl")));
        if (f.open(QIODevice::ReadOnly))
            for (const QByteArray &riga : f.readAll().split('\n'))
                if (!riga.trimmed().isEmpty())
                    out.append(QJsonDocument::fromJson(riga).object());
        return out;
    }
    int ricevuti() const { return int(QDir(cartella.path()).entryList({QStringLiteral("*.eml")}, QDir::Files).size()); }

    QTemporaryDir cartella;
    quint16 porta = 0;

private:
    QProcess m_processo;
};

// The whole program in a fresh folder, with an invoice to send.
class MailTest : public ::testing::Test
{
protected:
    void SetUp() override { FormeTesto::impostaLocale(QLocale(QLocale::Italian, QLocale::Italy)); }
    void TearDown() override
    {
        programma.reset();
        FormeTesto::impostaLocale(std::nullopt);
    }

    QString percorso(const QString &relativo) const { return dir.path() + u'/' + relativo; }
    Velbora &avvia()
    {
        programma = std::make_unique<Velbora>(dir.path() + u'/', reg, ui);
        // No test reaches the desktop's keychain unless it says so.
        auto p = std::make_unique<PortachiaviMemoria>();
        portachiaviProva = p.get();
        programma->Mail->portachiavi = std::move(p);
        // A fresh registry reads as a new installation (STARTTLS); the tests speak plain
        // unless they or the registry say otherwise.
        if (!reg.valori.contains(QStringLiteral("Generale/SmtpSicurezza")))
            programma->Mail->Accesso.sicurezza = ClientSmtp::Sicurezza::Nessuna;
        return *programma;
    }
    TFormAnteprimaFattura &finestra() { return *programma->FormAnteprimaFattura; }
    FatturaMostrata &mostrata() { return *programma->Fattura; }
    ModuloMail &mail() { return *programma->Mail; }
    TFormMailTo &dialogo() { return *mail().FormMailTo; }

    static void metti(Table &t, std::initializer_list<std::pair<const char *, QVariant>> campi)
    {
        t.append();
        for (const auto &c : campi)
            t.fieldByName(QString::fromUtf8(c.first)).setValue(c.second);
        t.post();
    }
    void ditta(const QString &denominazione = QStringLiteral("Officina Rossi srl"),
               const QString &indirizzo = QStringLiteral("fatture@rossi.example"))
    {
        programma->DC.TabellaDitta.emptyTable();
        metti(programma->DC.TabellaDitta, {{"Denominazione", denominazione}, {"IndirizzoMail", indirizzo}});
    }

    // The company, an invoice for Alfa snc shown in the main window, and its name.
    void fattura(const QString &mailCliente = QStringLiteral("cliente@alfa.example"))
    {
        QDir().mkpath(percorso(QStringLiteral("Report")));
        const QString modello = QStringLiteral("Report/Fattura_Semplice.frf");
        QFile::copy(QStringLiteral(VELBORA_SOURCE_DIR "/resources/") + modello, percorso(modello));
        TDC &dc = programma->DC;
        ditta();
        dc.TabellaClienteInFattura.emptyTable();
        dc.TabellaArticoliInFattura.emptyTable();
        metti(dc.TabellaClienteInFattura,
              {{"Denominazione", "Alfa snc"}, {"IndirizzoMail", mailCliente}, {"IVA", 22.0}, {"Ritenuta", 0.0},
               {"Acconto", 0.0}, {"Numero", 12}, {"Data", QDate(2024, 3, 5)}});
        metti(dc.TabellaArticoliInFattura, {{"Nome", "Art1"}, {"Descrizione", "Riparazione"}, {"Quantita", 1.0},
                                            {"Prezzo", 50.0}, {"Valuta", "€."}, {"Importo", 50.0}});
        finestra().mostraFattura();
        mostrata().impostaNome(QStringLiteral("Fattura12 - Alfa snc (5-3-2024)"));
    }

    void server(quint16 porta)
    {
        programma->Generali.SmtpHost = QStringLiteral("127.0.0.1");
        programma->Generali.SmtpPort = QString::number(porta);
    }

    // Expects the mail dialog; `modifica` edits it, then Conferma is pressed.
    void confermaMail(std::function<void(TFormMailTo *)> modifica = {})
    {
        ui.attendiDialogo<TFormMailTo>([modifica](TFormMailTo *d) {
            if (modifica)
                modifica(d);
            d->PulsanteConferma->click();
        });
    }
    void annullaMail()
    {
        ui.attendiDialogo<TFormMailTo>([](TFormMailTo *d) { d->PulsanteAnnulla->click(); });
    }
    void invia() { finestra().findChild<QAction *>(QStringLiteral("InviaFattura1"))->trigger(); }

    // The one light that is showing: "verde", "giallo", "rosso"; "" when none or several.
    QString luce()
    {
        const bool v = !finestra().LedGreen->isHidden(), g = !finestra().LedYellow->isHidden(),
                   r = !finestra().LedRed->isHidden();
        if (v + g + r != 1)
            return {};
        return v ? QStringLiteral("verde") : g ? QStringLiteral("giallo") : QStringLiteral("rosso");
    }
    // The whole text of the send state (the bar shows its first line).
    QString stato() { return finestra().testoMail(); }
    // The first line of the status text; a failure gives the server's reply on a second.
    QString primaRiga() { return stato().section(u'\n', 0, 0); }
    QString secondaRiga() { return stato().section(u'\n', 1); }
    // Waits, bounded, for the conversation to end: the yellow light goes.
    bool attendiEsito(int ms = 15000)
    {
        return QTest::qWaitFor([this] { return luce() != QStringLiteral("giallo"); }, ms);
    }
    // A value under Generale in the registry; "<manca>" when it is not there.
    QString valore(const char *nome) const
    {
        const QVariant v = reg.valori.value(QStringLiteral("Generale/") + QString::fromLatin1(nome));
        return v.isValid() ? v.toString() : QStringLiteral("<manca>");
    }
    QByteArray leggi(const QString &percorso)
    {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    RegistroMemoria reg;
    InterazioneMail ui;
    std::unique_ptr<Velbora> programma; // last, so it goes before what it refers to
    PortachiaviMemoria *portachiaviProva = nullptr; // owned by the program
};

inline std::string str(const QString &q)
{
    return q.toStdString();
}
