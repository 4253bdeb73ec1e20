#include "util/PlaneGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace k802 {
namespace {

// The same bits on every platform: the Windows build runs this table under Wine. The results are
// the correctly rounded square root of the rounded sum of the rounded squares.
TEST(PointDistance, TheSameBitsEverywhere) {
    struct Row {
        double x1, y1, x2, y2, distance;
    };
    const Row rows[] = {
        {0, 0, 3, 4, 5},
        {1, 2, -2, -2, 5},
        {7, 7, 7, 7, 0},
        {1, 1, 2, 2, 0x1.6a09e667f3bcdp+0},
        {0.1, 0.2, 0.4, 0.6, 0.5},
        {1.25, -3.5, 8.657407340750002, 6.376543121000001, 12.345678901250002},
        {1.25, -3.5, 2.2954930109423075, -0.9908167737384619, 2.7182818284499994},
        // Squares that would overflow or vanish on the way still give the distance.
        {0, 0, 3e300, 4e300, 0x1.ddd4baa009303p+998},
        {0, 0, -3e-310, 4e-310, 0x0.05c0ab9347ed7p-1022},
        {1e308, 0, -1e308, 0, HUGE_VAL},
        {0, 0, HUGE_VAL, std::nan(""), HUGE_VAL},
    };
    for (const Row& r : rows) {
        const double d = PointDistance(r.x1, r.y1, r.x2, r.y2);
        EXPECT_EQ(std::memcmp(&d, &r.distance, sizeof d), 0)
            << r.x2 << " " << r.y2 << ": " << d << " instead of " << r.distance;
    }
    EXPECT_TRUE(std::isnan(PointDistance(0, 0, std::nan(""), 1)));
}

} // namespace
} // namespace k802
