// The command buffer and the command file: growth, comments, the stop, and SaveTempFile with its
// encodings and its failures (nothing thrown, nothing left behind, the buffer kept).
#include "support/ScratchFolder.h"
#include "support/WriterLines.h"

#include "exchange/JwwGaibu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifdef __linux__
#include <csignal>
#include <sys/resource.h>
#endif

namespace k802 {
namespace {

namespace fs = std::filesystem;
using test::BufferLines;
using test::U;

using test::ReadBytes;

class WriterFile : public ::testing::Test {
protected:
    std::u16string Name(const fs::path& p) const { return U(p.string()); }

    test::TScratchFolder dir_;
};

TEST(WriterBuffer, GrowsInBlocksOfAThousand) {
    TJGdata jg;
    for (int i = 1; i <= 1000; ++i) jg.SendMem(u"x");
    EXPECT_EQ(jg.t_Mem.size(), 1000u);
    jg.SendMem(u"y");
    EXPECT_EQ(jg.t_MemN, 1001);
    EXPECT_EQ(jg.t_Mem.size(), 2000u);
    EXPECT_EQ(jg.t_Mem[1000], u"y");
    EXPECT_TRUE(jg.t_Mem[1001].empty());
}

TEST(WriterBuffer, CommentsStopAndInit) {
    TJGdata jg;
    jg.S_Comment(u" two  blanks ");
    jg.S_Comment(u"");
    jg.S_Init(); // resets the memory only
    jg.SendMem(u"hd");
    EXPECT_EQ(BufferLines(jg), (std::vector<std::string>{"h# two  blanks ", "h#", "hd"}));

    jg.StopJwwGaibu();
    EXPECT_EQ(jg.t_MemN, 0);
    EXPECT_TRUE(jg.t_Mem.empty());
    jg.SendMem(u"a");
    EXPECT_EQ(BufferLines(jg), std::vector<std::string>{"a"});
    EXPECT_EQ(jg.t_Mem.size(), 1000u);
}

TEST(WriterBuffer, CountMovedPastTheArrayByHandDoesNotWriteOutOfBounds) {
    TJGdata jg;
    jg.t_MemN = 1500; // no array behind it
    jg.SendMem(u"a");
    EXPECT_EQ(jg.t_MemN, 1501);
    EXPECT_GE(jg.t_Mem.size(), 1501u);
    EXPECT_EQ(jg.t_Mem[1500], u"a");
}

TEST_F(WriterFile, EmptyBufferWritesHq) {
    struct Case {
        bool utf8;
        std::string bytes;
    };
    for (const Case& c : {Case{false, "hq\r\n"}, Case{true, "\xEF\xBB\xBFhq\r\n"}}) {
        TJGdata jg;
        jg.MojiCode = c.utf8;
        EXPECT_TRUE(jg.SaveTempFile(Name(dir_ / "JWC_TEMP.TXT")));
        EXPECT_EQ(ReadBytes(dir_ / "JWC_TEMP.TXT"), c.bytes) << c.utf8;
        EXPECT_EQ(jg.t_MemN, 0);
    }
}

TEST_F(WriterFile, LinesInTheEncodingOfTheExchangeFile) {
    struct Case {
        bool utf8;
        std::string bytes;
    };
    // 円 is 89 7E in the ANSI code page (CP932) and E5 86 86 in UTF-8.
    const Case cases[] = {
        {false, "hd\r\nch 0 0 1 0 \"\x89\x7E\r\n"},
        {true, "\xEF\xBB\xBFhd\r\nch 0 0 1 0 \"\xE5\x86\x86\r\n"},
    };
    for (const Case& c : cases) {
        TJGdata jg;
        jg.MojiCode = c.utf8;
        jg.SendMem(u"hd");
        jg.S_Text(0, 0, 0, 1, 0, U("円"));
        const fs::path file = dir_ / "out.txt";
        { std::ofstream(file) << "an older and much longer file, replaced as a whole\n"; }
        EXPECT_TRUE(jg.SaveTempFile(Name(file)));
        EXPECT_EQ(ReadBytes(file), c.bytes) << c.utf8;
        // The buffer is left as it was, so a second save writes the same again.
        EXPECT_EQ(jg.t_MemN, 2);
        EXPECT_EQ(jg.t_Mem.size(), 1000u);
        EXPECT_TRUE(jg.SaveTempFile(Name(file)));
        EXPECT_EQ(ReadBytes(file), c.bytes) << c.utf8;
    }
}

// A text holding a line break or a NUL would give the host a command of its own, or end the file
// there and lose every line after it: each is written as a blank, buffered or streamed alike.
TEST_F(WriterFile, BreaksInsideALineAreWrittenAsBlanks) {
    const std::u16string hostile{u"a\r\nhd\0b", 7};
    const std::u16string wide{u"\u5186\nhd", 4};
    const std::string expected =
        "hd\r\nch 0 0 1 0 \"a  hd b\r\nch 0 0 1 0 \"\x89\x7E hd\r\nx y\r\n";
    for (const bool streamed : {false, true}) {
        TJGdata jg;
        const fs::path file = dir_ / "JWC_TEMP.TXT";
        if (streamed) {
            ASSERT_TRUE(jg.StreamTempFile(Name(file)));
        }
        jg.SendMem(u"hd");
        jg.S_Text(0, 0, 0, 1, 0, hostile);
        jg.S_Text(0, 0, 0, 1, 0, wide);
        jg.SendMem(u"x\ny");
        EXPECT_TRUE(jg.SaveTempFile(Name(file)));
        EXPECT_EQ(ReadBytes(file), expected) << streamed;
    }
}

TEST_F(WriterFile, StopThenSaveWritesOnlyWhatFollowedTheStop) {
    TJGdata jg;
    jg.S_Init();
    jg.SendMem(u"hd");
    jg.S_LGrp(1);
    jg.StopJwwGaibu();
    EXPECT_TRUE(jg.SaveTempFile(Name(dir_ / "a.txt")));
    EXPECT_EQ(ReadBytes(dir_ / "a.txt"), "hq\r\n");
    jg.S_LGrp(1); // suppressed against the discarded line
    jg.S_LGrp(2);
    EXPECT_TRUE(jg.SaveTempFile(Name(dir_ / "b.txt")));
    EXPECT_EQ(ReadBytes(dir_ / "b.txt"), "lg2\r\n");
}

TEST_F(WriterFile, UnwritableTargetsFailQuietlyAndLeaveNoFile) {
    { std::ofstream(dir_ / "plain") << "x"; }
    fs::create_directories(dir_ / "folder.txt");
    struct Case {
        const char* what;
        fs::path file;
    };
    const Case cases[] = {
        {"a folder that does not exist", dir_ / "missing" / "JWC_TEMP.TXT"},
        {"a parent that is a regular file", dir_ / "plain" / "JWC_TEMP.TXT"},
        {"a folder where the file should be", dir_ / "folder.txt"},
        {"an empty name", fs::path()},
    };
    for (const Case& c : cases) {
        TJGdata jg;
        jg.SendMem(u"hd");
        jg.S_Line(0, 0, 1, 1);
        EXPECT_FALSE(jg.SaveTempFile(Name(c.file))) << c.what;
        EXPECT_EQ(BufferLines(jg), (std::vector<std::string>{"hd", "0 0 1 1"})) << c.what;
    }
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_EQ(ReadBytes(dir_ / "plain"), "x");
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.txt")); // not ours to delete
}

#ifdef __linux__
// The file is created but the write stops part way (here at the file-size limit): the host
// would read the truncated file as a command file, so it has to go.
TEST_F(WriterFile, FileCutShortIsDeleted) {
    TJGdata jg;
    for (int i = 0; i < 2000; ++i) jg.S_Line(i, 0, i, 1);
    const fs::path file = dir_ / "JWC_TEMP.TXT";

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    small.rlim_cur = 4096;
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = jg.SaveTempFile(Name(file));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(jg.t_MemN, 2000);
}
#endif

} // namespace
} // namespace k802
