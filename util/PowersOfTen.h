// The powers of ten as doubles, one table for reading numbers, writing them and rounding them.
#pragma once

#include <cstddef>

namespace k802 {

// 10^-7 to 10^36, each the double nearest the power. Those from 10^0 to 10^22 are exact (5^22 is
// below 2^53), so that one product or quotient with them is correctly rounded. The table starts
// and ends where FloatToText's short route does.
inline constexpr double kPowersOf10[] = {
    1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
    1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36};
inline constexpr int kLowestPowerOf10 = -7;
inline constexpr int kHighestPowerOf10 = 36;
inline constexpr int kHighestExactPowerOf10 = 22;

// 10^e for e from kLowestPowerOf10 to kHighestPowerOf10.
constexpr double PowerOf10(std::ptrdiff_t e) {
    return kPowersOf10[e - kLowestPowerOf10];
}

} // namespace k802
