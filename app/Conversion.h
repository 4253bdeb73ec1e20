// The conversion of points and point markers into circles, on the store: each converted object's
// order entry is emptied and a circle centred on it is appended, after all the objects that were
// read, with the object's layer group, layer, colour and attribute bits.
#pragma once

#include "exchange/JwwGaibu.h"

namespace k802 {

// Whether the store holds any point (points) or marker (markers) to convert: without one, the
// answer could only redraw what the host handed over.
bool HasObjectsToConvert(const TJGdata& jg, bool points, bool markers);

// Every point, then every marker: lineType is a line-type code, width the circles' line width and
// radius their radius. The circles of each kind follow one another in the order of the objects,
// at the end of the circle array and of the order list. Memory running out throws
// std::bad_alloc with the store as it was.
void ConvertPoints(TJGdata& jg, int lineType, int width, double radius);
void ConvertMarkers(TJGdata& jg, int lineType, int width, double radius);

} // namespace k802
