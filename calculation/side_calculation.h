#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvand {

enum class Field { Side1, Side2, AngleA, Side3 };

// A value that does not fit a single. what() is "Overflow"; field() names
// the box whose value overflowed, or Side3 for the result; negative() tells
// whether the value lay below the range rather than above it (never for
// Side3, a square root).
class Overflow : public std::overflow_error {
public:
    Overflow(Field field, bool negative);
    Field field() const noexcept;
    bool negative() const noexcept;

private:
    Field m_field;
    bool m_negative;
};

// The reading rule. Blanks, tabs and line feeds are ignored wherever they
// stand; the value is that of the longest leading run of an optional sign,
// digits with at most one full stop, and an optional exponent (E or e, an
// optional sign, digits), correctly rounded to the nearest double for text
// of any length. "&H" and "&O" read the hexadecimal or octal digits behind
// them as a non-negative integer; a sign before the prefix is not part of a
// number, so "-&H10" reads as 0. A value beyond the double range reads as
// +/-infinity, one below it as 0, and text with no leading number as 0.
// Locale-independent; never throws; never allocates.
double readNumber(std::string_view text);

// The writing rule, for the value as a single: at most 7 significant digits,
// rounded on the exact binary value with ties to even, trailing fraction
// zeros dropped, exponent form (E, sign, at least two digits) when the
// rounded exponent is below -4 or above 6; the same text as "%.7G" in the C
// locale for every finite value and infinity, and "NAN" for any NaN (where
// "%.7G" writes "-NAN" for a negative one). decimalSeparator is inserted as
// given (it may be several UTF-8 bytes). Locale-independent; allocates only
// the returned string.
std::string writeSingle(float value, std::string_view decimalSeparator = ".");

// One press of Calculate: the three texts to the caption. Every step is
// correctly rounded: text to double, double to single, the products,
// quotient, difference and square root in IEEE 754 double, the cosine
// through MPFR, and the writing on the exact binary value. So the caption is
// a pure function of the three texts and the separator, the same on every
// IEEE 754 machine, whatever its CPU, compiler or maths library. Throws
// Overflow naming the first field, in reading order, whose value does not
// fit a single; Side3 when the result does not. Throws nothing else but
// std::bad_alloc.
std::string calculateSide(std::string_view side1, std::string_view side2, std::string_view angleA,
                          std::string_view decimalSeparator = ".");

} // namespace quorvand
