// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Traduzione.h"

#include <QCoreApplication>
#include <QTranslator>

namespace Traduzione {

namespace {
// Loads the embedded Qt translation and installs it once per application, using the object name
// kNome to recognise the translator on later calls.
const QString kNome = QStringLiteral("TraduzioneQtItaliana");
const QString kFile = QStringLiteral(":/translations/qtbase_it.qm");
} // namespace

QTranslator *installaItaliano(QCoreApplication &app)
{
    if (auto *gia = app.findChild<QTranslator *>(kNome, Qt::FindDirectChildrenOnly))
        return gia;
    auto *traduttore = new QTranslator(&app);
    traduttore->setObjectName(kNome);
    if (!traduttore->load(kFile) || !QCoreApplication::installTranslator(traduttore)) {
        // A translator left as a child of app would be found by the next call and returned as
        // installed.
        delete traduttore;
        return nullptr;
    }
    return traduttore;
}

} // namespace Traduzione
