/*
 * Tests the setters and appenders of TJGdata, the store of drawing records. The setters change a
 * working set of attributes (colour, line type, width, text style, font and others) and keep each
 * value in range, falling back to a current value where the input asks for it. The appenders add
 * one record to the array of its kind and an entry to the order list EntNo. The record copies the
 * working set, or an explicit attribute block in the explicit form, and input the appender refuses
 * leaves the store unchanged. Results are read back through TJGdataAccess and compared whole with
 * DumpStore.
 */
#include "exchange/JwwGaibu.h"
#include "support/JGAccess.h"
#include "support/StoreDump.h"
#include "support/TextPrint.h"
#include "util/MyFunc.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace k802 {
namespace {

using A = TJGdataAccess;
using test::DumpStore;

// ---- setters

TEST(AppendSetters, AttrKeepsTheFiveBitsAndZ4OnlyWithoutZ5) {
    struct Row {
        int att, w_Attr;
    };
    // Only the low five bits of att survive, and the bit of value 8 is cleared when the bit of
    // value 16 is set: 24 = 16 + 8 gives 16, 40 = 32 + 8 gives 8, and -1 keeps 31, which becomes
    // 23.
    const Row rows[] = {{0, 0},  {1, 1},  {8, 8},   {24, 16}, {31, 23},
                        {32, 0}, {40, 8}, {-1, 23}, {7, 7}};
    for (const Row& r : rows) {
        // A fresh store for each row, so no earlier setting carries over into the next check.
        TJGdata g;
        g.A_Attr(r.att);
        EXPECT_EQ(A::w_Attr(g), r.w_Attr) << r.att;
    }
}

// -1 stands for the current width CurWid. Any width from 0 to 30000 is stored as given, and
// anything else becomes 0.
TEST(AppendSetters, WidthTakesTheCurrentOneForMinusOneAndZeroOutOfRange) {
    struct Row {
        int curWid, wid, w_Wid;
    };
    // With CurWid = 40000, -1 yields 40000, which is out of range, so the stored width is 0 rather
    // than 40000.
    const Row rows[] = {
        {5, -1, 5},    {5, 0, 0},  {5, 30000, 30000},
        {5, 30001, 0}, {5, -2, 0}, {40000, -1, 0}, // the current width is checked like any other
    };
    for (const Row& r : rows) {
        TJGdata g;
        // CurWid must be set before A_Wid, because -1 reads it at the time of the call.
        g.CurWid = r.curWid;
        g.A_Wid(r.wid);
        EXPECT_EQ(A::w_Wid(g), r.w_Wid) << r.curWid << ' ' << r.wid;
    }
}

TEST(AppendSetters, SolidColourIsA24BitValue) {
    struct Row {
        int r, g, b, rgb;
    };
    // The colour is packed as r + g * 256 + b * 65536, and a component outside 0..255 counts as 0.
    // So (-1, 1, 0) gives 256, and (0, 256, 1) gives 65536.
    const Row rows[] = {{256, 0, 0, 0},        {255, 0, 0, 255},
                        {0, 0, 255, 16711680}, {255, 255, 255, 16777215},
                        {-1, 1, 0, 256},       {0, 256, 1, 65536}};
    for (const Row& r : rows) {
        TJGdata g;
        // The line colour is set first, so the check below can show that A_SColRGB leaves w_Col at
        // 3.
        g.A_Col(3, 0);
        g.A_SColRGB(r.r, r.g, r.b);
        EXPECT_EQ(A::w_SlCol(g), r.rgb) << r.r << ',' << r.g << ',' << r.b;
        EXPECT_EQ(g.aSCol, r.rgb);
        EXPECT_EQ(A::w_Col(g), 3);
    }

    struct ColRow {
        int col, w_SlCol;
    };
    // A_SCol takes the packed value itself, from 0 to 16777215. -1 and 16777216 are stored as 0.
    const ColRow cols[] = {{-1, 0}, {0, 0}, {5, 5}, {16777215, 16777215}, {16777216, 0}};
    for (const ColRow& r : cols) {
        TJGdata g;
        g.A_SCol(r.col);
        EXPECT_EQ(A::w_SlCol(g), r.w_SlCol) << r.col;
        // aSCol is the display colour of whatever value was stored, not of the value passed.
        EXPECT_EQ(g.aSCol, TJGdata::GetColorDisp(r.w_SlCol)) << r.col;
        EXPECT_EQ(A::w_Col(g), 1);
    }
}

TEST(AppendSetters, FontFallsBackToTheCurrentOne) {
    struct Row {
        // An empty font or "<>" asks for CurFont.
        std::u16string curFont, fnt, w_Font;
    };
    const Row rows[] = {{u"Cur", u"<>", u"Cur"},
                        {u"Cur", u"", u"Cur"},
                        {u"", u"<>", u""}, // the current font may itself be empty
                        {u"Cur", u"Arial", u"Arial"},
                        {u"Cur", u" <>", u" <>"}};
    for (const Row& r : rows) {
        TJGdata g;
        g.CurFont = r.curFont;
        g.A_Font(r.fnt);
        EXPECT_EQ(A::w_Font(g), r.w_Font) << test::Utf8(r.fnt);
    }
}

TEST(AppendSetters, TextStyleOutOfRangeTakesTheCurrentStyle) {
    TJGdata g;
    g.CurMjs = 0;
    g.CurMjsW = 7;
    g.CurMjsH = 8;
    g.CurMjsD = 0.5;
    g.CurMjsC = 102;
    // Style 11 is out of range, so CurMjs (0) is used, and with it every current value, ignoring
    // the sizes 1, 1, 1 and colour 3 passed.
    g.A_Mjs(11, 1, 1, 1, 3, 0);
    EXPECT_EQ(A::w_Mjs(g), 0);
    EXPECT_EQ(A::w_MjsW(g), 7);
    EXPECT_EQ(A::w_MjsH(g), 8);
    EXPECT_EQ(A::w_MjsD(g), 0.5);
    EXPECT_EQ(A::w_MjsC(g), 102);
    // aCol follows the stored colour code 102, the same display colour that A_Col(11, 1) gives
    // below.
    EXPECT_EQ(g.aCol, 255);

    // A current style 1..10 keeps the sizes passed, which are stored for every style.
    g.CurMjs = 4;
    // Style -1 falls back to CurMjs = 4. The colour 11 with last argument 1 is a list position,
    // mapped to code 102 as in A_Col.
    g.A_Mjs(-1, 1, 2, 3, 11, 1);
    EXPECT_EQ(A::w_Mjs(g), 4);
    EXPECT_EQ(A::w_MjsW(g), 1);
    EXPECT_EQ(A::w_MjsH(g), 2);
    EXPECT_EQ(A::w_MjsD(g), 3);
    EXPECT_EQ(A::w_MjsC(g), 102); // list position 11
}

// The second argument chooses how the first is read. With 1 it is a list position, and position 0
// takes the current value. With 0 (or 2 for A_Ltp) it is a code stored as given.
TEST(AppendSetters, ListPositionsAndCodes) {
    TJGdata g;
    g.CurCol = 6;
    // List position 11 maps to code 102, whose display colour is 255.
    g.A_Col(11, 1);
    EXPECT_EQ(A::w_Col(g), 102);
    EXPECT_EQ(g.aCol, 255);
    // Position 0 takes CurCol, here 6.
    g.A_Col(0, 1);
    EXPECT_EQ(A::w_Col(g), 6);
    // As a code, 11 is kept as is, and its display colour is 0.
    g.A_Col(11, 0);
    EXPECT_EQ(A::w_Col(g), 11);
    EXPECT_EQ(g.aCol, 0);
    g.A_PCol(1, 1);
    EXPECT_EQ(A::w_PtCol(g), 1);
    EXPECT_EQ(g.aCol, MakeRGB(0, 192, 192));
    // Line type position 19 maps to code 31, while the second argument 2 stores 19 itself.
    g.A_Ltp(19, 1);
    EXPECT_EQ(A::w_Ltp(g), 31);
    g.A_Ltp(19, 2);
    EXPECT_EQ(A::w_Ltp(g), 19);
    // 9 is refused and stored as 0, while 8 is kept.
    g.A_Mbs(9);
    EXPECT_EQ(A::w_Mbs(g), 0);
    g.A_Mbs(8);
    EXPECT_EQ(A::w_Mbs(g), 8);
    // Neither group 99 nor layer -3 is brought into any range.
    g.A_LGrp(99);
    g.A_Lay(-3);
    EXPECT_EQ(A::w_LGrp(g), 99);
    EXPECT_EQ(A::w_Lay(g), -3);
}

// ---- appenders

constexpr int kSolid = 1 + 2 * 256 + 3 * 65536;

// A store whose working attributes all differ, so that each shows where it lands.
void SetWorking(TJGdata& g) {
    // Each working attribute gets its own value, so a wrong source for any field of a record shows
    // up as a wrong number.
    g.A_LGrp(2);
    g.A_Lay(3);
    g.A_Col(4, 0);
    g.A_Ltp(5, 0);
    g.A_Wid(6);
    g.A_Attr(1);
    // No setter for IPNo is used; the accessor gives a reference that is written directly.
    A::w_IPNo(g) = 7;
    // Point colour 8 is the colour that points and markers take instead of w_Col.
    g.A_PCol(8, 0);
    g.A_SColRGB(1, 2, 3);
    // Text style 0 with sizes 1.5, 2.5 and 0.5 and colour 9; texts and dimension texts take this
    // colour.
    g.A_Mjs(0, 1.5, 2.5, 0.5, 9, 0);
    g.A_Mbs(3);
    g.A_Font(u"F");
}

// Compares the seven fields of an attribute block one by one, so that a failure names the field
// and the label.
void ExpectAttr(const TJwwEntAttr& a, TJwwEntAttr e, const std::string& label) {
    EXPECT_EQ(a.IPNo, e.IPNo) << label;
    EXPECT_EQ(a.LGrp, e.LGrp) << label;
    EXPECT_EQ(a.Lay, e.Lay) << label;
    EXPECT_EQ(a.Col, e.Col) << label;
    EXPECT_EQ(a.Ltp, e.Ltp) << label;
    EXPECT_EQ(a.Wid, e.Wid) << label;
    EXPECT_EQ(a.Attr, e.Attr) << label;
}

// The values SetWorking sets, in the order IPNo, LGrp, Lay, Col, Ltp, Wid, Attr, as the test of
// changed attributes below confirms.
const TJwwEntAttr kWorking{7, 2, 3, 4, 5, 6, 1};

// The working block with only the colour changed, for records whose colour comes from the point
// colour or the text style.
TJwwEntAttr WithCol(int col) {
    TJwwEntAttr a = kWorking;
    a.Col = col;
    return a;
}

// Each row appends one record to a store prepared by SetWorking. The test expects a single order
// entry of the right kind pointing at index 0, and then runs the row's own field checks.
TEST(Appenders, StoreTheRecordWithTheWorkingAttributes) {
    struct Row {
        const char* label;
        std::function<void(TJGdata&)> append;
        int kind;
        std::function<void(const TJGdata&)> check;
    };
    const Row rows[] = {
        {"line", [](TJGdata& g) { g.A_Line(1, 2, 3, 4); }, EntKindLine,
         [](const TJGdata& g) {
             const TJwwEntLine& e = g.EntLine[0];
             ExpectAttr(e.att, kWorking, "line");
             // A plain line gets CrvNo 0. A line only 1e-10 long is still kept, while ends within
             // 0.9e-10 of each other are refused in the next test.
             EXPECT_EQ(e.CrvNo, 0);
             EXPECT_EQ(e.x1, 1);
             EXPECT_EQ(e.y1, 2);
             EXPECT_EQ(e.x2, 3);
             EXPECT_EQ(e.y2, 4);
         }},
        {"line 1e-10 long", [](TJGdata& g) { g.A_Line(0, 0, 1e-10, 0); }, EntKindLine,
         [](const TJGdata& g) { EXPECT_EQ(g.EntLine[0].x2, 1e-10); }},
        {"point", [](TJGdata& g) { g.A_Ten(1, 2); }, EntKindPoint,
         [](const TJGdata& g) {
             ExpectAttr(g.EntPnt[0].att, WithCol(8), "point"); // the point colour, not w_Col
             EXPECT_EQ(g.EntPnt[0].px, 1);
             EXPECT_EQ(g.EntPnt[0].py, 2);
         }},
        {"marker", [](TJGdata& g) { g.A_Mark(1, 2, 3, 30, 11); }, EntKindMark,
         [](const TJGdata& g) {
             const TJwwEntMark& e = g.EntMark[0];
             ExpectAttr(e.att, WithCol(8), "marker");
             EXPECT_EQ(e.px, 1);
             EXPECT_EQ(e.py, 2);
             EXPECT_EQ(e.bai, 3);
             EXPECT_EQ(e.ang, 30);
             // Code 11 lies inside the accepted range -7..11 and is kept.
             EXPECT_EQ(e.cod, 11);
         }},
        {"circle", [](TJGdata& g) { g.A_Circle(5, 5, 2); }, EntKindCircle,
         [](const TJGdata& g) {
             ExpectAttr(g.EntCirc[0].att, kWorking, "circle");
             EXPECT_EQ(g.EntCirc[0].cx, 5);
             // A radius of 1.1e-10 is kept, and 1e-10 is refused in the next test, so the limit
             // lies between the two.
             EXPECT_EQ(g.EntCirc[0].cr, 2);
         }},
        {"circle just above the limit", [](TJGdata& g) { g.A_Circle(0, 0, 1.1e-10); },
         EntKindCircle, [](const TJGdata& g) { EXPECT_EQ(g.EntCirc[0].cr, 1.1e-10); }},
        {"arc", [](TJGdata& g) { g.A_Arc(1, 2, 3, 4, 5, 0.5, 7); }, EntKindArc,
         [](const TJGdata& g) {
             const TJwwEntArc& e = g.EntArc[0];
             ExpectAttr(e.att, kWorking, "arc");
             EXPECT_EQ(e.cx, 1);
             EXPECT_EQ(e.cy, 2);
             EXPECT_EQ(e.cr, 3);
             EXPECT_EQ(e.sa, 4);
             EXPECT_EQ(e.ea, 5);
             // A flatness of 0.5 is kept. The rows that follow show that a flatness of 0 or -1e-10
             // is stored as 1.0.
             EXPECT_EQ(e.he, 0.5);
             EXPECT_EQ(e.ka, 7);
         }},
        {"arc of flatness 0", [](TJGdata& g) { g.A_Arc(0, 0, 1, 0, 1, 0, 0); }, EntKindArc,
         [](const TJGdata& g) { EXPECT_EQ(g.EntArc[0].he, 1.0); }},
        {"arc of flatness -1e-10", [](TJGdata& g) { g.A_Arc(0, 0, 1, 0, 1, -1e-10, 0); },
         EntKindArc, [](const TJGdata& g) { EXPECT_EQ(g.EntArc[0].he, 1.0); }},
        {"text", [](TJGdata& g) { g.A_Text(10, 1, 2, 3, 4, u"  a b "); }, EntKindText,
         [](const TJGdata& g) {
             const TJwwEntText& e = g.EntText[0];
             ExpectAttr(e.att, WithCol(9), "text"); // the free style's colour
             EXPECT_EQ(e.no, 0);                    // kind 10 does not exist
             EXPECT_EQ(e.cc, 3);
             // cn is the working text style, 0.
             EXPECT_EQ(e.cn, 0);
             EXPECT_EQ(e.mw, 1.5);
             EXPECT_EQ(e.mh, 2.5);
             EXPECT_EQ(e.md, 0.5);
             EXPECT_EQ(e.x1, 1);
             EXPECT_EQ(e.y1, 2);
             EXPECT_EQ(e.x2, 3);
             EXPECT_EQ(e.y2, 4);
             EXPECT_EQ(e.fo, u"F");
             EXPECT_EQ(e.st, u"  a b "); // stored as given, blanks and all
         }},
        {"text of kind 9, direction 2e-10", [](TJGdata& g) { g.A_Text(9, 0, 0, 0, 2e-10, u"x"); },
         EntKindText, [](const TJGdata& g) { EXPECT_EQ(g.EntText[0].no, 9); }},
        {"dimension", [](TJGdata& g) { g.A_Dim(0, 0, 3, 4, 1, 2, 1, 0, u""); }, EntKindDim,
         [](const TJGdata& g) {
             const TJwwEntDim& e = g.EntDim[0];
             ExpectAttr(e.att, kWorking, "dimension");
             ExpectAttr(e.lin.att, kWorking, "dimension line");
             ExpectAttr(e.txt.att, WithCol(9), "dimension text");
             EXPECT_EQ(e.lin.CrvNo, 0);
             EXPECT_EQ(e.lin.x2, 3);
             EXPECT_EQ(e.lin.y2, 4);
             // The text starts at the point given (1, 2), and x2 carries the direction's x of 1.
             EXPECT_EQ(e.txt.no, 2);
             EXPECT_EQ(e.txt.cc, 3);
             EXPECT_EQ(e.txt.mh, 2.5);
             EXPECT_EQ(e.txt.x1, 1);
             EXPECT_EQ(e.txt.y1, 2);
             EXPECT_EQ(e.txt.x2, 1);
             EXPECT_EQ(e.txt.fo, u"F");
             // The text given was empty, so the store writes the measured length of (0, 0)-(3, 4),
             // which is sqrt(9 + 16) = 5.
             EXPECT_EQ(e.txt.st, u"5");
         }},
        {"two-point solid", [](TJGdata& g) { g.A_Solid2(1, 2, 3, 4); }, EntKindSolid2,
         [](const TJGdata& g) {
             const TJwwEntSld2& e = g.EntSld2[0];
             ExpectAttr(e.att, kWorking, "solid2"); // the solid colour goes to Color only
             // kSolid is the packing of A_SColRGB(1, 2, 3): 1 + 2 * 256 + 3 * 65536.
             EXPECT_EQ(e.Color, kSolid);
             EXPECT_EQ(e.x1, 1);
             EXPECT_EQ(e.y1, 2);
             EXPECT_EQ(e.x2, 3);
             EXPECT_EQ(e.y2, 4);
         }},
        {"three-point solid", [](TJGdata& g) { g.A_Solid3(1, 2, 3, 4, 5, 6); }, EntKindSolid3,
         [](const TJGdata& g) {
             const TJwwEntSld3& e = g.EntSld3[0];
             ExpectAttr(e.att, kWorking, "solid3");
             EXPECT_EQ(e.Color, kSolid);
             EXPECT_EQ(e.x1, 1);
             EXPECT_EQ(e.y1, 2);
             EXPECT_EQ(e.x2, 3);
             EXPECT_EQ(e.y2, 4);
             EXPECT_EQ(e.x3, 5);
             EXPECT_EQ(e.y3, 6);
         }},
        {"four-point solid", [](TJGdata& g) { g.A_Solid4(1, 2, 3, 4, 5, 6, 7, 8); }, EntKindSolid4,
         [](const TJGdata& g) {
             const TJwwEntSld4& e = g.EntSld4[0];
             ExpectAttr(e.att, kWorking, "solid4");
             EXPECT_EQ(e.Color, kSolid);
             EXPECT_EQ(e.x1, 1);
             EXPECT_EQ(e.y1, 2);
             EXPECT_EQ(e.x2, 3);
             EXPECT_EQ(e.y2, 4);
             EXPECT_EQ(e.x3, 5);
             EXPECT_EQ(e.y3, 6);
             EXPECT_EQ(e.x4, 7);
             EXPECT_EQ(e.y4, 8);
         }},
        {"circle solid", [](TJGdata& g) { g.A_SolidC(1, 2, 3, 4, 5, 6, 7, -1); }, EntKindSolidC,
         [](const TJGdata& g) {
             const TJwwEntSldC& e = g.EntSldC[0];
             ExpectAttr(e.att, kWorking, "solidC");
             EXPECT_EQ(e.Color, kSolid);
             EXPECT_EQ(e.cx, 1);
             EXPECT_EQ(e.cy, 2);
             EXPECT_EQ(e.cr, 3);
             EXPECT_EQ(e.he, 4);
             EXPECT_EQ(e.ka, 5);
             EXPECT_EQ(e.sa, 6);
             EXPECT_EQ(e.da, 7);
             // A flag of -1 is accepted here, as is 100 for the se solid; codes 1, 5 and -1 are
             // refused in the next test.
             EXPECT_EQ(e.fl, -1);
         }},
        {"se solid", [](TJGdata& g) { g.A_SolidD(1, 2, 3, 4, 5, 6, 7, 100); }, EntKindSolidD,
         [](const TJGdata& g) {
             // A_SolidD files its record in EntSldE and never touches EntSldC, although both use
             // the TJwwEntSldC layout.
             ASSERT_EQ(g.EntSldEN, 1);
             EXPECT_EQ(g.EntSldCN, 0);
             const TJwwEntSldC& e = g.EntSldE[0];
             EXPECT_EQ(e.Color, kSolid);
             EXPECT_EQ(e.cx, 1);
             EXPECT_EQ(e.cy, 2);
             EXPECT_EQ(e.cr, 3);
             EXPECT_EQ(e.he, 4);
             EXPECT_EQ(e.ka, 5);
             EXPECT_EQ(e.sa, 6);
             EXPECT_EQ(e.da, 7);
             EXPECT_EQ(e.fl, 100);
         }},
        {"ring solid", [](TJGdata& g) { g.A_SolidO(1, 2, 3, 4, 5, 6, 7, 2.5); }, EntKindSolidO,
         [](const TJGdata& g) {
             const TJwwEntSldD& e = g.EntSldO[0];
             ExpectAttr(e.att, kWorking, "solidO");
             EXPECT_EQ(e.Color, kSolid);
             EXPECT_EQ(e.cx, 1);
             EXPECT_EQ(e.cy, 2);
             EXPECT_EQ(e.cr, 3);
             EXPECT_EQ(e.he, 4);
             EXPECT_EQ(e.ka, 5);
             EXPECT_EQ(e.sa, 6);
             EXPECT_EQ(e.da, 7);
             EXPECT_EQ(e.ri, 2.5);
         }},
        {"sg solid", [](TJGdata& g) { g.A_SolidG(1, 2, 3, -4, 5, 6, 7, 1e-9); }, EntKindSolidG,
         [](const TJGdata& g) {
             const TJwwEntSldD& e = g.EntSldG[0];
             EXPECT_EQ(e.Color, kSolid);
             // The sg solid keeps a negative flatness and an inner radius as small as 1e-9.
             EXPECT_EQ(e.he, -4);
             EXPECT_EQ(e.ri, 1e-9);
         }},
    };
    // A fresh store per row, so each append is the first, and EntNo[0] and index 0 belong to it.
    for (const Row& r : rows) {
        TJGdata g;
        SetWorking(g);
        r.append(g);
        // ASSERT ends the row here, before the checks index a record array that may be empty.
        ASSERT_EQ(g.EntN, 1) << r.label;
        EXPECT_EQ(g.EntNo[0].yn, r.kind) << r.label;
        EXPECT_EQ(g.EntNo[0].no, 0) << r.label;
        r.check(g);
        // Appenders leave the working attributes alone, w_Attr and w_IPNo included.
        EXPECT_EQ(A::w_Attr(g), 1) << r.label;
        EXPECT_EQ(A::w_IPNo(g), 7) << r.label;
    }
}

// Refused input leaves the store exactly as it was, down to the spare length of its arrays. The
// store holds 1000 lines, so any order entry would have grown EntNo to 2000.
TEST(Appenders, RefusedInputLeavesTheStoreExactlyAsItWas) {
    struct Row {
        const char* label;
        std::function<void(TJGdata&)> append;
    };
    // One block for every explicit form, so that an explicit call is refused for its geometry
    // alone.
    const TJwwEntAttr at{1, 1, 1, 1, 1, 1, 1};
    // The thresholds used: line ends within 0.9e-10 of each other; a radius of 1e-10 or less; a
    // text of only blanks, tabs, U+3000, CR or LF; any two equal corners of a three-point solid;
    // P3 = P1 or P4 = P2 in a four-point solid; code 1, flatness 0 or radius 0 in solidC; codes 5
    // and -1 in solidD; an inner radius of 0, or within 1e-10 of or above the outer one.
    const Row rows[] = {
        {"line of equal ends", [](TJGdata& g) { g.A_Line(1, 1, 1 + 0.9e-10, 1 - 0.9e-10); }},
        {"line of equal ends, explicit", [&](TJGdata& g) { g.A_Line(at, 1, 1, 1, 1); }},
        {"circle of radius 0", [](TJGdata& g) { g.A_Circle(5, 5, 0); }},
        {"circle of radius 1e-10", [](TJGdata& g) { g.A_Circle(5, 5, 1e-10); }},
        {"circle of negative radius", [](TJGdata& g) { g.A_Circle(5, 5, -3); }},
        {"circle of radius 0, explicit", [&](TJGdata& g) { g.A_Circle(at, 5, 5, 0); }},
        {"arc of radius 0", [](TJGdata& g) { g.A_Arc(0, 0, 0, 0, 1, 1, 0); }},
        {"arc of radius 0, explicit", [&](TJGdata& g) { g.A_Arc(at, 0, 0, 0, 0, 1, 1, 0); }},
        {"text of direction 0", [](TJGdata& g) { g.A_Text(0, 1, 1, 1e-10, -1e-10, u"a"); }},
        {"text of blanks", [](TJGdata& g) { g.A_Text(0, 1, 1, 1, 0, u" \t\u3000\r\n"); }},
        {"empty text", [](TJGdata& g) { g.A_Text(0, 1, 1, 1, 0, u""); }},
        {"empty text, explicit", [&](TJGdata& g) { g.A_Text(at, 0, 1, 1, 1, 0, u""); }},
        {"dimension of length 0", [](TJGdata& g) { g.A_Dim(1, 1, 1, 1, 0, 0, 1, 0, u"5"); }},
        {"dimension text direction 0", [](TJGdata& g) { g.A_Dim(0, 0, 1, 0, 0, 0, 0, 0, u""); }},
        {"dimension, explicit", [&](TJGdata& g) { g.A_Dim(at, 0, 0, 0, 0, 0, 0, 1, 0, u""); }},
        {"solid2 of equal points", [](TJGdata& g) { g.A_Solid2(2, 2, 2, 2); }},
        {"solid2, explicit", [&](TJGdata& g) { g.A_Solid2(at, 2, 2, 2, 2); }},
        {"solid3 P1 = P2", [](TJGdata& g) { g.A_Solid3(0, 0, 0, 0, 1, 1); }},
        {"solid3 P1 = P3", [](TJGdata& g) { g.A_Solid3(0, 0, 1, 0, 0, 0); }},
        {"solid3 P2 = P3", [](TJGdata& g) { g.A_Solid3(0, 0, 1, 1, 1, 1); }},
        {"solid3, explicit", [&](TJGdata& g) { g.A_Solid3(at, 0, 0, 1, 1, 1, 1); }},
        {"solid4 P3 = P1", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 0, 0, 0, 1); }},
        {"solid4 P4 = P2", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 1, 0); }},
        {"solid4 all equal", [](TJGdata& g) { g.A_Solid4(0, 0, 0, 0, 0, 0, 0, 0); }},
        {"solid4 to a degenerate solid3", [](TJGdata& g) { g.A_Solid4(0, 0, 0, 0, 1, 1, 1, 1); }},
        {"solid4 P3 = P1, explicit", [&](TJGdata& g) { g.A_Solid4(at, 0, 0, 1, 0, 0, 0, 0, 1); }},
        {"solidC code 1", [](TJGdata& g) { g.A_SolidC(0, 0, 1, 1, 0, 0, 1, 1); }},
        {"solidC flatness 0", [](TJGdata& g) { g.A_SolidC(0, 0, 1, 0, 0, 0, 1, 0); }},
        {"solidC radius 0", [](TJGdata& g) { g.A_SolidC(0, 0, 0, 1, 0, 0, 1, 0); }},
        {"solidC, explicit", [&](TJGdata& g) { g.A_SolidC(at, 0, 0, 1, 1, 0, 0, 1, 1); }},
        {"solidD code 5", [](TJGdata& g) { g.A_SolidD(0, 0, 1, 1, 0, 0, 1, 5); }},
        {"solidD code -1", [](TJGdata& g) { g.A_SolidD(0, 0, 1, 1, 0, 0, 1, -1); }},
        {"solidD, explicit", [&](TJGdata& g) { g.A_SolidD(at, 0, 0, 1, 1e-10, 0, 0, 1, 0); }},
        {"solidO inner = outer", [](TJGdata& g) { g.A_SolidO(0, 0, 2, 1, 0, 0, 1, 2); }},
        {"solidO inner within 1e-10 of outer",
         [](TJGdata& g) { g.A_SolidO(0, 0, 2, 1, 0, 0, 1, 2 - 1e-10); }},
        {"solidO inner 0", [](TJGdata& g) { g.A_SolidO(0, 0, 2, 1, 0, 0, 1, 0); }},
        {"solidO flatness 0", [](TJGdata& g) { g.A_SolidO(0, 0, 2, 0, 0, 0, 1, 1); }},
        {"solidO, explicit", [&](TJGdata& g) { g.A_SolidO(at, 0, 0, 2, 1, 0, 0, 1, 3); }},
        {"solidG inner above outer", [](TJGdata& g) { g.A_SolidG(0, 0, 2, 1, 0, 0, 1, 3); }},
        {"solidG, explicit", [&](TJGdata& g) { g.A_SolidG(at, 0, 0, 1e-10, 1, 0, 0, 1, 0); }},
    };
    TJGdata filled;
    SetWorking(filled);
    // 1000 lines from (0, 0) to (1, i), all distinct and all of nonzero length, so none is
    // refused.
    for (int i = 0; i < 1000; ++i) filled.A_Line(0, 0, 1, i);
    const std::string before = DumpStore(filled);
    for (const Row& r : rows) {
        // Each row works on a copy of the same filled store, so every dump is compared with the
        // same before.
        TJGdata g = filled;
        r.append(g);
        EXPECT_EQ(DumpStore(g), before) << r.label;
    }
}

// The explicit form is the plain form with at put over the new record's attribute block, and no
// working attribute changed: the colour of points, markers and texts included.
TEST(Appenders, ExplicitFormPutsItsBlockOnTheNewRecord) {
    struct Row {
        const char* label;
        std::function<void(TJGdata&, TJwwEntAttr)> explicitForm;
        std::function<void(TJGdata&)> plainForm;
        // Returns a reference to the new record's attribute block, so the plain store's record can
        // be overwritten in place.
        std::function<TJwwEntAttr&(TJGdata&)> last;
    };
    const Row rows[] = {
        {"line", [](TJGdata& g, TJwwEntAttr at) { g.A_Line(at, 0, 0, 1, 2); },
         [](TJGdata& g) { g.A_Line(0, 0, 1, 2); },
         [](TJGdata& g) -> TJwwEntAttr& { return g.EntLine[0].att; }},
        {"point", [](TJGdata& g, TJwwEntAttr at) { g.A_Ten(at, 1, 2); },
         [](TJGdata& g) { g.A_Ten(1, 2); },
         [](TJGdata& g) -> TJwwEntAttr& { return g.EntPnt[0].att; }},
        {"marker", [](TJGdata& g, TJwwEntAttr at) { g.A_Mark(at, 1, 2, 0, 0, 99); },
         [](TJGdata& g) { g.A_Mark(1, 2, 0, 0, 99); },
         [](TJGdata& g) -> TJwwEntAttr& { return g.EntMark[0].att; }},
        {"circle", [](TJGdata& g, TJwwEntAttr at) { g.A_Circle(at, 1, 2, 3); },
         [](TJGdata& g) { g.A_Circle(1, 2, 3); },
         [](TJGdata& g) -> TJwwEntAttr& { return g.EntCirc[0].att; }},
        {"arc", [](TJGdata& g, TJwwEntAttr at) { g.A_Arc(at, 1, 2, 3, 4, 5, 0, 7); },
         [](TJGdata& g) { g.A_Arc(1, 2, 3, 4, 5, 0, 7); },
         [](TJGdata& g) -> TJwwEntAttr& { return g.EntArc[0].att; }},
        {"text", [](TJGdata& g, TJwwEntAttr at) { g.A_Text(at, 3, 1, 2, 3, 4, u"t"); },
         [](TJGdata& g) { g.A_Text(3, 1, 2, 3, 4, u"t"); },
         [](TJGdata& g) -> TJwwEntAttr& { return g.EntText[0].att; }},
        {"solid2", [](TJGdata& g, TJwwEntAttr at) { g.A_Solid2(at, 1, 2, 3, 4); },
         [](TJGdata& g) { g.A_Solid2(1, 2, 3, 4); },
         [](TJGdata& g) -> TJwwEntAttr& { return g.EntSld2[0].att; }},
        {"solid3", [](TJGdata& g, TJwwEntAttr at) { g.A_Solid3(at, 1, 2, 3, 4, 5, 7); },
         [](TJGdata& g) { g.A_Solid3(1, 2, 3, 4, 5, 7); },
         [](TJGdata& g) -> TJwwEntAttr& { return g.EntSld3[0].att; }},
        {"solid4", [](TJGdata& g, TJwwEntAttr at) { g.A_Solid4(at, 0, 0, 1, 0, 1, 1, 0, 1); },
         [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1); },
         [](TJGdata& g) -> TJwwEntAttr& { return g.EntSld4[0].att; }},
        {"solidC", [](TJGdata& g, TJwwEntAttr at) { g.A_SolidC(at, 1, 2, 3, 4, 5, 6, 7, 5); },
         [](TJGdata& g) { g.A_SolidC(1, 2, 3, 4, 5, 6, 7, 5); },
         [](TJGdata& g) -> TJwwEntAttr& { return g.EntSldC[0].att; }},
        {"solidD", [](TJGdata& g, TJwwEntAttr at) { g.A_SolidD(at, 1, 2, 3, 4, 5, 6, 7, 0); },
         [](TJGdata& g) { g.A_SolidD(1, 2, 3, 4, 5, 6, 7, 0); },
         [](TJGdata& g) -> TJwwEntAttr& { return g.EntSldE[0].att; }},
        {"solidO", [](TJGdata& g, TJwwEntAttr at) { g.A_SolidO(at, 1, 2, 3, 4, 5, 6, 7, 1); },
         [](TJGdata& g) { g.A_SolidO(1, 2, 3, 4, 5, 6, 7, 1); },
         [](TJGdata& g) -> TJwwEntAttr& { return g.EntSldO[0].att; }},
        {"solidG", [](TJGdata& g, TJwwEntAttr at) { g.A_SolidG(at, 1, 2, 3, 4, 5, 6, 7, 1); },
         [](TJGdata& g) { g.A_SolidG(1, 2, 3, 4, 5, 6, 7, 1); },
         [](TJGdata& g) -> TJwwEntAttr& { return g.EntSldG[0].att; }},
    };
    // These values differ from every working value, so any field taken from the working set would
    // show.
    const TJwwEntAttr at{11, 12, 13, 14, 15, 16, 17};
    for (const Row& r : rows) {
        TJGdata viaExplicit, viaPlain;
        SetWorking(viaExplicit);
        SetWorking(viaPlain);
        r.explicitForm(viaExplicit, at);
        r.plainForm(viaPlain);
        ASSERT_EQ(viaPlain.EntN, 1) << r.label;
        ExpectAttr(r.last(viaExplicit), at, r.label);
        // After the plain record gets the same block, the whole dumps must match. This shows the
        // explicit form differs only in the attributes, and changes no working attribute.
        r.last(viaPlain) = at;
        EXPECT_EQ(DumpStore(viaExplicit), DumpStore(viaPlain)) << r.label;
    }
}

// Each record takes a copy of the attributes in force when it was appended: the working set for
// the plain form, the block given for the explicit one. Changing either afterwards moves nothing
// already stored, and the next plain append takes the working set as it now stands.
TEST(Appenders, RecordsKeepTheAttributesTheyWereAppendedWith) {
    TJGdata g;
    SetWorking(g);
    TJwwEntAttr at{11, 12, 13, 14, 15, 16, 17};
    // The first line is plain and takes the working set; the second takes at.
    g.A_Line(0, 0, 1, 0);
    g.A_Line(at, 0, 0, 2, 0);
    // Changing at after the append must not reach the record already stored.
    at.Col = 40;
    A::w_IPNo(g) = 21;
    g.A_LGrp(22);
    g.A_Lay(23);
    g.A_Col(24, 0);
    g.A_Ltp(25, 0);
    g.A_Wid(26);
    g.A_Attr(4);
    // Appended after all the changes, so it takes the new working set 21..26 and Attr 4.
    g.A_Line(0, 0, 3, 0);
    ASSERT_EQ(g.EntLineN, 3);
    ExpectAttr(g.EntLine[0].att, kWorking, "first, plain");
    ExpectAttr(g.EntLine[1].att, {11, 12, 13, 14, 15, 16, 17}, "second, explicit");
    ExpectAttr(g.EntLine[2].att, {21, 22, 23, 24, 25, 26, 4}, "third, plain");
    // The explicit form leaves the working set alone.
    EXPECT_EQ(A::w_Col(g), 24);
}

TEST(Appenders, ExplicitDimensionKeepsTheStyleColourOfItsText) {
    struct Row {
        int mjs;
        int textCol; // expected txt.att.Col
    };
    // A nonzero style takes its own colour from Mojisyu even in the explicit form. Style 0 takes
    // at.Col, which is 14.
    const Row rows[] = {{2, 6},   // Mojisyu[2].C
                        {0, 14}}; // the free style takes at.Col like the rest
    const TJwwEntAttr at{11, 12, 13, 14, 15, 16, 17};
    for (const Row& r : rows) {
        TJGdata g;
        SetWorking(g);
        // Set before A_Mjs and A_Dim, so the style colour is in place when the dimension text is
        // built.
        g.Mojisyu[2].C = 6;
        g.A_Mjs(r.mjs, 1, 1, 0, 9, 0);
        g.A_Dim(at, 0, 0, 3, 4, 1, 2, 1, 0, u"d");
        ASSERT_EQ(g.EntDimN, 1) << r.mjs;
        const TJwwEntDim& e = g.EntDim[0];
        ExpectAttr(e.att, at, "att");
        ExpectAttr(e.lin.att, at, "lin.att");
        TJwwEntAttr text = at;
        text.Col = r.textCol;
        ExpectAttr(e.txt.att, text, "txt.att");
        EXPECT_EQ(e.txt.cn, r.mjs);
        EXPECT_EQ(e.txt.st, u"d");
        // The explicit form left the working colour 4 untouched.
        EXPECT_EQ(A::w_Col(g), 4);
    }
}

TEST(Appenders, ExplicitFourPointSolidAppliesOnlyToAFourPointRecord) {
    const TJwwEntAttr at{11, 12, 13, 14, 15, 16, 17};
    TJGdata g;
    SetWorking(g);
    g.A_Solid4(at, 0, 0, 1, 0, 1, 0, 1, 1); // P3 = P2: a three-point solid (P1, P2, P4)
    ASSERT_EQ(g.EntSld3N, 1);
    EXPECT_EQ(g.EntSld4N, 0);
    // The record became a three-point solid and took the working block, not at, because the
    // explicit block goes only onto a four-point record.
    ExpectAttr(g.EntSld3[0].att, kWorking, "solid3 from solid4");
    g.A_Solid4(at, 0, 0, 1, 0, 1, 1, 0, 1);
    ASSERT_EQ(g.EntSld4N, 1);
    ExpectAttr(g.EntSld4[0].att, at, "solid4");
}

TEST(Appenders, DimensionTextIsTheMeasuredLengthWhenBlank) {
    struct Row {
        double lx2, ly2;
        std::u16string m, st;
    };
    // A text made only of blanks, tabs or U+3000 counts as empty and is replaced by the length.
    // Any other text is kept, blanks included.
    const Row rows[] = {
        {3, 4, u"", u"5"},
        {3, 4, u" \t\u3000", u"5"},
        {3, 4, u" 12 ", u" 12 "}, // a given text stays as it is
        // The length is brought to a multiple of 1e-10 before its 15 digits are written.
        {1.00000000006, 0, u"", u"1.0000000001"},
        {1.00000000004, 0, u"", u"1"},
        {0, -2.5, u"", u"2.5"},
    };
    for (const Row& r : rows) {
        TJGdata g;
        // The dimension runs from (0, 0) to (lx2, ly2), so its length is sqrt(lx2 * lx2 + ly2 *
        // ly2); for (0, -2.5) that is 2.5.
        g.A_Dim(0, 0, r.lx2, r.ly2, 0, 0, 1, 0, r.m);
        ASSERT_EQ(g.EntDimN, 1) << r.lx2;
        EXPECT_EQ(g.EntDim[0].txt.st, r.st) << r.lx2 << ' ' << test::Utf8(r.m);
    }
}

TEST(Appenders, TextStyleSuppliesSizesAndColour) {
    TJGdata g;
    SetWorking(g);
    // The four values are read back as the width, height, spacing and colour of style 3.
    g.Mojisyu[3] = {4, 5, 0.25, 7};
    // With style 3 the records take their sizes from Mojisyu[3], not from the 1, 1, 1 passed here.
    g.A_Mjs(3, 1, 1, 1, 1, 0);
    g.A_Text(1, 0, 0, 1, 0, u"a");
    g.A_Dim(0, 0, 1, 0, 0, 0, 1, 0, u"b");
    for (const TJwwEntText* t : {&g.EntText[0], &g.EntDim[0].txt}) {
        EXPECT_EQ(t->cn, 3);
        EXPECT_EQ(t->mw, 4);
        EXPECT_EQ(t->mh, 5);
        EXPECT_EQ(t->md, 0.25);
        EXPECT_EQ(t->att.Col, 7);
    }
    EXPECT_EQ(g.EntDim[0].lin.att.Col, 4); // the line keeps w_Col
}

TEST(Appenders, MarkerCodeAndSizeAreBroughtIntoRange) {
    struct Row {
        int acod;
        double abai;
        int cod;
        double bai;
    };
    // Codes from -7 to 11 are kept and others become -3. A size whose magnitude is 1e-10 or less
    // becomes 1, while 2e-10 and -0.5 are kept.
    const Row rows[] = {{12, 2, -3, 2},    {-7, 2, -7, 2},       {-8, 2, -3, 2},
                        {11, 2, 11, 2},    {0, 0, 0, 1},         {0, 1e-10, 0, 1},
                        {0, -1e-10, 0, 1}, {0, 2e-10, 0, 2e-10}, {0, -0.5, 0, -0.5}};
    for (const Row& r : rows) {
        TJGdata g;
        g.A_Mark(0, 0, r.abai, 0, r.acod);
        ASSERT_EQ(g.EntMarkN, 1);
        EXPECT_EQ(g.EntMark[0].cod, r.cod) << r.acod;
        EXPECT_EQ(g.EntMark[0].bai, r.bai) << r.abai;
    }
}

// Unlike the reader, the appenders never reset the attribute bits after a record.
TEST(Appenders, AttributeBitsHoldForEveryFollowingAppend) {
    // The bits set once stay in the working set, so both lines carry Attr 1.
    TJGdata g;
    g.A_Attr(1);
    g.A_Line(0, 0, 1, 0);
    g.A_Line(0, 0, 2, 0);
    EXPECT_EQ(g.EntLine[0].att.Attr, 1);
    EXPECT_EQ(g.EntLine[1].att.Attr, 1);
}

} // namespace
} // namespace k802
