// Loading whole exchange files: encodings, line breaks, missing and empty files.
#include "support/ReaderTest.h"
#include "support/ScratchFolder.h"
#include "support/StoreDump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace k802 {
namespace {

using namespace std::string_view_literals;
using test::DumpStore;

std::u16string Fixture(const char* name) {
    return Utf8ToText(std::string(K802_FIXTURES) + "/" + name);
}

// An exchange file holding the bytes given, alone in a scratch folder that goes with it.
class TExchangeFile {
public:
    explicit TExchangeFile(std::string_view bytes) { dir_.Write("JWC_TEMP.TXT", bytes); }
    std::u16string Name() const { return dir_.Name("JWC_TEMP.TXT"); }

private:
    test::TScratchFolder dir_;
};

TEST(OpenTempFile, SameDrawingInEveryEncoding) {
    struct Row {
        const char* file;
        bool mojiCode;
    };
    const Row rows[] = {
        {"reader-drawing-utf8.txt", true},
        {"reader-drawing-cp932.txt", false},
        {"reader-drawing-utf16le.txt", false},
    };
    std::string first;
    for (const Row& r : rows) {
        TJGdata g;
        ASSERT_TRUE(g.OpenTempFile(Fixture(r.file))) << r.file;
        EXPECT_EQ(g.MojiCode, r.mojiCode) << r.file;
        g.MojiCode = false;
        const std::string dump = DumpStore(g);
        if (first.empty())
            first = dump;
        else
            EXPECT_EQ(dump, first) << r.file;

        EXPECT_EQ(g.ZumenFile, u"C:\\jww\\平面図 サンプル.jww") << r.file;
        EXPECT_EQ(g.LGrpName[0], u" 1階 平面図") << r.file;
        EXPECT_EQ(g.LayName[1], u" 壁 芯") << r.file;
        EXPECT_EQ(g.LayName[2], u" 寸法") << r.file;
        EXPECT_EQ(g.CurFont, u"ＭＳ 明朝") << r.file;
        ASSERT_EQ(g.EntTextN, 2) << r.file;
        EXPECT_EQ(g.EntText[0].st, u"居間  (12畳)") << r.file;
        EXPECT_EQ(g.EntText[1].st, u"ソファ表") << r.file;
        EXPECT_EQ(g.EntBlk[0].nam, u"扉 左") << r.file;
        EXPECT_EQ(g.EntN, 15) << r.file;
        EXPECT_EQ(g.EntDimN, 1) << r.file;
        EXPECT_EQ(g.EntLineN, 5) << r.file;
        EXPECT_EQ(g.IPointN, 2) << r.file;
        EXPECT_EQ(g.EntLine[4].att.IPNo, 1) << r.file;
        EXPECT_EQ(g.EntSld4[0].Color, 16711680) << r.file;
    }
}

TEST(OpenTempFile, MissingFileLeavesTheStoreAsItWas) {
    TJGdata g, fresh;
    g.MojiCode = true;
    EXPECT_FALSE(g.OpenTempFile(Fixture("no-such-file.txt")));
    EXPECT_FALSE(g.OpenTempFile(u""));
    EXPECT_FALSE(g.OpenTempFile(Utf8ToText(K802_FIXTURES))); // a folder
    EXPECT_FALSE(g.MojiCode);
    EXPECT_EQ(DumpStore(g), DumpStore(fresh));
}

TEST(OpenTempFile, FilesWithNothingToRead) {
    TJGdata fresh;
    const std::string empty = DumpStore(fresh);
    for (std::string_view bytes :
         {""sv, "\r\n\r\n"sv, "   \r\n\t\t\n  \r"sv, "\"\r\n"sv, "\xEF\xBB\xBF"sv, "\xFF\xFE"sv}) {
        TExchangeFile file(bytes);
        TJGdata g;
        EXPECT_TRUE(g.OpenTempFile(file.Name()));
        g.MojiCode = false;
        EXPECT_EQ(DumpStore(g), empty) << bytes.size();
    }
}

TEST(OpenTempFile, LineBreaksAndTheLastLine) {
    struct Row {
        std::string_view bytes;
        int circles;
    };
    const Row rows[] = {
        {"ci 0 0 1\r\nci 0 0 2\r\nci 0 0 3", 3}, // the last line has no break
        {"ci 0 0 1\rci 0 0 2\nci 0 0 3\r\n", 3},
        {"ci 0 0 1\n\n\r\rci 0 0 2", 2},
        {"ci 0 0 1\r\nci 0 0 2\0\r\n\0\0"sv, 2}, // a NUL ends the text
        {"\xFF\xFE"
         "c\0i\0 \0"
         "0\0 \0"
         "0\0 \0"
         "1\0\n\0c\0i\0 \0"
         "0\0 \0"
         "0\0 \0"
         "2\0"sv,
         2},
        {"\xFE\xFF"
         "\0c\0i\0 \0"
         "0\0 \0"
         "0\0 \0"
         "1"sv,
         1},
    };
    for (const Row& r : rows) {
        TExchangeFile file(r.bytes);
        TJGdata g;
        EXPECT_TRUE(g.OpenTempFile(file.Name()));
        EXPECT_EQ(g.EntCircN, r.circles) << r.bytes.size();
        EXPECT_FALSE(g.MojiCode);
    }
}

// A file of several read blocks, whose arrays get room from a guess made on the first block: every
// record arrives once, in order, however the guess turned out.
// A font name far longer than any face name is copied into every text after it: the file is
// refused rather than read at that cost, in ASCII and in UTF-16 alike.
TEST(OpenTempFile, FontNameBeyondAnyFaceNameIsRefused) {
    struct Row {
        std::size_t length;
        bool utf16;
        bool read;
    };
    const Row rows[] = {
        {255, false, true}, {256, false, false}, {255, true, true}, {256, true, false}};
    for (const Row& r : rows) {
        std::string text = "cn$" + std::string(r.length, 'F') + "\r\nch 0 0 1 0 \"A\r\n";
        if (r.utf16) {
            std::string wide = "\xFF\xFE";
            for (char c : text) wide += std::string{c, '\0'};
            text = wide;
        }
        TExchangeFile file(text);
        TJGdata g;
        EXPECT_EQ(g.OpenTempFile(file.Name()), r.read) << r.length;
        EXPECT_EQ(g.TempRead, r.read ? TTempRead::Whole : TTempRead::Failed);
        EXPECT_FALSE(g.OutOfMemory);
    }
}

TEST(OpenTempFile, LargeFileReadsEveryRecord) {
    std::string bytes = "\xEF\xBB\xBFly1\r\n";
    for (int i = 0; i < 30000; ++i) bytes += "ci 0 0 " + std::to_string(i + 1) + "\r\n";
    for (int i = 0; i < 30000; ++i) bytes += "0 0 " + std::to_string(i) + " 1\n";
    bytes += "pt 5 5"; // the last line, without a break
    TExchangeFile file(bytes);
    TJGdata g;
    ASSERT_TRUE(g.OpenTempFile(file.Name()));
    EXPECT_TRUE(g.MojiCode);
    ASSERT_EQ(g.EntCircN, 30000);
    ASSERT_EQ(g.EntLineN, 30000);
    EXPECT_EQ(g.EntPntN, 1);
    EXPECT_EQ(g.EntN, 60001);
    EXPECT_EQ(g.EntCirc[29999].cr, 30000);
    EXPECT_EQ(g.EntLine[29999].x2, 29999);
    EXPECT_EQ(g.EntNo[30000].yn, g.EntNo[59999].yn);
}

TEST(OpenTempFile, WithoutSignatureUtf8BytesAreReadAsAnsi) {
    TExchangeFile file("lyn 壁\r\nci 0 0 1\r\n");
    TJGdata g;
    EXPECT_TRUE(g.OpenTempFile(file.Name()));
    EXPECT_FALSE(g.MojiCode);
    EXPECT_NE(g.LayName[0], u" 壁");
    EXPECT_EQ(g.EntCircN, 1);
}

TEST(OpenTempFile, AppendsToWhatTheStoreHolds) {
    TJGdata g;
    ASSERT_TRUE(g.OpenTempFile(Fixture("reader-drawing-utf8.txt")));
    ASSERT_TRUE(g.OpenTempFile(Fixture("reader-drawing-cp932.txt")));
    EXPECT_EQ(g.EntN, 30);
    EXPECT_FALSE(g.MojiCode); // the last file decides
    EXPECT_EQ(g.EntNo[15].yn, g.EntNo[0].yn);
    EXPECT_EQ(g.EntNo[15].no, 5);
}

// The same file's bytes from memory, in one piece or cut into blocks, fill the store exactly as
// the file does.
TEST(OpenTempText, GivesTheStoreOfTheFile) {
    for (const char* file :
         {"reader-drawing-utf8.txt", "reader-drawing-cp932.txt", "reader-drawing-utf16le.txt"}) {
        TJGdata fromFile;
        ASSERT_TRUE(fromFile.OpenTempFile(Fixture(file))) << file;
        const std::string bytes = test::ReadBytes(std::string(K802_FIXTURES) + "/" + file);
        for (std::size_t block : {0, 1, 7, 4096}) {
            TJGdata fromMemory;
            ASSERT_TRUE(TJGdataAccess::OpenTempText(fromMemory, bytes, block)) << file;
            EXPECT_EQ(DumpStore(fromMemory), DumpStore(fromFile))
                << file << " in blocks of " << block;
        }
    }
}

// An ASCII line is parsed from its bytes when the file is read, and as text when it is handed to
// the parser alone: both give the same store, whatever the line holds. Random lines built from
// the keywords, numbers, separators, quotes, equals signs and control characters.
TEST(OpenTempText, AsciiLinesReadAsBytesAndAsTextAlike) {
    const char* pieces[] = {"file=", "hk",     "hs",  "hzs",  "hcw",  "hch",  "hcd", "hcc", "bz",
                            "hn",    "hrgb",   "lgn", "lyn",  "lg",   "ly",   "lc",  "lt",  "lw",
                            "cn$",   "cn",     "cc",  "z1",   "z4",   "z5",   "pn",  "pl",  "msg",
                            "#",     "hp",     "hhp", "ci",   "ch",   "cs",   "c2",  "pt",  "BL",
                            "sl",    "sc",     "se",  "so",   "sg",   "lc10", "lgA", "ly3", "cn0",
                            "hp7-",  "hhp3ln", "0",   "-1",   "2.5",  "1e3",  ".5",  "$1F", "0x10",
                            "12abc", "1,5",    "-",   "+7",   "1E-6", " ",    " ",   " ",   " ",
                            "\t",    "\"",     "=",   "\x01", "\x7F", "a",    "~",   "\\"};
    std::mt19937 rng(802);
    for (int round = 0; round < 200; ++round) {
        std::string file;
        std::vector<std::u16string> lines;
        for (int i = 0; i < 60; ++i) {
            std::string line;
            const int n = static_cast<int>(rng() % 14);
            for (int k = 0; k < n; ++k) {
                line += pieces[rng() % std::size(pieces)];
                if (rng() % 3 != 0) line += ' ';
            }
            file += line + "\r\n";
            lines.emplace_back(line.begin(), line.end());
        }
        TJGdata asBytes, asText;
        ASSERT_TRUE(TJGdataAccess::OpenTempText(asBytes, file, 0));
        for (const std::u16string& line : lines) TJGdataAccess::ParseTempLine(asText, line);
        ASSERT_EQ(DumpStore(asBytes), DumpStore(asText)) << file;
    }
}

} // namespace
} // namespace k802
