// The store's tolerances and the tests built on them, in one place for the appenders, the reader
// and the writer, so that what one refuses as degenerate the others refuse too.
#pragma once

#include <cmath>
#include <string>
#include <string_view>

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

// ---- what the entity commands draw. Each command leaves out an object its rule refuses; the
// re-emission asks the same rule first, so that the attribute bits of an object left out (which
// apply to the next object drawn) are never sent.

// A text of nothing but blanks would make an invisible object on the host's side.
inline bool IsBlankText(std::u16string_view s) {
    for (char16_t c : s)
        if (c > u' ' && c != u'\u3000') return false;
    return true;
}

inline bool DrawsLine(double x1, double y1, double x2, double y2) {
    return !Coincide(x1, y1, x2, y2);
}

inline bool DrawsCircle(double r) {
    return r > kTolerance;
}

inline bool DrawsArc(double r, double h) {
    return r > kTolerance && std::fabs(h) > kTolerance;
}

inline bool DrawsText(double dx, double dy, std::u16string_view s) {
    return !ZeroVector(dx, dy) && !IsBlankText(s);
}

inline bool DrawsDim(double lx1, double ly1, double lx2, double ly2, double tdx, double tdy) {
    return !Coincide(lx1, ly1, lx2, ly2) && !ZeroVector(tdx, tdy);
}

inline bool DrawsSolid3(double x1, double y1, double x2, double y2, double x3, double y3) {
    return !Coincide(x1, y1, x2, y2) && !Coincide(x2, y2, x3, y3) && !Coincide(x3, y3, x1, y1);
}

// A quadrilateral with two equal neighbouring corners is drawn as the triangle that is left;
// equal opposite corners (1 and 3, 2 and 4) leave no area worth sending.
inline bool DrawsSolid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4) {
    if (Coincide(x1, y1, x2, y2)) return DrawsSolid3(x1, y1, x3, y3, x4, y4);
    if (Coincide(x1, y1, x3, y3)) return false;
    if (Coincide(x1, y1, x4, y4)) return DrawsSolid3(x1, y1, x2, y2, x3, y3);
    if (Coincide(x2, y2, x3, y3)) return DrawsSolid3(x1, y1, x2, y2, x4, y4);
    if (Coincide(x2, y2, x4, y4)) return false;
    if (Coincide(x3, y3, x4, y4)) return DrawsSolid3(x1, y1, x2, y2, x3, y3);
    return true;
}

// "sc" takes fill codes 0, 5, 100 and -1; "se" only 0 and 100.
inline bool DrawsSolidC(double r, double h, int cod) {
    return DrawsArc(r, h) && (cod == 0 || cod == 5 || cod == 100 || cod == -1);
}

inline bool DrawsSolidD(double r, double h, int cod) {
    return DrawsArc(r, h) && (cod == 0 || cod == 100);
}

// A ring needs an inner radius strictly between zero and the outer one.
inline bool DrawsRing(double r, double h, double ri) {
    return r > kTolerance && ri > kTolerance && ri < r - kTolerance && std::fabs(h) > kTolerance;
}

// The text of a dimension that has none of its own: the length of its line brought to the
// nearest whole multiple of the tolerance (halves up), so that the noise of the square root does
// not reach the 15 digits written. The rounding is done in extended precision: in double, a
// length just below a half such as 0.28138727105 would round up.
std::u16string MeasuredLengthText(double x1, double y1, double x2, double y2);

} // namespace k802
