#include "side_calculation.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace quorvand {
namespace {

__extension__ typedef unsigned __int128 u128;

// A positive value rounded to seven significant digits: digits * 10^(exponent - 6),
// with 1000000 <= digits <= 9999999.
struct Rounded {
    std::uint32_t digits;
    int exponent;
};

constexpr std::array<u128, 39> powersOfTen = [] {
    std::array<u128, 39> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i)
        p[i] = p[i - 1] * 10;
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
        const int p = 6 - exponent;
        u128 q;
        int halfCompare; // the remainder against half a unit: <0, 0 (tie) or >0
        if (p >= 0) {
            if (p > 31)
                return false;
            const u128 scaled = u128(m) * powersOfTen[std::size_t(p)];
            if (e >= 0) {
                q = scaled << e;
                halfCompare = -1;
            } else {
                const int k = -e;
                if (k >= 127)
                    return false;
                q = scaled >> k;
                const u128 remainder = scaled & ((u128(1) << k) - 1);
                const u128 half = u128(1) << (k - 1);
                halfCompare = remainder < half ? -1 : remainder == half ? 0 : 1;
            }
        } else {
            if (e < 0 || -p >= int(powersOfTen.size()))
                return false;
            const u128 scaled = u128(m) << e;
            const u128 divisor = powersOfTen[std::size_t(-p)];
            q = scaled / divisor;
            const u128 twice = (scaled % divisor) * 2;
            halfCompare = twice < divisor ? -1 : twice == divisor ? 0 : 1;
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
        out = {static_cast<std::uint32_t>(q), exponent};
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
