#include "util/TextFile.h"

#include "util/Platform.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace k802 {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsHigh(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Decoders write into a buffer the caller sized for the worst case (one unit per input byte, or
// per two bytes plus one for UTF-16) and return the end of what they wrote.

char16_t* DecodeUtf8(const unsigned char* p, const unsigned char* end, char16_t* out) {
    while (p != end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            *out++ = b;
            ++p;
            while (end - p >= 8) {
                std::uint64_t block;
                std::memcpy(&block, p, 8);
                if (block & 0x8080808080808080u) break;
                for (int i = 0; i < 8; ++i) out[i] = p[i];
                p += 8;
                out += 8;
            }
            continue;
        }
        // Lead byte: the number of continuation bytes and the range the first of them must lie
        // in, which excludes overlong forms, surrogates and code points above U+10FFFF. An
        // ill-formed sequence gives one U+FFFD for its longest valid beginning.
        int need = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        std::uint32_t cp = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
            cp = b & 0x1Fu;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            cp = b & 0x0Fu;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            cp = b & 0x07u;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            *out++ = kReplacement;
            ++p;
            continue;
        }
        ++p;
        bool complete = true;
        for (int i = 0; i < need; ++i) {
            if (p == end || *p < lo || *p > hi) {
                complete = false;
                break;
            }
            cp = (cp << 6) | (*p & 0x3Fu);
            ++p;
            lo = 0x80;
            hi = 0xBF;
        }
        if (!complete) {
            *out++ = kReplacement;
        } else if (cp >= 0x10000) {
            cp -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(cp);
        }
    }
    return out;
}

char16_t* DecodeUtf16(const unsigned char* p, const unsigned char* end, bool bigEndian,
                      char16_t* out) {
    const auto unitAt = [bigEndian](const unsigned char* q) {
        return static_cast<char16_t>(bigEndian ? (q[0] << 8) | q[1] : q[0] | (q[1] << 8));
    };
    while (end - p >= 2) {
        const char16_t c = unitAt(p);
        p += 2;
        if (IsHigh(c) && end - p >= 2 && IsLow(unitAt(p))) {
            *out++ = c;
            *out++ = unitAt(p);
            p += 2;
        } else {
            *out++ = IsHigh(c) || IsLow(c) ? kReplacement : c;
        }
    }
    if (p != end) *out++ = kReplacement; // an odd byte count leaves half a unit
    return out;
}

void AppendUtf8(std::string& out, std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t cp = text[i];
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (IsHigh(text[i]) || IsLow(text[i])) {
            cp = kReplacement;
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
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The ANSI code page as a table built once from the platform's own converter, so that decoding a
// large file costs a lookup per character instead of a converter call per run of characters.
struct TAnsiTable {
    bool utf8 = false;          // Windows set to the UTF-8 code page: decode as UTF-8
    bool viaSystem = false;     // a code page this table cannot describe: ask the system
    bool asciiIdentity = false; // bytes below 0x80 stand for themselves
    std::array<char16_t, 256> single{};
    std::array<bool, 256> lead{};
    std::array<bool, 256> trail{};    // second bytes that belong to a double-byte character
    std::unique_ptr<char16_t[]> pair; // [lead << 8 | trail], U+FFFD when unmapped
};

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
    t.single.fill(kReplacement);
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
    for (int i = 0; i < 65536; ++i) t.pair[i] = kReplacement;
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
            // Most of a drawing's text is ASCII: widen it eight bytes at a time.
            while (end - p >= 8) {
                std::uint64_t block;
                std::memcpy(&block, p, 8);
                if (block & 0x8080808080808080u) break;
                for (int i = 0; i < 8; ++i) out[i] = p[i];
                p += 8;
                out += 8;
            }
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
            *out++ = kReplacement;
            ++p;
        }
    }
    return out;
}

// Appends the decoded ANSI bytes to out (which keeps what it held).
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
        if (!IsHigh(text[i]) || !IsLow(text[i + 1])) continue;
        onePerPair.reserve(text.size());
        for (std::size_t j = 0; j < text.size(); ++j) {
            const bool pair = IsHigh(text[j]) && j + 1 < text.size() && IsLow(text[j + 1]);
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
        if (inLeft >= 4 && IsHigh(unitAt(inPtr)) && IsLow(unitAt(inPtr + 2))) skip = 4;
        inPtr += skip;
        inLeft -= skip;
        if (conv.Valid()) iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(done);
    return out;
#endif
}

using TStartSink = std::function<void(const TTextStart&)>;
using TLineSink = std::function<void(std::u16string_view)>;

void SplitLines(const char16_t* text, std::size_t n, const TLineSink& line) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        line(std::u16string_view(text + start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < n) line(std::u16string_view(text + start, n - start));
}

bool IsBreakByte(unsigned char b) {
    return b == '\r' || b == '\n' || b == 0;
}

// The first CR, LF or NUL byte, or end.
const unsigned char* FindBreak(const unsigned char* p, const unsigned char* end) {
    for (;;) {
        // Skip eight bytes at a time while none of them is below 0x0E.
        while (end - p >= 8) {
            std::uint64_t v;
            std::memcpy(&v, p, 8);
            if ((v - 0x0E0E0E0E0E0E0E0Eu) & ~v & 0x8080808080808080u) break;
            p += 8;
        }
        const unsigned char* const stop = end - p >= 8 ? p + 8 : end;
        for (; p != stop; ++p)
            if (IsBreakByte(*p)) return p;
        if (p == end) return end;
    }
}

// Turns the bytes of a text, fed block by block, into lines handed on one at a time. In UTF-8 and
// in the double-byte code pages CR, LF and NUL bytes are never part of another character, so a
// byte text is split before it is decoded and each line is decoded once into a scratch buffer:
// nothing held grows with the file but the longest line. UTF-16 (and a code page the table
// cannot describe) is gathered whole and decoded in one go.
class TLineSplitter {
public:
    TLineSplitter(std::uint64_t size, const TStartSink& start, const TLineSink& line)
        : size_(size), start_(start), line_(line) {}

    void Feed(const unsigned char* p, std::size_t n) {
        if (started_) {
            Process(p, p + n);
        } else if (head_.empty() && n >= 3) {
            Start(p, p + n);
        } else {
            head_.append(reinterpret_cast<const char*>(p), n);
            if (head_.size() >= 3) StartWithHead();
        }
    }

    void Finish() {
        if (!started_) StartWithHead();
        if (whole_) {
            DecodeWhole();
        } else if (!ended_ && !pending_.empty()) {
            const auto* p = reinterpret_cast<const unsigned char*>(pending_.data());
            EmitLine(p, p + pending_.size());
        }
    }

private:
    void StartWithHead() {
        const std::string head = std::move(head_);
        const auto* p = reinterpret_cast<const unsigned char*>(head.data());
        Start(p, p + head.size());
    }

    // The signature is told from the first bytes, at least three unless the text is shorter.
    void Start(const unsigned char* p, const unsigned char* end) {
        started_ = true;
        const auto has = [&](std::initializer_list<unsigned char> signature) {
            return static_cast<std::size_t>(end - p) >= signature.size() &&
                   std::memcmp(p, signature.begin(), signature.size()) == 0;
        };
        TTextEncoding& encoding = encoding_;
        if (has({0xEF, 0xBB, 0xBF})) {
            encoding = TTextEncoding::Utf8;
            p += 3;
        } else if (has({0xFF, 0xFE})) {
            encoding = TTextEncoding::Utf16LE;
            p += 2;
        } else if (has({0xFE, 0xFF})) {
            encoding = TTextEncoding::Utf16BE;
            p += 2;
        } else {
            encoding = TTextEncoding::Ansi;
        }
        if (encoding == TTextEncoding::Ansi) {
            ansi_ = &AnsiTable();
            whole_ = ansi_->viaSystem;
            utf8_ = ansi_->utf8;
        } else {
            whole_ = encoding != TTextEncoding::Utf8;
            utf8_ = true;
        }
        start_(TTextStart{
            encoding,
            std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)),
            size_});
        Process(p, end);
    }

    void Process(const unsigned char* p, const unsigned char* end) {
        if (whole_) {
            pending_.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
            return;
        }
        if (ended_ || p == end) return;
        if (afterCr_) {
            afterCr_ = false;
            if (*p == '\n') ++p;
        }
        while (p != end) {
            const unsigned char* const stop = FindBreak(p, end);
            if (stop == end) {
                pending_.append(reinterpret_cast<const char*>(p),
                                static_cast<std::size_t>(end - p));
                return;
            }
            const bool nul = *stop == 0;
            if (pending_.empty()) {
                if (!nul || stop != p) EmitLine(p, stop);
            } else {
                pending_.append(reinterpret_cast<const char*>(p),
                                static_cast<std::size_t>(stop - p));
                const auto* q = reinterpret_cast<const unsigned char*>(pending_.data());
                EmitLine(q, q + pending_.size());
                pending_.clear();
            }
            if (nul) {
                ended_ = true; // a NUL ends the text
                return;
            }
            p = stop + 1;
            if (*stop == '\r') {
                if (p == end) {
                    afterCr_ = true; // the LF of a CR LF may open the next block
                    return;
                }
                if (*p == '\n') ++p;
            }
        }
    }

    void EmitLine(const unsigned char* p, const unsigned char* end) {
        const auto n = static_cast<std::size_t>(end - p);
        if (scratch_.size() < n) scratch_.resize(std::max(n, scratch_.size() * 2));
        char16_t* const out = scratch_.data();
        const char16_t* const outEnd =
            utf8_ ? DecodeUtf8(p, end, out) : DecodeAnsiTable(*ansi_, p, end, out);
        line_(std::u16string_view(out, static_cast<std::size_t>(outEnd - out)));
    }

    void DecodeWhole() {
        const auto* p = reinterpret_cast<const unsigned char*>(pending_.data());
        const unsigned char* const end = p + pending_.size();
        std::u16string text;
        if (encoding_ == TTextEncoding::Ansi) {
            DecodeAnsi(pending_, text);
        } else {
            text.resize(pending_.size() / 2 + 1);
            text.resize(static_cast<std::size_t>(
                DecodeUtf16(p, end, encoding_ == TTextEncoding::Utf16BE, text.data()) -
                text.data()));
        }
        std::string().swap(pending_);
        const std::size_t nul = text.find(u'\0');
        SplitLines(text.data(), nul == std::u16string::npos ? text.size() : nul, line_);
    }

    const std::uint64_t size_;
    const TStartSink& start_;
    const TLineSink& line_;
    TTextEncoding encoding_ = TTextEncoding::Ansi;
    const TAnsiTable* ansi_ = nullptr;
    bool started_ = false;
    bool whole_ = false;   // gather everything, decode at the end
    bool utf8_ = false;    // byte lines are UTF-8, else the ANSI table
    bool afterCr_ = false; // the last block ended with CR
    bool ended_ = false;   // a NUL was met
    std::string head_;     // the first bytes, until the signature can be told
    std::string pending_;  // bytes of a line not yet ended, or the whole text
    std::u16string scratch_;
};

#ifdef _WIN32
const wchar_t* Wide(const std::u16string& name) {
    return reinterpret_cast<const wchar_t*>(name.c_str());
}
#endif

// Reads the file block by block into the splitter; false when it cannot be opened or read.
bool ReadLines(const std::u16string& fileName, const TStartSink& start, const TLineSink& line) {
    if (!UsableFileName(fileName)) return false;
    constexpr std::size_t kBlock = 256 * 1024;
    const std::unique_ptr<unsigned char[]> block(new unsigned char[kBlock]);
#ifdef _WIN32
    HANDLE h = CreateFileW(Wide(fileName), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    const std::uint64_t sizeHint = GetFileSizeEx(h, &size) && size.QuadPart > 0
                                       ? static_cast<std::uint64_t>(size.QuadPart)
                                       : 0;
    // Fills the block unless the file ends; -1 on a read error.
    const auto readBlock = [h, &block]() -> std::ptrdiff_t {
        std::size_t done = 0;
        while (done < kBlock) {
            DWORD got = 0;
            if (!ReadFile(h, block.get() + done, static_cast<DWORD>(kBlock - done), &got, nullptr))
                return -1;
            if (got == 0) break;
            done += got;
        }
        return static_cast<std::ptrdiff_t>(done);
    };
    const auto closeFile = [h] { CloseHandle(h); };
#else
    const int fd = open(NativePath(fileName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return false;
    }
    const std::uint64_t sizeHint = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    const auto readBlock = [fd, &block]() -> std::ptrdiff_t {
        std::size_t done = 0;
        while (done < kBlock) {
            const ssize_t got = read(fd, block.get() + done, kBlock - done);
            if (got < 0) {
                if (errno == EINTR) continue;
                return -1;
            }
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
        }
        return static_cast<std::ptrdiff_t>(done);
    };
    const auto closeFile = [fd] { close(fd); };
#endif
    bool ok = true;
    try {
        TLineSplitter splitter(sizeHint, start, line);
        for (;;) {
            const std::ptrdiff_t got = readBlock();
            if (got < 0) {
                ok = false;
                break;
            }
            splitter.Feed(block.get(), static_cast<std::size_t>(got));
            if (static_cast<std::size_t>(got) < kBlock) break;
        }
        if (ok) splitter.Finish();
    } catch (...) {
        ok = false;
    }
    closeFile();
    return ok;
}

// A file opened for writing, replacing any file of that name; closed when it goes out of scope,
// so an exception while its content is composed cannot leave the handle open.
class TOutFile {
public:
    TOutFile() = default;
    TOutFile(const TOutFile&) = delete;
    TOutFile& operator=(const TOutFile&) = delete;
    ~TOutFile() { Close(); }

    bool Open(const std::u16string& fileName) {
        if (!UsableFileName(fileName)) return false;
#ifdef _WIN32
        h_ = CreateFileW(Wide(fileName), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
        return h_ != INVALID_HANDLE_VALUE;
#else
        fd_ = open(NativePath(fileName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        return fd_ >= 0;
#endif
    }

    bool Write(const char* bytes, std::size_t n) {
        std::size_t done = 0;
#ifdef _WIN32
        while (done < n) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
            DWORD written = 0;
            if (!WriteFile(h_, bytes + done, chunk, &written, nullptr) || written != chunk)
                return false;
            done += written;
        }
#else
        while (done < n) {
            const ssize_t written = write(fd_, bytes + done, n - done);
            if (written < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += static_cast<std::size_t>(written);
        }
#endif
        return true;
    }

    // False when the file was not open or closing it failed: close() reports a write that
    // failed late, on a full disk or a network share.
    bool Close() {
#ifdef _WIN32
        if (h_ == INVALID_HANDLE_VALUE) return false;
        const bool ok = CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
#else
        if (fd_ < 0) return false;
        const bool ok = close(fd_) == 0;
        fd_ = -1;
#endif
        return ok;
    }

private:
#ifdef _WIN32
    HANDLE h_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
};

// Gathers encoded bytes in a fixed chunk and writes each full chunk, so that a save needs one
// chunk of memory whatever the size of the file. After a failed write the rest is dropped.
class TChunkWriter {
public:
    explicit TChunkWriter(TOutFile& file) : file_(file), buf_(new char[kChunk]) {}

    void Put(const char* p, std::size_t n) {
        while (n > 0) {
            if (fill_ == kChunk) Flush();
            const std::size_t k = std::min(n, kChunk - fill_);
            std::memcpy(buf_.get() + fill_, p, k);
            fill_ += k;
            p += k;
            n -= k;
        }
    }

    // Text known to be ASCII, one byte per unit.
    void PutAscii(std::u16string_view text) {
        while (!text.empty()) {
            if (fill_ == kChunk) Flush();
            const std::size_t k = std::min(text.size(), kChunk - fill_);
            char* const out = buf_.get() + fill_;
            for (std::size_t i = 0; i < k; ++i) out[i] = static_cast<char>(text[i]);
            fill_ += k;
            text.remove_prefix(k);
        }
    }

    // True when every byte has been written.
    bool Flush() {
        if (ok_ && fill_ > 0) ok_ = file_.Write(buf_.get(), fill_);
        fill_ = 0;
        return ok_;
    }

private:
    static constexpr std::size_t kChunk = std::size_t{1} << 20;
    TOutFile& file_;
    std::unique_ptr<char[]> buf_;
    std::size_t fill_ = 0;
    bool ok_ = true;
};

bool IsAscii(std::u16string_view text) {
    char16_t any = 0;
    for (char16_t c : text) any |= c;
    return any < 0x80;
}

// Takes the encoding and gathers the lines into load, with room from the start for as many
// lines as the first bytes suggest, so that the list rarely moves (room never used costs no
// memory until it is touched).
struct TLoadSinks {
    explicit TLoadSinks(TTextLoad& load)
        : start([&load](const TTextStart& s) {
              load.encoding = s.encoding;
              if (s.head.empty() || s.size == 0 || s.encoding == TTextEncoding::Utf16LE ||
                  s.encoding == TTextEncoding::Utf16BE)
                  return;
              std::uint64_t breaks = 0;
              for (char c : s.head) breaks += c == '\n' || c == '\r';
              const std::uint64_t expected =
                  (breaks + 1) * (s.size / s.head.size() + 1) * 5 / 4 + 16;
              try {
                  load.lines.reserve(
                      static_cast<std::size_t>(std::min<std::uint64_t>(expected, s.size + 1)));
              } catch (...) {
                  // Growing as it goes works too.
              }
          }),
          line([&load](std::u16string_view text) { load.lines.emplace_back(text); }) {}

    const TStartSink start;
    const TLineSink line;
};

} // namespace

bool ReadTextLines(const std::u16string& fileName, const TStartSink& start, const TLineSink& line) {
    return ReadLines(fileName, start, line);
}

bool ReadTextLines(std::string_view bytes, std::size_t block, const TStartSink& start,
                   const TLineSink& line) {
    try {
        TLineSplitter splitter(bytes.size(), start, line);
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        std::size_t left = bytes.size();
        if (block == 0) block = std::max<std::size_t>(left, 1);
        do {
            const std::size_t n = std::min(block, left);
            splitter.Feed(p, n);
            p += n;
            left -= n;
        } while (left > 0);
        splitter.Finish();
        return true;
    } catch (...) {
        return false;
    }
}

TTextLoad LoadTextLines(const std::u16string& fileName) {
    TTextLoad load;
    const TLoadSinks sinks(load);
    if (ReadLines(fileName, sinks.start, sinks.line))
        load.ok = true;
    else
        load = TTextLoad();
    return load;
}

TTextLoad DecodeTextLines(std::string_view bytes) {
    TTextLoad load;
    try {
        const TLoadSinks sinks(load);
        TLineSplitter splitter(bytes.size(), sinks.start, sinks.line);
        splitter.Feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        splitter.Finish();
    } catch (...) {
        load.lines.clear();
    }
    load.ok = true;
    return load;
}

bool SaveTextLines(const std::u16string& fileName, const std::vector<std::u16string>& lines,
                   bool utf8) {
    return SaveTextLines(
        fileName, lines.size(), [&lines](std::size_t i) { return std::u16string_view(lines[i]); },
        utf8);
}

bool SaveTextLines(const std::u16string& fileName, std::size_t count,
                   const std::function<TSaveLine(std::size_t)>& line, bool utf8) {
    try {
        // ASCII stands for itself in UTF-8 and in the ANSI code page whenever the loader can
        // read ASCII as itself; only other lines go through the encoder. Every encoding here is
        // stateless, so a line encoded on its own gives the bytes it gives inside the whole text.
        const bool asciiAsIs = utf8 || AnsiTable().utf8 || AnsiTable().asciiIdentity;
        TOutFile file;
        if (!file.Open(fileName)) return false;
        TChunkWriter out(file);
        if (utf8) out.Put("\xEF\xBB\xBF", 3);
        std::string encoded;
        std::u16string widened;
        for (std::size_t i = 0; i < count; ++i) {
            const TSaveLine given = line(i);
            const auto* ascii = std::get_if<std::string_view>(&given);
            if (ascii && asciiAsIs) {
                out.Put(ascii->data(), ascii->size());
            } else {
                // ASCII bytes only come here for a code page where ASCII is not itself.
                if (ascii) widened.assign(ascii->begin(), ascii->end());
                const std::u16string_view text =
                    ascii ? std::u16string_view(widened) : std::get<std::u16string_view>(given);
                if (asciiAsIs && IsAscii(text)) {
                    out.PutAscii(text);
                } else if (utf8) {
                    encoded.clear();
                    AppendUtf8(encoded, text);
                    out.Put(encoded.data(), encoded.size());
                } else {
                    encoded = EncodeAnsi(text);
                    out.Put(encoded.data(), encoded.size());
                }
            }
            out.Put("\r\n", 2);
        }
        const bool written = out.Flush();
        return file.Close() && written;
    } catch (...) {
        return false;
    }
}

std::u16string Utf8ToText(std::string_view bytes) {
    try {
        std::u16string text(bytes.size(), u'\0');
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        text.resize(
            static_cast<std::size_t>(DecodeUtf8(p, p + bytes.size(), text.data()) - text.data()));
        return text;
    } catch (...) {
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
