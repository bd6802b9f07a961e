#pragma once

#include "form.h"

#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The whole text of a window or control, of this process or of another,
// by WM_GETTEXT; empty where it does not answer within two seconds.
std::wstring controlText(HWND control);

// The program's one window on Windows: the form's table (form.h) as
// standard controls of user32 and comctl32, run by the form's commands.
// Each control's ID is controlId() of its row, so that tests and assistive
// technology find it without its name.
class Form1 final : private quorvand::form::View
{
public:
    // Shows a fault to the user and returns once the user has dismissed it.
    using ErrorReport = std::function<void(HWND window, const std::wstring &message)>;

    // Creates the window, hidden, at the system's DPI for where it will
    // appear. It takes neither activation nor the focus: when it is first
    // activated, the focus goes to the first control of the tab cycle.
    explicit Form1(HINSTANCE instance);
    ~Form1() override;
    Form1(const Form1 &) = delete;
    Form1 &operator=(const Form1 &) = delete;

    HWND window() const { return m_window; }
    HWND control(const quorvand::form::Control &row) const;
    static int controlId(const quorvand::form::Control &row);

    // Replaces the modal error box, for tests.
    void setErrorReport(ErrorReport report);

    // What the window last asked the annotation service to make of the
    // result field's live setting, whether or not the service took it
    // (Wine's refuses): for tests.
    enum class LiveSetting { None, Polite, Cleared };
    LiveSetting requestedLiveSetting() const { return m_liveSetting; }

    // The form's keyboard rules (form::react), for the message loop, with
    // Tab, Shift+Tab and the arrow keys in a box left to the dialog
    // manager. True when msg was handled here and is not to be dispatched.
    bool preTranslate(MSG &msg);

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Places every control and makes the fonts for dpi.
    void layOut(UINT dpi);
    // The row of the table that control shows, or nullptr.
    const quorvand::form::Control *rowOf(HWND control) const;
    // The focused button, and it alone, in the look of the one that Return
    // presses.
    void showFocusedAsDefault();
    void paint();

    // quorvand::form::View
    std::string text(quorvand::Field box) const override;
    void setText(quorvand::Field box, std::string_view text) override;
    void setResult(std::string_view caption) override;
    void focusBox(quorvand::Field box, quorvand::form::Caret caret) override;
    void focusButton(quorvand::form::Command button) override;
    std::string decimalSeparator() const override;
    void reportError(std::string_view message) override;
    void quit() override;

    HWND m_window = nullptr;
    std::array<HWND, quorvand::form::kControls.size()> m_controls{}; // by row of the table
    std::array<HWND, quorvand::form::kInputFields> m_boxes{};
    HWND m_result = nullptr;
    std::array<HWND, quorvand::form::kCommands> m_buttons{}; // by form::Command
    // One font for each size and character set, shared by the controls.
    std::vector<std::pair<double, HFONT>> m_fonts;
    HWND m_lastFocus = nullptr; // the control that had the focus last, where it goes back to
    UINT m_dpi = USER_DEFAULT_SCREEN_DPI;
    LiveSetting m_liveSetting = LiveSetting::None;
    ErrorReport m_errorReport;
};
