#include "side_calculation.h"
#include "table_runner.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace tables {
namespace {

struct Press {
    std::string side1, side2, angleA;
    std::string caption;
    std::string separator = ".";
};

std::string name(const Press &p)
{
    return rowName(p.side1) + "|" + rowName(p.side2) + "|" + rowName(p.angleA) +
           (p.separator == "." ? "" : " sep " + rowName(p.separator));
}

void runPresses(Runner &runner, std::string_view table, const std::vector<Press> &presses)
{
    for (const Press &p : presses) {
        try {
            const std::string caption = quorvand::calculateSide(p.side1, p.side2, p.angleA, p.separator);
            runner.check(caption == p.caption, table, name(p), "caption " + caption + ", expected " + p.caption);
        } catch (const quorvand::Overflow &) {
            runner.fail(table, name(p), "Overflow, expected " + p.caption);
        }
    }
}

} // namespace

void pressRows(Runner &runner)
{
    runPresses(runner, "press",
               {
                   {"3", "4", "90", "4.999999"},
                   {"6", "8", "90", "9.999998"},
                   {"2.5", "2.5", "90", "3.535533"},
                   {"10", "10", "90", "14.14213"},
                   {"5", "5", "60", "4.999999"},
                   {"1", "1", "60", "0.9999998"},
                   {"1", "2", "120", "2.645751"},
                   {"2", "3", "45", "2.124786"},
                   {"3", "4", "0", "1"},
                   {"3", "4", "180", "7"},
                   {"7", "7", "0", "0"},
                   {"-3", "4", "90", "5.000001"},
                   {"1000000", "1000000", "90", "1414213"},
                   {"12345678", "0", "90", "1.234568E+07"},
                   {"0.00001", "0", "0", "1E-05"},
                   {"", "", "", "0"},
                   {" ", " ", " ", "0"},
                   {"3 cm", "4", "90", "4.999999"},
                   {"1,5", "0", "0", "1"},
                   {"5 ", " ", "", "5"},
                   // Both sides narrowed to single before any arithmetic: with
                   // side 1 left in double, 0.1 and 0.1 at 0° give 1.862645E-09.
                   {"0.1", "0.1", "0", "0"},
                   // The cosine in double precision: a single-precision one gives 1.258538.
                   {"6", "5", "8", "1.258537"},
                   // A full turn: s is a small difference of two large terms, and
                   // a fused multiply-add (GCC's default on arm64) gives 3.921441E-06.
                   {"3", "3", "360", "3.921243E-06"},
                   // The locale's separator, of one byte or several.
                   {"3", "4", "90", "4,999999", ","},
                   {"12345678", "0", "90", "1,234568E+07", ","},
                   {"3", "4", "90", "4\xd9\xab" "999999", "\xd9\xab"},
                   // The ends of the single range.
                   {"3.4028235e38", "0", "0", "3.402823E+38"},
                   // The largest double that still rounds to a finite single.
                   {"340282356779733623858607532500980858880", "0", "0", "3.402823E+38"},
                   {"1e-45", "0", "0", "1.401298E-45"},
                   {"1e-46", "0", "0", "0"},
               });
}

// Angles at which glibc 2.36's cos is one ulp off the correctly rounded
// cosine, on CPUs with FMA and on its path for CPUs without, and the sides
// that carry that ulp into the caption. Found by comparing the two with
// MPFR over every single angle from 0.001 to 40 degrees. The caption is
// the correctly rounded one.
void cosineRows(Runner &runner)
{
    runPresses(runner, "correctly rounded cosine",
               {
                   {"173", "173", "0.0227967594", "0.06883297"}, // both paths: 0.06883296
                   {"13", "13", "0.0844475", "0.01916052"},      // both paths: 0.01916053
                   {"394", "394", "0.0892562419", "0.6137791"},  // both paths: 0.613779
                   {"155", "155", "0.288297", "0.7799175"},      // with FMA: 0.7799174
                   {"335", "336", "0.40748933", "2.587154"},     // both paths: 2.587155
                   // Huge angles, whose cosine depends on every bit of r. Where r
                   // rounds twice (x87 extended registers on 32-bit x86) they read
                   // 886.2357, 5107.54 and 2.710967.
                   {"894", "-8.", "4.760e26", "886.7114"},
                   {"5104.4744", "3.1", "49.744e21", "5104.144"},
                   {"3", "4", "3e38", "1.000693"},
               });
}

void overflowRows(Runner &runner)
{
    struct Row {
        const char *side1, *side2, *angleA;
        quorvand::Field field;
        bool negative;
    };
    using quorvand::Field;
    static const std::string hexOverflow = "&H" + std::string(32, 'F');
    const std::vector<Row> rows{
        {"1e39", "4", "90", Field::Side1, false},
        {"-1e39", "4", "90", Field::Side1, true},
        {"3", "1e39", "90", Field::Side2, false},
        {"3", "-1e39", "90", Field::Side2, true},
        {"3", "4", "1e39", Field::AngleA, false},
        {"3", "4", "-1e39", Field::AngleA, true},
        {"1e39", "1e39", "1e39", Field::Side1, false},
        {"3", "1e39", "1e39", Field::Side2, false},
        {"3.4028236e38", "0", "0", Field::Side1, false},
        // 2^128 - 2^103, half an ulp above the largest single: the tie goes to 2^128.
        {"340282356779733661637539395458142568448", "0", "0", Field::Side1, false},
        {"-340282356779733661637539395458142568448", "0", "0", Field::Side1, true},
        {"1e99999999999999999999", "0", "0", Field::Side1, false},
        {hexOverflow.c_str(), "0", "0", Field::Side1, false},
        {"3e38", "3e38", "180", Field::Side3, false},
        {"3.4028235e38", "3.4028235e38", "90", Field::Side3, false},
        {"-3e38", "3e38", "0", Field::Side3, false},
    };
    for (const Row &row : rows) {
        const std::string rowName = std::string(row.side1).substr(0, 42) + "|" + row.side2 + "|" + row.angleA;
        try {
            const std::string caption = quorvand::calculateSide(row.side1, row.side2, row.angleA);
            runner.fail("overflow", rowName, "no overflow, caption " + caption);
        } catch (const quorvand::Overflow &fault) {
            runner.check(fault.field() == row.field && fault.negative() == row.negative &&
                             std::string_view(fault.what()) == "Overflow",
                         "overflow", rowName,
                         "field " + std::to_string(int(fault.field())) + (fault.negative() ? " negative" : "") +
                             ", expected " + std::to_string(int(row.field)) + (row.negative ? " negative" : ""));
        }
    }
}

// The forms of the writing rule; the sweep against "%.7G" checks the digits.
void writeSingleRows(Runner &runner)
{
    struct Row {
        const char *name;
        float value;
        const char *text;
    };
    const float below = std::nextafter(0.0001f, 0.0f);
    const std::vector<Row> rows{
        {"5", 5.0f, "5"},
        {"0", 0.0f, "0"},
        {"-0", -0.0f, "-0"},
        {"-2.5", -2.5f, "-2.5"},
        {"1234567", 1234567.0f, "1234567"},
        {"9999999", 9999999.0f, "9999999"},
        {"20000000", 20000000.0f, "2E+07"},
        {"12345678", 12345678.0f, "1.234568E+07"},
        // Exact ties at the seventh digit go to the even digit.
        {"10000005", 10000005.0f, "1E+07"},
        {"10000015", 10000015.0f, "1.000002E+07"},
        {"1234567.5", 1234567.5f, "1234568"},
        {"1234568.5", 1234568.5f, "1234568"},
        // Rounding that carries into the next power of ten.
        {"99999997952", 99999997952.0f, "1E+11"},
        // Just above a power of ten: the leading digit is 1, not 0.
        {"10.000001", 10.000001f, "10"},
        {"100000.01", 100000.01f, "100000"},
        {"0.0001 (the single just below 1E-4)", 0.0001f, "0.0001"},
        {"9.99999974737875e-06", 9.99999974737875e-06f, "1E-05"},
        {"9.99999991097579e-38", 9.99999991097579e-38f, "1E-37"},
        {"next single below 0.0001", below, "9.999999E-05"},
        {"0.00001", 0.00001f, "1E-05"},
        {"max", 3.4028235e38f, "3.402823E+38"},
        {"smallest denormal", 1e-45f, "1.401298E-45"},
        {"inf", std::numeric_limits<float>::infinity(), "INF"},
        {"-inf", -std::numeric_limits<float>::infinity(), "-INF"},
        {"nan", std::numeric_limits<float>::quiet_NaN(), "NAN"},
        {"-nan", -std::numeric_limits<float>::quiet_NaN(), "NAN"},
    };
    for (const Row &row : rows) {
        const std::string text = quorvand::writeSingle(row.value);
        runner.check(text == row.text, "writeSingle", row.name, "wrote " + text + ", expected " + row.text);
    }
}

} // namespace tables
