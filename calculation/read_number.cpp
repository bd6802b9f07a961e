#include "side_calculation.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace quorvand {
namespace {

// Walks the text with blanks, tabs and line feeds skipped wherever they stand.
class Cursor {
public:
    explicit Cursor(std::string_view text) : m_text(text) { skipBlanks(); }

    bool atEnd() const { return m_pos >= m_text.size(); }
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }
    void advance()
    {
        ++m_pos;
        skipBlanks();
    }
    bool take(char c)
    {
        if (atEnd() || m_text[m_pos] != c)
            return false;
        advance();
        return true;
    }

private:
    void skipBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n'))
            ++m_pos;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c, int radix)
{
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    return v < radix ? v : -1;
}

// All the digits of the given radix (8 or 16) at the cursor, as a
// non-negative integer correctly rounded to double.
double readRadixInteger(Cursor &cursor, int radix)
{
    const int bitsPerDigit = radix == 16 ? 4 : 3;
    std::uint64_t top = 0;   // the leading bits, up to 64 of them
    int topBits = 0;
    std::int64_t extraBits = 0; // bits below the 64 kept ones
    bool sticky = false;
    for (int d; (d = digitValue(cursor.peek(), radix)) >= 0; cursor.advance()) {
        for (int bit = bitsPerDigit - 1; bit >= 0; --bit) {
            const auto b = static_cast<std::uint64_t>((d >> bit) & 1);
            if (topBits == 0 && b == 0)
                continue;
            if (topBits < 64) {
                top = (top << 1) | b;
                ++topBits;
            } else {
                sticky |= b != 0;
                if (extraBits < 2048)
                    ++extraBits;
            }
        }
    }
    if (topBits == 0)
        return 0.0;
    // 64 kept bits leave 11 below the double's 53: the lowest one may carry
    // the sticky bit without changing the rounding.
    if (sticky)
        top |= 1u;
    return std::ldexp(static_cast<double>(top), static_cast<int>(extraBits));
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The common case in one tight pass: the whole text is an optional sign and
// at most 15 digits with at most one full stop. Returns false for anything
// else, which the full reader takes.
bool readPlainDecimal(std::string_view text, double &value)
{
    const char *p = text.data();
    const char *const end = p + text.size();
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+'))
        negative = *p++ == '-';
    std::uint64_t digits = 0;
    int count = 0;
    int fraction = -1;
    for (; p != end; ++p) {
        const char c = *p;
        if (isDigit(c)) {
            if (++count > 15)
                return false;
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        } else if (c == '.' && fraction < 0) {
            fraction = count;
        } else {
            return false;
        }
    }
    if (count == 0)
        return false;
    // Both operands are exact doubles, so one correctly rounded division
    // gives the correctly rounded value.
    const double magnitude = static_cast<double>(digits) / kPowersOfTen[fraction < 0 ? 0 : count - fraction];
    value = negative ? -magnitude : magnitude;
    return true;
}

constexpr std::size_t kMaxKeptDigits = 800; // more than any double needs (767)

double readDecimal(Cursor &cursor)
{
    bool negative = false;
    if (cursor.take('-'))
        negative = true;
    else
        cursor.take('+');

    // The value is 0.<digits> x 10^exponent, the digits starting at the first
    // non-zero one. Past kMaxKeptDigits only whether a non-zero digit follows
    // is kept, as one more digit 1, which cannot change the rounding.
    std::array<char, kMaxKeptDigits + 1> digits;
    std::size_t count = 0;
    std::uint64_t leading = 0; // the first 19 digits as an integer
    std::int64_t exponent = 0;
    bool any = false;
    bool point = false;
    for (;;) {
        const char c = cursor.peek();
        if (isDigit(c)) {
            any = true;
            if (count == 0 && c == '0') {
                if (point)
                    --exponent;
            } else {
                if (!point)
                    ++exponent;
                if (count < 19)
                    leading = leading * 10 + static_cast<std::uint64_t>(c - '0');
                if (count < kMaxKeptDigits)
                    digits[count++] = c;
                else if (c != '0')
                    digits[kMaxKeptDigits] = '1', count = kMaxKeptDigits + 1;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        cursor.advance();
    }
    if (!any)
        return 0.0;

    if (cursor.peek() == 'e' || cursor.peek() == 'E') {
        // An exponent counts only if digits follow; otherwise reading stops
        // before the letter, which the cursor need not give back since
        // nothing is read after it.
        cursor.advance();
        bool negativeExponent = false;
        if (cursor.take('-'))
            negativeExponent = true;
        else
            cursor.take('+');
        std::int64_t value = 0;
        for (; isDigit(cursor.peek()); cursor.advance())
            value = std::min<std::int64_t>(value * 10 + (cursor.peek() - '0'), 1'000'000'000);
        exponent += negativeExponent ? -value : value;
    }

    double magnitude = 0.0;
    if (count == 0) {
        magnitude = 0.0;
    } else if (const std::int64_t scale = exponent - static_cast<std::int64_t>(count);
               count <= 19 && leading <= (std::uint64_t(1) << 53) && scale >= -22 && scale <= 22) {
        // Exact operands: one correctly rounded operation.
        const double w = static_cast<double>(leading);
        magnitude = scale >= 0 ? w * kPowersOfTen[scale] : w / kPowersOfTen[-scale];
    } else if (exponent > 400) {
        magnitude = std::numeric_limits<double>::infinity();
    } else if (exponent >= -400) {
        // "0.<digits>e<exponent>", handed to the locale-independent,
        // correctly rounding from_chars.
        std::array<char, kMaxKeptDigits + 16> text;
        char *out = text.data();
        *out++ = '0';
        *out++ = '.';
        for (std::size_t i = 0; i < count; ++i)
            *out++ = digits[i];
        *out++ = 'e';
        out = std::to_chars(out, text.data() + text.size(), exponent).ptr;
        const auto result = std::from_chars(text.data(), out, magnitude);
        if (result.ec == std::errc::result_out_of_range)
            magnitude = exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -magnitude : magnitude;
}

} // namespace

double readNumber(std::string_view text)
{
    if (double value; readPlainDecimal(text, value))
        return value;
    Cursor cursor(text);
    if (cursor.take('&')) {
        if (cursor.take('H') || cursor.take('h'))
            return readRadixInteger(cursor, 16);
        if (cursor.take('O') || cursor.take('o'))
            return readRadixInteger(cursor, 8);
        return 0.0;
    }
    return readDecimal(cursor);
}

} // namespace quorvand
