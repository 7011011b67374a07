// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Posizionamento.h"
#include "platform/Registro.h"

#include <QDialog>
#include <QGuiApplication>
#include <QTest>
#include <gtest/gtest.h>

// A fixed-size dialog opened and closed again and again under a real window manager (run by
// tests/scripts/posizione_dialoghi.sh): its frame must stay where it was, not creep down by
// the title bar's height at each opening. Elsewhere there is no frame to speak of.
TEST(Posizionamento, UnDialogoDiDimensioniFisseRestaDovEraUnaVoltaRiaperto)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb") || qEnvironmentVariableIsEmpty("VELBORA_WM"))
        GTEST_SKIP() << "needs an X server with a window manager";
    RegistroMemoria reg;
    QDialog dialogo;
    dialogo.setWindowTitle(QStringLiteral("Parametri"));
    dialogo.setFixedSize(320, 200);
    new Posizionamento(&dialogo, reg, QStringLiteral("Prova"));

    // Shown, placed by the window manager, and closed again; gives the frame and the client
    // area as they were while it was shown. The first time it also waits for the frame.
    auto apri = [&](bool conCornice) {
        dialogo.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialogo, 5000));
        // The window manager may still place the window after mapping it: wait until it
        // stands still.
        QRect prima;
        for (int i = 0; i < 40; ++i) {
            QTest::qWait(50);
            const QRect ora = dialogo.geometry();
            if (ora == prima && (!conCornice || dialogo.frameGeometry() != ora))
                break;
            prima = ora;
        }
        const std::pair<QRect, QRect> misure{dialogo.frameGeometry(), dialogo.geometry()};
        dialogo.hide();
        QTest::qWait(100);
        return misure;
    };
    dialogo.move(200, 150);
    const auto [cornice, cliente] = apri(true);
    ASSERT_GT(cliente.top(), cornice.top()) << "the window manager gave the dialog a title bar";
    // Compared by the client area, which sits at a fixed place inside the frame: Qt learns the
    // frame's extents from the window manager later, and after a reopening sometimes not at
    // all, so the frame it reports then is the client area itself.
    for (int volta = 1; volta <= 10; ++volta)
        EXPECT_EQ(apri(false).second.topLeft(), cliente.topLeft()) << "opening " << volta;
}
