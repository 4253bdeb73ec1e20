// A list of text lines kept end to end in large blocks of bytes, one 32-bit offset per line.
// The command writer holds a line per command until the file is written, over a million of them
// for a large drawing: as separate strings, the string objects and their heap blocks took more
// memory than the text itself, and one growing text would be copied every time it doubled.
// Nearly every command line is ASCII, so such a line takes one byte per character; a line with
// any other character keeps its UTF-16 units, two bytes each, and a flag in its offset says so.
#pragma once

#include "util/LineToWrite.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace k802 {

// Used like an array of texts: it has a length set by its user, and every line past the ones
// stored reads as empty. Lines are stored in order: storing line i drops the lines from i on, and
// lines skipped over are stored empty. A line never straddles two blocks.
class TLineBuffer {
public:
    TLineBuffer() = default;
    TLineBuffer(TLineBuffer&&) noexcept = default;
    TLineBuffer& operator=(TLineBuffer&&) noexcept = default;
    TLineBuffer(const TLineBuffer& other);
    TLineBuffer& operator=(const TLineBuffer& other);

    std::size_t size() const { return length_; }
    bool empty() const { return length_ == 0; }
    std::size_t Stored() const { return ends_.size(); } // lines 0 .. Stored() - 1 are held

    // Line i; empty past the stored lines.
    std::u16string operator[](std::size_t i) const;

    // Line i as it is held, valid until the buffer is next changed: ASCII bytes whenever every
    // character of it is ASCII (an empty line and one past the stored lines included), so that a
    // writer can copy them out as they are, else its UTF-16 units.
    TLineToWrite Line(std::size_t i) const;

    // Stores line as line i, lengthening the buffer to i + 1 if it is shorter; a wide line whose
    // characters are all ASCII is held as bytes. Throws std::bad_alloc or std::length_error,
    // leaving the buffer as it was.
    void Set(std::size_t i, TLineToWrite line);

    // Sets the length; lines from n on are dropped. Never throws.
    void resize(std::size_t n) noexcept;
    // Room for n lines' offsets, so that the offsets of a large batch are not moved as they grow;
    // a failure is ignored, the offsets then grow as usual.
    void reserve(std::size_t n) noexcept;
    // Length 0 and every block handed back.
    void clear() noexcept;

private:
    struct TBlock {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
        std::size_t firstLine = 0; // every block holds at least this line
    };
    // Where a stored line lies. A line of UTF-16 units starts on an even offset, so that its
    // units can be read where they lie.
    struct TSpan {
        const char* bytes;
        std::size_t size; // in bytes
        bool wide;        // UTF-16 units rather than ASCII bytes
    };

    // The top bit of an end marks a line held as UTF-16; the rest is the end within its block.
    static constexpr std::uint32_t kWide = std::uint32_t{1} << 31;
    static constexpr std::uint32_t kEnd = kWide - 1;

    // Where a line starts after a line ending at end.
    static std::size_t Start(std::size_t end, bool wide) {
        return wide ? (end + 1) & ~std::size_t{1} : end;
    }
    TSpan Locate(std::size_t i) const; // i < Stored()
    // Makes room for line i of size bytes and records it; the caller copies the bytes in.
    char* Place(std::size_t i, std::size_t size, bool wide);
    // The number of blocks that hold one of the first n lines.
    std::size_t BlocksFor(std::size_t n) const;
    void Truncate(std::size_t n) noexcept;

    std::vector<TBlock> blocks_;
    std::vector<std::uint32_t> ends_; // end of each stored line within its block, and its flag
    std::size_t length_ = 0;
};

} // namespace k802
