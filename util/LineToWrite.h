// A line of text as the command writer passes it on: its bytes, one per character, while every
// character is ASCII (nearly every command line), else its UTF-16 units. The line composer, the
// line buffer and the file writer all hand lines over as this, so that an ASCII line is never
// widened on its way to the file.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>

namespace k802 {

// A view: the characters belong to whoever made it and must outlive it.
class TLineToWrite {
public:
    constexpr TLineToWrite() noexcept = default;
    // Bytes the caller knows to be ASCII.
    constexpr TLineToWrite(std::string_view ascii) noexcept
        : data_(ascii.data()), size_(ascii.size()) {}
    // Any text; it may be ASCII all the same.
    constexpr TLineToWrite(std::u16string_view text) noexcept
        : data_(text.data()), size_(text.size() | kWide) {}
    // Literals and strings of either kind, which reach the views above only through a second
    // conversion.
    template <class T>
    requires std::is_convertible_v<const T&, std::string_view>
    constexpr TLineToWrite(const T& ascii) noexcept : TLineToWrite(std::string_view(ascii)) {}
    template <class T>
    requires std::is_convertible_v<const T&, std::u16string_view>
    constexpr TLineToWrite(const T& text) noexcept : TLineToWrite(std::u16string_view(text)) {}

    constexpr bool Wide() const noexcept { return (size_ & kWide) != 0; }
    // The bytes of a line that is not Wide.
    std::string_view Ascii() const noexcept {
        return {static_cast<const char*>(data_), size_ & ~kWide};
    }
    // The units of a line that is Wide.
    std::u16string_view Text() const noexcept {
        return {static_cast<const char16_t*>(data_), size_ & ~kWide};
    }

private:
    // The top bit of the size marks UTF-16 units, which no view can have that many of: two
    // words, passed in registers.
    static constexpr std::size_t kWide = ~(~std::size_t{0} >> 1);

    const void* data_ = "";
    std::size_t size_ = 0;
};

} // namespace k802
