// The store's tolerances and the tests built on them, in one place for the appenders, the reader
// and the writer, so that what one refuses as degenerate the others refuse too.
#pragma once

#include <cmath>
#include <string>

namespace k802 {

// Radii, flatness and direction vectors of at most this size count as zero, and two points
// coincide when both coordinate differences are below it.
inline constexpr double kTolerance = 1e-10;
// The reader's test for corners of an "sl" solid that coincide, finer than the store's.
inline constexpr double kSolidCornerTolerance = 1e-12;

inline bool IsZero(double v) {
    return std::fabs(v) <= kTolerance;
}

inline bool ZeroVector(double x, double y) {
    return IsZero(x) && IsZero(y);
}

inline bool Coincide(double ax, double ay, double bx, double by) {
    return std::fabs(ax - bx) < kTolerance && std::fabs(ay - by) < kTolerance;
}

inline bool SolidCornersCoincide(double ax, double ay, double bx, double by) {
    return std::fabs(ax - bx) <= kSolidCornerTolerance &&
           std::fabs(ay - by) <= kSolidCornerTolerance;
}

// The text of a dimension that has none of its own: the length of its line brought to the
// nearest whole multiple of the tolerance (halves up), so that the noise of the square root does
// not reach the 15 digits written. The rounding is done in extended precision: in double, a
// length just below a half such as 0.28138727105 would round up.
std::u16string MeasuredLengthText(double x1, double y1, double x2, double y2);

} // namespace k802
