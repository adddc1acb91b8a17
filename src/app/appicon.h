#pragma once

#include <QIcon>

namespace zenir {

// The name under which the desktop knows the program: its desktop entry
// (org.example.zenir.desktop) and the window manager's class of its windows.
QString desktopEntryName();

// The program's icon for every window: "zenir" of the desktop's icon theme (installed with
// the package), else the picture built into the program; on Windows, the executable's icon.
QIcon applicationIcon();

} // namespace zenir
