#include "form.h"

#include <algorithm>
#include <limits>

namespace quorvand::form {
namespace {

// How the error box names each field, indexed by Field.
constexpr std::array<std::string_view, kInputFields + 1> kFieldPhrases{"Side 1", "Side 2", "Angle A",
                                                                      "The result, Side 3,"};

bool blank(std::string_view text)
{
    return text.find_first_not_of(" \t\n\r") == std::string_view::npos;
}

void calculate(View &view)
{
    std::array<std::string, kInputFields> texts;
    for (std::size_t i = 0; i < kInputFields; ++i)
        texts[i] = view.text(static_cast<Field>(i));
    const std::string separator = view.decimalSeparator();
    try {
        view.setResult(calculateSide(texts[indexOf(Field::Side1)], texts[indexOf(Field::Side2)],
                                     texts[indexOf(Field::AngleA)], separator));
        view.focusButton(Command::Clear);
    } catch (const Overflow &fault) {
        view.reportError(overflowMessage(fault, separator));
        if (fault.field() == Field::Side3)
            view.focusButton(Command::Calculate);
        else
            view.focusBox(fault.field(), true);
    }
}

void clear(View &view)
{
    for (std::size_t i = 0; i < kInputFields; ++i)
        view.setText(static_cast<Field>(i), " ");
    view.setResult(" ");
    view.focusBox(Field::Side1, false);
}

} // namespace

std::array<const Control *, kInputFields + 3> tabCycle()
{
    std::array<const Control *, kInputFields + 3> cycle{};
    std::size_t n = 0;
    for (const Control &c : kControls) {
        if (c.kind == Kind::TextBox || c.kind == Kind::PushButton)
            cycle.at(n++) = &c;
    }
    std::sort(cycle.begin(), cycle.end(), [](const Control *a, const Control *b) { return a->tabPlace < b->tabPlace; });
    return cycle;
}

std::string resultAnnouncement(std::string_view caption)
{
    return "Length of Side " + std::string(blank(caption) ? "blank" : caption);
}

std::string overflowMessage(const Overflow &fault, std::string_view decimalSeparator)
{
    const bool negative = fault.negative();
    const float limit = negative ? std::numeric_limits<float>::lowest() : std::numeric_limits<float>::max();
    std::string message = "Overflow: ";
    message += kFieldPhrases.at(indexOf(fault.field()));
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

} // namespace quorvand::form
