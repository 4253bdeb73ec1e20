// FloatToText and IntToText: the texts of rows chosen by hand, the stages that make the digits
// each alone, a second way of writing the rule by string operations, the code as it was before
// its short route, and the texts read back.
#include "util/MyFunc.h"
#include "util/NumberWrite.h"

#include "support/NumberTestValues.h"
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

namespace k802 {
namespace {

using test::FromChars;
using test::kMax;
using test::kPropertyRuns;
using test::kSanitized;
using test::Utf8;

using reference::Bits;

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

// The 15 digits by the general route: the first rounding to 18 digits, the carry into a new
// decade, the largest doubles kept within the range, the subnormals.
TEST(RoundedDigits, FifteenDigitsAfterEighteen) {
    struct Row {
        double a;
        std::uint64_t digits;
        int e;
    };
    const Row rows[] = {
        {1, 100000000000000, 1},
        {0.1, 100000000000000, 0},
        {1234.5, 123450000000000, 4},
        // 2.4210724937694449998... is ...44450 in 18 digits, so the 15th digit goes up.
        {2.421072493769445, 242107249376945, 1},
        {7.123857119660995, 712385711966100, 1},
        {999999999999999.5, 100000000000000, 16},
        {1e23, 100000000000000, 24}, // the double lies just below the power
        {1.797693134862315E308, kLargestDigits, 309},
        {1.7976931348623151E308, kLargestDigits, 309}, // would round past the range
        {kMax, kLargestDigits, 309},
        {std::numeric_limits<double>::denorm_min(), 494065645841247, -323},
    };
    for (const Row& r : rows) {
        const TDigits d = RoundedDigits(r.a);
        EXPECT_EQ(d.digits, r.digits) << r.a;
        EXPECT_EQ(d.e, r.e) << r.a;
    }
}

// The single multiplication answers for the numbers a drawing holds and steps aside, with digits
// 0, where the general route must decide: digits 16 to 18 near 500, a guess of the decade that
// lands beside a power of ten, and magnitudes outside its table.
TEST(ShortDigits, AnswersOnlyWhereItIsCertain) {
    struct Row {
        double a;
        std::uint64_t digits;
        int e;
    };
    const Row rows[] = {
        {1, 100000000000000, 1},
        {0.2, 200000000000000, 0},
        {1234.5, 123450000000000, 4},
        {0.0001, 100000000000000, -3},
        {12345.678901234567, 123456789012346, 5},
        {999999999999999.9, 100000000000000, 16},  // 10^15: "1" in the next decade
        {0.09999999999999999, 100000000000000, 0}, // and from the decade below
        {2.421072493769445, 0, 0},                 // digits 16 on are 49998: near a half
        {999999999999999.5, 0, 0},                 // a half
        {1e23, 0, 0},                              // just below 10^23, taken for 10^23
        {1.5e-8, 150000000000000, -7},             // the lowest decade of the table
        {9e-9, 0, 0},                              // below it
        {1e37, 0, 0},                              // above the table
        {kMax, 0, 0},
        {std::numeric_limits<double>::denorm_min(), 0, 0},
    };
    for (const Row& r : rows) {
        const TDigits d = ShortDigits(r.a);
        EXPECT_EQ(d.digits, r.digits) << r.a;
        EXPECT_EQ(d.e, r.e) << r.a;
    }
}

TEST(SignificantDigits, TrailingZerosDropped) {
    struct Row {
        std::uint64_t n;
        int k;
    };
    const Row rows[] = {
        {123456789012345, 15}, {123456789012340, 14}, {123456789012300, 13}, {123456789010000, 11},
        {123456700000000, 7},  {120000000000000, 2},  {100000000000000, 1},  {101000000000000, 3},
        {100000000000001, 15}, {999999999999990, 14}, {100000001000000, 9},
    };
    for (const Row& r : rows) EXPECT_EQ(SignificantDigits(r.n), r.k) << r.n;
}

TEST(PutDigits, TheLowestDigitsWithTheirZeros) {
    struct Row {
        std::uint32_t v;
        int count;
        std::string_view text;
    };
    const Row rows[] = {
        {0, 0, ""},
        {5, 1, "5"},
        {7, 3, "007"},
        {99, 2, "99"},
        {123, 2, "23"}, // only the lowest count digits
        {1234567, 7, "1234567"},
        {12345678, 8, "12345678"},
        {4294967295, 10, "4294967295"},
    };
    for (const Row& r : rows) {
        char bytes[12] = {};
        char16_t units[12] = {};
        PutDigits(r.v, r.count, bytes);
        PutDigits(r.v, r.count, units);
        EXPECT_EQ(std::string_view(bytes), r.text) << r.v;
        EXPECT_EQ(std::u16string_view(units), std::u16string(r.text.begin(), r.text.end())) << r.v;
    }
}

TEST(Put15, FifteenDigitsAndNothingBeyond) {
    for (const std::uint64_t n : {std::uint64_t{100000000000000}, std::uint64_t{123456789012345},
                                  std::uint64_t{100000000000001}, std::uint64_t{999999999999999},
                                  std::uint64_t{102030405060708}, kLargestDigits}) {
        const std::string text = std::to_string(n);
        char bytes[16];
        char16_t units[16];
        bytes[15] = '#';
        units[15] = u'#';
        Put15(n, bytes);
        Put15(n, units);
        EXPECT_EQ(std::string_view(bytes, 16), text + "#");
        EXPECT_EQ(std::u16string_view(units, 16), std::u16string(text.begin(), text.end()) + u"#");
    }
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
        x = FromChars(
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
        x = Step(FromChars(text), static_cast<std::int64_t>(r % 5) - 2);
        break;
    }
    case 4:
        // 16 and 17 significant digits.
        x = FromChars(RandomDigits(random, 16 + static_cast<int>(r % 2)) + "e" +
                      std::to_string(static_cast<int>(random() % 640) - 340));
        break;
    case 5: {
        // Up to 40 doubles from a power of ten, both ways, and where 15 nines carry into one.
        const std::string power = std::to_string(static_cast<int>(r % 632) - 323);
        x = FromChars((r / 632 % 2 ? "1e" : "9999999999999995e") + power);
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
        x = Step(FromChars(text), static_cast<std::int64_t>(random() % 3) - 1);
        break;
    }
    default:
        // Short decimals and whole numbers.
        x = static_cast<double>(r % 10000001) / std::pow(10.0, static_cast<double>(r / 16 % 10));
        break;
    }
    return r >> 63 ? -x : x;
}

// Wherever the single multiplication answers, it gives the digits of the general route.
TEST(ShortDigits, WhereItAnswersTheGeneralRouteAgrees) {
    std::mt19937_64 random(1218);
    int failures = 0, answered = 0;
    for (std::uint64_t i = 0; i < kPropertyRuns && failures < 10; ++i) {
        const double a = std::fabs(FloatCase(random, i));
        if (!std::isfinite(a) || a == 0) continue;
        const TDigits d = ShortDigits(a);
        if (d.digits == 0) continue;
        ++answered;
        const TDigits general = RoundedDigits(a);
        if (d.digits != general.digits || d.e != general.e) {
            ++failures;
            ADD_FAILURE() << "bits " << std::hex << Bits(a) << std::dec << ": " << d.digits << "E"
                          << d.e << ", the general route " << general.digits << "E" << general.e;
        }
    }
    // Over a third of FloatCase's values are where the short route answers: the check is not
    // empty.
    EXPECT_GT(answered, kPropertyRuns / 4);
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

} // namespace
} // namespace k802
