// Re-emission of the whole store: S_EntAll with its overrides, attribute sources and the stop
// stop, and S_EntAllp with its polyline blocks.
#include "support/WriterLines.h"

#include "exchange/EntityRules.h"
#include "exchange/JwwGaibu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace k802 {
namespace {

using test::Attr;
using test::BufferLines;
using test::Put;
using test::PutCircle;
using test::PutLine;
using test::U;
using Lines = std::vector<std::string>;

// Each test starts from a writer after S_Init, so the first attribute of each kind is written even
// at its starting value.
class WriterEntAll : public ::testing::Test {
protected:
    void SetUp() override { jg.S_Init(); }

    // The stop test says stop from the n-th poll on (n counted from 1); polls counts every poll.
    void StopFromPoll(int n) {
        // polls counts every call to StopTest. With n equal to 1 the very first poll stops; with n
        // equal to 3 the first two polls pass.
        jg.StopTest = [this, n] { return ++polls >= n; };
    }

    TJGdata jg;
    int polls = 0;
};

// Builds a text entry from no, cn, mw, mh, md, cc, fo and st in that order; its position and
// direction are fixed.
TJwwEntText Text(const TJwwEntAttr& at, int no, int cn, double mw, double mh, double md, int cc,
                 const std::u16string& fo, const std::u16string& st) {
    TJwwEntText t;
    t.att = at;
    t.no = no;
    t.cn = cn;
    t.mw = mw;
    t.mh = mh;
    t.md = md;
    t.cc = cc;
    t.fo = fo;
    t.st = st;
    // x1, y1 are written as the position and x2, y2 as the direction, so every text here prints 1
    // 2 1 0 after its keyword.
    t.x1 = 1;
    t.y1 = 2;
    t.x2 = 1;
    t.y2 = 0;
    return t;
}

// The second point is (1, 1). The expected lines, sl 0 0 1 1, show the first point at the origin.
TJwwEntSld2 Solid2(const TJwwEntAttr& at, int color) {
    TJwwEntSld2 s;
    s.att = at;
    s.Color = color;
    s.x2 = 1;
    s.y2 = 1;
    return s;
}

TJwwEntPnt Point(const TJwwEntAttr& at, double x, double y) {
    TJwwEntPnt p;
    p.att = at;
    p.px = x;
    p.py = y;
    return p;
}

// With nothing stored, only the closing group and layer are written, taken from CurLGrp and
// CurLay. These are 0 and 0 by default, and 2 and 11 (written B) for the second writer, where
// Zusun also puts bz in front.
TEST_F(WriterEntAll, EmptyStoreWritesTheClosingLayerOnly) {
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(BufferLines(jg), (Lines{"lg0", "ly0"}));

    TJGdata other;
    other.CurLGrp = 2;
    other.CurLay = 11;
    other.Zusun = true;
    other.S_Init();
    other.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(BufferLines(other), (Lines{"bz", "lg2", "lyB"}));
}

// None of these entries writes a line: a block, an order entry set to EntKindNone, and order
// entries of kind 99, of kind -1, or pointing at circle 7 while only one circle is stored.
TEST_F(WriterEntAll, BlocksAndTakenOutEntriesWriteNothing) {
    TJwwEntBlk b;
    b.att = Attr(4, 4, 4);
    b.nam = u"B";
    Put(jg, EntKindBlock, jg.EntBlkN, jg.EntBlk, b);
    PutCircle(jg, Attr(5, 5, 5), 0, 0, 1);
    jg.EntNo[1].yn = EntKindNone;
    jg.SetEntNo(99, 0); // no such kind
    jg.SetEntNo(-1, 0);
    jg.SetEntNo(EntKindCircle, 7); // no such circle
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(BufferLines(jg), (Lines{"lg0", "ly0"}));
}

TEST_F(WriterEntAll, AttributeLinesOnlyWhereTheyChange) {
    // Zusun adds bz after the lines already buffered, not at the start of the buffer.
    jg.Zusun = true;
    jg.SendMem(u"hd");
    // Attr takes group, layer, colour, line type, width and attribute bits in that order, as the
    // expected lines show: Attr(1, 3, 2, 5) gives lg1, ly3, lc2 and lt5.
    PutLine(jg, Attr(0, 0, 1), 0, 0, 1, 0);
    PutLine(jg, Attr(0, 0, 1), 1, 0, 2, 0);
    // Bits 1 give z1 before each of these two lines, since attribute bits are written on every
    // call. The other attributes are unchanged and write nothing.
    PutLine(jg, Attr(0, 0, 1, 1, 0, 1), 2, 0, 3, 0);
    PutLine(jg, Attr(0, 0, 1, 1, 0, 1), 3, 0, 4, 0);
    PutCircle(jg, Attr(1, 3, 2, 5), 0, 0, 2);
    PutCircle(jg, Attr(1, 3, 2, 5), 0, 0, 0); // degenerate: its attribute lines still come
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(BufferLines(jg),
              (Lines{"hd", "bz", "lg0", "ly0", "lc1", "lt1", "0 0 1 0", "1 0 2 0", "z1", "2 0 3 0",
                     "z1", "3 0 4 0", "lg1", "ly3", "lc2", "lt5", "ci 0 0 2", "lg0", "ly0"}));
}

TEST_F(WriterEntAll, LayerOverrides) {
    struct Case {
        int a1, a2;
        Lines lines;
    };
    // An override outside 0..15 acts like -1, so 20 and 16 give the same lines as -1. With 0 and
    // 15 every entry is written in group 0, layer F. The closing group 0 is then unchanged, so
    // only ly0 is written.
    const Case cases[] = {
        {-1, -1, {"lg5", "ly6", "lc1", "lt1", "0 0 1 0", "lg2", "ly0", "1 1 2 2", "lg0", "ly0"}},
        {20, 16, {"lg5", "ly6", "lc1", "lt1", "0 0 1 0", "lg2", "ly0", "1 1 2 2", "lg0", "ly0"}},
        {0, 15, {"lg0", "lyF", "lc1", "lt1", "0 0 1 0", "1 1 2 2", "ly0"}},
    };
    for (const Case& c : cases) {
        TJGdata g;
        g.S_Init();
        PutLine(g, Attr(5, 6, 1), 0, 0, 1, 0);
        PutLine(g, Attr(2, 0, 1), 1, 1, 2, 2);
        g.S_EntAll(c.a1, c.a2, -1, -1, -1, -1, -1, 0);
        EXPECT_EQ(BufferLines(g), c.lines) << c.a1 << " " << c.a2;
    }
}

// Colour override 10 writes a plain lc10 for the line. For the solid it writes lc10 with the last
// argument, 255. For the point it writes pn10.
TEST_F(WriterEntAll, ColourTenWithSolidColour) {
    PutLine(jg, Attr(0, 0, 3), 0, 0, 1, 0);
    Put(jg, EntKindSolid2, jg.EntSld2N, jg.EntSld2, Solid2(Attr(0, 0, 4), 77));
    Put(jg, EntKindPoint, jg.EntPntN, jg.EntPnt, Point(Attr(0, 0, 5), 3, 4));
    jg.S_EntAll(-1, -1, 10, -1, -1, -1, -1, 255);
    EXPECT_EQ(BufferLines(jg), (Lines{"lg0", "ly0", "lc10", "lt1", "0 0 1 0", "lc10 255",
                                      "sl 0 0 1 1", "pn10", "pt 3 4"}));
}

TEST_F(WriterEntAll, SolidColourSources) {
    // Own colour 10: the solid's RGB value; another own colour: a plain line colour; an
    // override other than 10: that line colour.
    Put(jg, EntKindSolid2, jg.EntSld2N, jg.EntSld2, Solid2(Attr(0, 0, 10), 77));
    // The second solid's own colour, 6, is written as a plain lc6 without its 88.
    Put(jg, EntKindSolid2, jg.EntSld2N, jg.EntSld2, Solid2(Attr(0, 0, 6), 88));
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(BufferLines(jg), (Lines{"lg0", "ly0", "lc10 77", "sl 0 0 1 1", "lc6", "sl 0 0 1 1"}));

    TJGdata g;
    g.S_Init();
    Put(g, EntKindSolid2, g.EntSld2N, g.EntSld2, Solid2(Attr(0, 0, 10), 77));
    // With override 4 the solid takes line colour 4, and neither its 77 nor the last argument 99
    // is written.
    g.S_EntAll(-1, -1, 4, -1, -1, -1, -1, 99);
    EXPECT_EQ(BufferLines(g), (Lines{"lg0", "ly0", "lc4", "sl 0 0 1 1"}));
}

TEST_F(WriterEntAll, WidthOnlyForTheKindsThatHaveOne) {
    struct Case {
        int a5;
        Lines lines;
    };
    // With a5 set to -1, the line and the two-point solid each send their own width, lw3 and then
    // lw4, while the three-point solid sends none. 40000 is out of range, so lw0 is written once
    // and then suppressed.
    const Case cases[] = {
        {-1, {"lg0", "ly0", "lc1", "lt1", "lw3", "0 0 1 0", "lw4", "sl 0 0 1 1", "sl 0 0 1 0 0 1"}},
        {40000, {"lg0", "ly0", "lc1", "lt1", "lw0", "0 0 1 0", "sl 0 0 1 1", "sl 0 0 1 0 0 1"}},
    };
    for (const Case& c : cases) {
        TJGdata g;
        // WidF is set before S_Init, since widths are only written while it is true.
        g.WidF = true;
        g.S_Init();
        PutLine(g, Attr(0, 0, 1, 1, 3), 0, 0, 1, 0);
        Put(g, EntKindSolid2, g.EntSld2N, g.EntSld2, Solid2(Attr(0, 0, 1, 1, 4), 0));
        TJwwEntSld3 s3;
        s3.att = Attr(0, 0, 1, 1, 9); // a three-point solid sends no width
        s3.x2 = 1;
        s3.y3 = 1;
        Put(g, EntKindSolid3, g.EntSld3N, g.EntSld3, s3);
        g.S_EntAll(-1, -1, -1, -1, c.a5, -1, -1, 0);
        EXPECT_EQ(BufferLines(g), c.lines) << c.a5;
    }
}

TEST_F(WriterEntAll, TextColourOverrideForcesStyleZero) {
    Put(jg, EntKindText, jg.EntTextN, jg.EntText,
        Text(Attr(0, 0, 4), 0, 3, 3, 4, 0.5, 1, u"Arial", u"A"));
    // Arguments six and seven override the text. Colour 2 makes the style 0 with the text's own
    // sizes 3, 4 and 0.5, and 5 replaces the text's cc value 1.
    jg.S_EntAll(-1, -1, -1, -1, -1, 2, 5, 0);
    EXPECT_EQ(BufferLines(jg),
              (Lines{"lg0", "ly0", "cn0 3 4 0.5 2", "cc5", "cn\"$Arial", "ch 1 2 1 0 \"A"}));

    TJGdata g;
    g.S_Init();
    Put(g, EntKindText, g.EntTextN, g.EntText,
        Text(Attr(0, 0, 4, 1, 0, 2), 7, 3, 3, 4, 0.5, 1, u"Arial", u"A"));
    // The text writes its style 3, cc 1, its font, bits 2 as z2 and kind 7 as ck, with no lc or lt
    // line.
    g.S_EntAll(-1, -1, 9, 9, -1, -1, -1, 0); // colour and line type do not concern texts
    EXPECT_EQ(BufferLines(g),
              (Lines{"lg0", "ly0", "cn3", "cc1", "cn\"$Arial", "z2", "ck 1 2 1 0 \"A"}));
}

TEST_F(WriterEntAll, DimensionTakesItsAttributesFromThreeBlocks) {
    jg.WidF = true;
    TJwwEntDim d;
    d.att = Attr(1, 2, 9, 9, 9, 4);  // layer and bits from here
    d.lin.att = Attr(7, 7, 4, 2, 5); // line colour, type and width from here
    d.lin.x2 = 100;
    // The text part supplies style 0 with sizes 2.5, 3 and 0, colour 6 from its own Attr, cc 3 and
    // the font. Its blank st makes the dimension show the length 100.
    d.txt = Text(Attr(8, 8, 6), 2, 0, 2.5, 3, 0, 3, u"Arial", u"");
    Put(jg, EntKindDim, jg.EntDimN, jg.EntDim, d);
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(BufferLines(jg),
              (Lines{"lg1", "ly2", "lc4", "lt2", "lw5", "cn0 2.5 3 0 6", "cc3", "cn\"$Arial", "z3",
                     "msg", "0 0 100 0", "cs 1 2 1 0 \"100", "lg0", "ly0"}));
}

TEST_F(WriterEntAll, StopFromTheStartKeepsOnlyTheClosingLayer) {
    jg.SendMem(u"hd");
    for (int i = 0; i < 5; ++i) PutLine(jg, Attr(3, 3, 2), i, 0, i, 1);
    // The poll at entry 0 stops at once. The hd sent before S_EntAll is discarded as well, and
    // only the closing group and layer follow.
    StopFromPoll(1);
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(BufferLines(jg), (Lines{"lg0", "ly0"}));
    EXPECT_EQ(polls, 1);
}

TEST_F(WriterEntAll, StopAtEntryHundred) {
    jg.SendMem(u"hd");
    for (int i = 0; i < 250; ++i) PutLine(jg, Attr(3, 3, 2), i, 0, i, 1);
    StopFromPoll(2);
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    // Entries 0..99 were written and dropped; the memory still holds group 3, so the closing
    // layer group is a change and the layer follows it.
    EXPECT_EQ(BufferLines(jg), (Lines{"lg0", "ly0"}));
    // No poll follows the stop.
    EXPECT_EQ(polls, 2);
}

TEST_F(WriterEntAll, StopTestIsAskedEveryHundredEntries) {
    for (int i = 0; i < 201; ++i) PutLine(jg, Attr(0, 0, 1), i, 0, i, 1);
    // This test never stops; it only counts the polls.
    jg.StopTest = [this] { return ++polls < 0; };
    jg.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(polls, 3); // entries 0, 100, 200
    // lg0, ly0, lc1 and lt1 are the four attribute lines. The closing group and layer are
    // unchanged and add nothing.
    EXPECT_EQ(jg.t_MemN, 4 + 201);
}

// ---------------------------------------------------------------- S_EntAllp

TEST_F(WriterEntAll, PolylinesAfterEverythingElse) {
    // The seventh PutLine argument is the curve number. Curve 0 is a plain line, written in store
    // order with the circle. Curves 1 and 2 are written afterwards, each between pl and #.
    PutLine(jg, Attr(0, 0, 1), 1, 0, 1, 1, 1); // L1
    PutCircle(jg, Attr(0, 0, 1), 0, 0, 5);     // circle
    PutLine(jg, Attr(0, 0, 1), 2, 0, 2, 1, 1); // L2
    PutLine(jg, Attr(0, 0, 1), 3, 0, 3, 1, 0); // L3, no curve
    PutLine(jg, Attr(0, 0, 1), 4, 0, 4, 1, 2); // L4
    jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(BufferLines(jg), (Lines{"lg0", "ly0", "lc1", "lt1", "ci 0 0 5", "3 0 3 1", "pl",
                                      "1 0 1 1", "2 0 2 1", "#", "pl", "4 0 4 1", "#"}));
}

// Curves come out in the order 1, 5, 9 whatever their order in the store, and the lines of one
// curve keep their store order.
TEST_F(WriterEntAll, PolylineBlocksByIncreasingCurveNumber) {
    PutLine(jg, Attr(0, 0, 1), 5, 0, 5, 1, 5);
    PutLine(jg, Attr(0, 0, 1), 1, 0, 1, 1, 1);
    PutLine(jg, Attr(0, 0, 1), 6, 0, 6, 1, 5);
    PutLine(jg, Attr(0, 0, 1), 0, 0, 0, 0, 9); // degenerate: the marks stay
    jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(BufferLines(jg), (Lines{"lg0", "ly0", "lc1", "lt1", "pl", "1 0 1 1", "#", "pl",
                                      "5 0 5 1", "6 0 6 1", "#", "pl", "#"}));
}

// An attribute change between two lines of one curve is written inside the block, just before the
// line it belongs to.
TEST_F(WriterEntAll, AttributeChangeInsideACurve) {
    PutLine(jg, Attr(0, 0, 1), 0, 0, 1, 0, 1);
    PutLine(jg, Attr(0, 0, 5, 1, 0, 1), 1, 0, 2, 0, 1);
    jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(BufferLines(jg),
              (Lines{"lg0", "ly0", "lc1", "lt1", "pl", "0 0 1 0", "lc5", "z1", "1 0 2 0", "#"}));
}

TEST_F(WriterEntAll, StopDuringTheCurvesAbandonsEverything) {
    jg.SendMem(u"hd");
    PutCircle(jg, Attr(4, 0, 1), 0, 0, 5);
    PutLine(jg, Attr(4, 0, 1), 0, 0, 1, 0, 1);
    PutLine(jg, Attr(4, 0, 1), 0, 0, 1, 0, 2);
    StopFromPoll(3); // entry 0, curve 1, then curve 2
    jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    // Even the circle and hd written before the stop are discarded.
    EXPECT_EQ(BufferLines(jg), (Lines{"lg0", "ly0"}));
    EXPECT_EQ(polls, 3);
}

// The re-emission as first described: one pass over the whole order list per curve number and a
// forward search for each line's successor. S_EntAllp groups the curves in one pass instead, and
// must give the same lines.
struct TReference {
    // The writer is held by reference, and the reference writes into it. a1 to a5 are the same
    // overrides as in S_EntAllp.
    TJGdata& g;
    int a1, a2, a3, a4, a5;

    // Resolves an order position through EntNo[pos].no to its line; callers check IsLine first.
    const TJwwEntLine& LineAt(int pos) const {
        return g.EntLine[static_cast<size_t>(g.EntNo[static_cast<size_t>(pos)].no)];
    }
    bool IsLine(int pos) const { return g.EntNo[static_cast<size_t>(pos)].yn == EntKindLine; }

    // Group and layer overrides apply only within 0..15. Colour, line type and width overrides
    // apply only when they are not -1.
    void Common(const TJwwEntAttr& at) {
        g.S_LGrp(a1 >= 0 && a1 <= 15 ? a1 : at.LGrp);
        g.S_Lay(a2 >= 0 && a2 <= 15 ? a2 : at.Lay);
        g.S_Col(a3 == -1 ? at.Col : a3, 0);
        g.S_Ltp(a4 == -1 ? at.Ltp : a4, 0);
        g.S_Wid(a5 == -1 ? at.Wid : a5);
    }
    // s is the curve number of the open pl block, or 0 when none is open. It is passed by
    // reference so that one block can span several calls.
    void Linep(int pos, int next, int& s) {
        const TJwwEntLine& e = LineAt(pos);
        Common(e.att);
        if (e.CrvNo > 0 && e.CrvNo != s) {
            g.S_PLineStart();
            s = e.CrvNo;
        }
        // Attribute bits are sent only for a line that DrawsLine accepts. A degenerate line still
        // writes its group and colour lines, but no z lines.
        if (DrawsLine(e.x1, e.y1, e.x2, e.y2)) g.S_Attr(e.att.Attr);
        g.S_Line(e.x1, e.y1, e.x2, e.y2);
        // When the successor is a line of the same curve, the block stays open. A successor of
        // EntN fails the first test, so the block closes.
        if (next <= g.EntN - 1 && IsLine(next) && s > 0 && LineAt(next).CrvNo == s) return;
        if (s > 0) g.S_PLineEnd();
        s = 0;
    }
    // Lines with curve number 0 or below, and circles, go out first, in store order.
    void Run() {
        for (int i = 0; i < g.EntN; ++i) {
            if (IsLine(i)) {
                if (LineAt(i).CrvNo <= 0) {
                    int s = 0;
                    Linep(i, i + 1, s);
                }
            } else { // circles only in these stores
                const TJwwEntCircle& c =
                    g.EntCirc[static_cast<size_t>(g.EntNo[static_cast<size_t>(i)].no)];
                Common(c.att);
                if (DrawsCircle(c.cr)) g.S_Attr(c.att.Attr);
                g.S_Circle(c.cx, c.cy, c.cr);
            }
        }
        // Curve numbers without lines write nothing, so only the numbers in use are visited.
        std::set<int> curves;
        for (int i = 0; i < g.EntN; ++i)
            if (IsLine(i) && LineAt(i).CrvNo > 0) curves.insert(LineAt(i).CrvNo);
        for (int c : curves) {
            int s = 0;
            for (int i = 0; i < g.EntN; ++i) {
                if (!IsLine(i) || LineAt(i).CrvNo != c) continue;
                // Searches forward for the next line of the same curve; k reaches EntN when there
                // is none.
                int k = i + 1;
                while (k < g.EntN && !(IsLine(k) && LineAt(k).CrvNo == c)) ++k;
                Linep(i, k, s);
            }
        }
        // The closing group and layer come from CurLGrp and CurLay, as in the empty-store test.
        g.S_LGrp(g.CurLGrp);
        g.S_Lay(g.CurLay);
    }
};

TEST(WriterEntAllp, SameLinesAsOnePassPerCurveNumber) {
    // The fixed seed makes every run draw the same rounds, so a failing round can be repeated.
    std::mt19937 rng(802);
    // Repeated values weight the draw: {-1, -1, 0} gives -1 two times in three.
    auto pick = [&](std::initializer_list<int> values) {
        return *(values.begin() + std::uniform_int_distribution<size_t>(0, values.size() - 1)(rng));
    };
    for (int round = 0; round < 300; ++round) {
        TJGdata store;
        store.WidF = round % 2 == 0;
        store.CurLGrp = pick({0, 1});
        // Each round holds up to 60 entries, possibly none.
        const int n = std::uniform_int_distribution<int>(0, 60)(rng);
        // Some rounds use sparse curve numbers, which are grouped by sorting.
        const bool sparse = round % 5 == 0;
        for (int i = 0; i < n; ++i) {
            const TJwwEntAttr at = Attr(pick({0, 1}), pick({0, 2}), pick({1, 5}), pick({1, 2}),
                                        pick({0, 3}), pick({0, 0, 1, 16}));
            const double x = pick({0, 1, 2});
            // One entry in four is a circle, of radius 0 or 1.
            if (pick({0, 1, 1, 1}) == 0) {
                PutCircle(store, at, x, 0, pick({0, 1}));
            } else {
                // Dense rounds mix in curve numbers -1 and 0 with small positive ones; sparse
                // rounds reach 2000000000.
                const int crv =
                    sparse ? pick({0, 1, 100000, 2000000000}) : pick({-1, 0, 1, 2, 3, 5});
                PutLine(store, at, x, 0, x, pick({0, 1}), crv);
            }
        }
        // a[3], the line type override, is always -1. The others are -1 two times in three.
        const int a[5] = {pick({-1, -1, 0}), pick({-1, -1, 3}), pick({-1, -1, 7}), -1,
                          pick({-1, -1, 100})};

        // Both writers start from copies of the same store and both call S_Init, so only the
        // re-emission differs.
        TJGdata linear = store;
        linear.S_Init();
        linear.S_EntAllp(a[0], a[1], a[2], a[3], a[4], -1, -1, 0);
        TJGdata quadratic = store;
        quadratic.S_Init();
        TReference{quadratic, a[0], a[1], a[2], a[3], a[4]}.Run();
        // ASSERT ends the test at the first round that differs and names that round.
        ASSERT_EQ(BufferLines(linear), BufferLines(quadratic)) << "round " << round;
    }
}

} // namespace
} // namespace k802
