// TextToInt, TextToFloat and FloatToText as they were before their fast paths, kept so that the
// tests compare the new code with them value for value and bench_util times both in one run.
// Only a change of the rules reaches them (the largest doubles' text, since written within the
// range and no longer read as the largest double); nothing in the tool calls them.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace k802::reference {

// The bits of a double, so that tests compare values exactly (signed zeros included).
inline std::uint64_t Bits(double x) {
    // Copying the object representation keeps -0.0 and 0.0 apart as different bit patterns.
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

inline bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

inline int HexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// Reads an optionally signed decimal or hex integer after leading blanks. A stray character, an
// empty number or a value out of range yields 0 instead of an error.
inline int TextToInt(std::u16string_view text) {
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
    // Hex is marked by a leading $, x or X, or by 0x, so "-$10" reads as -16.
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
            // Checking before the multiply keeps the value within 32 bits: "$FFFFFFFF" reads as -1
            // and a ninth significant digit gives 0. Leading zeros cost nothing.
            if (digit < 0 || value > 0x0FFFFFFFu) return 0;
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        // The minus is applied in unsigned arithmetic before the conversion, so "-$FFFFFFFF" comes
        // out as 1.
        return static_cast<int>(negative ? 0u - value : value);
    }

    if (p == end) return 0;
    // The negative limit is one larger, so "-2147483648" reads as INT_MIN while "2147483648" gives
    // 0.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (; p != end; ++p) {
        if (!IsDigit(*p)) return 0;
        value = value * 10 + (*p - u'0');
        if (value > limit) return 0;
    }
    return static_cast<int>(negative ? -value : value);
}

// Copies digits, an optional fraction and an exponent as ASCII for from_chars. The sign is kept
// aside and applied last, so "-0" gives negative zero.
inline double TextToFloat(std::u16string_view text) {
    const char16_t* p = text.data();
    const char16_t* const end = p + text.size();
    while (p != end && *p == u' ') ++p;
    bool negative = false;
    if (p != end && (*p == u'+' || *p == u'-')) {
        negative = *p == u'-';
        ++p;
    }

    char small[64];
    std::string large;
    char* buf = small;
    // Each character written consumes one input character, so a buffer of the remaining length is
    // never overrun.
    if (static_cast<std::size_t>(end - p) > sizeof small) {
        large.resize(static_cast<std::size_t>(end - p));
        buf = large.data();
    }
    char* out = buf;
    bool anyDigit = false;
    for (; p != end && IsDigit(*p); ++p) {
        *out++ = static_cast<char>(*p);
        anyDigit = true;
    }
    if (p != end && *p == u'.') {
        *out++ = '.';
        for (++p; p != end && IsDigit(*p); ++p) {
            *out++ = static_cast<char>(*p);
            anyDigit = true;
        }
    }
    // With no digit on either side of the point, as in "." or "e5", the result is 0.
    if (!anyDigit) return 0;
    if (p != end && (*p == u'e' || *p == u'E')) {
        *out++ = 'e';
        ++p;
        if (p != end && (*p == u'+' || *p == u'-')) *out++ = static_cast<char>(*p++);
        if (p == end || !IsDigit(*p)) return 0;
        for (; p != end && IsDigit(*p); ++p) *out++ = static_cast<char>(*p);
    }
    // Anything left over, a trailing blank included, makes the whole text 0.
    if (p != end) return 0;

    double value = 0;
    const auto result = std::from_chars(buf, out, value, std::chars_format::general);
    // A value that from_chars reports as out of range, such as "1e400", also gives 0.
    if (result.ec != std::errc() || result.ptr != out) return 0;
    return negative ? -value : value;
}

inline char16_t* FloatToText(double value, char16_t* out) {
    const auto put = [&out](std::u16string_view text) {
        for (char16_t c : text) *out++ = c;
        return out;
    };
    if (std::isnan(value)) return put(u"NAN");
    if (std::isinf(value)) return put(value < 0 ? u"-INF" : u"INF");
    if (value == 0) return put(u"0");

    // With 17 digits after the point, the exponent sign lands at index 20 and its digits from 21.
    // The 15 digits kept skip the point at index 1.
    char sci[32];
    const auto sciEnd =
        std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, 17)
            .ptr;
    char digits[15];
    digits[0] = sci[0];
    for (int i = 1; i < 15; ++i) digits[i] = sci[i + 1];
    int exp10 = 0;
    for (const char* c = sci + 21; c != sciEnd; ++c) exp10 = exp10 * 10 + (*c - '0');
    if (sci[20] == '-') exp10 = -exp10;
    // Rounds half up on the 16th significant digit alone. A carry through fifteen nines leaves 1
    // followed by zeros and raises the exponent by one.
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
    // At this exponent the largest double rounds to 179769313486232. Clamping keeps the text
    // within the range of a double.
    if (exp10 == 308 && std::string_view(digits, 15) > "179769313486231")
        std::memcpy(digits, "179769313486231", 15);
    int k = 15;
    while (digits[k - 1] == '0') --k;
    const int e = exp10 + 1;

    char16_t* o = out;
    if (value < 0) *o++ = u'-';
    // e counts the digits before the point. Scientific form starts at 1e15 and below 1e-4: 1e15
    // gives "1E15", 0.00012 gives "0.00012", 0.00001 gives "1E-5".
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

inline std::u16string FloatToText(double value) {
    char16_t out[32];
    return std::u16string(out, FloatToText(value, out));
}

} // namespace k802::reference
