// k802-batch on selections whose answer would lose part of the drawing: the host deletes all it
// handed over, so a run that converts nothing, or that did not read the whole file, leaves the
// host's file byte for byte as it was and says why in its exit status.
#include "support/Process.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace k802 {
namespace {

using namespace std::string_literals;
using test::CrLf;
using test::ReadBytes;
using test::TScratchFolder;
using test::WriteBytes;

struct TCase {
    const char* what;
    std::string exchange;
    std::vector<std::string> args;
    int exitCode;
};

// Runs k802-batch on the folder holding exchange; the file afterwards and the exit.
test::TExit RunOn(const TScratchFolder& dir, const TCase& c) {
    WriteBytes(dir / "JWC_TEMP.TXT", c.exchange);
    test::TProgram p;
    p.exe = K802_BATCH;
    p.args = c.args;
    p.args.push_back(dir.Path().string());
    p.out = dir / "out";
    p.err = dir / "err";
    return test::Run(p);
}

TEST(BatchLoss, RunsThatWouldLoseTheDrawingLeaveTheHostsFile) {
    const std::string lines = CrLf({"lg0", "ly0", "lc1", "lt1", "5 5 5 5", "0 0 1 1"});
    const TCase cases[] = {
        // Nothing of the chosen kinds: exit 6.
        {"no points or markers", lines + CrLf({"ch 0 0 1 0 \"   \""}), {}, 6},
        {"only markers, points chosen", lines + CrLf({"pt 1 1 1 0 3"}), {"--no-markers"}, 6},
        {"only points, markers chosen", lines + CrLf({"pt 1 1"}), {"--no-points"}, 6},
        {"an empty file", "", {}, 6},
        // A NUL before the end: what follows it was never read. Exit 4.
        {"NUL at the start", "\0"s + lines + CrLf({"pt 1 1"}), {}, 4},
        {"NUL in the middle", "hq\r\n0 0 1 1\r\npt 5 5\0\r\n2 2 3 3\r\npt 6 6\r\n"s, {}, 4},
        {"NUL in a UTF-16 file", "\xFF\xFEp\0t\0 \0001\0 \0001\0\0\0\r\0\n\0p\0t\0"s, {}, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TScratchFolder dir;
        const test::TExit e = RunOn(dir, c);
        EXPECT_EQ(e.code, c.exitCode) << e.err;
        EXPECT_EQ(ReadBytes(dir / "JWC_TEMP.TXT"), c.exchange);
        EXPECT_EQ(e.out, "");
        EXPECT_NE(e.err, "");
    }
}

// A font name of megabytes before many texts would cost its size once per text: the file is
// refused as unreadable, within a small address space, instead of running out of memory.
TEST(BatchLoss, HugeFontNameCostsNothing) {
    TScratchFolder dir;
    std::string text = "cn$" + std::string(4 << 20, 'F') + "\r\n";
    for (int i = 0; i < 100; ++i) text += "ch 0 0 1 0 \"A\r\n";
    text += "pt 1 1\r\n";
    WriteBytes(dir / "JWC_TEMP.TXT", text);
    test::TProgram p;
    p.exe = K802_BATCH;
    p.args = {dir.Path().string()};
#ifndef K802_SANITIZED
    // The sanitizers' shadow memory alone would not fit in the limit.
    p.addressSpace = rlim_t{256} << 20;
#endif
    p.err = dir / "err";
    const test::TExit e = test::Run(p);
    EXPECT_EQ(e.code, 4) << e.err;
    EXPECT_EQ(ReadBytes(dir / "JWC_TEMP.TXT"), text);
}

// The font name in force is held once, however many texts are read under it: a name of the
// longest length read, before 300,000 texts, converts within an address space that a copy per
// text (some 160 MB more) would not fit in.
TEST(BatchLoss, FontNameIsHeldOnceForAllItsTexts) {
#ifdef K802_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory alone would not fit in the limit";
#endif
    constexpr int kTexts = 300000;
    const std::string font = "cn\"$" + std::string(255, 'F') + "\r\n";
    std::string text = CrLf({"lg0", "ly0", "lc1", "lt1", "cn1"}) + font;
    text.reserve(text.size() + 24 * std::size_t{kTexts});
    for (int i = 0; i < kTexts; ++i)
        text += "ch " + std::to_string(i % 1000) + " " + std::to_string(i / 1000) + " 1 0 \"t\r\n";
    text += "pt 1 2\r\n";
    TScratchFolder dir;
    WriteBytes(dir / "JWC_TEMP.TXT", text);
    test::TProgram p;
    p.exe = K802_BATCH;
    p.args = {"--points", dir.Path().string()};
    p.addressSpace = rlim_t{160} << 20;
    p.err = dir / "err";
    const test::TExit e = test::Run(p);
    EXPECT_EQ(e.code, 0) << e.err;
    const std::string answer = ReadBytes(dir / "JWC_TEMP.TXT");
    EXPECT_EQ(answer.find(font), answer.rfind(font)); // sent once: every text has that font
    int texts = 0;
    for (std::size_t at = 0; (at = answer.find("\nch ", at)) != std::string::npos; ++at) ++texts;
    EXPECT_EQ(texts, kTexts);
    EXPECT_TRUE(answer.ends_with("\r\nci 1 2 0.2\r\n"));
}

// A UTF-16 exchange file is answered in the code page: a text with a character it cannot hold
// fails the run (exit 7), naming the character and its line, instead of coming back as "?".
TEST(BatchLoss, CharacterTheCommandFileCannotHoldIsNamed) {
    struct Row {
        std::u16string text;
        const char* named;
    };
    const Row rows[] = {
        {u"caf\u00E9", "\"\xC3\xA9\" (U+00E9)"},
        {u"\U00020BB7\u91CE\u5BB6", "\"\xF0\xA0\xAE\xB7\" (U+20BB7)"},
    };
    for (const Row& r : rows) {
        const std::u16string text =
            u"lg0\r\nch 0 0 1 0 \"\u5C45\u9593\r\npt 1 1\r\nch 0 0 1 0 \"" + r.text + u"\r\n";
        std::string bytes = "\xFF\xFE";
        for (char16_t c : text)
            bytes += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        TScratchFolder dir;
        const test::TExit e = RunOn(dir, {"", bytes, {}, 7});
        EXPECT_EQ(e.code, 7) << e.err;
        EXPECT_EQ(ReadBytes(dir / "JWC_TEMP.TXT"), bytes);
        EXPECT_NE(e.err.find("line 4 of "), std::string::npos) << e.err;
        EXPECT_NE(e.err.find(r.named), std::string::npos) << e.err;
        EXPECT_EQ(e.out, "");
    }
}

// A NUL with nothing but padding after it loses nothing: the run converts as usual.
TEST(BatchLoss, NulPaddingAtTheEndIsNoLoss) {
    TScratchFolder dir;
    const test::TExit e = RunOn(dir, {"", CrLf({"lg0", "pt 1 1"}) + "\0\0\r\n\0"s, {}, 0});
    EXPECT_EQ(e.code, 0) << e.err;
    const std::string answer = ReadBytes(dir / "JWC_TEMP.TXT");
    EXPECT_EQ(answer.rfind("hd\r\n", 0), 0u);
    EXPECT_NE(answer.find("\r\nci 1 1 0.2\r\n"), std::string::npos) << answer;
}

// The attribute bits of an object the writer leaves out are not sent, so they cannot land on the
// next object drawn.
TEST(BatchLoss, BitsOfADroppedObjectStayWithIt) {
    TScratchFolder dir;
    const test::TExit e =
        RunOn(dir, {"", CrLf({"hq", "z4", "5 5 5 5", "0 0 1 1", "pt 1 1"}), {}, 0});
    EXPECT_EQ(e.code, 0) << e.err;
    const std::string answer = ReadBytes(dir / "JWC_TEMP.TXT");
    EXPECT_EQ(answer.find("z4"), std::string::npos) << answer;
    EXPECT_NE(answer.find("\r\n0 0 1 1\r\n"), std::string::npos) << answer;
}

} // namespace
} // namespace k802
