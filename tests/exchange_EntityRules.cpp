// The entity rules of exchange/EntityRules.h. A table of a rule that has callers runs against the
// rule and against each caller: the appender that stores, the command that sends, the reader that
// reads, so that none of them can drift from the rule.
#include "exchange/EntityRules.h"
#include "exchange/JwwGaibu.h"
#include "support/ReaderTest.h"
#include "support/TextPrint.h"
#include "support/WriterLines.h"
#include "util/MyFunc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace k802 {
namespace {

using test::BufferLines;
using test::ParseLines;
using test::Utf8;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The one solid a store holds: its kind, its corners (x and y in turn) and its RGB value; kind 0
// when the store holds nothing.
struct TStoredSolid {
    int kind = 0;
    std::vector<double> corners;
    int color = -1;
};

TStoredSolid OnlySolid(const TJGdata& g) {
    if (g.EntN != 1) return {};
    switch (g.EntNo[0].yn) {
    case EntKindSolid2: {
        const TJwwEntSld2& s = g.EntSld2[0];
        return {EntKindSolid2, {s.x1, s.y1, s.x2, s.y2}, s.Color};
    }
    case EntKindSolid3: {
        const TJwwEntSld3& s = g.EntSld3[0];
        return {EntKindSolid3, {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3}, s.Color};
    }
    case EntKindSolid4: {
        const TJwwEntSld4& s = g.EntSld4[0];
        return {EntKindSolid4, {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4}, s.Color};
    }
    default: return {g.EntNo[0].yn, {}, -1};
    }
}

// The kind of solid that keeps this many coordinates; 0 for none.
int SolidKind(std::size_t coordinates) {
    return coordinates == 0 ? 0 : EntKindSolid2 + static_cast<int>(coordinates / 2) - 2;
}

// The "sl" line that sends these corners, nothing for none.
std::vector<std::string> SolidLines(const std::vector<double>& corners) {
    if (corners.empty()) return {};
    std::string line = "sl";
    for (const double v : corners) line += ' ' + Utf8(FloatToText(v));
    return {line};
}

TEST(FoldSolid4, TheRuleTheAppenderAndTheWriterKeepTheSameCorners) {
    struct Row {
        const char* what;
        double p[8];
        std::vector<double> kept; // the corners kept, x and y in turn
    };
    const Row rows[] = {
        {"four corners", {0, 0, 1, 0, 1, 1, 0, 1}, {0, 0, 1, 0, 1, 1, 0, 1}},
        {"four corners, a larger square", {0, 0, 2, 0, 2, 2, 0, 2}, {0, 0, 2, 0, 2, 2, 0, 2}},
        {"P1 = P2: P1 P3 P4", {0, 0, 0, 0, 1, 1, 0, 1}, {0, 0, 1, 1, 0, 1}},
        {"P1 = P2: P1 P3 P4, another triangle", {0, 0, 0, 0, 1, 0, 1, 1}, {0, 0, 1, 0, 1, 1}},
        {"P1 = P3: nothing", {0, 0, 1, 0, 0, 0, 0, 1}, {}},
        {"P1 = P3: nothing, another P4", {0, 0, 1, 0, 0, 0, 1, 1}, {}},
        {"P1 = P4: P1 P2 P3", {0, 0, 1, 0, 1, 1, 0, 0}, {0, 0, 1, 0, 1, 1}},
        {"P2 = P3: P1 P2 P4", {0, 0, 1, 0, 1, 0, 0, 1}, {0, 0, 1, 0, 0, 1}},
        {"P2 = P3: P1 P2 P4, another triangle", {0, 0, 1, 0, 1, 0, 1, 1}, {0, 0, 1, 0, 1, 1}},
        {"P2 = P4: nothing", {0, 0, 1, 0, 1, 1, 1, 0}, {}},
        {"P3 = P4: P1 P2 P3", {0, 0, 1, 0, 1, 1, 1, 1}, {0, 0, 1, 0, 1, 1}},
        // The triangle that is left goes by the three-corner rule.
        {"P1 = P2 = P3: the triangle left has no area", {0, 0, 0, 0, 0, 0, 0, 1}, {}},
        {"P1 = P2 and P3 = P4: the triangle left has no area", {0, 0, 0, 0, 1, 1, 1, 1}, {}},
        // Corners coincide when both coordinates differ by less than 1e-10.
        {"P1 = P2 within the tolerance", {0, 0, 1e-11, 0, 1, 1, 0, 1}, {0, 0, 1, 1, 0, 1}},
        {"P2 = P3 within the tolerance", {0, 0, 1, 0, 1 + 5e-11, 0, 1, 1}, {0, 0, 1, 0, 1, 1}},
        {"1e-10 apart is apart", {0, 0, 1e-10, 0, 1, 1, 0, 1}, {0, 0, 1e-10, 0, 1, 1, 0, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const double* p = r.p;
        const TSolidCorners c = FoldSolid4(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        const std::span<const double> kept = c.Coordinates();
        EXPECT_EQ(std::vector<double>(kept.begin(), kept.end()), r.kept);
        EXPECT_EQ(DrawsSolid4(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]), !r.kept.empty());

        // Folded to three corners, the appender stores a three-corner solid.
        TJGdata stored;
        stored.A_Solid4(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        EXPECT_EQ(stored.EntN, r.kept.empty() ? 0 : 1);
        const TStoredSolid s = OnlySolid(stored);
        EXPECT_EQ(s.kind, SolidKind(r.kept.size()));
        EXPECT_EQ(s.corners, r.kept);

        TJGdata sent;
        sent.S_Solid4(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
        EXPECT_EQ(BufferLines(sent), SolidLines(r.kept));
    }
}

// The reader merges the corners of an "sl" line that coincide to within 1e-12, finer than the
// store's tolerance; the rule decides which corners stay, the reader what kind of solid that is.
TEST(ReadSolidCorners, TheRuleAndTheReaderMergeTheSameCorners) {
    struct Row {
        std::u16string_view line;
        int kind;
        std::vector<double> corners;
    };
    const Row rows[] = {
        {u"sl 1 2 3 4", EntKindSolid2, {1, 2, 3, 4}},
        // three corners
        {u"sl 0 0 0 0 5 6", EntKindSolid2, {0, 0, 5, 6}},
        {u"sl 0 0 5 6 5 6", EntKindSolid2, {0, 0, 5, 6}},
        {u"sl 0 0 5 6 0 0", EntKindSolid3, {0, 0, 5, 6, 0, 0}}, // P1 = P3 alone is no rule
        {u"sl 0 0 1e-12 -1e-12 5 6", EntKindSolid2, {0, 0, 5, 6}},
        {u"sl 0 0 2e-12 0 5 6", EntKindSolid3, {0, 0, 2e-12, 0, 5, 6}},
        // four corners, one row per rule
        {u"sl 1 1 1 1 1 1 1 1", EntKindSolid2, {1, 1, 1, 1}},
        {u"sl 0 0 1 1 1 1 1 1", EntKindSolid2, {0, 0, 1, 1}},
        {u"sl 0 0 0 0 1 1 1 1", EntKindSolid2, {0, 0, 1, 1}},
        {u"sl 0 0 1 0 1 1 1 0", EntKindSolid3, {0, 0, 1, 0, 1, 1}},
        {u"sl 0 0 1 0 1 1 0 0", EntKindSolid3, {0, 0, 1, 0, 1, 1}},
        {u"sl 0 0 1 0 0 0 2 2", EntKindSolid3, {0, 0, 1, 0, 2, 2}},
        {u"sl 0 0 1 0 1 0 2 2", EntKindSolid3, {0, 0, 1, 0, 2, 2}}, // P2 = P3, P4 apart
        {u"sl 0 0 0 0 1 0 2 2", EntKindSolid3, {0, 0, 1, 0, 2, 2}},
        {u"sl 0 0 1 0 1 1 0 1", EntKindSolid4, {0, 0, 1, 0, 1, 1, 0, 1}},
        {u"sl 0 0 1 0 1 1 0 1 9 9", EntKindSolid4, {0, 0, 1, 0, 1, 1, 0, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(Utf8(r.line));
        TJGdata g;
        ParseLines(g, {u"lc10 123", r.line});
        const TStoredSolid s = OnlySolid(g);
        EXPECT_EQ(s.kind, r.kind);
        EXPECT_EQ(s.corners, r.corners);
        EXPECT_EQ(s.color, 123);

        // The rule on the line's first three or four corners, as the reader hands them over.
        std::vector<double> numbers;
        for (std::u16string_view rest = r.line.substr(3); !rest.empty();) {
            const std::size_t blank = std::min(rest.find(u' '), rest.size());
            numbers.push_back(TextToFloat(rest.substr(0, blank)));
            rest.remove_prefix(std::min(blank + 1, rest.size()));
        }
        const int n = std::min(static_cast<int>(numbers.size() / 2), 4);
        if (n < 3) continue;
        double x[4] = {}, y[4] = {};
        for (int k = 0; k < n; ++k) {
            x[k] = numbers[static_cast<std::size_t>(2 * k)];
            y[k] = numbers[static_cast<std::size_t>(2 * k + 1)];
        }
        const TCorners keep = ReadSolidCorners(x, y, n);
        std::vector<double> kept;
        for (int j = 0; j < keep.n; ++j) {
            const int k = keep.at[static_cast<std::size_t>(j)];
            kept.insert(kept.end(), {x[k], y[k]});
        }
        EXPECT_EQ(kept, r.corners);
    }
}

// The text of a dimension without one: the measured length of its line. The appender that stores
// a dimension and the command that sends one give the rule's text, here and in the Windows build
// (these run under Wine too), on lengths that lie a hair's breadth from a half of the last digit.
TEST(MeasuredLengthText, TheRuleTheAppenderAndTheWriterGiveTheSameText) {
    struct Row {
        double x1, y1, x2, y2;
        const char* text; // worked out exactly, by hand or by rational arithmetic
    };
    const Row rows[] = {
        {0, 0, 3, 4, "5"},
        {0, 0, 100, 0, "100"},
        // The double nearest 0.28138727105 lies just below the half: in double arithmetic the
        // quotient by 1e-10 rounds up to the half and the length would read 0.2813872711.
        {0, 0, 0.28138727105, 0, "0.281387271"},
        {0, 0, 1.5e-10, 0, "1E-10"},
        {0, 0, 2.5e-10, 0, "3E-10"},
        {0, 0, 0, -0.00000000015, "1E-10"},
        // Oblique lines whose length is a half of the last digit give or take an ulp.
        {1.25, -3.5, 8.657407340750002, 6.376543121000001, "12.3456789013"},
        {1.25, -3.5, 5.9983380389423075, 7.896011293461539, "12.3456789013"},
        {1.25, -3.5, 61.25000000002999, 76.50000000003999, "100"},
        {1.25, -3.5, 39.711538461557694, 88.80769230773846, "100.0000000001"},
        {1.25, -3.5, 2.88096909707, -1.32537453724, "2.7182818284"},
        {1.25, -3.5, 2.2954930109423075, -0.9908167737384619, "2.7182818284"},
        {1.25, -3.5, 1.6742640687119001, -2.9343145750508, "0.7071067812"},
        {1.25, -3.5, 1.25000000075, -3.499999999, "1.3E-9"},
        {1.25, -3.5, 582.2231247639529, 1085.8246089324116, "1234.5678901234"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(Utf8(MeasuredLengthText(r.x1, r.y1, r.x2, r.y2)), r.text);

        TJGdata stored;
        stored.A_Dim(r.x1, r.y1, r.x2, r.y2, 0, 0, 1, 0, u"");
        ASSERT_EQ(stored.EntDimN, 1);
        EXPECT_EQ(Utf8(stored.EntDim[0].txt.st), r.text);

        TJGdata sent;
        sent.S_Dim(r.x1, r.y1, r.x2, r.y2, 0, 0, 1, 0, u" ");
        const std::vector<std::string> lines = BufferLines(sent);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2], std::string("cs 0 0 1 0 \"") + r.text);
    }
}

// Two corners are one for the store when both coordinates differ by less than 1e-10, and for the
// reader's merge of an "sl" line's corners when they differ by at most 1e-12.
TEST(Coincide, TheStoresToleranceAndTheReadersFinerOne) {
    struct Row {
        double d;
        bool coincide, solidCorners;
    };
    const Row rows[] = {
        {0, true, true},        {1e-12, true, true},   {std::nextafter(1e-12, 1.0), true, false},
        {9.9e-11, true, false}, {1e-10, false, false}, {-1e-10, false, false},
        {kNaN, false, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Coincide(0, 0, r.d, 0), r.coincide) << r.d;
        EXPECT_EQ(Coincide(0, 0, 0, r.d), r.coincide) << r.d;
        EXPECT_EQ(SolidCornersCoincide(0, 0, r.d, 0), r.solidCorners) << r.d;
        EXPECT_EQ(SolidCornersCoincide(0, 0, 0, r.d), r.solidCorners) << r.d;
    }
}

// Where the appender's rule and the writer's differ: the appender refuses only what it can see is
// degenerate, keeping a NaN for its caller to inspect, while the writer draws only what it can
// see is not.
TEST(StoresAndDraws, TheAppenderKeepsWhatTheWriterLeavesOut) {
    struct RadiusRow {
        double r;
        bool stores, draws;
    };
    const RadiusRow radii[] = {
        {1, true, true},
        {std::nextafter(1e-10, 1.0), true, true},
        {1e-10, false, false},
        {0, false, false},
        {-1, false, false},
        {kNaN, true, false},
        {std::numeric_limits<double>::infinity(), true, true},
    };
    for (const RadiusRow& r : radii) {
        EXPECT_EQ(StoresRadius(r.r), r.stores) << r.r;
        EXPECT_EQ(DrawsCircle(r.r), r.draws) << r.r;
    }

    struct FlatnessRow {
        double h, stored;
        bool drawn;
    };
    const FlatnessRow flatnesses[] = {
        {0.5, 0.5, true},     {-0.5, -0.5, true},
        {2e-10, 2e-10, true}, {1e-10, 1, false}, // an arc of no flatness is stored round
        {-1e-10, 1, false},   {0, 1, false},
    };
    for (const FlatnessRow& r : flatnesses) {
        EXPECT_EQ(StoredFlatness(r.h), r.stored) << r.h;
        EXPECT_EQ(DrawsArc(1, r.h), r.drawn) << r.h;
        EXPECT_EQ(StoresRound(1, r.h), r.drawn) << r.h;
    }
    EXPECT_TRUE(std::isnan(StoredFlatness(kNaN)));
    EXPECT_FALSE(DrawsArc(1, kNaN));
    EXPECT_TRUE(StoresRound(1, kNaN));

    struct RingRow {
        double ri;
        bool stores, draws;
    };
    const RingRow rings[] =
        {
            {1, true, true},           {2 - 2e-10, true, true},
            {2 - 1e-10, false, false}, // within the tolerance of the outer radius
            {2, false, false},         {3, false, false},
            {1e-10, false, false},     {0, false, false},
            {kNaN, true, false},
        };
    for (const RingRow& r : rings) {
        EXPECT_EQ(StoresRing(2, 1, r.ri), r.stores) << r.ri;
        EXPECT_EQ(DrawsRing(2, 1, r.ri), r.draws) << r.ri;
    }
}

} // namespace
} // namespace k802
