// win32_probe: reads the running Quorvand window from another process, as
// any Windows program may, and prints it as one line of JSON:
//   {"window": true, "client": [446, 355], "origin": [X, Y], "focus": "txtSide1",
//    "texts": {"txtSide1": "3", ...}, "dialog": {"title": ..., "text": ...}}
// or {"window": false} when there is none. "origin" is where the client
// area's top left corner stands on the screen. Texts are read with WM_GETTEXT,
// the focus with GetGUIThreadInfo; "dialog" is there while a message box
// of the window is open.
//   win32_probe minimise|restore
// first minimises or restores the window, as its frame's buttons and the
// taskbar do, and then prints it as above.
#include "form1_win32.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

namespace form = quorvand::form;

// A JSON string, with everything beyond ASCII escaped.
std::string json(const std::wstring &text)
{
    std::string out = "\"";
    for (wchar_t c : text) {
        if (c == L'"' || c == L'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        }
    }
    return out + "\"";
}

const char *nameOf(HWND control)
{
    const int id = control ? GetDlgCtrlID(control) : 0;
    for (const form::Control &c : form::kControls) {
        if (id == Form1::controlId(c))
            return c.name;
    }
    return nullptr;
}

struct DialogSearch {
    HWND owner;
    HWND dialog = nullptr;
};

BOOL CALLBACK findDialog(HWND window, LPARAM parameter)
{
    auto *search = reinterpret_cast<DialogSearch *>(parameter);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (std::wstring(className) == L"#32770" && GetWindow(window, GW_OWNER) == search->owner && IsWindowVisible(window)) {
        search->dialog = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK longestStatic(HWND child, LPARAM parameter)
{
    auto *longest = reinterpret_cast<std::wstring *>(parameter);
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    if (_wcsicmp(className, L"Static") == 0) {
        std::wstring text = controlText(child);
        if (text.size() > longest->size())
            *longest = text;
    }
    return TRUE;
}

} // namespace

int main(int argc, char **argv)
{
    HWND window = FindWindowW(L"Quorvand", L"Quorvand");
    if (!window) {
        std::puts("{\"window\": false}");
        return 0;
    }
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "minimise" || command == "restore") {
        SendMessageTimeoutW(window, WM_SYSCOMMAND, command == "minimise" ? SC_MINIMIZE : SC_RESTORE, 0,
                            SMTO_ABORTIFHUNG, 2000, nullptr);
    } else if (!command.empty()) {
        std::fprintf(stderr, "usage: win32_probe [minimise|restore]\n");
        return 2;
    }
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    std::string line = "{\"window\": true, \"client\": [" + std::to_string(client.right) + ", " +
                       std::to_string(client.bottom) + "], \"origin\": [" + std::to_string(origin.x) + ", " +
                       std::to_string(origin.y) + "], ";

    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    const char *focus = nullptr;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread))
        focus = nameOf(thread.hwndFocus);
    line += "\"focus\": " + (focus ? "\"" + std::string(focus) + "\"" : std::string("null")) + ", \"texts\": {";

    bool first = true;
    for (const form::Control &c : form::kControls) {
        HWND control = GetDlgItem(window, Form1::controlId(c));
        if (!control)
            continue;
        std::wstring text = controlText(control);
        line += (first ? "\"" : ", \"") + std::string(c.name) + "\": " + json(text);
        first = false;
    }
    line += "}";

    DialogSearch search{window};
    EnumWindows(findDialog, reinterpret_cast<LPARAM>(&search));
    if (search.dialog) {
        std::wstring text;
        EnumChildWindows(search.dialog, longestStatic, reinterpret_cast<LPARAM>(&text));
        line += ", \"dialog\": {\"title\": " + json(controlText(search.dialog)) + ", \"text\": " + json(text) + "}";
    }
    line += "}";
    std::puts(line.c_str());
    return 0;
}
