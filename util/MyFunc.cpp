// The helpers of MyFunc.h other than the number texts (NumberRead.cpp, NumberWrite.cpp): Booleans,
// rounding, text slicing and character classes.
#include "util/MyFunc.h"

#include "util/PowersOfTen.h"

#include <cmath>
#include <string>

namespace k802 {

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

double RoundDigits(int n, int mode, double x) {
    const double f = n >= 1 && n <= 14 ? PowerOf10(n) : 1.0;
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
