// Entity records and the attribute flow between them.
#include "support/ReaderTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace k802 {
namespace {

using A = TJGdataAccess;
using test::ParseLines;
using test::Utf8;

std::vector<int> Kinds(const TJGdata& g) {
    std::vector<int> kinds;
    for (int i = 0; i < g.EntN; ++i) kinds.push_back(g.EntNo[static_cast<size_t>(i)].yn);
    return kinds;
}

std::vector<int> CurveNumbers(const TJGdata& g) {
    std::vector<int> numbers;
    for (int i = 0; i < g.EntLineN; ++i) numbers.push_back(g.EntLine[static_cast<size_t>(i)].CrvNo);
    return numbers;
}

TEST(ReaderEntities, FieldsAsRead) {
    TJGdata g;
    ParseLines(g, {
                      u"ci 1 2 -3",
                      u"ci 1 2 3 4 5 6 7",
                      u"pt 1 2",
                      u"pt 1 2 3 4 12",
                      u"BL 5 6 \"Door  left",
                      u"sc 1 2 3 4 5 6 7 8",
                      u"se 1 2 3 4 5 6 7 8",
                      u"so 1 2 3 4 5 6 7 8.5",
                      u"sg 1 2 3 4 5 6 7 8.5",
                      u"1 2 1 2",
                      u"x 2 3 y",
                  });
    EXPECT_EQ(Kinds(g), (std::vector<int>{EntKindCircle, EntKindArc, EntKindPoint, EntKindMark,
                                          EntKindBlock, EntKindSolidC, EntKindSolidD, EntKindSolidO,
                                          EntKindSolidG, EntKindLine, EntKindLine}));
    EXPECT_EQ(g.EntCirc[0].cr, -3.0); // nothing is refused or normalised
    const TJwwEntArc& a = g.EntArc[0];
    EXPECT_EQ(std::vector<double>({a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka}),
              std::vector<double>({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(g.EntMark[0].bai, 3.0);
    EXPECT_EQ(g.EntMark[0].ang, 4.0);
    EXPECT_EQ(g.EntMark[0].cod, 12);
    EXPECT_EQ(g.EntBlk[0].nam, u"Door  left");
    EXPECT_EQ(g.EntSldC[0].fl, 8);
    EXPECT_EQ(g.EntSldE[0].da, 7.0);
    EXPECT_EQ(g.EntSldO[0].ri, 8.5);
    EXPECT_EQ(g.EntSldG[0].cr, 3.0);
    EXPECT_EQ(g.EntLine[0].x1, 1.0);
    EXPECT_EQ(g.EntLine[0].y2, 2.0); // a zero-length line is stored too
    EXPECT_EQ(g.EntLine[1].x1, 0.0); // not numbers: 0
    EXPECT_EQ(g.EntLine[1].y2, 0.0);
    EXPECT_EQ(g.EntLine[1].y1, 2.0);
}

TEST(ReaderEntities, PointsTakeThePointColourAndSolidsTheSolidColour) {
    TJGdata g;
    ParseLines(g, {u"lc10 65280", u"lc4", u"pn6", u"pt 1 2", u"pt 1 2 1 0 3", u"sl 0 0 1 1",
                   u"sc 1 2 3 4 5 6 7 8", u"ci 0 0 1"});
    EXPECT_EQ(g.EntPnt[0].att.Col, 6);
    EXPECT_EQ(g.EntMark[0].att.Col, 6);
    EXPECT_EQ(g.EntSld2[0].Color, 65280);
    EXPECT_EQ(g.EntSld2[0].att.Col, 4);
    EXPECT_EQ(g.EntSldC[0].Color, 65280);
    EXPECT_EQ(g.EntCirc[0].att.Col, 4);
}

TEST(ReaderEntities, TextsTakeSizesAndColourFromTheirStyle) {
    TJGdata g;
    ParseLines(g, {
                      u"hcw 1 2 3.5 4 5 6 7 8 9 10",
                      u"hch 1 2 4.5 4 5 6 7 8 9 10",
                      u"hcc 1 2 9 4 5 6 7 8 9 10",
                      u"lc5",
                      u"cc4",
                      u"cn$Gothic",
                      u"cn3",
                      u"ct 1 2 3 4 \"A  B=C",
                      u"ch 1 2 3 4 first second", // without a quote the text ends at a blank
                      u"cn0",                     // style 0 before any sizes: the starting ones
                      u"cs 1 2 3 4 x",
                      u"cn0 7 8 0.5 3",
                      u"c2 1 2 3 4 y",
                      u"cn12", // no style of Mojisyu: the free sizes
                      u"cz 1 2 3 4 z",
                  });
    ASSERT_EQ(g.EntTextN, 5);
    const TJwwEntText& t = g.EntText[0];
    EXPECT_EQ(t.no, 6);
    EXPECT_EQ(t.cn, 3);
    EXPECT_EQ(t.cc, 4);
    EXPECT_EQ(t.mw, 3.5);
    EXPECT_EQ(t.mh, 4.5);
    EXPECT_EQ(t.att.Col, 9); // never the "lc" colour
    EXPECT_EQ(std::vector<double>({t.x1, t.y1, t.x2, t.y2}), std::vector<double>({1, 2, 3, 4}));
    EXPECT_EQ(t.fo, u"Gothic");
    EXPECT_EQ(t.st, u"A  B=C");
    EXPECT_EQ(g.EntText[1].no, 0);
    EXPECT_EQ(g.EntText[1].st, u"first");
    EXPECT_EQ(g.EntText[2].no, 2);
    EXPECT_EQ(g.EntText[2].mw, 2.0);
    EXPECT_EQ(g.EntText[2].att.Col, 1);
    EXPECT_EQ(g.EntText[3].no, 9);
    EXPECT_EQ(g.EntText[3].mw, 7.0);
    EXPECT_EQ(g.EntText[3].md, 0.5);
    EXPECT_EQ(g.EntText[3].att.Col, 3);
    EXPECT_EQ(g.EntText[4].no, 8);
    EXPECT_EQ(g.EntText[4].cn, 12);
    EXPECT_EQ(g.EntText[4].mh, 8.0);
}

// The font in force is one text shared by the texts and dimension texts read under it, not a
// copy in each; yet each record's font is its own value: giving one record another font, or
// another "cn$" afterwards, changes no other record, nor a copy of the store.
TEST(ReaderEntities, TextsShareTheFontInForceAsTheirOwnValue) {
    TJGdata g;
    ParseLines(g, {u"cn$Gothic", u"ch 0 0 1 0 \"a", u"msg", u"0 0 5 0", u"cs 0 1 1 0 \"5",
                   u"ch 0 2 1 0 \"b", u"cn$Mincho", u"ch 0 3 1 0 \"c"});
    ASSERT_EQ(g.EntTextN, 3);
    ASSERT_EQ(g.EntDimN, 1);
    const TJwwEntText& a = g.EntText[0];
    const TJwwEntText& b = g.EntText[1];
    const TJwwEntText& c = g.EntText[2];
    EXPECT_TRUE(a.fo.SharesWith(b.fo));
    EXPECT_TRUE(a.fo.SharesWith(g.EntDim[0].txt.fo));
    EXPECT_EQ(c.fo, u"Mincho");
    EXPECT_TRUE(c.fo.SharesWith(A::w_Font(g)));

    const TJGdata copy = g;
    g.EntText[0].fo = u"Other";
    EXPECT_EQ(a.fo, u"Other");
    EXPECT_EQ(b.fo, u"Gothic");
    EXPECT_EQ(g.EntDim[0].txt.fo, u"Gothic");
    EXPECT_EQ(copy.EntText[0].fo, u"Gothic");
    ParseLines(g, {u"cn$Third"});
    EXPECT_EQ(c.fo, u"Mincho");
}

TEST(ReaderAttributeFlow, BitsAndIndicatedPointLastOneEntity) {
    TJGdata g;
    ParseLines(g, {u"z1", u"z3", u"ci 0 0 1", u"ci 0 0 2", u"hhp5", u"0 0 1 1", u"ci 0 0 3", u"z2",
                   u"hhp6", u"1 1 2 2"});
    EXPECT_EQ(g.EntCirc[0].att.Attr, 1 | 4);
    EXPECT_EQ(g.EntCirc[1].att.Attr, 0);
    EXPECT_EQ(g.EntLine[0].att.IPNo, 5);
    EXPECT_EQ(g.EntCirc[2].att.IPNo, 0);
    // The plain line resets them too.
    EXPECT_EQ(g.EntLine[1].att.Attr, 2);
    EXPECT_EQ(g.EntLine[1].att.IPNo, 6);
    EXPECT_EQ(A::w_Attr(g), 0);
    EXPECT_EQ(A::w_IPNo(g), 0);
}

TEST(ReaderAttributeFlow, RunningAttributesHoldUntilChanged) {
    TJGdata g;
    ParseLines(
        g, {u"lg2", u"ly3", u"lc4", u"lt5", u"lw6", u"0 0 1 1", u"ci 0 0 1", u"lc7", u"1 1 2 2"});
    for (const TJwwEntAttr* a : {&g.EntLine[0].att, &g.EntCirc[0].att}) {
        EXPECT_EQ(a->LGrp, 2);
        EXPECT_EQ(a->Lay, 3);
        EXPECT_EQ(a->Col, 4);
        EXPECT_EQ(a->Ltp, 5);
        EXPECT_EQ(a->Wid, 6);
    }
    EXPECT_EQ(g.EntLine[1].att.Col, 7);
    EXPECT_EQ(g.CurCol, 4);
}

TEST(ReaderCurves, GroupsAndWhatEndsThem) {
    struct Row {
        std::vector<std::u16string_view> lines;
        std::vector<int> curves;
    };
    const Row rows[] = {
        {{u"pl", u"0 0 1 0", u"1 0 1 1", u"1 1 0 0", u"#", u"5 5 6 6"}, {1, 1, 1, 0}},
        {{u"pl", u"0 0 1 0", u"#", u"pl", u"0 0 1 0", u"1 0 1 1"}, {1, 2, 2}},
        // Attribute records end a group ...
        {{u"pl", u"0 0 1 0", u"lc3", u"1 0 1 1"}, {1, 0}},
        {{u"pl", u"0 0 1 0", u"ly2", u"1 0 1 1"}, {1, 0}},
        {{u"pl", u"0 0 1 0", u"cn$x", u"1 0 1 1"}, {1, 0}},
        {{u"pl", u"0 0 1 0", u"cc1", u"1 0 1 1"}, {1, 0}},
        {{u"pl", u"0 0 1 0", u"pn2", u"1 0 1 1"}, {1, 0}},
        // ... and so do "msg" and every other entity ...
        {{u"pl", u"0 0 1 0", u"ci 0 0 1", u"1 0 1 1"}, {1, 0}},
        {{u"pl", u"0 0 1 0", u"msg", u"1 0 1 1", u"cs 0 0 1 0 t", u"2 0 2 1"}, {1, 0}},
        // ... but neither bits, indicated points, header records nor ignored lines do.
        {{u"pl", u"0 0 1 0", u"z1", u"hhp3", u"hp3 1 1", u"hk 5", u"lgn x", u"ci 1", u"1 0 1 1"},
         {1, 1}},
        // Lines before the first group are free; the numbers count on from the last group.
        {{u"0 0 1 0", u"pl", u"#", u"pl", u"0 0 1 0"}, {0, 2}},
    };
    for (const Row& r : rows) {
        TJGdata g;
        for (std::u16string_view line : r.lines) ParseLines(g, {line});
        EXPECT_EQ(CurveNumbers(g), r.curves) << Utf8(r.lines[2]);
    }
}

TEST(ReaderDimensions, MsgLineCsMakesOneDimension) {
    TJGdata g;
    ParseLines(g, {u"lc3", u"z2", u"msg", u"0 -5 100 -5", u"lc5", u"cn0 2 3 0 6",
                   u"cs 50 -4 1 0 \"100.5"});
    EXPECT_EQ(Kinds(g), std::vector<int>{EntKindDim});
    EXPECT_EQ(g.EntLineN, 0);
    const TJwwEntDim& d = g.EntDim[0];
    EXPECT_EQ(d.lin.att.Col, 3); // stamped when the line was read
    EXPECT_EQ(d.lin.att.Attr, 2);
    EXPECT_EQ(d.lin.CrvNo, 0);
    EXPECT_EQ(std::vector<double>({d.lin.x1, d.lin.y1, d.lin.x2, d.lin.y2}),
              std::vector<double>({0, -5, 100, -5}));
    EXPECT_EQ(d.att.Col, 5);
    EXPECT_EQ(d.att.Attr, 0); // the plain line used the bits up
    EXPECT_EQ(d.txt.no, 2);
    EXPECT_EQ(d.txt.att.Col, 6);
    EXPECT_EQ(d.txt.mh, 3.0);
    EXPECT_EQ(d.txt.x1, 50.0);
    EXPECT_EQ(d.txt.st, u"100.5");
    EXPECT_FALSE(A::w_DimFl(g));
    // A later "cs" is an ordinary text again.
    ParseLines(g, {u"cs 0 0 1 0 t"});
    EXPECT_EQ(Kinds(g), (std::vector<int>{EntKindDim, EntKindText}));
}

TEST(ReaderDimensions, LineLostToAnotherTextKeyword) {
    TJGdata g;
    ParseLines(g, {u"msg", u"0 -5 100 -5", u"ch 50 -4 1 0 x", u"cs 50 -4 1 0 y"});
    EXPECT_EQ(Kinds(g), (std::vector<int>{EntKindText, EntKindText}));
    EXPECT_EQ(g.EntText[1].no, 2);
    EXPECT_EQ(g.EntSunLine.x2, 100.0); // held, never stored
}

TEST(ReaderDimensions, WhichLineTheDimensionGets) {
    struct Row {
        std::vector<std::u16string_view> lines;
        double x2; // of the dimension line
    };
    const Row rows[] = {
        {{u"msg", u"cs 0 0 1 0 t"}, 1.0}, // no line: EntSunLine as the store began
        {{u"msg", u"0 0 7 0", u"0 0 8 0", u"cs 0 0 1 0 t"}, 8.0},
        {{u"msg", u"0 0 7 0", u"cs 0 0 1 0 t", u"msg", u"cs 0 0 1 0 t"}, 7.0},
    };
    for (const Row& r : rows) {
        TJGdata g;
        for (std::u16string_view line : r.lines) ParseLines(g, {line});
        ASSERT_GE(g.EntDimN, 1);
        EXPECT_EQ(g.EntDim[static_cast<size_t>(g.EntDimN - 1)].lin.x2, r.x2) << r.lines.size();
        EXPECT_EQ(g.EntLineN, 0);
    }
    // "#" and "pl" call the dimension off; a curve line after "msg" is not a dimension line.
    TJGdata g;
    ParseLines(g, {u"msg", u"#", u"0 0 7 0", u"cs 0 0 1 0 t", u"msg", u"pl", u"0 0 7 0"});
    EXPECT_EQ(Kinds(g), (std::vector<int>{EntKindLine, EntKindText, EntKindLine}));
    EXPECT_EQ(g.EntLine[1].CrvNo, 1);
}

TEST(ReaderEntities, OrderListFollowsTheFile) {
    TJGdata g;
    ParseLines(g, {u"0 0 1 1", u"ci 0 0 1", u"1 1 2 2", u"pt 3 4"});
    ASSERT_EQ(g.EntN, 4);
    const std::vector<std::pair<int, int>> expected = {
        {EntKindLine, 0}, {EntKindCircle, 0}, {EntKindLine, 1}, {EntKindPoint, 0}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(g.EntNo[i].yn, expected[i].first) << i;
        EXPECT_EQ(g.EntNo[i].no, expected[i].second) << i;
    }
}

} // namespace
} // namespace k802
