// The window's behaviour, driven through a fake view: the start sequence, OK and Cancel, the
// close sequence and what each of them leaves in the settings and exchange files.
#include "support/FakeView.h"
#include "support/ScratchFolder.h"
#include "support/TextPrint.h"

#include "app/Form1.h"
#include "util/TextFile.h"

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace k802 {
namespace {

using test::CrLf;
using test::Exists;
using test::FakeView;
using test::ReadBytes;
using test::TScratchFolder;
using test::WriteBytes;

using test::Utf8;

// Three lines, two points and one marker, as the host hands them over.
const std::string kSelection = CrLf({"lg0", "ly0", "lc1", "lt1", "0 0 10 0", "0 10 10 10",
                                     "0 20 10 20", "pn2", "pt 1 2", "pt 3 4", "pt 5 6 1 0 3"});

std::string Points(int points, int markers) {
    std::string text;
    for (int i = 0; i < points; ++i) text += "pt " + std::to_string(i) + " 0\r\n";
    for (int i = 0; i < markers; ++i) text += "pt " + std::to_string(i) + " 9 1 0 3\r\n";
    return text;
}

int CountLines(const std::string& file, const std::string& prefix) {
    int n = 0;
    for (size_t at = 0; (at = file.find("\r\n" + prefix, at)) != std::string::npos; ++at) ++n;
    return n;
}

// One run of the tool in a scratch folder that stands for the executable's folder.
class Form1Run : public ::testing::Test {
protected:
    TScratchFolder dir;
    FakeView view;
    test::fs::path dat = dir / "k802.dat";
    test::fs::path temp = dir / "JWC_TEMP.TXT";
    TForm1 form{view, (dir / "k802.exe").u16string()};

    void Show(const std::string& exchange) {
        WriteBytes(temp, exchange);
        form.FormShow();
    }
    // What a front end does once the form asked it to close the window.
    void Close() { form.FormClose(); }
};

TEST_F(Form1Run, StartWithoutSettingsShowsTheDefaultsAndTheCounts) {
    Show(Points(5, 0));

    EXPECT_EQ(form.DatFile, (dir / "k802.dat").u16string());
    EXPECT_EQ(ExeDir, dir.Folder());
    EXPECT_EQ(view.moves, (std::vector<std::pair<int, int>>{{50, 50}}));
    EXPECT_TRUE(view.points);
    EXPECT_TRUE(view.markers);
    EXPECT_EQ(Utf8(view.radius), "0.2");
    EXPECT_EQ(view.lineType, 0);
    // The label is emptied first, then shows the counts.
    ASSERT_EQ(view.statusTexts.size(), 2u);
    EXPECT_EQ(Utf8(view.statusTexts[0]), "");
    EXPECT_EQ(Utf8(view.statusTexts[1]), "点数：5 点マーカ数：0");
    EXPECT_FALSE(form.OKflag);
    EXPECT_FALSE(Exists(dat));
}

TEST_F(Form1Run, CountLabelNamesPointsAndMarkers) {
    Show(Points(12, 3));
    EXPECT_EQ(Utf8(view.statusTexts.back()), "点数：12 点マーカ数：3");
}

TEST(Form1, MemoHasItsNineteenLines) {
    const std::vector<std::u16string>& lines = MemoLines();
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(Utf8(lines[0]), "◇レイヤグループ");
    EXPECT_EQ(Utf8(lines[9]), "");
    EXPECT_EQ(Utf8(lines[15]), "　Jw_cadのインストール・");
    for (size_t i : {1u, 8u, 11u, 18u}) EXPECT_EQ(lines[i][0], u'\u3000') << i;
}

TEST(Form1, OkConvertsTheChosenKinds) {
    struct Row {
        bool points, markers;
        int circles;     // "ci" lines written
        int pointsLeft;  // "pt" lines with two numbers written back
        int markersLeft; // "pt" lines with five numbers written back
        const char* ch1; // settings line 3
        const char* ch2; // settings line 4
    };
    const Row rows[] = {
        {true, true, 3, 0, 0, "1", "1"},
        {true, false, 2, 0, 1, "1", "0"},
        {false, true, 1, 2, 0, "0", "1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "points " << r.points << " markers " << r.markers);
        TScratchFolder dir;
        FakeView view;
        TForm1 form(view, (dir / "k802.exe").u16string());
        WriteBytes(dir / "JWC_TEMP.TXT", kSelection);
        form.FormShow();
        view.points = r.points;
        view.markers = r.markers;
        form.Button1Click();
        EXPECT_TRUE(form.OKflag);
        EXPECT_EQ(view.closeRequests, 1);
        EXPECT_TRUE(view.messages.empty());
        form.FormClose();

        const std::string out = ReadBytes(dir / "JWC_TEMP.TXT");
        EXPECT_EQ(out.substr(0, 4), "hd\r\n");
        EXPECT_EQ(CountLines(out, "ci "), r.circles);
        EXPECT_EQ(CountLines(out, "pt 1 2\r\n") + CountLines(out, "pt 3 4\r\n"), r.pointsLeft);
        EXPECT_EQ(CountLines(out, "pt 5 6 1 0 3\r\n"), r.markersLeft);
        const TTextLoad settings = LoadTextLines((dir / "k802.dat").u16string());
        ASSERT_EQ(settings.lines.size(), 7u);
        EXPECT_EQ(Utf8(settings.lines[2]), r.ch1);
        EXPECT_EQ(Utf8(settings.lines[3]), r.ch2);
    }
}

TEST_F(Form1Run, OkWithNeitherKindWarnsAndKeepsTheWindow) {
    Show(kSelection);
    view.points = view.markers = false;
    form.Button1Click();

    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], kNothingChosen);
    EXPECT_EQ(view.events, (std::vector<std::string>{"message", "focus"}));
    EXPECT_EQ(view.closeRequests, 0);
    EXPECT_FALSE(form.OKflag);
    EXPECT_EQ(ReadBytes(temp), kSelection);
    EXPECT_FALSE(Exists(dat));

    // The user ticks a box and presses OK again: now the run goes through.
    view.markers = true;
    form.Button1Click();
    EXPECT_TRUE(form.OKflag);
    EXPECT_EQ(view.closeRequests, 1);
    Close();
    EXPECT_EQ(ReadBytes(temp).substr(0, 4), "hd\r\n");
    EXPECT_TRUE(Exists(dat));
}

// A radius is a number above 0, as the user may type it; beyond the range it is brought into it.
TEST(Form1, RadiusTextOutsideTheRangeIsLimitedWithoutAMessage) {
    struct Row {
        const char16_t* text;
        double radius;
        const char* written; // in the circle and in settings line 7
    };
    const Row rows[] = {
        {u"1e9", 100000000, "100000000"},    {u"2.5", 2.5, "2.5"},
        {u" 2.5\u3000", 2.5, "2.5"},         // blanks, an ideographic space among them
        {u"\uFF10\uFF0E\uFF15", 0.5, "0.5"}, // full-width digits and point
        {u"1e-9", 0.000001, "1E-6"},         {u"100000000", 100000000, "100000000"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(Utf8(r.text));
        TScratchFolder dir;
        const std::u16string exe = (dir / "k802.exe").u16string();
        WriteBytes(dir / "JWC_TEMP.TXT", kSelection);
        {
            FakeView view;
            TForm1 form(view, exe);
            form.FormShow();
            view.points = false; // markers only: the points stay as they were
            view.radius = r.text;
            form.Button1Click();
            EXPECT_TRUE(view.messages.empty());
            EXPECT_EQ(form.e_r, r.radius);
            form.FormClose();
        }
        const std::string out = ReadBytes(dir / "JWC_TEMP.TXT");
        EXPECT_NE(out.find("\r\nci 5 6 " + std::string(r.written) + "\r\n"), std::string::npos)
            << out;
        EXPECT_NE(out.find("\r\npt 1 2\r\npt 3 4\r\n"), std::string::npos) << out;

        // A later run shows the radius as it was kept.
        FakeView later;
        TForm1 next(later, exe);
        next.FormShow();
        EXPECT_EQ(Utf8(later.radius), r.written);
    }
}

// A radius that is no number above 0 would turn every point into an invisible circle: OK says
// so, puts the user back in the entry with its text selected, and converts and keeps nothing.
TEST(Form1, RadiusThatIsNoNumberAboveZeroIsRefused) {
    for (const char16_t* text : {u"abc", u"0", u"-5", u"", u"2.5mm", u"0,5", u"\uFF0D\uFF11"}) {
        SCOPED_TRACE(Utf8(text));
        TScratchFolder dir;
        WriteBytes(dir / "JWC_TEMP.TXT", kSelection);
        FakeView view;
        TForm1 form(view, (dir / "k802.exe").u16string());
        form.FormShow();
        view.radius = text;
        form.Button1Click();
        EXPECT_EQ(view.events, (std::vector<std::string>{"message", "focus radius"}));
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(Utf8(view.messages[0]), "半径には 0 より大きい数値を入れてください。");
        EXPECT_EQ(view.icons[0], TMessageIcon::Warning);
        EXPECT_EQ(view.closeRequests, 0);
        EXPECT_FALSE(form.OKflag);
        // The user corrects the text and OK goes through.
        view.radius = std::u16string(u"3");
        form.Button1Click();
        EXPECT_TRUE(form.OKflag);
        form.FormClose();
        EXPECT_NE(ReadBytes(dir / "JWC_TEMP.TXT").find("\r\nci 5 6 3\r\n"), std::string::npos);
    }
}

TEST(Form1, CancelAndOtherClosesWriteNothing) {
    struct Row {
        const char* name;
        void (*close)(TForm1&, FakeView&);
    };
    const Row rows[] = {
        {"Cancel button", [](TForm1& f, FakeView&) { f.Button2Click(); }},
        {"close button", [](TForm1&, FakeView&) {}},
        {"OK with nothing chosen, then closed",
         [](TForm1& f, FakeView& v) {
             v.points = v.markers = false;
             f.Button1Click();
         }},
    };
    const std::string settings = CrLf({"10", "20", "0", "1", "3", "-1", "7.5"});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TScratchFolder dir;
        WriteBytes(dir / "JWC_TEMP.TXT", kSelection);
        WriteBytes(dir / "k802.dat", settings);
        FakeView view;
        TForm1 form(view, (dir / "k802.exe").u16string());
        form.FormShow();
        // The user moves the window and changes every choice before leaving.
        view.left = 400;
        view.top = 300;
        view.points = true;
        view.lineType = 12;
        view.radius = std::u16string(u"9"); // (a literal assignment trips g++ 12 -Wrestrict)
        r.close(form, view);
        form.FormClose();
        EXPECT_FALSE(form.OKflag);
        EXPECT_EQ(ReadBytes(dir / "JWC_TEMP.TXT"), kSelection);
        EXPECT_EQ(ReadBytes(dir / "k802.dat"), settings);
    }
}

TEST_F(Form1Run, WindowPositionIsTakenAtCloseAfterOk) {
    WriteBytes(dat, CrLf({"100", "200"}));
    Show(kSelection);
    EXPECT_EQ(view.moves, (std::vector<std::pair<int, int>>{{100, 200}}));
    view.left = 321; // moved by the user while the window waited
    view.top = -45;
    form.Button1Click();
    Close();
    const TTextLoad settings = LoadTextLines(dat.u16string());
    ASSERT_EQ(settings.lines.size(), 7u);
    EXPECT_EQ(Utf8(settings.lines[0]), "321");
    EXPECT_EQ(Utf8(settings.lines[1]), "-45");
}

TEST_F(Form1Run, ProgressTextsComeInOrderBeforeAnythingIsWritten) {
    Show(kSelection);
    std::vector<bool> untouched; // both files as they were when each text was shown
    view.onStatus = [&](const std::u16string&) {
        untouched.push_back(ReadBytes(temp) == kSelection && !Exists(dat));
    };
    view.markers = false; // the texts come whichever kinds are chosen
    form.Button1Click();
    Close();

    const std::vector<std::u16string> expected = {
        u"", u"点数：2 点マーカ数：1", u"点データ参照中です", u"点マーカデータ参照中です",
        u"ファイル生成中です"};
    EXPECT_EQ(view.statusTexts, expected);
    EXPECT_EQ(untouched, (std::vector<bool>{true, true, true}));
    EXPECT_NE(ReadBytes(temp), kSelection);
}

TEST_F(Form1Run, CloseWithoutShowOrASecondCloseDoesNothing) {
    view.points = true;
    view.radius = std::u16string(u"1");
    form.Button1Click(); // a front end that forwards a click before showing the window
    EXPECT_TRUE(form.OKflag);
    Close();
    EXPECT_FALSE(Exists(temp));
    EXPECT_FALSE(Exists(dat));

    FakeView view2;
    TForm1 form2(view2, (dir / "k802.exe").u16string());
    WriteBytes(temp, kSelection);
    form2.FormShow();
    form2.Button1Click();
    form2.FormClose();
    test::fs::remove(temp);
    test::fs::remove(dat);
    form2.FormClose();
    EXPECT_FALSE(Exists(temp));
    EXPECT_FALSE(Exists(dat));
}

// When the exchange file cannot be used, the window says why and closes as Cancel does: neither
// file is written, whatever reaches the form after that.
TEST(Form1, StartThatCannotUseTheFileSaysWhyAndClosesAsCancel) {
    struct Row {
        const char* what;
        TRunResult result;
        const char* message;
    };
    const Row rows[] = {
        {"busy", TRunResult::Busy,
         "JWC_TEMP.TXT は他の k802 が使用中です。図面は変更されていません。"},
        // A folder where no lock can be had; here, one that is gone.
        {"no lock", TRunResult::LockFailed,
         "JWC_TEMP.TXT のフォルダをロックできませんでした (k802.lock を作れません)。"
         "図面は変更されていません。"},
#ifdef __linux__
        // A file whose reading fails even for root: this process's memory from address 0.
        {"unreadable", TRunResult::ReadFailed,
         "JWC_TEMP.TXT を読み込めませんでした。図面は変更されていません。"},
#endif
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TScratchFolder dir;
        TFolderLock other;
        test::fs::path exe = dir / "k802.exe";
        if (r.result == TRunResult::Busy) {
            WriteBytes(dir / "JWC_TEMP.TXT", kSelection);
            ASSERT_EQ(other.Take(dir.Folder()), TFolderLock::TResult::Held);
        } else if (r.result == TRunResult::LockFailed) {
            exe = dir / "gone" / "k802.exe";
        } else {
            test::fs::create_symlink("/proc/self/mem", dir / "JWC_TEMP.TXT");
        }
        FakeView view;
        TForm1 form(view, exe.u16string());
        form.FormShow();
        EXPECT_EQ(form.Result, r.result);
        EXPECT_EQ(view.events, (std::vector<std::string>{"message", "close"}));
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(Utf8(view.messages[0]), r.message);
        EXPECT_EQ(view.icons[0], TMessageIcon::Error);
        // A front end that still forwards OK changes nothing.
        view.points = true;
        form.Button1Click();
        form.FormClose();
        if (r.result == TRunResult::Busy) {
            EXPECT_EQ(ReadBytes(dir / "JWC_TEMP.TXT"), kSelection);
        }
        EXPECT_FALSE(Exists(dir / "k802.dat"));
    }
}

// A hand-over the answer could not give back as it came: the window says why before it shows,
// and neither file is touched. Each kind that cannot be drawn again is named with its count.
TEST(Form1, HandOverThatCannotBeAnsweredExactlyIsRefusedAtTheStart) {
    struct Row {
        const char* what;
        std::optional<std::string> exchange; // none: no JWC_TEMP.TXT
        TRunResult result;
        TMessageIcon icon;
        const char* message;
    };
    const char* const lost = "図面は変更されていません。";
    const std::string tail = std::string("）があります。k802.bat に REM #ht10～#ht40 の行があれば、"
                                         "Jw_cad はこれらを渡さずにそのまま残します。") +
                             lost;
    const auto kept = [&tail](const char* list) {
        return std::string("範囲内に、元のとおりには描き直せない図形（") + list + tail;
    };
    const std::string points = Points(2, 1);
    const Row rows[] = {
        {"no file", std::nullopt, TRunResult::Missing, TMessageIcon::Warning,
         "JWC_TEMP.TXT がありません。k802 は、Jw_cad の［その他］－［外部変形］で k802.bat "
         "を選んで起動してください。"},
        {"a guessed number", points + CrLf({"pt 1 2\x80"}), TRunResult::NotAsWritten,
         TMessageIcon::Error,
         "JWC_TEMP.TXT の 4 行目を、書かれたとおりに読み取れませんでした。図面は変更されていま"
         "せん。"},
        {"bytes that are not UTF-8", "\xEF\xBB\xBF" + points + CrLf({"ch 0 0 1 0 \"\xE5\xB1"}),
         TRunResult::NotUtf8, TMessageIcon::Error,
         "JWC_TEMP.TXT の 4 行目に、UTF-8 として正しくないバイトがあります。図面は変更されていま"
         "せん。"},
        {"a block", points + CrLf({"BL 0 0 \"a"}), TRunResult::NotRedrawable, TMessageIcon::Warning,
         nullptr},
        {"a curve", CrLf({"pl", "0 0 1 1", "1 1 2 0", "#"}), TRunResult::NotRedrawable,
         TMessageIcon::Warning, nullptr},
        {"a dimension", CrLf({"msg", "0 0 10 0", "cs 5 1 1 0 \"10"}) + points,
         TRunResult::NotRedrawable, TMessageIcon::Warning, nullptr},
        {"a solid", points + CrLf({"lc10 255", "sl 0 0 1 0 1 1"}), TRunResult::NotRedrawable,
         TMessageIcon::Warning, nullptr},
        {"all four",
         points + CrLf({"BL 0 0 \"a", "BL 1 1 \"b", "pl", "0 0 1 1", "1 1 2 0", "#", "pl",
                        "5 5 6 6", "#", "msg", "0 0 10 0", "cs 5 1 1 0 \"10", "sl 0 0 1 0 1 1",
                        "sc 0 0 1 0 0 0 6.28 0", "so 0 0 1 0 0 0 6.28 0.5"}),
         TRunResult::NotRedrawable, TMessageIcon::Warning, nullptr},
    };
    const std::string messages[] = {"",
                                    "",
                                    "",
                                    kept("ブロック図形 1"),
                                    kept("曲線 1"),
                                    kept("寸法図形 1"),
                                    kept("ソリッド 1"),
                                    kept("ブロック図形 2、曲線 2、寸法図形 1、ソリッド 3")};
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.what);
        TScratchFolder dir;
        if (r.exchange) WriteBytes(dir / "JWC_TEMP.TXT", *r.exchange);
        FakeView view;
        TForm1 form(view, (dir / "k802.exe").u16string());
        form.FormShow();
        EXPECT_EQ(form.Result, r.result);
        // The window is closed before the front end would show it, and nothing is filled.
        EXPECT_EQ(view.events, (std::vector<std::string>{"message", "close"}));
        EXPECT_TRUE(view.items.empty());
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(Utf8(view.messages[0]), r.message != nullptr ? r.message : messages[i]);
        EXPECT_EQ(view.icons[0], r.icon);
        view.points = view.markers = true;
        form.Button1Click();
        form.FormClose();
        if (r.exchange)
            EXPECT_EQ(ReadBytes(dir / "JWC_TEMP.TXT"), *r.exchange);
        else
            EXPECT_FALSE(Exists(dir / "JWC_TEMP.TXT"));
        EXPECT_FALSE(Exists(dir / "k802.dat"));
    }
}

// The folder is this run's from the start to the end of the run, and only for as long.
TEST_F(Form1Run, FolderIsHeldUntilTheRunEnds) {
    Show(kSelection);
    TFolderLock other;
    EXPECT_EQ(other.Take(dir.Folder()), TFolderLock::TResult::Busy);
    Close();
    EXPECT_EQ(other.Take(dir.Folder()), TFolderLock::TResult::Held);
}

TEST_F(Form1Run, CommandFileThatCannotBePutInPlaceIsReported) {
    // Once the commands are made, a folder takes the exchange file's place: the answer cannot
    // replace a folder.
    view.onStatus = [this](const std::u16string& text) {
        if (text != u"ファイル生成中です") return;
        test::fs::remove(temp);
        test::fs::create_directory(temp);
        WriteBytes(temp / "inside", "x");
    };
    Show(kSelection);
    view.points = true;
    form.Button1Click();
    Close();
    EXPECT_EQ(form.Result, TRunResult::WriteFailed);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(Utf8(view.messages[0]),
              "JWC_TEMP.TXT を書き込めませんでした。図面は変更されていません。");
    EXPECT_EQ(view.icons[0], TMessageIcon::Error);
    EXPECT_TRUE(test::fs::is_directory(temp));
    // The choices are kept all the same, for the user's next try.
    EXPECT_TRUE(Exists(dat));
}

// A text the command file's code page cannot hold: nothing is written, and the window names the
// character and the line of the host's file that holds it. The choices are kept.
TEST_F(Form1Run, CharacterTheCommandFileCannotHoldIsNamed) {
    const std::u16string text = u"pt 1 1\r\nch 0 0 1 0 \"\u5C45\u9593\r\nch 0 0 1 0 \"x\u2603\r\n";
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text)
        bytes += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    Show(bytes);
    view.points = true;
    form.Button1Click();
    Close();
    EXPECT_EQ(form.Result, TRunResult::Unencodable);
    EXPECT_EQ(form.BadChar.code, U'\u2603');
    EXPECT_EQ(form.BadChar.line, 3);
    EXPECT_EQ(ReadBytes(temp), bytes);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(Utf8(view.messages[0]),
              "JWC_TEMP.TXT の 3 行目の文字「\u2603」(U+2603) は、書き戻すファイルの文字コードで"
              "表せません。図面は変更されていません。");
    EXPECT_EQ(view.icons[0], TMessageIcon::Error);
    EXPECT_TRUE(Exists(dat));
    EXPECT_EQ(
        std::distance(test::fs::directory_iterator(dir.Path()), test::fs::directory_iterator()), 2);
}

// With nothing of the chosen kinds to convert, the host's file stays exactly as it was (it asks
// the host for nothing, so nothing it handed over is deleted), the window says so and the
// confirmed choices are kept.
TEST(Form1, NothingToConvertLeavesTheHostsFileAndSaysSo) {
    struct Row {
        const char* what;
        std::string exchange;
        bool points, markers;
    };
    const std::string lines =
        CrLf({"lg0", "ly0", "lc1", "lt1", "5 5 5 5", "0 0 1 1", "ch 0 0 1 0 \" \""});
    const Row rows[] = {
        {"no points or markers", lines, true, true},
        {"only markers, points chosen", lines + Points(0, 2), true, false},
        {"only points, markers chosen", lines + Points(3, 0), false, true},
        {"an empty file", "", true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TScratchFolder dir;
        WriteBytes(dir / "JWC_TEMP.TXT", r.exchange);
        FakeView view;
        TForm1 form(view, (dir / "k802.exe").u16string());
        form.FormShow();
        view.points = r.points;
        view.markers = r.markers;
        form.Button1Click();
        form.FormClose();
        EXPECT_EQ(form.Result, TRunResult::NothingToConvert);
        EXPECT_EQ(ReadBytes(dir / "JWC_TEMP.TXT"), r.exchange);
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(Utf8(view.messages[0]),
                  "範囲内に、円に変換する点・点マーカがありません。図面は変更されていません。");
        EXPECT_EQ(view.icons[0], TMessageIcon::Information);
        EXPECT_EQ(
            ReadBytes(dir / "k802.dat").substr(3),
            CrLf({"50", "50", r.points ? "1" : "0", r.markers ? "1" : "0", "0", "-1", "0.2"}));
        // Only the run's own files are in the folder.
        EXPECT_EQ(
            std::distance(test::fs::directory_iterator(dir.Path()), test::fs::directory_iterator()),
            2);
    }
}

} // namespace
} // namespace k802
