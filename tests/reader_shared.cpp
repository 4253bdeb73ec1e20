// OpenTempFile shared among threads: the text read in pieces of whole lines, each cut into lines,
// decoded, split and classed on any thread and parsed into the store in file order, fills the
// store exactly as reading line by line does, the reader's notes included (the first line read by
// guess, the first line that is not UTF-8, a dimension line held for its text), with pieces of
// every size down to one byte, so that a piece ends on every kind of line and inside CR LF.
#include "support/JGAccess.h"
#include "support/ScratchFolder.h"
#include "support/StoreDump.h"

#include "exchange/JwwGaibu.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace k802 {
namespace {

using test::DumpStore;

TWorkSharing OneThread() {
    TWorkSharing s;
    s.threads = 1;
    return s;
}

TWorkSharing Pieces(int threads, std::size_t piece) {
    TWorkSharing s;
    s.threads = threads;
    s.readFrom = 0;
    s.readPiece = piece;
    return s;
}

// Everything a reading leaves, as text.
struct TRead {
    bool whole = false;
    std::string store;
    int guess = 0, notUtf8 = 0;
    TTempRead how = TTempRead::None;
    bool outOfMemory = false;
    bool operator==(const TRead&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TRead& r) {
    return os << "whole " << r.whole << ", guessed line " << r.guess << ", not UTF-8 line "
              << r.notUtf8 << ", read " << static_cast<int>(r.how) << ", out of memory "
              << r.outOfMemory;
}

TRead Read(std::string_view bytes, const TWorkSharing& sharing) {
    TJGdata g;
    g.Sharing = sharing;
    TRead r;
    r.whole = TJGdataAccess::OpenTempText(g, bytes, 0);
    r.store = DumpStore(g);
    r.guess = g.TempGuessLine;
    r.notUtf8 = g.TempNotUtf8Line;
    r.how = g.TempRead;
    r.outOfMemory = g.OutOfMemory;
    return r;
}

// Reads bytes in pieces of every size of `sizes` on two and three threads, and expects what one
// thread reads.
void ExpectSameInPieces(std::string_view bytes, std::initializer_list<std::size_t> sizes) {
    const TRead one = Read(bytes, OneThread());
    for (const int threads : {2, 3})
        for (const std::size_t size : sizes) {
            const TRead shared = Read(bytes, Pieces(threads, size));
            EXPECT_EQ(shared, one) << threads << " threads, pieces of " << size;
            // The store's image is long; its difference is shown only when it is one.
            if (shared.store != one.store) {
                EXPECT_EQ(shared.store, one.store);
            }
        }
}

// Lines of every kind the reader tells apart: header and attribute records, every entity record,
// curve and dimension groups, lines no rule takes, numbers that are not numbers in full, records
// with quotes, equals signs, tabs and control characters, blank and empty lines, and texts
// outside ASCII (in the code page given, or UTF-8).
std::string MixedText(unsigned seed, int lines, bool utf8) {
    const std::string jp = utf8 ? "\xE5\xB1\x85\xE9\x96\x93" : "\x8B\x8F\x8A\xD4"; // 居間
    const std::string font = utf8 ? "\xEF\xBC\xAD\xEF\xBC\xB3 \xE6\x98\x8E\xE6\x9C\x9D"
                                  : "\x82\x6C\x82\x72 \x96\xBE\x92\xA9"; // ＭＳ 明朝
    const std::vector<std::string> kinds = {
        "hk 0",
        "hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1",
        "hzs 841 594",
        "hcw 1 2 3 4 5 6 7 8 9 10",
        "hcc 1 2 3 4 5 6 7 8 9 10",
        "bz",
        "hn -1 -2 3 4",
        "hrgb 1 2 3 4 5 6 7 8",
        "lgn" + jp,
        "lg3 1",
        "ly5 2",
        "lyF",
        "lc4",
        "lc10 255",
        "lt2",
        "lw30",
        "cn$" + font,
        "cn\"$Arial",
        "cn3",
        "cn0 2.5 2.5 0.5 3",
        "cc2",
        "z1",
        "z5",
        "pn7",
        "pl",
        "#",
        "msg",
        "hp3 1.5 2",
        "hp12ln 5 6",
        "hhp4",
        "ci 1 2 3",
        "ci 1 2 3 0 1.5 1 0",
        "ch 1 2 1 0 \"" + jp + " A=B",
        "cs 5 6 1 0 \"100",
        "cv 1 2 0 1 \"  \"q\"",
        "pt 1.25 -3",
        "pt 1 2 1 0 -3",
        "pt 1 2 3",
        "BL 1 2 " + jp,
        "sl 0 0 1 1",
        "sl 0 0 1 0 1 1",
        "sl 0 0 1 0 1 1 0 1",
        "sc 0 0 5 1 0 0 1 0",
        "se 0 0 5 1 0 0 1 100",
        "so 0 0 5 1 0 0 1 2",
        "sg 0 0 5 1 0 0 1 2",
        "1 2 3 4",
        "0 0 10 0",
        "-5e2 .5 1E3 +7",
        "1 2 3 4 ", // a trailing blank: 5 tokens
        "ci 1 2x 3",
        "pt 1,5 2",
        "1 2 3 x",
        "12abc 1 2 3",
        "lgZ", // not numbers in full
        "unknown record",
        "x",
        "\t ci\t1\t2\t3",
        "ci 1 2 3\x01",
        "file=C:\\a b\\c.jww",
        "",
        "   ",
        "\"",
    };
    std::mt19937 rng(seed);
    const char* breaks[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
    std::string text = utf8 ? "\xEF\xBB\xBF" : "";
    for (int i = 0; i < lines; ++i) {
        text += kinds[rng() % kinds.size()];
        if (rng() % 97 == 0) text += " \"" + std::string(300, 'w'); // longer than many pieces
        text += breaks[rng() % std::size(breaks)];
    }
    return text;
}

TEST(ReaderShared, PiecesOfEverySizeReadWhatOneThreadReads) {
    for (const bool utf8 : {false, true})
        for (const unsigned seed : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << (utf8 ? "UTF-8" : "CP932") << ", seed " << seed);
            const std::string text = MixedText(seed, 400, utf8);
            ExpectSameInPieces(text, {1, 2, 3, 5, 16, 61, 1000, 1 << 20});
        }
}

// The host's own files, each read in pieces.
TEST(ReaderShared, TheFixturesInPieces) {
    for (const char* file :
         {"reader-drawing-cp932.txt", "reader-drawing-utf8.txt", "reader-drawing-utf16le.txt",
          "batch-drawing-cp932.txt", "batch-drawing-utf8.txt", "window-selection-cp932.txt"}) {
        SCOPED_TRACE(file);
        ExpectSameInPieces(test::ReadBytes(test::fs::path(K802_FIXTURES) / file), {1, 7, 64, 4096});
    }
}

// The edges of a text, each read with pieces of 1 to 12 bytes, so that every line break, the
// second byte of a CR LF and every line of a dimension group falls at the end of a piece.
TEST(ReaderShared, EdgesOfTheText) {
    using namespace std::string_view_literals; // the texts hold NULs
    struct Row {
        const char* what;
        std::string_view text;
    };
    const Row rows[] = {
        {"empty", ""sv},
        {"one line, no break", "ci 1 2 3"sv},
        {"a CR at the end", "ci 1 2 3\r"sv},
        {"empty lines", "\r\n\n\r\rci 1 2 3\n\n"sv},
        {"a dimension whose line waits for its text",
         "msg\r\n0 0 10 0\r\ncs 1 2 1 0 \"10\r\nci 1 2 3\r\n"sv},
        {"a dimension line held to the end", "ci 1 2 3\r\nmsg\r\n0 0 10 0\r\n"sv},
        {"a second dimension line puts the first aside",
         "msg\n0 0 1 0\n0 0 2 0\ncs 1 2 1 0 \"\n"sv},
        {"a dimension text with no line", "msg\ncs 1 2 1 0 \"5\n"sv},
        {"a guess after a guess", "ci 1 2 x\nci 1 2 y\n"sv},
        {"a NUL ends the text, padding after it", "ci 1 2 3\r\n\0\r\n\0"sv},
        {"a NUL ends the text, a record after it", "ci 1 2 3\r\n\0ci 4 5 6\r\n"sv},
        {"a NUL inside a line", "ci 1 2\0 3\r\n"sv},
        {"bytes that are not UTF-8",
         "\xEF\xBB\xBF"
         "ci 1 2 3\r\nch 1 2 1 0 \"\xFF\xFE\r\nch 1 2 1 0 \"\xC3\r\n"sv},
        {"a signature alone", "\xEF\xBB\xBF"sv},
        {"half a signature", "\xEF\xBB"sv},
        {"UTF-16, read line by line", "\xFF\xFE"
                                      "c\0i\0 \0001\0 \0002\0 \0003\0\r\0\n\0"sv},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ExpectSameInPieces(r.text, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    }
}

// A NUL far into a text ends it there, whether padding or records follow it.
TEST(ReaderShared, ANulFarIntoTheText) {
    for (const std::string_view after : {"\r\n\r\n", "ci 4 5 6\r\n"}) {
        std::string text = MixedText(5, 300, true);
        text += '\0';
        text += after;
        text += std::string(5000, '\0');
        ExpectSameInPieces(text, {1, 7, 100, 4096});
    }
}

// A text whose mix changes along it: the room the first 256 KB suggest runs out, so the arrays
// move while helpers are writing their next pages, and lines come where the start had none.
TEST(ReaderShared, AMixThatChangesAlongTheText) {
    std::string text;
    while (text.size() < (256u << 10)) text += "ci 1 2 3\r\nlc1\r\nlc2\r\nlc3\r\n";
    for (int i = 0; text.size() < (1u << 20); ++i)
        text += i % 4 == 0 ? "1 2 3 4\r\n" : "ci " + std::to_string(i) + " 2 3\r\n";
    ExpectSameInPieces(text, {4096, 32768});
}

// A font name longer than the reader takes ends the reading as failed, in whatever piece it is.
TEST(ReaderShared, AFontNameTooLongFailsTheReading) {
    const std::string text = "ci 1 2 3\r\ncn$" + std::string(300, 'f') + "\r\nci 4 5 6\r\n";
    const TRead one = Read(text, OneThread());
    ASSERT_EQ(one.how, TTempRead::Failed);
    for (const std::size_t size : {1, 10, 100, 1000}) EXPECT_EQ(Read(text, Pieces(2, size)), one);
}

// Below readFrom bytes, or with one thread, the text is read line by line; the store is the same.
TEST(ReaderShared, SmallTextsAndOneThread) {
    const std::string text = MixedText(3, 100, false);
    const TRead one = Read(text, OneThread());
    TWorkSharing below = Pieces(2, 1);
    below.readFrom = text.size() + 1;
    EXPECT_EQ(Read(text, below), one);
    EXPECT_EQ(Read(text, Pieces(1, 1)), one);
    EXPECT_EQ(Read(text, Pieces(0, 5)), one); // as many threads as the machine offers
}

// A file on the disk, read in pieces, fills the store as the same bytes read line by line do.
TEST(ReaderShared, AFileInPieces) {
    test::TScratchFolder dir;
    const std::string text = MixedText(4, 3000, true);
    dir.Write("JWC_TEMP.TXT", text);
    const TRead one = Read(text, OneThread());
    for (const std::size_t size : {1u, 333u, 4096u}) {
        TJGdata g;
        g.Sharing = Pieces(2, size);
        EXPECT_TRUE(g.OpenTempFile(dir.Name("JWC_TEMP.TXT")));
        EXPECT_EQ(DumpStore(g), one.store) << size;
        EXPECT_EQ(g.TempGuessLine, one.guess);
        EXPECT_EQ(g.TempNotUtf8Line, one.notUtf8);
    }
    TJGdata missing;
    missing.Sharing = Pieces(2, 16);
    EXPECT_FALSE(missing.OpenTempFile(dir.Name("none.txt")));
    EXPECT_EQ(missing.TempRead, TTempRead::Missing);
}

} // namespace
} // namespace k802
