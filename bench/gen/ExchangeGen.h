// Large exchange files for the benchmarks, shaped like what Jw_cad writes for a busy floor plan:
// a header, then entities in mixed order with attribute records every few of them and texts with
// Japanese strings; as k802.bat has it hand over (in paper millimetres, without block insertions,
// curves, dimensions and solids), or with every kind the store holds.
#pragma once

#include <cstdint>
#include <string>

namespace k802 {

struct TExchangeGenOptions {
    int entities = 1000; // entity records in all (a dimension counts once, a curve's lines each)
    int points = 0;      // of them, points ("pt x y")
    int markers = 0;     // of them, point markers ("pt x y size angle code")
    bool utf8 = false;   // UTF-8 with its signature; otherwise CP932 without one, as Jw_cad writes
    // Every kind: block insertions, curves, dimensions and solids too, and the file name and
    // layer names k802.bat does not ask for. Otherwise what the host hands over under k802.bat,
    // which k802 converts: "hq" first and "bz", the kinds it leaves out made lines, circles,
    // arcs and texts instead.
    bool allKinds = false;
    std::uint64_t seed = 802;
};

// The bytes of the file, every line ended by CR LF. The same options give the same bytes. Points
// and markers beyond the entity count are cut to fit it.
std::string GenerateExchange(const TExchangeGenOptions& options);

} // namespace k802
