#include "util/AnsiCodePage.h"

#include "util/Unicode.h"

#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace k802 {

namespace {

enum class TProbe { Ok, Invalid, Incomplete };

#ifdef _WIN32

TProbe ProbeSequence(const unsigned char* bytes, int n, char16_t& unit) {
    wchar_t out[4];
    const int got = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS,
                                        reinterpret_cast<const char*>(bytes), n, out, 4);
    if (got != 1) return TProbe::Invalid;
    unit = static_cast<char16_t>(out[0]);
    return TProbe::Ok;
}

#else

struct TIconv {
    iconv_t cd;
    TIconv(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~TIconv() {
        if (Valid()) iconv_close(cd);
    }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;
    bool Valid() const { return cd != reinterpret_cast<iconv_t>(-1); }
};

TProbe ProbeSequence(iconv_t cd, const unsigned char* bytes, int n, char16_t& unit) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2];
    std::memcpy(in, bytes, static_cast<std::size_t>(n));
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = static_cast<std::size_t>(n), outLeft = sizeof out;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return errno == EINVAL ? TProbe::Incomplete : TProbe::Invalid;
    if (inLeft != 0 || outPtr - out != 2) return TProbe::Invalid;
    unit = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                 (static_cast<unsigned char>(out[1]) << 8));
    return TProbe::Ok;
}

#endif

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
    const auto probe = [](const unsigned char* bytes, int n, char16_t& unit) {
        return ProbeSequence(bytes, n, unit);
    };
#else
    TIconv conv("UTF-16LE", "CP932");
    if (!conv.Valid()) {
        // No converter on this system: ASCII still reads, everything else is unreadable.
        for (int b = 0; b < 0x80; ++b) t.single[b] = static_cast<char16_t>(b);
        t.asciiIdentity = true;
        return;
    }
    const auto probe = [&conv](const unsigned char* bytes, int n, char16_t& unit) {
        return ProbeSequence(conv.cd, bytes, n, unit);
    };
#endif
    for (int b = 0; b < 256; ++b) {
        const unsigned char byte = static_cast<unsigned char>(b);
        char16_t unit = 0;
        const TProbe result = probe(&byte, 1, unit);
        if (result == TProbe::Ok) t.single[b] = unit;
#ifndef _WIN32
        t.lead[b] = result == TProbe::Incomplete;
#endif
    }
    t.asciiIdentity = true;
    for (int b = 0; b < 0x80; ++b)
        if (t.single[b] != b || t.lead[b]) t.asciiIdentity = false;

    // The usual trail range of double-byte code pages; a pair that maps widens it.
    for (int b = 0x40; b <= 0xFC; ++b) t.trail[b] = b != 0x7F;
    t.pair = std::make_unique<char16_t[]>(65536);
    for (int i = 0; i < 65536; ++i) t.pair[i] = kReplacementChar;
    for (int l = 0; l < 256; ++l) {
        if (!t.lead[l]) continue;
        for (int b = 0x21; b < 256; ++b) {
            const unsigned char bytes[2] = {static_cast<unsigned char>(l),
                                            static_cast<unsigned char>(b)};
            char16_t unit = 0;
            if (probe(bytes, 2, unit) == TProbe::Ok) {
                t.pair[l << 8 | b] = unit;
                t.trail[b] = true;
            }
        }
    }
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
            p = WidenAsciiBlocks(p, end, out);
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
#ifdef _WIN32
    for (int i = 0; i < 256; ++i) {
        const wchar_t c = static_cast<wchar_t>(first + i);
        TAnsiChar& out = (*page)[static_cast<size_t>(i)];
        BOOL usedDefault = FALSE;
        // No best-fit replacements: a character the code page does not hold is not written.
        const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &c, 1, out.bytes,
                                          sizeof out.bytes, nullptr, &usedDefault);
        out.size = n > 0 && !usedDefault ? static_cast<std::uint8_t>(n) : 0;
    }
#else
    TIconv conv("CP932", "UTF-16LE");
    for (int i = 0; i < 256; ++i) {
        const char16_t c = static_cast<char16_t>(first + i);
        TAnsiChar& out = (*page)[static_cast<size_t>(i)];
        out.size = 0;
        if (!conv.Valid()) {
            // Without a converter ASCII is still written as itself.
            if (c < 0x80) {
                out.bytes[0] = static_cast<char>(c);
                out.size = 1;
            }
            continue;
        }
        char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        char* inPtr = in;
        char* outPtr = out.bytes;
        std::size_t inLeft = 2, outLeft = sizeof out.bytes;
        iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(conv.cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
            inLeft == 0)
            out.size = static_cast<std::uint8_t>(outPtr - out.bytes);
    }
#endif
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

} // namespace

void AppendAnsi(std::string& out, std::u16string_view text) {
#ifdef _WIN32
    if (AnsiTable().utf8) {
        AppendUtf8(out, text);
        return;
    }
#endif
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x80 && AnsiTable().asciiIdentity) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        // No code page holds a character beyond U+FFFF: its surrogate pair is one "?", and so
        // is a lone surrogate.
        if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
            out.push_back('?');
            continue;
        }
        const TAnsiChar& a = AnsiChar(c);
        if (a.size == 0)
            out.push_back('?');
        else
            out.append(a.bytes, a.size);
    }
}

std::string EncodeAnsi(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    AppendAnsi(out, text);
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

std::string TextToAnsi(std::u16string_view text) {
    try {
        return EncodeAnsi(text);
    } catch (...) {
        return {};
    }
}

} // namespace k802
