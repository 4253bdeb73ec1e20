// The attribute commands (suppression, corrections, couplings) and the entity commands (forms,
// the 1e-10 tolerance, text tokens, solids, polylines), each case run on a fresh writer.
#include "support/WriterLines.h"

#include "exchange/JwwGaibu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace k802 {
namespace {

using test::BufferLines;
using test::U;

// One case for RunRows: a label streamed into the failure message, the calls made on the writer,
// and the exact buffer lines expected after them, in order.
struct Row {
    const char* what;
    std::function<void(TJGdata&)> calls;
    std::vector<std::string> lines;
};

// Each row gets its own TJGdata, so what one row leaves in the writer's memory of sent values
// cannot suppress a command in the next row. BufferLines turns the buffer into narrow strings for
// the comparison.
void RunRows(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        TJGdata jg;
        // S_Init comes before the calls because several rows count on the first command after it
        // being sent even when it repeats the starting value.
        jg.S_Init();
        r.calls(jg);
        EXPECT_EQ(BufferLines(jg), r.lines) << r.what;
    }
}

TEST(WriterAttributes, SuppressionCorrectionsAndForms) {
    RunRows({
        {"a new layer group forces the layer, even an unchanged one",
         [](TJGdata& g) {
             // The second lg3 and the second ly2 are suppressed as unchanged. 12 goes out as lgC,
             // and that change of group makes the following S_Lay(2) go out again although the
             // layer is still 2.
             g.S_LGrp(3);
             g.S_LGrp(3);
             g.S_Lay(2);
             g.S_Lay(2);
             g.S_LGrp(12);
             g.S_Lay(2);
         },
         {"lg3", "ly2", "lgC", "ly2"}},
        {"the first command after S_Init is sent even for the starting value",
         [](TJGdata& g) {
             // Each value is sent once although none differs from an earlier command: S_Col(1, 0)
             // gives lc1, S_Mbs(0) gives cc0 and S_Mjs with style 1 gives cn1 alone.
             g.S_Lay(0);
             g.S_LGrp(0);
             g.S_Col(1, 0);
             g.S_Ltp(1, 0);
             g.S_PCol(1, 0);
             g.S_Mbs(0);
             g.S_Mjs(1, 0, 0, 0, 0, 0);
         },
         {"ly0", "lg0", "lc1", "lt1", "pn1", "cc0", "cn1"}},
        {"hexadecimal of the value as unsigned 32 bits",
         [](TJGdata& g) {
             // Values are written in hexadecimal with no leading zeros: 15 is F, 255 is FF and 16
             // is 10. -1 read as an unsigned 32-bit value is 4294967295, written FFFFFFFF.
             g.S_LGrp(15);
             g.S_Lay(255);
             g.S_LGrp(-1);
             g.S_Lay(16);
         },
         {"lgF", "lyFF", "lgFFFFFFFF", "ly10"}},
        {"colour: list positions through the colour list",
         [](TJGdata& g) {
             // With the second argument 0 the value is the colour itself; with 1 it is a list
             // position, where 0 stands for the host's colour CurCol (7 here). S_PCol(10, 1) below
             // gives pn101; here one of S_Col(10, 1) and S_Col(101, 0) yields lc101 and the other
             // is suppressed against it.
             g.CurCol = 7;
             g.S_Col(5, 0);
             g.S_Col(5, 0);
             g.S_Col(0, 1);
             g.S_Col(10, 1);
             g.S_Col(101, 0);
         },
         {"lc5", "lc7", "lc101"}},
        {"line type: list positions through the line-type list",
         [](TJGdata& g) {
             // For line types, list position 10 comes out as lt11 and position 0 as the host's
             // CurLtp (4 here). The repeated S_Ltp(2, 0) is suppressed.
             g.CurLtp = 4;
             g.S_Ltp(2, 0);
             g.S_Ltp(2, 0);
             g.S_Ltp(10, 1);
             g.S_Ltp(0, 1);
         },
         {"lt2", "lt11", "lt4"}},
        {"no width is sent, and none remembered, while WidF is false",
         [](TJGdata& g) {
             // While WidF is false, S_Wid(500) adds no line. Once WidF is set, S_Wid(0) is written
             // as lw0.
             g.S_Wid(500);
             g.WidF = true;
             g.S_Wid(0);
         },
         {"lw0"}},
        {"width: -1 is the host's width, out of range is 0",
         [](TJGdata& g) {
             // With CurWid 7, -1 gives lw7 and the following 7 is suppressed. 40000 gives lw0, -5
             // also maps to 0 and is suppressed, and 30000 is still in range.
             g.WidF = true;
             g.CurWid = 7;
             g.S_Wid(-1);
             g.S_Wid(7);
             g.S_Wid(40000);
             g.S_Wid(-5);
             g.S_Wid(30000);
         },
         {"lw7", "lw0", "lw30000"}},
        {"text code outside 0..8 is 0",
         [](TJGdata& g) {
             // 9 and -1 both become 0, so cc0 is sent once and the second 0 is suppressed. 8 is
             // the top of the range.
             g.S_Mbs(9);
             g.S_Mbs(-1);
             g.S_Mbs(8);
         },
         {"cc0", "cc8"}},
        {"font: empty and <> mean the host's font; the same font once",
         [](TJGdata& g) {
             // Empty and <> both resolve to CurFont, and the explicit same name is then
             // suppressed. Arial and arial are both sent, so the comparison is case-sensitive.
             g.CurFont = U("ＭＳ 明朝");
             g.S_Font(u"");
             g.S_Font(u"<>");
             g.S_Font(U("ＭＳ 明朝"));
             g.S_Font(u"Arial");
             g.S_Font(u"arial");
         },
         {"cn\"$ＭＳ 明朝", "cn\"$Arial", "cn\"$arial"}},
        {"the default font is still sent first",
         [](TJGdata& g) { g.S_Font(U("<ＭＳ ゴシック>")); },
         {"cn\"$<ＭＳ ゴシック>"}},
        {"style 1..10 alone; style 0 with its sizes and colour, compared exactly",
         [](TJGdata& g) {
             // Style 3 goes out alone as cn3 and its sizes are ignored, so the next style 3 call
             // is suppressed. Style 0 carries its sizes and colour, and a change in any of them
             // sends a new line. The last call differs only by 1e-15 in one size. It is not equal,
             // so it is sent, yet it prints exactly like the line before it.
             g.S_Mjs(3, 9, 9, 9, 9, 0);
             g.S_Mjs(3, 1, 1, 1, 1, 0);
             g.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
             g.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
             g.S_Mjs(0, 2.5, 2.5, 0.5, 1, 0);
             g.S_Mjs(0, 2.5, 2.5, 0.5, 2, 0);
             g.S_Mjs(0, 2.5, 2.5 + 1e-15, 0.5, 2, 0);
         },
         {"cn3", "cn0 2.5 2.5 0 1", "cn0 2.5 2.5 0.5 1", "cn0 2.5 2.5 0.5 2", "cn0 2.5 2.5 0.5 2"}},
        {"a style out of range takes the host's style, and its free sizes when that is 0",
         [](TJGdata& g) {
             // Style 11 is out of range, so the host's style CurMjs 0 is used with CurMjsW,
             // CurMjsH, CurMjsD and CurMjsC as its values: cn0 4 4.5 0.25 7. With CurMjs 4, style
             // -1 gives cn4 alone.
             g.CurMjs = 0;
             g.CurMjsW = 4;
             g.CurMjsH = 4.5;
             g.CurMjsD = 0.25;
             g.CurMjsC = 7;
             g.S_Mjs(11, 5, 5, 5, 5, 0);
             g.CurMjs = 4;
             g.S_Mjs(-1, 5, 5, 5, 5, 0);
         },
         {"cn0 4 4.5 0.25 7", "cn4"}},
        {"style 0 colour from a list position",
         [](TJGdata& g) { g.S_Mjs(0, 2, 2, 0, 10, 1); },
         {"cn0 2 2 0 101"}},
        {"point colour",
         [](TJGdata& g) {
             // The repeated pn4 is suppressed. List position 10, with the flag set, becomes point
             // colour 101.
             g.S_PCol(4, 0);
             g.S_PCol(4, 0);
             g.S_PCol(10, 1);
         },
         {"pn4", "pn101"}},
        {"solid colour sets line colour 10; another line colour is sent again after it",
         [](TJGdata& g) {
             // S_SCol writes lc10 followed by the RGB value, and its repeat is suppressed.
             // S_Col(3, 0) is then sent again because the line colour is now 10. The last
             // S_SCol(255) is sent again after that other line colour.
             g.S_Col(3, 0);
             g.S_SCol(255);
             g.S_SCol(255);
             g.S_Col(3, 0);
             g.S_SCol(255);
         },
         {"lc3", "lc10 255", "lc3", "lc10 255"}},
        {"solid colour outside 24 bits is 0",
         [](TJGdata& g) {
             // -5 and 0x1000000 (16777216) both become 0, so only one lc10 0 appears. 0xFFFFFF is
             // the largest value kept and is written as 16777215.
             g.S_SCol(-5);
             g.S_SCol(0x1000000);
             g.S_SCol(0xFFFFFF);
         },
         {"lc10 0", "lc10 16777215"}},
        {"lc10 from S_Col clears the solid flag: the remembered solid colour is not resent",
         [](TJGdata& g) {
             // After S_Col(10, 0) writes a plain lc10, S_SCol(0) writes nothing, while S_SCol(1)
             // writes lc10 1.
             g.S_Col(10, 0);
             g.S_SCol(0);
             g.S_SCol(1);
         },
         {"lc10", "lc10 1"}},
        {"S_SColRGB: components outside 0..255 are 0",
         [](TJGdata& g) {
             // The value is red + 256 * green + 65536 * blue. (0, 1, 0) is 256, and (1, 2, 3) is 1
             // + 512 + 196608 = 197121. With red -1 taken as 0 the result is 197120, and (300, 0,
             // 0) gives 0.
             g.S_SColRGB(0, 1, 0);
             g.S_SColRGB(0, 1, 0);
             g.S_SColRGB(300, 0, 0);
             g.S_SColRGB(1, 2, 3);
             g.S_SColRGB(-1, 2, 3);
         },
         {"lc10 256", "lc10 0", "lc10 197121", "lc10 197120"}},
        {"S_SColRGB neither looks at nor changes the line colour",
         [](TJGdata& g) {
             // S_SColRGB leaves the remembered line colour at 3, so the second S_Col(3, 0) is
             // suppressed. S_SCol(1) is still written although 1 is the remembered solid colour,
             // because it follows the line colour 3.
             g.S_Col(3, 0);
             g.S_SColRGB(1, 0, 0);
             g.S_Col(3, 0);
             g.S_SCol(1);
         },
         {"lc3", "lc10 1", "lc10 1"}},
        {"S_SCol and S_SColRGB share the remembered solid colour",
         [](TJGdata& g) {
             // S_SCol(256) and S_SColRGB(0, 1, 0) both come to 256, so the second call is
             // suppressed.
             g.S_SCol(256);
             g.S_SColRGB(0, 1, 0);
         },
         {"lc10 256"}},
        {"attribute bits: every call, z4 never with z5",
         [](TJGdata& g) {
             // Bit 1 gives z1, 2 gives z2, 4 gives z3, 8 gives z4 and 16 gives z5, on every call.
             // 24 (8 + 16) gives z5 alone, and 31 gives z1, z2, z3 and z5. 0 and 96 (32 + 64) give
             // nothing, and both calls with 1 give z1.
             g.S_Attr(24);
             g.S_Attr(8);
             g.S_Attr(31);
             g.S_Attr(0);
             g.S_Attr(1);
             g.S_Attr(1);
             g.S_Attr(32 + 64);
         },
         {"z5", "z4", "z1", "z2", "z3", "z5", "z1", "z1"}},
        {"attribute bits from five flags",
         [](TJGdata& g) {
             // Any nonzero flag counts as set, -1 included. The fourth and fifth flags stand for
             // z4 and z5, so the first call gives z5 alone.
             g.S_Attr(false, false, false, true, true);
             g.S_Attr(0, 2, 0, -1, 0);
             g.S_Attr(true, false, true, false, false);
         },
         {"z5", "z2", "z4", "z1", "z3"}},
        {"the area on every call",
         [](TJGdata& g) {
             // The area line is never suppressed, and 0.00001 is printed as 1E-5.
             g.AreaX1 = 1.5;
             g.AreaY1 = -2;
             g.AreaX2 = 0.00001;
             g.AreaY2 = 100;
             g.S_Area();
             g.S_Area();
         },
         {"hn 1.5 -2 1E-5 100", "hn 1.5 -2 1E-5 100"}},
        {"the memory outlives a stop: commands are suppressed against discarded lines",
         [](TJGdata& g) {
             // The stop discards the buffered lg3 and lc4 but not the memory of them. The repeats
             // therefore write nothing, and only the new group 5 appears.
             g.S_LGrp(3);
             g.S_Col(4, 0);
             g.StopJwwGaibu();
             g.S_LGrp(3);
             g.S_Col(4, 0);
             g.S_LGrp(5);
         },
         {"lg5"}},
        {"a second S_Init forces everything again",
         [](TJGdata& g) {
             // Without this second S_Init the repeated lg0 would be suppressed, as repeats are in
             // the first row.
             g.S_LGrp(0);
             g.S_Init();
             g.S_LGrp(0);
         },
         {"lg0", "lg0"}},
    });
}

TEST(WriterEntities, FormsAndTolerance) {
    RunRows({
        {"a line is its four numbers", [](TJGdata& g) { g.S_Line(0, 0, 10, 0); }, {"0 0 10 0"}},
        {"a line whose ends coincide is dropped",
         [](TJGdata& g) {
             // In each of the three calls the two ends lie less than 1e-10 apart in both
             // coordinates, so no line is written.
             g.S_Line(1, 1, 1, 1);
             g.S_Line(0, 0, 1e-11, 1e-11);
             g.S_Line(5, 5, 5 + 0.99e-10, 5 - 0.99e-10);
         },
         {}},
        {"ends 1e-9 or exactly 1e-10 apart in one coordinate are a line",
         [](TJGdata& g) {
             // A difference of 1e-9, or exactly 1e-10 in one coordinate, is enough to keep the
             // line.
             g.S_Line(0, 0, 1e-9, 0);
             g.S_Line(0, 0, 0, -1e-10);
         },
         {"0 0 1E-9 0", "0 0 0 -1E-10"}},
        {"numbers through FloatToText",
         [](TJGdata& g) { g.S_Line(1.0 / 3, -0.0, 1e15, 0.1 + 0.2); },
         {"0.333333333333333 0 1E15 0.3"}},
        {"point", [](TJGdata& g) { g.S_Ten(1.5, -2); }, {"pt 1.5 -2"}},
        {"marker codes outside -7..11 become -3; a zero size factor becomes 1",
         [](TJGdata& g) {
             // Codes -7 and 11 are kept, while 12 and -8 become -3. A third argument of 0 or
             // -1e-10 becomes 1, while 2e-10 and 3 are kept.
             g.S_Mark(1, 2, 3, 45, 12);
             g.S_Mark(1, 2, 0, 0, 5);
             g.S_Mark(1, 2, 1, 0, -7);
             g.S_Mark(1, 2, 1, 0, 11);
             g.S_Mark(1, 2, 1, 0, -8);
             g.S_Mark(1, 2, -1e-10, 0, 0);
             g.S_Mark(1, 2, 2e-10, 0, 0);
         },
         {"pt 1 2 3 45 -3", "pt 1 2 1 0 5", "pt 1 2 1 0 -7", "pt 1 2 1 0 11", "pt 1 2 1 0 -3",
          "pt 1 2 1 0 0", "pt 1 2 2E-10 0 0"}},
        {"circle radius must exceed 1e-10",
         [](TJGdata& g) {
             // 0, -1 and exactly 1e-10 are dropped; only 2e-10 passes.
             g.S_Circle(0, 0, 0);
             g.S_Circle(0, 0, -1);
             g.S_Circle(0, 0, 1e-10);
             g.S_Circle(0, 0, 2e-10);
         },
         {"ci 0 0 2E-10"}},
        {"arc: radius and flatness, a negative flatness is an arc",
         [](TJGdata& g) {
             // Only the call with the negative sixth argument -0.5 is written, together with its
             // last argument 30. A sixth argument of 0 or 1e-10 drops the arc, and so does a
             // radius of 0 even with 1 there.
             g.S_Arc(1, 2, 3, 0, 90, 0, 0);
             g.S_Arc(1, 2, 3, 0, 90, 1e-10, 0);
             g.S_Arc(1, 2, 0, 0, 90, 1, 0);
             g.S_Arc(1, 2, 3, 0, 90, -0.5, 30);
         },
         {"ci 1 2 3 0 90 -0.5 30"}},
        {"solids from two and three points drop coinciding points",
         [](TJGdata& g) {
             // Any two coinciding points drop the solid, whichever pair they are. Two points 1e-11
             // apart count as coinciding.
             g.S_Solid2(0, 0, 1, 1);
             g.S_Solid2(0, 0, 0, 1e-11);
             g.S_Solid3(0, 0, 1, 0, 0, 1);
             g.S_Solid3(0, 0, 0, 0, 0, 1);
             g.S_Solid3(0, 0, 1, 0, 1, 0);
             g.S_Solid3(0, 0, 1, 0, 0, 0);
         },
         {"sl 0 0 1 1", "sl 0 0 1 0 0 1"}},
        {"sc codes 0, 5, 100, -1; se codes 0, 100",
         [](TJGdata& g) {
             // S_SolidC keeps the codes 0, 5, 100 and -1 and drops 3 and 1. S_SolidD keeps only 0
             // and 100. A zero third argument drops the sc, and a zero fourth argument drops the
             // se.
             for (int cod : {0, 5, 100, -1, 3, 1}) g.S_SolidC(1, 2, 3, 1, 0, 0, 360, cod);
             for (int cod : {0, 100, 5, -1}) g.S_SolidD(1, 2, 3, 1, 0, 0, 360, cod);
             g.S_SolidC(1, 2, 0, 1, 0, 0, 360, 0);
             g.S_SolidD(1, 2, 3, 0, 0, 0, 360, 0);
         },
         {"sc 1 2 3 1 0 0 360 0", "sc 1 2 3 1 0 0 360 5", "sc 1 2 3 1 0 0 360 100",
          "sc 1 2 3 1 0 0 360 -1", "se 1 2 3 1 0 0 360 0", "se 1 2 3 1 0 0 360 100"}},
        {"so and sg need 1e-10 < ri < r - 1e-10",
         [](TJGdata& g) {
             // With r 2, the last argument must lie strictly between 1e-10 and 2 - 1e-10. 1
             // passes, while 2, 3, 0 and the 2 - 1e-10 below do not. A zero fourth argument drops
             // the so as well, while -1 in the sg call is written.
             g.S_SolidO(0, 0, 2, 1, 0, 0, 360, 1);
             g.S_SolidO(0, 0, 2, 1, 0, 0, 360, 2);
             g.S_SolidO(0, 0, 2, 1, 0, 0, 360, 3);
             g.S_SolidO(0, 0, 2, 1, 0, 0, 360, 0);
             g.S_SolidO(0, 0, 2, 0, 0, 0, 360, 1);
             g.S_SolidG(0, 0, 2, -1, 0, 0, 360, 1.5);
             g.S_SolidG(0, 0, 2, 1, 0, 0, 360, 2 - 1e-10);
         },
         {"so 0 0 2 1 0 0 360 1", "sg 0 0 2 -1 0 0 360 1.5"}},
    });
}

TEST(WriterEntities, TextTokens) {
    RunRows({
        {"kind 0 is ch; the text keeps its inner blanks and quotes; no closing quote",
         [](TJGdata& g) { g.S_Text(0, 0, 0, 1, 0, u"A  B \"q\"=1"); },
         {"ch 0 0 1 0 \"A  B \"q\"=1"}},
        {"the ten keywords, anything else is ch",
         [](TJGdata& g) {
             // Kinds 1 to 9 map to cv, cs, cr, co, cp, ct, ck, cz and c2. Both 10 and -1 give ch.
             for (int no : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1}) g.S_Text(no, 0, 0, 1, 0, u"x");
         },
         {"cv 0 0 1 0 \"x", "cs 0 0 1 0 \"x", "cr 0 0 1 0 \"x", "co 0 0 1 0 \"x", "cp 0 0 1 0 \"x",
          "ct 0 0 1 0 \"x", "ck 0 0 1 0 \"x", "cz 0 0 1 0 \"x", "c2 0 0 1 0 \"x", "ch 0 0 1 0 \"x",
          "ch 0 0 1 0 \"x"}},
        {"a text of blanks, full-width blanks and control characters is dropped",
         [](TJGdata& g) {
             // Full-width blanks, blanks with a tab, and the empty text all count as blank and are
             // dropped.
             g.S_Text(0, 0, 0, 1, 0, U("　　"));
             g.S_Text(0, 0, 0, 1, 0, u" \t ");
             g.S_Text(0, 0, 0, 1, 0, u"");
         },
         {}},
        {"leading and full-width blanks are written with the text",
         [](TJGdata& g) {
             // Only an all-blank text is dropped. Otherwise leading, trailing and full-width
             // blanks are kept as given.
             g.S_Text(0, 0, 0, 1, 0, u"  A");
             g.S_Text(0, 0, 0, 1, 0, U("　文字　"));
         },
         {"ch 0 0 1 0 \"  A", "ch 0 0 1 0 \"　文字　"}},
        {"a zero direction drops the text",
         [](TJGdata& g) {
             // The fourth and fifth arguments form the direction. When both lie within 1e-10 of
             // zero the text is dropped; 2e-10 in one of them keeps it.
             g.S_Text(0, 5, 5, 0, 0, u"A");
             g.S_Text(0, 5, 5, 1e-10, -1e-10, u"A");
             g.S_Text(0, 5, 5, 2e-10, 0, u"A");
         },
         {"ch 5 5 2E-10 0 \"A"}},
        {"a dimension with a blank text shows its length",
         [](TJGdata& g) {
             // A blank text is replaced by the measured length. That is 100 for the first call,
             // and for ends (0, 0) and (3, 4) it is the root of 9 + 16, which is 5. A blank
             // followed by a full-width blank counts as blank.
             g.S_Dim(0, 0, 100, 0, 50, 5, 1, 0, u"");
             g.S_Dim(0, 0, 3, 4, 1, 1, 1, 0, U(" 　"));
         },
         {"msg", "0 0 100 0", "cs 50 5 1 0 \"100", "msg", "0 0 3 4", "cs 1 1 1 0 \"5"}},
        {"the measured length is rounded to a multiple of 1e-10, halves up",
         [](TJGdata& g) {
             // In units of 1e-10 the lengths are 10000000000.4 and 20000000000.6. They round to
             // 10000000000 and 20000000001 and print as 1 and 2.0000000001, while the line keeps
             // its unrounded ends.
             g.S_Dim(0, 0, 1.00000000004, 0, 0, 0, 1, 0, u"");
             g.S_Dim(0, 0, 2.00000000006, 0, 0, 0, 1, 0, u"");
         },
         {"msg", "0 0 1.00000000004 0", "cs 0 0 1 0 \"1", "msg", "0 0 2.00000000006 0",
          "cs 0 0 1 0 \"2.0000000001"}},
        {"a dimension text that is not blank is kept, blanks included",
         [](TJGdata& g) { g.S_Dim(0, 0, 10, 0, 5, 1, 1, 0, u" R5 "); },
         {"msg", "0 0 10 0", "cs 5 1 1 0 \" R5 "}},
        {"a dimension of zero length or zero text direction writes nothing, not even msg",
         [](TJGdata& g) {
             // Ends 1e-11 apart give a zero length, and a direction of (0, 0) is zero. Neither
             // call writes even the msg line.
             g.S_Dim(1, 1, 1, 1 + 1e-11, 0, 0, 1, 0, u"x");
             g.S_Dim(0, 0, 10, 0, 0, 0, 0, 0, u"x");
         },
         {}},
    });
}

TEST(WriterEntities, Polylines) {
    RunRows({
        {"the marks",
         [](TJGdata& g) {
             // Start and end write their marks alone; no segments are needed.
             g.S_PLineStart();
             g.S_PLineEnd();
         },
         {"pl", "#"}},
        {"two segments between the marks, written again on a second call",
         [](TJGdata& g) {
             // S_PLine writes the stored segments without clearing them, so the second call writes
             // the same block again.
             g.S_PLineSet(0, 0, 1, 0);
             g.S_PLineSet(1, 0, 1, 1);
             g.S_PLine();
             g.S_PLine();
         },
         {"pl", "0 0 1 0", "1 0 1 1", "#", "pl", "0 0 1 0", "1 0 1 1", "#"}},
        {"one segment is a plain line",
         [](TJGdata& g) {
             // With one stored segment, no pl or # marks are written.
             g.S_PLineSet(0, 0, 1, 0);
             g.S_PLine();
         },
         {"0 0 1 0"}},
        {"a degenerate segment drops its line but not the marks",
         [](TJGdata& g) {
             // Two segments are set, so the marks are written, although only one line is drawn.
             g.S_PLineSet(0, 0, 0, 0);
             g.S_PLineSet(0, 0, 1, 0);
             g.S_PLine();
         },
         {"pl", "0 0 1 0", "#"}},
        {"nothing after a reset",
         [](TJGdata& g) {
             // The reset drops both set segments, so S_PLine writes neither marks nor lines.
             g.S_PLineSet(0, 0, 1, 0);
             g.S_PLineSet(1, 0, 1, 1);
             g.S_PLineReset();
             g.S_PLine();
         },
         {}},
        {"a count moved past the buffer by hand reads only what is there",
         [](TJGdata& g) {
             // t_PLineN says 5 while only one segment is stored. The output is that single line
             // without marks, as for one segment.
             g.S_PLineSet(0, 0, 1, 0);
             g.t_PLineN = 5;
             g.S_PLine();
         },
         {"0 0 1 0"}},
    });
}

TEST(WriterEntities, SegmentBufferHasNoSpareLength) {
    TJGdata jg;
    // The count and the vector grow by exactly one per call. The third segment, set with i equal
    // to 3, has x2 = 4.
    for (int i = 1; i <= 3; ++i) {
        jg.S_PLineSet(i, 0, i + 1, 0);
        EXPECT_EQ(jg.t_PLineN, i);
        EXPECT_EQ(jg.t_PLine.size(), static_cast<size_t>(i));
    }
    EXPECT_EQ(jg.t_PLine[2].x2, 4);
    // The reset brings both the count and the vector back to empty.
    jg.S_PLineReset();
    EXPECT_EQ(jg.t_PLineN, 0);
    EXPECT_TRUE(jg.t_PLine.empty());
    EXPECT_TRUE(BufferLines(jg).empty()); // setting segments writes nothing
}

} // namespace
} // namespace k802
