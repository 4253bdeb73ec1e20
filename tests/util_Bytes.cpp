#include "util/Bytes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <string>
#include <string_view>

namespace k802 {
namespace {

using namespace std::string_view_literals;

// Eight bytes given as text, as one word.
std::uint64_t Word(std::string_view eight) {
    EXPECT_EQ(eight.size(), 8u);
    return LoadWord(eight.data());
}

// The index of the first byte below n, or -1: what the word tests must agree with.
int FirstBelow(std::string_view eight, unsigned n) {
    for (std::size_t i = 0; i < eight.size(); ++i)
        if (static_cast<unsigned char>(eight[i]) < n) return static_cast<int>(i);
    return -1;
}

TEST(Bytes, HasByteBelowIsExactForEveryBound) {
    struct Case {
        std::string_view eight;
        unsigned n;
        bool below;
    };
    const Case cases[] = {
        {"ABCDEFGH"sv, 0x0E, false},
        {"ABC\rEFGH"sv, 0x0E, true},
        {"ABCDEFG\n"sv, 0x0E, true},
        {"\x0E\x0E\x0E\x0E\x0E\x0E\x0E\x0E"sv, 0x0E, false}, // the bound itself is not below
        {"\x0D\x0E\x0E\x0E\x0E\x0E\x0E\x0E"sv, 0x0E, true},
        // Bytes at 0x80 + n and above set the high bit after the subtraction: no false mark.
        {"\x8E\x8F\xFF\x8E\x90\xA0\xFE\x8E"sv, 0x0E, false},
        {"\x80\x81\xFF\x80\x80\x80\x80\x80"sv, 0x80, false},
        {"\x80\x81\xFF\x80\x80\x80\x80\x7F"sv, 0x80, true},
        {"\x01\x01\x01\x01\x01\x01\x01\x01"sv, 1, false},
        {"\x01\x01\x01\x01\x01\x01\x01\x00"sv, 1, true},
        {"!!!!!!! "sv, 0x21, true},
        {"!!!!!!!!"sv, 0x21, false},
        {"\0\0\0\0\0\0\0\0"sv, 0, false}, // nothing is below 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HasByteBelow(Word(c.eight), c.n), c.below) << "n " << c.n;
        EXPECT_EQ(FirstBelow(c.eight, c.n) >= 0, c.below) << "the table itself, n " << c.n;
    }
}

TEST(Bytes, TheFirstMarkedByteIsTheFirstBelowOrEqual) {
    if constexpr (std::endian::native != std::endian::little)
        GTEST_SKIP() << "the first byte in memory is the lowest only on a little-endian machine";
    struct Case {
        std::string_view eight;
        unsigned n; // BytesBelow(n), or BytesEqual(b) when b is given
        int b;      // -1 for BytesBelow
        int first;  // the first such byte in memory
    };
    const Case cases[] = {
        {"ab\x00\x01"
         "cdef"sv,
         2, -1, 2},
        // The borrow from the 0 byte marks the 0x01 after it falsely, never a byte before it.
        {"\x00\x01\x01\x01\x01\x01\x01\x01"sv, 1, -1, 0},
        {"abcdefg\x1F"sv, 0x21, -1, 7},
        {" bcdefgh"sv, 0x21, -1, 0},
        {"abcde\"gh"sv, 0, '"', 5},
        {"\"\"\"\"\"\"\"\""sv, 0, '"', 0},
        {"abc=>=de"sv, 0, '=', 3}, // '>' is '=' + 1: the borrow must not move the first mark
        {"<<<<<<<="sv, 0, '=', 7},
        {"\xFF\xFF\x80\xFF\xFF\xFF\xFF\xFF"sv, 0, 0x80, 2},
    };
    for (const Case& c : cases) {
        const std::uint64_t mask = c.b < 0
                                       ? BytesBelow(Word(c.eight), c.n)
                                       : BytesEqual(Word(c.eight), static_cast<unsigned char>(c.b));
        ASSERT_NE(mask, 0u) << "first " << c.first;
        EXPECT_EQ(FirstMarked(mask), c.first);
    }
    EXPECT_EQ(BytesEqual(Word("abcdefgh"sv), '"'), 0u);
    EXPECT_EQ(BytesEqual(Word("<>;:!#$%"sv), '='), 0u);
}

TEST(Bytes, AllAsciiLooksAtEveryByteWordsAndTail) {
    struct Case {
        std::string_view bytes;
        bool ascii;
    };
    const Case cases[] = {
        {""sv, true},
        {"a"sv, true},
        {"\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F"sv, true},
        {"\x80"sv, false},
        {"abc\xC3\xA9"
         "defgh"sv,
         false},                          // in the first word
        {"abcdefgh\x80"sv, false},        // in the tail after a whole word
        {"abcdefghijklmno\xFF"sv, false}, // the last byte of the second word
        {"abcdefghijklmnop"sv, true},
        {"\0\0\0\0\0\0\0\0\0\0"sv, true},
    };
    for (const Case& c : cases) EXPECT_EQ(AllAscii(c.bytes), c.ascii) << c.bytes.size() << " bytes";
}

TEST(Bytes, FindBreakByteStopsAtTheFirstCrLfOrNul) {
    struct Case {
        std::string_view bytes;
        std::size_t at; // bytes.size() when there is none
    };
    const Case cases[] = {
        {""sv, 0},
        {"abc"sv, 3},
        {"\n"sv, 0},
        {"abc\rdef"sv, 3},
        {"abcdefg\nabc"sv, 7}, // the last byte of a word
        {"abcdefgh\nab"sv, 8}, // the first byte after one
        {"abcdefghijklmnop\0"sv, 16},
        {"abcdefghijklmnopqrstuvwxyz"sv, 26},
        // Other bytes below 0x0E stop the word test but not the search.
        {"\t\x0B\x0C\x01\x0D"
         "abc"sv,
         4},
        {"\t\x0B\x0C\x01\x02\x03\x04\x05\x06\x07\x08\x0B\x0C\t\t\t\t\t\n"sv, 18},
        {"\t\x0B\x0C\x01\x02\x03\x04\x05"sv, 8},
        {"\x0E\x0F\x10\x11\x12\x13\x14\x15\xFF\xFE\x8D\x8A\x80"sv, 13}, // no high-bit look-alikes
    };
    for (const Case& c : cases) {
        const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
        EXPECT_EQ(static_cast<std::size_t>(FindBreakByte(p, p + c.bytes.size()) - p), c.at)
            << c.bytes.size() << " bytes";
    }
}

TEST(Bytes, WidenAsciiWordsStopsBeforeTheFirstWordThatIsNotAllAscii) {
    struct Case {
        std::string_view bytes;
        std::size_t stop;
    };
    const Case cases[] = {
        {""sv, 0},
        {"abcdefg"sv, 0}, // less than a word is left to the caller
        {"abcdefgh"sv, 8},
        {"abcdefghi"sv, 8},
        {"abcdefg\x80"
         "abcdefgh"sv,
         0},
        {"abcdefgh\xC3\xA9"
         "cdefgh"sv,
         8},
        {"abcdefghijklmnop"sv, 16},
    };
    for (const Case& c : cases) {
        const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
        std::u16string out(c.bytes.size(), u'?');
        char16_t* o = out.data();
        const unsigned char* const stop = WidenAsciiWords(p, p + c.bytes.size(), o);
        ASSERT_EQ(static_cast<std::size_t>(stop - p), c.stop) << c.bytes.size() << " bytes";
        EXPECT_EQ(o, out.data() + c.stop);
        for (std::size_t i = 0; i < c.stop; ++i) EXPECT_EQ(out[i], static_cast<char16_t>(p[i]));
        if (c.stop < out.size()) {
            EXPECT_EQ(out[c.stop], u'?') << "written beyond the stop";
        }
    }
}

} // namespace
} // namespace k802
