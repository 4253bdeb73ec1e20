// The stages by which TextToFloat reads a real, in the order it runs them: a syntax pass that
// takes the text apart, an exact fast path for the numbers a drawing holds, and a correctly
// rounded fallback for every other number. They are open here so that each can be tested alone.
#pragma once

#include <cstdint>
#include <string_view>

namespace k802 {

// A real as the syntax pass found it: its value is (-1 if negative) * significand * 10^exponent.
template <class Unit>
struct TDecimalText {
    bool negative = false;
    // The digits written, the point taken out, as one integer. Exact when not truncated; it
    // wraps past 19 significant digits.
    std::uint64_t significand = 0;
    // The digits written, leading zeros included, before and after the point.
    std::int64_t digits = 0;
    // More than 19 digits after the leading zeros: the significand is not the number's.
    bool truncated = false;
    // Kept within a million either way: a larger exponent is as far out of the fast range.
    std::int64_t exponent = 0;
    // The number's text without its blanks and sign, for the fallback.
    const Unit* first = nullptr;
    const Unit* end = nullptr;
};

// Blanks, an optional sign, digits with at most one full stop (one digit at least), an optional
// exponent ("e" or "E", an optional sign, one digit at least), then the end of the text. False
// for any other text, whose number is 0; the grammar is checked here rather than left to
// from_chars, which would take "inf", "nan" and the front of "12abc".
template <class Unit>
bool ParseDecimal(std::basic_string_view<Unit> text, TDecimalText<Unit>& number);

// Clinger's fast path (W. D. Clinger, How to read floating point numbers accurately, 1990): a
// significand of at most 2^53 and a power of ten up to 10^22 are both doubles exactly, so one
// correctly rounded product or quotient is the double nearest the number. False, touching
// nothing, outside that range. The sign is the caller's.
bool ClingerFastPath(std::uint64_t significand, std::int64_t exponent, double& value);

// Every other number, from its text between first and end (no blanks, no sign), by from_chars:
// any length of digits, any exponent. False beyond the range of a double either way.
template <class Unit>
bool FromCharsFallback(const Unit* first, const Unit* end, double& value);

} // namespace k802
