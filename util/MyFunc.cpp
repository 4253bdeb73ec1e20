#include "util/MyFunc.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace k802 {

namespace {

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// Powers of ten that doubles hold exactly, so that one product or quotient with them is
// correctly rounded.
constexpr double kExact10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Whether a number that from_chars found beyond the range is at most 1.79769313486232E308, the
// text FloatToText writes for the largest doubles: 15 digits round them up past the range, and
// they must still read back as the largest double rather than as an unreadable 0.
bool IsLargestWritten(const char* p, const char* end) {
    std::string digits;
    long long exp10 = 0; // the number is 0.digits * 10^exp10
    bool afterPoint = false;
    for (; p != end && *p != 'e'; ++p) {
        if (*p == '.') {
            afterPoint = true;
        } else if (digits.empty() && *p == '0') {
            if (afterPoint) --exp10;
        } else {
            digits.push_back(*p);
            if (!afterPoint) ++exp10;
        }
    }
    if (p != end) {
        long long shown = 0;
        const char* first = p + 1;
        if (first != end && *first == '+') ++first;
        if (std::from_chars(first, end, shown).ec != std::errc()) return false;
        if (shown > 1000 || shown < -1000) return false;
        exp10 += shown;
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return exp10 == 309 && !digits.empty() && digits <= "179769313486232";
}

} // namespace

bool TextToBool(const std::u16string& text) {
    // Only a to z matter: every other character of the true words has no case, and no other
    // character upper-cases onto one of them.
    if (text.size() > 4) return false;
    std::u16string upper = text;
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    static constexpr const char16_t* kTrue[] = {u"T",      u"TR",     u"TRU", u"TRUE",   u"1",
                                                u"\uFF11", u"\u25CB", u"ON",  u"\u771F", u"\u6B63"};
    for (const char16_t* word : kTrue)
        if (upper == word) return true;
    return false;
}

std::u16string BoolToText(bool value) {
    return value ? u"1" : u"0";
}

int TextToInt(std::u16string_view text) {
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    while (p != end && *p == u' ') ++p;
    bool negative = false;
    if (p != end && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }
    if (p == end) return 0;

    bool hex = false;
    if (*p == u'$' || *p == u'x' || *p == u'X') {
        hex = true;
        ++p;
    } else if (*p == u'0' && end - p >= 2 && (p[1] == u'x' || p[1] == u'X')) {
        hex = true;
        p += 2;
    }

    if (hex) {
        if (p == end) return 0;
        std::uint32_t value = 0;
        for (; p != end; ++p) {
            const int digit = HexValue(*p);
            if (digit < 0 || value > 0x0FFFFFFFu) return 0;
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        // Eight digits fill all 32 bits, so "$FFFFFFFF" is -1; the negation wraps the same way.
        return static_cast<int>(negative ? 0u - value : value);
    }

    if (p == end) return 0;
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (; p != end; ++p) {
        if (!IsDigit(*p)) return 0;
        value = value * 10 + (*p - u'0');
        if (value > limit) return 0;
    }
    return static_cast<int>(negative ? -value : value);
}

std::u16string IntToText(int value) {
    char buf[16];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::u16string(buf, result.ptr);
}

namespace {

// A number that TextToFloat found well formed, from its first digit or point to its end, the
// sign taken off: any length of digits, any exponent. False beyond the range of a double.
bool ReadLongFloat(const char16_t* p, const char16_t* end, double& value) {
    char small[64];
    std::string large;
    char* buf = small;
    if (static_cast<std::size_t>(end - p) > sizeof small) {
        large.resize(static_cast<std::size_t>(end - p));
        buf = large.data();
    }
    char* out = buf;
    for (; p != end; ++p) *out++ = *p == u'E' ? 'e' : static_cast<char>(*p);
    const auto result = std::from_chars(buf, out, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range && IsLargestWritten(buf, out)) {
        value = std::numeric_limits<double>::max();
        return true;
    }
    return result.ec == std::errc() && result.ptr == out;
}

} // namespace

double TextToFloat(std::u16string_view text) {
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    while (p != end && *p == u' ') ++p;
    bool negative = false;
    if (p != end && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }
    // The grammar is checked here, not left to from_chars, which would accept "inf", "nan" and a
    // prefix of "12abc". On the way the digits are gathered into an integer.
    const char16_t* const first = p;
    std::uint64_t mantissa = 0; // wraps beyond 19 digits, where it is not used
    for (; p != end && IsDigit(*p); ++p) mantissa = mantissa * 10 + (*p - u'0');
    std::ptrdiff_t digits = p - first;
    std::ptrdiff_t scale = 0; // the number is mantissa * 10^scale
    if (p != end && *p == u'.') {
        const char16_t* const point = ++p;
        for (; p != end && IsDigit(*p); ++p) mantissa = mantissa * 10 + (*p - u'0');
        scale = point - p;
        digits -= scale;
    }
    if (digits == 0) return 0;
    if (p != end && (*p == u'e' || *p == u'E')) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == u'+' || *p == u'-')) negativeExponent = *p++ == u'-';
        if (p == end || !IsDigit(*p)) return 0;
        int shown = 0; // held below 10^6: a larger exponent is far out of the fast range
        for (; p != end && IsDigit(*p); ++p)
            if (shown < 100000) shown = shown * 10 + (*p - u'0');
        scale += negativeExponent ? -shown : shown;
    }
    if (p != end) return 0;

    double value;
    if (digits <= 19 && mantissa <= (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
        // The numbers the host writes: an integer below 2^53 times or over a power of ten that a
        // double holds exactly. The one correctly rounded operation gives the double nearest the
        // number, as from_chars would, at a fraction of its cost.
        const double m = static_cast<double>(mantissa);
        value = scale >= 0 ? m * kExact10[scale] : m / kExact10[-scale];
    } else if (!ReadLongFloat(first, end, value)) {
        // Beyond the range of a double (either way) is as unreadable as any other bad number.
        return 0;
    }
    return negative ? -value : value;
}

char16_t* FloatToText(double value, char16_t* out) {
    const auto put = [&out](std::u16string_view text) {
        for (char16_t c : text) *out++ = c;
        return out;
    };
    if (std::isnan(value)) return put(u"NAN");
    if (std::isinf(value)) return put(value < 0 ? u"-INF" : u"INF");
    if (value == 0) return put(u"0");

    // 18 correctly rounded significant digits first, then 15 with halves away from zero: the
    // second rounding decides on digit 16 as the first one left it.
    char sci[32];
    const auto sciEnd =
        std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, 17)
            .ptr;
    // sci is "d.ddddddddddddddddde-ddd": digit 1 at [0], digits 2..18 at [2..18].
    char digits[15];
    digits[0] = sci[0];
    for (int i = 1; i < 15; ++i) digits[i] = sci[i + 1];
    int exp10 = 0;
    for (const char* c = sci + 21; c != sciEnd; ++c) exp10 = exp10 * 10 + (*c - '0');
    if (sci[20] == '-') exp10 = -exp10;
    if (sci[16] >= '5') {
        int i = 14;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            digits[0] = '1';
            ++exp10;
        }
    }
    int k = 15;
    while (digits[k - 1] == '0') --k;
    const int e = exp10 + 1; // |value| = 0.d1...dk * 10^e

    char16_t* o = out;
    if (value < 0) *o++ = u'-';
    if (e > 15 || e < -3) {
        *o++ = static_cast<char16_t>(digits[0]);
        if (k > 1) {
            *o++ = u'.';
            for (int i = 1; i < k; ++i) *o++ = static_cast<char16_t>(digits[i]);
        }
        *o++ = u'E';
        int shown = e - 1;
        if (shown < 0) {
            *o++ = u'-';
            shown = -shown;
        }
        char expDigits[8];
        const char* expEnd = std::to_chars(expDigits, expDigits + sizeof expDigits, shown).ptr;
        for (const char* c = expDigits; c != expEnd; ++c) *o++ = static_cast<char16_t>(*c);
    } else if (e <= 0) {
        *o++ = u'0';
        *o++ = u'.';
        for (int i = 0; i < -e; ++i) *o++ = u'0';
        for (int i = 0; i < k; ++i) *o++ = static_cast<char16_t>(digits[i]);
    } else if (e >= k) {
        for (int i = 0; i < k; ++i) *o++ = static_cast<char16_t>(digits[i]);
        for (int i = k; i < e; ++i) *o++ = u'0';
    } else {
        for (int i = 0; i < e; ++i) *o++ = static_cast<char16_t>(digits[i]);
        *o++ = u'.';
        for (int i = e; i < k; ++i) *o++ = static_cast<char16_t>(digits[i]);
    }
    return o;
}

std::u16string FloatToText(double value) {
    char16_t out[kFloatTextMax];
    return std::u16string(out, FloatToText(value, out));
}

double RoundDigits(int n, int mode, double x) {
    static constexpr double kFactor[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6, 1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14};
    const double f = n >= 1 && n <= 14 ? kFactor[n] : 1.0;
    const double c = mode == 0 ? 0.0 : mode == 1 ? 0.9 : 0.5;
    const double scaled = std::fabs(x) * f + c;
    // A value too large to scale has no digits below the unit left to cut; std::trunc rather
    // than a cast to an integer keeps every other magnitude defined.
    if (std::isinf(scaled) && std::isfinite(x)) return x;
    const double magnitude = std::trunc(scaled) / f;
    return x < 0 ? -magnitude : magnitude;
}

double PointDistance(double x1, double y1, double x2, double y2) {
    return std::hypot(x2 - x1, y2 - y1);
}

int TextLength(const std::u16string& s) {
    return static_cast<int>(s.size());
}

std::u16string CharAt(const std::u16string& s, int i) {
    if (i < 0 || i >= TextLength(s)) return {};
    return std::u16string(1, s[static_cast<std::size_t>(i)]);
}

int TextPos(const std::u16string& t, const std::u16string& s) {
    if (t.empty() || s.empty()) return -1;
    const std::size_t pos = s.find(t);
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

std::u16string TextFrom(const std::u16string& s, int i) {
    if (i < 0) return s;
    if (i >= TextLength(s)) return {};
    return s.substr(static_cast<std::size_t>(i));
}

std::u16string TextMid(const std::u16string& s, int i, int n) {
    if (n <= 0 || i >= TextLength(s)) return {};
    if (i < 0) i = 0;
    return s.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(n));
}

std::u16string RemoveBlanks(const std::u16string& s) {
    std::u16string result;
    result.reserve(s.size());
    for (char16_t c : s)
        if (c > u' ' && c != u'\u3000') result.push_back(c);
    return result;
}

bool IsHankaku(const std::u16string& s) {
    // Whole texts are compared, so a longer text is placed by its first units; for one character
    // this is printable ASCII or the half-width katakana block.
    return (s >= u" " && s <= u"~") || (s >= u"\uFF61" && s <= u"\uFF9F");
}

int SurrogateKind(const std::u16string& s) {
    if (s.empty()) return 0;
    const char16_t c = s[0];
    if (c >= 0xD800 && c <= 0xDBFF) return 1;
    if (c >= 0xDC00 && c <= 0xDFFF) return 2;
    return 0;
}

int MakeRGB(int r, int g, int b) {
    // Unsigned arithmetic: out-of-range components wrap instead of overflowing.
    return static_cast<int>(static_cast<unsigned>(r) + static_cast<unsigned>(g) * 256u +
                            static_cast<unsigned>(b) * 65536u);
}

} // namespace k802
