#include "util/MyFunc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace k802 {

namespace {

template <class Unit>
bool IsDigit(Unit c) {
    return c >= '0' && c <= '9';
}

template <class Unit>
int HexValue(Unit c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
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

namespace {

// The numbers are read from UTF-16 text or from ASCII bytes alike.
template <class Unit>
int ReadInt(std::basic_string_view<Unit> text) {
    const Unit* p = text.data();
    const Unit* const end = p + text.size();
    while (p != end && *p == ' ') ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == end) return 0;

    bool hex = false;
    if (*p == '$' || *p == 'x' || *p == 'X') {
        hex = true;
        ++p;
    } else if (*p == '0' && end - p >= 2 && (p[1] == 'x' || p[1] == 'X')) {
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
        value = value * 10 + (*p - '0');
        if (value > limit) return 0;
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

int TextToInt(std::u16string_view text) {
    return ReadInt(text);
}

int TextToInt(std::string_view text) {
    return ReadInt(text);
}

std::u16string IntToText(int value) {
    char buf[16];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::u16string(buf, result.ptr);
}

namespace {

// A number that TextToFloat found well formed, from its first digit or point to its end, the
// sign taken off: any length of digits, any exponent. False beyond the range of a double.
template <class Unit>
bool ReadLongFloat(const Unit* p, const Unit* end, double& value) {
    char small[64];
    std::string large;
    char* buf = small;
    if (static_cast<std::size_t>(end - p) > sizeof small) {
        large.resize(static_cast<std::size_t>(end - p));
        buf = large.data();
    }
    char* out = buf;
    for (; p != end; ++p) *out++ = *p == 'E' ? 'e' : static_cast<char>(*p);
    const auto result = std::from_chars(buf, out, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range && IsLargestWritten(buf, out)) {
        value = std::numeric_limits<double>::max();
        return true;
    }
    return result.ec == std::errc() && result.ptr == out;
}

} // namespace

namespace {

template <class Unit>
double ReadFloat(std::basic_string_view<Unit> text) {
    const Unit* p = text.data();
    const Unit* const end = p + text.size();
    {
        // The shape nearly every number of a drawing has, an optional minus, digits and a
        // fraction, in one pass with one test per character; anything else the full rules below.
        const Unit* q = p;
        const bool minus = q != end && *q == '-';
        if (minus) ++q;
        std::uint64_t m = 0;
        std::ptrdiff_t digits = 0, fraction = 0;
        for (; q != end; ++q) {
            const auto d = static_cast<std::uint32_t>(*q) - '0';
            if (d > 9) break;
            m = m * 10 + d;
            ++digits;
        }
        if (q != end && *q == '.') {
            const Unit* const point = ++q;
            for (; q != end; ++q) {
                const auto d = static_cast<std::uint32_t>(*q) - '0';
                if (d > 9) break;
                m = m * 10 + d;
            }
            fraction = q - point;
            digits += fraction;
        }
        if (q == end && digits > 0 && digits <= 19 && fraction <= 22 &&
            m <= (std::uint64_t{1} << 53)) {
            const double value = static_cast<double>(m) / kExact10[fraction];
            return minus ? -value : value;
        }
    }
    while (p != end && *p == ' ') ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // The grammar is checked here, not left to from_chars, which would accept "inf", "nan" and a
    // prefix of "12abc". On the way the digits are gathered into an integer.
    const Unit* const first = p;
    std::uint64_t mantissa = 0; // wraps beyond 19 digits, where it is not used
    for (; p != end && IsDigit(*p); ++p) mantissa = mantissa * 10 + (*p - '0');
    std::ptrdiff_t digits = p - first;
    std::ptrdiff_t scale = 0; // the number is mantissa * 10^scale
    if (p != end && *p == '.') {
        const Unit* const point = ++p;
        for (; p != end && IsDigit(*p); ++p) mantissa = mantissa * 10 + (*p - '0');
        scale = point - p;
        digits -= scale;
    }
    if (digits == 0) return 0;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
        if (p == end || !IsDigit(*p)) return 0;
        int shown = 0; // held below 10^6: a larger exponent is far out of the fast range
        for (; p != end && IsDigit(*p); ++p)
            if (shown < 100000) shown = shown * 10 + (*p - '0');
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

} // namespace

double TextToFloat(std::u16string_view text) {
    return ReadFloat(text);
}

double TextToFloat(std::string_view text) {
    return ReadFloat(text);
}

namespace {

// Writes the count lowest decimal digits of v at out, two at a time: the divisions are the slow
// part.
template <class Char>
void PutDigits(std::uint32_t v, int count, Char* out) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930"
        "31323334353637383940414243444546474849505152535455565758596061"
        "62636465666768697071727374757677787980818283848586878889909192"
        "93949596979899";
    while (count >= 2) {
        count -= 2;
        const char* pair = kPairs + v % 100 * 2;
        out[count] = static_cast<Char>(pair[0]);
        out[count + 1] = static_cast<Char>(pair[1]);
        v /= 100;
    }
    if (count == 1) out[0] = static_cast<Char>('0' + v);
}

// The 15 digits of a > 0 by the general route: 18 correctly rounded significant digits first,
// then 15 with halves away from zero, the second rounding deciding on digit 16 as the first one
// left it. Sets digits (10^14 <= digits < 10^15) and e so that a is about digits * 10^(e - 15).
void RoundedDigits(double a, std::uint64_t& digits, int& e) {
    char sci[32];
    const auto sciEnd =
        std::to_chars(sci, sci + sizeof sci, a, std::chars_format::scientific, 17).ptr;
    // sci is "d.ddddddddddddddddde-ddd": digit 1 at [0], digits 2..18 at [2..18].
    std::uint64_t n = static_cast<std::uint64_t>(sci[0] - '0');
    for (int i = 2; i < 16; ++i) n = n * 10 + static_cast<std::uint64_t>(sci[i] - '0');
    int exp10 = 0;
    for (const char* c = sci + 21; c != sciEnd; ++c) exp10 = exp10 * 10 + (*c - '0');
    if (sci[20] == '-') exp10 = -exp10;
    e = exp10 + 1;
    if (sci[16] >= '5' && ++n == 1000000000000000) {
        n = 100000000000000;
        ++e;
    }
    digits = n;
}

// The same digits from a single multiplication where they are certain, which is for nearly every
// number a drawing holds. Scaled by 10^k so that its 15 digits are the integer part, a becomes
// F = a * 10^k, and the general route gives the integer n with n - 0.5005 <= F < n + 0.4995: the
// rounding to 18 digits moves F by at most 0.0005 before halves go up. With 10^k exact, t = F
// rounded to a double lies within half an ulp of F, 2^-7 to 2^-4 as t goes from 2^46 to 2^50;
// so t nearer to n than 0.4995 less that half ulp gives n by both routes. Where the compiler
// fuses the multiplication into the addition or the subtraction below, the same bounds hold.
// This fails for a value whose digits 16 to 18 lie near 500 (one random 17-digit coordinate in
// twelve) or beside a power of ten, and outside 1E-8..1E37; a value read from 15 digits has F
// within 0.17 of an integer. Returns false, touching nothing, where it is not sure.
bool ShortDigits(double a, std::uint64_t& digits, int& e) {
    // Decades by the nearest doubles to their powers of ten: a guess one decade off, beside a
    // power that no double holds, only gives an n out of range, caught below.
    static constexpr double kDecade[] = {
        1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
        1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36};
    static constexpr double kHalfUlp[] = {0x1p-7, 0x1p-6, 0x1p-5, 0x1p-4}; // from 2^46 to 2^50
    constexpr std::int64_t kLow = 100000000000000, kHigh = 1000000000000000;
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int e2 = static_cast<int>(bits >> 52) - 1023; // 2^e2 <= a < 2^(e2 + 1)
    // floor(e2 * log10(2)) + 1: the decade of a or the one below it.
    int e10 = ((e2 * 78913) >> 18) + 1;
    if (e10 < -7 || e10 > 36) return false;
    e10 += a >= kDecade[e10 + 7] ? 1 : 0;
    const int k = 15 - e10;
    const double t = k >= 0 ? a * kExact10[k] : a / kExact10[-k];
    const auto n = static_cast<std::int64_t>(t + 0.5);
    if (n < kLow || n > kHigh) return false;
    std::memcpy(&bits, &t, sizeof bits); // t lies in [2^46, 2^50) now
    const double reach = 0.4995 - kHalfUlp[(bits >> 52) - (1023 + 46)];
    const double off = t - static_cast<double>(n);
    // n = 10^15 is "1" in the next decade either way. n = 10^14 from below would be a value in
    // the decade under it, where 15 digits are finer: that one goes the general route.
    if (!(off < reach && off > -reach) || (n == kLow && off < 0)) return false;
    if (n == kHigh) {
        digits = static_cast<std::uint64_t>(kLow);
        e = e10 + 1;
    } else {
        digits = static_cast<std::uint64_t>(n);
        e = e10;
    }
    return true;
}

// Writes the 15 digits of n, 10^14 <= n < 10^15, at out.
template <class Char>
void Put15(std::uint64_t n, Char* out) {
    PutDigits(static_cast<std::uint32_t>(n / 100000000), 7, out);
    PutDigits(static_cast<std::uint32_t>(n % 100000000), 8, out + 7);
}

// How many of the 15 digits of n remain without its trailing zeros.
int SignificantDigits(std::uint64_t n) {
    int k = 15;
    if (n % 100000000 == 0) {
        n /= 100000000;
        k -= 8;
    }
    if (n % 10000 == 0) {
        n /= 10000;
        k -= 4;
    }
    if (n % 100 == 0) {
        n /= 100;
        k -= 2;
    }
    if (n % 10 == 0) --k;
    return k;
}

// The text in the units of the caller's choice: the writer composes command lines in bytes.
template <class Char>
Char* WriteFloat(double value, Char* out) {
    const auto put = [&out](std::string_view text) {
        for (char c : text) *out++ = static_cast<Char>(c);
        return out;
    };
    if (std::isnan(value)) return put("NAN");
    if (std::isinf(value)) return put(value < 0 ? "-INF" : "INF");
    if (value == 0) return put("0");

    std::uint64_t n = 0;
    int e = 0; // |value| = 0.d1...d15 * 10^e, n the digits d1...d15
    if (!ShortDigits(std::fabs(value), n, e)) RoundedDigits(std::fabs(value), n, e);
    const int k = SignificantDigits(n); // d_k is the last digit that is not 0

    // All 15 digits are written, zeros and all, and the end set after d_k: at most 22 units.
    Char* o = out;
    if (value < 0) *o++ = '-';
    if (e > 15 || e < -3) {
        Put15(n, o + 1);
        o[0] = o[1];
        if (k > 1) {
            o[1] = '.';
            o += k + 1;
        } else {
            o += 1;
        }
        *o++ = 'E';
        int shown = e - 1;
        if (shown < 0) {
            *o++ = '-';
            shown = -shown;
        }
        char expDigits[8];
        const char* expEnd = std::to_chars(expDigits, expDigits + sizeof expDigits, shown).ptr;
        for (const char* c = expDigits; c != expEnd; ++c) *o++ = static_cast<Char>(*c);
    } else if (e <= 0) {
        *o++ = '0';
        *o++ = '.';
        for (int i = 0; i < -e; ++i) *o++ = '0';
        Put15(n, o);
        o += k;
    } else {
        // Digits one place to the right, then the whole part moved back over the gap: the digits
        // past d_k are zeros, so the whole part is the first e of the 15.
        Put15(n, o + 1);
        for (int i = 0; i < e; ++i) o[i] = o[i + 1];
        if (k > e) {
            o[e] = '.';
            o += k + 1;
        } else {
            o += e;
        }
    }
    return o;
}

} // namespace

char16_t* FloatToText(double value, char16_t* out) {
    return WriteFloat(value, out);
}

char* FloatToText(double value, char* out) {
    return WriteFloat(value, out);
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

} // namespace k802
