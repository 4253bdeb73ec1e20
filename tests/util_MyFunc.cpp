// The helpers of MyFunc.cpp: Booleans, rounding, text slicing and character classes. The number
// texts have the files of their own homes, util_NumberRead.cpp and util_NumberWrite.cpp.
#include "util/MyFunc.h"

#include "support/TextPrint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace k802 {
namespace {

using test::Utf8;

using std::literals::string_view_literals::operator""sv;

// The table expects the true words to match whole, with ASCII case ignored ("Tru", "tR") and
// shortened forms of "true" accepted, while a leading or trailing space, a NUL or full-width
// letters make the text false.
TEST(TextToBool, TrueWordsOnlyAsTheyStand) {
    struct Row {
        std::u16string_view text;
        bool value;
    };
    const Row rows[] = {
        {u"true", true},
        {u"t", true},
        {u"Tru", true},
        {u"tR", true},
        {u"on", true},
        {u"1", true},
        {u"\uFF11", true},
        {u"\u25CB", true},
        {u"\u771F", true},
        {u"\u6B63", true},
        {u"TRUE ", false},
        {u" 1", false},
        {u"YES", false},
        {u"0", false},
        {u"2", false},
        {u"", false},
        {u"TRUEE", false},                    // longer than every true word
        {u"\uFF34\uFF32\uFF35\uFF25", false}, // full-width letters have no place among them
        {u"O", false},
        {u"1\u0000"sv, false}, // a NUL is a character like any other
    };
    // Each row is copied through its view's size, so the row written with sv keeps its NUL; built
    // from the bare literal, the view would stop at the NUL and read "1", which is true.
    for (const Row& r : rows)
        EXPECT_EQ(TextToBool(std::u16string(r.text)), r.value) << Utf8(r.text);
    // The two texts must round-trip, and both "1" and "0" already have rows in the table above.
    EXPECT_TRUE(TextToBool(BoolToText(true)));
    EXPECT_FALSE(TextToBool(BoolToText(false)));
    EXPECT_EQ(BoolToText(true), u"1");
    EXPECT_EQ(BoolToText(false), u"0");
}

// Mode 0 cuts toward zero, mode 1 raises away from zero, and mode 2 and any other mode round half
// away from zero. For example, -1.235 at two digits becomes -1.24.
TEST(RoundDigits, CutRaiseAndRound) {
    struct Row {
        int n, mode;
        double x, result;
    };
    const Row rows[] = {
        {2, 2, 1.234, 1.23},   {2, 1, 1.234, 1.24}, {2, 0, -1.239, -1.23},
        {2, 2, -1.235, -1.24}, {0, 1, 1.05, 1},   // raising adds 0.9 of a unit, not a whole one
        {0, 1, 1.2, 2},        {15, 0, 1.5, 1},   // factor 1 beyond 14 digits
        {-1, 2, 2.5, 3},                          // and for a negative count
        {14, 0, 1.5, 1.5},     {1, 7, 0.25, 0.3}, // any other mode rounds half up
        {3, 0, 0.0, 0.0},
    };
    for (const Row& r : rows)
        EXPECT_DOUBLE_EQ(RoundDigits(r.n, r.mode, r.x), r.result)
            << "n " << r.n << " mode " << r.mode << " x " << r.x;
    // Infinity and NaN come back as infinity and NaN.
    EXPECT_TRUE(std::isinf(RoundDigits(2, 2, std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(RoundDigits(2, 2, std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(RoundDigits(14, 2, -1e300), -1e300); // too large to scale: nothing to cut
}

// Positions count UTF-16 code units from 0. A position before the start or past the end gives an
// empty text, never a failure.
TEST(TextSlicing, ZeroBasedAndForgiving) {
    EXPECT_EQ(TextLength(u""), 0);
    EXPECT_EQ(TextLength(u"a\U0001F600"), 3); // code units, not characters
    EXPECT_EQ(CharAt(u"abc", 0), u"a");
    EXPECT_EQ(CharAt(u"abc", 2), u"c");
    // Index 1 of a surrogate pair is its low surrogate on its own.
    EXPECT_EQ(CharAt(u"\U0001F600", 1), std::u16string(1, u'\xDE00'));
    EXPECT_EQ(CharAt(u"abc", 3), u"");
    EXPECT_EQ(CharAt(u"abc", -1), u"");

    struct PosRow {
        std::u16string_view t, s;
        int pos;
    };
    // Each row finds t in s. An empty t finds nothing, so the result is -1. The match is
    // case-sensitive, and "aa" in "baaa" reports the first match, at 1.
    const PosRow positions[] = {
        {u"lg", u"lgn3", 0}, {u"=", u"file=a", 4}, {u"x", u"", -1},  {u"", u"abc", -1},
        {u"", u"", -1},      {u"aa", u"baaa", 1},  {u"A", u"a", -1}, {u"abcd", u"abc", -1},
    };
    for (const PosRow& r : positions)
        EXPECT_EQ(TextPos(std::u16string(r.t), std::u16string(r.s)), r.pos)
            << Utf8(r.t) << " in " << Utf8(r.s);

    struct FromRow {
        std::u16string_view s;
        int i;
        std::u16string_view result;
    };
    const FromRow froms[] = {
        {u"file=a", 5, u"a"}, {u"file=a", 0, u"file=a"}, {u"file=a", -3, u"file=a"},
        {u"file=a", 6, u""},  {u"file=a", 100, u""},     {u"", 0, u""},
    };
    for (const FromRow& r : froms)
        EXPECT_EQ(TextFrom(std::u16string(r.s), r.i), r.result) << Utf8(r.s) << " from " << r.i;

    struct MidRow {
        std::u16string_view s;
        int i, n;
        std::u16string_view result;
    };
    // A start before 0 is clamped but n is not shortened, and a count of 2147483647 must not wrap:
    // from 5 it still gives "f".
    const MidRow mids[] = {
        {u"abcdef", 2, 3, u"cde"},
        {u"abcdef", -2, 3, u"abc"}, // still up to n units, counted from the start
        {u"abcdef", 4, 10, u"ef"},
        {u"abcdef", 6, 1, u""},
        {u"abcdef", 0, 0, u""},
        {u"abcdef", 1, -1, u""},
        {u"abcdef", -100, 2147483647, u"abcdef"},
        {u"abcdef", 5, 2147483647, u"f"},
    };
    for (const MidRow& r : mids)
        EXPECT_EQ(TextMid(std::u16string(r.s), r.i, r.n), r.result)
            << Utf8(r.s) << " " << r.i << " " << r.n;
}

// The tests expect the ideographic space, the space and every control below U+0020, the NUL
// included, to be dropped. A no-break space and a surrogate pair are kept.
TEST(RemoveBlanks, BlanksIdeographicSpacesAndControls) {
    EXPECT_EQ(RemoveBlanks(u"a\u3000b c\td"), u"abcd");
    EXPECT_EQ(RemoveBlanks(u"\r\n\x01 x\x1F\x7F"), u"x\x7F"); // DEL is not below U+0020
    EXPECT_EQ(RemoveBlanks(std::u16string(u"a\0b", 3)), u"ab");
    EXPECT_EQ(RemoveBlanks(u"\u00A0\U0001F600"), u"\u00A0\U0001F600");
    EXPECT_EQ(RemoveBlanks(u""), u"");
}

TEST(IsHankaku, PrintableAsciiAndHalfWidthKatakana) {
    struct Row {
        std::u16string_view s;
        bool hankaku;
    };
    // Half-width katakana run from U+FF61 to U+FF9F. Both neighbours, U+FF60 and U+FFA0, must be
    // rejected.
    const Row rows[] = {
        {u" ", true},       {u"~", true},       {u"A", true},       {u"\uFF71", true},
        {u"\uFF61", true},  {u"\uFF9F", true},  {u"\x7F", false},   {u"\t", false},
        {u"", false},       {u"\u30A2", false}, {u"\uFF60", false}, {u"\uFFA0", false},
        {u"ab", true},  // a longer text sorts by its first unit
        {u"~a", false}, // ... and lies past "~"
        {u"\u3042", false},
    };
    for (const Row& r : rows) EXPECT_EQ(IsHankaku(std::u16string(r.s)), r.hankaku) << Utf8(r.s);
}

// Only the first unit is looked at. A unit from D800 to DBFF gives 1, one from DC00 to DFFF gives
// 2, and anything else, the empty text included, gives 0.
TEST(SurrogateKind, FirstUnitOnly) {
    EXPECT_EQ(SurrogateKind(u"\U0001F600"), 1);
    EXPECT_EQ(SurrogateKind(std::u16string(1, u'\xDBFF')), 1);
    EXPECT_EQ(SurrogateKind(std::u16string(1, u'\xDC00')), 2);
    EXPECT_EQ(SurrogateKind(std::u16string(1, u'\xDFFF')), 2);
    EXPECT_EQ(SurrogateKind(u"\uD7FF"), 0);
    EXPECT_EQ(SurrogateKind(u"\uE000"), 0);
    EXPECT_EQ(SurrogateKind(u"a\U0001F600"), 0);
    EXPECT_EQ(SurrogateKind(u""), 0);
}

// Red takes the lowest byte, green the next and blue the third, so (1, 2, 3) gives 0x030201. A red
// of 256 carries into the green byte.
TEST(MakeRGB, RedLowest) {
    EXPECT_EQ(MakeRGB(0, 0, 0), 0);
    EXPECT_EQ(MakeRGB(255, 0, 0), 0x0000FF);
    EXPECT_EQ(MakeRGB(0, 255, 0), 0x00FF00);
    EXPECT_EQ(MakeRGB(0, 0, 255), 0xFF0000);
    EXPECT_EQ(MakeRGB(1, 2, 3), 0x030201);
    EXPECT_EQ(MakeRGB(256, 0, 0), 0x000100); // not masked
}

} // namespace
} // namespace k802
