// PointDistance in plain IEEE operations, so that the Linux and the Windows build agree bit for
// bit.
#include "util/PlaneGeometry.h"

#include <algorithm>
#include <cmath>

namespace k802 {

double PointDistance(double x1, double y1, double x2, double y2) {
    // Every step is one correctly rounded IEEE operation in double, so the Linux and the Windows
    // build give the same bits: hypot's last bit differs between C libraries. Scaling by a power
    // of two is exact, and keeps the squares of very large or very small lengths from
    // overflowing or vanishing. Each product is a statement of its own, so that no compiler fuses
    // them into a multiply-add.
    double dx = std::fabs(x2 - x1), dy = std::fabs(y2 - y1);
    if (std::isinf(dx) || std::isinf(dy)) return HUGE_VAL; // as hypot: even beside a NaN
    if (std::isnan(dx) || std::isnan(dy)) return dx + dy;
    const double big = std::max(dx, dy);
    if (big == 0) return 0;
    double scale = 1;
    if (big > 0x1p500)
        scale = 0x1p-600;
    else if (big < 0x1p-500)
        scale = 0x1p600;
    dx *= scale;
    dy *= scale;
    const double xx = dx * dx;
    const double yy = dy * dy;
    return std::sqrt(xx + yy) / scale;
}

} // namespace k802
