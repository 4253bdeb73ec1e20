// A text that its copies share: copying one costs a count, not the text. The font name in force
// is stamped into every text record read after it, and a name of 255 characters copied into a
// million records would cost half a gigabyte; shared, it is held once.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace k802 {

// Reads like a const std::u16string, to which it converts, and keeps value semantics: the text is
// never changed in place, so giving one copy another text (by assignment) never shows through
// another copy. The empty text holds nothing at all. Making a text from a string may throw
// std::bad_alloc; copying, moving and reading never throw.
class TSharedText {
public:
    using value_type = char16_t;
    using size_type = std::size_t;
    using const_iterator = std::u16string::const_iterator;
    using iterator = const_iterator;

    TSharedText() noexcept = default;
    TSharedText(std::u16string text) { Assign(std::move(text)); }
    TSharedText(const char16_t* text) { Assign(std::u16string(text)); }
    TSharedText(std::u16string_view text) { Assign(std::u16string(text)); }

    TSharedText& operator=(std::u16string text) {
        Assign(std::move(text));
        return *this;
    }
    TSharedText& operator=(const char16_t* text) { return *this = std::u16string(text); }
    TSharedText& operator=(std::u16string_view text) { return *this = std::u16string(text); }

    const std::u16string& str() const noexcept { return text_ ? *text_ : Empty(); }
    operator const std::u16string&() const noexcept { return str(); }
    operator std::u16string_view() const noexcept { return str(); }

    bool empty() const noexcept { return !text_; }
    size_type size() const noexcept { return str().size(); }
    size_type length() const noexcept { return size(); }
    const char16_t* data() const noexcept { return str().data(); }
    const char16_t* c_str() const noexcept { return str().c_str(); }
    const_iterator begin() const noexcept { return str().begin(); }
    const_iterator end() const noexcept { return str().end(); }
    char16_t operator[](size_type i) const noexcept { return str()[i]; }

    // Whether both stand for the very same text object: a copy of the other, or both empty.
    bool SharesWith(const TSharedText& other) const noexcept { return text_ == other.text_; }

    friend bool operator==(const TSharedText& a, const TSharedText& b) noexcept {
        return a.text_ == b.text_ || a.str() == b.str();
    }
    friend bool operator==(const TSharedText& a, std::u16string_view b) noexcept {
        return std::u16string_view(a.str()) == b;
    }
    friend bool operator==(const TSharedText& a, const std::u16string& b) noexcept {
        return a.str() == b;
    }
    friend bool operator==(const TSharedText& a, const char16_t* b) noexcept {
        return std::u16string_view(a.str()) == b;
    }

private:
    void Assign(std::u16string&& text) {
        if (text.empty())
            text_.reset();
        else
            text_ = std::make_shared<const std::u16string>(std::move(text));
    }
    static const std::u16string& Empty() noexcept {
        static const std::u16string empty;
        return empty;
    }

    std::shared_ptr<const std::u16string> text_; // null for the empty text
};

} // namespace k802
