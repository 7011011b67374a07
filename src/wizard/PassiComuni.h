#pragma once

#include <QString>

class Interazione;
class QCloseEvent;
class QLabel;
class QStatusBar;
class QWidget;
class Table;

// What the three wizard steps share.
namespace Passi {

// The closing question of every step while its ConfermaChiusura is set; true when the
// user confirms, which cancels the whole wizard.
bool confermaAnnullamento(Interazione &ui, QWidget *passo);

// The status line at the bottom of a step, with its fixed text.
QStatusBar *creaBarraStato(QWidget *passo, const QString &testo, QLabel **etichetta);

// The first row (in stored order) whose field holds exactly `testo`: whole text,
// case-sensitive, no trimming; -1 when none does.
int primaRigaUguale(const Table &tabella, const QString &campo, const QString &testo);

} // namespace Passi
