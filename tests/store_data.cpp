#include "exchange/JwwGaibu.h"
#include "support/JGAccess.h"
#include "support/StoreDump.h"

#include <gtest/gtest.h>

#include <set>

namespace k802 {
namespace {

using A = TJGdataAccess;
using test::DumpStore;

TEST(Store, NewInstanceHasTheDefaults) {
    TJGdata g;
    EXPECT_EQ(g.EntN, 0);
    EXPECT_TRUE(g.EntNo.empty());
    EXPECT_EQ(g.EntCircN, 0);
    EXPECT_EQ(g.EntLineN, 0);
    EXPECT_EQ(g.EntSldGN, 0);
    EXPECT_EQ(g.t_MemN, 0);
    EXPECT_EQ(g.t_PLineN, 0);
    for (int i = 1; i <= 10; ++i) {
        const TJwwMojisyu& m = g.Mojisyu[static_cast<size_t>(i)];
        EXPECT_EQ(m.W, 3.0) << i;
        EXPECT_EQ(m.H, 3.0) << i;
        EXPECT_EQ(m.D, 0.0) << i;
        EXPECT_EQ(m.C, 2) << i;
    }
    for (double s : g.LGrpScale) EXPECT_EQ(s, 1.0);
    EXPECT_EQ(g.ZumenXsize, 1189.0);
    EXPECT_EQ(g.ZumenYsize, 841.0);
    // Nine characters, the blank an ordinary U+0020.
    EXPECT_EQ(A::w_Font(g), u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>");
    EXPECT_EQ(A::w_Font(g).size(), 9u);
    EXPECT_TRUE(g.CurFont.empty());
    EXPECT_EQ(g.CurCol, 1);
    EXPECT_EQ(g.CurMjs, 1);
    EXPECT_EQ(A::w_Col(g), 1);
    EXPECT_EQ(A::w_Ltp(g), 1);
    EXPECT_EQ(A::w_Mjs(g), 1);
    EXPECT_EQ(A::w_MjsW(g), 2.0);
    EXPECT_EQ(A::w_PtCol(g), 1);
    EXPECT_EQ(A::w_SlCol(g), 0);
    EXPECT_TRUE(A::w_FlgLGrp(g));
    EXPECT_TRUE(A::w_FlgSCol(g));

    const TJwwEntLine& s = g.EntSunLine;
    EXPECT_EQ(s.att.Col, 1);
    EXPECT_EQ(s.att.Ltp, 1);
    EXPECT_EQ(s.att.IPNo, 0);
    EXPECT_EQ(s.att.LGrp, 0);
    EXPECT_EQ(s.att.Lay, 0);
    EXPECT_EQ(s.att.Wid, 0);
    EXPECT_EQ(s.att.Attr, 0);
    EXPECT_EQ(s.CrvNo, 0);
    EXPECT_EQ(s.x1, 0.0);
    EXPECT_EQ(s.y1, 0.0);
    EXPECT_EQ(s.x2, 1.0);
    EXPECT_EQ(s.y2, 0.0);

    EXPECT_EQ(g.LGrpStat.size(), 16u);
    EXPECT_EQ(g.LGrpName.size(), 16u);
    EXPECT_EQ(g.LayStat.size(), 256u);
    EXPECT_EQ(g.LayName.size(), 256u);
    ASSERT_EQ(g.IPoints.size(), 100u);
    for (size_t i = 0; i < g.IPoints.size(); ++i) {
        const TJwwIndPoint& p = g.IPoints[i];
        EXPECT_FALSE(p.flg) << i;
        EXPECT_EQ(p.x, 0.0) << i;
        EXPECT_EQ(p.y, 0.0) << i;
        EXPECT_EQ(p.sta, 0) << i;
    }
    for (int v : g.RGB) EXPECT_EQ(v, 0);
}

// DataInit empties a store that holds something of everything and restores every default; only
// RGB keeps what it had.
TEST(Store, DataInitOnAFilledStoreRestoresEverythingButRGB) {
    TJGdata g;
    g.A_Col(5, 0);
    g.A_Mjs(0, 1, 2, 3, 4, 0);
    g.A_Font(u"F");
    g.A_SColRGB(1, 2, 3);
    g.A_Attr(7);
    g.A_Line(0, 0, 1, 1);
    g.A_Circle(0, 0, 1);
    g.A_Text(0, 0, 0, 1, 0, u"t");
    g.A_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"");
    g.A_SolidG(0, 0, 2, 1, 0, 0, 1, 1);
    A::w_CrvNo(g) = 3;
    A::w_DimFl(g) = true;
    A::w_FlgCol(g) = false;
    g.MojiCode = g.Zusun = g.WidF = true;
    g.ZumenFile = u"a.jww";
    g.LGrpScale[15] = 50;
    g.ZumenXsize = 420;
    g.Mojisyu[10].C = 9;
    g.AreaX2 = 4;
    g.CurCol = g.CurWid = g.CurMjs = 3;
    g.CurFont = u"G";
    g.IPoints[99] = {true, 1, 2, 3};
    g.IPointN = 1;
    g.LGrpStat[15] = g.LayStat[255] = 2;
    g.LGrpName[0] = g.LayName[255] = u"n";
    g.LayName.push_back(u"extra");
    g.EntSunLine.x2 = 9;
    g.t_Mem.Set(0, u"hd");
    g.t_MemN = 1;
    g.t_PLine.resize(2);
    g.t_PLineN = 2;
    g.RGB[0] = 7;
    g.RGB[355] = 8;

    g.DataInit();

    TJGdata fresh;
    fresh.RGB = g.RGB;
    EXPECT_EQ(DumpStore(g), DumpStore(fresh));
    EXPECT_EQ(g.RGB[0], 7);
    EXPECT_EQ(g.RGB[355], 8);
}

// The length of a kind array and of the order list after n appends of one kind.
TEST(Store, ArraysGrowInBlocksOfAThousand) {
    struct Row {
        int appends;
        size_t length;
    };
    const Row rows[] = {{1, 1000},    {999, 1000},  {1000, 1000},
                        {1001, 2000}, {2000, 2000}, {2001, 3000}};
    for (const Row& r : rows) {
        TJGdata g;
        for (int i = 0; i < r.appends; ++i) g.A_Circle(i, 0, 1);
        EXPECT_EQ(g.EntCircN, r.appends) << r.appends;
        EXPECT_EQ(g.EntCirc.size(), r.length) << r.appends;
        EXPECT_EQ(g.EntN, r.appends) << r.appends;
        EXPECT_EQ(g.EntNo.size(), r.length) << r.appends;
        // The last live element is the last one appended, the first spare one is still clear.
        EXPECT_EQ(g.EntCirc[static_cast<size_t>(r.appends) - 1].cx, r.appends - 1);
        if (static_cast<size_t>(r.appends) < r.length) {
            EXPECT_EQ(g.EntCirc[static_cast<size_t>(r.appends)].cr, 0.0) << r.appends;
        }
    }
}

// The order list grows with the total, each kind array with its own count.
TEST(Store, OrderListGrowsWithEveryKindTogether) {
    TJGdata g;
    for (int i = 0; i < 600; ++i) {
        g.A_Line(0, 0, 1, 1);
        g.A_Ten(i, i);
    }
    EXPECT_EQ(g.EntN, 1200);
    EXPECT_EQ(g.EntNo.size(), 2000u);
    EXPECT_EQ(g.EntLine.size(), 1000u);
    EXPECT_EQ(g.EntPnt.size(), 1000u);
    EXPECT_EQ(g.EntNo[1199].yn, EntKindPoint);
    EXPECT_EQ(g.EntNo[1199].no, 599);
}

// A block costs no copy of the whole array: over 200 blocks the storage moves only a few times.
TEST(Store, GrowthIsAmortised) {
    TJGdata g;
    std::set<const void*> places;
    for (int i = 0; i < 200000; ++i) {
        g.A_Line(0, 0, 1, i);
        places.insert(g.EntLine.data());
    }
    EXPECT_LE(places.size(), 20u);
}

TEST(Store, OrderListFollowsTheStoringOrderAcrossKinds) {
    TJGdata g;
    g.A_Line(0, 0, 1, 0);
    g.A_Circle(0, 0, 1);
    g.A_Line(0, 0, 2, 0);
    g.A_Ten(0, 0);
    g.A_Mark(0, 0, 1, 0, 1);
    g.A_Arc(0, 0, 1, 0, 1, 1, 0);
    g.A_Text(0, 0, 0, 1, 0, u"t");
    g.A_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"1");
    g.A_Solid2(0, 0, 1, 0);
    g.A_Solid3(0, 0, 1, 0, 0, 1);
    g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1);
    g.A_SolidC(0, 0, 1, 1, 0, 0, 1, 0);
    g.A_SolidD(0, 0, 1, 1, 0, 0, 1, 0);
    g.A_SolidO(0, 0, 2, 1, 0, 0, 1, 1);
    g.A_SolidG(0, 0, 2, 1, 0, 0, 1, 1);
    g.A_Circle(1, 1, 1);

    const TJwwEntNo expected[] = {{1, 0},  {2, 0},  {1, 1},  {5, 0},  {6, 0},  {3, 0},
                                  {4, 0},  {7, 0},  {9, 0},  {10, 0}, {11, 0}, {12, 0},
                                  {13, 0}, {14, 0}, {15, 0}, {2, 1}};
    ASSERT_EQ(g.EntN, 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(g.EntNo[static_cast<size_t>(i)].yn, expected[i].yn) << i;
        EXPECT_EQ(g.EntNo[static_cast<size_t>(i)].no, expected[i].no) << i;
    }
    EXPECT_EQ(g.EntLineN, 2);
    EXPECT_EQ(g.EntCircN, 2);
    EXPECT_EQ(g.EntSldEN, 1);
    EXPECT_EQ(g.EntSldCN, 1);
}

// A count left beside a released array would let the next append or re-emission index past its
// end, so DataFree clears the counts with the arrays.
TEST(Store, DataFreeLeavesNoCountBehindAndTheStoreUsable) {
    TJGdata g;
    g.A_Line(0, 0, 1, 0);
    g.A_Circle(0, 0, 1);
    g.t_Mem.Set(0, u"hd");
    g.t_MemN = 1;
    g.IPointN = 2;
    g.DataFree();
    EXPECT_EQ(g.EntN, 0);
    EXPECT_EQ(g.EntLineN, 0);
    EXPECT_EQ(g.EntCircN, 0);
    EXPECT_EQ(g.t_MemN, 0);
    EXPECT_EQ(g.IPointN, 0);
    EXPECT_TRUE(g.EntNo.empty());
    EXPECT_TRUE(g.EntLine.empty());
    EXPECT_TRUE(g.EntCirc.empty());
    EXPECT_TRUE(g.LayName.empty());
    EXPECT_EQ(g.ZumenXsize, 1189.0); // other fields stay

    g.A_Circle(0, 0, 2);
    ASSERT_EQ(g.EntN, 1);
    EXPECT_EQ(g.EntNo[0].yn, EntKindCircle);
    EXPECT_EQ(g.EntNo[0].no, 0);
    EXPECT_EQ(g.EntCirc.size(), 1000u);
}

// The conversion trims EntCirc and EntNo to their counts. An append after it must still land in a
// live element instead of writing past the end.
TEST(Store, AppendAfterTheArraysWereTrimmedRestoresTheirBlock) {
    TJGdata g;
    for (int i = 0; i < 5; ++i) g.A_Circle(i, 0, 1);
    g.EntCirc.resize(5);
    g.EntNo.resize(5);
    g.A_Circle(5, 0, 1);
    g.SetEntNo(EntKindNone, 0);
    ASSERT_EQ(g.EntCircN, 6);
    EXPECT_EQ(g.EntCirc.size(), 1000u);
    EXPECT_EQ(g.EntCirc[5].cx, 5.0);
    ASSERT_EQ(g.EntN, 7);
    EXPECT_EQ(g.EntNo.size(), 1000u);
    EXPECT_EQ(g.EntNo[5].no, 5);
    EXPECT_EQ(g.EntNo[6].yn, EntKindNone);
}

} // namespace
} // namespace k802
