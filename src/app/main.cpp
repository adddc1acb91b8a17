#include "app/guard.h"
#include "platform/qtdialogs.h"
#include "review/reviewstate.h"
#include "review/tform1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The display name would be appended to every window title, so it stays unset.
    QApplication::setApplicationName(zenir::applicationTitle());

    zenir::QtDialogs qtDialogs;
    zenir::setDialogs(&qtDialogs);

    zenir::ReviewState state;
    int result = 0;
    {
        zenir::TForm1 form(state);
        form.show();
        result = QApplication::exec();
    }
    // Releases the word processor's reference without a further command.
    state.WordBasicSession.reset();
    zenir::setDialogs(nullptr);
    return result;
}
