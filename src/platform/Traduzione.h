// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;
class QTranslator;

// Qt's own texts (standard buttons, file and print dialogs) in Italian, from the copy of
// qtbase_it.qm embedded in the program.
namespace Traduzione {

// Installs the translation into `app`, which owns it. Gives back the translator, or
// nullptr when the embedded file is missing or unreadable (Qt's texts then stay English).
// Installing twice gives back the one already installed.
QTranslator *installaItaliano(QCoreApplication &app);

} // namespace Traduzione
