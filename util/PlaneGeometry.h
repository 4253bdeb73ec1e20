// The distance between two points, with the same bits on every platform.
#pragma once

namespace k802 {

double PointDistance(double x1, double y1, double x2, double y2);

} // namespace k802
