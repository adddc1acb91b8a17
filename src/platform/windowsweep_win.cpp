// The window sweep on Windows: every top-level window, hidden ones included, through
// EnumWindows; the owner of a Word window is ended with TerminateProcess.
#include "platform/windowsweep.h"

#include <windows.h>

namespace zenir {

int __stdcall TerminateMSWWindowProc(HWND window, long long)
{
    if (!window)
        return FALSE;
    DWORD processId = 0;
    if (GetWindowThreadProcessId(window, &processId) == 0)
        return TRUE; // no owning thread: nothing to end
    // Up to 109 characters are read; only the first 14 decide.
    wchar_t title[110] = {};
    const int length = GetWindowTextW(window, title, 110);
    const QString text =
        QString::fromWCharArray(title, qBound(0, length, int(std::size(title)) - 1));
    if (!isWordWindowTitle(text))
        return TRUE;
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, processId)) {
        TerminateProcess(process, sweptProcessExitCode); // a failure is ignored
        CloseHandle(process);
    }
    return TRUE;
}

void EnumAllWindowsAndTerminateMSW()
{
    EnumWindows(&TerminateMSWWindowProc, 0);
}

} // namespace zenir
