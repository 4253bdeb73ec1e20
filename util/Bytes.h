// Bytes eight at a time: the word tests that the scanners of lines, tokens and ASCII runs share.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace k802 {

// One in the lowest bit of every byte of a word, and the highest bit of every byte.
inline constexpr std::uint64_t kLowBits = 0x0101010101010101u;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// The eight bytes at p as one word, the first byte in memory as its lowest byte on a
// little-endian machine.
inline std::uint64_t LoadWord(const void* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The high bit of every byte of word below n (n at most 0x80). The lowest marked byte is the
// lowest byte below n; a byte above it may be marked falsely by the borrow, a byte below it never.
constexpr std::uint64_t BytesBelow(std::uint64_t word, unsigned n) {
    return (word - kLowBits * n) & ~word & kHighBits;
}

// Whether some byte of word is below n (n at most 0x80); exact, false marks need a true one.
constexpr bool HasByteBelow(std::uint64_t word, unsigned n) {
    return BytesBelow(word, n) != 0;
}

// The same marks as BytesBelow for the bytes of word equal to b.
constexpr std::uint64_t BytesEqual(std::uint64_t word, unsigned char b) {
    return BytesBelow(word ^ (kLowBits * b), 1);
}

// The place in memory of the lowest marked byte of a mask from BytesBelow or BytesEqual (not 0),
// on a little-endian machine.
constexpr int FirstMarked(std::uint64_t mask) {
    return std::countr_zero(mask & kHighBits) >> 3;
}

// Whether some byte of word is 0x80 or above.
constexpr bool HasNonAscii(std::uint64_t word) {
    return (word & kHighBits) != 0;
}

// Whether every byte of bytes is below 0x80.
inline bool AllAscii(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    std::uint64_t any = 0;
    for (; end - p >= 8; p += 8) any |= LoadWord(p);
    for (; p != end; ++p) any |= static_cast<unsigned char>(*p);
    return !HasNonAscii(any);
}

// Whether b ends a line (CR, LF) or the text (NUL).
constexpr bool IsBreakByte(unsigned char b) {
    return b == '\r' || b == '\n' || b == 0;
}

// The first CR, LF or NUL byte in [p, end), or end.
inline const unsigned char* FindBreakByte(const unsigned char* p, const unsigned char* end) {
    for (;;) {
        // Eight bytes at a time while none of them is below 0x0E, then the eight that hold one.
        while (end - p >= 8 && !HasByteBelow(LoadWord(p), 0x0E)) p += 8;
        const unsigned char* const stop = end - p >= 8 ? p + 8 : end;
        for (; p != stop; ++p)
            if (IsBreakByte(*p)) return p;
        if (p == end) return end;
    }
}

// Widens the ASCII bytes at p into out as long as a whole word of eight is ASCII, and returns
// where it stopped (out moves on as far): most of a drawing's text is ASCII.
inline const unsigned char* WidenAsciiWords(const unsigned char* p, const unsigned char* end,
                                            char16_t*& out) {
    while (end - p >= 8 && !HasNonAscii(LoadWord(p))) {
        for (int i = 0; i < 8; ++i) out[i] = p[i];
        p += 8;
        out += 8;
    }
    return p;
}

} // namespace k802
