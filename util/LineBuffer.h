// A list of text lines kept end to end in large blocks of characters, one 32-bit offset per line.
// The command writer holds a line per command until the file is written, over a million of them
// for a large drawing: as separate strings, the string objects and their heap blocks took more
// memory than the text itself, and one growing text would be copied every time it doubled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace k802 {

// Used like an array of texts: it has a length set by its user, and every line past the ones
// stored reads as empty. Lines are stored in order: storing line i drops the lines from i on, and
// lines skipped over are stored empty. A line never straddles two blocks, so each one is handed
// out as a single view, valid until the buffer is next changed.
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
    std::u16string_view operator[](std::size_t i) const;

    // Stores s as line i, lengthening the buffer to i + 1 if it is shorter. Throws
    // std::bad_alloc or std::length_error, leaving the buffer as it was.
    void Set(std::size_t i, std::u16string_view s);

    // Sets the length; lines from n on are dropped. Never throws.
    void resize(std::size_t n) noexcept;
    // Room for n lines' offsets, so that the offsets of a large batch are not moved as they grow;
    // a failure is ignored, the offsets then grow as usual.
    void reserve(std::size_t n) noexcept;
    // Length 0 and every block handed back.
    void clear() noexcept;

private:
    struct TBlock {
        std::unique_ptr<char16_t[]> chars;
        std::size_t capacity = 0;
        std::size_t firstLine = 0; // every block holds at least this line
    };

    // The number of blocks that hold one of the first n lines.
    std::size_t BlocksFor(std::size_t n) const;
    void Truncate(std::size_t n) noexcept;

    std::vector<TBlock> blocks_;
    std::vector<std::uint32_t> ends_; // end of each stored line within its block
    std::size_t length_ = 0;
};

} // namespace k802
