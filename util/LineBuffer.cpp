// The line buffer's blocks: where each line is placed, read back and dropped.

#include "util/LineBuffer.h"

#include "util/Unicode.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace k802 {

namespace {

// Blocks start small, so that a buffer of a few lines stays small, and double up to a size at
// which the space left unused at the end of a block is negligible.
constexpr std::size_t kFirstBlock = 8192;
constexpr std::size_t kLargestBlock = std::size_t{1} << 20; // 1 MB

} // namespace

TLineBuffer::TLineBuffer(const TLineBuffer& other) {
    for (std::size_t i = 0; i < other.Stored(); ++i) Set(i, other.Line(i));
    length_ = other.length_;
}

TLineBuffer& TLineBuffer::operator=(const TLineBuffer& other) {
    if (this != &other) {
        TLineBuffer copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TLineBuffer::TSpan TLineBuffer::Locate(std::size_t i) const {
    const auto after = std::upper_bound(
        blocks_.begin(), blocks_.end(), i,
        [](std::size_t line, const TBlock& block) { return line < block.firstLine; });
    const TBlock& block = *(after - 1);
    const bool wide = (ends_[i] & kWide) != 0;
    const std::size_t start = i == block.firstLine ? 0 : Start(ends_[i - 1] & kEnd, wide);
    return {block.bytes.get() + start, (ends_[i] & kEnd) - start, wide};
}

std::u16string TLineBuffer::operator[](std::size_t i) const {
    const TLineToWrite line = Line(i);
    if (line.Wide()) return std::u16string(line.Text());
    return std::u16string(line.Ascii().begin(), line.Ascii().end());
}

TLineToWrite TLineBuffer::Line(std::size_t i) const {
    if (i >= ends_.size()) return {};
    const TSpan span = Locate(i);
    if (!span.wide) return std::string_view(span.bytes, span.size);
    // The units were copied in by memcpy, which made them char16_t objects where they lie.
    return std::u16string_view(reinterpret_cast<const char16_t*>(span.bytes), span.size / 2);
}

std::size_t TLineBuffer::BlocksFor(std::size_t n) const {
    // Blocks are in the order of their first lines, and no two share one.
    return static_cast<std::size_t>(std::lower_bound(blocks_.begin(), blocks_.end(), n,
                                                     [](const TBlock& block, std::size_t line) {
                                                         return block.firstLine < line;
                                                     }) -
                                    blocks_.begin());
}

void TLineBuffer::Truncate(std::size_t n) noexcept {
    if (n >= ends_.size()) return;
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(BlocksFor(n)), blocks_.end());
    ends_.resize(n);
}

char* TLineBuffer::Place(std::size_t i, std::size_t size, bool wide) {
    if (size > kEnd) throw std::length_error("TLineBuffer: line too long");
    if (i >= std::numeric_limits<std::size_t>::max() / 2)
        throw std::length_error("TLineBuffer: too many lines");

    // What stays once the lines from i on are dropped.
    const std::size_t keep = std::min(i, ends_.size());
    const std::size_t keepBlocks = BlocksFor(keep);
    const std::size_t end = keepBlocks > 0 ? ends_[keep - 1] & kEnd : 0;
    const std::size_t fill = Start(end, wide);
    const std::size_t capacity = keepBlocks > 0 ? blocks_[keepBlocks - 1].capacity : 0;
    const std::size_t room = capacity > fill ? capacity - fill : 0;

    // Everything that can fail comes first, so that a failure changes nothing.
    if (ends_.capacity() < i + 1) ends_.reserve(std::max(i + 1, ends_.capacity() * 2));
    TBlock fresh;
    const bool newBlock = keepBlocks == 0 || size > room;
    if (newBlock) {
        const std::size_t previous = keepBlocks > 0 ? blocks_[keepBlocks - 1].capacity : 0;
        fresh.capacity = std::max(size, std::clamp(previous * 2, kFirstBlock, kLargestBlock));
        fresh.bytes.reset(new char[fresh.capacity]);
        fresh.firstLine = keep;
        if (blocks_.capacity() < keepBlocks + 1)
            blocks_.reserve(std::max(keepBlocks + 1, blocks_.capacity() * 2));
    }

    Truncate(keep);
    std::size_t at = fill;
    std::size_t skipped = end; // where the empty lines skipped over end
    if (newBlock) {
        blocks_.push_back(std::move(fresh)); // within the capacity reserved above
        at = skipped = 0;
    }
    ends_.insert(ends_.end(), i - keep, static_cast<std::uint32_t>(skipped));
    ends_.push_back(static_cast<std::uint32_t>(at + size) | (wide ? kWide : 0));
    length_ = std::max(length_, i + 1);
    return blocks_.back().bytes.get() + at;
}

void TLineBuffer::Set(std::size_t i, TLineToWrite line) {
    if (!line.Wide()) {
        const std::string_view ascii = line.Ascii();
        char* const out = Place(i, ascii.size(), false);
        if (!ascii.empty()) std::memcpy(out, ascii.data(), ascii.size());
        return;
    }
    const std::u16string_view s = line.Text();
    const bool wide = !IsAscii(s);
    const std::size_t size = wide ? s.size() * 2 : s.size();
    char* const out = Place(i, size, wide);
    if (wide)
        std::memcpy(out, s.data(), size);
    else
        std::transform(s.begin(), s.end(), out, [](char16_t c) { return static_cast<char>(c); });
}

void TLineBuffer::resize(std::size_t n) noexcept {
    Truncate(n);
    length_ = n;
}

void TLineBuffer::reserve(std::size_t n) noexcept {
    try {
        if (ends_.capacity() < n) ends_.reserve(n);
    } catch (...) {}
}

void TLineBuffer::clear() noexcept {
    std::vector<TBlock>().swap(blocks_);
    std::vector<std::uint32_t>().swap(ends_);
    length_ = 0;
}

} // namespace k802
