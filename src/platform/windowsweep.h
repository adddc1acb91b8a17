#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>
#ifndef Q_OS_WIN
#include <sys/types.h>
#endif

#ifdef Q_OS_WIN
struct HWND__; // <windows.h> stays out of the callers
#endif

namespace zenir {

// True when the title's first 14 characters are "Microsoft Word", letters a to z
// matching their capitals and every other character exactly; a shorter title never does.
bool isWordWindowTitle(const QString &title);

// True when the program's file name (after the last '/' or '\\') is WINWORD.EXE, in any
// letter case: Microsoft Word's program. A window's title alone does not make its process
// Word's; browsers, viewers and mail show such titles too.
bool isWordProgram(QStringView path);

#ifdef Q_OS_WIN

// The exit code of a process ended by the sweep.
inline constexpr unsigned sweptProcessExitCode = 13;

// EnumWindows' callback for one top-level window: ends the process that owns a Word window
// with exit code sweptProcessExitCode when its image is WINWORD.EXE. A window whose owning
// thread cannot be found is passed over, a failure to open, examine or end the process is
// ignored; answers whether the enumeration goes on (false only for a null window).
int __stdcall TerminateMSWWindowProc(HWND__ *window, long long extra);

#else

// A top-level window as the sweep sees it: its title and, when known, its owner.
struct TopLevelWindow
{
    QString title;
    std::optional<pid_t> pid;
};

// True for a command line that runs WINWORD.EXE: its first argument names it, or Wine's
// loader comes first and the first argument after the loader names it. Word runs here only
// under Wine, which shows the Windows program's path in the command line.
bool isWordCommandLine(const QList<QByteArray> &arguments);

// Ends the owner of a Word window when its command line (/proc) runs WINWORD.EXE; answers
// whether the enumeration goes on (always). A window without a known owner is passed over;
// a failure to examine or end a process is ignored.
bool TerminateMSWWindowProc(const TopLevelWindow &window, long extra);

// Every top-level window of the X display, mapped or not (under a window manager, the
// client windows). Without a display there are none.
QList<TopLevelWindow> topLevelWindows();

#endif

// Ends every process of Word (WINWORD.EXE) that owns a window whose title begins with
// "Microsoft Word"; any other process is left alone, whatever its windows are called.
void EnumAllWindowsAndTerminateMSW();

} // namespace zenir
