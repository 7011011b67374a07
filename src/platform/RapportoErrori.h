// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Errore.h"

#include <QString>
#include <functional>

class Interazione;
class QWidget;

// The general error report: shows every error that a command does not handle itself,
// then the program goes on with the next event.
namespace RapportoErrori {

inline const QString kTitoloApplicazione = QStringLiteral("Velbora 2.2");

// A full stop is added to a non-empty message unless its last character is a control
// character, a blank, or one of "!" to "." in ASCII order.
QString conPunto(const QString &messaggio);

void mostra(Interazione &interazione, QWidget *parent, const QString &messaggio);
void mostra(Interazione &interazione, QWidget *parent, const Errore &errore); // silent ones show nothing

// Runs `azione`; an Errore or std::exception it raises is shown. False when one was raised.
bool protetto(Interazione &interazione, QWidget *parent, const std::function<void()> &azione);

} // namespace RapportoErrori
