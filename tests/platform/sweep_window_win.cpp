// A process that owns one top-level window with the given title, for the window sweep's test.
// Usage: sweep_window TITLE shown|hidden. Prints "ready" once the window exists, then runs
// its message loop until it is ended.
#include <cstdio>
#include <cwchar>
#include <windows.h>

int wmain(int argc, wchar_t **argv)
{
    if (argc < 3)
        return 2;
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZenirSweepWindow";
    if (!RegisterClassW(&wc))
        return 3;
    const bool shown = std::wcscmp(argv[2], L"shown") == 0;
    HWND w = CreateWindowExW(0, wc.lpszClassName, argv[1], WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                             nullptr, nullptr, wc.hInstance, nullptr);
    if (!w)
        return 4;
    if (shown)
        ShowWindow(w, SW_SHOWNOACTIVATE);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}
