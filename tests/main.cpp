// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ModuloProgramma.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Tests never need a display; CTest's environment does not reach discovery runs.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's modules (the network one) as the build leaves them.
    ModuloProgramma::aggiungiCartella(QStringLiteral(VELBORA_BINARY_DIR));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
