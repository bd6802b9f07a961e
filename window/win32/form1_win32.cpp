#include "form1_win32.h"

#include <commctrl.h>
#include <initguid.h>
#include <oleacc.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using quorvand::Field;
using quorvand::form::Command;
using quorvand::form::Kind;
namespace form = quorvand::form;

constexpr wchar_t kClassName[] = L"Quorvand";
constexpr int kFirstControlId = 1000;

// UI Automation's LiveSetting property, and its value Polite, for the
// result field: a screen reader speaks its new text when it comes, after
// what it is saying. (From UIAutomationCoreApi.h, which mingw-w64 lacks.)
DEFINE_GUID(kLiveSettingProperty, 0xc12bcd8e, 0x2a8e, 0x4950, 0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb);
constexpr LONG kLivePolite = 1;

// The face for every font of the form: the first stand-in, Microsoft Sans
// Serif. The layout's own face, MS Sans Serif, is a bitmap font on Windows
// that has only a few sizes and does not scale with the DPI; Microsoft Sans
// Serif is its TrueType successor, with the same widths, in every Windows.
constexpr const char *kFace = form::kFontFamilies[1];

std::wstring wide(std::string_view text)
{
    if (text.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), n);
    return result;
}

std::string utf8(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), n, nullptr, nullptr);
    return result;
}

int scaled(int twips, UINT dpi) { return MulDiv(twips, static_cast<int>(dpi), 1440); }

HFONT makeFont(double pointSize, UINT dpi, bool western)
{
    const int height = -static_cast<int>(std::lround(pointSize * dpi / 72.0));
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                       static_cast<DWORD>(western ? ANSI_CHARSET : DEFAULT_CHARSET), OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_SWISS, wide(kFace).c_str());
}

std::size_t rowIndex(const form::Control &row) { return static_cast<std::size_t>(&row - form::kControls.data()); }

// The order in which the controls are made, which is Windows' tab order
// and the z-order by which assistive technology names a box or the result
// field after the label just before it: the tab cycle, each box after the
// label that names it, then the result field after its label, then the
// rest.
std::vector<const form::Control *> creationOrder()
{
    std::vector<const form::Control *> order;
    for (const form::Control *c : form::tabCycle()) {
        if (c->field)
            order.push_back(&form::labelOf(*c->field));
        order.push_back(c);
    }
    order.push_back(&form::labelOf(Field::Side3));
    order.push_back(&form::controlOf(Field::Side3));
    for (const form::Control &c : form::kControls) {
        if (std::find(order.begin(), order.end(), &c) == order.end())
            order.push_back(&c);
    }
    return order;
}

void showErrorBox(HWND window, const std::wstring &message)
{
    MessageBoxW(window, message.c_str(), wide(form::kCaption).c_str(), MB_OK | MB_ICONERROR);
}

// The result field's polite live setting, through Direct Annotation: set
// (polite) or cleared. Where the system has no annotation service, or it
// refuses (Wine's does), the new result is still sent as a live-region
// change, and its name change as ever.
void annotateLiveRegion(HWND result, bool polite, Form1::LiveSetting &requested)
{
    requested = polite ? Form1::LiveSetting::Polite : Form1::LiveSetting::Cleared;
    IAccPropServices *services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void **>(&services))))
        return;
    if (polite) {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_I4;
        value.lVal = kLivePolite;
        services->SetHwndProp(result, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kLiveSettingProperty, value);
    } else {
        MSAAPROPID property = kLiveSettingProperty;
        services->ClearHwndProps(result, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &property, 1);
    }
    services->Release();
}

// What a key message means to the form's keyboard rules.
form::KeyPress keyPress(const MSG &msg)
{
    form::KeyPress key{form::Key::Other};
    switch (msg.wParam) {
    case VK_TAB: key.key = form::Key::Tab; break;
    case VK_RETURN: key.key = (msg.lParam & (1 << 24)) ? form::Key::KeypadEnter : form::Key::Return; break;
    case VK_SPACE: key.key = form::Key::Space; break;
    case VK_ESCAPE: key.key = form::Key::Escape; break;
    case VK_LEFT: key.key = form::Key::Left; break;
    case VK_RIGHT: key.key = form::Key::Right; break;
    case VK_UP: key.key = form::Key::Up; break;
    case VK_DOWN: key.key = form::Key::Down; break;
    default: break;
    }
    key.shift = GetKeyState(VK_SHIFT) < 0;
    key.control = GetKeyState(VK_CONTROL) < 0;
    key.alt = msg.message == WM_SYSKEYDOWN;
    key.held = (msg.lParam & (1 << 30)) != 0;
    return key;
}

} // namespace

std::wstring controlText(HWND control)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
        return {};
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                             2000, &copied))
        return {};
    text.resize(std::min(static_cast<std::size_t>(copied), text.size() - 1));
    return text;
}

int Form1::controlId(const form::Control &row) { return kFirstControlId + static_cast<int>(rowIndex(row)); }

Form1::Form1(HINSTANCE instance) : m_errorReport(showErrorBox)
{
    // Common controls 6, for the visual styles (the manifest asks for them).
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass{};
    if (!GetClassInfoExW(instance, kClassName, &windowClass)) {
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_HREDRAW | CS_VREDRAW;
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                          GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
        windowClass.hIconSm = static_cast<HICON>(LoadImageW(
            instance, MAKEINTRESOURCEW(1), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kClassName;
        RegisterClassExW(&windowClass);
    }

    constexpr DWORD style = WS_OVERLAPPEDWINDOW;
    constexpr DWORD exStyle = WS_EX_CONTROLPARENT;
    m_window = CreateWindowExW(exStyle, kClassName, wide(form::kCaption).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (!m_window)
        return;

    for (const form::Control *c : creationOrder()) {
        const wchar_t *controlClass = L"STATIC";
        DWORD controlStyle = WS_CHILD | WS_VISIBLE;
        switch (c->kind) {
        case Kind::PushButton:
            controlClass = L"BUTTON";
            controlStyle |= WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY;
            if (c->command == Command::Calculate)
                controlStyle |= WS_GROUP;
            break;
        case Kind::TextBox:
            controlClass = L"EDIT";
            controlStyle |= WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL | ES_LEFT;
            break;
        case Kind::Label:
            controlStyle |= SS_LEFT | SS_NOPREFIX;
            break;
        case Kind::BorderedLabel:
            controlStyle |= SS_LEFT | SS_NOPREFIX | WS_BORDER;
            break;
        }
        HWND control = CreateWindowExW(c->kind == Kind::TextBox ? WS_EX_CLIENTEDGE : 0, controlClass,
                                       wide(c->text).c_str(), controlStyle, 0, 0, 0, 0, m_window,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId(*c))), instance, nullptr);
        m_controls.at(rowIndex(*c)) = control;
        if (c->kind == Kind::TextBox) {
            // Text of any length: the edit control's own limit is 32767.
            SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
            m_boxes.at(form::indexOf(*c->field)) = control;
        } else if (c->kind == Kind::BorderedLabel) {
            m_result = control;
        } else if (c->command) {
            m_buttons.at(form::indexOf(*c->command)) = control;
        }
    }

    if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
        annotateLiveRegion(m_result, true, m_liveSetting);
        CoUninitialize();
    }

    const UINT dpi = GetDpiForWindow(m_window);
    layOut(dpi ? dpi : USER_DEFAULT_SCREEN_DPI);
    RECT frame{0, 0, MulDiv(form::pixels(form::kClientWidth), static_cast<int>(m_dpi), USER_DEFAULT_SCREEN_DPI),
               MulDiv(form::pixels(form::kClientHeight), static_cast<int>(m_dpi), USER_DEFAULT_SCREEN_DPI)};
    AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, m_dpi);
    SetWindowPos(m_window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_lastFocus = control(*form::tabCycle().front());
}

Form1::~Form1()
{
    if (m_window) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
            annotateLiveRegion(m_result, false, m_liveSetting);
            CoUninitialize();
        }
        DestroyWindow(m_window);
    }
    for (const auto &[size, font] : m_fonts)
        DeleteObject(font);
}

HWND Form1::control(const form::Control &row) const { return m_controls.at(rowIndex(row)); }

void Form1::setErrorReport(ErrorReport report) { m_errorReport = report ? std::move(report) : showErrorBox; }

const form::Control *Form1::rowOf(HWND control) const
{
    const auto found = std::find(m_controls.begin(), m_controls.end(), control);
    return found == m_controls.end() || !control ? nullptr
                                                 : &form::kControls.at(static_cast<std::size_t>(found - m_controls.begin()));
}

void Form1::layOut(UINT dpi)
{
    m_dpi = dpi;
    // The new fonts are set before the old ones go: a control must never
    // hold a deleted font.
    std::vector<std::pair<double, HFONT>> fonts;
    auto fontFor = [&fonts, dpi](const form::Control &c) {
        // A font of its own is Western; the window's default is not.
        const bool own = c.pointSize > 0;
        const double key = own ? c.pointSize : -form::kDefaultPointSize;
        for (const auto &[size, font] : fonts) {
            if (size == key)
                return font;
        }
        fonts.emplace_back(key, makeFont(own ? c.pointSize : form::kDefaultPointSize, dpi, own));
        return fonts.back().second;
    };
    HDC screen = GetDC(nullptr);
    for (const form::Control &c : form::kControls) {
        HWND control = m_controls.at(rowIndex(c));
        HFONT font = fontFor(c);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        int width = scaled(c.width, dpi);
        int height = scaled(c.height, dpi);
        if (c.kind == Kind::Label) {
            // Sized to its caption in its font.
            const std::wstring caption = wide(c.text);
            SIZE extent{};
            HGDIOBJ old = SelectObject(screen, font);
            GetTextExtentPoint32W(screen, caption.c_str(), static_cast<int>(caption.size()), &extent);
            SelectObject(screen, old);
            width = extent.cx;
            height = extent.cy;
        }
        SetWindowPos(control, nullptr, scaled(c.left, dpi), scaled(c.top, dpi), width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ReleaseDC(nullptr, screen);
    for (const auto &[size, font] : m_fonts)
        DeleteObject(font);
    m_fonts = std::move(fonts);
    InvalidateRect(m_window, nullptr, TRUE);
}

void Form1::paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_window, &ps);
    HPEN pen = CreatePen(PS_SOLID, std::max(1, static_cast<int>(m_dpi / USER_DEFAULT_SCREEN_DPI)),
                         GetSysColor(COLOR_WINDOWTEXT));
    HGDIOBJ old = SelectObject(dc, pen);
    for (const form::Line &l : form::kLines) {
        MoveToEx(dc, scaled(l.x1, m_dpi), scaled(l.y1, m_dpi), nullptr);
        LineTo(dc, scaled(l.x2, m_dpi), scaled(l.y2, m_dpi));
    }
    SelectObject(dc, old);
    DeleteObject(pen);
    EndPaint(m_window, &ps);
}

bool Form1::preTranslate(MSG &msg)
{
    if (!m_window || (msg.hwnd != m_window && !IsChild(m_window, msg.hwnd)))
        return false;
    const form::Control *focused = rowOf(msg.hwnd);
    if (focused && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)) {
        const form::Reaction reaction = form::react(*focused, keyPress(msg));
        switch (reaction.what) {
        case form::Reaction::Toolkit:
            break;
        case form::Reaction::Nothing:
            return true;
        case form::Reaction::Window: // on to the frame, through the control's own default handling
            return false;
        case form::Reaction::Press:
            SendMessageW(msg.hwnd, BM_CLICK, 0, 0);
            return true;
        case form::Reaction::Focus:
            SetFocus(control(*reaction.target));
            return true;
        }
    }
    const bool handled = IsDialogMessageW(m_window, &msg) != FALSE;
    // Wine's dialog manager, having moved the focus on Tab to a button,
    // makes it look plain again, for want of a default button: the look
    // follows the focus again here.
    if (handled)
        showFocusedAsDefault();
    return handled;
}

void Form1::showFocusedAsDefault()
{
    HWND focus = GetFocus();
    for (HWND button : m_buttons) {
        const LONG_PTR look = button == focus ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        if ((GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) != look)
            SendMessageW(button, BM_SETSTYLE, static_cast<WPARAM>(look), TRUE);
    }
}

LRESULT CALLBACK Form1::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *form = static_cast<Form1 *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        form->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto *form = reinterpret_cast<Form1 *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return form ? form->handle(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Form1::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        const auto button = std::find(m_buttons.begin(), m_buttons.end(), reinterpret_cast<HWND>(lParam));
        const auto from = reinterpret_cast<HWND>(lParam);
        if (HIWORD(wParam) == EN_SETFOCUS || HIWORD(wParam) == BN_SETFOCUS) {
            if (rowOf(from))
                m_lastFocus = from;
        }
        if (lParam == 0 || button == m_buttons.end())
            return 0; // IDOK and IDCANCEL from the dialog keys: no default or cancel button
        if (HIWORD(wParam) == BN_CLICKED) {
            form::press(*this, static_cast<Command>(button - m_buttons.begin()));
        } else if (HIWORD(wParam) == BN_SETFOCUS || HIWORD(wParam) == BN_KILLFOCUS) {
            // The focused button, and it alone, looks like the one that
            // Return presses, whoever moved the focus.
            SendMessageW(*button, BM_SETSTYLE, HIWORD(wParam) == BN_SETFOCUS ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
        }
        return 0;
    }
    case WM_CTLCOLORSTATIC: {
        auto dc = reinterpret_cast<HDC>(wParam);
        const auto control = reinterpret_cast<HWND>(lParam);
        COLORREF colour = GetSysColor(COLOR_WINDOWTEXT);
        for (const form::Control &c : form::kControls) {
            if (m_controls.at(rowIndex(c)) == control && c.colour >= 0)
                colour = static_cast<COLORREF>(c.colour); // 0x00BBGGRR, as a COLORREF is
        }
        SetTextColor(dc, colour);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_PAINT:
        paint();
        return 0;
    case WM_DPICHANGED: {
        layOut(HIWORD(wParam));
        const auto *suggested = reinterpret_cast<const RECT *>(lParam);
        SetWindowPos(m_window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SETFOCUS:
        // Activated, restored or back from a modal box: the focus goes back
        // to the control that had it.
        if (m_lastFocus && IsWindow(m_lastFocus))
            SetFocus(m_lastFocus);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY: {
        HWND window = m_window;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        m_window = nullptr;
        m_controls.fill(nullptr);
        m_boxes.fill(nullptr);
        m_buttons.fill(nullptr);
        m_result = nullptr;
        m_lastFocus = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

std::string Form1::text(Field box) const { return utf8(controlText(m_boxes.at(form::indexOf(box)))); }

void Form1::setText(Field box, std::string_view text)
{
    SetWindowTextW(m_boxes.at(form::indexOf(box)), wide(text).c_str());
}

// The new caption, and a live-region change: with the result field's
// polite live setting, a screen reader speaks it once, after what it is
// saying.
void Form1::setResult(std::string_view caption)
{
    SetWindowTextW(m_result, wide(caption).c_str());
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, m_result, OBJID_CLIENT, CHILDID_SELF);
}

void Form1::focusBox(Field box, form::Caret caret)
{
    HWND edit = m_boxes.at(form::indexOf(box));
    SetFocus(edit);
    if (caret == form::Caret::SelectAll) {
        SendMessageW(edit, EM_SETSEL, 0, -1);
    } else {
        const int end = GetWindowTextLengthW(edit);
        SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
    }
}

void Form1::focusButton(Command button) { SetFocus(m_buttons.at(form::indexOf(button))); }

std::string Form1::decimalSeparator() const
{
    wchar_t separator[LOCALE_NAME_MAX_LENGTH] = {};
    const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, LOCALE_NAME_MAX_LENGTH);
    return n > 1 ? utf8(std::wstring_view(separator, static_cast<std::size_t>(n - 1))) : ".";
}

void Form1::reportError(std::string_view message) { m_errorReport(m_window, wide(message)); }

void Form1::quit() { DestroyWindow(m_window); }
