// behaviour_rows_json ROWS: the behaviour rows as JSON, one object a row,
// for the players that are not C++ (the web page's, in Python), so that
// every window reads them through the one parser, behaviour_rows.h.
#include "behaviour_rows.h"

#include <iostream>

namespace {

// Every string this program writes goes through behaviour::quoted, the quoting that the shared
// parser's header supplies, so the C++ and non-C++ readers see the same escapes.
std::string json(std::u16string_view text) { return behaviour::quoted(text); }

// Widens each char to one char16_t, so narrow names take the same quoting path as the parser's
// UTF-16 texts.
std::string json(std::string_view text) { return json(std::u16string(text.begin(), text.end())); }

// Writes a JSON array with a comma before every element but the first; an empty Texts gives "[]".
std::string texts(const behaviour::Texts &all)
{
    std::string out = "[";
    for (std::size_t i = 0; i < all.size(); ++i)
        out.append(i ? "," : "").append(json(all[i]));
    return out.append("]");
}

const char *kindName(behaviour::Step::Kind kind)
{
    // Indexed by the enumerator's value, so this list must keep the same order as Step::Kind's
    // enumerators.
    static constexpr const char *names[] = {"key",      "type",    "paste",   "click", "deactivate",
                                            "activate", "minimise", "restore", "modal"};
    return names[kind];
}

} // namespace

int main(int argc, char **argv)
{
    // Exit status 2 means a wrong argument count, and 1 means the rows could not be read; the
    // exception's message goes to stderr.
    if (argc != 2) {
        std::cerr << "usage: behaviour_rows_json ROWS\n";
        return 2;
    }
    std::vector<behaviour::Row> rows;
    try {
        rows = behaviour::readRows(argv[1]);
    } catch (const std::exception &e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    // Indexed by the int value of the step's key, so the order must follow the key enumeration,
    // with Other last.
    static constexpr const char *keys[] = {"Tab", "Return", "KeypadEnter", "Space", "Escape",
                                           "Left", "Right", "Up", "Down", "Other"};
    std::cout << "[\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const behaviour::Row &row = rows[r];
        // boolalpha makes the bools print as true or false, which is valid JSON; it stays set on
        // std::cout for selected and the key flags below.
        std::cout << std::boolalpha << "{\"name\":" << json(row.name) << ",\"line\":" << row.line << ",\"startFocus\":"
                  << json(row.startFocus) << ",\"startTexts\":" << texts(row.startTexts) << ",\"steps\":[";
        for (std::size_t s = 0; s < row.steps.size(); ++s) {
            const behaviour::Step &step = row.steps[s];
            std::cout << (s ? "," : "") << "{\"kind\":\"" << kindName(step.kind) << "\",\"spelled\":" << json(step.spelled);
            // Key fields are written only for key steps, text only for Type and Paste, and the
            // control only for Click; every other kind carries just kind and spelled.
            if (step.kind == behaviour::Step::Key)
                std::cout << ",\"key\":\"" << keys[static_cast<int>(step.key.key)] << "\",\"shift\":" << step.key.shift
                          << ",\"control\":" << step.key.control << ",\"alt\":" << step.key.alt
                          << ",\"held\":" << step.key.held;
            if (step.kind == behaviour::Step::Type || step.kind == behaviour::Step::Paste)
                std::cout << ",\"text\":" << json(step.text);
            if (step.kind == behaviour::Step::Click)
                std::cout << ",\"control\":" << json(step.control);
            std::cout << "}";
        }
        // A row with no expected error writes JSON null, not an empty string, so readers can tell
        // the two apart.
        std::cout << "],\"focus\":" << json(row.focus) << ",\"selected\":" << row.selected
                  << ",\"texts\":" << texts(row.texts) << ",\"error\":" << (row.error ? json(*row.error) : "null")
                  << ",\"notOn\":[";
        for (std::size_t w = 0; w < row.notOn.size(); ++w)
            std::cout << (w ? "," : "") << json(row.notOn[w]);
        // A comma and newline go between rows and only a newline after the last, so the output is
        // one JSON array with one row a line.
        std::cout << "]"
                  << "}" << (r + 1 < rows.size() ? ",\n" : "\n");
    }
    std::cout << "]\n";
    return 0;
}
