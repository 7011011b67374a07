// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Disegni.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage dipinta(const QIcon &icona, const QSize &lato, qreal scala, QIcon::Mode modo)
{
    QImage img(lato * scala, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(scala);
    img.fill(Qt::transparent);
    QPainter p(&img);
    icona.paint(&p, QRect(QPoint(0, 0), lato), Qt::AlignCenter, modo);
    return img;
}

} // namespace

// The buttons' pictures, made when first shown from the pixels the build drew (or drawn then,
// for a name the build did not draw), are those of an icon that has both scales drawn at
// once, whatever size, scale, state and order of requests the screens make.
TEST(Disegni, PulsanteDisegnatoQuandoServeComeDisegnatoSubito)
{
    struct Richiesta
    {
        int lato;
        qreal scala;
    };
    // The toolbar's size at 1 first (as on a usual screen), then at the scales of other screens.
    const Richiesta richieste[] = {{24, 1}, {24, 2}, {16, 1}, {32, 1}, {48, 1}, {24, 1.5}, {64, 1}, {40, 2}};
    QStringList nomi = Disegni::nomiPulsanti();
    ASSERT_EQ(nomi.size(), 14);
    nomi.append(QStringLiteral("NessunPulsante"));
    for (const QString &nomeQ : std::as_const(nomi)) {
        const std::string nome = nomeQ.toStdString();
        for (int primo = 0; primo < 2; ++primo) {
            // The same pictures whichever request comes first.
            const QIcon pigra = Disegni::pulsante(nomeQ);
            const QIcon subito = Disegni::pulsanteDisegnato(nomeQ);
            EXPECT_FALSE(pigra.isNull());
            EXPECT_EQ(pigra.actualSize(QSize(24, 24)), subito.actualSize(QSize(24, 24)));
            EXPECT_EQ(pigra.actualSize(QSize(100, 60)), subito.actualSize(QSize(100, 60)));
            for (int i = 0; i < int(std::size(richieste)); ++i) {
                const Richiesta &r = richieste[(i + primo * 3) % std::size(richieste)];
                const QSize lato(r.lato, r.lato);
                for (const QIcon::Mode modo : {QIcon::Normal, QIcon::Disabled}) {
                    const std::string dove = nome + " " + std::to_string(r.lato) + "@" +
                                             std::to_string(r.scala) + " modo " + std::to_string(int(modo));
                    EXPECT_EQ(pigra.pixmap(lato, r.scala, modo).toImage(), subito.pixmap(lato, r.scala, modo).toImage())
                        << dove;
                    EXPECT_EQ(pigra.pixmap(lato, modo).toImage(), subito.pixmap(lato, modo).toImage()) << dove;
                    EXPECT_EQ(dipinta(pigra, lato, r.scala, modo), dipinta(subito, lato, r.scala, modo)) << dove;
                }
            }
        }
    }
}

// The lights the build drew are those drawn now; any other colour is drawn when asked for.
TEST(Disegni, LedComeDisegnato)
{
    for (const QRgb colore : {Disegni::kLedVerde, Disegni::kLedRosso, Disegni::kLedGiallo, qRgb(10, 120, 200)}) {
        const QPixmap led = Disegni::led(QColor::fromRgba(colore));
        EXPECT_EQ(led.size(), QSize(Disegni::kLatoLed, Disegni::kLatoLed));
        EXPECT_EQ(led.toImage(), Disegni::disegnoLed(QColor::fromRgba(colore))) << std::hex << colore;
    }
    // Not a grey light: the three differ.
    EXPECT_NE(Disegni::led(QColor::fromRgba(Disegni::kLedVerde)).toImage(),
              Disegni::led(QColor::fromRgba(Disegni::kLedRosso)).toImage());
}
