#pragma once

#include <QString>
#include <optional>
#include <sys/types.h>

namespace zenir {

// A top-level window as the sweep sees it: its title and, when known, its owner.
struct TopLevelWindow
{
    QString title;
    std::optional<pid_t> pid;
};

// True when the title's first 14 characters are "Microsoft Word", letters a to z
// matching their capitals and every other character exactly; a shorter title never does.
bool isWordWindowTitle(const QString &title);

// Ends the owner of a Word window; answers whether the enumeration goes on (always).
// A window without a known owner is passed over; a failure to end a process is ignored.
bool TerminateMSWWindowProc(const TopLevelWindow &window, long extra);

// Every top-level window of the X display, mapped or not (under a window manager, the
// client windows). Without a display there are none.
QList<TopLevelWindow> topLevelWindows();

// Ends every process that owns a window whose title begins with "Microsoft Word".
void EnumAllWindowsAndTerminateMSW();

} // namespace zenir
