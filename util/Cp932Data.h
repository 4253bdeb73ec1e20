// CP932 as iconv has it, built into the program off Windows so that no run depends on a converter
// being there (iconv_open fails when file handles run out). Made by util/gen/MakeCp932Data.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace k802 {

// What each byte decodes to on its own: U+FFFD for a lead byte and for a byte that is no
// character.
extern const char16_t kCp932Single[256];
// The lead bytes, as first and last of each range.
extern const std::uint8_t kCp932LeadRanges[];
extern const std::size_t kCp932LeadRangeCount;

// The double-byte codes that decode, in ascending order: count consecutive codes from code on,
// which decode to unit, unit + 1, ... or, where unit is 0, to the next count units of
// kCp932Listed. A code in no span decodes to nothing.
struct TCp932Span {
    std::uint16_t code, count, unit;
};
extern const TCp932Span kCp932Spans[];
extern const std::size_t kCp932SpanCount;
extern const char16_t kCp932Listed[];
extern const std::size_t kCp932ListedCount;

// The encoder writes each character as the lowest code that decodes to it, except the characters
// here, as pairs of character and code (0xFFFF: not written at all): among duplicated codes it
// picks as Windows does, and it writes a few characters that no code decodes to.
extern const std::uint16_t kCp932EncoderChoice[];
extern const std::size_t kCp932EncoderChoiceCount;

} // namespace k802
