// The stages by which FloatToText writes a real, in the order it runs them: the 15 digits of the
// number, by a single multiplication where that is certain (ShortDigits) and by a correctly
// rounded route for every other number (RoundedDigits); how many of them are significant; and the
// digits put as text. They are open here so that each can be tested alone.
#pragma once

#include <cstdint>

namespace k802 {

// The digits of 1.79769313486231E308, the largest 15-digit value no greater than the largest
// double.
inline constexpr std::uint64_t kLargestDigits = 179769313486231;

// The 15 significant digits of a number and where they stand: the number is about
// digits * 10^(e - 15), 0.d1...d15 * 10^e, with 10^14 <= digits < 10^15. Returned in registers,
// as FloatToText takes them for every number it writes.
struct TDigits {
    std::uint64_t digits = 0;
    int e = 0;
};

// The digits of a > 0 (finite) by the general route: 18 correctly rounded significant digits
// first, then 15 with halves away from zero, the second rounding deciding on digit 16 as the
// first one left it. The largest doubles, which 15 digits would round past the largest double,
// give kLargestDigits.
TDigits RoundedDigits(double a);

// The same digits as RoundedDigits from a single multiplication, for a > 0 where that is certain:
// nearly every number a drawing holds. Digits 0 where it is not sure, which is for values whose
// digits 16 to 18 lie near 500, beside a power of ten, and outside 1E-8..1E37.
TDigits ShortDigits(double a);

// How many of the 15 digits of n, 10^14 <= n < 10^15, remain without its trailing zeros.
int SignificantDigits(std::uint64_t n);

// Writes the count lowest decimal digits of v at out, leading zeros included; for Char char or
// char16_t.
template <class Char>
void PutDigits(std::uint32_t v, int count, Char* out);

// Writes the 15 digits of n, 10^14 <= n < 10^15, at out; for Char char or char16_t.
template <class Char>
void Put15(std::uint64_t n, Char* out);

} // namespace k802
