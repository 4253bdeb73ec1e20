// The tokenizer of the exchange file's lines: a line of text or of ASCII bytes split into the
// tokens the record rules read.
#include "exchange/Tokens.h"

#include "util/Bytes.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace k802 {

namespace {

// Whether a unit ends a token or needs the full rules: a blank, a control character, a double
// quote or an equals sign.
template <class Unit>
bool IsSpecial(Unit u) {
    const auto c = static_cast<std::make_unsigned_t<Unit>>(u);
    return c <= u' ' || c == u'"' || c == u'=';
}

// The first special byte of an ASCII line at or after p, or end. Eight bytes at a time: a byte
// below 0x21, a quote or an equals sign leaves its high bit in the mask, and the lowest such byte
// is the first one (bytes further on may show up falsely, never earlier ones).
const char* NextSpecial(const char* p, const char* end) {
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            const std::uint64_t v = LoadWord(p);
            const std::uint64_t mask =
                BytesBelow(v, 0x21) | BytesEqual(v, '"') | BytesEqual(v, '=');
            if (mask != 0) return p + FirstMarked(mask);
            p += 8;
        }
    }
    while (p != end && !IsSpecial(*p)) ++p;
    return p;
}

template <class Unit>
const Unit* NextSpecial(const Unit* p, const Unit* end) {
    while (p != end && !IsSpecial(*p)) ++p;
    return p;
}

// The one tokenizer, for a line of text and for a line of ASCII bytes alike.
template <class Unit>
void SplitTokensOf(std::basic_string_view<Unit> line, TTokensOf<Unit>& tokens) {
    for (int i = 0; i < tokens.n; ++i) tokens.slot[static_cast<size_t>(i)] = {};
    tokens.n = 0;

    // Nearly every line is tokens between blanks and nothing else: such a line is split in one
    // pass. A double quote, an equals sign or a control character other than the tab sends the
    // line on to the full rules below.
    {
        const Unit* p = line.data();
        const Unit* const end = p + line.size();
        size_t k = 0;
        bool plain = true;
        while (p != end) {
            if (*p == ' ' || *p == '\t') {
                ++p;
                continue;
            }
            if (IsSpecial(*p)) {
                plain = false;
                break;
            }
            const Unit* const q = NextSpecial(p, end);
            tokens.slot[k] = std::basic_string_view<Unit>(p, static_cast<size_t>(q - p));
            p = q;
            if (p == end) break;
            if (*p != ' ' && *p != '\t') {
                plain = false;
                break;
            }
            ++p;
            // A 401st token would have no slot: the rest of the line is left unread.
            if (k + 1 == tokens.slot.size()) break;
            ++k;
        }
        if (plain) {
            if (k > 0 || !tokens.slot[0].empty()) tokens.n = static_cast<int>(k) + 1;
            return;
        }
        for (size_t i = 0; i <= k && i < tokens.slot.size(); ++i) tokens.slot[i] = {};
    }

    std::basic_string<Unit>& scratch = tokens.scratch;
    scratch.clear();
    // Room for every character of the line, so that the views into scratch never move.
    scratch.reserve(line.size());

    // The token being filled lies in the line at [start, start + length), or, once a character
    // inside it has been dropped, in scratch from copiedFrom on.
    size_t k = 0;
    const Unit* start = nullptr;
    size_t length = 0;
    bool copied = false;
    size_t copiedFrom = 0;
    const auto append = [&](const Unit* p, size_t n) {
        if (n == 0) return;
        if (!copied) {
            if (length == 0) {
                start = p;
                length = n;
                return;
            }
            if (start + length == p) {
                length += n;
                return;
            }
            copiedFrom = scratch.size();
            scratch.append(start, length);
            copied = true;
        }
        scratch.append(p, n);
    };
    const auto empty = [&] { return !copied && length == 0; };
    const auto finish = [&] {
        tokens.slot[k] = copied ? std::basic_string_view<Unit>(scratch).substr(copiedFrom)
                                : std::basic_string_view<Unit>(start, length);
        start = nullptr;
        length = 0;
        copied = false;
    };

    bool separating = true;
    const Unit* p = line.data();
    const Unit* const end = p + line.size();
    while (p != end) {
        const Unit c = *p;
        if (!separating) {
            // From the first quote or equals sign on, only control characters (tabs included)
            // are left out: take the runs between them.
            const Unit* q = p;
            while (q != end && *q >= 0x20) ++q;
            append(p, static_cast<size_t>(q - p));
            p = q == end ? q : q + 1;
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (!empty()) {
                // A 401st token would have no slot: the rest of the line is left unread.
                if (k + 1 == tokens.slot.size()) break;
                finish();
                ++k;
            }
            ++p;
        } else if (c == '"') {
            separating = false;
            ++p;
        } else if (c == '=') {
            append(p, 1);
            separating = false;
            ++p;
        } else if (c < 0x20) {
            ++p;
        } else {
            // A run of ordinary characters; a surrogate pair is two of them and stays together.
            const Unit* q = p + 1;
            while (q != end && *q > 0x20 && *q != '"' && *q != '=') ++q;
            append(p, static_cast<size_t>(q - p));
            p = q;
        }
    }
    finish();
    if (k == 0 && tokens.slot[0].empty()) return;
    tokens.n = static_cast<int>(k) + 1;
}

} // namespace

void SplitTokens(std::u16string_view line, TTempTokens& tokens) {
    SplitTokensOf(line, tokens);
}

void SplitTokens(std::string_view line, TTokensOf<char>& tokens) {
    SplitTokensOf(line, tokens);
}

} // namespace k802
