// The conversion: which order entries of points and markers are emptied and which circles are
// appended in their place.
#include "app/Conversion.h"

#include <algorithm>
#include <vector>

namespace k802 {

namespace {

// Empties the order entries of kind `kind` that name elements 0..count-1, the first entry for
// each element only, in one pass over the order list (a scan per element would make a large
// selection quadratic). Entries naming no element of the array are left alone.
void EmptyOrderEntries(TJGdata& jg, int kind, int count) {
    std::vector<bool> done(static_cast<size_t>(count), false);
    const int n = std::min(jg.EntN, static_cast<int>(jg.EntNo.size()));
    for (int j = 0; j < n; ++j) {
        TJwwEntNo& e = jg.EntNo[static_cast<size_t>(j)];
        if (e.yn != kind || e.no < 0 || e.no >= count) continue;
        if (done[static_cast<size_t>(e.no)]) continue;
        done[static_cast<size_t>(e.no)] = true;
        e.yn = EntKindNone;
    }
}

// Replaces the first count objects of `sources` (points or markers) by circles appended at the
// end of the circle array and the order list, which then end exactly at their new counts.
// The arrays are lengthened before anything else changes, so that memory running out there
// leaves the store as it was.
template <class TSource>
void AppendCircles(TJGdata& jg, int kind, const std::vector<TSource>& sources, int count,
                   int lineType, int width, double radius) {
    count = std::min(count, static_cast<int>(sources.size()));
    if (count <= 0) return;
    const int c0 = jg.EntCircN, o0 = jg.EntN;
    jg.EntCirc.resize(static_cast<size_t>(c0) + static_cast<size_t>(count));
    jg.EntNo.resize(static_cast<size_t>(o0) + static_cast<size_t>(count));
    EmptyOrderEntries(jg, kind, count);
    jg.EntCircN += count;
    jg.EntN += count;
    for (int i = 0; i < count; ++i) {
        const TSource& s = sources[static_cast<size_t>(i)];
        TJwwEntCircle& c = jg.EntCirc[static_cast<size_t>(c0 + i)];
        TJGdata::CopyEntAttr(c.att, s.att);
        c.att.Ltp = lineType;
        c.att.Wid = width;
        c.cx = s.px;
        c.cy = s.py;
        c.cr = radius;
        jg.EntNo[static_cast<size_t>(o0 + i)] = TJwwEntNo{EntKindCircle, c0 + i};
    }
}

} // namespace

TNotRedrawable NotRedrawable(const TJGdata& jg) {
    TNotRedrawable kept;
    kept.blocks = jg.EntBlkN;
    kept.dimensions = jg.EntDimN;
    kept.solids = jg.EntSld2N + jg.EntSld3N + jg.EntSld4N + jg.EntSldCN + jg.EntSldEN +
                  jg.EntSldON + jg.EntSldGN;
    std::vector<int> curves;
    for (int i = 0; i < std::min(jg.EntLineN, static_cast<int>(jg.EntLine.size())); ++i)
        if (const int c = jg.EntLine[static_cast<size_t>(i)].CrvNo; c > 0) curves.push_back(c);
    std::sort(curves.begin(), curves.end());
    kept.curves = static_cast<int>(std::unique(curves.begin(), curves.end()) - curves.begin());
    return kept;
}

bool HasObjectsToConvert(const TJGdata& jg, bool points, bool markers) {
    return (points && jg.EntPntN > 0) || (markers && jg.EntMarkN > 0);
}

void ConvertPoints(TJGdata& jg, int lineType, int width, double radius) {
    AppendCircles(jg, EntKindPoint, jg.EntPnt, jg.EntPntN, lineType, width, radius);
}

void ConvertMarkers(TJGdata& jg, int lineType, int width, double radius) {
    AppendCircles(jg, EntKindMark, jg.EntMark, jg.EntMarkN, lineType, width, radius);
}

} // namespace k802
