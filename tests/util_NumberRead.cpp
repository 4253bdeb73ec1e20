// TextToInt, TextToFloat and their Try forms: rows chosen by hand, the stages that read a real
// each alone, and both readers against their forms before the fast paths, on random texts and on
// texts gathered around the borders of the fast path.
#include "util/MyFunc.h"
#include "util/NumberRead.h"

#include "support/NumberTestValues.h"
#include "support/NumberTextReference.h"
#include "support/TextPrint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace k802 {
namespace {

using test::FromChars;
using test::kMax;
using test::kPropertyRuns;
using test::Utf8;

using reference::Bits;

using std::literals::string_view_literals::operator""sv;

TEST(TextToInt, DecimalAndHexadecimalForms) {
    struct Row {
        std::u16string_view text;
        int value;
    };
    const Row rows[] = {
        {u" 12", 12},
        {u"12 ", 0},
        {u"-7", -7},
        {u"+7", 7},
        {u"  -7", -7},
        {u"- 7", 0},
        {u"\t7", 0}, // only the blank is skipped
        {u"007", 7},
        {u"0", 0},
        {u"X1F", 31},
        {u"x1f", 31},
        {u"0x1F", 31},
        {u"0X1f", 31},
        {u"$1F", 31},
        {u"-$10", -16},
        {u"+0x10", 16},
        {u"$FFFFFFFF", -1},
        {u"$80000000", -2147483647 - 1},
        {u"-$80000000", -2147483647 - 1}, // the negation wraps like the value does
        {u"$7FFFFFFF", 2147483647},
        {u"$000000000FF", 255}, // leading zeros are not significant digits
        {u"$100000000", 0},     // nine significant digits
        {u"$FFFFFFFFF", 0},
        {u"2147483647", 2147483647},
        {u"2147483648", 0},
        {u"-2147483648", -2147483647 - 1},
        {u"-2147483649", 0},
        {u"99999999999999999999", 0},
        {u"000000000000000000012", 12},
        {u"1.0", 0},
        {u"-", 0},
        {u"", 0},
        {u" ", 0},
        {u"0x", 0},
        {u"$", 0},
        {u"x", 0},
        {u"+-1", 0},
        {u"$-1", 0},
        {u"0x-1", 0},
        {u"00x1", 0}, // the "0x" prefix must come first
        {u"$1G", 0},
        {u"1 2", 0},
        {u"\uFF11\uFF12", 0}, // full-width digits
        {u"12\u0000"sv, 0},
        {u"-0x80000000", -2147483647 - 1},
        {u"$00000000FFFFFFFF", -1},
        {u"0x0", 0},
        {u"0xx1", 0},
        {u"$$1", 0},
        {u"0000000000000000000000000000000000002147483647", 2147483647},
        // A view ends where it ends, whatever follows it in memory.
        {u"123x"sv.substr(0, 3), 123},
        {u"0x1F"sv.substr(0, 2), 0},
        {u"-21474836489"sv.substr(0, 11), -2147483647 - 1},
    };
    for (const Row& r : rows) EXPECT_EQ(TextToInt(r.text), r.value) << Utf8(r.text);
}

TEST(TextToFloat, ReadsOnlyWhatTheHostWrites) {
    struct Row {
        std::u16string_view text;
        double value;
    };
    const Row rows[] = {
        {u"0.2", 0.2},
        {u" 0.2", 0.2},
        {u"+0.2", 0.2},
        {u"-0.2", -0.2},
        {u".5", 0.5},
        {u"5.", 5},
        {u"1e3", 1000},
        {u"1E+3", 1000},
        {u"1E-6", 0.000001},
        {u"0.000001", 0.000001},
        {u"1.5E300", 1.5e300},
        {u"4.94065645841247E-324", 4.9406564584124654e-324}, // the smallest subnormal
        // How FloatToText writes the largest doubles: the largest 15-digit value in range.
        {u"1.79769313486231E308", 1.79769313486231E308},
        {u"-1.79769313486231E308", -1.79769313486231E308},
        {u"1.7976931348623158E308", kMax},
        {u"1.7976931348623158079E308", kMax}, // under half a unit of the last place above it
        {u"1.797693134862315808E308", 0},     // over half a unit: beyond the range
        {u"1.79769313486232E308", 0}, // what 15 digits made of the largest double, beyond it
        {u"-1.79769313486232E308", 0},
        {u"0.000000000000000000000000000001e30", 1},
        {u"00000000000000000000000000000000000000000000000000000000000000000001.5", 1.5},
        {u"1e400", 0},
        {u"-1e400", 0},
        {u"1e-400", 0},
        {u"0.2 ", 0},
        {u"1,5", 0},
        {u"3,000", 0},
        {u"1e", 0},
        {u"1e+", 0},
        {u"e5", 0},
        {u"0x10", 0},
        {u"12abc", 0},
        {u".", 0},
        {u"-", 0},
        {u"", 0},
        {u"1.2.3", 0},
        {u"+-1", 0},
        {u"\t1", 0},
        {u"INF", 0},
        {u"inf", 0},
        {u"NAN", 0},
        {u"nan", 0},
        {u"\uFF11", 0},
        {u"1\u0000"sv, 0},
        {u"-0", -0.0},
        {u"-0.0e-30", -0.0},
        {u"1.e5", 100000},
        {u"-.5", -0.5},
        {u".e5", 0},
        {u"1e5.", 0},
        // Around the integers and powers of ten that a double holds exactly.
        {u"9007199254740992", 9007199254740992.0},
        {u"9007199254740993", 9007199254740992.0},
        {u"1234567890123456789", 1234567890123456789.0},
        {u"18446744073709551617", 18446744073709551617.0}, // 2^64 + 1 wraps to 1 in 64 bits
        {u"1e22", 1e22},
        {u"1e23", 1e23},
        {u"4.5e-22", 4.5e-22},
        {u"0.0000000000000000000001", 1e-22},
        {u"0.0000000000000000000000001", 1e-25},
        {u"1e0000000000000000000003", 1000},
        {u"1e99999999999999999999", 0},
        {u"-1e99999999999999999999", 0},
        {u"1e-99999999999999999999", 0},
        {u"0e99999999999999999999", 0},
        {u"2.5e17"sv.substr(0, 4), 0}, // "2.5e": the view ends before the exponent's digits
        {u"1234"sv.substr(0, 2), 12},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Bits(TextToFloat(r.text)), Bits(r.value))
            << Utf8(r.text) << " gave " << TextToFloat(r.text);
}

TEST(TextToFloat, LongTextsAreCorrectlyRounded) {
    // Longer than any buffer on the stack, and rounding decided by the last digit.
    const std::u16string halfway = u"9007199254740993"; // 2^53 + 1, exactly between two doubles
    EXPECT_EQ(TextToFloat(halfway), 9007199254740992.0);
    EXPECT_EQ(TextToFloat(halfway + u"." + std::u16string(200, u'0') + u"1"), 9007199254740994.0);
    EXPECT_EQ(TextToFloat(u"0." + std::u16string(400, u'0') + u"1e401"), 1.0);
}

// The Try forms give the plain forms' value and say whether the text was a number in full, for a
// reader that must not pass a made-up 0 off as what a file says. An ASCII text is read as bytes
// too.
TEST(TryTextToNumber, SaysWhetherTheTextWasANumberInFull) {
    struct Row {
        std::u16string_view text;
        TNumberRead<int> integer;
        TNumberRead<double> real;
    };
    const Row rows[] = {
        {u"12", {12, true}, {12, true}},
        {u" -7", {-7, true}, {-7, true}},
        {u"0", {0, true}, {0, true}},
        {u"-0", {0, true}, {-0.0, true}},
        {u"1.5", {0, false}, {1.5, true}},
        {u"1e5", {0, false}, {100000, true}},
        {u"$1F", {31, true}, {0, false}},
        {u"2147483648", {0, false}, {2147483648.0, true}},
        {u"-2147483648", {-2147483647 - 1, true}, {-2147483648.0, true}},
        {u"1.79769313486231E308", {0, false}, {1.79769313486231E308, true}},
        // Beyond the range of a double either way is no number, though it reads as 0.
        {u"1e400", {0, false}, {0, false}},
        {u"1e-400", {0, false}, {0, false}},
        {u"0e400", {0, false}, {0, true}}, // zero at any exponent is a zero
        {u"", {0, false}, {0, false}},
        {u" ", {0, false}, {0, false}},
        {u"7 ", {0, false}, {0, false}}, // a trailing blank
        {u"-", {0, false}, {0, false}},
        {u"1e", {0, false}, {0, false}},
        {u"12abc", {0, false}, {0, false}},
        {u"NAN", {0, false}, {0, false}},
        {u"\uFF11", {0, false}, {0, false}}, // full-width digits are the window's to read
        {u"1\u0000"sv, {0, false}, {0, false}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(Utf8(r.text));
        const TNumberRead<int> i = TryTextToInt(r.text);
        EXPECT_EQ(i.value, r.integer.value);
        EXPECT_EQ(i.ok, r.integer.ok);
        EXPECT_EQ(i.value, TextToInt(r.text));
        const TNumberRead<double> f = TryTextToFloat(r.text);
        EXPECT_EQ(Bits(f.value), Bits(r.real.value));
        EXPECT_EQ(f.ok, r.real.ok);
        EXPECT_EQ(Bits(f.value), Bits(TextToFloat(r.text)));
        if (!std::all_of(r.text.begin(), r.text.end(), [](char16_t c) { return c < 0x80; }))
            continue;
        const std::string bytes(r.text.begin(), r.text.end());
        const TNumberRead<int> ib = TryTextToInt(std::string_view(bytes));
        EXPECT_EQ(ib.value, i.value);
        EXPECT_EQ(ib.ok, i.ok);
        const TNumberRead<double> fb = TryTextToFloat(std::string_view(bytes));
        EXPECT_EQ(Bits(fb.value), Bits(f.value));
        EXPECT_EQ(fb.ok, f.ok);
    }
}

TEST(ParseDecimal, TakesTheTextApart) {
    struct Row {
        std::u16string_view text;
        bool negative;
        std::uint64_t significand;
        std::int64_t digits, exponent;
        bool truncated;
    };
    const Row rows[] = {
        {u"12.5", false, 125, 3, -1, false},
        {u"  -0.025", true, 25, 4, -3, false},
        {u"+.5e+3", false, 5, 1, 2, false},
        {u"7.E-2", false, 7, 1, -2, false},
        {u"1234567890123456789", false, 1234567890123456789u, 19, 0, false},
        // Leading zeros, before and after the point, count as digits but not against the 19.
        {u"0000000000000000000000012", false, 12, 25, 0, false},
        {u"0.0000000000000000000001", false, 1, 23, -22, false},
        {u"12345678901234567890", false, 12345678901234567890u, 20, 0, true},
        {u"1.0000000000000000000", false, 10000000000000000000u, 20, -19, true},
        // The exponent is held at a million either way; the fallback reads the text itself.
        {u"1e99999999999999999999", false, 1, 1, 999999, false},
        {u"1e-0000000000000000000003", false, 1, 1, -3, false},
    };
    for (const Row& r : rows) {
        TDecimalText<char16_t> d;
        ASSERT_TRUE(ParseDecimal(r.text, d)) << Utf8(r.text);
        EXPECT_EQ(d.negative, r.negative) << Utf8(r.text);
        EXPECT_EQ(d.significand, r.significand) << Utf8(r.text);
        EXPECT_EQ(d.digits, r.digits) << Utf8(r.text);
        EXPECT_EQ(d.exponent, r.exponent) << Utf8(r.text);
        EXPECT_EQ(d.truncated, r.truncated) << Utf8(r.text);
        EXPECT_EQ(std::u16string_view(d.first, static_cast<std::size_t>(d.end - d.first)),
                  r.text.substr(r.text.find_first_not_of(u" +-")))
            << Utf8(r.text);
    }
    for (std::u16string_view bad : {u"", u" ", u"-", u".", u"+.e1", u"1e", u"1e+", u"1 ", u"1.2.3",
                                    u"--1", u"\t1", u"inf", u"1x", u"\uFF11"}) {
        TDecimalText<char16_t> d;
        EXPECT_FALSE(ParseDecimal(bad, d)) << Utf8(bad);
    }
}

// Within its range the fast path gives what a correctly rounding reader gives; at the range's
// edges it steps aside.
TEST(ClingerFastPath, CorrectlyRoundedWithinItsRange) {
    constexpr std::uint64_t k2p53 = std::uint64_t{1} << 53;
    double value = 0;
    EXPECT_TRUE(ClingerFastPath(k2p53, 22, value));
    EXPECT_EQ(value, 9007199254740992e22);
    EXPECT_TRUE(ClingerFastPath(k2p53, -22, value));
    EXPECT_EQ(value, 9007199254740992e-22);
    value = 7;
    EXPECT_FALSE(ClingerFastPath(k2p53 + 1, 0, value));
    EXPECT_FALSE(ClingerFastPath(1, 23, value));
    EXPECT_FALSE(ClingerFastPath(1, -23, value));
    EXPECT_EQ(value, 7); // untouched where it steps aside

    std::mt19937_64 random(1301);
    int failures = 0;
    for (int i = 0; i < 200000 && failures < 10; ++i) {
        // Significands of every length up to 2^53, the largest ones most often.
        const int bits = i % 4 == 0 ? 53 : 1 + static_cast<int>(random() % 53);
        std::uint64_t m = random() >> (64 - bits);
        if (i % 64 == 0) m = k2p53 - random() % 3;
        const auto e = static_cast<std::int64_t>(random() % 45) - 22;
        ASSERT_TRUE(ClingerFastPath(m, e, value));
        const std::string text = std::to_string(m) + "e" + std::to_string(e);
        if (Bits(value) != Bits(FromChars(text))) {
            ++failures;
            ADD_FAILURE() << text << " gave " << value;
        }
    }
}

// Texts near the grammar and beyond it, built from the pieces numbers are made of, against the
// readers as they were before their fast paths. Each text sits in a buffer of its own length, so
// that the sanitizer sees a read past its end.
TEST(TextToNumber, SameValuesAsBeforeOnRandomTexts) {
    std::mt19937_64 random(1217);
    const auto count = [&random](std::size_t most) {
        const std::uint64_t r = random();
        return r % 16 == 0 ? r / 16 % 400 : r / 16 % (most + 1); // now and then a long run
    };
    static constexpr std::u16string_view kDecimal = u"0123456789";
    static constexpr std::u16string_view kHex = u"0123456789abcdefABCDEF";
    static constexpr std::u16string_view kJunk = u" .,eE+-x$\t\uFF11\u0000a0"sv;
    static constexpr std::u16string_view kSigns[] = {u"", u"", u"-", u"+", u"+-"};
    static constexpr std::u16string_view kHexFronts[] = {u"$", u"x", u"X", u"0x", u"0X"};
    int failures = 0;
    for (int i = 0; i < kPropertyRuns && failures < 10; ++i) {
        std::u16string t;
        const auto put = [&](std::size_t n, std::u16string_view set) {
            for (std::size_t k = 0; k < n; ++k) t += set[random() % set.size()];
        };
        if (random() % 4 == 0) t.append(random() % 3, u' ');
        t += kSigns[random() % std::size(kSigns)];
        switch (random() % 4) {
        case 0:
            t += kHexFronts[random() % std::size(kHexFronts)];
            put(count(10), kHex);
            break;
        case 1:
            t.append(count(30), u'0');
            put(count(12), kDecimal);
            break;
        default:
            put(count(20), kDecimal);
            if (random() % 2) {
                t += u'.';
                put(count(20), kDecimal);
            }
            if (random() % 2) {
                t += random() % 2 ? u'e' : u'E';
                t += kSigns[random() % std::size(kSigns)];
                if (random() % 8 == 0) t.append(count(30), u'0');
                put(count(random() % 8 ? 3 : 25), kDecimal);
            }
            break;
        }
        if (random() % 8 == 0 && !t.empty())
            t[random() % t.size()] = kJunk[random() % kJunk.size()];

        const std::vector<char16_t> own(t.begin(), t.end());
        const std::u16string_view view(own.data(), own.size());
        const double value = TextToFloat(view), valueBefore = reference::TextToFloat(view);
        const int integer = TextToInt(view), integerBefore = reference::TextToInt(view);
        // The reader hands ASCII numbers over as bytes, read by a path of their own.
        std::string bytes;
        if (std::all_of(t.begin(), t.end(), [](char16_t c) { return c < 0x80; }))
            bytes.assign(t.begin(), t.end());
        const bool bytesAlike = bytes.size() != t.size() ||
                                (Bits(TextToFloat(std::string_view(bytes))) == Bits(value) &&
                                 TextToInt(std::string_view(bytes)) == integer);
        if (Bits(value) != Bits(valueBefore) || integer != integerBefore || !bytesAlike) {
            ++failures;
            ADD_FAILURE() << "\"" << Utf8(t) << "\": " << value << " and " << integer << ", before "
                          << valueBefore << " and " << integerBefore;
        }
    }
}

// Texts around every border the stages decide on: 19 significant digits and the leading zeros
// before them, 2^53, the exponents 22 and 23 either way with the point anywhere, and the range of
// a double. Read as UTF-16 units and as bytes, against the reader before its fast paths.
TEST(TextToFloat, SameValuesAsBeforeAroundTheFastPathsBorders) {
    static constexpr std::u16string_view kFronts[] = {u"", u"-", u"+", u" ", u"  -"};
    static constexpr std::string_view kNear2p53[] = {"9007199254740991", "9007199254740992",
                                                     "9007199254740993", "9007199254740994"};
    std::mt19937_64 random(1302);
    int failures = 0;
    for (int i = 0; i < 300000 && failures < 10; ++i) {
        std::string digits;
        if (i % 5 == 0) {
            digits = kNear2p53[random() % std::size(kNear2p53)];
        } else {
            const std::size_t n = 1 + random() % 22;
            for (std::size_t k = 0; k < n; ++k) digits += static_cast<char>('0' + random() % 10);
        }
        if (random() % 3 == 0) digits.insert(0, random() % 24, '0');
        const std::size_t point = random() % (digits.size() + 2);
        if (point <= digits.size()) digits.insert(point, 1, '.');
        std::string text = digits;
        if (random() % 2) {
            const int e = static_cast<int>(random() % 61) - 30 + (random() % 8 == 0 ? 300 : 0);
            text += random() % 2 ? 'e' : 'E';
            text += std::to_string(e);
        }
        std::u16string wide(kFronts[random() % std::size(kFronts)]);
        wide.append(text.begin(), text.end());
        const std::string bytes(wide.begin(), wide.end());

        const std::vector<char16_t> own(wide.begin(), wide.end()); // no unit past the end to read
        const std::u16string_view view(own.data(), own.size());
        const double before = reference::TextToFloat(view);
        if (Bits(TextToFloat(view)) != Bits(before) ||
            Bits(TextToFloat(std::string_view(bytes))) != Bits(before)) {
            ++failures;
            ADD_FAILURE() << "\"" << bytes << "\": " << TextToFloat(view) << ", before " << before;
        }
    }
}

} // namespace
} // namespace k802
