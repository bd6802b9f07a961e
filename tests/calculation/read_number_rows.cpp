#include "side_calculation.h"
#include "table_runner.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <string>
#include <vector>

namespace tables {
namespace {

struct Row {
    std::string text;
    double value;
};

std::string repeat(std::size_t count, char c) { return std::string(count, c); }

// The exact decimal expansion of 2^-n, "0.000...", halving 1 n times.
std::string exactPowerOfTwo(int n)
{
    std::string digits; // after the point
    for (int i = 0; i < n; ++i) {
        int carry = i == 0 ? 1 : 0; // the 1 before the point, on the first halving
        for (char &d : digits) {
            const int value = carry * 10 + (d - '0');
            d = static_cast<char>('0' + value / 2);
            carry = value % 2;
        }
        if (carry)
            digits += '5';
    }
    return "0." + digits;
}

constexpr double inf = std::numeric_limits<double>::infinity();

std::vector<Row> rows()
{
    std::vector<Row> table;
    auto row = [&table](std::string text, double value) { table.push_back({std::move(text), value}); };

    // Nothing to read.
    row("", 0);
    row(" ", 0);
    row("\t\n ", 0);
    row("-", 0);
    row("+", 0);
    row(".", 0);
    row("-.", 0);
    row("e5", 0);
    row("abc", 0);
    row("inf", 0);
    row("-infinity", 0);
    row("nan", 0);
    row("0x10", 0);

    // The leading number, blanks, tabs and line feeds ignored wherever they stand.
    row("3", 3);
    row("3 cm", 3);
    row("1,5", 1);
    row("2.5.1", 2.5);
    row("1 2", 12);
    row("1\n2", 12);
    row("1\t2", 12);
    row("\t7\n", 7);
    row("- 5", -5);
    row("+5", 5);
    row("--5", 0);
    row("1e2", 100);
    row("1E2", 100);
    row("1 e 2", 100);
    row("1e+2", 100);
    row("1.5e-3", 0.0015);
    row("1e", 1);
    row("1e+", 1);
    row("1e-x", 1);
    row("1d2", 1);
    row(".5", 0.5);
    row("-.5", -0.5);
    row("5.", 5);
    row("0.1", 0.1);
    row("1.5", 1.5);
    row("-3", -3);
    row("00012.50", 12.5);

    // Only blank, tab and line feed are whitespace: other characters stop reading.
    row("7\r8", 7);
    row("\r8", 0);
    row("1\xc2\xa0" "2", 1);        // no-break space
    row("\xef\xbc\x91", 0);         // full-width digit one
    row("5\xef\xbc\x91", 5);
    row("4\v1", 4);

    // Correct rounding at the ends of the double range and for text of any length.
    row("1e308", 1e308);
    row("1.7976931348623157e308", 1.7976931348623157e308);
    row("1.7976931348623159e308", inf);
    row("1e309", inf);
    row("-1e309", -inf);
    row("1e99999999999999999999", inf);
    row("-1e99999999999999999999", -inf);
    row("1e-99999999999999999999", 0);
    row("0e99999999999", 0);
    row("4.9406564584124654e-324", std::numeric_limits<double>::denorm_min());
    row("2.4703282292062328e-324", std::numeric_limits<double>::denorm_min());
    row("2.4703282292062327e-324", 0);
    row("9007199254740993", 9007199254740992.0);
    row("9007199254740995", 9007199254740996.0);
    row("986.5452293525111", 986.5452293525111); // 16 digits: past the plain fast path
    row("98654522935251.11", 98654522935251.11);
    // 2^-1075, exactly: a tie between 0 and the smallest denormal, which goes
    // to the even 0; any digit further tips it up. Every one of its 752
    // significant digits counts.
    row(exactPowerOfTwo(1075), 0);
    row(exactPowerOfTwo(1075) + "1", std::numeric_limits<double>::denorm_min());
    row(exactPowerOfTwo(1075) + repeat(100, '0') + "1", std::numeric_limits<double>::denorm_min());
    row(std::string("9007199254740993.") + repeat(2000, '0') + "1", 9007199254740994.0);
    row(repeat(5000, '0') + "42", 42);
    row("0." + repeat(3000, '0') + "25e3001", 2.5);
    row(repeat(3000, '3') + "e-2999", 10.0 / 3.0);
    row("1" + repeat(400, '0'), inf);
    row("1" + repeat(308, '0'), 1e308);

    // &H and &O: the non-negative integer value of all the digits behind the prefix.
    row("&H10", 16);
    row("&h10", 16);
    row("&HfF", 255);
    row("& H 1 0", 16);
    row("&O17", 15);
    row("&o777", 511);
    row("&O78", 7);
    row("&O8", 0);
    row("&H", 0);
    row("&HG", 0);
    row("&H-1", 0);
    row("-&H10", 0);
    row("+&H10", 0);
    row("&", 0);
    row("&10", 0);
    row("&X10", 0);
    row("&HFFFFFFFFFFFFFFFF", 18446744073709551615.0);
    row("&H20000000000001", 9007199254740992.0);
    row("&H20000000000003", 9007199254740996.0);
    row("&H200000000000010000000000000001", std::ldexp(9007199254740994.0, 64));
    row("&O" + repeat(341, '7'), std::ldexp(1.0, 1023));
    row("&O1" + repeat(341, '0'), std::ldexp(1.0, 1023));
    row("&O2" + repeat(341, '0'), inf);
    row("&H" + repeat(255, 'F'), std::ldexp(1.0, 1020));
    row("&H" + repeat(256, 'F'), inf);
    row("&H" + repeat(5000, '0') + "1", 1);
    return table;
}

std::string show(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", value);
    return buffer;
}

void run(Runner &runner, std::string_view table)
{
    for (const Row &row : rows()) {
        const double actual = quorvand::readNumber(row.text);
        runner.check(actual == row.value, table, rowName(row.text),
                     "read " + show(actual) + ", expected " + show(row.value));
    }
}

} // namespace

void readNumberRows(Runner &runner) { run(runner, "readNumber"); }

// Reading must not follow the process locale, which the toolkit takes from
// the environment.
void readNumberRowsInCommaLocale(Runner &runner)
{
    const char *name = "de_DE.UTF-8";
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, name)) {
        runner.skip("readNumber in de_DE.UTF-8", "the locale is not available here (./test.sh generates it)");
        return;
    }
    std::locale comma;
    try {
        comma = std::locale(name);
    } catch (const std::runtime_error &) {
        std::setlocale(LC_ALL, previous.c_str());
        runner.skip("readNumber in de_DE.UTF-8", "the C++ library cannot load the locale on this target");
        return;
    }
    const std::locale previousGlobal = std::locale::global(comma);
#ifdef __EMSCRIPTEN__
    // Its C library takes any locale's name and keeps the full stop.
    if (std::string_view(std::localeconv()->decimal_point) != ",") {
        std::locale::global(previousGlobal);
        std::setlocale(LC_ALL, previous.c_str());
        runner.skip("readNumber in de_DE.UTF-8", "the C library's locales have no comma on this target");
        return;
    }
#endif
    runner.check(std::string_view(std::localeconv()->decimal_point) == ",", "readNumber in de_DE.UTF-8",
                 "decimal point", "the locale's decimal point is not a comma");
    run(runner, "readNumber in de_DE.UTF-8");
    std::locale::global(previousGlobal);
    std::setlocale(LC_ALL, previous.c_str());
}

} // namespace tables
