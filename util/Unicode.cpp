// The UTF-8 and UTF-16 decoders and the UTF-8 encoder.

#include "util/Unicode.h"

#include "util/Bytes.h"

namespace k802 {

namespace {

// One UTF-8 sequence from its lead byte b, which is not ASCII, with p just past it: moves p past
// the sequence and gives its code point, or, for an ill-formed one, moves p past its longest valid
// beginning and gives nothing. The lead byte fixes the number of continuation bytes and the range
// the first of them must lie in, which excludes overlong forms, surrogates and code points above
// U+10FFFF.
inline bool DecodeSequence(unsigned char b, const unsigned char*& p, const unsigned char* end,
                           std::uint32_t& cp) {
    // The lead byte fixes need, the count of continuation bytes, and [lo, hi], the range only the
    // first continuation byte must lie in. Narrowing it for E0, ED, F0 and F4 rules out overlong
    // forms, surrogates and values past U+10FFFF.
    int need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
        cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        cp = b & 0x0Fu;
        // E0 A0 80 is U+0800, the first three-byte value; E0 9F BF would be an overlong U+07FF.
        if (b == 0xE0) lo = 0xA0;
        // ED 9F BF is U+D7FF; ED A0 80 would be the surrogate U+D800.
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        cp = b & 0x07u;
        // F0 90 80 80 is U+10000; below 90 the form is overlong. F4 8F BF BF is U+10FFFF, the
        // highest code point.
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        // C0, C1, F5 to FF and a stray continuation byte consume nothing past the lead, so each
        // gives its own U+FFFD.
        return false;
    }
    for (int i = 0; i < need; ++i) {
        // The offending byte is not consumed, so the next pass reads it as a new lead. E2 82 41
        // thus gives U+FFFD and then 'A'.
        if (p == end || *p < lo || *p > hi) return false;
        cp = (cp << 6) | (*p & 0x3Fu);
        ++p;
        // Later continuation bytes take the full 80 to BF range.
        lo = 0x80;
        hi = 0xBF;
    }
    return true;
}

} // namespace

char16_t* DecodeUtf8(const unsigned char* p, const unsigned char* end, char16_t* out) {
    while (p != end) {
        const unsigned char b = *p++;
        if (b < 0x80) {
            *out++ = b;
            p = WidenAsciiWords(p, end, out);
            continue;
        }
        std::uint32_t cp = 0;
        if (!DecodeSequence(b, p, end, cp)) {
            *out++ = kReplacementChar;
        } else if (cp >= 0x10000) {
            // For U+1F600 this leaves 0xF600, which gives the high unit D800 + 0x3D = D83D and the
            // low unit DC00 + 0x200 = DE00.
            cp -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(cp);
        }
    }
    return out;
}

bool IsUtf8(std::string_view bytes) {
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto end = p + bytes.size();
    while (p != end) {
        const unsigned char b = *p++;
        std::uint32_t cp;
        // cp is not read. A byte below 0x80 is always well-formed, so only non-ASCII leads are
        // checked.
        if (b >= 0x80 && !DecodeSequence(b, p, end, cp)) return false;
    }
    return true;
}

char16_t* DecodeUtf16(const unsigned char* p, const unsigned char* end, bool bigEndian,
                      char16_t* out) {
    const auto unitAt = [bigEndian](const unsigned char* q) {
        return static_cast<char16_t>(bigEndian ? (q[0] << 8) | q[1] : q[0] | (q[1] << 8));
    };
    while (end - p >= 2) {
        const char16_t c = unitAt(p);
        p += 2;
        // A high surrogate without a low one after it becomes U+FFFD, and the unit after it is
        // read again on its own.
        if (IsHighSurrogate(c) && end - p >= 2 && IsLowSurrogate(unitAt(p))) {
            *out++ = c;
            *out++ = unitAt(p);
            p += 2;
        } else {
            *out++ = IsHighSurrogate(c) || IsLowSurrogate(c) ? kReplacementChar : c;
        }
    }
    if (p != end) *out++ = kReplacementChar; // an odd byte count leaves half a unit
    return out;
}

char32_t AppendUtf8(std::string& out, std::u16string_view text) {
    // Only the first lone surrogate is kept; later ones still become U+FFFD but leave it
    // unchanged.
    char32_t lone = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t cp = text[i];
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i])) {
            if (lone == 0) lone = cp;
            // U+FFFD then goes through the three-byte branch as EF BF BD.
            cp = kReplacementChar;
        }
        if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        }
        // The last byte, shared by every form of two bytes or more, carries the lowest six bits.
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return lone;
}

std::u16string Utf8ToText(std::string_view bytes) {
    try {
        // No sequence gives more units than it has bytes, so one unit per byte always has room.
        std::u16string text(bytes.size(), u'\0');
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        text.resize(
            static_cast<std::size_t>(DecodeUtf8(p, p + bytes.size(), text.data()) - text.data()));
        return text;
    } catch (...) {
        // A failure of allocation gives the same empty text as empty input.
        return {};
    }
}

std::string TextToUtf8(std::u16string_view text) {
    try {
        std::string bytes;
        bytes.reserve(text.size());
        AppendUtf8(bytes, text);
        return bytes;
    } catch (...) {
        return {};
    }
}

std::u16string CharacterText(char32_t c) {
    if (c >= 0x10000 && c <= 0x10FFFF)
        return {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
                static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
    // A value above U+10FFFF and a surrogate both become U+FFFD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return u"\uFFFD";
    return std::u16string(1, static_cast<char16_t>(c));
}

std::u16string CodePointName(char32_t c) {
    std::u16string hex;
    // Digits are put at the front until c is spent and there are at least four. 0x41 gives 0041,
    // 0x1F600 gives 1F600, and 0 gives 0000.
    for (; c != 0 || hex.size() < 4; c >>= 4) hex.insert(hex.begin(), u"0123456789ABCDEF"[c & 0xF]);
    return u"U+" + hex;
}

} // namespace k802
