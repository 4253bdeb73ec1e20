// The text of a dimension without one: the measured length of its line. The appender that stores
// a dimension and the command that sends one give the same text, here and in the Windows build
// (these run under Wine too), on lengths that lie a hair's breadth from a half of the last digit.
#include "support/TextPrint.h"
#include "support/WriterLines.h"

#include "exchange/JwwGaibu.h"

#include <gtest/gtest.h>

#include <string>

namespace k802 {
namespace {

using test::BufferLines;
using test::Utf8;

TEST(MeasuredLength, StoredAndSentAlike) {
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

} // namespace
} // namespace k802
