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

std::string EncodeAnsi(std::u16string_view text) {
    std::string out;
#ifdef _WIN32
    if (GetACP() == CP_UTF8) {
        AppendUtf8(out, text);
        return out;
    }
    if (text.empty() || text.size() > 0x7FFFFFFF) return out;
    // No ANSI code page holds a character beyond U+FFFF, and some Windows versions (Wine too)
    // write a "?" for each half of its surrogate pair. The pair is one character: one "?".
    std::u16string onePerPair;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (!IsHighSurrogate(text[i]) || !IsLowSurrogate(text[i + 1])) continue;
        onePerPair.reserve(text.size());
        for (std::size_t j = 0; j < text.size(); ++j) {
            const bool pair =
                IsHighSurrogate(text[j]) && j + 1 < text.size() && IsLowSurrogate(text[j + 1]);
            onePerPair.push_back(pair ? u'?' : text[j]);
            if (pair) ++j;
        }
        text = onePerPair;
        break;
    }
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int n = static_cast<int>(text.size());
    // No best-fit replacements: a character the code page does not hold becomes "?".
    const int size =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, n, nullptr, 0, "?", nullptr);
    if (size <= 0) return out;
    out.resize(static_cast<std::size_t>(size));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, n, out.data(), size, "?", nullptr);
    return out;
#else
    TIconv conv("CP932", "UTF-16LE");
    std::string in;
    in.reserve(text.size() * 2);
    for (char16_t c : text) {
        in.push_back(static_cast<char>(c & 0xFF));
        in.push_back(static_cast<char>(c >> 8));
    }
    out.resize(text.size() * 2 + 16);
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    std::size_t done = 0;
    while (inLeft > 0) {
        char* outPtr = out.data() + done;
        std::size_t outLeft = out.size() - done;
        std::size_t result = static_cast<std::size_t>(-1);
        if (conv.Valid()) {
            result = iconv(conv.cd, &inPtr, &inLeft, &outPtr, &outLeft);
        } else if (static_cast<unsigned char>(inPtr[1]) == 0 &&
                   static_cast<unsigned char>(inPtr[0]) < 0x80) {
            // Without a converter ASCII is still written as itself.
            *outPtr++ = inPtr[0];
            --outLeft;
            inPtr += 2;
            inLeft -= 2;
            result = 0;
        } else {
            errno = EILSEQ;
        }
        done = static_cast<std::size_t>(outPtr - out.data());
        if (result != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // The character at inPtr has no form in the code page (or is a lone surrogate): one "?"
        // for it, two units for a surrogate pair.
        if (out.size() - done < 1) out.resize(out.size() * 2);
        out[done++] = '?';
        std::size_t skip = 2;
        const auto unitAt = [](const char* q) {
            return static_cast<char16_t>(static_cast<unsigned char>(q[0]) |
                                         (static_cast<unsigned char>(q[1]) << 8));
        };
        if (inLeft >= 4 && IsHighSurrogate(unitAt(inPtr)) && IsLowSurrogate(unitAt(inPtr + 2)))
            skip = 4;
        inPtr += skip;
        inLeft -= skip;
        if (conv.Valid()) iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(done);
    return out;
#endif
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
