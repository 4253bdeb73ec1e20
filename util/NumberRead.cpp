// TextToInt and TextToFloat: numbers read from UTF-16 text or from ASCII bytes alike, exactly
// and without the user's locale, with 0 for any text that is not a number.
#include "util/NumberRead.h"

#include "util/MyFunc.h"
#include "util/PowersOfTen.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace k802 {

namespace {

template <class Unit>
bool IsDigit(Unit c) {
    return c >= '0' && c <= '9';
}

// The digit's value, or above 9 for any other unit: one comparison where a loop wants one.
template <class Unit>
std::uint32_t DigitValue(Unit c) {
    return static_cast<std::uint32_t>(c) - '0';
}

template <class Unit>
int HexValue(Unit c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Moves p past the leading blanks and a sign, the start that every number text shares; true for
// a minus sign.
template <class Unit>
inline bool SkipBlanksAndSign(const Unit*& p, const Unit* end) {
    while (p != end && *p == ' ') ++p;
    if (p == end || (*p != '+' && *p != '-')) return false;
    return *p++ == '-';
}

// The integer of text, and whether text is one in full: not ok (and 0) for any other text.
template <class Unit>
TNumberRead<int> ReadInt(std::basic_string_view<Unit> text) {
    const Unit* p = text.data();
    const Unit* const end = p + text.size();
    const bool negative = SkipBlanksAndSign(p, end);
    if (p == end) return {};

    bool hex = false;
    if (*p == '$' || *p == 'x' || *p == 'X') {
        hex = true;
        ++p;
    } else if (*p == '0' && end - p >= 2 && (p[1] == 'x' || p[1] == 'X')) {
        hex = true;
        p += 2;
    }

    if (hex) {
        if (p == end) return {};
        std::uint32_t value = 0;
        for (; p != end; ++p) {
            const int digit = HexValue(*p);
            if (digit < 0 || value > 0x0FFFFFFFu) return {};
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        // Eight digits fill all 32 bits, so "$FFFFFFFF" is -1; the negation wraps the same way.
        return {static_cast<int>(negative ? 0u - value : value), true};
    }

    if (p == end) return {};
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (; p != end; ++p) {
        if (!IsDigit(*p)) return {};
        value = value * 10 + (*p - '0');
        if (value > limit) return {};
    }
    return {static_cast<int>(negative ? -value : value), true};
}

// The digits of a well-formed number from its first digit or point, less its leading zeros.
template <class Unit>
std::int64_t SignificantDigits(const Unit* p, const Unit* end, std::int64_t digits) {
    for (; p != end && (*p == '0' || *p == '.'); ++p)
        if (*p == '0') --digits;
    return digits;
}

} // namespace

// Inline, so that TextToFloat keeps the struct in registers: this pass is most of its cost.
template <class Unit>
inline bool ParseDecimal(std::basic_string_view<Unit> text, TDecimalText<Unit>& number) {
    const Unit* p = text.data();
    const Unit* const end = p + text.size();
    const bool negative = SkipBlanksAndSign(p, end);
    const Unit* const first = p;
    std::uint64_t significand = 0;
    for (std::uint32_t d; p != end && (d = DigitValue(*p)) <= 9; ++p)
        significand = significand * 10 + d;
    std::int64_t digits = p - first;
    std::int64_t exponent = 0;
    if (p != end && *p == '.') {
        const Unit* const point = ++p;
        for (std::uint32_t d; p != end && (d = DigitValue(*p)) <= 9; ++p)
            significand = significand * 10 + d;
        exponent = point - p;
        digits -= exponent;
    }
    if (digits == 0) return false;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
        if (p == end || !IsDigit(*p)) return false;
        std::int64_t shown = 0;
        for (; p != end && IsDigit(*p); ++p)
            if (shown < 100000) shown = shown * 10 + (*p - '0');
        exponent += negativeExponent ? -shown : shown;
    }
    if (p != end) return false;

    number.negative = negative;
    number.significand = significand;
    number.digits = digits;
    // Leading zeros add nothing to the significand: only a long number pays to count them.
    number.truncated = digits > 19 && SignificantDigits(first, end, digits) > 19;
    number.exponent = exponent;
    number.first = first;
    number.end = end;
    return true;
}

bool ClingerFastPath(std::uint64_t significand, std::int64_t exponent, double& value) {
    if (significand > (std::uint64_t{1} << 53) || exponent < -kHighestExactPowerOf10 ||
        exponent > kHighestExactPowerOf10)
        return false;
    const double m = static_cast<double>(significand);
    value = exponent >= 0 ? m * PowerOf10(exponent) : m / PowerOf10(-exponent);
    return true;
}

template <class Unit>
bool FromCharsFallback(const Unit* first, const Unit* end, double& value) {
    char small[64];
    std::string large;
    char* buf = small;
    if (static_cast<std::size_t>(end - first) > sizeof small) {
        large.resize(static_cast<std::size_t>(end - first));
        buf = large.data();
    }
    char* out = buf;
    for (const Unit* p = first; p != end; ++p) *out++ = *p == 'E' ? 'e' : static_cast<char>(*p);
    const auto result = std::from_chars(buf, out, value, std::chars_format::general);
    return result.ec == std::errc() && result.ptr == out;
}

template bool ParseDecimal(std::u16string_view, TDecimalText<char16_t>&);
template bool ParseDecimal(std::string_view, TDecimalText<char>&);
template bool FromCharsFallback(const char16_t*, const char16_t*, double&);
template bool FromCharsFallback(const char*, const char*, double&);

namespace {

// The real of text, and whether text is one in full: not ok (and 0) for any other text.
template <class Unit>
TNumberRead<double> ReadFloat(std::basic_string_view<Unit> text) {
    TDecimalText<Unit> number;
    if (!ParseDecimal(text, number)) return {};
    double value;
    if (number.truncated || !ClingerFastPath(number.significand, number.exponent, value)) {
        // Beyond the range of a double (either way) is as unreadable as any other bad number.
        if (!FromCharsFallback(number.first, number.end, value)) return {};
    }
    return {number.negative ? -value : value, true};
}

} // namespace

int TextToInt(std::u16string_view text) {
    return ReadInt(text).value;
}

int TextToInt(std::string_view text) {
    return ReadInt(text).value;
}

double TextToFloat(std::u16string_view text) {
    return ReadFloat(text).value;
}

double TextToFloat(std::string_view text) {
    return ReadFloat(text).value;
}

TNumberRead<int> TryTextToInt(std::u16string_view text) {
    return ReadInt(text);
}

TNumberRead<int> TryTextToInt(std::string_view text) {
    return ReadInt(text);
}

TNumberRead<double> TryTextToFloat(std::u16string_view text) {
    return ReadFloat(text);
}

TNumberRead<double> TryTextToFloat(std::string_view text) {
    return ReadFloat(text);
}

} // namespace k802
