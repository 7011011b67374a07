// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RapportoErrori.h"

#include "platform/Interazione.h"

namespace RapportoErrori {

// Turns a failed command into one critical message box: protetto() runs the command, catches what
// it raises and hands it to the mostra() overloads, which pass the text through conPunto() to the
// given Interazione.
QString conPunto(const QString &messaggio)
{
    if (messaggio.isEmpty() || messaggio.back().unicode() <= u'.')
        return messaggio;
    return messaggio + u'.';
}

void mostra(Interazione &interazione, QWidget *parent, const QString &messaggio)
{
    interazione.messaggio(parent, kTitoloApplicazione, conPunto(messaggio), QMessageBox::Critical, QMessageBox::Ok);
}

void mostra(Interazione &interazione, QWidget *parent, const Errore &errore)
{
    if (!errore.silenzioso())
        mostra(interazione, parent, errore.messaggio());
}

bool protetto(Interazione &interazione, QWidget *parent, const std::function<void()> &azione)
{
    try {
        azione();
        return true;
    } catch (const Errore &e) {
        mostra(interazione, parent, e);
    } catch (const std::exception &e) {
        mostra(interazione, parent, QString::fromLocal8Bit(e.what()));
    }
    // Reached after either handler, so a silent Errore also gives false although no box appeared.
    return false;
}

} // namespace RapportoErrori
