#include "side_calculation.h"

#include <mpfr.h>

#include <cmath>

namespace quorvand {

Overflow::Overflow(Field field, bool negative)
    : std::overflow_error("Overflow"), m_field(field), m_negative(negative) { }

Field Overflow::field() const noexcept { return m_field; }

bool Overflow::negative() const noexcept { return m_negative; }

namespace {

// The value as a single, rounded to nearest with ties to even. Throws
// Overflow(field) when the rounded value would be infinite: from half an ulp
// above the largest single on, where the tie goes to the even 2^128, and
// for NaN, which no reading produces.
float narrow(double value, Field field)
{
    constexpr double limit = 0x1.ffffffp127; // 2^128 - 2^103
    if (!(std::fabs(value) < limit))
        throw Overflow(field, value < 0);
    return static_cast<float>(value);
}

// cos x correctly rounded to the nearest double, ties to even, for every
// finite x: MPFR evaluates it with as much working precision as the
// rounding needs. The platform's cos makes no such promise and may differ
// between CPUs in the last bit. Thread-safe; allocates only inside MPFR.
double correctlyRoundedCos(double x)
{
    MPFR_DECL_INIT(value, 53);
    mpfr_set_d(value, x, MPFR_RNDN);
    mpfr_cos(value, value, MPFR_RNDN);
    return mpfr_get_d(value, MPFR_RNDN);
}

} // namespace

std::string calculateSide(std::string_view side1, std::string_view side2, std::string_view angleA,
                          std::string_view decimalSeparator)
{
    constexpr double pi = 3.141592;
    constexpr double halfTurn = 180;
    constexpr double two = 2;

    const double a = narrow(readNumber(side1), Field::Side1);
    const double b = narrow(readNumber(side2), Field::Side2);
    const double angle = narrow(readNumber(angleA), Field::AngleA);

    const double r = angle * pi / halfTurn;
    const double k = correctlyRoundedCos(r);
    // Squares of widened singles are exact, so a * a is a raised to the power 2.
    const double s = (a * a + b * b) - ((two * a) * b) * k;
    const float c = narrow(std::sqrt(s), Field::Side3);
    return writeSingle(c, decimalSeparator);
}

} // namespace quorvand
