// The form's commands and table, driven through a fake view that records
// every call, with no toolkit: so they run on every target the core runs on.
#include "form.h"
#include "table_runner.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using quorvand::Field;
using quorvand::form::Command;
namespace form = quorvand::form;

const char *boxName(Field field)
{
    for (const form::Control &c : form::kControls) {
        if (c.kind == form::Kind::TextBox && c.field == field)
            return c.name;
    }
    return "?";
}

const char *buttonName(Command command)
{
    for (const form::Control &c : form::kControls) {
        if (c.command == command)
            return c.name;
    }
    return "?";
}

// A window in memory: the boxes' texts, the result, and a log of what the
// commands did, one entry a call.
class FakeView final : public form::View {
public:
    std::array<std::string, form::kInputFields> boxes;
    std::string result;
    std::string separator = ".";
    // text() is const, as a window's read is; it is logged all the same.
    mutable std::vector<std::string> log;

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
    void focusBox(Field box, bool selectAll) override
    {
        log.push_back(std::string("focus ") + boxName(box) + (selectAll ? " selected" : ""));
    }
    void focusButton(Command button) override { log.push_back(std::string("focus ") + buttonName(button)); }
    std::string decimalSeparator() const override { return separator; }
    void reportError(std::string_view message) override { log.push_back("error " + std::string(message)); }
    void quit() override { log.push_back("quit"); }
};

std::string joined(const std::vector<std::string> &log)
{
    std::string all;
    for (const std::string &entry : log)
        all += (all.empty() ? "" : " | ") + entry;
    return all;
}

struct Press {
    std::string name;
    std::array<std::string, form::kInputFields> boxes;
    std::string separator;
    Command command;
    std::vector<std::string> log;
};

const std::string kReads = "read txtSide1 | read txtSide2 | read txtAngleA";
const std::string kLarger = ", the largest value this calculator holds.";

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
         split("set txtSide1 ' ' | set txtSide2 ' ' | set txtAngleA ' ' | result ' ' | focus txtSide1")},
        {"exit", {"3", "4", "90"}, ".", Command::Exit, {"quit"}},
    };
    for (const Press &row : rows) {
        FakeView view;
        view.boxes = row.boxes;
        view.separator = row.separator;
        view.result = "before";
        form::press(view, row.command);
        runner.check(view.log == row.log, "press", row.name, "did " + joined(view.log) + "\n  expected " + joined(row.log));
        // An overflow keeps every text as the user left it, and the old result.
        if (row.command == Command::Calculate && view.result == "before")
            runner.check(view.boxes == row.boxes, "press keeps texts", row.name, "the boxes changed");
    }
}

// Whole sequences: what one command leaves, the next one reads.
void sequenceRows(tables::Runner &runner)
{
    FakeView view;
    view.boxes = {"3", "4", "90"};
    form::press(view, Command::Clear);
    form::press(view, Command::Clear);
    runner.check(view.boxes == std::array<std::string, 3>{" ", " ", " "} && view.result == " ", "sequence",
                 "clear twice", "boxes '" + view.boxes[0] + "' result '" + view.result + "'");
    form::press(view, Command::Calculate);
    runner.check(view.result == "0", "sequence", "clear then calculate", "result '" + view.result + "'");
    view.boxes[0] = "5 "; // typed before the blank that Clear left
    form::press(view, Command::Calculate);
    runner.check(view.result == "5", "sequence", "5 typed after clear", "result '" + view.result + "'");
}

void announcementRows(tables::Runner &runner)
{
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
    std::string cycle;
    for (const form::Control *c : form::tabCycle())
        cycle += std::string(cycle.empty() ? "" : " ") + c->name;
    const std::string expected = "txtSide1 txtSide2 txtAngleA cmdCalculate cmdClear cmdExit";
    runner.check(cycle == expected, "table", "tab cycle", cycle);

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
        const auto n = std::count_if(form::kControls.begin(), form::kControls.end(),
                                     [command](const form::Control &c) { return c.command == command; });
        runner.check(n == 1, "table", buttonName(command), std::to_string(n) + " buttons");
    }
    std::set<std::string> names;
    std::set<int> places;
    for (const form::Control &c : form::kControls) {
        names.insert(c.name);
        places.insert(c.tabPlace);
        const bool inside = c.left >= 0 && c.top >= 0 && c.left + c.width <= form::kClientWidth &&
                            c.top + c.height <= form::kClientHeight;
        runner.check(inside, "table inside the client area", c.name, "reaches beyond it");
    }
    runner.check(names.size() == form::kControls.size() && places.size() == form::kControls.size(), "table",
                 "names and tab places unique", "a name or a tab place is used twice");
}

} // namespace

int main()
{
    tables::Runner runner("form");
    commandRows(runner);
    sequenceRows(runner);
    announcementRows(runner);
    tableRows(runner);
    return runner.finish();
}
