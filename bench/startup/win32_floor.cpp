// The Windows floor: a bare Win32 window of Quorvand's size with controls
// of the same kinds and number (three buttons, three edits, nine labels),
// in the system font, and nothing else: no form, no fonts of its own, no
// layout, no core. Built the same way as the program.
#include <windows.h>

namespace {

LRESULT CALLBACK floorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = floorProcedure;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"Floor";
    RegisterClassExW(&windowClass);
    RECT frame{0, 0, 446, 355};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND window = CreateWindowExW(0, L"Floor", L"Floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    for (int i = 0; i < 15; ++i) {
        const wchar_t *controlClass = i < 3 ? L"BUTTON" : i < 6 ? L"EDIT" : L"STATIC";
        CreateWindowExW(0, controlClass, L"", WS_CHILD | WS_VISIBLE, 8 + (i % 5) * 88, 8 + (i / 5) * 40, 80, 32, window,
                        nullptr, instance, nullptr);
    }
    ShowWindow(window, show);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
