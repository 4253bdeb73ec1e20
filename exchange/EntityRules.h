// The rules on an entity's values, each in one place for the appenders, the reader, the writer and
// the tests: the store's tolerances, the values the commands correct, what the appenders refuse
// and what the entity commands leave out, and how a solid's repeated corners fold.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <span>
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

// ---- values that are corrected where they are set and where they are sent

// The widest line the host takes.
inline constexpr int kMaxLineWidth = 30000;

// A width of -1 means the host's current one; a width outside 0..kMaxLineWidth becomes 0.
inline int ValidWidth(int wid, int current) {
    if (wid == -1) wid = current;
    return wid < 0 || wid > kMaxLineWidth ? 0 : wid;
}

// The attribute bits as the "z" lines carry them: z5 includes what z4 says, so z4 only counts
// without z5, and bits beyond the five are ignored.
inline int SentAttrBits(int att) {
    return (att & (1 | 2 | 4 | 16)) | ((att & 8) != 0 && (att & 16) == 0 ? 8 : 0);
}

// Text codes run from 0 to 8; any other is 0.
inline int ValidTextCode(int cc) {
    return cc >= 0 && cc <= 8 ? cc : 0;
}

// Text kinds run from 0 ("ch") to 9 ("c2"); any other is 0.
inline int ValidTextKind(int no) {
    return no >= 1 && no <= 9 ? no : 0;
}

// A text style with the sizes and colour that only the free style 0 carries.
struct TTextStyle {
    int mjs;
    double mw, mh, md;
    int col;
};

// A style outside 0..10 stands for the host's current style, and takes the current sizes and
// colour when that is the free style.
inline TTextStyle ValidTextStyle(const TTextStyle& style, const TTextStyle& current) {
    if (style.mjs >= 0 && style.mjs <= 10) return style;
    if (current.mjs == 0) return current;
    TTextStyle s = style;
    s.mjs = current.mjs;
    return s;
}

// No font name, or the host's "<>", means the host's current font.
inline const std::u16string& FontOrCurrent(const std::u16string& font,
                                           const std::u16string& current) {
    return font.empty() || font == u"<>" ? current : font;
}

// A solid's RGB value outside 0..0xFFFFFF becomes 0, as does a channel outside 0..255.
inline int ValidSolidColour(int col) {
    return col < 0 || col > 0xFFFFFF ? 0 : col;
}

inline int SolidColourOf(int r, int g, int b) {
    const auto channel = [](int v) { return v >= 0 && v <= 255 ? v : 0; };
    return channel(r) + 256 * channel(g) + 65536 * channel(b);
}

// Marker codes run from -7 to 11, any other draws the cross -3; a size of zero means 1.
inline int ValidMarkerCode(int cod) {
    return cod < -7 || cod > 11 ? -3 : cod;
}

inline double ValidMarkerSize(double bai) {
    return IsZero(bai) ? 1.0 : bai;
}

// ---- what the appenders store and what the entity commands draw. Each command leaves out an
// object its rule refuses; the re-emission asks the same rule first, so that the attribute bits
// of an object left out (which apply to the next object drawn) are never sent. Where the two
// rules differ, the appender keeps what the store can hold for a caller to correct or inspect,
// while the writer must never hand the host a line it would draw as nothing or reject.

// A text of nothing but blanks would make an invisible object on the host's side.
inline bool IsBlankText(std::u16string_view s) {
    for (char16_t c : s)
        if (c > u' ' && c != u'\u3000') return false;
    return true;
}

inline bool DrawsLine(double x1, double y1, double x2, double y2) {
    return !Coincide(x1, y1, x2, y2);
}

// The appender refuses only a radius it can see is too small, so a NaN radius is stored; the
// writer draws only a radius it can see is large enough, so the same circle is left out.
inline bool StoresRadius(double r) {
    return !(r <= kTolerance);
}

inline bool DrawsCircle(double r) {
    return r > kTolerance;
}

// The appender turns an arc of no flatness into a round one, where the writer leaves it out: a
// stored arc has to stay an arc, while the host is sent nothing it could not draw.
inline double StoredFlatness(double h) {
    return IsZero(h) ? 1.0 : h;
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

// The corners a four-corner solid is stored and drawn with: n of them, 0, 3 or 4, their x and y
// in turn at the front of xy.
struct TSolidCorners {
    int n;
    std::array<double, 8> xy;

    std::span<const double> Coordinates() const {
        return {xy.data(), static_cast<std::size_t>(2 * n)};
    }
};

// A quadrilateral with two equal neighbouring corners is stored and drawn as the triangle that is
// left, if the three-corner rule keeps that; equal opposite corners (1 and 3, 2 and 4) leave no
// area worth keeping. The first rule that holds decides.
inline TSolidCorners FoldSolid4(double x1, double y1, double x2, double y2, double x3, double y3,
                                double x4, double y4) {
    const auto triangle = [](double ax, double ay, double bx, double by, double cx,
                             double cy) -> TSolidCorners {
        if (!DrawsSolid3(ax, ay, bx, by, cx, cy)) return {0, {}};
        return {3, {ax, ay, bx, by, cx, cy}};
    };
    if (Coincide(x1, y1, x2, y2)) return triangle(x1, y1, x3, y3, x4, y4);
    if (Coincide(x1, y1, x3, y3)) return {0, {}};
    if (Coincide(x1, y1, x4, y4)) return triangle(x1, y1, x2, y2, x3, y3);
    if (Coincide(x2, y2, x3, y3)) return triangle(x1, y1, x2, y2, x4, y4);
    if (Coincide(x2, y2, x4, y4)) return {0, {}};
    if (Coincide(x3, y3, x4, y4)) return triangle(x1, y1, x2, y2, x3, y3);
    return {4, {x1, y1, x2, y2, x3, y3, x4, y4}};
}

inline bool DrawsSolid4(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4) {
    return FoldSolid4(x1, y1, x2, y2, x3, y3, x4, y4).n != 0;
}

// The corners the reader keeps: how many, and which of the corners given, in order.
struct TCorners {
    int n;
    std::array<int, 4> at;
};

// The corners the reader keeps of an "sl" line of n = 3 or 4 corners: those that coincide to
// within kSolidCornerTolerance are merged, the first rule that holds deciding which stay.
inline TCorners ReadSolidCorners(const double* x, const double* y, int n) {
    const auto same = [&](int a, int b) { return SolidCornersCoincide(x[a], y[a], x[b], y[b]); };
    if (n == 3) {
        if (same(0, 1)) return {2, {0, 2, 0, 0}};
        if (same(1, 2)) return {2, {0, 1, 0, 0}};
        return {3, {0, 1, 2, 0}};
    }
    if (same(0, 1) && same(0, 2)) return {2, {0, 3, 0, 0}};
    if (same(1, 2) && same(1, 3)) return {2, {0, 1, 0, 0}};
    if (same(0, 1) && same(2, 3)) return {2, {0, 2, 0, 0}};
    if (same(3, 0) || same(3, 1) || same(3, 2)) return {3, {0, 1, 2, 0}};
    if (same(2, 0) || same(2, 1)) return {3, {0, 1, 3, 0}};
    if (same(1, 0)) return {3, {0, 2, 3, 0}};
    return {4, {0, 1, 2, 3}};
}

// "sc" takes fill codes 0, 5, 100 and -1; "se" only 0 and 100.
inline bool IsSolidCCode(int cod) {
    return cod == 0 || cod == 5 || cod == 100 || cod == -1;
}

inline bool IsSolidDCode(int cod) {
    return cod == 0 || cod == 100;
}

// The round solids need a radius and a flatness; as for circles, the appender stores what is not
// seen to be zero (a NaN), the writer draws what is seen not to be.
inline bool StoresRound(double r, double h) {
    return StoresRadius(r) && !IsZero(h);
}

inline bool DrawsSolidC(double r, double h, int cod) {
    return DrawsArc(r, h) && IsSolidCCode(cod);
}

inline bool DrawsSolidD(double r, double h, int cod) {
    return DrawsArc(r, h) && IsSolidDCode(cod);
}

// A ring needs an inner radius strictly between zero and the outer one; the appender refuses what
// is seen to break that, the writer draws what is seen to keep it.
inline bool StoresRing(double r, double h, double ri) {
    return !(r <= kTolerance || ri <= kTolerance || ri >= r - kTolerance || IsZero(h));
}

inline bool DrawsRing(double r, double h, double ri) {
    return r > kTolerance && ri > kTolerance && ri < r - kTolerance && std::fabs(h) > kTolerance;
}

// The text of a dimension that has none of its own: the length of its line brought to the
// nearest whole multiple of the tolerance (halves up), so that the noise of the square root does
// not reach the 15 digits written. The rounding is done in extended precision: in double, a
// length just below a half such as 0.28138727105 would round up.
std::u16string MeasuredLengthText(double x1, double y1, double x2, double y2);

} // namespace k802
