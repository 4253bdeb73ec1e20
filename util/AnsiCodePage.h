// The system's ANSI code page (CP932 off Windows, where iconv stands in for it): decoding through
// a table built once from the platform's own converter, and encoding with "?" for a character
// the code page cannot hold.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace k802 {

// The ANSI code page as a table built once from the platform's own converter, so that decoding a
// large file costs a lookup per character instead of a converter call per run of characters.
struct TAnsiTable {
    bool utf8 = false;          // Windows set to the UTF-8 code page: decode as UTF-8
    bool viaSystem = false;     // a code page this table cannot describe: ask the system
    bool asciiIdentity = false; // bytes below 0x80 stand for themselves
    std::array<char16_t, 256> single{};
    std::array<bool, 256> lead{};
    std::array<bool, 256> trail{};    // second bytes that belong to a double-byte character
    std::unique_ptr<char16_t[]> pair; // [lead << 8 | trail], U+FFFD when unmapped
};

// The table of this system's code page, built on first use.
const TAnsiTable& AnsiTable();

// Decodes [p, end) into out, which has room for one unit per byte; returns the end written. A
// lead byte without a usable second byte gives U+FFFD and the next byte is read on its own.
char16_t* DecodeAnsiTable(const TAnsiTable& t, const unsigned char* p, const unsigned char* end,
                          char16_t* out);
// Appends the decoded bytes to out (which keeps what it held).
void DecodeAnsi(std::string_view bytes, std::u16string& out);
// The text in the code page; a character it cannot hold becomes "?" (one for a surrogate pair).
std::string EncodeAnsi(std::u16string_view text);

// Whole texts, for the front ends and tests; never throw (memory running out gives "").
std::u16string AnsiToText(std::string_view bytes);
std::string TextToAnsi(std::u16string_view text);

} // namespace k802
