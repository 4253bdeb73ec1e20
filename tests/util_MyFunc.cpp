#include "util/MyFunc.h"
#include "util/Platform.h"
#include "util/TextFile.h"

#include "support/EscapeSource.h"
#include "support/NumberTextReference.h"
#include "support/TextPrint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace k802 {
namespace {

using test::Utf8;

using reference::Bits;

constexpr double kMax = std::numeric_limits<double>::max();

using std::literals::string_view_literals::operator""sv;

TEST(TextToBool, TrueWordsOnlyAsTheyStand) {
    struct Row {
        std::u16string_view text;
        bool value;
    };
    const Row rows[] = {
        {u"true", true},
        {u"t", true},
        {u"Tru", true},
        {u"tR", true},
        {u"on", true},
        {u"1", true},
        {u"\uFF11", true},
        {u"\u25CB", true},
        {u"\u771F", true},
        {u"\u6B63", true},
        {u"TRUE ", false},
        {u" 1", false},
        {u"YES", false},
        {u"0", false},
        {u"2", false},
        {u"", false},
        {u"TRUEE", false},                    // longer than every true word
        {u"\uFF34\uFF32\uFF35\uFF25", false}, // full-width letters have no place among them
        {u"O", false},
        {u"1\u0000"sv, false}, // a NUL is a character like any other
    };
    for (const Row& r : rows)
        EXPECT_EQ(TextToBool(std::u16string(r.text)), r.value) << Utf8(r.text);
    EXPECT_TRUE(TextToBool(BoolToText(true)));
    EXPECT_FALSE(TextToBool(BoolToText(false)));
    EXPECT_EQ(BoolToText(true), u"1");
    EXPECT_EQ(BoolToText(false), u"0");
}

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

TEST(IntToText, PlainDecimal) {
    struct Row {
        int value;
        std::u16string_view text;
    };
    const Row rows[] = {
        {0, u"0"},
        {7, u"7"},
        {-7, u"-7"},
        {1000000, u"1000000"},
        {2147483647, u"2147483647"},
        {-2147483647 - 1, u"-2147483648"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(IntToText(r.value), r.text) << r.value;
        EXPECT_EQ(TextToInt(IntToText(r.value)), r.value) << r.value;
    }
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

TEST(FloatToText, FifteenDigitsGeneralFormat) {
    struct Row {
        double value;
        std::u16string_view text;
    };
    const Row rows[] = {
        {0.2, u"0.2"},
        {0.1 + 0.2, u"0.3"},
        {1.0 / 3, u"0.333333333333333"},
        {2.0 / 3, u"0.666666666666667"},
        {100, u"100"},
        {1234.5, u"1234.5"},
        {-0.0001, u"-0.0001"},
        {0.0001, u"0.0001"},                 // the last fixed magnitude ...
        {0.00009, u"9E-5"},                  // ... and the first scientific one
        {0.00009999999999999999, u"0.0001"}, // rounds up into fixed notation
        {0.00001, u"1E-5"},
        {0.000099999, u"9.9999E-5"},
        {0.000001, u"1E-6"},
        {100000000, u"100000000"},
        {123456789012345, u"123456789012345"},
        {999999999999999, u"999999999999999"},
        {999999999999999.9, u"1E15"},
        {1e15, u"1E15"},
        {1.2345678901234568E17, u"1.23456789012346E17"},
        {-1.5E300, u"-1.5E300"},
        {1e100, u"1E100"},
        {1.5, u"1.5"},
        {-2.5, u"-2.5"},
        {12.0625, u"12.0625"},
        {0.0123, u"0.0123"},
        // The rounding to 18 digits comes first: exactly this double is 2.4210724937694449998...,
        // which 18 digits make ...4450, so the 15th digit goes up.
        {2.421072493769445, u"2.42107249376945"},
        {7.123857119660995, u"7.123857119661"}, // the same with a carry through zeros
        {999999999999999.4, u"999999999999999"},
        {999999999999999.5, u"1E15"}, // a half at the 15th digit, with a carry into a new decade
        {1e23, u"1E23"},              // this double lies just below the power of ten
        // The largest doubles: 15 digits would round those from 1.7976931348623151E308 up past
        // the range, so every one of them is written as the largest 15-digit value within it.
        {1.797693134862315E308, u"1.79769313486231E308"},  // the last that rounds down
        {1.7976931348623151E308, u"1.79769313486231E308"}, // the first that would round up
        {kMax, u"1.79769313486231E308"},
        {-kMax, u"-1.79769313486231E308"},
        {1.7976931348623E308, u"1.7976931348623E308"},
        {std::numeric_limits<double>::min(), u"2.2250738585072E-308"},
        {std::numeric_limits<double>::denorm_min(), u"4.94065645841247E-324"},
        {0.0, u"0"},
        {-0.0, u"0"},
        {std::numeric_limits<double>::infinity(), u"INF"},
        {-std::numeric_limits<double>::infinity(), u"-INF"},
        {std::numeric_limits<double>::quiet_NaN(), u"NAN"},
        {-std::numeric_limits<double>::quiet_NaN(), u"NAN"},
    };
    for (const Row& r : rows) EXPECT_EQ(Utf8(FloatToText(r.value)), Utf8(r.text)) << r.value;
}

// The text of the largest double is a number that reads back, not one beyond the range that a
// reader's strtod overflows; the reader no longer takes the old text for the largest double.
TEST(FloatToText, LargestDoublesReadBackAsNumbers) {
    for (const double x : {kMax, -kMax, 1.7976931348623151E308}) {
        const std::u16string text = FloatToText(x);
        const std::string bytes = Utf8(text);
        errno = 0;
        const double c = std::strtod(bytes.c_str(), nullptr);
        EXPECT_EQ(errno, 0) << bytes;
        EXPECT_EQ(TextToFloat(text), c) << bytes;
        EXPECT_EQ(std::fabs(c), 1.79769313486231E308) << bytes;
        EXPECT_EQ(FloatToText(TextToFloat(text)), text);
    }
}

TEST(FloatToText, ReadsBackExactlyWhereFifteenDigitsSuffice) {
    for (double x : {0.2, 0.000001, 100000000.0, 1e15, -1234.5, 1e-300, 123456789012345.0})
        EXPECT_EQ(TextToFloat(FloatToText(x)), x) << Utf8(FloatToText(x));
}

// The rule written out a second way: digits taken from std::to_chars with 17 digits after the
// point, rounded as decimal text by hand, then placed with string operations.
struct TExpected {
    std::string text;
    double value; // the double nearest the 15 written digits
};

TExpected ExpectedFloatText(double x) {
    char buf[64];
    char* end =
        std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 17).ptr;
    const std::string sci(buf, end);
    const std::size_t ePos = sci.find('e');
    std::string digits = sci.substr(0, 1) + sci.substr(2, ePos - 2); // 18 digits
    int exponent = std::stoi(sci.substr(ePos + 1));
    const bool up = digits[15] >= '5';
    digits.resize(15);
    if (up) {
        int i = 14;
        for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[i];
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    // Digits that would leave the range: the largest 15 within it.
    if (exponent == 308 && digits > "179769313486231") digits = "179769313486231";

    TExpected e;
    std::string plain;
    plain.append(digits, 0, 1).append(".").append(digits, 1).append("e");
    plain.append(std::to_string(exponent));
    std::from_chars(plain.data(), plain.data() + plain.size(), e.value);
    if (x < 0) e.value = -e.value;

    const std::size_t whole = static_cast<std::size_t>(exponent) + 1; // for exponent >= 0
    std::string& text = e.text;
    if (x < 0) text.append("-");
    if (exponent >= 15 || exponent < -4) {
        text.append(digits, 0, 1);
        if (digits.size() > 1) text.append(".").append(digits, 1);
        text.append("E").append(std::to_string(exponent));
    } else if (exponent < 0) {
        text.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    } else if (digits.size() <= whole) {
        text.append(digits).append(whole - digits.size(), '0');
    } else {
        text.append(digits, 0, whole).append(".").append(digits, whole);
    }
    return e;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

constexpr int kPropertyRuns = kSanitized ? 60000 : 300000;

TEST(FloatToText, AgreesWithHandRoundingAndReadsBack) {
    std::mt19937_64 random(802);
    std::uniform_int_distribution<std::uint64_t> subnormalBits(1, (std::uint64_t{1} << 52) - 1);
    int failures = 0;
    for (int i = 0; i < kPropertyRuns && failures < 10; ++i) {
        // Random bit patterns cover every exponent; every eighth value is subnormal, and some are
        // short decimals, where halves and carries are common.
        double x;
        std::uint64_t bits = random();
        if (i % 8 == 1) bits = subnormalBits(random) | (bits & (std::uint64_t{1} << 63));
        std::memcpy(&x, &bits, sizeof x);
        if (i % 8 == 2)
            x = static_cast<double>(static_cast<std::int64_t>(bits % 2000001) - 1000000) /
                std::pow(10.0, static_cast<double>(bits % 19));
        if (!std::isfinite(x) || x == 0) continue;

        const TExpected expected = ExpectedFloatText(x);
        const std::u16string text = FloatToText(x);
        const double back = TextToFloat(text);
        if (Utf8(text) != expected.text || Bits(back) != Bits(expected.value)) {
            ++failures;
            ADD_FAILURE() << "bits " << std::hex << Bits(x) << std::dec << ": wrote " << Utf8(text)
                          << ", expected " << expected.text << "; read back " << back
                          << ", expected " << expected.value;
        }
    }
}

double Parse(std::string_view text) {
    double x = 0;
    std::from_chars(text.data(), text.data() + text.size(), x);
    return x;
}

// count random decimal digits (up to 19), the first not 0.
std::string RandomDigits(std::mt19937_64& random, int count) {
    std::uint64_t r = random();
    std::string digits(static_cast<std::size_t>(count), '0');
    for (char& c : digits) {
        c = static_cast<char>('0' + r % 10);
        r /= 10;
    }
    digits[0] = static_cast<char>('1' + r % 9);
    return digits;
}

// The double steps places from x >= 0, kept between 0 and the largest double.
double Step(double x, std::int64_t steps) {
    const std::int64_t bits = static_cast<std::int64_t>(Bits(x)) + steps;
    const std::uint64_t kept = static_cast<std::uint64_t>(
        std::clamp<std::int64_t>(bits, 0, static_cast<std::int64_t>(Bits(kMax))));
    double y;
    std::memcpy(&y, &kept, sizeof y);
    return y;
}

// A value of the kind i % 10, with a random sign: the numbers a drawing holds, and every place
// where the rounding to 15 digits is close or the magnitude unusual.
double FloatCase(std::mt19937_64& random, std::uint64_t i) {
    const std::uint64_t r = random();
    const auto uniform = [&random](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    double x = 0;
    switch (i % 10) {
    case 0: {
        // As the exchange-file generator writes them and the reader reads them back: whole and
        // half millimetres or 15 digits of coordinates, lengths, radii, angles, directions.
        switch (r % 8) {
        case 0: x = uniform(-20000, 20000); break;
        case 1: x = uniform(-15000, 15000); break;
        case 2: x = uniform(10, 3000); break;
        case 3: x = uniform(5, 1500); break;
        case 4: x = uniform(0, 6.283185307179586); break;
        case 5: x = uniform(0, 360); break;
        case 6: x = std::cos(uniform(0, 6.283185307179586)); break;
        default: x = std::sin(uniform(0, 6.283185307179586)); break;
        }
        if (r / 8 % 10 < 4)
            x = std::round(x);
        else if (r / 8 % 10 < 6)
            x = std::round(x * 2) / 2;
        char buf[40];
        x = Parse(
            {buf, std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15).ptr});
        break;
    }
    case 1: {
        // Computed by the tool and never read from text: full 17 digits, and dimension lengths
        // brought to a multiple of 1e-10.
        const double x1 = uniform(-20000, 20000), len = uniform(5, 400), a = uniform(0, 6.3);
        x = r % 3 == 0   ? x1 + len * std::cos(a)
            : r % 3 == 1 ? std::trunc(PointDistance(0, 0, x1, len) / 1e-10 + 0.5) * 1e-10
                         : x1 / 3;
        break;
    }
    case 2: {
        // Any bit pattern: every exponent.
        std::uint64_t bits = r;
        do {
            std::memcpy(&x, &bits, sizeof x);
            bits = random();
        } while (!std::isfinite(x));
        break;
    }
    case 3: {
        // A half at the 15th digit and the doubles around it.
        const std::string text = RandomDigits(random, 15) + "5e" +
                                 std::to_string(static_cast<int>(random() % 640) - 340);
        x = Step(Parse(text), static_cast<std::int64_t>(r % 5) - 2);
        break;
    }
    case 4:
        // 16 and 17 significant digits.
        x = Parse(RandomDigits(random, 16 + static_cast<int>(r % 2)) + "e" +
                  std::to_string(static_cast<int>(random() % 640) - 340));
        break;
    case 5: {
        // Up to 40 doubles from a power of ten, both ways, and where 15 nines carry into one.
        const std::string power = std::to_string(static_cast<int>(r % 632) - 323);
        x = Parse((r / 632 % 2 ? "1e" : "9999999999999995e") + power);
        x = Step(x, static_cast<std::int64_t>(random() % 81) - 40);
        break;
    }
    case 6: {
        // Subnormals.
        const std::uint64_t bits = r % ((std::uint64_t{1} << 52) - 1) + 1;
        std::memcpy(&x, &bits, sizeof x);
        break;
    }
    case 7: {
        // The largest double, the smallest normal one and their neighbours.
        const double ends[] = {kMax, std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::denorm_min()};
        x = Step(ends[r % 3], static_cast<std::int64_t>(random() % 64) - (r % 3 == 0 ? 63 : 32));
        break;
    }
    case 8: {
        // Digits 16 to 18 near 500, where the first rounding to 18 digits decides, and near the
        // edges of the span that the short route trusts.
        static constexpr const char* kTails[] = {"4995",  "49949999", "4994",   "49950001", "5",
                                                 "49999", "50001",    "437",    "563",      "492",
                                                 "508",   "0000001",  "9999999"};
        const char* const heads[] = {"999999999999999", "100000000000000"};
        const std::string head = r % 4 < 2 ? heads[r % 2] : RandomDigits(random, 15);
        const std::string text = head + kTails[r / 4 % std::size(kTails)] + "e" +
                                 std::to_string(static_cast<int>(random() % 80) - 40);
        x = Step(Parse(text), static_cast<std::int64_t>(random() % 3) - 1);
        break;
    }
    default:
        // Short decimals and whole numbers.
        x = static_cast<double>(r % 10000001) / std::pow(10.0, static_cast<double>(r / 16 % 10));
        break;
    }
    return r >> 63 ? -x : x;
}

// The short route against the code that came before it, kept as it was: the same texts, byte
// for byte. Ten million values take about four seconds in the optimised build; the sanitizer
// build, some ten times slower per value, checks a sample, as the full count would add a minute
// and nothing that build finds.
TEST(FloatToText, SameTextsAsBeforeOnTenMillionValues) {
    const std::uint64_t count = kSanitized ? 300000 : 10000000;
    std::mt19937_64 random(1215);
    int failures = 0;
    for (std::uint64_t i = 0; i < count && failures < 10; ++i) {
        const double x = FloatCase(random, i);
        char16_t ours[kFloatTextMax], before[kFloatTextMax];
        const std::u16string_view text(ours, static_cast<std::size_t>(FloatToText(x, ours) - ours));
        const std::u16string_view expected(
            before, static_cast<std::size_t>(reference::FloatToText(x, before) - before));
        if (text != expected) {
            ++failures;
            ADD_FAILURE() << "case " << i << ", bits " << std::hex << Bits(x) << std::dec
                          << ": wrote " << Utf8(text) << ", before " << Utf8(expected);
        }
    }
}

// A file written, read and written again does not change: what TextToFloat makes of a text reads
// as a value that FloatToText writes as the same text.
TEST(FloatToText, TextReadBackWritesTheSameText) {
    std::mt19937_64 random(1216);
    int failures = 0;
    for (std::uint64_t i = 0; i < kPropertyRuns && failures < 10; ++i) {
        const double x = FloatCase(random, i);
        const std::u16string text = FloatToText(x);
        const std::u16string again = FloatToText(TextToFloat(text));
        if (again != text) {
            ++failures;
            ADD_FAILURE() << "bits " << std::hex << Bits(x) << std::dec << ": wrote " << Utf8(text)
                          << ", then " << Utf8(again);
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

TEST(RoundDigits, CutRaiseAndRound) {
    struct Row {
        int n, mode;
        double x, result;
    };
    const Row rows[] = {
        {2, 2, 1.234, 1.23},   {2, 1, 1.234, 1.24}, {2, 0, -1.239, -1.23},
        {2, 2, -1.235, -1.24}, {0, 1, 1.05, 1},   // raising adds 0.9 of a unit, not a whole one
        {0, 1, 1.2, 2},        {15, 0, 1.5, 1},   // factor 1 beyond 14 digits
        {-1, 2, 2.5, 3},                          // and for a negative count
        {14, 0, 1.5, 1.5},     {1, 7, 0.25, 0.3}, // any other mode rounds half up
        {3, 0, 0.0, 0.0},
    };
    for (const Row& r : rows)
        EXPECT_DOUBLE_EQ(RoundDigits(r.n, r.mode, r.x), r.result)
            << "n " << r.n << " mode " << r.mode << " x " << r.x;
    EXPECT_TRUE(std::isinf(RoundDigits(2, 2, std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(RoundDigits(2, 2, std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(RoundDigits(14, 2, -1e300), -1e300); // too large to scale: nothing to cut
}

// The same bits on every platform: the Windows build runs this table under Wine. The results are
// the correctly rounded square root of the rounded sum of the rounded squares.
TEST(PointDistance, TheSameBitsEverywhere) {
    struct Row {
        double x1, y1, x2, y2, distance;
    };
    const Row rows[] = {
        {0, 0, 3, 4, 5},
        {1, 2, -2, -2, 5},
        {7, 7, 7, 7, 0},
        {1, 1, 2, 2, 0x1.6a09e667f3bcdp+0},
        {0.1, 0.2, 0.4, 0.6, 0.5},
        {1.25, -3.5, 8.657407340750002, 6.376543121000001, 12.345678901250002},
        {1.25, -3.5, 2.2954930109423075, -0.9908167737384619, 2.7182818284499994},
        // Squares that would overflow or vanish on the way still give the distance.
        {0, 0, 3e300, 4e300, 0x1.ddd4baa009303p+998},
        {0, 0, -3e-310, 4e-310, 0x0.05c0ab9347ed7p-1022},
        {1e308, 0, -1e308, 0, HUGE_VAL},
        {0, 0, HUGE_VAL, std::nan(""), HUGE_VAL},
    };
    for (const Row& r : rows) {
        const double d = PointDistance(r.x1, r.y1, r.x2, r.y2);
        EXPECT_EQ(std::memcmp(&d, &r.distance, sizeof d), 0)
            << r.x2 << " " << r.y2 << ": " << d << " instead of " << r.distance;
    }
    EXPECT_TRUE(std::isnan(PointDistance(0, 0, std::nan(""), 1)));
}

TEST(TextSlicing, ZeroBasedAndForgiving) {
    EXPECT_EQ(TextLength(u""), 0);
    EXPECT_EQ(TextLength(u"a\U0001F600"), 3); // code units, not characters
    EXPECT_EQ(CharAt(u"abc", 0), u"a");
    EXPECT_EQ(CharAt(u"abc", 2), u"c");
    EXPECT_EQ(CharAt(u"\U0001F600", 1), std::u16string(1, u'\xDE00'));
    EXPECT_EQ(CharAt(u"abc", 3), u"");
    EXPECT_EQ(CharAt(u"abc", -1), u"");

    struct PosRow {
        std::u16string_view t, s;
        int pos;
    };
    const PosRow positions[] = {
        {u"lg", u"lgn3", 0}, {u"=", u"file=a", 4}, {u"x", u"", -1},  {u"", u"abc", -1},
        {u"", u"", -1},      {u"aa", u"baaa", 1},  {u"A", u"a", -1}, {u"abcd", u"abc", -1},
    };
    for (const PosRow& r : positions)
        EXPECT_EQ(TextPos(std::u16string(r.t), std::u16string(r.s)), r.pos)
            << Utf8(r.t) << " in " << Utf8(r.s);

    struct FromRow {
        std::u16string_view s;
        int i;
        std::u16string_view result;
    };
    const FromRow froms[] = {
        {u"file=a", 5, u"a"}, {u"file=a", 0, u"file=a"}, {u"file=a", -3, u"file=a"},
        {u"file=a", 6, u""},  {u"file=a", 100, u""},     {u"", 0, u""},
    };
    for (const FromRow& r : froms)
        EXPECT_EQ(TextFrom(std::u16string(r.s), r.i), r.result) << Utf8(r.s) << " from " << r.i;

    struct MidRow {
        std::u16string_view s;
        int i, n;
        std::u16string_view result;
    };
    const MidRow mids[] = {
        {u"abcdef", 2, 3, u"cde"},
        {u"abcdef", -2, 3, u"abc"}, // still up to n units, counted from the start
        {u"abcdef", 4, 10, u"ef"},
        {u"abcdef", 6, 1, u""},
        {u"abcdef", 0, 0, u""},
        {u"abcdef", 1, -1, u""},
        {u"abcdef", -100, 2147483647, u"abcdef"},
        {u"abcdef", 5, 2147483647, u"f"},
    };
    for (const MidRow& r : mids)
        EXPECT_EQ(TextMid(std::u16string(r.s), r.i, r.n), r.result)
            << Utf8(r.s) << " " << r.i << " " << r.n;
}

TEST(RemoveBlanks, BlanksIdeographicSpacesAndControls) {
    EXPECT_EQ(RemoveBlanks(u"a\u3000b c\td"), u"abcd");
    EXPECT_EQ(RemoveBlanks(u"\r\n\x01 x\x1F\x7F"), u"x\x7F"); // DEL is not below U+0020
    EXPECT_EQ(RemoveBlanks(std::u16string(u"a\0b", 3)), u"ab");
    EXPECT_EQ(RemoveBlanks(u"\u00A0\U0001F600"), u"\u00A0\U0001F600");
    EXPECT_EQ(RemoveBlanks(u""), u"");
}

TEST(IsHankaku, PrintableAsciiAndHalfWidthKatakana) {
    struct Row {
        std::u16string_view s;
        bool hankaku;
    };
    const Row rows[] = {
        {u" ", true},       {u"~", true},       {u"A", true},       {u"\uFF71", true},
        {u"\uFF61", true},  {u"\uFF9F", true},  {u"\x7F", false},   {u"\t", false},
        {u"", false},       {u"\u30A2", false}, {u"\uFF60", false}, {u"\uFFA0", false},
        {u"ab", true},  // a longer text sorts by its first unit
        {u"~a", false}, // ... and lies past "~"
        {u"\u3042", false},
    };
    for (const Row& r : rows) EXPECT_EQ(IsHankaku(std::u16string(r.s)), r.hankaku) << Utf8(r.s);
}

TEST(SurrogateKind, FirstUnitOnly) {
    EXPECT_EQ(SurrogateKind(u"\U0001F600"), 1);
    EXPECT_EQ(SurrogateKind(std::u16string(1, u'\xDBFF')), 1);
    EXPECT_EQ(SurrogateKind(std::u16string(1, u'\xDC00')), 2);
    EXPECT_EQ(SurrogateKind(std::u16string(1, u'\xDFFF')), 2);
    EXPECT_EQ(SurrogateKind(u"\uD7FF"), 0);
    EXPECT_EQ(SurrogateKind(u"\uE000"), 0);
    EXPECT_EQ(SurrogateKind(u"a\U0001F600"), 0);
    EXPECT_EQ(SurrogateKind(u""), 0);
}

TEST(MakeRGB, RedLowest) {
    EXPECT_EQ(MakeRGB(0, 0, 0), 0);
    EXPECT_EQ(MakeRGB(255, 0, 0), 0x0000FF);
    EXPECT_EQ(MakeRGB(0, 255, 0), 0x00FF00);
    EXPECT_EQ(MakeRGB(0, 0, 255), 0xFF0000);
    EXPECT_EQ(MakeRGB(1, 2, 3), 0x030201);
    EXPECT_EQ(MakeRGB(256, 0, 0), 0x000100); // not masked
}

TEST(EscapePressed, ReadsTheInstalledSource) {
    {
        test::TEscapeSource escape([] { return true; });
        EXPECT_TRUE(EscapePressed());
        escape.Install([] { return false; });
        EXPECT_FALSE(EscapePressed());
        escape.Install([]() -> bool { throw 1; });
        EXPECT_FALSE(EscapePressed());
        escape.Install([] { return true; });
    }
    // The guard has gone and taken its source with it.
#ifndef _WIN32
    EXPECT_FALSE(EscapePressed()); // no keyboard to read here
#endif
}

} // namespace
} // namespace k802
