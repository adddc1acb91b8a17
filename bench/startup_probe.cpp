// The program's start-up up to the first paint of the main window, then an immediate exit.
// Prints "painted <peak resident KiB>" at that moment for the start-up harness.
#include "platform/guard.h"
#include "platform/qtdialogs.h"
#include "review/reviewstate.h"
#include "review/tform1.h"

#include <QApplication>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

class FirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("painted %ld\n", usage.ru_maxrss);
            std::fflush(stdout);
            _exit(0);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(zenir::applicationTitle());
    zenir::QtDialogs qtDialogs;
    zenir::setDialogs(&qtDialogs);
    zenir::ReviewState state;
    zenir::TForm1 form(state);
    FirstPaint probe;
    form.installEventFilter(&probe);
    form.show();
    return QApplication::exec();
}
