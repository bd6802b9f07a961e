#pragma once

// The behaviour rows that every window must pass, read from one file
// (behaviour.rows beside this header) by each window's own test, which
// plays each row's steps with its toolkit's real keys and messages. A row
// that one window fails and another passes is a difference between them.
//
// A row is a block of lines:
//   [name]
//   start: FOCUS "side 1" "side 2" "angle A" "result"
//   steps: STEP...
//   end:   FOCUS [selected] "side 1" "side 2" "angle A" "result"
//   error: "message"          (only where the row ends with an error box)
//   not on: WINDOW... - why   (the windows that cannot express the row)
// A text is in double quotes, with \" and \\, \uXXXX for one UTF-16 unit
// (a lone surrogate too), and \{N} for the unit before it standing N times
// in all. A step is a key (Tab, Return, Enter for keypad Enter, Space,
// Escape, Left, Right, Up, Down), with Shift+, Ctrl+ or Alt+ before it and
// :held after it for an automatic repeat; a quoted text, typed; paste and
// a quoted text; click and a control's name; or one of deactivate (another
// window is activated), activate (the window is activated, whatever came
// before), minimise, restore, and modal (a modal box opens and is closed).
// "selected" after the end focus says the whole text of that box is
// selected; without it, nothing is.

#include "form.h"

#include <array>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace behaviour {

struct Step {
    enum Kind { Key, Type, Paste, Click, Deactivate, Activate, Minimise, Restore, Modal } kind = Key;
    quorvand::form::KeyPress key{quorvand::form::Key::Other};
    std::u16string text;        // Type, Paste
    std::string control;        // Click
    std::string spelled;        // as the file spells it, for messages
};

// The three boxes and the result field, in that order.
using Texts = std::array<std::u16string, 4>;

struct Row {
    std::string name;
    int line = 0;
    std::string startFocus;
    Texts startTexts;
    std::vector<Step> steps;
    std::string focus;
    bool selected = false;
    Texts texts;
    std::optional<std::u16string> error;
    std::vector<std::string> notOn; // windows that leave the row out: "web"
};

// The fields' controls, in the order of Texts.
inline constexpr std::array<const char *, 4> kTextControls{"txtSide1", "txtSide2", "txtAngleA", "lblLengthOfSide"};

// The text in double quotes, with a quote, a backslash, and everything
// outside printable ASCII as \uXXXX: a JSON string, and this file's own
// spelling. With shortened, a long text is cut for a message.
inline std::string quoted(std::u16string_view text, bool shortened = false)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out = "\"";
    const std::size_t shown = shortened && text.size() > 60 ? 40 : text.size();
    for (char16_t c : text.substr(0, shown)) {
        if (c >= 0x20 && c < 0x7f && c != u'"' && c != u'\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(c >> shift) & 15];
        }
    }
    if (shown < text.size())
        out += "...(" + std::to_string(text.size()) + " units)";
    return out + "\"";
}

// For messages: the text quoted, long texts cut.
inline std::string printable(std::u16string_view text) { return quoted(text, true); }

namespace detail {

class Reader {
public:
    Reader(std::string_view line, int number) : m_line(line), m_number(number) {}

    [[noreturn]] void fail(const std::string &why) const
    {
        throw std::runtime_error("behaviour rows, line " + std::to_string(m_number) + ": " + why);
    }
    bool atEnd()
    {
        skipBlanks();
        return m_at == m_line.size();
    }
    bool quoteNext()
    {
        skipBlanks();
        return m_at < m_line.size() && m_line[m_at] == '"';
    }
    std::string word()
    {
        skipBlanks();
        const std::size_t start = m_at;
        while (m_at < m_line.size() && m_line[m_at] != ' ' && m_line[m_at] != '"')
            ++m_at;
        if (start == m_at)
            fail("a word was expected");
        return std::string(m_line.substr(start, m_at - start));
    }
    std::u16string text()
    {
        if (!quoteNext())
            fail("a quoted text was expected");
        ++m_at;
        std::u16string out;
        while (true) {
            if (m_at >= m_line.size())
                fail("a text has no closing quote");
            const unsigned char c = static_cast<unsigned char>(m_line[m_at++]);
            if (c == '"')
                return out;
            if (c >= 0x80)
                fail("write a character beyond ASCII as \\uXXXX");
            if (c != '\\') {
                out += static_cast<char16_t>(c);
                continue;
            }
            if (m_at >= m_line.size())
                fail("a text ends in a backslash");
            const char escaped = m_line[m_at++];
            if (escaped == '"' || escaped == '\\') {
                out += static_cast<char16_t>(escaped);
            } else if (escaped == 'u') {
                out += static_cast<char16_t>(number(16, 4));
            } else if (escaped == '{') {
                const std::size_t close = m_line.find('}', m_at);
                if (out.empty() || close == std::string_view::npos)
                    fail("\\{N} needs a unit before it and a closing brace");
                const std::size_t times = number(10, close - m_at);
                ++m_at;
                if (times == 0)
                    fail("\\{0} is no count");
                out.append(times - 1, out.back());
            } else {
                fail(std::string("unknown escape \\") + escaped);
            }
        }
    }

private:
    void skipBlanks()
    {
        while (m_at < m_line.size() && m_line[m_at] == ' ')
            ++m_at;
    }
    std::size_t number(int base, std::size_t digits)
    {
        if (digits == 0 || m_at + digits > m_line.size())
            fail("a number is cut short");
        std::size_t value = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            const char c = m_line[m_at++];
            const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
            if (digit >= base)
                fail(std::string("not a digit: ") + c);
            value = value * static_cast<std::size_t>(base) + static_cast<std::size_t>(digit);
        }
        return value;
    }

    std::string_view m_line;
    std::size_t m_at = 0;
    int m_number;
};

inline bool isControl(std::string_view name)
{
    for (const quorvand::form::Control &c : quorvand::form::kControls) {
        if (name == c.name)
            return true;
    }
    return false;
}

inline Step keyStep(std::string spelled, const Reader &reader)
{
    using quorvand::form::Key;
    Step step;
    step.spelled = spelled;
    std::string_view rest = spelled;
    if (rest.ends_with(":held")) {
        step.key.held = true;
        rest.remove_suffix(5);
    }
    while (true) {
        if (rest.starts_with("Shift+"))
            step.key.shift = true;
        else if (rest.starts_with("Ctrl+"))
            step.key.control = true;
        else if (rest.starts_with("Alt+"))
            step.key.alt = true;
        else
            break;
        rest.remove_prefix(rest.find('+') + 1);
    }
    static constexpr std::array<std::pair<std::string_view, Key>, 9> keys{{
        {"Tab", Key::Tab}, {"Return", Key::Return}, {"Enter", Key::KeypadEnter}, {"Space", Key::Space},
        {"Escape", Key::Escape}, {"Left", Key::Left}, {"Right", Key::Right}, {"Up", Key::Up}, {"Down", Key::Down},
    }};
    for (const auto &[name, key] : keys) {
        if (rest == name) {
            step.key.key = key;
            return step;
        }
    }
    reader.fail("unknown step " + spelled);
}

inline void focusAndTexts(Reader &reader, std::string &focus, bool *selected, Texts &texts)
{
    focus = reader.word();
    if (!isControl(focus))
        reader.fail("no control is named " + focus);
    if (selected && !reader.quoteNext()) {
        if (reader.word() != "selected")
            reader.fail("only \"selected\" may follow the focus");
        *selected = true;
    }
    for (std::u16string &text : texts)
        text = reader.text();
    if (!reader.atEnd())
        reader.fail("more than four texts");
}

} // namespace detail

// Every row of the file at path, in order. Throws std::runtime_error, with
// the line, for a file that cannot be read or a line it does not take.
inline std::vector<Row> readRows(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("behaviour rows: cannot read " + path);
    std::vector<Row> rows;
    std::string line;
    int number = 0;
    auto finish = [&rows](const detail::Reader &reader) {
        if (!rows.empty() && (rows.back().startFocus.empty() || rows.back().focus.empty()))
            reader.fail("the row before has no start or no end");
    };
    while (std::getline(file, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        detail::Reader reader(line, number);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            finish(reader);
            if (line.back() != ']')
                reader.fail("a row's name ends with ]");
            rows.emplace_back();
            rows.back().name = line.substr(1, line.size() - 2);
            rows.back().line = number;
            continue;
        }
        if (rows.empty())
            reader.fail("a line before the first row's name");
        Row &row = rows.back();
        const std::size_t colon = line.find(':');
        const std::string head = colon == std::string::npos ? line : line.substr(0, colon);
        detail::Reader body(colon == std::string::npos ? std::string_view() : std::string_view(line).substr(colon + 1), number);
        if (head == "start") {
            detail::focusAndTexts(body, row.startFocus, nullptr, row.startTexts);
        } else if (head == "end") {
            detail::focusAndTexts(body, row.focus, &row.selected, row.texts);
        } else if (head == "error") {
            row.error = body.text();
        } else if (head == "not on") {
            while (!body.atEnd()) {
                const std::string window = body.word();
                if (window == "-")
                    break;
                row.notOn.push_back(window);
            }
        } else if (head == "steps") {
            while (!body.atEnd()) {
                if (body.quoteNext()) {
                    Step step;
                    step.kind = Step::Type;
                    step.text = body.text();
                    step.spelled = "typing " + printable(step.text);
                    row.steps.push_back(step);
                    continue;
                }
                const std::string word = body.word();
                static constexpr std::array<std::pair<std::string_view, Step::Kind>, 5> events{{
                    {"deactivate", Step::Deactivate}, {"activate", Step::Activate}, {"minimise", Step::Minimise},
                    {"restore", Step::Restore}, {"modal", Step::Modal},
                }};
                Step step;
                step.spelled = word;
                for (const auto &[name, kind] : events) {
                    if (word == name)
                        step.kind = kind;
                }
                if (word == "paste") {
                    step.kind = Step::Paste;
                    step.text = body.text();
                    step.spelled = "paste " + printable(step.text);
                } else if (word == "click") {
                    step.kind = Step::Click;
                    step.control = body.word();
                    if (!detail::isControl(step.control))
                        body.fail("no control is named " + step.control);
                    step.spelled = "click " + step.control;
                } else if (step.kind == Step::Key) {
                    step = detail::keyStep(word, body);
                }
                row.steps.push_back(step);
            }
        } else {
            reader.fail("unknown line " + head);
        }
    }
    finish(detail::Reader(line, number));
    if (rows.empty())
        throw std::runtime_error("behaviour rows: none in " + path);
    return rows;
}

} // namespace behaviour
