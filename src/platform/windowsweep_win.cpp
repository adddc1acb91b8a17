// The window sweep on Windows: every top-level window, hidden ones included, through
// EnumWindows; the owner of a Word window is ended with TerminateProcess when its image is
// WINWORD.EXE.
#include "platform/windowsweep.h"

#include <string>
#include <windows.h>

namespace zenir {
namespace {

bool isWordProcess(HANDLE process)
{
    std::wstring image(32768, L'\0'); // the longest path the system has
    DWORD length = DWORD(image.size());
    return QueryFullProcessImageNameW(process, 0, image.data(), &length) &&
           isWordProgram(QString::fromWCharArray(image.data(), int(length)));
}

} // namespace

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
    if (HANDLE process =
            OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)) {
        if (isWordProcess(process))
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
