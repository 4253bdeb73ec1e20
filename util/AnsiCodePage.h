// The system's ANSI code page (CP932 off Windows, built into the program): decoding and encoding
// through tables, with "?" for a character the code page cannot hold and the first such character
// reported to the caller.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace k802 {

// The ANSI code page as a table, so that decoding a large file costs a lookup per character
// instead of a converter call per run of characters. Windows builds it once from its own
// converter; elsewhere it is CP932 as iconv decodes it, from data built into the program, so that
// no run depends on a converter being available.
struct TAnsiTable {
    bool utf8 = false;          // Windows set to the UTF-8 code page: decode as UTF-8
    bool viaSystem = false;     // a code page this table cannot describe: ask the system
    bool asciiIdentity = false; // bytes below 0x80 stand for themselves
    std::array<char16_t, 256> single{};
    std::array<bool, 256> lead{};
    std::array<bool, 256> trail{};    // second bytes that belong to a double-byte character
    std::unique_ptr<char16_t[]> pair; // [lead << 8 | trail], U+FFFD when unmapped
};

// The table of this system's code page, built on first use (off Windows: no converter is
// consulted, and it costs well under a millisecond).
const TAnsiTable& AnsiTable();

// Decodes [p, end) into out, which has room for one unit per byte; returns the end written. A
// lead byte without a usable second byte gives U+FFFD and the next byte is read on its own.
char16_t* DecodeAnsiTable(const TAnsiTable& t, const unsigned char* p, const unsigned char* end,
                          char16_t* out);
// Appends the decoded bytes to out (which keeps what it held).
void DecodeAnsi(std::string_view bytes, std::u16string& out);
// Appends the text in the code page to out. A character it cannot hold is written as "?" (one for
// a surrogate pair), and the first of them is returned as a code point: a surrogate pair as the
// one character beyond U+FFFF it stands for, a lone surrogate as its own value; 0 when every
// character was written as itself. No code page here holds a character beyond U+FFFF. Where
// Windows runs on the UTF-8 code page, the text goes out as UTF-8 and only a lone surrogate is
// refused (written as U+FFFD).
char32_t AppendAnsi(std::string& out, std::u16string_view text);
// The same as a string of its own; unencodable, when given, receives what AppendAnsi returns.
std::string EncodeAnsi(std::u16string_view text, char32_t* unencodable = nullptr);

// Whole texts, for the front ends and tests; never throw (memory running out gives "", and
// unencodable 0).
std::u16string AnsiToText(std::string_view bytes);
std::string TextToAnsi(std::u16string_view text, char32_t* unencodable = nullptr);

} // namespace k802
