// The one entity rule too long to be inline: the text of a dimension that has none of its own.
#include "exchange/EntityRules.h"

#include "util/MyFunc.h"

namespace k802 {

std::u16string MeasuredLengthText(double x1, double y1, double x2, double y2) {
    const long double length = PointDistance(x1, y1, x2, y2);
    const long double units = std::floor(length / 1e-10L + 0.5L);
    return FloatToText(static_cast<double>(units * 1e-10L));
}

} // namespace k802
