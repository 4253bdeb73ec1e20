// A text that its copies share: copying one costs a count, not the text. The font name in force
// is stamped into every text record read after it, and a name of 255 characters copied into a
// million records would cost half a gigabyte; shared, it is held once.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace k802 {

// Reads like a const std::u16string, to which it converts, and keeps value semantics: the text is
// never changed in place, so giving one copy another text (by assignment) never shows through
// another copy. The empty text holds nothing at all. Making a text from a string may throw
// std::bad_alloc; copying, moving and reading never throw. Copies may live on different threads.
// The count sits beside the text in a plain struct: a shared_ptr's control block is polymorphic,
// and the sanitizers' check of its dynamic type needs a free file handle, which a run with few
// handles left (ulimit -n) does not have.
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
    TSharedText(const TSharedText& other) noexcept : block_(other.block_) { Hold(); }
    TSharedText(TSharedText&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
    ~TSharedText() { Drop(); }

    TSharedText& operator=(const TSharedText& other) noexcept {
        TBlock* const old = block_;
        block_ = other.block_;
        Hold();
        Drop(old);
        return *this;
    }
    TSharedText& operator=(TSharedText&& other) noexcept {
        if (this != &other) {
            Drop();
            block_ = std::exchange(other.block_, nullptr);
        }
        return *this;
    }
    TSharedText& operator=(std::u16string text) {
        Assign(std::move(text));
        return *this;
    }
    TSharedText& operator=(const char16_t* text) { return *this = std::u16string(text); }
    TSharedText& operator=(std::u16string_view text) { return *this = std::u16string(text); }

    const std::u16string& str() const noexcept { return block_ ? block_->text : Empty(); }
    operator const std::u16string&() const noexcept { return str(); }
    operator std::u16string_view() const noexcept { return str(); }

    bool empty() const noexcept { return block_ == nullptr; }
    size_type size() const noexcept { return str().size(); }
    size_type length() const noexcept { return size(); }
    const char16_t* data() const noexcept { return str().data(); }
    const char16_t* c_str() const noexcept { return str().c_str(); }
    const_iterator begin() const noexcept { return str().begin(); }
    const_iterator end() const noexcept { return str().end(); }
    char16_t operator[](size_type i) const noexcept { return str()[i]; }

    // Whether both stand for the very same text object: a copy of the other, or both empty.
    bool SharesWith(const TSharedText& other) const noexcept { return block_ == other.block_; }

    friend bool operator==(const TSharedText& a, const TSharedText& b) noexcept {
        return a.block_ == b.block_ || a.str() == b.str();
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
    struct TBlock {
        std::atomic<std::size_t> refs;
        const std::u16string text;
    };

    // The new text is made before the old one is let go, so that running out of memory leaves
    // the text as it was.
    void Assign(std::u16string&& text) {
        TBlock* const made = text.empty() ? nullptr : new TBlock{{1}, std::move(text)};
        Drop();
        block_ = made;
    }
    void Hold() const noexcept {
        if (block_) block_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    void Drop() noexcept { Drop(std::exchange(block_, nullptr)); }
    static void Drop(TBlock* block) noexcept {
        if (block && block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete block;
    }
    static const std::u16string& Empty() noexcept {
        static const std::u16string empty;
        return empty;
    }

    TBlock* block_ = nullptr; // null for the empty text
};

} // namespace k802
