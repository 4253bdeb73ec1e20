// The beginning of a text file: the lines that end within the bound, read by the same rules as
// the whole file, and never a line taken in part.
#include "support/ScratchFolder.h"

#include "util/TextHead.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace k802 {
namespace {
using test::TScratchFolder;
using namespace std::literals;

// Writes an FF FE byte order mark, then each UTF-16 unit low byte first, so u"1\r\n" becomes the 8
// bytes FF FE 31 00 0D 00 0A 00.
std::string Utf16LE(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

// Same as Utf16LE, but with an FE FF mark and each unit's high byte first.
std::string Utf16BE(std::u16string_view text) {
    std::string bytes = "\xFE\xFF";
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c >> 8));
        bytes.push_back(static_cast<char>(c & 0xFF));
    }
    return bytes;
}

TEST(LoadTextHead, LinesThatEndWithinTheBound) {
    using Lines = std::vector<std::u16string>;
    // Twenty bytes with no line break, longer than every bound in the rows, so a line holding them
    // never ends within the bound.
    const std::string long20(20, '9');
    struct Row {
        const char* what;
        std::string bytes;
        std::size_t bound;
        Lines lines;
    };
    // Worked bounds: in "1\r\n2\r\n3\r\n" a bound of 5 ends on the CR after 2, and that line still
    // counts though its LF lies beyond; for Utf16LE(u"1\r\n2\r\n333333") the mark plus six units
    // is 14 bytes, so bound 14 ends right after the second LF and 15 cuts inside the first 3.
    const Row rows[] = {
        {"all within", "1\r\n2\r\n3", 16, {u"1", u"2", u"3"}},
        {"cut inside a line", "1\r\n2\r\n" + long20, 10, {u"1", u"2"}},
        {"cut inside the first line", long20 + "\r\n1\r\n", 10, {}},
        {"a line break as the last byte", "1\r\n2\r\n3\r\n", 6, {u"1", u"2"}},
        {"CR as the last byte, LF beyond", "1\r\n2\r\n3\r\n", 5, {u"1", u"2"}},
        {"a NUL ends the text before", "1\r\n2\0"s + long20, 10, {u"1", u"2"}},
        {"only NULs", std::string(64, '\0'), 10, {}},
        {"UTF-8 cut inside a character",
         "\xEF\xBB\xBF"
         "1\r\n\xE5\x86\x86\xE5\x86\x86",
         9,
         {u"1"}},
        {"UTF-16LE cut inside a line", Utf16LE(u"1\r\n2\r\n333333"), 14, {u"1", u"2"}},
        {"UTF-16LE cut inside a unit", Utf16LE(u"1\r\n2\r\n333333"), 15, {u"1", u"2"}},
        {"UTF-16LE break as the last unit", Utf16LE(u"1\r\n2\n333333"), 12, {u"1", u"2"}},
        {"UTF-16LE NUL before", Utf16LE(u"1\r\n2\0_333333"sv), 16, {u"1", u"2"}},
        {"UTF-16BE cut inside a line", Utf16BE(u"1\r\n2\r\n333333"), 14, {u"1", u"2"}},
        {"UTF-16BE break as the last unit", Utf16BE(u"1\r\n2\n333333"), 12, {u"1", u"2"}},
    };
    TScratchFolder dir;
    const std::u16string name = dir.Name(u"k802.dat");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        dir.Write(u"k802.dat", r.bytes);
        const TTextLoad head = LoadTextHead(name, r.bound);
        // A bound that drops text is still a successful read.
        EXPECT_EQ(head.result, TReadResult::Read);
        EXPECT_EQ(head.lines, r.lines);
        // A file within the bound reads exactly as it does whole.
        if (r.bytes.size() <= r.bound) {
            EXPECT_EQ(head.lines, LoadTextLines(name).lines);
        }
    }
}

TEST(LoadTextHead, FilesThatCannotBeRead) {
    TScratchFolder dir;
    // Something that exists but is not a file, so its result (Failed) can be told apart from a
    // missing name (NotFound).
    std::filesystem::create_directory(dir.Path(u"folder"));
    const TTextLoad missing = LoadTextHead(dir.Name(u"missing"), 64);
    EXPECT_EQ(missing.result, TReadResult::NotFound);
    const TTextLoad folder = LoadTextHead(dir.Name(u"folder"), 64);
    EXPECT_EQ(folder.result, TReadResult::Failed);
}

} // namespace
} // namespace k802
