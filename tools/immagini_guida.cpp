// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the pictures of the user's guide from the real windows, filled with sample data:
//   velbora-immagini-guida FOLDER
// tools/screenshot_guida.sh runs it under a private X server and writes them into
// resources/guida/immagini/, so the pictures follow the windows when these change.
#include "app/FormAnteprimaFattura.h"
#include "app/Velbora.h"
#include "masterdata/TFormInserimentoDitta.h"
#include "platform/Interazione.h"
#include "platform/Registro.h"
#include "platform/FormeTesto.h"
#include "wizard/TFormInserimentoIVA.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {

void attendi()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Small enough for the guide's column and the repository: scaled, with a palette of 256
// colours, compressed the most (quality 0 for PNG).
bool salva(QWidget *finestra, const QString &cartella, const QString &nome, int larghezza)
{
    attendi();
    QImage img = finestra->grab().toImage();
    if (img.width() > larghezza)
        img = img.scaledToWidth(larghezza, Qt::SmoothTransformation);
    img = img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    const bool ok = img.save(QDir(cartella).filePath(nome), "PNG", 0);
    std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "written" : "NOT written", qPrintable(nome));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: velbora-immagini-guida FOLDER\n");
        return 2;
    }
    const QString cartella = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(cartella);
    FormeTesto::impostaLocale(QLocale(QLocale::Italian, QLocale::Italy));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));

    QTemporaryDir dati;
    RegistroMemoria registro;
    InterazioneQt interazione;
    bool ok = true;
    {
        // A first start in an empty folder: the welcome page.
        Velbora programma(dati.path() + u'/', registro, interazione);
        TFormAnteprimaFattura &w = *programma.FormAnteprimaFattura;
        w.showNormal();
        w.resize(820, 560);
        ok &= salva(&w, cartella, QStringLiteral("benvenuto.png"), 640);

        TFormInserimentoDitta ditta(programma.DC, interazione, registro, &w);
        ditta.show();
        const std::pair<QLineEdit *, const char *> campi[] = {
            {ditta.EditDenominazione, "Studio Bianchi di Anna Bianchi"},
            {ditta.EditCodiceFiscale, "BNCNNA80A41H501U"},
            {ditta.EditPartitaIVA, "01234567897"},
            {ditta.EditIndirizzo, "Via Roma 12"},
            {ditta.EditCitta, "Bologna"},
            {ditta.EditCap, "40121"},
            {ditta.EditProvincia, "BO"},
            {ditta.EditNumeroTelefono, "051 123456"},
            {ditta.EditIndirizzoMail, "studio@esempio.it"},
            {ditta.EditIBAN, "IT60X0542811101000000123456"},
        };
        for (const auto &[campo, testo] : campi)
            campo->setText(QString::fromUtf8(testo));
        ok &= salva(&ditta, cartella, QStringLiteral("ditta.png"), 520);
        ditta.hide();

        TFormInserimentoIVA passo3(programma, &w);
        passo3.show();
        passo3.EditData->setDate(QDate(2025, 3, 5));
        passo3.EditIVA->setValue(22);
        passo3.EditCommenti->setPlainText(QStringLiteral("Pagamento a 30 giorni data fattura."));
        ok &= salva(&passo3, cartella, QStringLiteral("passo3.png"), 520);
        passo3.hide();
    }
    FormeTesto::impostaLocale(std::nullopt);
    return ok ? 0 : 1;
}
