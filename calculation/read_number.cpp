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
    // is kept, as one more digit 1, which cannot change the rounding. The
    // text "0.<digits>e<exponent>" is built as it is read, for from_chars.
    std::array<char, 2 + kMaxKeptDigits + 1 + 22> text;
    text[0] = '0';
    text[1] = '.';
    char *const digits = text.data() + 2;
    std::size_t count = 0;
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
    if (count != 0) {
        char *out = digits + count;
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
