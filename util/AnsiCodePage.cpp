// The ANSI code page's tables, built once from the system (or the built-in CP932), and the
// decoders and encoders that run through them.

#include "util/AnsiCodePage.h"

#include "util/Bytes.h"
#include "util/Unicode.h"

#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include "util/Cp932Data.h"

#include <algorithm>
#endif

namespace k802 {

namespace {

#ifdef _WIN32

// Whether the bytes decode whole to one UTF-16 unit.
bool ProbeSequence(const unsigned char* bytes, int n, char16_t& unit) {
    wchar_t out[4];
    const int got = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS,
                                        reinterpret_cast<const char*>(bytes), n, out, 4);
    if (got != 1) return false;
    unit = static_cast<char16_t>(out[0]);
    return true;
}

#endif

// The usual trail range of double-byte code pages; a pair that decodes widens it.
void SetUsualTrails(TAnsiTable& t) {
    for (int b = 0x40; b <= 0xFC; ++b) t.trail[b] = b != 0x7F;
}

void BuildAnsiTable(TAnsiTable& t) {
    t.single.fill(kReplacementChar);
#ifdef _WIN32
    const UINT acp = GetACP();
    if (acp == CP_UTF8) {
        t.utf8 = true;
        return;
    }
    CPINFO info;
    if (!GetCPInfo(CP_ACP, &info) || info.MaxCharSize > 2) {
        t.viaSystem = true;
        return;
    }
    for (int i = 0; i + 1 < MAX_LEADBYTES && info.LeadByte[i] != 0; i += 2)
        for (int b = info.LeadByte[i]; b <= info.LeadByte[i + 1]; ++b) t.lead[b] = true;
    for (int b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        char16_t unit = 0;
        if (ProbeSequence(&byte, 1, unit)) t.single[b] = unit;
    }
    SetUsualTrails(t);
    t.pair = std::make_unique<char16_t[]>(65536);
    for (int i = 0; i < 65536; ++i) t.pair[i] = kReplacementChar;
    for (int l = 0; l < 256; ++l) {
        if (!t.lead[l]) continue;
        for (int b = 0x21; b < 256; ++b) {
            const unsigned char bytes[2] = {static_cast<unsigned char>(l),
                                            static_cast<unsigned char>(b)};
            char16_t unit = 0;
            if (ProbeSequence(bytes, 2, unit)) {
                t.pair[l << 8 | b] = unit;
                t.trail[b] = true;
            }
        }
    }
#else
    std::copy(std::begin(kCp932Single), std::end(kCp932Single), t.single.begin());
    for (std::size_t i = 0; i < kCp932LeadRangeCount; ++i)
        for (int b = kCp932LeadRanges[2 * i]; b <= kCp932LeadRanges[2 * i + 1]; ++b)
            t.lead[b] = true;
    SetUsualTrails(t);
    t.pair = std::make_unique<char16_t[]>(65536);
    std::fill_n(t.pair.get(), 65536, kReplacementChar);
    const char16_t* listed = kCp932Listed;
    for (std::size_t i = 0; i < kCp932SpanCount; ++i) {
        const TCp932Span& span = kCp932Spans[i];
        for (unsigned k = 0; k < span.count; ++k) {
            const unsigned code = span.code + k;
            t.pair[code] = span.unit != 0 ? static_cast<char16_t>(span.unit + k) : *listed++;
            t.trail[code & 0xFF] = true;
        }
    }
#endif
    t.asciiIdentity = true;
    for (int b = 0; b < 0x80; ++b)
        if (t.single[b] != b || t.lead[b]) t.asciiIdentity = false;
}

} // namespace

const TAnsiTable& AnsiTable() {
    static const TAnsiTable table = [] {
        TAnsiTable t;
        BuildAnsiTable(t);
        return t;
    }();
    return table;
}

char16_t* DecodeAnsiTable(const TAnsiTable& t, const unsigned char* p, const unsigned char* end,
                          char16_t* out) {
    while (p != end) {
        if (t.asciiIdentity) {
            p = WidenAsciiWords(p, end, out);
            if (p == end) break;
        }
        const unsigned char b = *p;
        if (!t.lead[b]) {
            *out++ = t.single[b];
            ++p;
        } else if (end - p >= 2 && t.trail[p[1]]) {
            *out++ = t.pair[b << 8 | p[1]];
            p += 2;
        } else {
            // A lead byte without a usable second byte: the next byte is read on its own, so a
            // line break after a stray lead byte still ends the line.
            *out++ = kReplacementChar;
            ++p;
        }
    }
    return out;
}

void DecodeAnsi(std::string_view bytes, std::u16string& out) {
    const TAnsiTable& t = AnsiTable();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t start = out.size();
    if (t.utf8) {
        out.resize(start + bytes.size());
        out.resize(static_cast<std::size_t>(DecodeUtf8(p, p + bytes.size(), out.data() + start) -
                                            out.data()));
        return;
    }
#ifdef _WIN32
    if (t.viaSystem) {
        if (bytes.empty() || bytes.size() > 0x7FFFFFFF) return;
        const int n = static_cast<int>(bytes.size());
        const int units = MultiByteToWideChar(CP_ACP, 0, bytes.data(), n, nullptr, 0);
        if (units <= 0) return;
        out.resize(start + static_cast<std::size_t>(units));
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), n, reinterpret_cast<wchar_t*>(&out[start]),
                            units);
        return;
    }
#endif
    out.resize(start + bytes.size());
    out.resize(static_cast<std::size_t>(
        DecodeAnsiTable(t, p, p + bytes.size(), out.data() + start) - out.data()));
}

namespace {

#ifdef _WIN32

// The bytes of one character in the code page; size 0 for a character it cannot hold.
struct TAnsiChar {
    char bytes[4];
    std::uint8_t size;
};
using TAnsiPage = std::array<TAnsiChar, 256>;

// Encodes the 256 characters from first on, one at a time through the system's converter: every
// code page here is stateless, so a character's bytes do not depend on its neighbours.
std::unique_ptr<TAnsiPage> BuildAnsiPage(char16_t first) {
    auto page = std::make_unique<TAnsiPage>();
    for (int i = 0; i < 256; ++i) {
        const wchar_t c = static_cast<wchar_t>(first + i);
        TAnsiChar& out = (*page)[static_cast<size_t>(i)];
        BOOL usedDefault = FALSE;
        // No best-fit replacements: a character the code page does not hold is not written.
        const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &c, 1, out.bytes,
                                          sizeof out.bytes, nullptr, &usedDefault);
        out.size = n > 0 && !usedDefault ? static_cast<std::uint8_t>(n) : 0;
    }
    return page;
}

// The code page's bytes of c, from a table whose pages of 256 characters are made the first time
// one of their characters is met: a drawing uses few pages, and a converter call per line would
// cost more than the rest of the line.
const TAnsiChar& AnsiChar(char16_t c) {
    static std::array<std::unique_ptr<TAnsiPage>, 256> pages;
    std::unique_ptr<TAnsiPage>& page = pages[c >> 8];
    if (!page) page = BuildAnsiPage(static_cast<char16_t>(c & 0xFF00));
    return (*page)[c & 0xFF];
}

// Appends the bytes of c, which is no surrogate; false when the code page cannot hold it.
bool PutAnsiChar(std::string& out, char16_t c) {
    const TAnsiChar& a = AnsiChar(c);
    if (a.size == 0) return false;
    out.append(a.bytes, a.size);
    return true;
}

#else

constexpr std::uint16_t kNoCode = 0xFFFF;

// The CP932 code of every UTF-16 unit: below 0x100 a single byte, else lead and trail byte, and
// kNoCode for a unit that cannot be written. Each character takes the lowest code that decodes to
// it, unless the encoder's own choice says otherwise; a code that would read back as another
// character (iconv's YEN SIGN as a backslash, WAVE DASH as a fullwidth tilde) is no code for it,
// as Windows writes no best-fit characters either.
const std::uint16_t* Cp932Codes() {
    static const std::unique_ptr<std::uint16_t[]> codes = [] {
        auto table = std::make_unique<std::uint16_t[]>(65536);
        std::fill_n(table.get(), 65536, kNoCode);
        const auto offer = [&table](char16_t unit, unsigned code) {
            if (table[unit] == kNoCode) table[unit] = static_cast<std::uint16_t>(code);
        };
        const TAnsiTable& t = AnsiTable();
        for (unsigned b = 0; b < 256; ++b)
            if (!t.lead[b] && t.single[b] != kReplacementChar) offer(t.single[b], b);
        for (unsigned code = 0x100; code < 65536; ++code)
            if (t.pair[code] != kReplacementChar) offer(t.pair[code], code);
        for (std::size_t i = 0; i < kCp932EncoderChoiceCount; ++i)
            table[kCp932EncoderChoice[2 * i]] = kCp932EncoderChoice[2 * i + 1];
        for (unsigned unit = 0; unit < 65536; ++unit) {
            const std::uint16_t code = table[unit];
            if (code == kNoCode) continue;
            const char16_t back = code < 0x100 ? t.single[code] : t.pair[code];
            if (back != unit) table[unit] = kNoCode;
        }
        return table;
    }();
    return codes.get();
}

bool PutAnsiChar(std::string& out, char16_t c) {
    const std::uint16_t code = Cp932Codes()[c];
    if (code < 0x100) {
        out.push_back(static_cast<char>(code));
    } else {
        if (code == kNoCode) return false;
        const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        out.append(bytes, 2);
    }
    return true;
}

#endif

} // namespace

char32_t AppendAnsi(std::string& out, std::u16string_view text) {
    const TAnsiTable& t = AnsiTable();
#ifdef _WIN32
    if (t.utf8) return AppendUtf8(out, text);
#endif
    char32_t first = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80 && t.asciiIdentity) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        char32_t refused = c;
        if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            // No code page here holds a character beyond U+FFFF: its surrogate pair is one
            // character refused, and so is a lone surrogate.
            if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
                refused = 0x10000 + ((char32_t{c} - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
                ++i;
            }
        } else if (PutAnsiChar(out, c)) {
            continue;
        }
        out.push_back('?');
        if (first == 0) first = refused;
    }
    return first;
}

std::string EncodeAnsi(std::u16string_view text, char32_t* unencodable) {
    std::string out;
    out.reserve(text.size() * 2);
    const char32_t refused = AppendAnsi(out, text);
    if (unencodable) *unencodable = refused;
    return out;
}

std::u16string AnsiToText(std::string_view bytes) {
    try {
        std::u16string text;
        DecodeAnsi(bytes, text);
        return text;
    } catch (...) {
        return {};
    }
}

std::string TextToAnsi(std::u16string_view text, char32_t* unencodable) {
    if (unencodable) *unencodable = 0;
    try {
        return EncodeAnsi(text, unencodable);
    } catch (...) {
        return {};
    }
}

} // namespace k802
