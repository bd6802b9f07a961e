#include "side_calculation.h"

#include <array>
#include <charconv>
#include <cmath>

namespace quorvand {

std::string writeSingle(float value, std::string_view decimalSeparator)
{
    if (std::isnan(value))
        return "NAN";
    std::string text;
    if (std::signbit(value))
        text += '-';
    if (std::isinf(value))
        return text + "INF";

    // Seven significant digits rounded on the exact value: "d.dddddde[+-]x".
    std::array<char, 32> buffer;
    const double magnitude = std::fabs(static_cast<double>(value));
    const char *end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                                    std::chars_format::scientific, 6)
                          .ptr;
    const char *e = buffer.data() + 8;
    int exponent = 0;
    std::from_chars(e + 2, end, exponent);
    if (e[1] == '-')
        exponent = -exponent;

    std::array<char, 7> digits = {buffer[0], buffer[2], buffer[3], buffer[4], buffer[5], buffer[6], buffer[7]};
    std::size_t significant = digits.size();
    while (significant > 1 && digits[significant - 1] == '0')
        --significant;

    if (exponent < -4 || exponent > 6) {
        text += digits[0];
        if (significant > 1) {
            text += decimalSeparator;
            text.append(digits.data() + 1, significant - 1);
        }
        text += 'E';
        text += exponent < 0 ? '-' : '+';
        const int shown = exponent < 0 ? -exponent : exponent;
        if (shown < 10)
            text += '0';
        std::array<char, 8> exponentDigits;
        text.append(exponentDigits.data(),
                    std::to_chars(exponentDigits.data(), exponentDigits.data() + exponentDigits.size(), shown).ptr);
    } else if (exponent < 0) {
        text += '0';
        text += decimalSeparator;
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text.append(digits.data(), significant);
    } else {
        const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        text.append(digits.data(), whole);
        if (significant > whole) {
            text += decimalSeparator;
            text.append(digits.data() + whole, significant - whole);
        }
    }
    return text;
}

} // namespace quorvand
