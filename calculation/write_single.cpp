#include "side_calculation.h"

#include <array>
#include <charconv>
#include <cmath>

namespace quorvand {

std::string writeSingle(float value, std::string_view decimalSeparator)
{
    if (std::isnan(value))
        return "NAN";
    // The standard defines this as printf's "%.7g" in the C locale, on the
    // exact binary value of the single. The longest text is "-1.234568e-38".
    std::array<char, 16> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 7);
    std::string text;
    text.reserve(static_cast<std::size_t>(result.ptr - buffer.data()) + decimalSeparator.size());
    for (const char *p = buffer.data(); p != result.ptr; ++p) {
        if (*p == '.')
            text.append(decimalSeparator);
        else if (*p >= 'a' && *p <= 'z')
            text.push_back(static_cast<char>(*p - 'a' + 'A'));
        else
            text.push_back(*p);
    }
    return text;
}

} // namespace quorvand
