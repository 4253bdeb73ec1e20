// The conversion of points and point markers into circles, on the store: each converted object's
// order entry is emptied and a circle centred on it is appended, after all the objects that were
// read, with the object's layer group, layer, colour and attribute bits.
#pragma once

#include "exchange/JwwGaibu.h"

namespace k802 {

// What the hand-over holds that the command file cannot draw again exactly: block insertions
// (never written back), curves (written back as loose lines), dimension figures and solids (whose
// colour may not come back). The host deletes all it handed over, so with any of these an answer
// would lose them; the batch file's "#ht10" to "#ht40" keep them out of the hand-over.
struct TNotRedrawable {
    int blocks = 0;     // block insertions
    int curves = 0;     // curves, however many lines each
    int dimensions = 0; // dimension figures
    int solids = 0;     // solids of any kind
    bool Any() const { return blocks + curves + dimensions + solids != 0; }
};
// As the store holds them after reading, before anything is converted.
TNotRedrawable NotRedrawable(const TJGdata& jg);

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
