// Numbers as text: the input's first eight bytes as a double and the next four as an integer,
// and the whole input as a text (UTF-8, and as UTF-16 units). Properties:
//  - FloatToText writes every double in one of its forms, at most 22 characters, and for a
//    finite value FloatToText(TextToFloat(FloatToText(x))) is FloatToText(x), the value read back
//    lying within the rounding to 15 digits;
//  - IntToText and TextToInt give back every integer;
//  - TextToFloat and TextToInt read a text as their grammar says, checked against a reading of
//    the grammar written here (the C library's strtod for the value), and give 0 for anything
//    else; TextToFloat never gives NaN or an infinity.
#include "FuzzCheck.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

namespace {

using namespace k802;
using namespace k802::fuzz;

constexpr std::size_t kLongestReal = 22; // "-1.23456789012345E-308"

void CheckFloatText(double x) {
    const std::u16string s = FloatToText(x);
    char16_t buf[kFloatTextMax];
    const char16_t* end = FloatToText(x, buf);
    Check(std::u16string_view(buf, static_cast<std::size_t>(end - buf)) == s,
          "the two forms of FloatToText differ");
    Check(s.size() <= kLongestReal, "FloatToText wrote a text longer than its format allows");
    CheckLine(IsRealText(s), "FloatToText wrote a text outside its format", s);
    if (std::isnan(x)) {
        Check(s == u"NAN", "NaN not written as NAN");
        return;
    }
    if (std::isinf(x)) {
        Check(s == (x > 0 ? u"INF" : u"-INF"), "an infinity not written as INF");
        return;
    }
    const double y = TextToFloat(s);
    CheckLine(FloatToText(y) == s, "a number written, read and written again changed", s);
    // Half a unit of the 15th digit, the first rounding to 18 digits and the reading back
    // together stay below 5.2e-15 of the value; a subnormal is read back to its nearest double.
    // The largest doubles, written as 1.79769313486231E308 rather than past the range, stay
    // within that too.
    const bool near = std::fabs(y - x) <= 5.2e-15 * std::fabs(x) + 5e-324;
    CheckLine(near && std::signbit(y) == (std::signbit(x) && x != 0),
              "a number read back outside its 15-digit rounding", s);
}

// The real grammar: blanks, a sign, digits with at most one full stop (at least one digit), an
// optional exponent of "e" or "E", a sign and digits, and nothing else. bare receives the number
// without blanks and sign, in ASCII.
bool IsRealGrammar(std::u16string_view s, std::string& bare, bool& negative) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    bare.clear();
    int digits = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (IsDigit(s[i])) {
            ++digits;
        } else if (s[i] == u'.' && !point) {
            point = true;
        } else {
            break;
        }
        bare += static_cast<char>(s[i]);
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        bare += 'e';
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) bare += static_cast<char>(s[i++]);
        int exponent = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i, ++exponent) bare += static_cast<char>(s[i]);
        if (exponent == 0) return false;
    }
    return i == s.size();
}

void CheckTextToFloat(const std::u16string& s) {
    const double v = TextToFloat(s);
    Check(std::isfinite(v), "TextToFloat gave NaN or an infinity");
    std::string bare;
    bool negative = false;
    if (!IsRealGrammar(s, bare, negative)) {
        CheckLine(v == 0, "TextToFloat read a number outside its grammar", s);
        return;
    }
    errno = 0;
    const double r = std::strtod(bare.c_str(), nullptr);
    const bool range = errno == ERANGE;
    const double want = negative ? -r : r;
    if (!range) {
        CheckLine(v == want, "TextToFloat read another value than the number's", s);
    } else if (std::isinf(r)) {
        // Beyond the largest double: unreadable, 0.
        CheckLine(v == 0, "TextToFloat read a number beyond the range as something", s);
    } else {
        // Below the smallest normal double: the value, or 0 when it rounds to nothing.
        CheckLine(v == want || v == 0, "TextToFloat read a tiny number as something else", s);
    }
    CheckFloatText(v);
}

// The integer grammar: blanks, one sign, then decimal digits within the range of a 32-bit
// integer, or after "$", "x", "X", "0x" or "0X" hexadecimal digits of at most eight significant
// digits, taken as a 32-bit pattern. Anything else is 0.
int IntByGrammar(std::u16string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == u' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
    const std::u16string_view rest = s.substr(i);
    std::u16string_view hex;
    bool isHex = true;
    if (!rest.empty() && (rest[0] == u'$' || rest[0] == u'x' || rest[0] == u'X'))
        hex = rest.substr(1);
    else if (rest.size() >= 2 && rest[0] == u'0' && (rest[1] == u'x' || rest[1] == u'X'))
        hex = rest.substr(2);
    else
        isHex = false;
    if (isHex) {
        if (hex.empty()) return 0;
        std::size_t first = 0;
        while (first < hex.size() && hex[first] == u'0') ++first;
        if (hex.size() - first > 8) return 0;
        std::uint32_t value = 0;
        for (char16_t c : hex) {
            int d = -1;
            if (c >= u'0' && c <= u'9') d = c - u'0';
            if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
            if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
            if (d < 0) return 0;
            value = value * 16 + static_cast<std::uint32_t>(d);
        }
        return static_cast<int>(negative ? 0u - value : value);
    }
    if (rest.empty()) return 0;
    long long value = 0;
    for (char16_t c : rest) {
        if (!IsDigit(c)) return 0;
        value = std::min(value * 10 + (c - u'0'), 1LL << 40);
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(value);
}

void CheckText(const std::u16string& s) {
    CheckTextToFloat(s);
    CheckLine(TextToInt(s) == IntByGrammar(s), "TextToInt read another value than its grammar", s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t bits[12] = {};
    std::memcpy(bits, data, std::min(size, sizeof bits));
    double x;
    std::memcpy(&x, bits, sizeof x);
    CheckFloatText(x);
    std::int32_t n;
    std::memcpy(&n, bits + 8, sizeof n);
    long long back = 0;
    const std::u16string nText = IntToText(n);
    Check(IsIntText(nText, back) && back == n && TextToInt(nText) == n,
          "an integer written and read back changed");

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckText(Utf8ToText(bytes));
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    CheckText(units);
    return 0;
}
