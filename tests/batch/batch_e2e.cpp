// k802-batch from the outside: a copy of the program in a scratch folder (its own k802.dat
// beside it), fixture exchange files in the three encodings, the command files compared byte for
// byte, and every refusal with its exit code and the files left as they were.
#include "support/ScratchFolder.h"

#include "util/FolderLock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace k802 {
namespace {

using test::CrLf;
using test::Exists;
using test::ReadBytes;
using test::TScratchFolder;
using test::WriteBytes;
using test::fs::path;

std::string Fixture(const std::string& name) {
    return ReadBytes(path(K802_FIXTURES) / name);
}

std::string Quoted(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

struct TResult {
    int exitCode = -1;
    std::string out, err;
};

// A copy of k802-batch in a folder of its own, which is also its default exchange folder, and a
// second folder for the runs that name theirs.
struct TBatchTool {
    TScratchFolder tool, scratch;
    path exe = tool / "k802-batch";
    path work = scratch / "work";

    TBatchTool() {
        test::fs::copy_file(K802_BATCH, exe);
        test::fs::create_directory(work);
    }

    // program: how the shell is to start it, k802-batch's own path when empty.
    TResult Run(const std::vector<std::string>& args, const std::string& program = {}) const {
        std::string command = program.empty() ? Quoted(exe.string()) : program;
        // Appended piece by piece: g++ 12 sees a false overlap in " " + std::string.
        for (const std::string& a : args) command.append(1, ' ').append(Quoted(a));
        const path out = scratch / "stdout", err = scratch / "stderr";
        command.append(" >").append(Quoted(out.string()));
        command.append(" 2>").append(Quoted(err.string()));
        const int status = std::system(command.c_str());
        TResult r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = ReadBytes(out);
        r.err = ReadBytes(err);
        return r;
    }

    path folder() const { return tool.Path(); }
    path dat() const { return tool / "k802.dat"; }
};

TEST(Batch, WritesTheWindowsCommandFileForEachEncoding) {
    struct Row {
        const char* input;
        std::vector<std::string> args;
        std::optional<std::string> settings; // k802.dat beside the program
        const char* expected;
        const char* summary;
    };
    const std::string variantSettings = CrLf({"50", "50", "1", "0", "19", "-1", "2.5"});
    const std::string noneChosen = CrLf({"50", "50", "0", "0", "0", "-1", "9"});
    const Row rows[] = {
        {"batch-drawing-cp932.txt",
         {},
         std::nullopt,
         "batch-drawing.expected-ansi.txt",
         "2 points and 1 point marker"},
        // A UTF-8 exchange file is answered in UTF-8, with the signature.
        {"batch-drawing-utf8.txt",
         {},
         std::nullopt,
         "batch-drawing.expected-utf8.txt",
         "2 points and 1 point marker"},
        // A UTF-16 one is answered in the ANSI code page, as the host expects.
        {"batch-drawing-utf16.txt",
         {},
         std::nullopt,
         "batch-drawing.expected-ansi.txt",
         "2 points and 1 point marker"},
        {"batch-drawing-cp932.txt",
         {"--no-markers", "--line-type", "19", "--radius", "2.5"},
         std::nullopt,
         "batch-drawing.points-sxf.expected-ansi.txt",
         "2 points and 0 point markers"},
        // The window's last confirmed choices, from its settings file.
        {"batch-drawing-utf16.txt",
         {},
         variantSettings,
         "batch-drawing.points-sxf.expected-ansi.txt",
         "2 points and 0 point markers"},
        // Options override them, later options the earlier ones.
        {"batch-drawing-cp932.txt",
         {"--no-points", "--points", "--markers", "--no-markers", "--line-type=19", "--radius=2.5"},
         noneChosen,
         "batch-drawing.points-sxf.expected-ansi.txt",
         "2 points and 0 point markers"},
        {"batch-drawing-cp932.txt",
         {"--points", "--markers", "--line-type", "0", "--radius", "0.2"},
         variantSettings,
         "batch-drawing.expected-ansi.txt",
         "2 points and 1 point marker"},
    };
    for (const bool namedFolder : {false, true}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << r.input << " " << testing::PrintToString(r.args)
                                            << (namedFolder ? " with FOLDER" : ""));
            TBatchTool tool;
            if (r.settings) WriteBytes(tool.dat(), *r.settings);
            const path folder = namedFolder ? tool.work : tool.folder();
            WriteBytes(folder / "JWC_TEMP.TXT", Fixture(r.input));
            std::vector<std::string> args = r.args;
            if (namedFolder) args.push_back(tool.work.string());

            const TResult result = tool.Run(args);
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(ReadBytes(folder / "JWC_TEMP.TXT"), Fixture(r.expected));
            EXPECT_EQ(result.out, "k802-batch: " + std::string(r.summary) +
                                      " became circles; wrote " +
                                      (folder / "JWC_TEMP.TXT").string() + "\n");
            EXPECT_EQ(result.err, "");
            // It never writes the settings file.
            if (r.settings)
                EXPECT_EQ(ReadBytes(tool.dat()), *r.settings);
            else
                EXPECT_FALSE(Exists(tool.dat()));
        }
    }
}

// Numbers may have blanks around them and leading zeros; a radius outside the window's range is
// brought into it, as the window does, and k802-batch says so.
TEST(Batch, NumbersAndTheirRanges) {
    struct Row {
        std::vector<std::string> args;
        const char* line; // the line the point becomes
        const char* note; // on standard error, "" for none
    };
    const Row rows[] = {
        {{"--radius", " 2"}, "ci 1 2 2", ""},
        {{"--radius", "2 "}, "ci 1 2 2", ""},
        {{"--radius", "	002.50"}, "ci 1 2 2.5", ""},
        {{"--radius=3"}, "ci 1 2 3", ""},
        {{"--line-type", "007"}, "lt7", ""},
        {{"--line-type", " 7 "}, "lt7", ""},
        {{"--line-type=00000000000000000000050"}, "lt62", ""},
        {{"--radius", "1e9"},
         "ci 1 2 100000000",
         "k802-batch: radius 1e9 is above 100000000; 100000000 used\n"},
        {{"--radius", "1e308"},
         "ci 1 2 100000000",
         "k802-batch: radius 1e308 is above 100000000; 100000000 used\n"},
        {{"--radius", "1e-7"},
         "ci 1 2 1E-6",
         "k802-batch: radius 1e-7 is below 0.000001; 0.000001 used\n"},
        // Only the radius that counts, the last one, is spoken of.
        {{"--radius", "1e-7", "--radius", "3"}, "ci 1 2 3", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.args));
        TBatchTool tool;
        WriteBytes(tool.work / "JWC_TEMP.TXT", CrLf({"pt 1 2"}));
        std::vector<std::string> args = r.args;
        args.push_back(tool.work.string());
        const TResult result = tool.Run(args);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, r.note);
        EXPECT_NE(ReadBytes(tool.work / "JWC_TEMP.TXT").find(std::string("\r\n") + r.line + "\r\n"),
                  std::string::npos);
    }
}

// The window reads a settings line outside its range into range without a word; k802-batch says
// which line it was, unless an option makes the line of no account.
TEST(Batch, SettingsLinesBroughtIntoRangeAreNamed) {
    struct Row {
        const char* lineType;
        const char* radius;
        std::vector<std::string> args;
        const char* circle;
        std::string notes;
    };
    const std::string r7 = "k802-batch: k802.dat line 7 (\"";
    const std::string r7end = "\") gives a radius outside 0.000001..100000000; ";
    const Row rows[] = {
        {"0", "0", {}, "ci 1 2 1E-6", r7 + "0" + r7end + "0.000001 used\n"},
        {"0", "nan", {}, "ci 1 2 1E-6", r7 + "nan\") is not a number; radius 0.000001 used\n"},
        {"0", "1e9", {}, "ci 1 2 100000000", r7 + "1e9" + r7end + "100000000 used\n"},
        {"0", "0", {"--radius", "4"}, "ci 1 2 4", ""},
        {"51",
         "2",
         {},
         "ci 1 2 2",
         "k802-batch: k802.dat line 5 (\"51\") gives a line type outside 0..50; 50 used\n"},
        {"51", "2", {"--line-type", "3"}, "ci 1 2 2", ""},
        {"12", "2.5", {}, "ci 1 2 2.5", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.lineType) + " " + r.radius);
        TBatchTool tool;
        WriteBytes(tool.dat(), CrLf({"50", "50", "1", "1", r.lineType, "-1", r.radius}));
        WriteBytes(tool.folder() / "JWC_TEMP.TXT", CrLf({"pt 1 2"}));
        const TResult result = tool.Run(r.args);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, r.notes);
        EXPECT_NE(ReadBytes(tool.folder() / "JWC_TEMP.TXT").find(r.circle), std::string::npos);
    }
}

// A settings file that is not as the window writes it gives choices the user may never have
// made: k802-batch says which, where no option overrides them, and goes on.
TEST(Batch, SettingsFileNotAsTheWindowWritesItIsNamed) {
    struct Row {
        const char* what;
        std::string dat;
        std::vector<std::string> args;
        std::string err;
    };
    const Row rows[] = {
        {"three lines",
         CrLf({"50", "50", "1"}),
         {},
         "k802-batch: k802.dat has no line 4; point markers are converted\n"
         "k802-batch: k802.dat has no line 5; line type 0 used\n"
         "k802-batch: k802.dat has no line 7; radius 0.2 used\n"},
        {"three lines, the rest given",
         CrLf({"50", "50", "1"}),
         {"--markers", "--line-type", "0", "--radius", "1"},
         ""},
        {"words",
         CrLf({"x", "50", "yes", "1", "abc", "7", "0.2"}),
         {},
         "k802-batch: k802.dat line 3 (\"yes\") is not 1 or 0; points are left as they are\n"
         "k802-batch: k802.dat line 5 (\"abc\") is not a number; line type 0 used\n"},
        // The position and the width never reach the command file.
        {"position and width", CrLf({"x", "y", "1", "1", "0", "z", "0.2"}), {}, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TBatchTool tool;
        WriteBytes(tool.dat(), r.dat);
        WriteBytes(tool.folder() / "JWC_TEMP.TXT", CrLf({"pt 1 2", "pt 3 4 1 0 3"}));
        const TResult result = tool.Run(r.args);
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_EQ(result.err, r.err);
        EXPECT_EQ(ReadBytes(tool.dat()), r.dat);
    }
}

TEST(Batch, UnreadableSettingsFileIsNamedAndTheDefaultsAreUsed) {
    TBatchTool tool;
    test::fs::create_directory(tool.dat()); // a folder in its place: no file to read
    WriteBytes(tool.folder() / "JWC_TEMP.TXT", CrLf({"pt 1 2"}));
    // A folder is no file: the defaults are used, as for no settings file, without a word.
    TResult result = tool.Run({});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    test::fs::remove(tool.dat());
    test::fs::create_symlink("/proc/self/mem", tool.dat()); // reading fails even for root
    WriteBytes(tool.folder() / "JWC_TEMP.TXT", CrLf({"pt 1 2"}));
    result = tool.Run({});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "k802-batch: could not read " + tool.dat().string() +
                              "; the window's defaults are used: points and point markers "
                              "converted, line type 0, radius 0.2\n");
    EXPECT_NE(ReadBytes(tool.folder() / "JWC_TEMP.TXT").find("\r\nci 1 2 0.2\r\n"),
              std::string::npos);
}

// The sample is what the host hands over under k802.bat: in paper millimetres ("bz"), which the
// answer declares before any object, so that the circles have the radius the window names on
// paper in every layer group, whatever its scale.
TEST(Batch, SampleComesBackInPaperMillimetres) {
    const std::string sample = ReadBytes(path(K802_EXAMPLES) / "JWC_TEMP.TXT");
    ASSERT_EQ(sample.rfind("hq\r\n", 0), 0u);
    ASSERT_NE(sample.find("\r\nbz\r\n"), std::string::npos);
    {
        TBatchTool tool;
        WriteBytes(tool.folder() / "JWC_TEMP.TXT", sample);
        const TResult result = tool.Run({});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(ReadBytes(tool.folder() / "JWC_TEMP.TXT"), Fixture("sample.expected-ansi.txt"));
    }
    TBatchTool tool;
    WriteBytes(tool.folder() / "JWC_TEMP.TXT", sample);
    ASSERT_EQ(tool.Run({"--radius", "2.5"}).exitCode, 0);
    const std::string out = ReadBytes(tool.folder() / "JWC_TEMP.TXT");
    EXPECT_EQ(out.rfind("hd\r\nbz\r\n", 0), 0u);
    // Every point and marker of both layer groups (1:50 and 1:100) became a circle of 2.5.
    int circles = 0;
    for (size_t at = 0; (at = out.find(" 2.5\r\n", at)) != std::string::npos; ++at) ++circles;
    EXPECT_EQ(circles, 12) << out;
    EXPECT_EQ(out.find("\r\npt "), std::string::npos);
}

// What the answer could not give back as it came is not answered: the hand-over stays as the
// host wrote it, and k802-batch says why, with an exit status of its own.
TEST(Batch, HandOversItCannotAnswerExactlyAreLeftAsTheyWere) {
    struct Row {
        const char* what;
        std::string exchange;
        int exitCode;
        std::string message; // after "k802-batch: " and the file's name, or a line's
    };
    const std::string points = CrLf({"pt 1 2", "pt 3 4 1 0 3"});
    const std::string lost = ", which the command file cannot draw again exactly; the REM #ht10 "
                             "to #ht40 lines of k802.bat keep them out of the selection; nothing "
                             "written\n";
    const Row rows[] = {
        {"a block", points + CrLf({"BL 0 0 \"a"}), 8, " holds 1 block insertion" + lost},
        {"a block alone", CrLf({"BL 0 0 \"a"}), 8, " holds 1 block insertion" + lost},
        {"two curves", CrLf({"pl", "0 0 1 1", "1 1 2 0", "#", "pl", "0 0 1 1", "#"}) + points, 8,
         " holds 2 curves" + lost},
        {"a dimension", points + CrLf({"msg", "0 0 10 0", "cs 5 1 1 0 \"10"}), 8,
         " holds 1 dimension" + lost},
        {"solids", points + CrLf({"sl 0 0 1 0 1 1", "sg 0 0 1 0 0 0 6.28 0.5"}), 8,
         " holds 2 solids" + lost},
        {"all four",
         CrLf({"BL 0 0 \"a", "pl", "0 0 1 1", "#", "msg", "0 0 10 0", "cs 5 1 1 0 \"10",
               "sl 0 0 1 0 1 1"}) +
             points,
         8, " holds 1 block insertion, 1 curve, 1 dimension, 1 solid" + lost},
        {"a guessed number", points + CrLf({"0 0 500\x80 1"}), 4, "LINE 3 as written"},
        {"a trailing blank", CrLf({"1 2 3 4 "}) + points, 4, "LINE 1 as written"},
        {"a keyword as a number", points + CrLf({"pt 7 8 9"}), 4, "LINE 3 as written"},
        {"bytes that are not UTF-8", "\xEF\xBB\xBF" + points + CrLf({"ch 0 0 1 0 \"\xE5\xB1"}), 7,
         "line 3 of FILE holds bytes that are not UTF-8; nothing written\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TBatchTool tool;
        const std::string file = (tool.work / "JWC_TEMP.TXT").string();
        WriteBytes(tool.work / "JWC_TEMP.TXT", r.exchange);
        const TResult result = tool.Run({tool.work.string()});
        EXPECT_EQ(result.exitCode, r.exitCode);
        std::string message = r.message;
        if (const size_t at = message.find("LINE "); at != std::string::npos)
            message = "could not read line " + message.substr(at + 5, 1) + " of " + file +
                      message.substr(at + 6);
        else if (const size_t at = message.find("FILE"); at != std::string::npos)
            message.replace(at, 4, file);
        else
            message = file + message;
        EXPECT_EQ(result.err.rfind("k802-batch: " + message, 0), 0u) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(ReadBytes(tool.work / "JWC_TEMP.TXT"), r.exchange);
        EXPECT_FALSE(Exists(tool.dat()));
    }
}

// A folder's name on Linux is bytes, UTF-8 or not: it is used and printed as it is.
TEST(Batch, FolderWhoseNameIsNotUtf8) {
    TBatchTool tool;
    const path folder = tool.scratch / "\x90\x7D\x96\xCA"; // CP932 bytes, not UTF-8
    test::fs::create_directory(folder);
    WriteBytes(folder / "JWC_TEMP.TXT", CrLf({"pt 1 2"}));
    const TResult result = tool.Run({folder.string()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "k802-batch: 1 point and 0 point markers became circles; wrote " +
                              (folder / "JWC_TEMP.TXT").string() + "\n");
    EXPECT_EQ(ReadBytes(folder / "JWC_TEMP.TXT").substr(0, 4), "hd\r\n");
}

// Started through a symbolic link, the program's folder is the link's: its k802.dat and its
// JWC_TEMP.TXT are used, whether the link is named by its path or found on the PATH.
TEST(Batch, StartedThroughALinkUsesTheLinksFolder) {
    TBatchTool tool;
    WriteBytes(tool.folder() / "JWC_TEMP.TXT", CrLf({"pt 1 2"}));
    const path link = tool.work / "k802-batch";
    test::fs::create_symlink(tool.exe, link);
    for (const std::string& program :
         {Quoted(link.string()), "PATH=" + Quoted(tool.work.string()) + " k802-batch"}) {
        SCOPED_TRACE(program);
        WriteBytes(tool.work / "k802.dat", CrLf({"50", "50", "1", "1", "0", "-1", "2.5"}));
        WriteBytes(tool.work / "JWC_TEMP.TXT", CrLf({"pt 1 2"}));
        const TResult result = tool.Run({}, program);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(ReadBytes(tool.work / "JWC_TEMP.TXT").find("ci 1 2 2.5"), std::string::npos);
        EXPECT_EQ(ReadBytes(tool.folder() / "JWC_TEMP.TXT"), CrLf({"pt 1 2"}));
    }
}

// Failures that leave the host's file as it was, each with its own exit status.
TEST(Batch, FilesItCannotUseAreLeftAsTheyWere) {
    {
        TBatchTool tool;
        WriteBytes(tool.work / "JWC_TEMP.TXT", CrLf({"pt 1 2"}));
        k802::TFolderLock other; // another run, converting in the same folder
        ASSERT_EQ(other.Take(tool.work.u16string()), k802::TFolderLock::TResult::Held);
        const TResult result = tool.Run({tool.work.string()});
        EXPECT_EQ(result.exitCode, 5);
        EXPECT_EQ(result.err, "k802-batch: another k802 is converting in " +
                                  (tool.work / "").string() + "; nothing written\n");
        EXPECT_EQ(ReadBytes(tool.work / "JWC_TEMP.TXT"), CrLf({"pt 1 2"}));
    }
    {
        // A file whose reading fails even for root: the program's own memory from address 0.
        TBatchTool tool;
        test::fs::create_symlink("/proc/self/mem", tool.work / "JWC_TEMP.TXT");
        const TResult result = tool.Run({tool.work.string()});
        EXPECT_EQ(result.exitCode, 4);
        EXPECT_EQ(result.err.rfind("k802-batch: could not read " +
                                       (tool.work / "JWC_TEMP.TXT").string() + " whole",
                                   0),
                  0u)
            << result.err;
        EXPECT_EQ(test::fs::read_symlink(tool.work / "JWC_TEMP.TXT"), "/proc/self/mem");
    }
}

// A reader that has gone away does not turn a finished conversion into a failure.
TEST(Batch, ClosedOutputIsNoFailure) {
    TBatchTool tool;
    WriteBytes(tool.folder() / "JWC_TEMP.TXT", CrLf({"pt 1 2"}));
    const path status = tool.scratch / "status";
    const std::string command =
        "bash -c " + Quoted(Quoted(tool.exe.string()) + " | true; echo ${PIPESTATUS[0]} >" +
                            Quoted(status.string()));
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadBytes(status), "0\n");
    EXPECT_EQ(ReadBytes(tool.folder() / "JWC_TEMP.TXT").substr(0, 4), "hd\r\n");
}

TEST(Batch, RefusesWithoutWritingAnything) {
    struct Row {
        std::vector<std::string> args;
        std::optional<std::string> settings;
        int exitCode;
        std::string message; // the start of the first line on standard error
        bool usage;          // the usage line follows
    };
    const std::string settings = CrLf({"1", "2", "1", "1", "0", "-1", "0.5"});
    const std::string noneChosen = CrLf({"1", "2", "0", "0", "0", "-1", "0.5"});
    const Row rows[] = {
        {{"--bogus"}, settings, 2, "k802-batch: unknown option --bogus", true},
        {{"--points=yes"}, settings, 2, "k802-batch: unknown option --points=yes", true},
        {{"--radius"}, settings, 2, "k802-batch: missing value after --radius", true},
        {{"--line-type"}, std::nullopt, 2, "k802-batch: missing value after --line-type", true},
        {{"WORK", "elsewhere"}, std::nullopt, 2, "k802-batch: more than one folder", true},
        {{"--line-type", "51"}, settings, 2, "k802-batch: --line-type 51 is not", false},
        {{"--line-type", "-1"}, settings, 2, "k802-batch: --line-type -1 is not", false},
        {{"--line-type", "abc"}, settings, 2, "k802-batch: --line-type abc is not", false},
        {{"--line-type", ""}, settings, 2, "k802-batch: --line-type  is not", false},
        {{"--radius", "abc"}, settings, 2, "k802-batch: --radius abc is not a number", false},
        {{"--radius", "0"}, settings, 2, "k802-batch: --radius 0 is not a number", false},
        {{"--radius", "-2"}, settings, 2, "k802-batch: --radius -2 is not a number", false},
        {{"--radius", "1e400"}, settings, 2, "k802-batch: --radius 1e400 is not a number", false},
        {{"EMPTY"}, settings, 2, "k802-batch: no JWC_TEMP.TXT in ", false},
        {{"MISSING"}, settings, 2, "k802-batch: MISSING: no such folder\n", false},
        {{"--no-points", "--no-markers"},
         settings,
         1,
         "k802-batch: neither points nor markers chosen (by the options or k802.dat)",
         false},
        {{}, noneChosen, 1, "k802-batch: neither points nor markers chosen", false},
    };
    const std::string exchange = Fixture("batch-drawing-cp932.txt");
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.args));
        TBatchTool tool;
        if (r.settings) WriteBytes(tool.dat(), *r.settings);
        WriteBytes(tool.folder() / "JWC_TEMP.TXT", exchange);
        WriteBytes(tool.work / "JWC_TEMP.TXT", exchange);
        const TScratchFolder empty;
        const std::string missing = (empty / "missing").string();
        std::vector<std::string> args = r.args;
        std::string message = r.message;
        for (std::string& a : args) {
            if (a == "WORK") a = tool.work.string();
            if (a == "EMPTY") a = empty.Path().string();
            if (a == "MISSING") a = missing;
        }
        if (const size_t at = message.find("MISSING"); at != std::string::npos)
            message.replace(at, 7, missing);

        const TResult result = tool.Run(args);
        EXPECT_EQ(result.exitCode, r.exitCode);
        EXPECT_EQ(result.err.rfind(message, 0), 0u) << result.err;
        EXPECT_EQ(result.err.find("\nusage: k802-batch ") != std::string::npos, r.usage)
            << result.err;
        // A command line refused ends as GNU programs end it: where to read how it goes.
        const std::string tryHelp = "\nTry 'k802-batch --help'.\n";
        const bool commandLine = r.exitCode == 2 && r.args[0] != "EMPTY" && r.args[0] != "MISSING";
        EXPECT_EQ(result.err.size() > tryHelp.size() &&
                      result.err.compare(result.err.size() - tryHelp.size(), tryHelp.size(),
                                         tryHelp) == 0,
                  commandLine)
            << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(ReadBytes(tool.folder() / "JWC_TEMP.TXT"), exchange);
        EXPECT_EQ(ReadBytes(tool.work / "JWC_TEMP.TXT"), exchange);
        if (r.settings)
            EXPECT_EQ(ReadBytes(tool.dat()), *r.settings);
        else
            EXPECT_FALSE(Exists(tool.dat()));
        EXPECT_EQ(std::distance(test::fs::directory_iterator(empty.Path()),
                                test::fs::directory_iterator()),
                  0);
    }
}

// Write failures and their exit 3 are tried on cue in the fault tests; a file that cannot be
// written but holds nothing to convert is never tried at all.
TEST(Batch, NothingToConvertComesBeforeAnyWrite) {
    // A kernel setting that even root may read but not write stands in for a locked file.
    const char* target = "/proc/sys/kernel/ostype";
    TBatchTool tool;
    std::error_code ec;
    test::fs::create_symlink(target, tool.work / "JWC_TEMP.TXT", ec);
    if (ec || std::ofstream(target, std::ios::app)) GTEST_SKIP() << "no read-only file";
    const std::string settings = CrLf({"1", "2", "1", "1", "0", "-1", "0.5"});
    WriteBytes(tool.dat(), settings);

    const TResult result = tool.Run({tool.work.string()});
    EXPECT_EQ(result.exitCode, 6);
    EXPECT_NE(result.err, "");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadBytes(tool.dat()), settings);
    EXPECT_EQ(test::fs::read_symlink(tool.work / "JWC_TEMP.TXT"), target);
}

} // namespace
} // namespace k802
