#include "app/Placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace k802 {

namespace {

bool Intersects(const TScreenRect& a, const TScreenRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The square of the shortest distance between two rectangles' pixels; 0 when they touch.
std::int64_t Distance2(const TScreenRect& a, const TScreenRect& b) {
    const std::int64_t dx =
        std::max<std::int64_t>({0, std::int64_t{b.left} - a.right, std::int64_t{a.left} - b.right});
    const std::int64_t dy =
        std::max<std::int64_t>({0, std::int64_t{b.top} - a.bottom, std::int64_t{a.top} - b.bottom});
    return dx * dx + dy * dy;
}

// The start of an extent of the given size moved as little as it takes into [low, high); to low
// when it does not fit.
int Into(int start, int size, int low, int high) {
    return std::max(low, std::min(start, high - size));
}

} // namespace

TScreenRect PlaceWindow(const TScreenRect& window, const std::vector<TScreenRect>& workAreas) {
    const TScreenRect* nearest = nullptr;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const TScreenRect& area : workAreas) {
        if (area.Width() <= 0 || area.Height() <= 0) continue;
        if (Intersects(window, area)) return window;
        if (const std::int64_t d = Distance2(window, area); d < best) {
            best = d;
            nearest = &area;
        }
    }
    if (nearest == nullptr) return window;
    const int left = Into(window.left, window.Width(), nearest->left, nearest->right);
    const int top = Into(window.top, window.Height(), nearest->top, nearest->bottom);
    return {left, top, left + window.Width(), top + window.Height()};
}

} // namespace k802
