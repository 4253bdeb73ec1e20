// What a console program's message becomes in a file: the bytes the system's own tools read there.
// (A console itself takes UTF-16 on Windows; the tests run without one.)
#include "support/ScratchFolder.h"

#include "util/AnsiCodePage.h"
#include "util/Console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace k802 {
namespace {
using test::ReadBytes;
using test::TScratchFolder;

// The bytes PrintLine writes to a file opened as a program's standard streams are, in text mode.
std::string Printed(const std::u16string& line) {
    TScratchFolder dir;
    const test::fs::path file = dir.Path(u"out.txt");
#ifdef _WIN32
    std::FILE* stream = _wfopen(file.c_str(), L"w");
#else
    std::FILE* stream = std::fopen(file.c_str(), "w");
#endif
    if (stream == nullptr) {
        ADD_FAILURE() << "cannot open " << file;
        return {};
    }
    PrintLine(stream, line);
    std::fclose(stream);
    return ReadBytes(file);
}

TEST(PrintLine, AFileGetsTheAnsiCodePageOnWindowsAndTheNamesBytesElsewhere) {
#ifdef _WIN32
    if (AnsiToText("\x82\xA0") != u"\u3042") GTEST_SKIP() << "the ANSI code page is not CP932";
#endif
    struct Row {
        std::u16string line;
        std::string windows; // CP932, CR LF
        std::string other;   // the name's bytes, LF
    };
    const Row rows[] = {
        {u"k802-batch: C:\\\u56F3\u9762: no such folder",
         "k802-batch: C:\\\x90\x7D\x96\xCA: no such folder\r\n",
         "k802-batch: C:\\\xE5\x9B\xB3\xE9\x9D\xA2: no such folder\n"},
        // 表's second byte in CP932 is a backslash's: it goes out as it is.
        {u"\u8868", "\x95\x5C\r\n", "\xE8\xA1\xA8\n"},
        // Not in CP932. A best-fit conversion would write a backslash (5C), another name.
        {u"\u00A5", "?\r\n", "\xC2\xA5\n"},
        // A byte of a Linux file name that is not UTF-8, as PathText keeps it.
        {u"a\xDCFF", "a?\r\n", "a\xFF\n"},
        {u"", "\r\n", "\n"},
    };
    for (const Row& r : rows) {
#ifdef _WIN32
        EXPECT_EQ(Printed(r.line), r.windows) << r.windows;
#else
        EXPECT_EQ(Printed(r.line), r.other) << r.other;
#endif
    }
}

} // namespace
} // namespace k802
