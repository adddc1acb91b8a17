#include "app/appicon.h"
#include "app/commandline.h"
#include "platform/guard.h"
#include "platform/dialogs.h"
#include "platform/qtdialogs.h"
#include "platform/russian.h"
#include "platform/startfolder.h"
#include "review/reviewstate.h"
#include "review/tform1.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const zenir::CommandLine command = zenir::parseCommandLine(args);
    switch (command.action) {
    case zenir::CommandLine::Action::Help:
        std::fputs(zenir::usageText().append(QLatin1Char('\n')).toUtf8().constData(), stdout);
        return 0;
    case zenir::CommandLine::Action::Version:
        std::fputs(zenir::versionText().append(QLatin1Char('\n')).toUtf8().constData(), stdout);
        return 0;
    case zenir::CommandLine::Action::Invalid:
        std::fputs(QStringLiteral("zenir: %1\nСправка: zenir --help\n")
                       .arg(command.problem)
                       .toUtf8()
                       .constData(),
                   stderr);
        return 1;
    case zenir::CommandLine::Action::Export:
        return zenir::runCommandLineExport(argc, argv, command.file);
    case zenir::CommandLine::Action::Window:
        break;
    }

    QApplication app(argc, argv);
    // The application's name is the window manager's class of every window (WM_CLASS): the
    // desktop entry's name, which the entry repeats as StartupWMClass, so that docks show the
    // windows under the launcher. Window titles are the program's own texts; the display name
    // would be appended to each of them, so it stays unset.
    QApplication::setApplicationName(zenir::desktopEntryName());
    QGuiApplication::setDesktopFileName(zenir::desktopEntryName());
    // Windows has no SVG renderer here: there the icon built into the executable serves.
    if (const QIcon icon = zenir::applicationIcon(); !icon.isNull())
        QApplication::setWindowIcon(icon);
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
