// The Win32 window made in this process and driven by the messages that
// Windows would send it: keys go through the window's own keyboard rules,
// as in the program's message loop. Runs under Wine's null graphics driver.
#include "form1_win32.h"
#include "table_runner.h"

#include <oleacc.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using quorvand::Field;
using quorvand::form::Command;
namespace form = quorvand::form;

const form::Control &row(std::string_view name)
{
    for (const form::Control &c : form::kControls) {
        if (name == c.name)
            return c;
    }
    std::abort();
}

// For messages: the text with everything beyond ASCII shown as "?".
std::string ascii(const std::wstring &text)
{
    std::string result;
    for (wchar_t c : text)
        result += c < 0x80 ? static_cast<char>(c) : '?';
    return result;
}

std::wstring textOf(HWND control)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The live-region changes this process raises, counted by a hook.
std::vector<HWND> g_liveRegionChanges;
void CALLBACK onWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG, LONG, DWORD, DWORD)
{
    if (event == EVENT_OBJECT_LIVEREGIONCHANGED)
        g_liveRegionChanges.push_back(window);
}

struct Window {
    Form1 form{GetModuleHandleW(nullptr)};
    std::vector<std::wstring> reports;

    Window()
    {
        form.setErrorReport([this](HWND, const std::wstring &message) { reports.push_back(message); });
        ShowWindow(form.window(), SW_SHOW);
        SetForegroundWindow(form.window());
        pump();
    }

    HWND operator[](std::string_view name) const { return form.control(row(name)); }
    std::string focus() const
    {
        HWND focused = GetFocus();
        for (const form::Control &c : form::kControls) {
            if (form.control(c) == focused)
                return c.name;
        }
        return focused ? "(another window)" : "(none)";
    }

    // Delivers what is queued, through the window's keyboard rules.
    void pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quitCode = static_cast<int>(msg.wParam);
                continue;
            }
            if (!form.preTranslate(msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }

    // One key, down then up, to the focused control, with a modifier held
    // (0 for none).
    void key(WPARAM virtualKey, BYTE held = 0, bool repeat = false)
    {
        BYTE state[256] = {};
        if (held)
            state[held] = 0x80;
        SetKeyboardState(state);
        const bool alt = held == VK_MENU;
        const LPARAM repeatBit = repeat ? (LPARAM(1) << 30) : 0;
        HWND target = GetFocus();
        PostMessageW(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey, 1 | repeatBit | (alt ? LPARAM(1) << 29 : 0));
        PostMessageW(target, alt ? WM_SYSKEYUP : WM_KEYUP, virtualKey, LPARAM(1) | (LPARAM(3) << 30));
        pump();
        BYTE none[256] = {};
        SetKeyboardState(none);
    }

    // Typing, as characters to the focused control.
    void type(std::wstring_view text)
    {
        for (wchar_t c : text)
            PostMessageW(GetFocus(), WM_CHAR, c, 1);
        pump();
    }

    void click(std::string_view button)
    {
        SendMessageW((*this)[button], BM_CLICK, 0, 0);
        pump();
    }

    void fill(const wchar_t *side1, const wchar_t *side2, const wchar_t *angleA)
    {
        SetWindowTextW((*this)["txtSide1"], side1);
        SetWindowTextW((*this)["txtSide2"], side2);
        SetWindowTextW((*this)["txtAngleA"], angleA);
    }

    std::wstring result() const { return textOf((*this)["lblLengthOfSide"]); }

    int quitCode = -1;
};

void startRows(tables::Runner &runner)
{
    Window w;
    RECT client{};
    GetClientRect(w.form.window(), &client);
    runner.check(client.right == 446 && client.bottom == 355, "start", "client area 446x355 at 96 DPI",
                 std::to_string(client.right) + "x" + std::to_string(client.bottom));
    runner.check(textOf(w.form.window()) == L"Quorvand", "start", "caption", ascii(textOf(w.form.window())));
    runner.check(w.focus() == "txtSide1", "start", "focus", w.focus());
    const LONG_PTR exStyle = GetWindowLongPtrW(w.form.window(), GWL_EXSTYLE);
    runner.check((exStyle & WS_EX_CONTROLPARENT) != 0, "start", "tab moves among the controls", "no WS_EX_CONTROLPARENT");
}

// Each control: its class, text, place and font size, as the table gives
// them at 96 DPI.
void controlRows(tables::Runner &runner)
{
    Window w;
    for (const form::Control &c : form::kControls) {
        HWND control = w.form.control(c);
        if (!control) {
            runner.fail("controls", c.name, "not made");
            continue;
        }
        wchar_t className[32] = {};
        GetClassNameW(control, className, 32);
        const std::wstring expectedClass = c.kind == form::Kind::PushButton ? L"Button"
                                           : c.kind == form::Kind::TextBox  ? L"Edit"
                                                                            : L"Static";
        runner.check(_wcsicmp(className, expectedClass.c_str()) == 0, "controls class", c.name, ascii(className));
        runner.check(ascii(textOf(control)) == c.text, "controls text", c.name, ascii(textOf(control)));
        runner.check(GetDlgCtrlID(control) == Form1::controlId(c), "controls id", c.name, "another id");

        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, w.form.window(), reinterpret_cast<POINT *>(&r), 2);
        const bool placed = r.left == form::pixels(c.left) && r.top == form::pixels(c.top) &&
                            (c.kind == form::Kind::Label ||
                             (r.right - r.left == form::pixels(c.width) && r.bottom - r.top == form::pixels(c.height)));
        runner.check(placed, "controls place", c.name,
                     std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) +
                         "x" + std::to_string(r.bottom - r.top));

        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
        const double points = c.pointSize > 0 ? c.pointSize : form::kDefaultPointSize;
        const LONG height = -static_cast<LONG>(points * 96 / 72 + 0.5);
        runner.check(font.lfHeight == height && font.lfWeight == FW_NORMAL && !font.lfItalic && !font.lfUnderline,
                     "controls font", c.name, "height " + std::to_string(font.lfHeight));

        if (c.kind == form::Kind::Label || c.kind == form::Kind::BorderedLabel) {
            HDC dc = GetDC(w.form.window());
            SendMessageW(w.form.window(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
            const COLORREF colour = GetTextColor(dc);
            ReleaseDC(w.form.window(), dc);
            const COLORREF expected = c.colour >= 0 ? static_cast<COLORREF>(c.colour) : GetSysColor(COLOR_WINDOWTEXT);
            runner.check(colour == expected, "controls colour", c.name, "0x" + std::to_string(colour));
            const bool bordered = (GetWindowLongPtrW(control, GWL_STYLE) & WS_BORDER) != 0;
            runner.check(bordered == (c.kind == form::Kind::BorderedLabel), "controls border", c.name,
                         bordered ? "bordered" : "no border");
        }
    }
}

// Tab walks the cycle and wraps; Shift+Tab walks it backwards; tabbing into
// a box selects its text.
void tabRows(tables::Runner &runner)
{
    Window w;
    w.fill(L"3", L"4", L"90");
    std::string forwards = w.focus();
    for (int i = 0; i < 6; ++i) {
        w.key(VK_TAB);
        forwards.append(" ").append(w.focus());
    }
    runner.check(forwards == "txtSide1 txtSide2 txtAngleA cmdCalculate cmdClear cmdExit txtSide1", "tab", "forwards",
                 forwards);
    std::string backwards = w.focus();
    for (int i = 0; i < 6; ++i) {
        w.key(VK_TAB, VK_SHIFT);
        backwards.append(" ").append(w.focus());
    }
    runner.check(backwards == "txtSide1 cmdExit cmdClear cmdCalculate txtAngleA txtSide2 txtSide1", "tab", "backwards",
                 backwards);
    w.key(VK_TAB);
    DWORD start = 0, end = 0;
    SendMessageW(w["txtSide2"], EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    runner.check(w.focus() == "txtSide2" && start == 0 && end == 1, "tab", "into a box selects its text",
                 std::to_string(start) + "-" + std::to_string(end));
}

struct Typing {
    const char *name;
    const wchar_t *side1, *side2, *angleA;
    WPARAM press;
    const wchar_t *result;
};

// Typing and tabbing as a user does, then Calculate by the keyboard.
void keyboardRows(tables::Runner &runner)
{
    const std::vector<Typing> typings = {
        {"3 4 90 space", L"3", L"4", L"90", VK_SPACE, L"4.999999"},
        {"3 4 90 return", L"3", L"4", L"90", VK_RETURN, L"4.999999"},
        {"3 cm 4 90 space", L"3 cm", L"4", L"90", VK_SPACE, L"4.999999"},
        {"empty space", L"", L"", L"", VK_SPACE, L"0"},
        {"euro sign after 3", L"3 \u20ac", L"4", L"90", VK_SPACE, L"4.999999"},
        {"lone surrogate", L"\xd800", L"4", L"0", VK_SPACE, L"4"},
    };
    for (const Typing &typing : typings) {
        Window w;
        w.type(typing.side1);
        w.key(VK_TAB);
        w.type(typing.side2);
        w.key(VK_TAB);
        w.type(typing.angleA);
        w.key(VK_TAB);
        w.key(typing.press);
        runner.check(w.result() == typing.result, "keyboard", typing.name, ascii(w.result()));
        runner.check(w.focus() == "cmdClear", "keyboard focus", typing.name, w.focus());
        // The look of the button that Return presses follows the focus.
        const auto kind = [&w](const char *button) { return GetWindowLongPtrW(w[button], GWL_STYLE) & BS_TYPEMASK; };
        runner.check(kind("cmdClear") == BS_DEFPUSHBUTTON && kind("cmdCalculate") == BS_PUSHBUTTON, "keyboard look",
                     typing.name, "Calculate " + std::to_string(kind("cmdCalculate")) + ", Clear " +
                                    std::to_string(kind("cmdClear")));
        runner.check(textOf(w["txtSide1"]) == typing.side1, "keyboard keeps text", typing.name, ascii(textOf(w["txtSide1"])));
    }
}

struct Quiet {
    const char *name;
    const char *focus;
    WPARAM key;
    BYTE held; // a modifier held down, or 0
    bool repeat;
};

void keysThatPressNothingRows(tables::Runner &runner)
{
    const std::vector<Quiet> rows = {
        {"return in txtSide1", "txtSide1", VK_RETURN, 0, false},
        {"return in txtAngleA", "txtAngleA", VK_RETURN, 0, false},
        {"escape in txtAngleA", "txtAngleA", VK_ESCAPE, 0, false},
        {"escape on cmdCalculate", "cmdCalculate", VK_ESCAPE, 0, false},
        {"escape on cmdExit", "cmdExit", VK_ESCAPE, 0, false},
        {"ctrl+return on cmdCalculate", "cmdCalculate", VK_RETURN, VK_CONTROL, false},
        {"shift+return on cmdCalculate", "cmdCalculate", VK_RETURN, VK_SHIFT, false},
        {"alt+return on cmdCalculate", "cmdCalculate", VK_RETURN, VK_MENU, false},
        {"return held on cmdCalculate", "cmdCalculate", VK_RETURN, 0, true},
    };
    for (const Quiet &q : rows) {
        Window w;
        w.fill(L"3", L"4", L"90");
        SetFocus(w[q.focus]);
        w.key(q.key, q.held, q.repeat);
        runner.check(w.result().empty() && w.focus() == q.focus && IsWindow(w.form.window()) && w.quitCode < 0,
                     "keys that press nothing", q.name, "result '" + ascii(w.result()) + "', focus " + w.focus());
    }
}

void clearRows(tables::Runner &runner)
{
    Window w;
    w.fill(L"3", L"4", L"90");
    w.click("cmdCalculate");
    for (int press = 0; press < 2; ++press) {
        w.click("cmdClear");
        const bool blank = textOf(w["txtSide1"]) == L" " && textOf(w["txtSide2"]) == L" " &&
                           textOf(w["txtAngleA"]) == L" " && w.result() == L" ";
        runner.check(blank && w.focus() == "txtSide1", "clear", "press " + std::to_string(press + 1),
                     "result '" + ascii(w.result()) + "', focus " + w.focus());
    }
    SendMessageW(w["txtSide1"], EM_SETSEL, 0, 0);
    w.type(L"5");
    runner.check(textOf(w["txtSide1"]) == L"5 ", "clear", "5 typed before the blank", ascii(textOf(w["txtSide1"])));
    w.click("cmdCalculate");
    runner.check(w.result() == L"5", "clear", "5 typed reads as 5", ascii(w.result()));
}

struct Fault {
    const wchar_t *side1, *side2, *angleA;
    const wchar_t *message;
    const char *focus;
};

// An overflow: the error box, every text kept, the old result kept, and
// the focus on the box at fault with its text selected.
void faultRows(tables::Runner &runner)
{
    const std::vector<Fault> rows = {
        {L"1e39", L"4", L"90", L"Overflow: Side 1 is larger than 3.402823E+38, the largest value this calculator holds.",
         "txtSide1"},
        {L"3", L"4", L"-1e39",
         L"Overflow: Angle A is smaller than -3.402823E+38, the smallest value this calculator holds.", "txtAngleA"},
        {L"3e38", L"3e38", L"180",
         L"Overflow: The result, Side 3, is larger than 3.402823E+38, the largest value this calculator holds.",
         "cmdCalculate"},
    };
    for (const Fault &f : rows) {
        Window w;
        w.fill(L"3", L"4", L"90");
        w.click("cmdCalculate");
        w.fill(f.side1, f.side2, f.angleA);
        w.click("cmdCalculate");
        const std::string name = ascii(f.side1) + " " + ascii(f.side2) + " " + ascii(f.angleA);
        runner.check(w.reports == std::vector<std::wstring>{f.message}, "overflow message", name,
                     w.reports.empty() ? "none" : ascii(w.reports.front()));
        runner.check(textOf(w["txtSide1"]) == f.side1 && textOf(w["txtSide2"]) == f.side2 &&
                         textOf(w["txtAngleA"]) == f.angleA && w.result() == L"4.999999",
                     "overflow keeps texts", name, "result '" + ascii(w.result()) + "'");
        runner.check(w.focus() == f.focus, "overflow focus", name, w.focus());
        if (std::string_view(f.focus).starts_with("txt")) {
            DWORD start = 1, end = 0;
            SendMessageW(w[f.focus], EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            runner.check(start == 0 && end == static_cast<DWORD>(GetWindowTextLengthW(w[f.focus])), "overflow selects",
                         name, std::to_string(start) + "-" + std::to_string(end));
        }
    }
}

// A text far beyond the edit control's own limit of 32767 stays whole, and
// reads as the number it spells.
void longTextRows(tables::Runner &runner)
{
    Window w;
    std::wstring text(40000, L' ');
    text.back() = L'3';
    w.fill(L"", L"4", L"90");
    SendMessageW(w["txtSide1"], EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str())); // as a paste inserts it
    runner.check(GetWindowTextLengthW(w["txtSide1"]) == 40000, "long text", "40000 characters pasted",
                 std::to_string(GetWindowTextLengthW(w["txtSide1"])));
    w.click("cmdCalculate");
    runner.check(w.result() == L"4.999999", "long text", "reads as its number", ascii(w.result()));
}

// Each result is sent once as a live-region change of the result field.
void announcementRows(tables::Runner &runner)
{
    Window w;
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                                         onWinEvent, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    if (!hook) {
        runner.fail("announcement", "hook", "SetWinEventHook failed");
        return;
    }
    g_liveRegionChanges.clear();
    w.fill(L"3", L"4", L"90");
    w.click("cmdCalculate");
    w.click("cmdClear");
    w.click("cmdClear");
    w.fill(L"1e39", L"4", L"90");
    w.click("cmdCalculate"); // an overflow changes no result: nothing to announce
    w.pump();
    UnhookWinEvent(hook);
    const std::vector<HWND> expected(3, w["lblLengthOfSide"]);
    runner.check(g_liveRegionChanges == expected, "announcement", "once per result, from the result field",
                 std::to_string(g_liveRegionChanges.size()) + " changes");

    // Each box is named by the label before it, as Windows names a control
    // that has no name of its own.
    for (const char *box : {"txtSide1", "txtSide2", "txtAngleA"}) {
        IAccessible *accessible = nullptr;
        if (FAILED(AccessibleObjectFromWindow(w[box], static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                              reinterpret_cast<void **>(&accessible)))) {
            runner.fail("accessible name", box, "no accessible object");
            continue;
        }
        VARIANT self;
        VariantInit(&self);
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR name = nullptr;
        accessible->get_accName(self, &name);
        const std::wstring named = name ? name : L"";
        SysFreeString(name);
        accessible->Release();
        std::wstring label;
        for (const form::Control &c : form::kControls) {
            if (c.kind == form::Kind::Label && c.field == row(box).field)
                label = std::wstring(c.text, c.text + std::string_view(c.text).size());
        }
        runner.check(named == label, "accessible name", box, "'" + ascii(named) + "'");
    }
}

// Exit, the window's close, and a changed DPI.
void endRows(tables::Runner &runner)
{
    {
        Window w;
        w.fill(L"3", L"4", L"90");
        w.click("cmdExit");
        runner.check(!IsWindow(w.form.window()) && w.quitCode == 0, "end", "exit", "quit " + std::to_string(w.quitCode));
    }
    {
        Window w;
        HWND window = w.form.window();
        SendMessageW(window, WM_CLOSE, 0, 0);
        w.pump();
        runner.check(!IsWindow(window) && w.quitCode == 0, "end", "close", "quit " + std::to_string(w.quitCode));
    }
    {
        Window w;
        RECT suggested{0, 0, 800, 700};
        SendMessageW(w.form.window(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
        RECT r{};
        GetWindowRect(w["cmdExit"], &r);
        MapWindowPoints(nullptr, w.form.window(), reinterpret_cast<POINT *>(&r), 2);
        const form::Control &exit = row("cmdExit");
        const bool scaled = r.left == exit.left / 10 && r.top == exit.top / 10 && r.right - r.left == MulDiv(exit.width, 144, 1440);
        runner.check(scaled, "dpi", "144: the controls at 1.5 times",
                     std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left));
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(w["cmdExit"], WM_GETFONT, 0, 0)), sizeof font, &font);
        runner.check(font.lfHeight == -24, "dpi", "144: 12 pt is 24 pixels", std::to_string(font.lfHeight));
    }
}

} // namespace

int main()
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    tables::Runner runner("form1_win32");
    startRows(runner);
    controlRows(runner);
    tabRows(runner);
    keyboardRows(runner);
    keysThatPressNothingRows(runner);
    clearRows(runner);
    faultRows(runner);
    longTextRows(runner);
    announcementRows(runner);
    endRows(runner);
    CoUninitialize();
    return runner.finish();
}
