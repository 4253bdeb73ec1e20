// Header, layer and attribute records, and the order in which the record rules are tried.
#include "support/ReaderTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace k802 {
namespace {

using A = TJGdataAccess;
using test::ParseLines;
using test::Utf8;

// Where a line goes: the first entity it made (kind, or -1 for none).
int KindMade(std::u16string_view line) {
    TJGdata g;
    ParseLines(g, {line});
    return g.EntN == 0 ? -1 : g.EntNo[0].yn;
}

TEST(ReaderDispatch, CountsDecideTheRowAndFourTokensMakeAPlainLine) {
    struct Row {
        std::u16string_view line;
        int kind;
    };
    const Row rows[] = {
        {u"ci 1 2 3", EntKindCircle},
        {u"ci 1 2 3 ", -1}, // the trailing blank makes n = 5: no circle, no arc, no line
        {u"ci 1 2 3 4", -1},
        {u"ci 1 2 3 4 5 6", -1},
        {u"ci 1 2 3 4 5 6 7", EntKindArc},
        {u"pt 1 2", EntKindPoint},
        {u"pt 1 2 3", EntKindLine},
        {u"pt 1 2 3 4", -1},
        {u"pt 1 2 3 4 5", EntKindMark},
        {u"ch 1 2 3 4", -1},
        {u"ch 1 2 3", EntKindLine},
        {u"ch 1 2 3 4 x", EntKindText},
        {u"c2 1 2 3 4 x", EntKindText},
        {u"cx 1 2 3 4 x", -1},
        {u"BL 1 2", -1},
        {u"BL 1 2 3", EntKindBlock},
        {u"sl 1 2 3", EntKindLine},
        {u"sl 1 2 3 4", EntKindSolid2},
        {u"sl 1 2 3 4 5", -1},
        {u"sl 1 2 3 4 5 6", EntKindSolid3},
        {u"sl 1 2 3 4 5 6 7", -1},
        {u"sl 1 2 3 4 5 6 7 8", EntKindSolid4},
        {u"sc 1 2 3 4 5 6 7", -1},
        {u"sc 1 2 3 4 5 6 7 8", EntKindSolidC},
        {u"se 1 2 3 4 5 6 7 8", EntKindSolidD},
        {u"so 1 2 3 4 5 6 7 8", EntKindSolidO},
        {u"sg 1 2 3 4 5 6 7 8", EntKindSolidG},
        {u"sg 1 2 3", EntKindLine},
        // Header records whose count fails go on down the table.
        {u"hs 1 2 3", EntKindLine},
        {u"hn 1 2 3", EntKindLine},
        {u"hk", -1},
        {u"hp5 1", -1},
        // Records taking any count never fall through, even with four tokens.
        {u"lc 1 2 3", -1},
        {u"pl 1 2 3", -1},
        {u"z1 1 2 3", -1},
        {u"hhp2 1 2 3", -1},
        {u"hp5 1 2 3", -1},
        // Keywords are case-sensitive and exact where they are compared whole.
        {u"CI 1 2 3", EntKindLine},
        {u"bl 1 2 3", EntKindLine},
        {u"z6 1 2 3", EntKindLine},
        {u"z11 1 2", -1},
        {u"ptx 1 2", -1},
        {u"1 2 3 4", EntKindLine},
        {u"1 2 3", -1},
        {u"1 2 3 4 5", -1},
    };
    for (const Row& r : rows) EXPECT_EQ(KindMade(r.line), r.kind) << Utf8(r.line);
}

TEST(ReaderDispatch, LongerKeywordsAreTriedFirst) {
    TJGdata g;
    ParseLines(g, {u"lg2", u"lgn3 A", u"ly4", u"lyn5 B", u"cn$Font", u"cn7"});
    EXPECT_EQ(A::w_LGrp(g), 2); // "lgn3" named group 2 instead of choosing group 3
    EXPECT_EQ(g.LGrpName[2], u"3 A");
    EXPECT_EQ(A::w_Lay(g), 4);
    EXPECT_EQ(g.LayName[2 * 16 + 4], u"5 B");
    EXPECT_EQ(A::w_Font(g), u"Font");
    EXPECT_EQ(A::w_Mjs(g), 7);
}

TEST(ReaderHeader, RecordsAndTheirCounts) {
    TJGdata g;
    ParseLines(g, {
                      u"file=C:\\jww\\new  plan.jww",
                      u"hk 12.5",
                      u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", // 15 values: not applied
                      u"hzs 420 297",
                      u"hcw 1 2 3 4 5 6 7 8 9 10",
                      u"hch 11 12 13 14 15 16 17 18 19 20",
                      u"hcd 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1",
                      u"hcc 1 2 3 4 5 6 7 8 9", // 9 values: not applied
                      u"hn -1 -2 3 4",
                      u"bz",
                  });
    EXPECT_EQ(g.ZumenFile, u"C:\\jww\\new  plan.jww");
    EXPECT_EQ(g.Jikukaku, 12.5);
    EXPECT_EQ(g.LGrpScale[0], 1.0);
    EXPECT_EQ(g.ZumenXsize, 420.0);
    EXPECT_EQ(g.ZumenYsize, 297.0);
    EXPECT_EQ(g.Mojisyu[1].W, 1.0);
    EXPECT_EQ(g.Mojisyu[10].W, 10.0);
    EXPECT_EQ(g.Mojisyu[10].H, 20.0);
    EXPECT_EQ(g.Mojisyu[3].D, 0.3);
    EXPECT_EQ(g.Mojisyu[1].C, 2);
    EXPECT_EQ(g.AreaX1, -1.0);
    EXPECT_EQ(g.AreaY2, 4.0);
    EXPECT_TRUE(g.Zusun);
    EXPECT_EQ(g.EntN, 0);

    ParseLines(g, {u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17", u"hcc 1 2 3 4 5 6 7 8 9 10"});
    EXPECT_EQ(g.LGrpScale[0], 1.0);
    EXPECT_EQ(g.LGrpScale[15], 16.0);
    EXPECT_EQ(g.Mojisyu[10].C, 10);
}

TEST(ReaderHeader, FileNameFromAnyTokenThatHoldsIt) {
    struct Row {
        std::u16string_view line;
        std::u16string_view name;
    };
    const Row rows[] = {
        {u"file=a b  c.jww", u"a b  c.jww"},
        {u"  file=  x", u"  x"},
        {u"xfile=abc", u"=abc"}, // the value is token 0 without its first five characters
        {u"file=", u""},
        {u"lc3file=y", u"le=y"}, // "contains" is tested before every other row
    };
    for (const Row& r : rows) {
        TJGdata g;
        ParseLines(g, {r.line});
        EXPECT_EQ(g.ZumenFile, r.name) << Utf8(r.line);
        EXPECT_EQ(A::w_Col(g), 1) << Utf8(r.line);
    }
}

TEST(ReaderHeader, RgbTableTakesAtMost356Values) {
    // "hrgb" followed by count one-digit values, the first of them first % 10.
    const auto rgb = [](int first, int count) {
        std::u16string line = u"hrgb";
        for (int i = 0; i < count; ++i) {
            line += u' ';
            line += static_cast<char16_t>(u'0' + (first + i) % 10);
        }
        return line;
    };
    TJGdata g;
    ParseLines(g, {rgb(1, 7)}); // n = 8: not applied
    EXPECT_EQ(g.RGB[0], 0);
    ParseLines(g, {rgb(1, 8)});
    EXPECT_EQ(g.RGB[0], 1);
    EXPECT_EQ(g.RGB[7], 8);
    EXPECT_EQ(g.RGB[8], 0);
    // 399 values: the table is full after 356 of them and the rest is not read.
    ParseLines(g, {rgb(3, 399)});
    EXPECT_EQ(g.RGB[0], 3);
    EXPECT_EQ(g.RGB[355], (3 + 355) % 10);
    EXPECT_EQ(g.EntN, 0);
}

TEST(ReaderLayers, GluedHexDigitChoosesGroupAndLayer) {
    struct Row {
        std::u16string_view line;
        int lgrp;
    };
    const Row rows[] = {
        {u"lgF", 15}, {u"lgf", 15}, {u"lg9", 9},  {u"lg", 0},  {u"lgG", 0},
        {u"lg 5", 0}, {u"lg-1", 0}, {u"lg12", 1}, {u"lg$", 0}, {u"lg５", 0},
    };
    for (const Row& r : rows) {
        TJGdata g;
        ParseLines(g, {r.line});
        EXPECT_EQ(A::w_LGrp(g), r.lgrp) << Utf8(r.line);
        EXPECT_EQ(g.CurLGrp, r.lgrp) << Utf8(r.line);
        std::u16string layer(r.line);
        layer[1] = u'y';
        ParseLines(g, {layer});
        EXPECT_EQ(A::w_Lay(g), r.lgrp) << Utf8(layer);
    }
}

TEST(ReaderLayers, StatesAndNamesGoToTheChosenGroupAndLayer) {
    TJGdata g;
    ParseLines(g, {
                      u"lgn  Ground   floor ", // before any "lg": group 0
                      u"lynWall",              // layer 0 of group 0
                      u"lg3 2",
                      u"ly5 1",
                      u"lgn\"Site  plan  \"x",
                      u"lynｶﾍﾞ 芯",
                      u"ly6",
                  });
    EXPECT_EQ(g.LGrpName[0], u" Ground floor ");
    EXPECT_EQ(g.LayName[0], u"Wall");
    EXPECT_EQ(g.LGrpStat[3], 2);
    EXPECT_EQ(g.LayStat[3 * 16 + 5], 1);
    EXPECT_EQ(g.LGrpName[3], u"Site  plan  \"x");
    EXPECT_EQ(g.LayName[3 * 16 + 5], u"ｶﾍﾞ 芯");
    EXPECT_EQ(g.LayStat[3 * 16 + 6], 0); // no value after the keyword: the state is kept
    EXPECT_EQ(g.CurLGrp, 3);
    EXPECT_EQ(g.CurLay, 5);
    EXPECT_EQ(A::w_Lay(g), 6);
}

TEST(ReaderAttributes, FirstOccurrenceSetsTheCurrentValues) {
    TJGdata g;
    ParseLines(g, {u"lg2", u"ly3", u"lc3", u"lt2", u"lw5", u"cn4", u"cn$First", u"lg4", u"ly7",
                   u"lc7", u"lt9", u"lw6", u"cn0 1 2 3 4", u"cn$Second"});
    EXPECT_EQ(g.CurLGrp, 2);
    EXPECT_EQ(g.CurLay, 3);
    EXPECT_EQ(g.CurCol, 3);
    EXPECT_EQ(g.CurLtp, 2);
    EXPECT_EQ(g.CurWid, 5);
    EXPECT_EQ(g.CurMjs, 4);
    EXPECT_EQ(g.CurMjsW, 2.0); // the first "cn" had style 4: the free sizes stay as they were
    EXPECT_EQ(g.CurFont, u"First");
    EXPECT_EQ(A::w_LGrp(g), 4);
    EXPECT_EQ(A::w_Lay(g), 7);
    EXPECT_EQ(A::w_Col(g), 7);
    EXPECT_EQ(A::w_Ltp(g), 9);
    EXPECT_EQ(A::w_Wid(g), 6);
    EXPECT_EQ(A::w_Mjs(g), 0);
    EXPECT_EQ(A::w_MjsW(g), 1.0);
    EXPECT_EQ(A::w_MjsC(g), 4);
    EXPECT_EQ(A::w_Font(g), u"Second");
    EXPECT_TRUE(g.WidF);
}

TEST(ReaderAttributes, FreeTextStyleOfTheFirstCnRecord) {
    TJGdata g;
    ParseLines(g, {u"cn0 2.5 3.5 0.5 6", u"cn0 1 1 1 1", u"cn0 9 9 9"});
    EXPECT_EQ(g.CurMjs, 0);
    EXPECT_EQ(g.CurMjsW, 2.5);
    EXPECT_EQ(g.CurMjsH, 3.5);
    EXPECT_EQ(g.CurMjsD, 0.5);
    EXPECT_EQ(g.CurMjsC, 6);
    // The last record has only three sizes: the sizes before it stay.
    EXPECT_EQ(A::w_MjsW(g), 1.0);
    EXPECT_EQ(A::w_MjsC(g), 1);
}

TEST(ReaderAttributes, ValuesGluedToTheKeyword) {
    struct Row {
        std::u16string_view line;
        int col, slCol, ltp, wid, mbs, ptCol;
    };
    const Row rows[] = {
        {u"lc10 255", 10, 255, 1, 0, 0, 1},
        {u"lc5 255", 5, 0, 1, 0, 0, 1}, // only colour 10 carries a solid colour
        {u"lc 5", 0, 0, 1, 0, 0, 1},    // the value must be glued to the keyword
        {u"lc10", 10, 0, 1, 0, 0, 1},
        {u"lc-3", -3, 0, 1, 0, 0, 1}, // no range is imposed
        {u"lt6", 1, 0, 6, 0, 0, 1},
        {u"lw30001", 1, 0, 1, 30001, 0, 1},
        {u"cc5", 1, 0, 1, 0, 5, 1},
        {u"cc9", 1, 0, 1, 0, 0, 1},  // outside 0 to 8
        {u"cc58", 1, 0, 1, 0, 5, 1}, // one character only
        {u"pn8", 1, 0, 1, 0, 0, 8},
        {u"pn", 1, 0, 1, 0, 0, 0},
    };
    for (const Row& r : rows) {
        TJGdata g;
        ParseLines(g, {r.line});
        EXPECT_EQ(A::w_Col(g), r.col) << Utf8(r.line);
        EXPECT_EQ(A::w_SlCol(g), r.slCol) << Utf8(r.line);
        EXPECT_EQ(A::w_Ltp(g), r.ltp) << Utf8(r.line);
        EXPECT_EQ(A::w_Wid(g), r.wid) << Utf8(r.line);
        EXPECT_EQ(A::w_Mbs(g), r.mbs) << Utf8(r.line);
        EXPECT_EQ(A::w_PtCol(g), r.ptCol) << Utf8(r.line);
    }
}

TEST(ReaderAttributes, FontRecordFillsAnEmptyCurrentFont) {
    TJGdata g;
    ParseLines(g, {u"cn$"});
    EXPECT_EQ(A::w_Font(g), u"");
    EXPECT_EQ(g.CurFont, u"");
    ParseLines(g, {u"cn\"$ＭＳ 明朝", u"cn$Other"});
    EXPECT_EQ(g.CurFont, u"ＭＳ 明朝");
    EXPECT_EQ(A::w_Font(g), u"Other");
}

TEST(ReaderAttributes, AttributeBitsAddUp) {
    TJGdata g;
    ParseLines(g, {u"z2", u"z2", u"z5"});
    EXPECT_EQ(A::w_Attr(g), 2 | 16);
}

TEST(ReaderIndicatedPoints, NumberAndSuffix) {
    struct Row {
        std::u16string_view line;
        int k; // the entry written, 0 for none
        int sta;
    };
    const Row rows[] = {
        {u"hp3 1.5 2.5", 3, 0},
        {u"hp12- 1.5 2.5", 12, 1},
        {u"hp7ln 1.5 2.5", 7, 2},
        {u"hp8ci 1.5 2.5", 8, 3},
        {u"hp99ch 1.5 2.5", 99, 4},
        {u"hp5ch- 1.5 2.5", 5, 4}, // both found: "ch", tested last, decides the cut
        {u"hp5-ln 1.5 2.5", 0, 0}, // cut at "ln": "5-" is no number
        {u"hp0 1.5 2.5", 0, 0},
        {u"hp100 1.5 2.5", 0, 0},
        {u"hp 1.5 2.5", 0, 0},
        {u"hp-3 1.5 2.5", 0, 0},
    };
    for (const Row& r : rows) {
        TJGdata g;
        ParseLines(g, {r.line});
        int written = 0;
        for (size_t i = 0; i < g.IPoints.size(); ++i)
            if (g.IPoints[i].flg) written = static_cast<int>(i);
        EXPECT_EQ(written, r.k) << Utf8(r.line);
        EXPECT_EQ(g.IPointN, r.k ? 1 : 0) << Utf8(r.line);
        if (r.k) {
            const TJwwIndPoint& p = g.IPoints[static_cast<size_t>(r.k)];
            EXPECT_EQ(p.x, 1.5) << Utf8(r.line);
            EXPECT_EQ(p.y, 2.5) << Utf8(r.line);
            EXPECT_EQ(p.sta, r.sta) << Utf8(r.line);
        }
    }
}

TEST(ReaderIndicatedPoints, RepeatedNumberOverwritesAndCountsAgain) {
    TJGdata g;
    ParseLines(g, {u"hp4 1 1", u"hp4ln 2 2"});
    EXPECT_EQ(g.IPointN, 2);
    EXPECT_EQ(g.IPoints[4].x, 2.0);
    EXPECT_EQ(g.IPoints[4].sta, 2);
    EXPECT_FALSE(g.IPoints[0].flg);
}

TEST(ReaderIndicatedPoints, NumberForTheNextEntity) {
    struct Row {
        std::u16string_view line;
        int no;
    };
    const Row rows[] = {{u"hhp5", 5},   {u"hhp7ln", 7}, {u"hhp8ci", 8},
                        {u"hhp9ch", 9}, {u"hhp", 0},    {u"hhp12 3", 12}};
    for (const Row& r : rows) {
        TJGdata g;
        ParseLines(g, {r.line});
        EXPECT_EQ(A::w_IPNo(g), r.no) << Utf8(r.line);
    }
}

// The reader reads every line by its rules, but it notes the first line it could not take as
// written: a command file would draw such a line as the reader guessed it.
TEST(ReaderDispatch, FirstLineNotTakenAsWrittenIsNoted) {
    struct Row {
        std::vector<std::string> lines; // of a CP932 file
        int guess;                      // TempGuessLine
    };
    const Row rows[] = {
        // Numbers read as 0 or in part, in records that are drawn again.
        {{"pt 100 200\x80"}, 1},
        {{"lg0", "ci 0 0 5\x80"}, 2},
        {{"0 0 500\x80 1"}, 1},
        {{"0 0 1e400 1"}, 1},
        {{"0 0 NaN 1"}, 1},
        {{"0 0 0x10 1"}, 1},
        {{"0 0 \xFF\x11 1"}, 1}, // a full-width digit
        {{"ci 1 2 3", "ci 1 2 3", "ci 1 2 x"}, 3},
        {{"pt 1 2 1 0 x"}, 1},
        {{"lc"}, 1},
        {{"lc5x"}, 1},
        {{"lc10 abc"}, 1},
        {{"lt", "lw"}, 1},
        {{"lg"}, 1},
        {{"lgg"}, 1},
        {{"lg12"}, 1},
        {{"ly0 x"}, 1},
        {{"pn2a"}, 1},
        {{"cn0 2 2 0 x"}, 1},
        {{"cc"}, 1},
        {{"cc12"}, 1},
        // A keyword read as the first number of a plain line.
        {{"pt 7 8 9"}, 1},
        {{"hs 1 2 3"}, 1},
        // A number first, but not the four of a plain line (a trailing blank makes five tokens).
        {{"1 2 3 4 "}, 1},
        {{"1 2 3"}, 1},
        {{"5"}, 1},
        // An entity keyword with a count no row of it takes.
        {{"ci 0 0 5 "}, 1},
        {{"ci 1 2 3 4 5"}, 1},
        {{"pt 1 2 3 4"}, 1},
        {{"sl 1 2 3 4 5 6 7 8 "}, -1}, // at least 9: the trailing blank still makes a solid
        {{"BL 0 0"}, 1},
        // Dimension lines that no dimension takes, and a dimension without a line of its own.
        {{"msg", "0 0 1 0", "ch 0 0 1 0 \"a"}, 2},
        {{"msg", "0 0 1 0"}, 2},
        {{"msg", "0 0 1 0", "0 0 2 0", "cs 0 0 1 0 \"5"}, 2},
        {{"msg", "cs 0 0 1 0 \"5"}, 2},
        // What the host writes, and what it may write that is not drawn again.
        {{"hq",
          "hk 0",
          "hs 50 100 1 1 1 1 1 1 1 1 1 1 1 1 1 1",
          "bz",
          "lg0",
          "lgf 2",
          "lgF",
          "ly0 2",
          "lc10 255",
          "lt1",
          "lw35",
          "cn\"$\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E",
          "cn0 2.5 2.5 0 1",
          "cn3",
          "cc1",
          "pn2",
          "z1",
          "pt 1 2",
          "pt -1.5 +2 .5 5. 3",
          "ci 0 0 5",
          "ci 0 0 5 0 90 1 0",
          "0 0 1e3 1E-3",
          "ch 0 0 1 0 \"\x8B\x8F\x8A\xD4 x",
          "msg",
          "0 0 1 0",
          "cs 0 0 1 0 \"5",
          "pl",
          "0 0 1 1",
          "#",
          "BL 0 0 \"a b"},
         -1},
        // Records that are not drawn again, and keywords the reader does not know.
        {{"hk x", "hzs a b", "file=x y", "hp1 1 2", "hhp5", "hq", "abc 1 2 3 4 5"}, -1},
    };
    for (const Row& r : rows) {
        std::string file;
        for (const std::string& line : r.lines) file += line + "\r\n";
        SCOPED_TRACE(file);
        TJGdata g;
        EXPECT_TRUE(A::OpenTempText(g, file, 0));
        EXPECT_EQ(g.TempGuessLine, std::max(r.guess, 0));
        EXPECT_EQ(g.TempNotUtf8Line, 0);
    }
}

// The same line numbers whatever breaks the lines, and from 1 again for every file read.
TEST(ReaderDispatch, GuessedLineIsCountedAsTheFileBreaksItsLines) {
    TJGdata g;
    EXPECT_TRUE(A::OpenTempText(g, "pt 1 2\r\n\rpt 3 4\n\r\npt x 4\r\npt y 4\r\n", 0));
    EXPECT_EQ(g.TempGuessLine, 5);
    EXPECT_TRUE(A::OpenTempText(g, "pt 1 2\r\n", 0));
    EXPECT_EQ(g.TempGuessLine, 0);
}

// A UTF-8 file whose bytes are not UTF-8: the line is noted, and only in a UTF-8 file, where the
// bytes would come back as U+FFFD.
TEST(ReaderDispatch, BytesThatAreNotUtf8AreNoted) {
    struct Row {
        const char* file;
        int line; // TempNotUtf8Line
    };
    const Row rows[] = {
        {"\xEF\xBB\xBFpt 1 2\r\nch 0 0 1 0 \"\xE5\xB1\x85\r\n", 0},
        {"\xEF\xBB\xBFpt 1 2\r\nch 0 0 1 0 \"\xE5\xB1\r\n", 2},
        {"\xEF\xBB\xBF\xC0\xAF\r\nch 0 0 1 0 \"\xFF\r\n", 1}, // an overlong form first
        {"\xEF\xBB\xBF"
         "ch 0 0 1 0 \"\xED\xA0\x80\r\n",
         1},                              // a surrogate
        {"ch 0 0 1 0 \"\xE5\xB1\r\n", 0}, // no signature: the ANSI code page's to judge
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        TJGdata g;
        EXPECT_TRUE(A::OpenTempText(g, r.file, 0));
        EXPECT_EQ(g.TempNotUtf8Line, r.line);
    }
}

} // namespace
} // namespace k802
