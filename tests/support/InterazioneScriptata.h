// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Interazione.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

// The test side of the interaction seam: a test queues, in order, every question it
// expects the program to ask and how to answer it. An unexpected question, a question
// other than the next one queued, or a queued one never asked fails the test.
//
//   InterazioneScriptata ui;
//   ui.attendiMessaggio("Sicuri di voler uscire dal programma?", QMessageBox::Yes);
//   ui.attendiDialogo<TFormInserimentoDitta>([](TFormInserimentoDitta *d) { ... d->PulsanteAvanti->click(); });
class InterazioneScriptata : public Interazione
{
public:
    struct Messaggio
    {
        QString didascalia;
        QString testo;
        QMessageBox::Icon icona;
        QMessageBox::StandardButtons pulsanti;
        QMessageBox::StandardButton predefinito = QMessageBox::NoButton;
    };

    ~InterazioneScriptata() override;

    // Expects a message box with exactly this text; answers with `risposta`.
    InterazioneScriptata &attendiMessaggio(const QString &testo, QMessageBox::StandardButton risposta = QMessageBox::Ok);
    // Expects a message box whose whole text matches `modello` (a text naming a folder made
    // at the moment, for instance).
    InterazioneScriptata &attendiMessaggioCome(const QString &modello,
                                               QMessageBox::StandardButton risposta = QMessageBox::Ok);
    // Expects a dialog of class T shown modally; `guida` fills it and presses its buttons.
    // The dialog's result after `guida` is what the program gets back.
    template <class T> InterazioneScriptata &attendiDialogo(std::function<void(T *)> guida)
    {
        Attesa a;
        a.tipo = Tipo::Dialogo;
        a.descrizione = QStringLiteral("dialog %1").arg(QString::fromLatin1(T::staticMetaObject.className()));
        a.dialogo = [guida](QDialog *d) {
            T *t = qobject_cast<T *>(d);
            if (!t)
                return false;
            guida(t);
            return true;
        };
        m_attese.push_back(std::move(a));
        return *this;
    }
    // Expects a save or open file dialog; answers with the path (empty = cancelled)
    // and, when given, the filter chosen.
    InterazioneScriptata &attendiFileDaSalvare(const QString &percorso, const QString &filtro = {});
    InterazioneScriptata &attendiFileDaAprire(const QString &percorso, const QString &filtro = {});
    // Expects a folder dialog; answers with the folder (empty = cancelled).
    InterazioneScriptata &attendiCartella(const QString &percorso);
    InterazioneScriptata &attendiStampa(bool conferma);
    InterazioneScriptata &attendiImpostaStampante(bool conferma);
    InterazioneScriptata &attendiApri(const QUrl &url = {});

    // Fails the test for every expectation still queued, and forgets them.
    void verifica();
    bool vuota() const { return m_attese.empty(); }

    // Everything asked, in order, for checks on captions and icons.
    QList<Messaggio> messaggi;
    QStringList fileDialoghi; // captions of the file and folder dialogs
    QStringList proposte;     // the proposed name or folder of each file or folder dialog
    QStringList filtriProposti;
    QList<QUrl> aperti;

    QMessageBox::StandardButton messaggio(QWidget *parent, const QString &didascalia, const QString &testo,
                                          QMessageBox::Icon icona, QMessageBox::StandardButtons pulsanti,
                                          QMessageBox::StandardButton predefinito) override;
    int esegui(QDialog *dialogo) override;
    QString fileDaAprire(QWidget *parent, const QString &didascalia, const QString &cartella,
                         const QString &filtri, QString *filtroScelto) override;
    QString fileDaSalvare(QWidget *parent, const QString &didascalia, const QString &proposto,
                          const QString &filtri, QString *filtroScelto) override;
    QString cartellaDaScegliere(QWidget *parent, const QString &didascalia, const QString &cartella) override;
    bool dialogoStampa(QWidget *parent, QPrinter *printer, int numeroPagine) override;
    bool impostaStampante(QWidget *parent, QPrinter *printer) override;
    bool apri(const QUrl &url) override;

private:
    enum class Tipo { Messaggio, Dialogo, FileSalva, FileApri, Cartella, Stampa, ImpostaStampante, Apri };
    struct Attesa
    {
        Tipo tipo;
        QString descrizione;
        QString testo;
        QString modello;
        QMessageBox::StandardButton risposta = QMessageBox::Ok;
        std::function<bool(QDialog *)> dialogo;
        QString percorso;
        QString filtro;
        bool conferma = false;
        QUrl url;
    };
    bool prossima(Tipo tipo, const QString &chiesto, Attesa *out);
    InterazioneScriptata &attendiFile(Tipo tipo, const QString &descrizione, const QString &percorso,
                                      const QString &filtro);
    QString rispondiFile(Tipo tipo, const QString &chiesto, const QString &didascalia, const QString &proposta,
                         QString *filtroScelto);
    std::deque<Attesa> m_attese;
};
