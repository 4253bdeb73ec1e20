// The conversion after OK: which order entries are emptied, where the circles go, what they
// inherit, and the command file that comes out.
#include "support/EscapeSource.h"
#include "support/FakeView.h"
#include "support/ScratchFolder.h"
#include "support/TextPrint.h"

#include "app/Form1.h"
#include "util/MyFunc.h"
#include "util/Platform.h"
#include "util/TextFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace k802 {
namespace {

using test::CrLf;
using test::FakeView;
using test::ReadBytes;
using test::TScratchFolder;
using test::Utf8;
using test::WriteBytes;

struct TChoice {
    bool points = true, markers = true;
    int lineType = 0;
    std::u16string radius = u"0.2";
};

// The command file that one confirmed run writes for the exchange file given (none: no file).
std::string Convert(const std::optional<std::string>& exchange, const TChoice& choice) {
    TScratchFolder dir;
    if (exchange) WriteBytes(dir / "JWC_TEMP.TXT", *exchange);
    FakeView view;
    TForm1 form(view, (dir / "k802.exe").u16string());
    form.FormShow();
    view.points = choice.points;
    view.markers = choice.markers;
    view.lineType = choice.lineType;
    view.radius = choice.radius;
    form.Button1Click();
    form.FormClose();
    return ReadBytes(dir / "JWC_TEMP.TXT");
}

// Only the circle lines, in the order written.
std::vector<std::string> Circles(const std::string& file) {
    std::vector<std::string> circles;
    size_t at = 0;
    while ((at = file.find("ci ", at)) != std::string::npos) {
        const size_t end = file.find("\r\n", at);
        circles.push_back(file.substr(at, end - at));
        at = end;
    }
    return circles;
}

TEST(Conversion, PointsOnlyLeaveLinesAndMarkerInPlaceAndAppendTheCircles) {
    const std::string exchange = CrLf({"lg0", "ly0", "lc1", "lt1", "0 0 10 0", "pn2", "pt 1 2",
                                       "0 10 10 10", "pt 3 4", "0 20 10 20", "pt 5 6 1 0 3"});
    TChoice choice;
    choice.markers = false;
    // The circles take the points' colour (2, from "pn2") as their line colour.
    EXPECT_EQ(Convert(exchange, choice),
              CrLf({"hd", "lg0", "ly0", "lc1", "lt1", "0 0 10 0", "0 10 10 10", "0 20 10 20", "pn2",
                    "pt 5 6 1 0 3", "lc2", "ci 1 2 0.2", "ci 3 4 0.2"}));
}

TEST(Conversion, PointCirclesComeBeforeMarkerCirclesEachInReadingOrder) {
    const std::string exchange =
        CrLf({"pt 1 0", "pt 2 0 1 0 1", "pt 3 0", "pt 4 0 1 0 2", "pt 5 0", "pt 6 0 1 0 3"});
    EXPECT_EQ(Circles(Convert(exchange, {})),
              (std::vector<std::string>{"ci 1 0 0.2", "ci 3 0 0.2", "ci 5 0 0.2", "ci 2 0 0.2",
                                        "ci 4 0 0.2", "ci 6 0 0.2"}));
}

TEST(Conversion, CircleCarriesTheSourceAttributesWithTheChosenLineTypeAndCurrentWidth) {
    // The first "lw" makes 25 the host's current width; the point itself is drawn with 40.
    const std::string exchange =
        CrLf({"lg2", "ly5", "lc7", "lt3", "lw25", "lw40", "pn3", "z1", "hhp4", "pt 10 20"});
    TChoice choice;
    choice.lineType = 19; // "SXF-1"
    choice.radius = u"1.5";
    EXPECT_EQ(Convert(exchange, choice),
              CrLf({"hd", "lg2", "ly5", "lc3", "lt31", "lw25", "z1", "ci 10 20 1.5"}));
}

// Every entry of the line-type list the window is given, once chosen, gives the circles the line
// type its text names, so that the list the user reads and the codes the conversion writes cannot
// drift apart. The first entry is the host's current line type, the first "lt" of the file.
TEST(Conversion, EachLineTypeEntryGivesTheTypeItNames) {
    struct Family {
        std::u16string_view name;
        int firstCode; // the host's code for the family's type 1
    };
    const Family families[] = {{u"線種", 1}, {u"ランダム線", 11}, {u"倍長線種", 16}, {u"SXF-", 31}};
    std::vector<std::u16string> items;
    {
        TScratchFolder dir;
        WriteBytes(dir / "JWC_TEMP.TXT", "");
        FakeView view;
        TForm1 form(view, (dir / "k802.exe").u16string());
        form.FormShow();
        items = view.items;
        form.FormClose();
    }
    ASSERT_EQ(items.size(), 51u); // the current type, 9 plain, 5 random, 4 double-length, 32 SXF
    const std::string exchange = CrLf({"lt3", "lt5", "pt 1 1"});
    for (size_t i = 0; i < items.size(); ++i) {
        const std::u16string& item = items[i];
        int code = 0;
        if (i == 0) {
            EXPECT_EQ(Utf8(item), "現在線種");
            code = 3;
        }
        for (const Family& f : families) {
            if (i == 0 || item.rfind(f.name, 0) != 0) continue;
            const int n = TextToInt(std::u16string_view(item).substr(f.name.size()));
            if (n >= 1 && IntToText(n) == item.substr(f.name.size())) code = f.firstCode + n - 1;
        }
        ASSERT_NE(code, 0) << "entry " << i << " names no line type: " << Utf8(item);
        TChoice choice;
        choice.lineType = static_cast<int>(i);
        const std::string out = Convert(exchange, choice);
        const std::string line = "\r\nlt" + std::to_string(code) + "\r\nci 1 1 0.2\r\n";
        EXPECT_NE(out.find(line), std::string::npos) << "entry " << i << ", " << Utf8(item) << ":\n"
                                                     << out;
    }
}

// With nothing to convert there is nothing to answer: an empty file stays empty, rather than a
// command file that deletes nothing and draws nothing.
TEST(Conversion, EmptyExchangeFileGetsNoAnswer) {
    EXPECT_EQ(Convert(std::string(), {}), "");
}

TEST(Conversion, UnicodeExchangeFileIsAnsweredInUnicode) {
    EXPECT_EQ(Convert("\xEF\xBB\xBF" + CrLf({"pt 1 2"}), {}),
              "\xEF\xBB\xBF" + CrLf({"hd", "lg0", "ly0", "lc1", "lt1", "ci 1 2 0.2"}));
}

TEST(Conversion, AChosenKindWithNoObjectsChangesNothingInTheStore) {
    TScratchFolder dir;
    WriteBytes(dir / "JWC_TEMP.TXT", CrLf({"0 0 1 1", "ci 0 0 5"}));
    FakeView view;
    TForm1 form(view, (dir / "k802.exe").u16string());
    form.FormShow();
    form.RunGaibuProc();
    const TJGdata& jg = *form.JG;
    EXPECT_EQ(jg.EntN, 2);
    EXPECT_EQ(jg.EntCircN, 1);
    EXPECT_EQ(jg.EntCirc.size(), 1000u);
    EXPECT_EQ(jg.EntNo.size(), 1000u);
}

TEST(Conversion, ArraysEndAtTheNewCountsAndEveryConvertedEntryIsEmptied) {
    // 1500 points between lines: the order list is 3000 long before the conversion.
    std::string exchange;
    for (int i = 0; i < 1500; ++i)
        exchange += "0 " + std::to_string(i) + " 1 " + std::to_string(i) + "\r\npt " +
                    std::to_string(i) + " 7\r\n";
    TScratchFolder dir;
    WriteBytes(dir / "JWC_TEMP.TXT", exchange);
    FakeView view;
    TForm1 form(view, (dir / "k802.exe").u16string());
    form.FormShow();
    form.ch2 = false;
    form.RunGaibuProc();
    const TJGdata& jg = *form.JG;
    EXPECT_EQ(jg.EntN, 4500);
    EXPECT_EQ(jg.EntNo.size(), 4500u);
    EXPECT_EQ(jg.EntCircN, 1500);
    EXPECT_EQ(jg.EntCirc.size(), 1500u);
    int emptied = 0;
    for (int i = 0; i < 3000; ++i) emptied += jg.EntNo[static_cast<size_t>(i)].yn == EntKindNone;
    EXPECT_EQ(emptied, 1500);
    for (int i = 0; i < 1500; ++i) {
        const TJwwEntNo& e = jg.EntNo[static_cast<size_t>(3000 + i)];
        ASSERT_EQ(e.yn, EntKindCircle);
        ASSERT_EQ(e.no, i);
        ASSERT_EQ(jg.EntCirc[static_cast<size_t>(i)].cx, i);
    }
}

TEST(Conversion, EscapeHeldWhileWritingLeavesOnlyTheClosingLinesAndTheRunEndsNormally) {
    const test::TEscapeSource escape([] { return true; });
    TScratchFolder dir;
    WriteBytes(dir / "JWC_TEMP.TXT", CrLf({"lg1", "ly2", "pt 1 2"}));
    FakeView view;
    TForm1 form(view, (dir / "k802.exe").u16string());
    form.FormShow();
    view.points = true;
    form.Button1Click();
    form.FormClose();
    // "hd" is abandoned with the rest: the host deletes nothing and draws nothing new.
    EXPECT_EQ(ReadBytes(dir / "JWC_TEMP.TXT"), CrLf({"lg1", "ly2"}));
    EXPECT_TRUE(test::Exists(dir / "k802.dat"));
    EXPECT_EQ(form.Result, TRunResult::Stopped);
    EXPECT_TRUE(view.messages.empty());
}

} // namespace
} // namespace k802
