// A second floor for the start-up benchmark: the minimal window with one line of Russian text,
// so that the price of text itself (the font database and a font engine, which the minimal
// window never loads) shows apart from the program's own.
#include "firstpaint.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(640, 480);
    window.setCentralWidget(new QLabel(QStringLiteral("Отзыв руководителя")));
    FirstPaint probe;
    window.installEventFilter(&probe);
    window.show();
    return QApplication::exec();
}
