// The form's commands and table, driven through a fake view that records
// every call, with no toolkit: so they run on every target the core runs on.
#include "form.h"
#include "table_runner.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using quorvand::Field;
using quorvand::form::Command;
namespace form = quorvand::form;

// Control names come from the form's own table, so the log entries below use the same names as the
// expected rows.
const char *boxName(Field field) { return form::controlOf(field).name; }

const char *buttonName(Command command) { return form::buttonOf(command).name; }

// Linear search of kControls by name; a name that matches no control aborts the run rather than
// going on with a wrong control.
const form::Control &named(std::string_view name)
{
    for (const form::Control &c : form::kControls) {
        if (name == c.name)
            return c;
    }
    std::abort();
}

// A window in memory: the boxes' texts, the result, and a log of what the
// commands did, one entry a call.
class FakeView final : public form::View {
public:
    // Indexed by form::indexOf, one entry for each input field; the result field is not among
    // them.
    std::array<std::string, form::kInputFields> boxes;
    std::string result;
    // Returned by decimalSeparator(), so a row can choose the separator that results and overflow
    // messages must use.
    std::string separator = ".";
    // text() is const, as a window's read is; it is logged all the same.
    mutable std::vector<std::string> log;

    // Logs the read before returning, so the expected log shows which boxes a command read and in
    // what order; at() throws if indexOf gives an index beyond the boxes.
    std::string text(Field box) const override
    {
        log.push_back(std::string("read ") + boxName(box));
        return boxes.at(form::indexOf(box));
    }
    void setText(Field box, std::string_view text) override
    {
        log.push_back(std::string("set ") + boxName(box) + " '" + std::string(text) + "'");
        boxes.at(form::indexOf(box)) = text;
    }
    void setResult(std::string_view caption) override
    {
        log.push_back("result '" + std::string(caption) + "'");
        result = caption;
    }
    void focusBox(Field box, form::Caret caret) override
    {
        // SelectAll is logged as " selected" and every other caret as " at end", matching the
        // wording of the expected rows.
        log.push_back(std::string("focus ") + boxName(box) + (caret == form::Caret::SelectAll ? " selected" : " at end"));
    }
    void focusButton(Command button) override { log.push_back(std::string("focus ") + buttonName(button)); }
    std::string decimalSeparator() const override { return separator; }
    void reportError(std::string_view message) override { log.push_back("error " + std::string(message)); }
    void quit() override { log.push_back("quit"); }
};

// Joins entries with " | ", the same separator that split() cuts at, so a failure message shows
// both logs in one readable form.
std::string joined(const std::vector<std::string> &log)
{
    std::string all;
    for (const std::string &entry : log)
        all += (all.empty() ? "" : " | ") + entry;
    return all;
}

// One command row: the boxes before the press, the separator the view reports, the command, and
// the exact log expected.
struct Press {
    std::string name;
    std::array<std::string, form::kInputFields> boxes;
    std::string separator;
    Command command;
    std::vector<std::string> log;
};

// Every Calculate row begins with these three reads in this order, before any result, error or
// focus.
const std::string kReads = "read txtSide1 | read txtSide2 | read txtAngleA";
const std::string kLarger = ", the largest value this calculator holds.";

// Cuts at each " | ". When find returns npos, min clamps it to the size, so the last piece is
// taken and start becomes size + 3, which ends the loop. For example, "a | b" gives "a" at 0 to 1,
// then start 4, then "b" up to 5, then start 8. An empty log gives one empty entry.
std::vector<std::string> split(const std::string &log)
{
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start <= log.size()) {
        const std::size_t end = std::min(log.find(" | ", start), log.size());
        entries.push_back(log.substr(start, end - start));
        start = end + 3;
    }
    return entries;
}

void commandRows(tables::Runner &runner)
{
    // The expectations show that the separator appears in both the result and the overflow limit
    // ('4,999999', '-3,402823E+38'). Text after the number ("3 cm") still gives 4.999999, and
    // empty boxes give '0'. An input that overflows focuses its own box with everything selected,
    // while an overflowing result focuses cmdCalculate. Clear sets each box and the result to a
    // single space.
    const std::vector<Press> rows = {
        {"calculate 3 4 90", {"3", "4", "90"}, ".", Command::Calculate,
         split(kReads + " | result '4.999999' | focus cmdClear")},
        {"calculate 3 4 90 comma", {"3", "4", "90"}, ",", Command::Calculate,
         split(kReads + " | result '4,999999' | focus cmdClear")},
        {"calculate empty", {"", "", ""}, ".", Command::Calculate, split(kReads + " | result '0' | focus cmdClear")},
        {"calculate 3 cm", {"3 cm", "4", "90"}, ".", Command::Calculate,
         split(kReads + " | result '4.999999' | focus cmdClear")},
        {"calculate 1e39 4 90", {"1e39", "4", "90"}, ".", Command::Calculate,
         split(kReads + " | error Overflow: Side 1 is larger than 3.402823E+38" + kLarger + " | focus txtSide1 selected")},
        {"calculate 3 1e39 90", {"3", "1e39", "90"}, ".", Command::Calculate,
         split(kReads + " | error Overflow: Side 2 is larger than 3.402823E+38" + kLarger + " | focus txtSide2 selected")},
        {"calculate 3 4 1e39", {"3", "4", "1e39"}, ".", Command::Calculate,
         split(kReads + " | error Overflow: Angle A is larger than 3.402823E+38" + kLarger + " | focus txtAngleA selected")},
        {"calculate -1e39 4 90 comma", {"-1e39", "4", "90"}, ",", Command::Calculate,
         split(kReads + " | error Overflow: Side 1 is smaller than -3,402823E+38, the smallest value this calculator"
                        " holds. | focus txtSide1 selected")},
        {"calculate 3e38 3e38 180", {"3e38", "3e38", "180"}, ".", Command::Calculate,
         split(kReads + " | error Overflow: The result, Side 3, is larger than 3.402823E+38" + kLarger +
               " | focus cmdCalculate")},
        {"clear", {"3", "4", "90"}, ".", Command::Clear,
         split("set txtSide1 ' ' | set txtSide2 ' ' | set txtAngleA ' ' | result ' ' | focus txtSide1 at end")},
        {"exit", {"3", "4", "90"}, ".", Command::Exit, {"quit"}},
    };
    for (const Press &row : rows) {
        FakeView view;
        view.boxes = row.boxes;
        view.separator = row.separator;
        // A result of "before" stays only if press never called setResult, which is how the check
        // below spots the rows that ended in an error.
        view.result = "before";
        form::press(view, row.command);
        // The whole log is compared, so an extra call, a missing call or a change of order fails
        // the row.
        runner.check(view.log == row.log, "press", row.name, "did " + joined(view.log) + "\n  expected " + joined(row.log));
        // An overflow keeps every text as the user left it, and the old result.
        if (row.command == Command::Calculate && view.result == "before")
            runner.check(view.boxes == row.boxes, "press keeps texts", row.name, "the boxes changed");
    }
}

// Whole sequences: what one command leaves, the next one reads.
void sequenceRows(tables::Runner &runner)
{
    // One view is kept for every press, so each command reads what the previous one left.
    FakeView view;
    view.boxes = {"3", "4", "90"};
    form::press(view, Command::Clear);
    form::press(view, Command::Clear);
    // A second Clear from the blanks leaves the same state as the first: three single spaces and a
    // single-space result.
    runner.check(view.boxes == std::array<std::string, 3>{" ", " ", " "} && view.result == " ", "sequence",
                 "clear twice", "boxes '" + view.boxes[0] + "' result '" + view.result + "'");
    // The boxes now hold single spaces, and they must calculate to "0" like the empty row does.
    form::press(view, Command::Calculate);
    runner.check(view.result == "0", "sequence", "clear then calculate", "result '" + view.result + "'");
    view.boxes[0] = "5 "; // typed before the blank that Clear left
    form::press(view, Command::Calculate);
    // The trailing blank after 5 must not stop the number being read, while the other two boxes
    // still hold Clear's spaces.
    runner.check(view.result == "5", "sequence", "5 typed after clear", "result '" + view.result + "'");
}

void announcementRows(tables::Runner &runner)
{
    // A single space and an empty caption are both spoken as "blank"; any other caption follows
    // "Length of Side " unchanged.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"4.999999", "Length of Side 4.999999"},
        {"1.234568E+07", "Length of Side 1.234568E+07"},
        {" ", "Length of Side blank"},
        {"", "Length of Side blank"},
    };
    for (const auto &[caption, spoken] : rows) {
        const std::string said = form::resultAnnouncement(caption);
        runner.check(said == spoken, "announcement", "'" + caption + "'", "'" + said + "'");
    }
}

// The table holds one box, one result field and one naming label for each
// field, one button for each command, and a tab cycle that walks the boxes,
// then the buttons, in reading order.
void tableRows(tables::Runner &runner)
{
    // The names follow the order of tabCycle(), joined by single spaces.
    std::string cycle;
    for (const form::Control *c : form::tabCycle())
        cycle += std::string(cycle.empty() ? "" : " ") + c->name;
    const std::string expected = "txtSide1 txtSide2 txtAngleA cmdCalculate cmdClear cmdExit";
    runner.check(cycle == expected, "table", "tab cycle", cycle);

    // Side3, the result, is included: it too must have exactly one shown control and one label,
    // counted by each control's field.
    for (Field field : {Field::Side1, Field::Side2, Field::AngleA, Field::Side3}) {
        int shown = 0, labels = 0;
        for (const form::Control &c : form::kControls) {
            if (c.field != field)
                continue;
            if (c.kind == form::Kind::Label)
                ++labels;
            else
                ++shown;
        }
        runner.check(shown == 1 && labels == 1, "table", boxName(field),
                     std::to_string(shown) + " controls and " + std::to_string(labels) + " labels");
    }
    for (Command command : {Command::Calculate, Command::Clear, Command::Exit}) {
        // Counts the controls bound to the command; exactly one button may carry it.
        const auto n = std::count_if(form::kControls.begin(), form::kControls.end(),
                                     [command](const form::Control &c) { return c.command == command; });
        runner.check(n == 1, "table", buttonName(command), std::to_string(n) + " buttons");
    }
    std::set<std::string> names;
    std::set<int> places;
    for (const form::Control &c : form::kControls) {
        names.insert(c.name);
        places.insert(c.tabPlace);
        // Each rectangle must lie inside kClientWidth by kClientHeight, in the table's own units,
        // before any conversion to pixels.
        const bool inside = c.left >= 0 && c.top >= 0 && c.left + c.width <= form::kClientWidth &&
                            c.top + c.height <= form::kClientHeight;
        runner.check(inside, "table inside the client area", c.name, "reaches beyond it");
    }
    // The sets drop duplicates, so a set smaller than the table means some name or tab place
    // occurs twice.
    runner.check(names.size() == form::kControls.size() && places.size() == form::kControls.size(), "table",
                 "names and tab places unique", "a name or a tab place is used twice");
}

// The key's fields are given in the order key, shift, control, alt, held, as in {Key::Return,
// false, false, false, true} for a held Return.
struct KeyRow {
    const char *focused;
    const char *keys; // how the row is named
    form::KeyPress key;
    const char *reaction; // "toolkit", "nothing", "press", or the name of the control focused
};

// The keyboard rules as the form decides them for every window.
void keyRows(tables::Runner &runner)
{
    using form::Key;
    // As the rows set out: on a button, Return or keypad Enter presses unless it is held or Shift
    // or Ctrl is down; Alt with anything goes to the window. Arrows on a button move among the
    // buttons and wrap, with Left and Up going back and Right and Down going on; Shift and repeat
    // don't change this, but Ctrl stops it. In a box, arrows and Tab go to the toolkit, and Escape
    // does nothing anywhere.
    const std::vector<KeyRow> rows = {
        {"txtSide1", "Tab", {Key::Tab}, "toolkit"},
        {"cmdExit", "Shift+Tab", {Key::Tab, true}, "toolkit"},
        {"cmdCalculate", "Return", {Key::Return}, "press"},
        {"cmdExit", "keypad Enter", {Key::KeypadEnter}, "press"},
        {"cmdCalculate", "Return held", {Key::Return, false, false, false, true}, "nothing"},
        {"cmdCalculate", "Shift+Return", {Key::Return, true}, "nothing"},
        {"cmdCalculate", "Ctrl+keypad Enter", {Key::KeypadEnter, false, true}, "nothing"},
        {"cmdCalculate", "Alt+Return", {Key::Return, false, false, true}, "window"},
        {"txtSide1", "Alt+Return", {Key::Return, false, false, true}, "window"},
        {"txtSide2", "Return", {Key::Return}, "nothing"},
        {"txtAngleA", "keypad Enter", {Key::KeypadEnter}, "nothing"},
        {"txtSide1", "Space", {Key::Space}, "toolkit"},
        {"cmdClear", "Space", {Key::Space}, "toolkit"},
        {"cmdClear", "Space held", {Key::Space, false, false, false, true}, "toolkit"},
        {"cmdClear", "Shift+Space", {Key::Space, true}, "toolkit"},
        {"cmdClear", "Ctrl+Space", {Key::Space, false, true}, "nothing"},
        {"cmdClear", "Alt+Space", {Key::Space, false, false, true}, "window"},
        {"txtSide1", "Escape", {Key::Escape}, "nothing"},
        {"cmdExit", "Escape", {Key::Escape}, "nothing"},
        {"txtSide1", "Left", {Key::Left}, "toolkit"},
        {"txtAngleA", "Down", {Key::Down}, "toolkit"},
        {"cmdCalculate", "Left", {Key::Left}, "cmdExit"},
        {"cmdCalculate", "Up", {Key::Up}, "cmdExit"},
        {"cmdCalculate", "Right", {Key::Right}, "cmdClear"},
        {"cmdCalculate", "Down", {Key::Down}, "cmdClear"},
        {"cmdClear", "Left", {Key::Left}, "cmdCalculate"},
        {"cmdClear", "Right", {Key::Right}, "cmdExit"},
        {"cmdExit", "Right", {Key::Right}, "cmdCalculate"},
        {"cmdExit", "Down held", {Key::Down, false, false, false, true}, "cmdCalculate"},
        {"cmdExit", "Shift+Up", {Key::Up, true}, "cmdClear"},
        {"cmdExit", "Ctrl+Left", {Key::Left, false, true}, "nothing"},
        {"cmdClear", "Alt+Right", {Key::Right, false, false, true}, "window"},
        {"cmdClear", "a letter", {Key::Other}, "toolkit"},
    };
    for (const KeyRow &row : rows) {
        // Only a Focus reaction names a target; a null target is shown as "(no target)", which
        // matches no expected control name.
        const form::Reaction reaction = form::react(named(row.focused), row.key);
        std::string did;
        switch (reaction.what) {
        case form::Reaction::Toolkit: did = "toolkit"; break;
        case form::Reaction::Nothing: did = "nothing"; break;
        case form::Reaction::Window: did = "window"; break;
        case form::Reaction::Press: did = "press"; break;
        case form::Reaction::Focus: did = reaction.target ? reaction.target->name : "(no target)"; break;
        }
        runner.check(did == row.reaction, "keys", std::string(row.keys) + " on " + row.focused, did);
    }
}

// The names the form takes from its own table.
void nameRows(tables::Runner &runner)
{
    // Each tuple holds the field, its control's name, its label's text and the name drawn for it;
    // Side3's control is the result field, lblLengthOfSide.
    const std::vector<std::tuple<Field, std::string, std::string, std::string>> rows = {
        {Field::Side1, "txtSide1", "Enter Side 1", "Side 1"},
        {Field::Side2, "txtSide2", "Enter Side 2", "Side 2"},
        {Field::AngleA, "txtAngleA", "Enter Angle A", "Angle A"},
        {Field::Side3, "lblLengthOfSide", "Length of Side", "Side 3"},
    };
    for (const auto &[field, control, label, drawn] : rows) {
        // The three names are joined with ", " so that one message shows all of them when any one
        // differs.
        const std::string got = std::string(form::controlOf(field).name) + ", " + form::labelOf(field).text + ", " +
                                std::string(form::drawnName(field));
        runner.check(got == control + ", " + label + ", " + drawn, "names", control, got);
    }
}

} // namespace

int main()
{
    tables::Runner runner("form");
    commandRows(runner);
    sequenceRows(runner);
    announcementRows(runner);
    tableRows(runner);
    keyRows(runner);
    nameRows(runner);
    return runner.finish();
}
