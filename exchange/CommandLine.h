// One command line as it is composed (ASCII bytes, or UTF-16 once a character needs it) with the
// texts of the numbers met last, and the step that stores a finished line in the command buffer or
// streams it to the command file.
#pragma once

#include "exchange/JwwGaibu.h"

#include "util/LineBuffer.h"
#include "util/LineToWrite.h"
#include "util/MyFunc.h"
#include "util/TextFile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace k802::command {

// The text of a number, as FloatToText writes it. A drawing's lines share their end points and its
// objects their sizes, so the same numbers come again and again: the texts of the numbers met
// last are kept, one per slot chosen by the number's bits, and a repeated number costs a copy.
struct TRealSlot {
    std::uint64_t bits;
    std::uint8_t size; // 0: empty
    char text[kFloatTextLongest];
};

inline const TRealSlot& RealText(double v) {
    thread_local std::array<TRealSlot, 4096> slots{};
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    TRealSlot& slot = slots[(bits ^ bits >> 29 ^ bits >> 47) & (slots.size() - 1)];
    if (slot.size == 0 || slot.bits != bits) {
        char digits[kFloatTextMax];
        const auto n = static_cast<std::uint8_t>(FloatToText(v, digits) - digits);
        std::memcpy(slot.text, digits, n);
        slot.bits = bits;
        slot.size = n;
    }
    return slot;
}

// One command line being composed: as ASCII bytes while every character is ASCII, which is every
// line but a text's with characters of its own, and as UTF-16 from the first other character on.
// It stays in a buffer on the stack while it fits; only long texts spill.
class TComposer {
public:
    TComposer() = default;
    explicit TComposer(std::string_view keyword) { Add(keyword); }
    // A keyword written in the code: copied as a whole.
    template <size_t N>
    explicit TComposer(const char (&keyword)[N]) {
        static_assert(N - 1 <= kSmall);
        std::memcpy(small_, keyword, N - 1);
        n_ = N - 1;
    }
    TComposer(const TComposer&) = delete;
    TComposer& operator=(const TComposer&) = delete;

    // ASCII only.
    void Add(std::string_view ascii) {
        if (wide_) {
            text_.append(ascii.begin(), ascii.end());
        } else if (!spilled_ && n_ + ascii.size() <= kSmall) {
            // Pieces are a few bytes long: a loop costs less than a call to memcpy.
            for (const char c : ascii) small_[n_++] = c;
        } else {
            Spill();
            large_.append(ascii);
        }
    }
    void Add(char c) {
        if (!wide_ && !spilled_ && n_ < kSmall)
            small_[n_++] = c;
        else
            AddPastSmall(c);
    }
    // Any text.
    void Add(std::u16string_view text) {
        if (!wide_ && !IsAscii(text)) {
            const std::string_view ascii = Ascii();
            text_.reserve(ascii.size() + text.size());
            text_.assign(ascii.begin(), ascii.end());
            wide_ = true;
        }
        if (wide_) {
            text_.append(text);
            return;
        }
        char narrow[kSmall];
        while (!text.empty()) {
            const size_t k = std::min(text.size(), kSmall);
            for (size_t i = 0; i < k; ++i) narrow[i] = static_cast<char>(text[i]);
            Add(std::string_view(narrow, k));
            text.remove_prefix(k);
        }
    }

    // A number token, set off by one blank from whatever precedes it.
    void Real(double v) {
        Blank();
        const TRealSlot& real = RealText(v);
        if (!wide_ && !spilled_ && n_ + sizeof real.text <= kSmall) {
            // The whole slot in one move of a fixed size; only its first characters count.
            std::memcpy(small_ + n_, real.text, sizeof real.text);
            n_ += real.size;
        } else {
            Add(std::string_view(real.text, real.size));
        }
    }
    void Int(int v) {
        Blank();
        Glued(v);
    }
    // An integer glued to what precedes it, as in "lc5".
    void Glued(int v) {
        char digits[16];
        const char* end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        Add(std::string_view(digits, static_cast<size_t>(end - digits)));
    }
    // Layer groups and layers: upper-case hexadecimal of the value as an unsigned 32-bit number.
    void Hex(int v) {
        char digits[8];
        int n = 8;
        auto u = static_cast<unsigned>(v);
        do {
            digits[--n] = "0123456789ABCDEF"[u & 15u];
            u >>= 4;
        } while (u != 0);
        Add(std::string_view(digits + n, static_cast<size_t>(8 - n)));
    }
    // The text token that ends a text or dimension line: a blank, a double quote and the text
    // itself, with no closing quote (the host reads the rest of the line as the text).
    void TextToken(std::u16string_view text) {
        Add(" \"");
        Add(text);
    }

    // The line as composed so far, valid until it is next changed.
    operator TLineToWrite() const {
        if (wide_) return std::u16string_view(text_);
        return Ascii();
    }

private:
    std::string_view Ascii() const {
        return spilled_ ? std::string_view(large_) : std::string_view(small_, n_);
    }
    // Kept out of line: a line this long is rare, and inlined here the general path leads the
    // compiler to warn of a write before the buffer that cannot happen.
    [[gnu::noinline]] void AddPastSmall(char c) { Add(std::string_view(&c, 1)); }
    void Blank() {
        if (wide_ ? !text_.empty() : !Ascii().empty()) Add(' ');
    }
    void Spill() {
        if (spilled_) return;
        large_.reserve(n_ + 64);
        large_.assign(small_, n_);
        spilled_ = true;
    }

    static constexpr size_t kSmall = 240;
    char small_[kSmall];
    size_t n_ = 0;
    bool spilled_ = false;
    std::string large_;
    bool wide_ = false;
    std::u16string text_;
};

// Stores a command line: straight into the command file when one is being streamed, else into
// the next slot of the buffer. The count is raised only once the line is stored, so a failed
// allocation leaves the buffer as it was.
inline void PutLine(TJGdata& jg, TLineToWrite line) {
    const int n = std::max(jg.t_MemN, 0) + 1;
    if (TTextFileWriter* stream = jg.t_Stream.Writer()) {
        stream->Line(line);
        jg.t_MemN = n;
        return;
    }
    // The length grows in blocks of 1000 lines, as the entity arrays do; this also covers a count
    // moved past the buffer by hand.
    const size_t length = BlockLength(static_cast<size_t>(n));
    if (jg.t_Mem.size() < length) jg.t_Mem.resize(length);
    jg.t_Mem.Set(static_cast<size_t>(n) - 1, line);
    jg.t_MemN = n;
}

} // namespace k802::command
