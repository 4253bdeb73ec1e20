// Loading whole exchange files: encodings, line breaks, and the block-wise decoding behind it.
#include "ReaderTest.h"
#include "StoreDump.h"
#include "exchange/TempText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace k802 {
namespace {

using namespace std::string_view_literals;
using test::DumpStore;

std::u16string Fixture(const char* name) {
    return Utf8ToText(std::string(K802_FIXTURES) + "/" + name);
}

// A file in the test's own temporary folder, removed with it.
class TempFile {
public:
    explicit TempFile(std::string_view bytes) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                (std::string("k802-reader-") + info->name() + "-" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".txt");
        std::ofstream(path_, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~TempFile() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    std::u16string Name() const { return Utf8ToText(path_.string()); }

private:
    std::filesystem::path path_;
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
        TempFile file(bytes);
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
        {"ci 0 0 1\r\nci 0 0 2\0ci 0 0 3\r\nci 0 0 4"sv, 2}, // a NUL ends the text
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
        TempFile file(r.bytes);
        TJGdata g;
        EXPECT_TRUE(g.OpenTempFile(file.Name()));
        EXPECT_EQ(g.EntCircN, r.circles) << r.bytes.size();
        EXPECT_FALSE(g.MojiCode);
    }
}

TEST(OpenTempFile, WithoutSignatureUtf8BytesAreReadAsAnsi) {
    TempFile file("lyn 壁\r\nci 0 0 1\r\n");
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

// Whatever the block size, the blocks hold exactly the lines that decoding the whole text gives.
TEST(TempLineBlocks, SameLinesAsDecodingTheWholeText) {
    const std::string_view texts[] = {
        "a\r\nb\rc\n\nd\r\r\ne",
        "a\r\nb\r\n",
        "\r\n\r\n\r",
        "x\xEF\xBB\xBFy\r\n\xEF\xBB\xBF"
        "a\r\n\xFF\xFE"
        "b\n\xFE\xFF\r\n",        // signatures mid-text
        "\x81\r\n\x82\xA0\n\x81", // CP932 lead bytes without their second byte
        "\x95\\\x83\\\n\x81@\r",  // second bytes that are ASCII characters
        "abc\0def\r\nghi"sv,      // a NUL ends the text
        "\xEF\xBB\xBF"
        "a\r\n\xE3\x81\x82\r\xF0\x9F\x98\x80\n\xC3\r\n\0x\n"sv,
        "\xFF\xFE"
        "a\0\r\0\n\0=\xD8\0\xDC\n\0\0\xDC\r\0\0\0b\0"sv,
        "\xFF\xFE"
        "a\0\n\0\r\0b\0\n"sv, // an odd byte at the end
        "\xFE\xFF\0a\0\r\0\n\xD8\0\xDC\0\0\n\0b"sv,
        "\xFE\xFF\0\n\0\0\0c"sv,
    };
    const auto linesOf = [](TTempLineBlocks blocks) {
        std::vector<std::u16string> all;
        std::vector<std::u16string_view> lines;
        while (blocks.Next(lines)) all.insert(all.end(), lines.begin(), lines.end());
        return all;
    };
    for (std::string_view text : texts) {
        const TTextLoad whole = DecodeTextLines(text);
        for (std::size_t block : {1u, 2u, 3u, 5u, 8u, 1000u}) {
            EXPECT_EQ(linesOf(TTempLineBlocks(text, block)), whole.lines)
                << "block " << block << ", text of " << text.size() << " bytes";
            // The same bytes read as pieces of another size, which need not end with a line.
            for (std::size_t piece : {1u, 2u, 3u, 7u}) {
                std::vector<std::string> pieces;
                for (std::size_t i = 0; i < text.size(); i += piece)
                    pieces.emplace_back(text.substr(i, piece));
                EXPECT_EQ(linesOf(TTempLineBlocks(std::move(pieces), block)), whole.lines)
                    << "block " << block << ", pieces of " << piece << ", text of " << text.size()
                    << " bytes";
            }
        }
        EXPECT_EQ(TTempLineBlocks(text).Encoding(), whole.encoding);
    }
}

} // namespace
} // namespace k802
