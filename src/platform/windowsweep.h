#pragma once

#include <QString>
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

#ifdef Q_OS_WIN

// The exit code of a process ended by the sweep.
inline constexpr unsigned sweptProcessExitCode = 13;

// EnumWindows' callback for one top-level window: ends the process that owns a Word window
// with exit code sweptProcessExitCode. A window whose owning thread cannot be found is passed
// over, a failure to open or end the process is ignored; answers whether the enumeration goes
// on (false only for a null window).
int __stdcall TerminateMSWWindowProc(HWND__ *window, long long extra);

#else

// A top-level window as the sweep sees it: its title and, when known, its owner.
struct TopLevelWindow
{
    QString title;
    std::optional<pid_t> pid;
};

// Ends the owner of a Word window; answers whether the enumeration goes on (always).
// A window without a known owner is passed over; a failure to end a process is ignored.
bool TerminateMSWWindowProc(const TopLevelWindow &window, long extra);

// Every top-level window of the X display, mapped or not (under a window manager, the
// client windows). Without a display there are none.
QList<TopLevelWindow> topLevelWindows();

#endif

// Ends every process that owns a window whose title begins with "Microsoft Word".
void EnumAllWindowsAndTerminateMSW();

} // namespace zenir
