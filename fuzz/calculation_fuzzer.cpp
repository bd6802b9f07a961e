// Checks readNumber against a plain reference reader built on the C
// library's strtod (the fuzzer runs in the C locale), and calculateSide
// against the same steps written out here, with MPFR's correctly rounded
// cosine and "%.7G" for the caption.
// The input is up to three texts separated by '|'.
#include "side_calculation.h"

#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// strchr also finds the terminating NUL when c is '\0', so that case is excluded separately.
bool isHex(char c) { return std::strchr("0123456789abcdefABCDEF", c) && c != '\0'; }
bool isOctal(char c) { return c >= '0' && c <= '7'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Strips every blank, tab and line feed first, then hands strtod only the text the reading rule
// accepts, so strtod's own rules for "inf", "nan" or hexadecimal floats never come into play for
// decimal input.
double referenceRead(std::string_view text)
{
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n')
            s += c;

    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        const bool hex = s[1] == 'H' || s[1] == 'h';
        std::string digits;
        for (std::size_t i = 2; i < s.size() && (hex ? isHex(s[i]) : isOctal(s[i])); ++i)
            digits += s[i];
        if (digits.empty())
            return 0;
        // strtod takes "0x" but no octal prefix, so the octal digits are rewritten as hexadecimal
        // ones of the same bits.
        if (!hex) {
            // Octal to bits to hexadecimal digits.
            std::string bits;
            for (char c : digits)
                for (int b = 2; b >= 0; --b)
                    bits += ((c - '0') >> b) & 1 ? '1' : '0';
            // Zeros are padded on the left so that the bits split into whole hexadecimal digits:
            // octal "17" gives bits 001111, padded to 00001111, which is "0f", or 15.
            while (bits.size() % 4)
                bits.insert(bits.begin(), '0');
            digits.clear();
            for (std::size_t i = 0; i < bits.size(); i += 4)
                digits += "0123456789abcdef"[std::stoi(bits.substr(i, 4), nullptr, 2)];
        }
        return std::strtod(("0x" + digits).c_str(), nullptr);
    }

    // The longest prefix of the form [+-]? digits [. digits] ([eE] [+-]? digits)?
    // with at least one mantissa digit.
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t mantissaDigits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++mantissaDigits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++mantissaDigits;
    }
    // A sign or a lone full stop with no digit is no number and reads as 0.
    if (mantissaDigits == 0)
        return 0;
    std::size_t end = i;
    // The exponent joins the prefix only when at least one digit follows its optional sign, so
    // "3e-x" and "3e" both read as 3.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j]))
                ++j;
            end = j;
        }
    }
    return std::strtod(s.substr(0, end).c_str(), nullptr);
}

// Uses the same 53-bit MPFR steps with nearest rounding as the core, but with its own init and
// clear, so the two cosines must agree bit for bit.
double referenceCos(double x)
{
    mpfr_t value;
    mpfr_init2(value, 53);
    mpfr_set_d(value, x, MPFR_RNDN);
    mpfr_cos(value, value, MPFR_RNDN);
    const double cosine = mpfr_get_d(value, MPFR_RNDN);
    mpfr_clear(value);
    return cosine;
}

// Aborting makes the fuzzer keep the input as a crash, with the message and detail already on
// stderr.
[[noreturn]] void fail(const char *what, std::string_view input, const std::string &detail)
{
    std::fprintf(stderr, "%s\ninput: \"%.*s\"\n%s\n", what, int(input.size()), input.data(), detail.c_str());
    std::abort();
}

// Seventeen significant digits are enough to tell any two doubles apart in the report.
std::string show(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);

    std::vector<std::string_view> texts;
    std::size_t start = 0;
    // Only the first two bars split: "1|2|3|4" gives "1", "2" and "3|4", and missing texts stay
    // empty.
    for (int i = 0; i < 2; ++i) {
        const std::size_t bar = input.find('|', start);
        if (bar == std::string_view::npos)
            break;
        texts.push_back(input.substr(start, bar - start));
        start = bar + 1;
    }
    texts.push_back(input.substr(start));
    while (texts.size() < 3)
        texts.push_back({});

    for (std::string_view text : texts) {
        const double expected = referenceRead(text);
        const double actual = quorvand::readNumber(text);
        // Exact equality is required, though == lets 0 and -0 pass as equal.
        if (!(actual == expected))
            fail("readNumber differs from the reference", text, "read " + show(actual) + ", reference " + show(expected));
    }

    std::string expected;
    int expectedField = -1;
    double values[3];
    // Stops at the first text whose single is infinite, in reading order, which is the field
    // calculateSide must name.
    for (int i = 0; i < 3 && expectedField < 0; ++i) {
        const float f = static_cast<float>(referenceRead(texts[static_cast<std::size_t>(i)]));
        if (std::isinf(f))
            expectedField = i;
        values[i] = f;
    }
    if (expectedField < 0) {
        const double a = values[0], b = values[1];
        const double k = referenceCos(values[2] * 3.141592 / 180);
        // The rounded single is infinite exactly when the core must throw Overflow for Side3.
        const float c = static_cast<float>(std::sqrt((std::pow(a, 2) + std::pow(b, 2)) - ((2 * a) * b) * k));
        if (std::isinf(c)) {
            expectedField = 3;
        } else {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.7G", double(c));
            expected = buffer;
        }
    }

    try {
        const std::string caption = quorvand::calculateSide(texts[0], texts[1], texts[2]);
        if (expectedField >= 0)
            fail("calculateSide gave a caption where the reference overflows", input, caption);
        if (caption != expected)
            fail("calculateSide differs from the reference", input, "caption " + caption + ", reference " + expected);
    } catch (const quorvand::Overflow &fault) {
        // The Field values Side1 to Side3 are 0 to 3 in declaration order, the same numbers as the
        // indices used for expectedField.
        if (int(fault.field()) != expectedField)
            fail("calculateSide overflowed in the wrong field", input,
                 "field " + std::to_string(int(fault.field())) + ", reference " + std::to_string(expectedField));
    }
    return 0;
}
