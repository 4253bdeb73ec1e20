// Text and number helpers. Their text forms are part of the exchange, command and settings files,
// so they are exact and never depend on the user's locale. None of them throws.
#pragma once

#include "util/PlaneGeometry.h" // PointDistance

#include <string>
#include <string_view>

namespace k802 {

// True for "T", "TR", "TRU", "TRUE" in any case, "1", "１", "○", "ON" in any case, "真", "正".
// Blanks are not trimmed.
bool TextToBool(const std::u16string& text);
// "1" or "0".
std::u16string BoolToText(bool value);

// Decimal (-2147483648..2147483647) or hexadecimal after "$", "x", "X", "0x" or "0X" (at most
// eight significant digits, taken as a signed 32-bit value), after optional leading blanks and
// one sign. Anything else, a trailing blank included, gives 0.
int TextToInt(std::u16string_view text);
// The same for ASCII bytes.
int TextToInt(std::string_view text);
std::u16string IntToText(int value);

// Reads a real as the host writes it: blanks, an optional sign, digits with at most one full
// stop, an optional exponent, then nothing. Any other text gives 0 rather than an error, because
// every caller treats an unreadable number as zero; so does a number beyond the range of a
// double. The user's locale is never consulted.
double TextToFloat(std::u16string_view text);
// The same for ASCII bytes.
double TextToFloat(std::string_view text);
// TextToInt and TextToFloat that also say whether the text was a number in full: ok is false
// where they give 0 for want of one (the empty text, a number beyond the range, a trailing
// blank), for a reader that must not pass a made-up 0 off as what a file says. Returned in
// registers, as the reader calls them for every number of a file.
template <class T>
struct TNumberRead {
    T value = 0;
    bool ok = false;
};
TNumberRead<int> TryTextToInt(std::u16string_view text);
TNumberRead<int> TryTextToInt(std::string_view text);
TNumberRead<double> TryTextToFloat(std::u16string_view text);
TNumberRead<double> TryTextToFloat(std::string_view text);
// 15 significant digits (halves away from zero after a first rounding to 18), fixed notation for
// magnitudes from 0.0001 below 1E15, else scientific ("1E-5", "1.5E300"); "0" for both zeros,
// "INF", "-INF", "NAN". The largest doubles, which 15 digits would round past the range, are
// written as the largest 15-digit value within it, 1.79769313486231E308, so that the text
// reads back as a number.
std::u16string FloatToText(double value);
// The same text written to out, which has room for kFloatTextMax units; returns its end. Units
// past the end, within those kFloatTextMax, may have been overwritten. For callers composing
// many numbers into a line of their own, without a text allocated per number.
constexpr int kFloatTextMax = 32;
// The longest text FloatToText writes: 22 units, as "-1.23456789012345E-308".
constexpr int kFloatTextLongest = 22;
char16_t* FloatToText(double value, char16_t* out);
// The same in ASCII bytes, for a caller composing bytes.
char* FloatToText(double value, char* out);

// x cut (mode 0), raised (mode 1) or rounded half up (other modes) to n decimals, n from 1 to 14;
// any other n works to whole units.
double RoundDigits(int n, int mode, double x);

// Text slicing counts UTF-16 code units from 0.
int TextLength(const std::u16string& s);
// The one unit at index i; the empty text when i is outside s.
std::u16string CharAt(const std::u16string& s, int i);
// Index of the first occurrence of t in s; -1 when absent or when either text is empty.
int TextPos(const std::u16string& t, const std::u16string& s);
// s from index i to its end: all of s for i < 0, empty for i beyond the end.
std::u16string TextFrom(const std::u16string& s, int i);
// Up to n units from index i (from 0 for i < 0); empty for n <= 0 or i beyond the end.
std::u16string TextMid(const std::u16string& s, int i, int n);
// s without blanks, ideographic spaces and control characters below U+0020.
std::u16string RemoveBlanks(const std::u16string& s);

// Printable ASCII or half-width katakana, comparing s as a whole text.
bool IsHankaku(const std::u16string& s);
// 1 for a high surrogate first unit, 2 for a low one, 0 otherwise (also for the empty text).
int SurrogateKind(const std::u16string& s);

// r + g * 256 + b * 65536, unmasked: the RGB value of the colour codes. Unsigned arithmetic, so
// that out-of-range components wrap instead of overflowing.
constexpr int MakeRGB(int r, int g, int b) {
    return static_cast<int>(static_cast<unsigned>(r) + static_cast<unsigned>(g) * 256u +
                            static_cast<unsigned>(b) * 65536u);
}

} // namespace k802
