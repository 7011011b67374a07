#include "app/Velbora.h"
#include "platform/Interazione.h"
#include "platform/Registro.h"
#include "platform/Traduzione.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Traduzione::installaItaliano(app);

    RegistroQt registro;
    InterazioneQt interazione;
    Velbora programma(QCoreApplication::applicationDirPath() + QStringLiteral("/"), registro, interazione);
    return app.exec();
}
