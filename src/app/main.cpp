#include "app/guard.h"
#include "platform/dialogs.h"
#include "platform/qtdialogs.h"
#include "platform/russian.h"
#include "platform/startfolder.h"
#include "review/reviewstate.h"
#include "review/tform1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The display name would be appended to every window title, so it stays unset.
    QApplication::setApplicationName(zenir::applicationTitle());
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.zenir"));
    zenir::nameApplication(app);
    zenir::installRussian(app);

    zenir::QtDialogs qtDialogs;
    zenir::setDialogs(&qtDialogs);

    // The window takes the current folder as its start directory: a start from the desktop
    // moves to the program's own folder first, or to the folder given as the argument.
    const QString problem =
        zenir::enterStartFolder(QApplication::arguments().mid(1),
                                zenir::installedTextsFolder(QApplication::applicationDirPath()));
    if (!problem.isEmpty())
        zenir::dialogs().message(zenir::MessageKind::Error, problem, zenir::applicationTitle());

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
