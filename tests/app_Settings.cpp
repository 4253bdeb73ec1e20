// The settings file beside the executable: what each line does when read, the bytes written
// after OK, and the locations that cannot be written.
#include "support/FakeView.h"
#include "support/ScratchFolder.h"
#include "support/TextPrint.h"

#include "app/Form1.h"
#include "util/TextFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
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

// Builds a UTF-16 file image from UTF-8 text: the byte order mark comes first, then each 16-bit
// unit is split into its high and low byte, written in the chosen order. For example, "5" (U+0035)
// gives FF FE 35 00 little-endian and FE FF 00 35 big-endian.
std::string Utf16(const std::string& utf8, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : Utf8ToText(utf8)) {
        // A char16_t holds 16 bits, so c >> 8 and c & 0xFF each fit one byte before the cast.
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
}

// Each row is one settings file, and the expected values after FormShow reads it. The row "all
// seven" shows the line order: Fmx, Fmy, ch1, ch2, ltp, wid and radius. A line that is missing
// takes the values of the "no file" row: 50, 50, true, true, 0, -1 and 0.2.
TEST(SettingsFile, EachLineIsReadConvertedAndLimited) {
    struct Row {
        const char* name;
        std::string file; // empty: no file at all
        int fmx, fmy;
        bool ch1, ch2;
        int ltp, wid;
        // The radius is compared as text, because the view holds what the edit box shows;
        // out-of-range values appear as 1E-6 and 100000000.
        const char* radius; // as the window shows it
    };
    const Row rows[] = {
        {"no file", "", 50, 50, true, true, 0, -1, "0.2"},
        {"three lines", CrLf({"100", "200", "0"}), 100, 200, false, true, 0, -1, "0.2"},
        {"all seven", CrLf({"1", "2", "0", "0", "7", "25", "3.5"}), 1, 2, false, false, 7, 25,
         "3.5"},
        {"radius 0", CrLf({"50", "50", "1", "1", "0", "-1", "0"}), 50, 50, true, true, 0, -1,
         "1E-6"},
        {"radius 1e9", CrLf({"50", "50", "1", "1", "0", "-1", "1e9"}), 50, 50, true, true, 0, -1,
         "100000000"},
        {"radius not a number", CrLf({"50", "50", "1", "1", "0", "-1", "abc"}), 50, 50, true, true,
         0, -1, "1E-6"},
        {"line type 51", CrLf({"50", "50", "1", "1", "51"}), 50, 50, true, true, 50, -1, "0.2"},
        {"line type -3", CrLf({"50", "50", "1", "1", "-3"}), 50, 50, true, true, 0, -1, "0.2"},
        {"line type 12.5", CrLf({"50", "50", "1", "1", "12.5"}), 50, 50, true, true, 0, -1, "0.2"},
        {"width 40000", CrLf({"50", "50", "1", "1", "0", "40000"}), 50, 50, true, true, 0, 30000,
         "0.2"},
        {"width -7", CrLf({"50", "50", "1", "1", "0", "-7"}), 50, 50, true, true, 0, -1, "0.2"},
        // Used as they are, even off the screen.
        {"position off screen", CrLf({"-5000", "-5000"}), -5000, -5000, true, true, 0, -1, "0.2"},
        {"position not a number", CrLf({"abc", " 7"}), 0, 7, true, true, 0, -1, "0.2"},
        {"true words", CrLf({"0", "0", "TRUE", "on"}), 0, 0, true, true, 0, -1, "0.2"},
        {"true word 1 and t", CrLf({"0", "0", "1", "t"}), 0, 0, true, true, 0, -1, "0.2"},
        {"false words", CrLf({"0", "0", "0", "false"}), 0, 0, false, false, 0, -1, "0.2"},
        {"empty and padded words", CrLf({"0", "0", "", "TRUE "}), 0, 0, false, false, 0, -1, "0.2"},
        {"extra lines ignored", CrLf({"1", "2", "1", "0", "4", "-1", "2", "x", "99"}), 1, 2, true,
         false, 4, -1, "2"},
        {"no break after the last line", "11\n22\r1", 11, 22, true, true, 0, -1, "0.2"},
        {"UTF-8 with signature", "\xEF\xBB\xBF" + CrLf({"5", "6", "0"}), 5, 6, false, true, 0, -1,
         "0.2"},
        {"UTF-16 little-endian", Utf16(CrLf({"5", "6", "0", "1", "3", "-1", "0.75"}), false), 5, 6,
         false, true, 3, -1, "0.75"},
        {"UTF-16 big-endian", Utf16(CrLf({"5", "6", "1", "0"}), true), 5, 6, true, false, 0, -1,
         "0.2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new scratch folder for each row, so no row reads a settings file that an earlier row
        // left behind.
        TScratchFolder dir;
        // An empty file string means no file is written at all, rather than an empty file.
        if (!r.file.empty()) WriteBytes(dir / "k802.dat", r.file);
        WriteBytes(dir / "JWC_TEMP.TXT", "");
        FakeView view;
        // The settings file's name comes from this executable path, giving k802.dat in the scratch
        // folder.
        TForm1 form(view, (dir / "k802.exe").u16string());
        form.FormShow();
        EXPECT_EQ(form.Fmx, r.fmx);
        EXPECT_EQ(form.Fmy, r.fmy);
        EXPECT_EQ(form.ch1, r.ch1);
        EXPECT_EQ(form.ch2, r.ch2);
        EXPECT_EQ(form.ltp, r.ltp);
        EXPECT_EQ(form.wid, r.wid);
        // ... and the window shows them.
        EXPECT_EQ(view.moves, (std::vector<std::pair<int, int>>{{r.fmx, r.fmy}}));
        EXPECT_EQ(view.points, r.ch1);
        EXPECT_EQ(view.markers, r.ch2);
        EXPECT_EQ(view.lineType, r.ltp);
        EXPECT_EQ(Utf8(view.radius), r.radius);
    }
}

// With no settings file, OK writes the defaults as a UTF-8 signature followed by seven CR LF
// lines. The check runs after FormClose, so it sees what is on disk once the form is done.
TEST(SettingsFile, OkWithTheDefaultsWritesExactlyTheseBytes) {
    TScratchFolder dir;
    WriteBytes(dir / "JWC_TEMP.TXT", "");
    FakeView view;
    TForm1 form(view, (dir / "k802.exe").u16string());
    form.FormShow();
    form.Button1Click();
    form.FormClose();
    EXPECT_EQ(ReadBytes(dir / "k802.dat"), "\xEF\xBB\xBF"
                                           "50\r\n50\r\n1\r\n1\r\n0\r\n-1\r\n0.2\r\n");
}

// The file read here is UTF-16, yet the expected output is UTF-8 with a signature, so the write
// does not keep the encoding it read.
TEST(SettingsFile, OkWritesTheChoicesOfTheWindow) {
    TScratchFolder dir;
    // A width edited by hand is read, but OK always puts -1 back.
    WriteBytes(dir / "k802.dat", Utf16(CrLf({"1", "2", "1", "1", "0", "300", "0.2"}), false));
    WriteBytes(dir / "JWC_TEMP.TXT", "");
    FakeView view;
    TForm1 form(view, (dir / "k802.exe").u16string());
    form.FormShow();
    // These are changed on the view after FormShow, so the file shows that OK takes its values
    // from the window. Markers are left alone and stay 1.
    view.points = false;
    view.lineType = 50;
    view.radius = u"12.25";
    form.Button1Click();
    form.FormClose();
    EXPECT_EQ(ReadBytes(dir / "k802.dat"),
              "\xEF\xBB\xBF" + CrLf({"1", "2", "0", "1", "50", "-1", "12.25"}));
}

// Only the last extension of the file name is replaced, and .dat is added when there is none.
// ExeDir keeps its trailing slash.
TEST(SettingsFile, NameFollowsTheExecutable) {
    struct Row {
        const char16_t* exe;
        const char16_t* dat;
        const char16_t* folder;
    };
    const Row rows[] = {
        {u"/opt/k802/k802.exe", u"/opt/k802/k802.dat", u"/opt/k802/"},
        {u"/opt/k802/k802-copy.exe", u"/opt/k802/k802-copy.dat", u"/opt/k802/"},
        {u"/opt/k802/k802", u"/opt/k802/k802.dat", u"/opt/k802/"},
        // A full stop in a folder's name is not an extension.
        {u"/opt/v1.2/k802", u"/opt/v1.2/k802.dat", u"/opt/v1.2/"},
        {u"/opt/k802/k802.tar.exe", u"/opt/k802/k802.tar.dat", u"/opt/k802/"},
    };
    for (const Row& r : rows) {
        FakeView view;
        TForm1 form(view, r.exe);
        // No file exists under these paths; the test checks only the names derived during
        // FormShow.
        form.FormShow();
        EXPECT_EQ(Utf8(form.DatFile), Utf8(r.dat));
        EXPECT_EQ(Utf8(ExeDir), Utf8(r.folder));
    }
}

// The executable's folder is a regular file, so the settings cannot be saved, while the command
// file stays in the scratch folder passed as the third argument.
TEST(SettingsFile, UnwritableLocationIsNoFailureOfTheRun) {
    TScratchFolder dir;
    // The "folder" of the settings file is a regular file, so nothing can be created in it, even
    // by root.
    WriteBytes(dir / "blocker", "x");
    WriteBytes(dir / "JWC_TEMP.TXT", CrLf({"pt 1 2"}));
    FakeView view;
    TForm1 form(view, (dir / "blocker" / "k802.exe").u16string(), dir.Folder());
    form.FormShow();
    form.Button1Click();
    form.FormClose();
    // The blocking file keeps its single byte, so nothing was written through it.
    EXPECT_EQ(ReadBytes(dir / "blocker"), "x");
    // The command file was rewritten and now begins with the line hd, so the run went on although
    // the settings were not saved.
    EXPECT_EQ(ReadBytes(dir / "JWC_TEMP.TXT").substr(0, 4), "hd\r\n");
}

#ifdef __linux__
// Replaced in one step or not at all: the settings it holds stay.
TEST(SettingsFile, ExistingFileThatMayNotBeWrittenIsLeftAsItWas) {
    // A kernel setting that even root may read but not write stands in for a locked file.
    const char* target = "/proc/sys/kernel/ostype";
    TScratchFolder dir;
    std::error_code ec;
    // The settings file is a link to a file that can be read but not written.
    test::fs::create_symlink(target, dir / "k802.dat", ec);
    // The test is skipped if the link cannot be made, or if the target opens for appending, since
    // it is then writable and proves nothing.
    if (ec || std::ofstream(target, std::ios::app)) GTEST_SKIP() << "no read-only file to stand in";
    WriteBytes(dir / "JWC_TEMP.TXT", "pt 1 1\r\n");
    FakeView view;
    TForm1 form(view, (dir / "k802.exe").u16string());
    form.FormShow();
    view.points = view.markers = true;
    form.Button1Click();
    form.FormClose();
    // The link still points at the same target, so the settings file was not replaced by a new
    // one.
    EXPECT_EQ(test::fs::read_symlink(dir / "k802.dat"), target);
    // Only two entries remain, so no temporary file was left behind by the failed save.
    EXPECT_EQ(
        std::distance(test::fs::directory_iterator(dir.Path()), test::fs::directory_iterator()),
        2); // the link and the command file
}
#endif

// Every line not as the window writes it is noted, with the value that stands instead, so that
// k802-batch can say which of its choices the user never made.
TEST(SettingsFile, LinesNotAsTheWindowWritesThemAreNoted) {
    using TKind = TSettingsNote::TKind;
    // ParseSettings fills the notes. Each note gives its kind, the 1-based line, the text as read
    // and the value used instead.
    struct Row {
        std::vector<std::u16string> lines;
        std::vector<TSettingsNote> notes;
    };
    const Row rows[] = {
        {{u"50", u"50", u"1", u"0", u"0", u"-1", u"0.2"}, {}},
        {{u"50", u"50", u"TRUE", u"false", u"0", u"-1", u" 0.2"}, {}},
        {{u"50", u"50", u"1"},
         {{TKind::Missing, 4, u"", u"1"},
          {TKind::Missing, 5, u"", u"0"},
          {TKind::Missing, 6, u"", u"-1"},
          {TKind::Missing, 7, u"", u"0.2"}}},
        {{u"x", u"50", u"yes", u"", u"7.5", u"-1", u"abc"},
         {{TKind::NotAValue, 1, u"x", u"0"},
          {TKind::NotAValue, 3, u"yes", u"0"},
          {TKind::NotAValue, 4, u"", u"0"},
          {TKind::NotAValue, 5, u"7.5", u"0"},
          {TKind::NotAValue, 7, u"abc", u"0.000001"}}},
        {{u"50", u"50", u"1", u"1", u"51", u"-1", u"1e9"},
         {{TKind::OutOfRange, 5, u"51", u"50"}, {TKind::OutOfRange, 7, u"1e9", u"100000000"}}},
    };
    for (const Row& r : rows) {
        std::vector<TSettingsNote> notes;
        ParseSettings(r.lines, &notes);
        // ASSERT stops this row when the counts differ, so the loop below never indexes past the
        // shorter vector.
        ASSERT_EQ(notes.size(), r.notes.size()) << Utf8(r.lines[0]);
        for (size_t i = 0; i < notes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(notes[i].kind, r.notes[i].kind);
            EXPECT_EQ(notes[i].line, r.notes[i].line);
            EXPECT_EQ(Utf8(notes[i].text), Utf8(r.notes[i].text));
            EXPECT_EQ(Utf8(notes[i].used), Utf8(r.notes[i].used));
        }
    }
}

// The radius as the window and k802-batch take it: one rule for both.
TEST(RadiusFromText, NumbersAboveZeroAsAUserTypesThem) {
    // An empty optional counts as 0 through value_or(0), and 0 itself is refused, so a refused
    // text and a real result never compare alike.
    struct Row {
        std::u16string_view text;
        double radius; // 0: refused
    };
    // Leading and trailing spaces, including ideographic ones, are dropped, and full-width digits
    // and signs are read like ASCII. A unit, a decimal comma, an overflow such as 1e400, inf, and
    // any value of zero or below are all refused.
    const Row rows[] = {
        {u"0.5", 0.5},
        {u" 0.50 ", 0.5},
        {u"\t2", 2},
        {u"\u30002.5\u3000", 2.5},            // ideographic spaces
        {u"\uFF10\uFF0E\uFF15", 0.5},         // full-width 0.5
        {u"\uFF11\uFF45\uFF0D\uFF13", 0.001}, // full-width 1e-3
        {u"1e9", 1e9},                        // brought into range later, not here
        {u"1e-9", 1e-9},
        {u"abc", 0},
        {u"0", 0},
        {u"-5", 0},
        {u"\uFF0D\uFF15", 0}, // full-width -5
        {u"", 0},
        {u"   ", 0},
        {u"2.5mm", 0},
        {u"0,5", 0},
        {u"1e400", 0},
        {u"inf", 0},
    };
    for (const Row& r : rows) {
        const std::optional<double> radius = RadiusFromText(r.text);
        EXPECT_EQ(radius.value_or(0), r.radius) << Utf8(r.text);
    }
}

} // namespace
} // namespace k802
