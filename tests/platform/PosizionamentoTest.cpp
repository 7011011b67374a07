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

    // Shown, framed by the window manager, and closed again; gives the frame and the client
    // area as they were while it was shown.
    auto apri = [&] {
        dialogo.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialogo, 5000));
        // The frame arrives after the window is mapped, and the window manager may still
        // place it: wait until it stands still.
        QRect cornice;
        for (int i = 0; i < 40; ++i) {
            QTest::qWait(50);
            const QRect ora = dialogo.frameGeometry();
            if (ora == cornice && ora != dialogo.geometry())
                break;
            cornice = ora;
        }
        const std::pair<QRect, QRect> misure{dialogo.frameGeometry(), dialogo.geometry()};
        dialogo.hide();
        QTest::qWait(100);
        return misure;
    };
    dialogo.move(200, 150);
    const auto [cornice, cliente] = apri();
    ASSERT_GT(cliente.top(), cornice.top()) << "the window manager gave the dialog a title bar";
    for (int volta = 1; volta <= 10; ++volta)
        EXPECT_EQ(apri().first.topLeft(), cornice.topLeft()) << "opening " << volta;
}
