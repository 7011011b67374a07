// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures as the program hands them out: the ones the build drew are taken from its
// pixels, any other is drawn when first asked for.
#include "app/Disegni.h"
#include "app/DisegniPronti.h"

#include <QIconEngine>
#include <QPainter>

#include <utility>

namespace Disegni {

namespace {

const Pronti::Pulsante *pronto(const QString &nome)
{
    for (int i = 0; i < Pronti::kNumeroPulsanti; ++i)
        if (nome == QLatin1String(Pronti::kPulsanti[i].nome))
            return &Pronti::kPulsanti[i];
    return nullptr;
}

// The build's pixels as a pixmap (copied: the pixmap owns its own).
QPixmap daPixel(const quint32 *pixel, int lato)
{
    return QPixmap::fromImage(QImage(reinterpret_cast<const uchar *>(pixel), lato, lato, lato * 4,
                                     QImage::Format_ARGB32_Premultiplied));
}

// One scale of a button's picture, as the toolbar has always had it.
QPixmap disegnaScala(const QString &nome, int scala)
{
    if (scala == 1)
        if (const Pronti::Pulsante *p = pronto(nome))
            return daPixel(p->pixel, kLatoPulsante);
    return QPixmap::fromImage(disegnoPulsante(nome, scala));
}

// A button's picture made when it is first shown: the main window's toolbar does not wait
// for a picture at twice the scale when no screen of this computer asks for one. What is
// shown is the same as if both scales had been drawn at once: the pixmaps are kept in an
// ordinary icon, which chooses and scales as always, and a request that might choose the
// larger one has both made first.
class MotorePulsante : public QIconEngine
{
  public:
    explicit MotorePulsante(QString nome) : m_nome(std::move(nome)), m_pronto(pronto(m_nome)) {}

    QPixmap pixmap(const QSize &dimensione, QIcon::Mode modo, QIcon::State stato) override
    {
        return scaledPixmap(dimensione, modo, stato, 1.0);
    }

    QPixmap scaledPixmap(const QSize &dimensione, QIcon::Mode modo, QIcon::State stato, qreal scala) override
    {
        // The toolbar's own request: the build has already reduced the picture as the icon would.
        if (m_pronto && modo == QIcon::Normal && scala <= 1.0 && dimensione == QSize(kLatoBarra, kLatoBarra))
            return daPixel(m_pronto->pixelBarra, kLatoBarra);
        // The size asked is in the screen's pixels, the icon's own call takes it in the
        // window's.
        prepara(dimensione, scala);
        if (scala <= 1.0)
            return m_disegnate.pixmap(dimensione, 1.0, modo, stato);
        return m_disegnate.pixmap(QSize(qRound(dimensione.width() / scala), qRound(dimensione.height() / scala)), scala,
                                  modo, stato);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode modo, QIcon::State stato) override
    {
        prepara(rect.size(), painter->device() ? painter->device()->devicePixelRatio() : 1.0);
        m_disegnate.paint(painter, rect, Qt::AlignCenter, modo, stato);
    }

    // As for a square picture of kLatoPulsante: never larger than asked, nor than the picture.
    QSize actualSize(const QSize &dimensione, QIcon::Mode, QIcon::State) override
    {
        const int lato = qMin(qMin(dimensione.width(), dimensione.height()), kLatoPulsante);
        return QSize(lato, lato);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(kLatoPulsante, kLatoPulsante), QSize(2 * kLatoPulsante, 2 * kLatoPulsante)};
    }

    QIconEngine *clone() const override { return new MotorePulsante(*this); }
    QString key() const override { return QStringLiteral("MotorePulsante"); }
    bool isNull() override { return false; }

  private:
    // An icon holding both scales takes the single-scale picture only for a request at
    // scale 1 no larger than it; anything else may take the double one.
    void prepara(const QSize &dimensione, qreal scala)
    {
        const bool soloSingola = scala <= 1.0 && qMax(dimensione.width(), dimensione.height()) <= kLatoPulsante;
        for (const int serve : {1, 2}) {
            if ((serve == 2 && soloSingola) || m_scale.contains(serve))
                continue;
            m_scale.append(serve);
            m_disegnate.addPixmap(disegnaScala(m_nome, serve));
        }
    }

    QString m_nome;
    const Pronti::Pulsante *m_pronto;
    QIcon m_disegnate;
    QList<int> m_scale;
};

} // namespace

QIcon pulsante(const QString &nome)
{
    return QIcon(new MotorePulsante(nome));
}

QIcon pulsanteDisegnato(const QString &nome)
{
    QIcon icona;
    for (const int scala : {1, 2})
        icona.addPixmap(QPixmap::fromImage(disegnoPulsante(nome, scala)));
    return icona;
}

QPixmap led(const QColor &colore)
{
    for (int i = 0; i < Pronti::kNumeroLed; ++i)
        // The very colour the lights were drawn in, not one that only rounds to it.
        if (colore == QColor::fromRgba(Pronti::kLed[i].colore))
            return daPixel(Pronti::kLed[i].pixel, kLatoLed);
    return QPixmap::fromImage(disegnoLed(colore));
}

} // namespace Disegni
