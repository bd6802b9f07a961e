#pragma once

// A small runner for the core's tables, with nothing but the standard
// library, so that the same rows build and run on every target the core
// builds for. A table is a list of rows, each named by its input; a row
// passes or fails on its own, and every failure is printed with what was
// expected and what came.

#include <cstddef>
#include <iostream>
#include <string>
#include <string_view>

namespace tables {

class Runner {
public:
    explicit Runner(std::string_view suite = "calculation") : m_suite(suite) {}

    void pass() { ++m_passed; }

    void fail(std::string_view table, std::string_view row, std::string_view detail)
    {
        ++m_failed;
        std::cout << "FAIL " << table << " [" << row << "]: " << detail << '\n';
    }

    void check(bool ok, std::string_view table, std::string_view row, std::string_view detail)
    {
        if (ok)
            pass();
        else
            fail(table, row, detail);
    }

    void skip(std::string_view table, std::string_view reason)
    {
        ++m_skipped;
        std::cout << "SKIP " << table << ": " << reason << '\n';
    }

    // Prints the closing line and returns the exit status.
    int finish() const
    {
        std::cout << m_suite << ": " << m_passed << " passed, " << m_failed << " failed, " << m_skipped
                  << " skipped\n";
        return m_failed == 0 && m_passed > 0 ? 0 : 1;
    }

private:
    std::string m_suite;
    std::size_t m_passed = 0;
    std::size_t m_failed = 0;
    std::size_t m_skipped = 0;
};

// A row's name: the text itself, shortened when long, with control and
// non-ASCII bytes escaped.
inline std::string rowName(std::string_view text)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string name;
    const std::size_t shown = text.size() > 60 ? 40 : text.size();
    for (const char ch : text.substr(0, shown)) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7f) {
            name += static_cast<char>(c);
        } else {
            name += "\\x";
            name += hex[c >> 4];
            name += hex[c & 15];
        }
    }
    if (shown < text.size())
        name += "...(" + std::to_string(text.size()) + " bytes)";
    return name;
}

void readNumberRows(Runner &runner);
void readNumberRowsInCommaLocale(Runner &runner);
void pressRows(Runner &runner);
void cosineRows(Runner &runner);
void overflowRows(Runner &runner);
void writeSingleRows(Runner &runner);

} // namespace tables
