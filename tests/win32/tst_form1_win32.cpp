// The Win32 window made in this process and driven by the messages that
// Windows would send it: keys go through the window's own keyboard rules,
// as in the program's message loop. Runs under Wine's null graphics driver.
#include "behaviour_rows.h"
#include "form1_win32.h"
#include "table_runner.h"

#include <oleacc.h>

#include <algorithm>
#include <map>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using quorvand::Field;
using quorvand::form::Command;
namespace form = quorvand::form;

// Looks up a table control by name and aborts if none has it, so operator[] never returns the
// window of a wrong row.
const form::Control &row(std::string_view name)
{
    for (const form::Control &c : form::kControls) {
        if (name == c.name)
            return c;
    }
    std::abort();
}

// Each char16_t becomes one wchar_t, which on Windows is also a UTF-16 code unit.
std::wstring wide(const std::u16string &text) { return std::wstring(text.begin(), text.end()); }

// For messages: the text with everything beyond ASCII shown as "?".
std::string ascii(const std::wstring &text)
{
    // Any code unit at or above 0x80 becomes '?', so failure messages stay ASCII.
    std::string result;
    for (wchar_t c : text)
        result += c < 0x80 ? static_cast<char>(c) : '?';
    return result;
}

// Closes the message box of this thread that is open, from its own loop.
void CALLBACK closeMessageBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    // The timer is killed first so it fires only once; "#32770" is the dialog class that
    // MessageBoxW's window uses, and posting IDOK closes it as the OK button would.
    KillTimer(nullptr, timer);
    HWND box = FindWindowW(L"#32770", nullptr);
    if (box)
        PostMessageW(box, WM_COMMAND, IDOK, 0);
}

// A real modal message box on owner, closed as a user closes it once it
// is up.
void modalBox(HWND owner, const std::wstring &message)
{
    // The timer has no window, so its callback runs from the message box's own modal loop after
    // about 50 ms, and MessageBoxW returns once the box is closed.
    SetTimer(nullptr, 0, 50, closeMessageBox);
    MessageBoxW(owner, message.c_str(), L"Quorvand", MB_OK | MB_ICONERROR);
}

// The live-region changes this process raises, counted by a hook.
std::vector<HWND> g_liveRegionChanges;
void CALLBACK onWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG, LONG, DWORD, DWORD)
{
    // Records the window of each live-region change and ignores every other event.
    if (event == EVENT_OBJECT_LIVEREGIONCHANGED)
        g_liveRegionChanges.push_back(window);
}

struct Window {
    // Built before the constructor body runs, so the error report, ShowWindow and pump all act on
    // a window that already exists.
    Form1 form{GetModuleHandleW(nullptr)};
    std::vector<std::wstring> reports;

    // With modal, each error is shown in a real message box that the user
    // closes.
    explicit Window(bool modal = false)
    {
        // Every message is recorded; a modal Window also shows it in a real message box, which
        // keeps the form's thread inside MessageBoxW until the timer closes it.
        form.setErrorReport([this, modal](HWND owner, const std::wstring &message) {
            reports.push_back(message);
            if (modal)
                modalBox(owner, message);
        });
        // Shown, brought to the front and pumped, so every row begins with the window up and the
        // startup focus already settled.
        ShowWindow(form.window(), SW_SHOW);
        SetForegroundWindow(form.window());
        pump();
    }

    HWND operator[](std::string_view name) const { return form.control(row(name)); }
    std::string focus() const
    {
        // Maps the focused window back to a table name; focus on a window outside the table gives
        // "(another window)", and no focus gives "(none)".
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
        // PeekMessageW never waits, so pump returns once the queue is empty. WM_QUIT is only
        // recorded, and the loop goes on to deliver what follows it. When preTranslate returns
        // true, the form has taken the message and it is neither translated nor dispatched.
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
        // The key in press is Other because the virtual key travels separately; only one modifier
        // can be held through this overload.
        quorvand::form::KeyPress press{quorvand::form::Key::Other};
        press.shift = held == VK_SHIFT;
        press.control = held == VK_CONTROL;
        press.alt = held == VK_MENU;
        press.held = repeat;
        key(virtualKey, press);
    }

    // One key with the modifiers and the repeat of press; keypad Enter is
    // Return with the extended-key bit.
    void key(WPARAM virtualKey, const quorvand::form::KeyPress &press, bool extended = false)
    {
        // A set high bit (0x80) marks a key as down for GetKeyState; the state is cleared after
        // the pump, so no modifier carries into the next step.
        BYTE state[256] = {};
        if (press.shift)
            state[VK_SHIFT] = 0x80;
        if (press.control)
            state[VK_CONTROL] = 0x80;
        if (press.alt)
            state[VK_MENU] = 0x80;
        SetKeyboardState(state);
        // The low bits give a repeat count of 1, bit 24 marks an extended key (keypad Enter), and
        // bit 29 means Alt is down. Bit 30 on the down message marks a held, repeating key, while
        // the up message sets bits 30 and 31, as a key release does.
        const LPARAM flags = 1 | (extended ? LPARAM(1) << 24 : 0) | (press.alt ? LPARAM(1) << 29 : 0);
        // Read once, so both the down and the up go to the control that had focus before the down,
        // even if the down moves the focus.
        HWND target = GetFocus();
        // Alt chords arrive as WM_SYSKEYDOWN and WM_SYSKEYUP, as Windows sends them, so they reach
        // the form's Alt rule and not a control's.
        PostMessageW(target, press.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, virtualKey, flags | (press.held ? LPARAM(1) << 30 : 0));
        PostMessageW(target, press.alt ? WM_SYSKEYUP : WM_KEYUP, virtualKey, flags | (LPARAM(3) << 30));
        pump();
        BYTE none[256] = {};
        SetKeyboardState(none);
    }

    // Typing, as characters to the focused control.
    void type(std::wstring_view text)
    {
        // One WM_CHAR for each code unit, with a repeat count of 1; the focus cannot change before
        // pump, so every character goes to the same control.
        for (wchar_t c : text)
            PostMessageW(GetFocus(), WM_CHAR, c, 1);
        pump();
    }

    void click(std::string_view button)
    {
        // BM_CLICK is sent, so the click is handled before the call returns; the pump then
        // delivers whatever the click posted.
        SendMessageW((*this)[button], BM_CLICK, 0, 0);
        pump();
    }

    void fill(const wchar_t *side1, const wchar_t *side2, const wchar_t *angleA)
    {
        // Sets the texts directly, with no keys and no form rules involved.
        SetWindowTextW((*this)["txtSide1"], side1);
        SetWindowTextW((*this)["txtSide2"], side2);
        SetWindowTextW((*this)["txtAngleA"], angleA);
    }

    std::wstring result() const { return controlText((*this)["lblLengthOfSide"]); }

    // Stays -1 until pump takes a WM_QUIT, which sets it to the quit message's wParam.
    int quitCode = -1;
};

void fontRows(tables::Runner &runner, const Window &w, const std::string &when);

void startRows(tables::Runner &runner)
{
    Window w;
    fontRows(runner, w, "96 dpi");
    RECT client{};
    GetClientRect(w.form.window(), &client);
    // At 96 DPI the client area must be exactly 446 by 355 pixels.
    runner.check(client.right == 446 && client.bottom == 355, "start", "client area 446x355 at 96 DPI",
                 std::to_string(client.right) + "x" + std::to_string(client.bottom));
    runner.check(controlText(w.form.window()) == L"Quorvand", "start", "caption", ascii(controlText(w.form.window())));
    runner.check(w.focus() == "txtSide1", "start", "focus", w.focus());
    const LONG_PTR exStyle = GetWindowLongPtrW(w.form.window(), GWL_EXSTYLE);
    // WS_EX_CONTROLPARENT lets dialog-style Tab navigation reach this window's child controls.
    runner.check((exStyle & WS_EX_CONTROLPARENT) != 0, "start", "tab moves among the controls", "no WS_EX_CONTROLPARENT");
}

// Made, the window takes neither activation nor the focus: a shortcut set
// to start it minimised leaves the user where they were. Shown, it gives
// the focus to side 1.
void activationRows(tables::Runner &runner)
{
    // Another visible window takes the foreground and the focus first, so the checks can tell
    // whether making or showing the form takes them away.
    HWND other = CreateWindowExW(0, L"STATIC", L"another window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(other);
    SetActiveWindow(other);
    {
        // Scoped so the form is destroyed before the other window is.
        Form1 form(GetModuleHandleW(nullptr));
        auto where = [&form] {
            HWND focus = GetFocus();
            return std::string(GetActiveWindow() == form.window() ? "Quorvand active" : "Quorvand not active") +
                   (focus && IsChild(form.window(), focus) ? ", focus inside it" : ", focus elsewhere");
        };
        runner.check(GetActiveWindow() == other && GetFocus() == other, "activation", "made", where());
        // SW_SHOWMINNOACTIVE shows the window minimised without activating it; the queue is
        // drained by plain dispatch, without the form's keyboard rules.
        ShowWindow(form.window(), SW_SHOWMINNOACTIVE);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        runner.check(GetActiveWindow() == other && GetFocus() == other, "activation", "shown minimised, not activated",
                     where());
        ShowWindow(form.window(), SW_RESTORE);
        SetForegroundWindow(form.window());
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        // Once restored and brought to the front, the focus must be on the first control of the
        // tab cycle.
        runner.check(GetFocus() == form.control(*form::tabCycle().front()), "activation", "restored: focus on side 1",
                     where());
    }
    DestroyWindow(other);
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
        // PushButton is expected to be Button, TextBox to be Edit, and every other kind to be
        // Static; the comparison ignores case.
        const std::wstring expectedClass = c.kind == form::Kind::PushButton ? L"Button"
                                           : c.kind == form::Kind::TextBox  ? L"Edit"
                                                                            : L"Static";
        runner.check(_wcsicmp(className, expectedClass.c_str()) == 0, "controls class", c.name, ascii(className));
        runner.check(ascii(controlText(control)) == c.text, "controls text", c.name, ascii(controlText(control)));
        runner.check(GetDlgCtrlID(control) == Form1::controlId(c), "controls id", c.name, "another id");

        RECT r{};
        GetWindowRect(control, &r);
        // Two points, so both corners of the screen rectangle are moved into the form's client
        // coordinates.
        MapWindowPoints(nullptr, w.form.window(), reinterpret_cast<POINT *>(&r), 2);
        // Labels are checked only for their position; every other kind must also have the width
        // and height that form::pixels gives for the table's size.
        const bool placed = r.left == form::pixels(c.left) && r.top == form::pixels(c.top) &&
                            (c.kind == form::Kind::Label ||
                             (r.right - r.left == form::pixels(c.width) && r.bottom - r.top == form::pixels(c.height)));
        runner.check(placed, "controls place", c.name,
                     std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) +
                         "x" + std::to_string(r.bottom - r.top));

        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
        const double points = c.pointSize > 0 ? c.pointSize : form::kDefaultPointSize;
        // Points become pixels at 96 per inch, rounded half up and negated to give a character
        // height: 8.25 pt is 11.0 + 0.5, truncated to 11, so -11; 12 pt is -16.
        const LONG height = -static_cast<LONG>(points * 96 / 72 + 0.5);
        runner.check(font.lfHeight == height && font.lfWeight == FW_NORMAL && !font.lfItalic && !font.lfUnderline,
                     "controls font", c.name, "height " + std::to_string(font.lfHeight));

        if (c.kind == form::Kind::Label || c.kind == form::Kind::BorderedLabel) {
            HDC dc = GetDC(w.form.window());
            // The first send sets the DC's colours, which are read next; the second send's return
            // value is the brush that is checked.
            SendMessageW(w.form.window(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
            const COLORREF colour = GetTextColor(dc);
            const COLORREF background = GetBkColor(dc);
            const LRESULT brush = SendMessageW(w.form.window(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                               reinterpret_cast<LPARAM>(control));
            ReleaseDC(w.form.window(), dc);
            runner.check(background == GetSysColor(COLOR_BTNFACE) &&
                             brush == reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE)),
                         "controls background", c.name, "0x" + std::to_string(background) + ": not the window's face");
            // A negative colour in the table stands for the system window-text colour.
            const COLORREF expected = c.colour >= 0 ? static_cast<COLORREF>(c.colour) : GetSysColor(COLOR_WINDOWTEXT);
            runner.check(colour == expected, "controls colour", c.name, "0x" + std::to_string(colour));
            const bool bordered = (GetWindowLongPtrW(control, GWL_STYLE) & WS_BORDER) != 0;
            // Only a BorderedLabel may carry WS_BORDER, and it must.
            runner.check(bordered == (c.kind == form::Kind::BorderedLabel), "controls border", c.name,
                         bordered ? "bordered" : "no border");
        }
    }
}

// The rows every window passes alike, played here with the messages that
// Windows sends for real keys and events.
void behaviourRows(tables::Runner &runner)
{
    using quorvand::form::Key;
    std::vector<behaviour::Row> rows;
    try {
        // If the rows cannot be read, one failure is recorded and no row is played.
        rows = behaviour::readRows(QUORVAND_BEHAVIOUR_ROWS);
    } catch (const std::exception &e) {
        runner.fail("behaviour", "the rows", e.what());
        return;
    }
    for (const behaviour::Row &row : rows) {
        // Each row gets a fresh modal Window, so rows share no state, and its errors pop up as
        // real boxes that the timer closes.
        Window w(true);
        const std::string where = row.name + " (line " + std::to_string(row.line) + ")";
        // Start texts are assigned by index to kTextControls, in that list's order.
        for (std::size_t i = 0; i < row.startTexts.size(); ++i)
            SetWindowTextW(w[behaviour::kTextControls[i]], wide(row.startTexts[i]).c_str());
        HWND start = w[row.startFocus];
        SetFocus(start);
        const int length = GetWindowTextLengthW(start);
        // A start box gets its caret at the end with nothing selected: the selection starts and
        // ends at the text's length.
        if (row.startFocus.starts_with("txt"))
            SendMessageW(start, EM_SETSEL, static_cast<WPARAM>(length), length);
        HWND other = nullptr; // another window of the desktop, made on demand
        for (const behaviour::Step &step : row.steps) {
            switch (step.kind) {
            case behaviour::Step::Key: {
                // Both Return and keypad Enter map to VK_RETURN and are told apart by the extended
                // bit. Key::Other has no entry, so at() throws on a key step naming it.
                static const std::map<Key, WPARAM> keys{
                    {Key::Tab, VK_TAB},       {Key::Return, VK_RETURN}, {Key::KeypadEnter, VK_RETURN},
                    {Key::Space, VK_SPACE},   {Key::Escape, VK_ESCAPE}, {Key::Left, VK_LEFT},
                    {Key::Right, VK_RIGHT},   {Key::Up, VK_UP},         {Key::Down, VK_DOWN},
                };
                w.key(keys.at(step.key.key), step.key, step.key.key == Key::KeypadEnter);
                break;
            }
            case behaviour::Step::Type:
                w.type(wide(step.text));
                break;
            case behaviour::Step::Paste: {
                const std::wstring text = wide(step.text);
                // The text and its terminating null are copied into moveable memory. Once
                // SetClipboardData accepts it the clipboard owns the memory, so it is freed here
                // only when the clipboard can't be opened. The paste itself is a Ctrl+V sent
                // through the form's rules.
                HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
                std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t *>(GlobalLock(memory)));
                GlobalUnlock(memory);
                if (!OpenClipboard(w.form.window())) {
                    GlobalFree(memory);
                    runner.fail("behaviour", where, "the clipboard cannot be opened");
                    break;
                }
                EmptyClipboard();
                SetClipboardData(CF_UNICODETEXT, memory);
                CloseClipboard();
                quorvand::form::KeyPress control{Key::Other};
                control.control = true;
                w.key('V', control);
                break;
            }
            case behaviour::Step::Click:
                w.click(step.control);
                break;
            case behaviour::Step::Deactivate:
                // Made on the first Deactivate of the row, reused by any later one, and destroyed
                // once the steps are done.
                if (!other)
                    other = CreateWindowExW(0, L"STATIC", L"another window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                            200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
                SetForegroundWindow(other);
                SetActiveWindow(other);
                w.pump();
                break;
            case behaviour::Step::Activate:
                // Activated, whatever came before: Wine with no window
                // manager activates a window again that it never deactivated.
                SetForegroundWindow(w.form.window());
                SetActiveWindow(w.form.window());
                // WM_ACTIVATE is also sent directly, so the form's activation handling runs even
                // if the two calls above changed nothing.
                SendMessageW(w.form.window(), WM_ACTIVATE, WA_ACTIVE, 0);
                w.pump();
                break;
            case behaviour::Step::Minimise:
                ShowWindow(w.form.window(), SW_MINIMIZE);
                w.pump();
                break;
            case behaviour::Step::Restore:
                ShowWindow(w.form.window(), SW_RESTORE);
                w.pump();
                break;
            case behaviour::Step::Modal:
                // A real box owned by the form, closed by the timer, so the form sees the loss and
                // return of activation that a modal box brings.
                modalBox(w.form.window(), L"a modal box");
                w.pump();
                break;
            }
        }
        if (other)
            DestroyWindow(other);
        w.pump();

        runner.check(w.focus() == row.focus, "behaviour focus", where, w.focus());
        for (std::size_t i = 0; i < row.texts.size(); ++i) {
            const std::wstring text = controlText(w[behaviour::kTextControls[i]]);
            runner.check(text == wide(row.texts[i]), "behaviour texts", where,
                         std::string(behaviour::kTextControls[i]) + " holds " +
                             behaviour::printable(std::u16string(text.begin(), text.end())));
        }
        if (row.focus.starts_with("txt")) {
            // The starting values 1 and 0 make neither check below pass if EM_GETSEL writes
            // nothing.
            DWORD from = 1, to = 0;
            HWND box = w[row.focus];
            SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
            const bool whole = from == 0 && to == static_cast<DWORD>(GetWindowTextLengthW(box));
            // Selected means everything from 0 to the text's length is selected; otherwise the
            // selection must be empty, with the caret anywhere.
            runner.check(row.selected ? whole : from == to, "behaviour selection", where,
                         std::to_string(from) + "-" + std::to_string(to));
        }
        std::vector<std::wstring> errors;
        if (row.error)
            errors.push_back(wide(*row.error));
        // Compared as whole lists, so a row expecting one error fails on zero or on two, not just
        // on different wording.
        runner.check(w.reports == errors, "behaviour error", where,
                     w.reports.empty() ? "none" : ascii(w.reports.front()));
        // The window must still exist and no WM_QUIT may have arrived, whatever the row did.
        runner.check(IsWindow(w.form.window()) && w.quitCode < 0, "behaviour", where, "the window ended");
    }
}

// The focused button, and it alone, looks like the one that Return
// presses, however the focus came to it: Tab, a click, or SetFocus; a
// button the focus leaves looks plain again.
void lookRows(tables::Runner &runner)
{
    const auto kind = [](const Window &w, const char *button) {
        // BS_TYPEMASK isolates the button type, where BS_DEFPUSHBUTTON is the default-button look.
        return GetWindowLongPtrW(w[button], GWL_STYLE) & BS_TYPEMASK;
    };
    const auto looks = [&kind](const Window &w) {
        std::string all;
        for (const char *button : {"cmdCalculate", "cmdClear", "cmdExit"})
            all.append(all.empty() ? "" : ", ").append(button).append(kind(w, button) == BS_DEFPUSHBUTTON ? " default" : " plain");
        return all;
    };
    // True when exactly the named button has the default look; passing "" requires that every
    // button look plain.
    const auto only = [&kind](const Window &w, const char *focused) {
        for (const char *button : {"cmdCalculate", "cmdClear", "cmdExit"}) {
            if ((kind(w, button) == BS_DEFPUSHBUTTON) != (std::string_view(button) == focused))
                return false;
        }
        return true;
    };
    {
        Window w;
        // From the last box, Tab reaches Calculate; two more Tabs after Clear pass Exit and wrap
        // round to txtSide1.
        SetFocus(w["txtAngleA"]);
        w.key(VK_TAB);
        runner.check(w.focus() == "cmdCalculate" && only(w, "cmdCalculate"), "look", "Tab to Calculate", looks(w));
        w.key(VK_TAB);
        runner.check(only(w, "cmdClear"), "look", "Tab on to Clear", looks(w));
        w.key(VK_TAB);
        w.key(VK_TAB);
        runner.check(w.focus() == "txtSide1" && only(w, ""), "look", "Tab on to a box: every button plain", looks(w));
    }
    {
        Window w;
        HWND exit = w["cmdExit"];
        RECT r{};
        GetClientRect(exit, &r);
        // A press of the mouse that is let go outside the button: the focus
        // comes, and nothing is pressed.
        SendMessageW(exit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right / 2, r.bottom / 2));
        SendMessageW(exit, WM_LBUTTONUP, 0, MAKELPARAM(-10, -10));
        w.pump();
        runner.check(w.focus() == "cmdExit" && only(w, "cmdExit"), "look", "a click on Exit", looks(w));
        // At once, before any other message: the buttons' own focus
        // notifications change the look.
        SetFocus(w["cmdClear"]);
        runner.check(only(w, "cmdClear"), "look", "SetFocus to Clear, from Exit", looks(w));
        SetFocus(w["txtSide2"]);
        runner.check(only(w, ""), "look", "SetFocus to a box: every button plain", looks(w));
    }
}

// Each result is sent once as a live-region change of the result field.
void announcementRows(tables::Runner &runner)
{
    Window w;
    // Out-of-context events for this process only; they are delivered as this thread takes
    // messages, which is what the pump below does.
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                                         onWinEvent, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    if (!hook) {
        runner.fail("announcement", "hook", "SetWinEventHook failed");
        return;
    }
    // Cleared after the Window is made, so events from its creation are not counted.
    g_liveRegionChanges.clear();
    w.fill(L"3", L"4", L"90");
    w.click("cmdCalculate");
    w.click("cmdClear");
    w.click("cmdClear");
    w.fill(L"1e39", L"4", L"90");
    w.click("cmdCalculate"); // an overflow changes no result: nothing to announce
    w.pump();
    UnhookWinEvent(hook);
    runner.check(w.form.requestedLiveSetting() == Form1::LiveSetting::Polite, "announcement",
                 "the result field asks to be a polite live region", "it asked for another setting, or none");
    // Three changes are expected: the first Calculate and each of the two Clears, including the
    // second, which sets an already blank result; the overflowing Calculate adds none.
    const std::vector<HWND> expected(3, w["lblLengthOfSide"]);
    runner.check(g_liveRegionChanges == expected, "announcement", "once per result, from the result field",
                 std::to_string(g_liveRegionChanges.size()) + " changes");

    // Each box is named by the label before it, as Windows names a control
    // that has no name of its own.
    for (const char *box : {"txtSide1", "txtSide2", "txtAngleA"}) {
        IAccessible *accessible = nullptr;
        // The box's client object is asked for the name of CHILDID_SELF; the BSTR is freed and the
        // object released before the check.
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
        // The expected name is the text of the label for the box's field in the table.
        const std::string_view text = form::labelOf(*row(box).field).text;
        const std::wstring label(text.begin(), text.end());
        runner.check(named == label, "accessible name", box, std::string("'").append(ascii(named)).append("'"));
    }
}

// Exit, the window's close, and a changed DPI.
void endRows(tables::Runner &runner)
{
    {
        Window w;
        w.fill(L"3", L"4", L"90");
        w.click("cmdExit");
        // Exit must destroy the window and post a quit with code 0 before click's pump returns.
        runner.check(!IsWindow(w.form.window()) && w.quitCode == 0, "end", "exit", "quit " + std::to_string(w.quitCode));
    }
    {
        Window w;
        HWND window = w.form.window();
        // Closing the window from its frame must end it the same way that Exit does.
        SendMessageW(window, WM_CLOSE, 0, 0);
        w.pump();
        runner.check(!IsWindow(window) && w.quitCode == 0, "end", "close", "quit " + std::to_string(w.quitCode));
    }
    {
        Window w;
        RECT suggested{0, 0, 800, 700};
        // The new DPI, 144, goes in both halves of wParam, and Windows' suggested window rectangle
        // goes in lParam.
        SendMessageW(w.form.window(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
        RECT r{};
        GetWindowRect(w["cmdExit"], &r);
        MapWindowPoints(nullptr, w.form.window(), reinterpret_cast<POINT *>(&r), 2);
        const form::Control &exit = row("cmdExit");
        // At 144 DPI, positions are expected to be the table value divided by 10, truncated, and
        // the width to be MulDiv(width, 144, 1440), the same ratio rounded.
        const bool scaled = r.left == exit.left / 10 && r.top == exit.top / 10 && r.right - r.left == MulDiv(exit.width, 144, 1440);
        runner.check(scaled, "dpi", "144: the controls at 1.5 times",
                     std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left));
        // Each control's font at 144 DPI: its points * 2, rounded (8.25 pt
        // is 17 pixels, 9.75 pt 20, 12 pt 24).
        for (const form::Control &c : form::kControls) {
            LOGFONTW font{};
            GetObjectW(reinterpret_cast<HFONT>(SendMessageW(w.form.control(c), WM_GETFONT, 0, 0)), sizeof font, &font);
            const double points = c.pointSize > 0 ? c.pointSize : form::kDefaultPointSize;
            const LONG pixels = static_cast<LONG>(points * 144 / 72 + 0.5);
            runner.check(font.lfHeight == -pixels, "dpi 144 font", c.name,
                         "height " + std::to_string(font.lfHeight) + ", not " + std::to_string(-pixels));
        }
        fontRows(runner, w, "144 dpi");
        RECT frame{};
        GetWindowRect(w.form.window(), &frame);
        // The window must take the 800 by 700 rectangle that the message suggested.
        runner.check(frame.right - frame.left == 800 && frame.bottom - frame.top == 700, "dpi",
                     "144: the window takes the size Windows suggests",
                     std::to_string(frame.right - frame.left) + "x" + std::to_string(frame.bottom - frame.top));
    }
}

// One font for each size, shared by the controls that show it, and every
// one of them alive.
void fontRows(tables::Runner &runner, const Window &w, const std::string &when)
{
    // Pairs of point size and the first font seen for it. A control with no size of its own is
    // keyed by the negated default, which keeps it apart from a control that names the default
    // size outright.
    std::vector<std::pair<double, HFONT>> sizes;
    for (const form::Control &c : form::kControls) {
        const auto font = reinterpret_cast<HFONT>(SendMessageW(w.form.control(c), WM_GETFONT, 0, 0));
        LOGFONTW described{};
        runner.check(font && GetObjectW(font, sizeof described, &described) == sizeof described, "fonts alive",
                     when + " " + c.name, "the control's font is gone");
        const double size = c.pointSize > 0 ? c.pointSize : -form::kDefaultPointSize;
        bool known = false;
        for (const auto &[seen, shared] : sizes) {
            if (seen == size) {
                known = true;
                // Every later control of a size already seen must hold the very same HFONT, not an
                // equal one.
                runner.check(shared == font, "fonts shared", when + " " + c.name, "a font of its own");
            }
        }
        if (!known)
            sizes.emplace_back(size, font);
    }
    // The table gives exactly three distinct size keys, so there must be exactly three fonts.
    runner.check(sizes.size() == 3, "fonts shared", when, std::to_string(sizes.size()) + " sizes");
}

} // namespace

int main()
{
    // COM must be initialised on this thread for AccessibleObjectFromWindow; if it can't be, the
    // run ends with status 1 before any row.
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    tables::Runner runner("form1_win32");
    // activationRows runs before any other group has made or shown a window.
    activationRows(runner);
    startRows(runner);
    controlRows(runner);
    behaviourRows(runner);
    lookRows(runner);
    announcementRows(runner);
    endRows(runner);
    CoUninitialize();
    return runner.finish();
}
