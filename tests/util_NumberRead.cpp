// The stages that read a real, each alone, and TextToFloat against its earlier from_chars-only
// form on texts gathered around the borders of the fast path.
#include "util/MyFunc.h"
#include "util/NumberRead.h"

#include "support/NumberTextReference.h"
#include "support/TextPrint.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace k802 {
namespace {

using test::Utf8;

using reference::Bits;

double FromChars(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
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
