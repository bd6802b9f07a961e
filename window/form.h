#pragma once

// The main window, Form1, as data and rules with no toolkit: its controls,
// the triangle's lines, the texts it shows, and what Calculate, Clear and
// Exit do. The Qt window and the Win32 window each bind this to their
// toolkit; neither repeats a text, a coordinate or a rule of it.

#include "side_calculation.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvand::form {

inline constexpr const char *kCaption = "Quorvand";

// The client area, in twips (1/1440 inch; 15 to a pixel at 96 dots per inch).
inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kClientWidth = 6690;
inline constexpr int kClientHeight = 5325;

// The three input boxes, indexed by Field: side 1, side 2, angle A.
inline constexpr std::size_t kInputFields = 3;
static_assert(kInputFields == std::size_t(Field::Side3), "one box for each field read before the result");
constexpr std::size_t indexOf(Field field) { return static_cast<std::size_t>(field); }

enum class Kind { PushButton, TextBox, Label, BorderedLabel };
enum class Command { Calculate, Clear, Exit };
inline constexpr std::size_t kCommands = 3;
constexpr std::size_t indexOf(Command command) { return static_cast<std::size_t>(command); }

struct Control {
    Kind kind;
    const char *name;
    const char *text;
    int left, top, width, height; // twips; a label sized to its text keeps only left and top
    double pointSize;              // 0: the window's default font
    int colour;                    // 0x00BBGGRR, or -1 for the default text colour
    int tabPlace;
    // The field a box holds or the result field shows, or that a label names.
    std::optional<Field> field = std::nullopt;
    // The command a push button runs.
    std::optional<Command> command = std::nullopt;
    // The side or angle of the triangle drawing that a label names there.
    std::optional<Field> drawn = std::nullopt;
};

// Every control, in the order the window holds them.
inline constexpr std::array<Control, 15> kControls{{
    {Kind::PushButton, "cmdExit", "Exit", 3600, 3000, 1215, 495, 12, -1, 10, std::nullopt, Command::Exit},
    {Kind::PushButton, "cmdClear", "Clear", 2040, 3000, 1215, 495, 12, -1, 9, std::nullopt, Command::Clear},
    {Kind::PushButton, "cmdCalculate", "Calculate", 480, 3000, 1215, 495, 12, -1, 8, std::nullopt, Command::Calculate},
    {Kind::TextBox, "txtAngleA", "", 2040, 1320, 1335, 495, 0, -1, 6, Field::AngleA},
    {Kind::TextBox, "txtSide2", "", 2040, 720, 1335, 495, 0, -1, 5, Field::Side2},
    {Kind::TextBox, "txtSide1", "", 2040, 120, 1335, 495, 0, -1, 4, Field::Side1},
    {Kind::Label, "Label8", "Angle A", 4080, 2160, 705, 240, 9.75, -1, 14, std::nullopt, std::nullopt, Field::AngleA},
    {Kind::Label, "Label7", "Side 3", 5520, 1320, 570, 240, 9.75, -1, 13, std::nullopt, std::nullopt, Field::Side3},
    {Kind::Label, "Label6", "Side 2", 4560, 2640, 570, 240, 9.75, -1, 12, std::nullopt, std::nullopt, Field::Side2},
    {Kind::Label, "Label5", "Side 1", 3840, 1200, 570, 240, 9.75, -1, 11, std::nullopt, std::nullopt, Field::Side1},
    {Kind::BorderedLabel, "lblLengthOfSide", "", 2040, 1920, 1335, 495, 0, -1, 7, Field::Side3},
    {Kind::Label, "Label4", "Length of Side", 120, 2040, 1560, 300, 12, 0x00FF80FF, 3, Field::Side3},
    {Kind::Label, "Label3", "Enter Angle A", 120, 1440, 1485, 300, 12, 0x00C000C0, 2, Field::AngleA},
    {Kind::Label, "Label2", "Enter Side 2", 120, 840, 1320, 300, 12, 0x000000C0, 1, Field::Side2},
    {Kind::Label, "Label1", "Enter Side 1", 120, 240, 1320, 300, 12, 0x00C0C000, 0, Field::Side1},
}};

// The controls that take the focus, in tab order: Tab walks it forwards,
// wrapping around, Shift+Tab backwards. Every window sets its tab order
// from this, and the focus starts on its first control.
std::array<const Control *, kInputFields + kCommands> tabCycle();

// The box that holds a field, or the result field for Side3.
const Control &controlOf(Field field);
// The push button that runs a command.
const Control &buttonOf(Command command);
// The label beside a field that names it ("Enter Side 1", ..., "Length of
// Side"): a window gives the field this label's text as its accessible name.
const Control &labelOf(Field field);
// How the triangle drawing names a field: "Side 1", "Side 2", "Angle A",
// "Side 3".
std::string_view drawnName(Field field);

struct Line {
    int x1, y1, x2, y2; // twips
};
// The triangle: side 3, the computed side, lies opposite angle A.
inline constexpr std::array<Line, 3> kLines{{
    {3840, 2520, 6000, 2520}, // Line1, the base: side 2
    {4920, 840, 3840, 2520},  // Line2, the left edge: side 1
    {4920, 840, 6000, 2520},  // Line3, the right edge: side 3
}};

// The window's default font size, which the boxes and the result field
// show: a small sans serif, in which a caption of twelve characters
// (1.234568E+07, 0.0001234568) fits the result field inside its frame.
inline constexpr double kDefaultPointSize = 8.25;
// The font the layout was measured in, then stand-ins of nearly the same
// widths, best first.
inline constexpr std::array<const char *, 5> kFontFamilies{"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans",
                                                           "Arial", "Helvetica"};

constexpr int pixels(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

// What a screen reader should speak for a new result caption: "Length of
// Side 4.999999", or "Length of Side blank" for a caption of blanks, so
// that no stale value is left in the user's ears.
std::string resultAnnouncement(std::string_view caption);

// The error box's text for an overflow: which field, and the limit it
// passed, written with decimalSeparator.
std::string overflowMessage(const Overflow &fault, std::string_view decimalSeparator);

// Where the caret stands in a box that the form gives the focus to.
enum class Caret { SelectAll, AtEnd };

// What the commands need of a window. Texts are UTF-8.
class View {
public:
    virtual ~View() = default;
    // The whole text of a box (Side1, Side2 or AngleA), as the user left it.
    virtual std::string text(Field box) const = 0;
    virtual void setText(Field box, std::string_view text) = 0;
    // Shows caption in the result field and announces it to assistive
    // technology (see resultAnnouncement).
    virtual void setResult(std::string_view caption) = 0;
    // Gives the focus to a box, with its whole text selected or with the
    // caret after its last character and nothing selected.
    virtual void focusBox(Field box, Caret caret) = 0;
    virtual void focusButton(Command button) = 0;
    // The decimal separator of the user's locale.
    virtual std::string decimalSeparator() const = 0;
    // Shows message in a modal error box titled kCaption; returns once the
    // user has dismissed it.
    virtual void reportError(std::string_view message) = 0;
    // Closes the window and ends the program with status 0.
    virtual void quit() = 0;
};

// Runs one command on view, to its end.
// Calculate reads the three boxes once each, in order, and shows the side
// computed from them, then moves the focus to Clear. On an overflow it
// shows the error box, changes no text, and leaves the focus on the box
// that overflowed with its text selected, or on Calculate when the result
// did. Clear puts a single blank into the boxes and the result and moves
// the focus to side 1, the caret after its blank: so "Clear, then 5" gives
// " 5", which reads as 5, as it would wherever the caret stood. Exit quits.
void press(View &view, Command command);

// The keys a window hands to the form, by what they mean rather than by
// the toolkit's codes. Other stands for every key not listed.
enum class Key { Tab, Return, KeypadEnter, Space, Escape, Left, Right, Up, Down, Other };
struct KeyPress {
    Key key;
    bool shift = false;
    bool control = false;
    bool alt = false;
    bool held = false; // an automatic repeat of a key held down
};

// What a window does with a key press that reaches a focused control.
struct Reaction {
    enum What {
        Toolkit, // what the toolkit does by itself, which the form relies on
        Nothing, // the key is swallowed: the control does not act on it
        Window,  // the window system's (its window menu, say): the control does not act on it
        Press,   // the command of the focused button runs now
        Focus,   // the focus moves to target
    } what;
    const Control *target = nullptr;
};

// Every window's keyboard rules, for a key pressed on a focused box or
// push button (focused), decided here once:
// - Any key with Alt held is the window system's: Alt+Space opens the
//   window menu, Alt+F4 closes the window, a browser goes Back on Alt+Left.
//   No control acts on it, so no Alt combination presses a button.
// - Tab and Shift+Tab: the toolkit walks tabCycle(); a box reached so has
//   its text selected, as each toolkit does by itself.
// - Return and keypad Enter press the focused button, as a plain key and
//   once while it is held; held, with a modifier, or in a box they do
//   nothing. No button is the window's default, so no box submits.
// - Space types a blank in a box. On a button, plain or with Shift, the
//   toolkit presses it when the key is released, once however long it is
//   held; with Ctrl it presses nothing.
// - Escape does nothing anywhere: no button is the cancel button, and a
//   box keeps its text.
// - The arrow keys move the caret in a box. On a button, plain or with
//   Shift, they move the focus along the row of buttons, Left and Up to the
//   one before, Right and Down to the one after, wrapping around within the
//   row: the three buttons are one group, as Windows dialogs group a row of
//   buttons, so an arrow never lands in a box where the next arrow would
//   move a caret instead. With Ctrl they do nothing.
// - Any other key is the toolkit's.
// The focus comes back to the control that had it last whenever the window
// is activated again: after another window, a minimise and a restore, or a
// modal box.
Reaction react(const Control &focused, const KeyPress &key);

} // namespace quorvand::form
