// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/InterazioneScriptata.h"

#include <QRegularExpression>

// Answers the program's questions from a queue filled by the test. The attendi methods append
// expectations; each overridden question method then takes the front one through prossima, which
// checks its kind, and returns the scripted answer. Mismatches are reported as non-fatal test
// failures, and the program still gets an answer, so it carries on. Messages, file and folder
// dialogs and opened addresses are also logged in public lists. Destruction runs verifica, so
// leftover expectations fail even if the test doesn't call it.
InterazioneScriptata::~InterazioneScriptata() { verifica(); }

void InterazioneScriptata::verifica()
{
    for (const Attesa &a : m_attese)
        ADD_FAILURE() << "expected but never asked: " << a.descrizione.toStdString();
    // Emptying the queue keeps a later call, such as the destructor's, from reporting the same
    // expectations twice.
    m_attese.clear();
}

// Compares only the kind of question; checking text, dialog class or address is left to the
// caller. On false, out is untouched and the caller must supply a fallback answer.
bool InterazioneScriptata::prossima(Tipo tipo, const QString &chiesto, Attesa *out)
{
    if (m_attese.empty()) {
        ADD_FAILURE() << "unexpected: " << chiesto.toStdString();
        return false;
    }
    // The front expectation stays queued on a mismatch, so a later question of the right kind can
    // still take it; otherwise verifica reports it.
    if (m_attese.front().tipo != tipo) {
        ADD_FAILURE() << "asked " << chiesto.toStdString() << " while expecting "
                      << m_attese.front().descrizione.toStdString();
        return false;
    }
    *out = std::move(m_attese.front());
    m_attese.pop_front();
    return true;
}

InterazioneScriptata &InterazioneScriptata::attendiMessaggio(const QString &testo,
                                                             QMessageBox::StandardButton risposta)
{
    Attesa a;
    a.tipo = Tipo::Messaggio;
    a.descrizione = QStringLiteral("message \"%1\"").arg(testo);
    a.testo = testo;
    a.risposta = risposta;
    m_attese.push_back(std::move(a));
    return *this;
}

// The pattern must not be empty: messaggio uses a non-empty modello to choose matching over exact
// comparison, and testo stays empty here.
InterazioneScriptata &InterazioneScriptata::attendiMessaggioCome(const QString &modello,
                                                                 QMessageBox::StandardButton risposta)
{
    Attesa a;
    a.tipo = Tipo::Messaggio;
    a.descrizione = QStringLiteral("message like \"%1\"").arg(modello);
    a.modello = modello;
    a.risposta = risposta;
    m_attese.push_back(std::move(a));
    return *this;
}

// Common to the three file and folder expectations. An empty filter means the caller's selected
// filter is left as it was.
InterazioneScriptata &InterazioneScriptata::attendiFile(Tipo tipo, const QString &descrizione,
                                                        const QString &percorso, const QString &filtro)
{
    Attesa a;
    a.tipo = tipo;
    a.descrizione = descrizione;
    a.percorso = percorso;
    a.filtro = filtro;
    m_attese.push_back(std::move(a));
    return *this;
}

InterazioneScriptata &InterazioneScriptata::attendiFileDaSalvare(const QString &percorso, const QString &filtro)
{
    return attendiFile(Tipo::FileSalva, QStringLiteral("save dialog answered %1").arg(percorso), percorso, filtro);
}

InterazioneScriptata &InterazioneScriptata::attendiFileDaAprire(const QString &percorso, const QString &filtro)
{
    return attendiFile(Tipo::FileApri, QStringLiteral("open dialog answered %1").arg(percorso), percorso, filtro);
}

InterazioneScriptata &InterazioneScriptata::attendiCartella(const QString &percorso)
{
    return attendiFile(Tipo::Cartella, QStringLiteral("folder dialog answered %1").arg(percorso), percorso, {});
}

InterazioneScriptata &InterazioneScriptata::attendiStampa(bool conferma)
{
    Attesa a;
    a.tipo = Tipo::Stampa;
    a.descrizione = QStringLiteral("print dialog");
    a.conferma = conferma;
    m_attese.push_back(std::move(a));
    return *this;
}

InterazioneScriptata &InterazioneScriptata::attendiImpostaStampante(bool conferma)
{
    Attesa a;
    a.tipo = Tipo::ImpostaStampante;
    a.descrizione = QStringLiteral("printer setup dialog");
    a.conferma = conferma;
    m_attese.push_back(std::move(a));
    return *this;
}

// With an empty address, apri accepts whatever address it is given.
InterazioneScriptata &InterazioneScriptata::attendiApri(const QUrl &url)
{
    Attesa a;
    a.tipo = Tipo::Apri;
    a.descrizione = QStringLiteral("open %1").arg(url.toString());
    a.url = url;
    m_attese.push_back(std::move(a));
    return *this;
}

QMessageBox::StandardButton InterazioneScriptata::messaggio(QWidget *, const QString &didascalia,
                                                            const QString &testo, QMessageBox::Icon icona,
                                                            QMessageBox::StandardButtons pulsanti,
                                                            QMessageBox::StandardButton predefinito)
{
    // Logged before the queue is consulted, so unexpected messages appear in the list too.
    messaggi.append({didascalia, testo, icona, pulsanti, predefinito});
    Attesa a;
    const QString chiesto = QStringLiteral("message \"%1\" (caption \"%2\")").arg(testo, didascalia);
    // Without a matching expectation the reply is chosen from the buttons offered: Yes|No|Cancel
    // gives Cancel, Yes|No gives No, and a lone Ok gives Ok.
    if (!prossima(Tipo::Messaggio, chiesto, &a))
        return pulsanti.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
               : pulsanti.testFlag(QMessageBox::No)   ? QMessageBox::No
                                                      : QMessageBox::Ok;
    // The pattern is anchored at both ends, so "File .*" does not match "No File x". EXPECT rather
    // than ASSERT is needed because ASSERT cannot be used in a function that returns a value.
    if (a.modello.isEmpty())
        EXPECT_EQ(testo.toStdString(), a.testo.toStdString()) << "caption \"" << didascalia.toStdString() << '"';
    else
        EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(a.modello)).match(testo).hasMatch())
            << '"' << testo.toStdString() << "\" does not match \"" << a.modello.toStdString() << '"';
    // The scripted answer is returned even if its button was not offered; the test is just marked
    // as failed.
    EXPECT_TRUE(pulsanti.testFlag(a.risposta)) << "answer not among the buttons of \"" << testo.toStdString()
                                               << '"';
    return a.risposta;
}

int InterazioneScriptata::esegui(QDialog *dialogo)
{
    Attesa a;
    const QString chiesto = QStringLiteral("dialog %1").arg(QString::fromLatin1(dialogo->metaObject()->className()));
    if (!prossima(Tipo::Dialogo, chiesto, &a))
        return QDialog::Rejected;
    // Clears any result left from an earlier run, so the value returned below comes from this
    // showing.
    dialogo->setResult(0);
    // Shown, as exec() would, so show steps run; the guide then drives it synchronously.
    dialogo->show();
    // The expectation has already left the queue, so questions raised while the guide runs are
    // matched against the entries after it. False means the dialog is not of the expected class or
    // one derived from it, and the guide was not run.
    if (!a.dialogo(dialogo)) {
        ADD_FAILURE() << "asked " << chiesto.toStdString() << " while expecting " << a.descrizione.toStdString();
        dialogo->reject();
    }
    // The guide has to close the dialog itself, for instance by clicking a button that accepts or
    // rejects it. Hiding it here leaves the result as it stands.
    if (dialogo->isVisible()) {
        ADD_FAILURE() << chiesto.toStdString() << " still open after its script";
        dialogo->hide();
    }
    return dialogo->result();
}

// The three lists grow together, even for unexpected dialogs, so one index refers to the same
// dialog in each. A failed match returns an empty path, which the program sees as a cancelled
// dialog.
QString InterazioneScriptata::rispondiFile(Tipo tipo, const QString &chiesto, const QString &didascalia,
                                           const QString &proposta, QString *filtroScelto)
{
    fileDialoghi << didascalia;
    proposte << proposta;
    filtriProposti << (filtroScelto ? *filtroScelto : QString());
    Attesa a;
    if (!prossima(tipo, chiesto, &a))
        return {};
    // The filter is written back only if the caller passed somewhere to put it and the script
    // named one.
    if (filtroScelto && !a.filtro.isEmpty())
        *filtroScelto = a.filtro;
    return a.percorso;
}

QString InterazioneScriptata::fileDaAprire(QWidget *, const QString &didascalia, const QString &cartella,
                                           const QString &filtri, QString *filtroScelto)
{
    // The list of filters goes only into the failure text; what gets logged is the filter selected
    // on entry.
    return rispondiFile(Tipo::FileApri, QStringLiteral("open dialog \"%1\" (%2)").arg(didascalia, filtri), didascalia,
                        cartella, filtroScelto);
}

QString InterazioneScriptata::fileDaSalvare(QWidget *, const QString &didascalia, const QString &proposto,
                                            const QString &filtri, QString *filtroScelto)
{
    return rispondiFile(Tipo::FileSalva, QStringLiteral("save dialog \"%1\" (%2)").arg(didascalia, filtri),
                        didascalia, proposto, filtroScelto);
}

QString InterazioneScriptata::cartellaDaScegliere(QWidget *, const QString &didascalia, const QString &cartella)
{
    // Folder dialogs have no filter, so the null pointer logs an empty string and keeps the lists
    // aligned.
    return rispondiFile(Tipo::Cartella, QStringLiteral("folder dialog \"%1\"").arg(didascalia), didascalia, cartella,
                        nullptr);
}

bool InterazioneScriptata::dialogoStampa(QWidget *, QPrinter *, int)
{
    Attesa a;
    // An unexpected print dialog gets the same answer as a scripted refusal. The printer is not
    // touched in either case.
    return prossima(Tipo::Stampa, QStringLiteral("print dialog"), &a) && a.conferma;
}

bool InterazioneScriptata::impostaStampante(QWidget *, QPrinter *)
{
    Attesa a;
    return prossima(Tipo::ImpostaStampante, QStringLiteral("printer setup dialog"), &a) && a.conferma;
}

bool InterazioneScriptata::apri(const QUrl &url)
{
    aperti << url;
    Attesa a;
    if (!prossima(Tipo::Apri, QStringLiteral("open %1").arg(url.toString()), &a))
        return false;
    // A different address fails the test but still returns true; false is returned only when no
    // open request was next in the queue.
    if (!a.url.isEmpty())
        EXPECT_EQ(url.toString().toStdString(), a.url.toString().toStdString());
    return true;
}
