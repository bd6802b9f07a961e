#include "side_calculation.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace quorvand {
namespace {

// An unsigned 128-bit integer in two 64-bit halves, with just what the
// exact rounding needs. Portable: no compiler extension, the same results
// on 32-bit and 64-bit targets.
struct U128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    constexpr U128() = default;
    constexpr U128(std::uint64_t value) : low(value) { }
    constexpr U128(std::uint64_t h, std::uint64_t l) : high(h), low(l) { }

    // The product with a factor below 2^32; the caller keeps it below 2^128.
    constexpr U128 times(std::uint32_t factor) const
    {
        const std::uint64_t lowLow = (low & 0xffffffffu) * factor;
        const std::uint64_t lowHigh = (low >> 32) * factor + (lowLow >> 32);
        return {high * factor + (lowHigh >> 32), (lowHigh << 32) | (lowLow & 0xffffffffu)};
    }
    constexpr U128 shiftedLeft(int n) const
    {
        if (n == 0)
            return *this;
        if (n >= 64)
            return {low << (n - 64), 0};
        return {(high << n) | (low >> (64 - n)), low << n};
    }
    constexpr U128 shiftedRight(int n) const
    {
        if (n == 0)
            return *this;
        if (n >= 64)
            return {0, high >> (n - 64)};
        return {high >> n, (low >> n) | (high << (64 - n))};
    }
    constexpr U128 minus(const U128 &other) const
    {
        return {high - other.high - (low < other.low ? 1 : 0), low - other.low};
    }
    constexpr int bitWidth() const
    {
        return high ? 64 + static_cast<int>(std::bit_width(high)) : static_cast<int>(std::bit_width(low));
    }
    friend constexpr bool operator==(const U128 &, const U128 &) = default;
    friend constexpr bool operator<(const U128 &a, const U128 &b)
    {
        return a.high != b.high ? a.high < b.high : a.low < b.low;
    }
};

// The remainder against half the divisor: <0, 0 (a tie) or >0.
int compareWithHalf(const U128 &remainder, const U128 &divisor)
{
    const U128 twice = remainder.shiftedLeft(1);
    return twice < divisor ? -1 : twice == divisor ? 0 : 1;
}

// A positive value rounded to seven significant digits: digits * 10^(exponent - 6),
// with 1000000 <= digits <= 9999999.
struct Rounded {
    std::uint32_t digits;
    int exponent;
};

constexpr std::array<U128, 39> powersOfTen = [] {
    std::array<U128, 39> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1].times(10);
    return p;
}();

// Exact integer arithmetic on value = m * 2^e for all but the smallest
// singles (below about 1E-25), where it returns false.
bool roundExactly(float value, Rounded &out)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const int biased = static_cast<int>(bits >> 23);
    std::uint32_t m = bits & 0x7fffffu;
    int e = -149;
    if (biased != 0) {
        m |= 0x800000u;
        e = biased - 150;
    }
    const int log2 = e + static_cast<int>(std::bit_width(m)) - 1;
    int exponent = (log2 * 78913) >> 18; // floor(log2 * log10(2)): never above the true exponent

    for (;;) {
        // q = floor(value / 10^(exponent - 6)), below 10^8 since the
        // estimate of the exponent is at most one too low.
        const int p = 6 - exponent;
        std::uint32_t q;
        int halfCompare;
        if (p >= 0) {
            if (p > 31)
                return false;
            const U128 scaled = powersOfTen[std::size_t(p)].times(m);
            if (e >= 0) {
                q = static_cast<std::uint32_t>(scaled.shiftedLeft(e).low);
                halfCompare = -1;
            } else {
                const int k = -e;
                if (k >= 127)
                    return false;
                q = static_cast<std::uint32_t>(scaled.shiftedRight(k).low);
                const U128 remainder = scaled.minus(U128(q).shiftedLeft(k));
                halfCompare = compareWithHalf(remainder, U128(1).shiftedLeft(k));
            }
        } else {
            if (e < 0 || -p >= int(powersOfTen.size()))
                return false;
            // Long division, one quotient bit at a time.
            U128 remainder = U128(m).shiftedLeft(e);
            const U128 &divisor = powersOfTen[std::size_t(-p)];
            q = 0;
            for (int bit = 26; bit >= 0; --bit) {
                if (divisor.bitWidth() + bit > 128)
                    continue;
                const U128 part = divisor.shiftedLeft(bit);
                if (!(remainder < part)) {
                    remainder = remainder.minus(part);
                    q |= std::uint32_t(1) << bit;
                }
            }
            halfCompare = compareWithHalf(remainder, divisor);
        }
        if (q >= 10'000'000) {
            ++exponent;
            continue;
        }
        if (halfCompare > 0 || (halfCompare == 0 && (q & 1)))
            ++q;
        if (q == 10'000'000) {
            q = 1'000'000;
            ++exponent;
        }
        out = {q, exponent};
        return true;
    }
}

Rounded roundToSevenDigits(float value)
{
    Rounded r{0, 0};
    if (roundExactly(value, r))
        return r;
    // "d.dddddde-xx" from the exactly rounding to_chars.
    std::array<char, 32> buffer;
    const char *end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(value),
                                    std::chars_format::scientific, 6)
                          .ptr;
    r.digits = 0;
    for (std::size_t i : {0u, 2u, 3u, 4u, 5u, 6u, 7u})
        r.digits = r.digits * 10 + std::uint32_t(buffer[i] - '0');
    std::from_chars(buffer.data() + 10, end, r.exponent);
    r.exponent = buffer[9] == '-' ? -r.exponent : r.exponent;
    return r;
}

} // namespace

std::string writeSingle(float value, std::string_view decimalSeparator)
{
    // The text is laid out with a one-byte placeholder for the separator,
    // which goes in as the string is made.
    std::array<char, 24> buffer;
    char *out = buffer.data();
    char *separator = nullptr;
    if (std::isnan(value))
        return "NAN";
    if (std::signbit(value))
        *out++ = '-';
    if (std::isinf(value)) {
        for (char c : {'I', 'N', 'F'})
            *out++ = c;
        return std::string(buffer.data(), out);
    }
    value = std::fabs(value);

    Rounded rounded{0, 0};
    if (value != 0)
        rounded = roundToSevenDigits(value);
    std::array<char, 7> digits;
    for (std::size_t i = digits.size(); i-- > 0; rounded.digits /= 10)
        digits[i] = static_cast<char>('0' + rounded.digits % 10);
    std::size_t significant = digits.size();
    while (significant > 1 && digits[significant - 1] == '0')
        --significant;
    const int exponent = rounded.exponent;

    auto put = [&out](const char *from, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            *out++ = from[i];
    };
    if (exponent < -4 || exponent > 6) {
        *out++ = digits[0];
        if (significant > 1) {
            separator = out++;
            put(digits.data() + 1, significant - 1);
        }
        *out++ = 'E';
        *out++ = exponent < 0 ? '-' : '+';
        const int shown = exponent < 0 ? -exponent : exponent;
        *out++ = static_cast<char>('0' + shown / 10);
        *out++ = static_cast<char>('0' + shown % 10);
    } else if (exponent < 0) {
        *out++ = '0';
        separator = out++;
        for (int i = -1; i > exponent; --i)
            *out++ = '0';
        put(digits.data(), significant);
    } else {
        const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        put(digits.data(), whole);
        if (significant > whole) {
            separator = out++;
            put(digits.data() + whole, significant - whole);
        }
    }

    if (separator && decimalSeparator.size() == 1)
        *separator = decimalSeparator[0];
    if (!separator || decimalSeparator.size() == 1)
        return std::string(buffer.data(), out);
    std::string text;
    text.reserve(static_cast<std::size_t>(out - buffer.data()) - 1 + decimalSeparator.size());
    text.append(buffer.data(), separator);
    text.append(decimalSeparator);
    text.append(separator + 1, out);
    return text;
}

} // namespace quorvand
