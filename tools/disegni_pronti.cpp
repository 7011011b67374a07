// SPDX-License-Identifier: GPL-3.0-or-later
// Run by the build: draws the toolbar's pictures and the status bar's lights with the
// program's own drawing code and writes their pixels as a source file (see
// src/app/DisegniPronti.h), so that the program does not draw them at every start.
//   velbora-disegni-pronti FILE.cpp
#include "app/Disegni.h"

#include <QFile>
#include <QImage>
#include <cstdio>

namespace {

QByteArray pixel(const QByteArray &nome, const QImage &img)
{
    QByteArray testo = "const quint32 " + nome + "[] = {";
    for (int y = 0; y < img.height(); ++y) {
        const auto *riga = reinterpret_cast<const quint32 *>(img.constScanLine(y));
        testo += "\n   ";
        for (int x = 0; x < img.width(); ++x)
            testo += " 0x" + QByteArray::number(riga[x], 16).rightJustified(8, '0') + ',';
    }
    return testo + "\n};\n";
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.cpp\n", argv[0]);
        return 2;
    }
    QByteArray dati;
    QByteArray pulsanti;
    int n = 0;
    for (const QString &nome : Disegni::nomiPulsanti()) {
        const QImage img = Disegni::disegnoPulsante(nome, 1);
        // As the toolbar's icon reduces it to the size it shows.
        const QImage barra = img.scaled(Disegni::kLatoBarra, Disegni::kLatoBarra, Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation);
        const QByteArray id = QByteArray::number(n++);
        dati += pixel("p" + id, img) + pixel("b" + id, barra);
        pulsanti += "    {\"" + nome.toLatin1() + "\", p" + id + ", b" + id + "},\n";
    }
    QByteArray led;
    n = 0;
    for (const QRgb colore : {Disegni::kLedVerde, Disegni::kLedRosso, Disegni::kLedGiallo}) {
        const QByteArray id = QByteArray::number(n++);
        dati += pixel("l" + id, Disegni::disegnoLed(QColor::fromRgba(colore)));
        led += "    {0x" + QByteArray::number(colore, 16) + ", l" + id + "},\n";
    }

    QByteArray testo = "// Written by velbora-disegni-pronti at build time.\n"
                       "#include \"app/DisegniPronti.h\"\n\n#include <iterator>\n\n"
                       "namespace Disegni::Pronti {\n\nnamespace {\n\n" +
                       dati + "\n} // namespace\n\n" + "const Pulsante kPulsanti[] = {\n" + pulsanti + "};\n" +
                       "const int kNumeroPulsanti = int(std::size(kPulsanti));\n\n" + "const Led kLed[] = {\n" + led +
                       "};\n" + "const int kNumeroLed = int(std::size(kLed));\n\n} // namespace Disegni::Pronti\n";
    QFile uscita(QString::fromLocal8Bit(argv[1]));
    if (!uscita.open(QIODevice::WriteOnly) || uscita.write(testo) != testo.size() || !uscita.flush()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
