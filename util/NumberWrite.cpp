// FloatToText and IntToText: the number texts of the command and settings files, exact and
// without the user's locale.
#include "util/NumberWrite.h"

#include "util/MyFunc.h"
#include "util/PowersOfTen.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace k802 {

std::u16string IntToText(int value) {
    char buf[16];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::u16string(buf, result.ptr);
}

// Two digits at a time: the divisions are the slow part.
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

TDigits RoundedDigits(double a) {
    char sci[32];
    const auto sciEnd =
        std::to_chars(sci, sci + sizeof sci, a, std::chars_format::scientific, 17).ptr;
    // sci is "d.ddddddddddddddddde-ddd": digit 1 at [0], digits 2..18 at [2..18].
    std::uint64_t n = static_cast<std::uint64_t>(sci[0] - '0');
    for (int i = 2; i < 16; ++i) n = n * 10 + static_cast<std::uint64_t>(sci[i] - '0');
    int exp10 = 0;
    for (const char* c = sci + 21; c != sciEnd; ++c) exp10 = exp10 * 10 + (*c - '0');
    if (sci[20] == '-') exp10 = -exp10;
    int e = exp10 + 1;
    if (sci[16] >= '5' && ++n == 1000000000000000) {
        n = 100000000000000;
        ++e;
    }
    // The largest doubles round up to 1.79769313486232E308, beyond the largest double, which a
    // reader's strtod overflows: they are written as the largest 15-digit value within range.
    if (e == 309 && n > kLargestDigits) n = kLargestDigits;
    return {n, e};
}

// Scaled by 10^k so that its 15 digits are the integer part, a becomes F = a * 10^k, and the
// general route gives the integer n with n - 0.5005 <= F < n + 0.4995: the rounding to 18 digits
// moves F by at most 0.0005 before halves go up. With 10^k exact, t = F rounded to a double lies
// within half an ulp of F, 2^-7 to 2^-4 as t goes from 2^46 to 2^50; so t nearer to n than 0.4995
// less that half ulp gives n by both routes. Where the compiler fuses the multiplication into the
// addition or the subtraction below, the same bounds hold. This fails for a value whose digits 16
// to 18 lie near 500 (one random 17-digit coordinate in twelve) or beside a power of ten, and
// outside 1E-8..1E37; a value read from 15 digits has F within 0.17 of an integer.
TDigits ShortDigits(double a) {
    static constexpr double kHalfUlp[] = {0x1p-7, 0x1p-6, 0x1p-5, 0x1p-4}; // from 2^46 to 2^50
    constexpr std::int64_t kLow = 100000000000000, kHigh = 1000000000000000;
    std::uint64_t bits;
    std::memcpy(&bits, &a, sizeof bits);
    const int e2 = static_cast<int>(bits >> 52) - 1023; // 2^e2 <= a < 2^(e2 + 1)
    // floor(e2 * log10(2)) + 1: the decade of a or the one below it.
    int e10 = ((e2 * 78913) >> 18) + 1;
    if (e10 < kLowestPowerOf10 || e10 > kHighestPowerOf10) return {};
    // Decades by the nearest doubles to their powers of ten: a guess one decade off, beside a
    // power that no double holds, only gives an n out of range, caught below.
    e10 += a >= PowerOf10(e10) ? 1 : 0;
    // |k| <= 22: the power is exact.
    const int k = 15 - e10;
    const double t = k >= 0 ? a * PowerOf10(k) : a / PowerOf10(-k);
    const auto n = static_cast<std::int64_t>(t + 0.5);
    if (n < kLow || n > kHigh) return {};
    std::memcpy(&bits, &t, sizeof bits); // t lies in [2^46, 2^50) now
    const double reach = 0.4995 - kHalfUlp[(bits >> 52) - (1023 + 46)];
    const double off = t - static_cast<double>(n);
    // n = 10^15 is "1" in the next decade either way. n = 10^14 from below would be a value in
    // the decade under it, where 15 digits are finer: that one goes the general route.
    if (!(off < reach && off > -reach) || (n == kLow && off < 0)) return {};
    if (n == kHigh) return {static_cast<std::uint64_t>(kLow), e10 + 1};
    return {static_cast<std::uint64_t>(n), e10};
}

template <class Char>
void Put15(std::uint64_t n, Char* out) {
    PutDigits(static_cast<std::uint32_t>(n / 100000000), 7, out);
    PutDigits(static_cast<std::uint32_t>(n % 100000000), 8, out + 7);
}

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

template void PutDigits(std::uint32_t, int, char*);
template void PutDigits(std::uint32_t, int, char16_t*);
template void Put15(std::uint64_t, char*);
template void Put15(std::uint64_t, char16_t*);

namespace {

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

    TDigits d = ShortDigits(std::fabs(value));
    if (d.digits == 0) d = RoundedDigits(std::fabs(value));
    const std::uint64_t n = d.digits;   // the digits d1...d15
    const int e = d.e;                  // |value| = 0.d1...d15 * 10^e
    const int k = SignificantDigits(n); // d_k is the last digit that is not 0

    // All 15 digits are written, zeros and all, and the end set after d_k: at most
    // kFloatTextLongest units.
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

} // namespace k802
