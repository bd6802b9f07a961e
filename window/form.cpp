/*
 * Gives the toolkit-free window data its behaviour: lookups over kControls, the tab cycle, the
 * texts for results and overflow errors, the commands and the key rules. Each lookup goes through
 * only, which aborts when no control matches. press sends Calculate, Clear and Exit to helpers
 * that act only through View. react decides each key press, and for arrow keys on a button it
 * finds the row of buttons through tabCycle.
 */
#include "form.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace quorvand::form {
namespace {

bool blank(std::string_view text)
{
    // An empty caption counts as blank too, since find_first_not_of finds no character and returns
    // npos.
    return text.find_first_not_of(" \t\n\r") == std::string_view::npos;
}

// The one control of the table that matches, which the table's own tests
// prove there is.
template <typename Match> const Control &only(Match match)
{
    const auto found = std::find_if(kControls.begin(), kControls.end(), match);
    if (found == kControls.end())
        std::abort();
    return *found;
}

void calculate(View &view)
{
    std::array<std::string, kInputFields> texts;
    for (std::size_t i = 0; i < kInputFields; ++i)
        texts[i] = view.text(static_cast<Field>(i));
    const std::string separator = view.decimalSeparator();
    try {
        // If calculateSide throws Overflow, setResult and the focus move to Clear are skipped, so
        // the result field keeps its old caption.
        view.setResult(calculateSide(texts[indexOf(Field::Side1)], texts[indexOf(Field::Side2)],
                                     texts[indexOf(Field::AngleA)], separator));
        view.focusButton(Command::Clear);
    } catch (const Overflow &fault) {
        view.reportError(overflowMessage(fault, separator));
        // Side3 is shown in a bordered label, not a box, so there is no box to focus and the focus
        // goes to Calculate instead.
        if (fault.field() == Field::Side3)
            view.focusButton(Command::Calculate);
        else
            view.focusBox(fault.field(), Caret::SelectAll);
    }
}

void clear(View &view)
{
    for (std::size_t i = 0; i < kInputFields; ++i)
        view.setText(static_cast<Field>(i), " ");
    view.setResult(" ");
    view.focusBox(Field::Side1, Caret::AtEnd);
}

// The button before (step -1) or after (step 1) a button in the row of
// buttons, which is their stretch of the tab cycle, wrapping around.
const Control *besideInRow(const Control &button, int step)
{
    std::array<const Control *, kCommands> row{};
    // at stays 0 if button is not found in the cycle, so the step is then taken from the first
    // button.
    std::size_t n = 0, at = 0;
    for (const Control *c : tabCycle()) {
        if (c->kind != Kind::PushButton)
            continue;
        if (c == &button)
            at = n;
        // at() throws if the cycle holds more push buttons than kCommands.
        row.at(n++) = c;
    }
    // kCommands is added first so a step of -1 never wraps the unsigned index: with Calculate at
    // 0, (0 + 3 - 1) % 3 = 2 gives Exit.
    return row.at(static_cast<std::size_t>(static_cast<int>(at + kCommands) + step) % kCommands);
}

} // namespace

std::array<const Control *, kInputFields + kCommands> tabCycle()
{
    std::array<const Control *, kInputFields + kCommands> cycle{};
    std::size_t n = 0;
    for (const Control &c : kControls) {
        // Labels and the bordered result label are left out. at() throws if more than kInputFields
        // + kCommands controls qualify.
        if (c.kind == Kind::TextBox || c.kind == Kind::PushButton)
            cycle.at(n++) = &c;
    }
    // The table's tabPlace values 4, 5, 6, 8, 9, 10 give boxes Side1, Side2, AngleA, then
    // Calculate, Clear, Exit.
    std::sort(cycle.begin(), cycle.end(), [](const Control *a, const Control *b) { return a->tabPlace < b->tabPlace; });
    return cycle;
}

const Control &controlOf(Field field)
{
    // Excluding labels makes this return the box, or for Side3 the bordered result label.
    return only([field](const Control &c) { return c.field == field && c.kind != Kind::Label; });
}

const Control &buttonOf(Command command)
{
    return only([command](const Control &c) { return c.command == command; });
}

const Control &labelOf(Field field)
{
    return only([field](const Control &c) { return c.field == field && c.kind == Kind::Label; });
}

std::string_view drawnName(Field field)
{
    return only([field](const Control &c) { return c.drawn == field; }).text;
}

std::string resultAnnouncement(std::string_view caption)
{
    // For a caption "5", this gives "Length of Side 5".
    std::string said = labelOf(Field::Side3).text;
    said += ' ';
    said += blank(caption) ? "blank" : caption;
    return said;
}

std::string overflowMessage(const Overflow &fault, std::string_view decimalSeparator)
{
    const bool negative = fault.negative();
    // lowest() is the most negative finite float, the limit a negative overflow passed.
    const float limit = negative ? std::numeric_limits<float>::lowest() : std::numeric_limits<float>::max();
    std::string message = "Overflow: ";
    if (fault.field() == Field::Side3)
        message.append("The result, ").append(drawnName(Field::Side3)).append(",");
    else
        message.append(drawnName(fault.field()));
    message += negative ? " is smaller than " : " is larger than ";
    message += writeSingle(limit, decimalSeparator);
    message += negative ? ", the smallest value this calculator holds." : ", the largest value this calculator holds.";
    return message;
}

void press(View &view, Command command)
{
    switch (command) {
    case Command::Calculate:
        calculate(view);
        break;
    case Command::Clear:
        clear(view);
        break;
    case Command::Exit:
        view.quit();
        break;
    }
}

Reaction react(const Control &focused, const KeyPress &key)
{
    const bool button = focused.kind == Kind::PushButton;
    // Checked before the switch, so no Alt combination can reach the Press case.
    if (key.alt)
        return {Reaction::Window};
    switch (key.key) {
    case Key::Return:
    case Key::KeypadEnter:
        // An automatic repeat is swallowed, so holding Return presses the button only once.
        if (button && !key.shift && !key.control && !key.held)
            return {Reaction::Press};
        return {Reaction::Nothing};
    case Key::Space:
        return button && key.control ? Reaction{Reaction::Nothing} : Reaction{Reaction::Toolkit};
    case Key::Escape:
        return {Reaction::Nothing};
    case Key::Left:
    case Key::Up:
    case Key::Right:
    case Key::Down:
        if (!button)
            return {Reaction::Toolkit};
        if (key.control)
            return {Reaction::Nothing};
        // Left and Up step -1, Right and Down step +1 along the row of buttons.
        return {Reaction::Focus, besideInRow(focused, key.key == Key::Left || key.key == Key::Up ? -1 : 1)};
    case Key::Tab:
    case Key::Other:
        break;
    }
    return {Reaction::Toolkit};
}

} // namespace quorvand::form
