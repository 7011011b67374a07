// The floor for the start-up time: an empty main window, shown as the program shows its own
// (maximised), built with the same compiler and flags.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow finestra;
    finestra.setWindowTitle(QStringLiteral("Finestra minima"));
    finestra.resize(784, 520);
    finestra.showMaximized();
    return app.exec();
}
