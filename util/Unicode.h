// UTF-8 and UTF-16 as the exchange, command and settings files carry them: decoders that write
// into a buffer the caller sized for the worst case, an encoder, and the surrogate and ASCII
// tests they share with the ANSI code page and the command buffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace k802 {

// What an ill-formed sequence decodes to.
inline constexpr char16_t kReplacementChar = 0xFFFD;

constexpr bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Every unit below U+0080.
inline bool IsAscii(std::u16string_view text) {
    char16_t any = 0;
    for (char16_t c : text) any |= c;
    return any < 0x80;
}

// Decode [p, end) into out, which has room for one unit per byte (UTF-8) or per two bytes plus
// one (UTF-16); return the end of what was written. An ill-formed sequence gives one U+FFFD.
char16_t* DecodeUtf8(const unsigned char* p, const unsigned char* end, char16_t* out);
char16_t* DecodeUtf16(const unsigned char* p, const unsigned char* end, bool bigEndian,
                      char16_t* out);

// Whether bytes are well-formed UTF-8 throughout: no sequence of them decodes to U+FFFD in
// DecodeUtf8 but the character's own.
bool IsUtf8(std::string_view bytes);

// Appends the UTF-8 form of text; a lone surrogate, the one unit UTF-8 cannot hold, becomes
// U+FFFD, and the first of them is returned (0 when there was none).
char32_t AppendUtf8(std::string& out, std::u16string_view text);

// Whole texts, for the front ends and tests; never throw (memory running out gives "").
std::u16string Utf8ToText(std::string_view bytes);
std::string TextToUtf8(std::u16string_view text);

// One character as a text (a lone surrogate, or a value beyond Unicode, as U+FFFD), and its name
// as U+ and at least four hexadecimal digits, for the messages that name it.
std::u16string CharacterText(char32_t c);
std::u16string CodePointName(char32_t c);

} // namespace k802
