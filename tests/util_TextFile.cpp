#include "support/ScratchFolder.h"
#include "support/TextPrint.h"

#include "util/Platform.h"
#include "util/TextFile.h"

#ifndef _WIN32
#include <iconv.h>

#include <cerrno>
#endif

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace k802 {
namespace {
using test::TScratchFolder;
using namespace std::chrono_literals;
using test::Utf8;
namespace fs = std::filesystem;

using Lines = std::vector<std::u16string>;

std::string Show(const Lines& lines) {
    std::string s = "[";
    for (const std::u16string& line : lines) {
        s += "\"";
        for (char16_t c : line) {
            if (c >= 0x20 && c < 0x7F) {
                s += static_cast<char>(c);
            } else {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
                s += buf;
            }
        }
        s += "\" ";
    }
    return s + "]";
}

std::string Hex(std::string_view bytes) {
    std::string s;
    for (unsigned char b : bytes) {
        char buf[4];
        std::snprintf(buf, sizeof buf, "%02X ", b);
        s += buf;
    }
    return s;
}

const char* Name(TTextEncoding e) {
    switch (e) {
    case TTextEncoding::Ansi: return "Ansi";
    case TTextEncoding::Utf8: return "Utf8";
    case TTextEncoding::Utf16LE: return "Utf16LE";
    case TTextEncoding::Utf16BE: return "Utf16BE";
    }
    return "?";
}

// The tests that spell out CP932 bytes need it as the ANSI code page (always so off Windows).
bool AnsiIsCp932() {
    return AnsiToText("\x82\xA0") == u"\u3042";
}

struct DecodeRow {
    std::string_view bytes;
    TTextEncoding encoding;
    Lines lines;
};

void Check(const DecodeRow& r) {
    const TTextLoad load = DecodeTextLines(r.bytes);
    EXPECT_EQ(load.result, TReadResult::Read);
    EXPECT_EQ(load.encoding, r.encoding) << Hex(r.bytes) << Name(load.encoding);
    EXPECT_EQ(load.lines, r.lines) << Hex(r.bytes) << "gave " << Show(load.lines);
}

using std::literals::string_view_literals::operator""sv;

TEST(DecodeTextLines, LineBreaksAndEnd) {
    const DecodeRow rows[] = {
        {""sv, TTextEncoding::Ansi, {}},
        {"a"sv, TTextEncoding::Ansi, {u"a"}},
        {"a\r\nb\rc\nd"sv, TTextEncoding::Ansi, {u"a", u"b", u"c", u"d"}},
        {"a\r\n"sv, TTextEncoding::Ansi, {u"a"}}, // a break at the very end adds no line
        {"a\r\n\r\n"sv, TTextEncoding::Ansi, {u"a", u""}},
        {"\n"sv, TTextEncoding::Ansi, {u""}},
        {"\r\r\n"sv, TTextEncoding::Ansi, {u"", u""}},
        {"a\n\rb"sv, TTextEncoding::Ansi, {u"a", u"", u"b"}}, // LF CR is two breaks
        {" a \t"sv, TTextEncoding::Ansi, {u" a \t"}},
        {"ab\0cd\r\nef"sv, TTextEncoding::Ansi, {u"ab"}}, // a NUL ends the text
        {"ab\r\n\0"sv, TTextEncoding::Ansi, {u"ab"}},
        {"\0ab"sv, TTextEncoding::Ansi, {}},
    };
    for (const DecodeRow& r : rows) Check(r);
}

TEST(DecodeTextLines, Signatures) {
    const DecodeRow rows[] = {
        {"\xEF\xBB\xBF"sv, TTextEncoding::Utf8, {}},
        {"\xEF\xBB\xBF\xE3\x81\x82\r\nb"sv, TTextEncoding::Utf8, {u"\u3042", u"b"}},
        {"\xEF\xBB\xBF\xEF\xBB\xBF"sv, TTextEncoding::Utf8, {u"\uFEFF"}}, // one signature only
        {"\xEF\xBB\xBF"
         "a\0b"sv,
         TTextEncoding::Utf8,
         {u"a"}},
        {"\xEF\xBB"sv, TTextEncoding::Ansi, {u"\uFFFD"}}, // too short to be a signature
        {"\xFF\xFE"sv, TTextEncoding::Utf16LE, {}},
        {"\xFF\xFE\x42\x30\r\0\n\0b\0"sv, TTextEncoding::Utf16LE, {u"\u3042", u"b"}},
        {"\xFF\xFE"
         "a\0\0\0b\0"sv,
         TTextEncoding::Utf16LE,
         {u"a"}},
        {"\xFF\xFE\x00\x0A"sv, TTextEncoding::Utf16LE, {u"\u0A00"}}, // not a line break
        {"\xFE\xFF\x30\x42\0\r\0b"sv, TTextEncoding::Utf16BE, {u"\u3042", u"b"}},
        {"\xFE\xFF\0a\0\0\0b"sv, TTextEncoding::Utf16BE, {u"a"}},
        {"\xFE\xFF\xD8\x3D\xDE\x00"sv, TTextEncoding::Utf16BE, {u"\U0001F600"}},
        // A pair between a CR and a LF: the LF is a break of its own, not the end of a CR LF.
        {"\xFF\xFE\r\0\x3D\xD8\x00\xDE\n\0b\0"sv,
         TTextEncoding::Utf16LE,
         {u"", u"\U0001F600", u"b"}},
    };
    for (const DecodeRow& r : rows) Check(r);
}

TEST(DecodeTextLines, MalformedBytesBecomeReplacementCharacters) {
    const DecodeRow rows[] = {
        // UTF-8: one U+FFFD for each longest valid beginning of a broken sequence.
        {"\xEF\xBB\xBF"
         "a\xC3"sv,
         TTextEncoding::Utf8,
         {u"a\uFFFD"}},
        {"\xEF\xBB\xBF\xC3\r\n"sv, TTextEncoding::Utf8, {u"\uFFFD"}},
        {"\xEF\xBB\xBF\xC0\xAF"sv, TTextEncoding::Utf8, {u"\uFFFD\uFFFD"}}, // overlong "/"
        {"\xEF\xBB\xBF\xED\xA0\x80"sv, TTextEncoding::Utf8, {u"\uFFFD\uFFFD\uFFFD"}}, // surrogate
        {"\xEF\xBB\xBF\xE3\x81"
         "a"sv,
         TTextEncoding::Utf8,
         {u"\uFFFDa"}},
        {"\xEF\xBB\xBF\xF4\x90\x80\x80"sv,
         TTextEncoding::Utf8,
         {u"\uFFFD\uFFFD\uFFFD\uFFFD"}}, // above U+10FFFF
        {"\xEF\xBB\xBF\xF0\x9F\x98\x80\xFF"sv, TTextEncoding::Utf8, {u"\U0001F600\uFFFD"}},
        // UTF-16: half a unit at the end, and surrogates without their partner.
        {"\xFF\xFE"
         "a\0b"sv,
         TTextEncoding::Utf16LE,
         {u"a\uFFFD"}},
        {"\xFF\xFE\x00\xD8"
         "a\0"sv,
         TTextEncoding::Utf16LE,
         {u"\uFFFDa"}},
        {"\xFF\xFE\x00\xDC\x00\xD8"sv, TTextEncoding::Utf16LE, {u"\uFFFD\uFFFD"}},
        {"\xFE\xFF\xD8\x00"sv, TTextEncoding::Utf16BE, {u"\uFFFD"}},
    };
    for (const DecodeRow& r : rows) Check(r);
}

TEST(DecodeTextLines, Cp932) {
    if (!AnsiIsCp932()) GTEST_SKIP() << "the ANSI code page is not CP932";
    const DecodeRow rows[] = {
        {"\x82\xA0\x82\xA2\r\n\x90\x7D\x8C\x60"sv,
         TTextEncoding::Ansi,
         {u"\u3042\u3044", u"\u56F3\u5F62"}},
        {"\x5C\x7E"sv, TTextEncoding::Ansi, {u"\\~"}},
        {"\xB1\xDE"sv, TTextEncoding::Ansi, {u"\uFF71\uFF9E"}}, // half-width katakana
        {"\x81\x5C"sv, TTextEncoding::Ansi, {u"\u2015"}},       // second byte in ASCII range
        {"\x95\x5C"sv, TTextEncoding::Ansi, {u"\u8868"}},
        {"\x82"sv, TTextEncoding::Ansi, {u"\uFFFD"}},            // lead byte at the end
        {"\x82\r\nA"sv, TTextEncoding::Ansi, {u"\uFFFD", u"A"}}, // the break survives
        {"\x82\x20"
         "A"sv,
         TTextEncoding::Ansi,
         {u"\uFFFD A"}},
        {"\x82\0"
         "A"sv,
         TTextEncoding::Ansi,
         {u"\uFFFD"}},
        {"\x85\x40"
         "A"sv,
         TTextEncoding::Ansi,
         {u"\uFFFDA"}}, // an unassigned pair
#ifndef _WIN32
        // Malformed in CP932; the system's table on Windows maps 0x80 to U+0080.
        {"\x80\xA0\xFD\xFF"sv, TTextEncoding::Ansi, {u"\uFFFD\uFFFD\uFFFD\uFFFD"}},
#endif
        {"0123456789abcdef\x82\xA0z"sv, TTextEncoding::Ansi, {u"0123456789abcdef\u3042z"}},
    };
    for (const DecodeRow& r : rows) Check(r);
}

TEST(DecodeTextLines, RandomBytesNeverBreakTheRules) {
    std::mt19937 random(932);
    const std::string signatures[] = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};
    for (int i = 0; i < 4000; ++i) {
        std::string bytes = signatures[i % 4];
        const int n = static_cast<int>(random() % 64);
        for (int j = 0; j < n; ++j) {
            // Mostly high bytes and breaks, where the decoders have their branches.
            const unsigned r = random();
            bytes.push_back(static_cast<char>(r % 5 == 0 ? "\r\n\0a"[r / 5 % 4] : r >> 8));
        }
        const TTextLoad load = DecodeTextLines(bytes);
        for (const std::u16string& line : load.lines)
            for (char16_t c : line)
                ASSERT_TRUE(c != u'\r' && c != u'\n' && c != u'\0') << Hex(bytes);
    }
}

TEST(TextConversions, Utf8BothWays) {
    EXPECT_EQ(TextToUtf8(u"a\u00E9\u3042\U0001F600"), "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80");
    EXPECT_EQ(TextToUtf8(std::u16string(1, u'\xD800') + u"a"), "\xEF\xBF\xBD"
                                                               "a");
    EXPECT_EQ(TextToUtf8(std::u16string(1, u'\xDC00')), "\xEF\xBF\xBD");
    EXPECT_EQ(Utf8ToText(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
    // Every code unit that is not a surrogate comes back as it went.
    std::u16string all;
    for (char32_t c = 1; c < 0x10000; ++c)
        if (c < 0xD800 || c > 0xDFFF) all.push_back(static_cast<char16_t>(c));
    all += u"\U00010000\U0010FFFF";
    EXPECT_EQ(Utf8ToText(TextToUtf8(all)), all);
}

TEST(TextConversions, AnsiBothWays) {
    if (!AnsiIsCp932()) GTEST_SKIP() << "the ANSI code page is not CP932";
    EXPECT_EQ(TextToAnsi(u"a\u3042\uFF71\\~"), "a\x82\xA0\xB1\\~");
    // Every character that a double-byte code decodes to is written back to a code that
    // decodes to it again (duplicated codes may pick the other twin).
    int mapped = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead == 0xA0) lead = 0xE0; // half-width katakana lie between the lead bytes
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue; // DEL is no second byte
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            const std::u16string text = AnsiToText(code);
            ASSERT_EQ(text.size(), 1u) << Hex(code);
            if (text[0] == u'\uFFFD') continue;
            ++mapped;
            EXPECT_EQ(AnsiToText(TextToAnsi(text)), text) << Hex(code);
        }
    }
    EXPECT_GT(mapped, 7000);
}

// What the code page holds is written as itself; anything else is a "?" in the bytes and the
// first such character is reported, a surrogate pair as the one character it stands for.
TEST(TextConversions, AnsiReportsTheFirstCharacterItCannotHold) {
    if (!AnsiIsCp932()) GTEST_SKIP() << "the ANSI code page is not CP932";
    const std::u16string lone{u'a', u'\xD800', u'b'};
    struct Row {
        std::u16string text;
        std::string_view bytes;
        char32_t first;
    } rows[] = {
        {u"ci 0 0 1", "ci 0 0 1", 0},
        {u"\u3042\u30A2\uFF71", "\x82\xA0\x83\x41\xB1", 0},     // hiragana, katakana, half-width
        {u"\u56F3\u5F62\u9AD9", "\x90\x7D\x8C\x60\xFB\xFC", 0}, // kanji, an IBM extension
        // Of NEC's and IBM's duplicated codes the one Windows writes.
        {u"\u2252\u2170\uFFE2\u2235\u2160", "\x81\xE0\xFA\x40\x81\xCA\x81\xE6\x87\x54", 0},
        {u"~\\", "~\\", 0},
#ifndef _WIN32
        // No character is written as another that fonts happen to draw alike: YEN SIGN is no
        // backslash, OVERLINE no tilde, WAVE DASH no fullwidth tilde.
        {u"\u00A5\u203E", "??", 0xA5},
        {u"x\u301C", "x?", 0x301C},
#endif
        {u"\U00020BB7", "?", 0x20BB7},
        {u"x\U0001F600\U00020BB7", "x??", 0x1F600},
        {lone, "a?b", 0xD800},
        {std::u16string(1, u'\xDC00'), "?", 0xDC00},
        {u"\u00E9t\u00E9", "?t?", 0xE9},
        {u"\u3042\u2603\u00E9", "\x82\xA0??", 0x2603},
        {u"\uFFFD", "?", 0xFFFD}, // what an unreadable byte was read as
        {u"\u20AC", "?", 0x20AC},
    };
    for (const Row& row : rows) {
        std::string out = "kept";
        EXPECT_EQ(AppendAnsi(out, row.text), row.first) << Show({row.text});
        EXPECT_EQ(Hex(out), Hex("kept" + std::string(row.bytes))) << Show({row.text});
        char32_t first = 1;
        EXPECT_EQ(TextToAnsi(row.text, &first), row.bytes) << Show({row.text});
        EXPECT_EQ(first, row.first) << Show({row.text});
    }
    // A duplicated code read back and written again gives the code Windows writes for it.
    const std::pair<std::string_view, std::string_view> twins[] = {
        {"\x87\x90", "\x81\xE0"}, // NEC row 13 to JIS X 0208
        {"\xED\x40", "\xFA\x5C"}, // NEC-selected IBM extension to IBM extension
        {"\xEE\xF9", "\x81\xCA"}, // to JIS X 0208
        {"\xFA\x4A", "\x87\x54"}, // IBM extension to NEC row 13
        {"\x87\x99", "\x87\x99"}, // kept where JIS X 0208 has no twin
    };
    for (const auto& [read, written] : twins) {
        char32_t first = 1;
        EXPECT_EQ(Hex(TextToAnsi(AnsiToText(read), &first)), Hex(written));
        EXPECT_EQ(first, 0u) << Hex(read);
    }
}

#ifndef _WIN32
// CP932 is built into the program: every byte, every lead and trail pair and every UTF-16 unit
// converts exactly as iconv converts it, iconv's U+FFFD for what does not decode, but for the
// few characters iconv writes as bytes that read back as another character, which are refused.
TEST(TextConversions, BuiltInCp932IsIconvs) {
    const iconv_t decoder = iconv_open("UTF-16LE", "CP932");
    const iconv_t encoder = iconv_open("CP932", "UTF-16LE");
    if (decoder == reinterpret_cast<iconv_t>(-1) || encoder == reinterpret_cast<iconv_t>(-1))
        GTEST_SKIP() << "iconv has no CP932 here";
    // 0: decoded to unit; 1: invalid; 2: incomplete, the byte leads a pair.
    const auto decode = [decoder](std::string in, char16_t& unit) {
        iconv(decoder, nullptr, nullptr, nullptr, nullptr);
        char out[8];
        char* inPtr = in.data();
        char* outPtr = out;
        std::size_t inLeft = in.size(), outLeft = sizeof out;
        if (iconv(decoder, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
            return errno == EINVAL ? 2 : 1;
        if (inLeft != 0 || outPtr - out != 2) return 1;
        unit = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                     static_cast<unsigned char>(out[1]) << 8);
        return 0;
    };
    const TAnsiTable& t = AnsiTable();
    EXPECT_FALSE(t.utf8);
    EXPECT_FALSE(t.viaSystem);
    EXPECT_TRUE(t.asciiIdentity);
    int leads = 0, pairs = 0;
    for (int b = 0; b < 256; ++b) {
        char16_t unit = u'\xFFFD';
        const int result = decode(std::string(1, static_cast<char>(b)), unit);
        ASSERT_EQ(t.lead[b], result == 2) << b;
        ASSERT_EQ(t.single[b], unit) << b;
        ASSERT_EQ(AnsiToText(std::string(1, static_cast<char>(b))), std::u16string(1, unit)) << b;
        if (!t.lead[b]) continue;
        ++leads;
        for (int trail = 0; trail < 256; ++trail) {
            const std::string code{static_cast<char>(b), static_cast<char>(trail)};
            char16_t pair = u'\xFFFD';
            if (trail >= 0x21 && decode(code, pair) == 0) {
                ++pairs;
                ASSERT_TRUE(t.trail[trail]) << Hex(code);
            }
            ASSERT_EQ(t.pair[b << 8 | trail], pair) << Hex(code);
        }
    }
    EXPECT_EQ(leads, 60);
    EXPECT_GT(pairs, 9000);
    // Trail bytes: the usual range, widened by every pair that decodes, and no other.
    for (int b = 0; b < 256; ++b) {
        bool decodes = false;
        for (int l = 0; l < 256 && !decodes; ++l) {
            char16_t unit;
            decodes = t.lead[l] && b >= 0x21 &&
                      decode({static_cast<char>(l), static_cast<char>(b)}, unit) == 0;
        }
        EXPECT_EQ(t.trail[b], decodes || (b >= 0x40 && b <= 0xFC && b != 0x7F)) << b;
    }

    // Each unit on its own, surrogates included: the bytes iconv writes, or a refusal.
    for (char32_t c = 0; c < 0x10000; ++c) {
        const char16_t unit = static_cast<char16_t>(c);
        char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        char out[8];
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = 2, outLeft = sizeof out;
        iconv(encoder, nullptr, nullptr, nullptr, nullptr);
        bool held =
            iconv(encoder, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1) &&
            inLeft == 0;
        // Only where the bytes read back as the same character.
        char16_t back = 0;
        held = held && decode(std::string(out, outPtr), back) == 0 && back == unit;
        std::string bytes;
        const char32_t first = AppendAnsi(bytes, std::u16string_view(&unit, 1));
        if (held) {
            ASSERT_EQ(Hex(bytes), Hex(std::string(out, outPtr))) << Hex(TextToUtf8({&unit, 1}));
            ASSERT_EQ(first, 0u) << static_cast<unsigned>(c);
        } else {
            ASSERT_EQ(bytes, "?") << static_cast<unsigned>(c);
            ASSERT_EQ(first, c);
        }
    }
    iconv_close(decoder);
    iconv_close(encoder);
}
#endif

#ifndef _WIN32
// The encoder's table, made a character at a time, writes what iconv writes for the whole text:
// every character of the Basic Multilingual Plane that some code reads back as, the duplicated
// codes' choice among them.
TEST(TextConversions, AnsiTableWritesWhatTheConverterWrites) {
    if (!AnsiIsCp932()) GTEST_SKIP() << "the ANSI code page is not CP932";
    // The characters some code reads back as: the others the table refuses on purpose.
    const TAnsiTable& t = AnsiTable();
    std::vector<bool> decoded(0x10000, false);
    for (int b = 0; b < 256; ++b)
        if (!t.lead[b]) decoded[t.single[static_cast<std::size_t>(b)]] = true;
    for (int code = 0x8100; code < 0x10000; ++code)
        if (t.lead[static_cast<std::size_t>(code >> 8)])
            decoded[t.pair[static_cast<std::size_t>(code)]] = true;
    std::u16string all;
    for (char32_t c = 1; c < 0x10000; ++c)
        if ((c < 0xD800 || c > 0xDFFF) && c != 0xFFFD && decoded[c])
            all.push_back(static_cast<char16_t>(c));
    // The whole text through one converter, a "?" for each character it refuses.
    std::string expected;
    iconv_t cd = iconv_open("CP932", "UTF-16LE");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in;
    for (char16_t c : all) in += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    std::string out(in.size() * 2, '\0');
    while (inLeft > 0) {
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        expected.append(out.data(), static_cast<std::size_t>(outPtr - out.data()));
        if (result == static_cast<std::size_t>(-1)) {
            ASSERT_EQ(errno, EILSEQ);
            expected += '?';
            inPtr += 2;
            inLeft -= 2;
        }
    }
    iconv_close(cd);
    EXPECT_TRUE(TextToAnsi(all) == expected);
}
#endif

TEST(LoadTextLines, FilesAndTheirFailures) {
    TScratchFolder dir;
    dir.Write(u"sjis.txt", "\x90\x7D\x8C\x60\r\nlg0\r\n");
    dir.Write(u"utf8.txt", "\xEF\xBB\xBFlg0\n\xE3\x81\x82");
    dir.Write(u"empty.txt", "");
    fs::create_directory(dir.Path(u"folder"));

    const TTextLoad utf8 = LoadTextLines(dir.Name(u"utf8.txt"));
    EXPECT_EQ(utf8.result, TReadResult::Read);
    EXPECT_EQ(utf8.encoding, TTextEncoding::Utf8);
    EXPECT_EQ(utf8.lines, (Lines{u"lg0", u"\u3042"}));

    const TTextLoad ansi = LoadTextLines(dir.Name(u"sjis.txt"));
    EXPECT_EQ(ansi.result, TReadResult::Read);
    EXPECT_EQ(ansi.encoding, TTextEncoding::Ansi);
    if (AnsiIsCp932()) {
        EXPECT_EQ(ansi.lines, (Lines{u"\u56F3\u5F62", u"lg0"}));
    }

    const TTextLoad empty = LoadTextLines(dir.Name(u"empty.txt"));
    EXPECT_EQ(empty.result, TReadResult::Read);
    EXPECT_TRUE(empty.lines.empty());

    for (const std::u16string& name : {dir.Name(u"missing.txt"), dir.Name(u"folder"),
                                       dir.Name(u"missing/a.txt"), std::u16string()}) {
        const TTextLoad load = LoadTextLines(name);
        EXPECT_TRUE(load.result == TReadResult::NotFound || load.result == TReadResult::Failed)
            << fs::path(name).string();
        EXPECT_TRUE(load.lines.empty());
    }
}

// The loader reads a file a block at a time and hands each line on as soon as it is decoded. A
// text repeating one six-byte piece, after 0 to 5 bytes of padding, puts the end of every block
// (of any size) at each place in the piece: between CR and LF, between a lone CR and the next,
// inside a double-byte or multibyte character. The lines must be those of the text decoded in
// one go.
TEST(ReadTextLines, LinesAcrossReadBlocks) {
    struct Kind {
        std::string_view signature, pad, piece;
        TTextEncoding encoding;
        std::size_t linesPerPiece;
    };
    const Kind kinds[] = {
        {""sv, "x"sv, "a\x82\xA0\r\nb"sv, TTextEncoding::Ansi, 1},
        {"\xEF\xBB\xBF"sv, "x"sv, "a\xE3\x81\x82\r\n"sv, TTextEncoding::Utf8, 1},
        {"\xEF\xBB\xBF"sv, "x"sv, "\xF0\x9F\x98\x80\r\r"sv, TTextEncoding::Utf8, 2},
        {""sv, "x"sv, "ab\r\n\n\r"sv, TTextEncoding::Ansi, 3},
        {"\xFF\xFE"sv, "x\0"sv, "a\0\r\0\n\0"sv, TTextEncoding::Utf16LE, 1},
    };
    TScratchFolder dir;
    const std::u16string name = dir.Name(u"big.txt");
    constexpr std::size_t kPieces = 90000; // 540 kB, several blocks
    for (const Kind& k : kinds) {
        for (std::size_t pad = 0; pad < 6; ++pad) {
            std::string bytes(k.signature);
            for (std::size_t i = 0; i < pad; ++i) bytes += k.pad;
            for (std::size_t i = 0; i < kPieces; ++i) bytes += k.piece;
            dir.Write(u"big.txt", bytes);
            const TTextLoad whole = DecodeTextLines(bytes);

            int starts = 0;
            Lines lines;
            const TReadResult read = ReadTextLines(
                name,
                [&](const TTextStart& start) {
                    ++starts;
                    EXPECT_TRUE(lines.empty());
                    EXPECT_EQ(start.encoding, k.encoding);
                    EXPECT_EQ(start.size, bytes.size());
                    EXPECT_FALSE(start.head.empty());
                    EXPECT_TRUE(start.head == std::string_view(bytes).substr(k.signature.size(),
                                                                             start.head.size()));
                },
                [&](std::u16string_view line) { lines.emplace_back(line); });
            const std::string where = Hex(k.piece) + "after " + std::to_string(pad);
            EXPECT_EQ(read, TReadResult::Read) << where;
            EXPECT_EQ(starts, 1) << where;
            EXPECT_GE(lines.size(), kPieces * k.linesPerPiece) << where;
            EXPECT_TRUE(lines == whole.lines) << where;
            EXPECT_TRUE(LoadTextLines(name).lines == whole.lines) << where;
        }
    }
}

// Another program that changes the file while it is read leaves lines read from a file that is
// no longer there as a whole: the reading fails, in the first block or a later one. Its length
// may stay the same: a rewrite in place is told by the modification time, a file put in the
// name's place by which file the name stands for.
TEST(ReadTextLines, FileThatChangesWhileReadIsNotReadWhole) {
    struct Row {
        const char* what;
        std::size_t lines; // of 40 bytes each
        std::function<void(const fs::path&)> change;
    };
    // The same bytes but one, in place.
    const auto rewrite = [](const fs::path& f) {
        std::fstream(f, std::ios::in | std::ios::out | std::ios::binary).seekp(100) << 'y';
    };
    const Row rows[] = {
        {"shortened", 10, [](const fs::path& f) { fs::resize_file(f, 100); }},
        {"lengthened", 10, [](const fs::path& f) { fs::resize_file(f, 1000); }},
        {"shortened after the first block", 20000,
         [](const fs::path& f) { fs::resize_file(f, 300000); }},
        {"lengthened after the first block", 20000,
         [](const fs::path& f) { std::ofstream(f, std::ios::app) << "pt 1 1\r\n"; }},
        {"rewritten in place at the same length", 10, rewrite},
        {"rewritten in place after the first block", 20000, rewrite},
#ifndef _WIN32
        // (Windows lets no file take the name of one open for reading.)
        {"replaced by a file of the same length and time", 10,
         [](const fs::path& f) {
             const fs::path other = fs::path(f).concat(".new");
             fs::copy_file(f, other);
             fs::last_write_time(other, fs::last_write_time(f));
             fs::rename(other, f);
         }},
#endif
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TScratchFolder dir;
        std::string text;
        for (std::size_t i = 0; i < r.lines; ++i) text += std::string(38, 'x') + "\r\n";
        dir.Write(u"f.txt", text);
        // Written a while ago, as the host's file is by the time it is read: a rewrite now has
        // another time, however coarse the file system's clock.
        fs::last_write_time(dir.Path(u"f.txt"), fs::last_write_time(dir.Path(u"f.txt")) - 1h);
        bool changed = false;
        EXPECT_EQ(ReadTextLines(
                      dir.Name(u"f.txt"), [](const TTextStart&) {},
                      [&](std::u16string_view) {
                          if (!std::exchange(changed, true)) r.change(dir.Path(u"f.txt"));
                      }),
                  TReadResult::Failed);
    }
}

TEST(ReadTextLines, FailuresCallNothingAndSayWhy) {
    TScratchFolder dir;
    fs::create_directory(dir.Path(u"folder"));
    struct Row {
        std::u16string name;
        TReadResult result;
    };
    const Row rows[] = {
        {dir.Name(u"missing.txt"), TReadResult::NotFound},
        {dir.Name(u"missing/a.txt"), TReadResult::NotFound},
        {dir.Name(u"folder"), TReadResult::Failed},
        {std::u16string(), TReadResult::NotFound},
    };
    for (const Row& r : rows) {
        int calls = 0;
        EXPECT_EQ(
            ReadTextLines(
                r.name, [&](const TTextStart&) { ++calls; }, [&](std::u16string_view) { ++calls; }),
            r.result)
            << Utf8(r.name);
        EXPECT_EQ(calls, 0);
    }
    // An empty file is read: its encoding is told, and there are no lines.
    dir.Write(u"empty.txt", "");
    int starts = 0, lines = 0;
    EXPECT_EQ(ReadTextLines(
                  dir.Name(u"empty.txt"), [&](const TTextStart&) { ++starts; },
                  [&](std::u16string_view) { ++lines; }),
              TReadResult::Read);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(lines, 0);
}

// A callback's exception ends the reading and says what it was.
TEST(ReadTextLines, ExceptionsFromTheCallerEndTheReading) {
    TScratchFolder dir;
    dir.Write(u"a.txt", "1\r\n2\r\n3\r\n");
    int seen = 0;
    EXPECT_EQ(ReadTextLines(
                  dir.Name(u"a.txt"), [](const TTextStart&) {},
                  [&](std::u16string_view) {
                      if (++seen == 2) throw std::bad_alloc();
                  }),
              TReadResult::OutOfMemory);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(ReadTextLines(
                  dir.Name(u"a.txt"), [](const TTextStart&) { throw std::runtime_error("x"); },
                  [](std::u16string_view) {}),
              TReadResult::Failed);
}

// Bytes in memory go through the file reader's splitter; with blocks of every size from one byte
// up, a block ends once at every place of the text: inside a signature, between CR and LF, inside
// a character, before a NUL.
TEST(ReadTextLines, FromMemoryInBlocksOfAnySize) {
    struct Row {
        std::string_view bytes;
        TReadResult result;
    };
    const Row rows[] = {
        {""sv, TReadResult::Read},
        {"\xEF\xBB"sv, TReadResult::Read},
        {"\xEF\xBB\xBF"
         "a\xE3\x81\x82\r\n\rb\r"sv,
         TReadResult::Read},
        {"ci 0 0 5\r\n\x82\xA0\x82\r\n\n\x00tail"sv, TReadResult::StoppedAtNul},
        {"ci 0 0 5\r\n\x82\xA0\x82\0\r\n\0\0"sv, TReadResult::Read}, // padding only
        {"\xFF\xFE"
         "a\0\r\0\n\0\x3D\xD8\0"sv,
         TReadResult::Read},
        {"\xFF\xFE"
         "a\0\0\0\r\0b\0"sv,
         TReadResult::StoppedAtNul},
        {"\xFE\xFF\0a\0\r\0\r\0\n"sv, TReadResult::Read},
        {"\xFF\xFE\r\0\x3D\xD8\x00\xDE\n\0b\0"sv, TReadResult::Read},
        // Half a pair or half a unit after the NUL stands for a character: something was left.
        {"\xFF\xFE"
         "a\0\0\0\x3D\xD8"sv,
         TReadResult::StoppedAtNul},
        {"\xFE\xFF\0a\0\0\0\n\0"sv, TReadResult::StoppedAtNul},
    };
    for (const auto& [bytes, result] : rows) {
        const TTextLoad whole = DecodeTextLines(bytes);
        for (std::size_t block = 0; block <= bytes.size() + 1; ++block) {
            int starts = 0;
            Lines lines;
            EXPECT_EQ(ReadTextLines(
                          bytes, block,
                          [&](const TTextStart& start) {
                              ++starts;
                              EXPECT_EQ(start.encoding, whole.encoding);
                              EXPECT_EQ(start.size, bytes.size());
                          },
                          [&](std::u16string_view line) { lines.emplace_back(line); }),
                      result)
                << Hex(bytes) << "in blocks of " << block;
            const std::string where = Hex(bytes) + "in blocks of " + std::to_string(block);
            EXPECT_EQ(starts, 1) << where;
            EXPECT_TRUE(lines == whole.lines) << where << Show(lines);
        }
    }
}

// A long UTF-16 text is decoded a piece at a time: a pair, a CR LF or a run of lone high
// surrogates falls across the end of a piece at every place near 16 Ki units (32 KiB).
TEST(ReadTextLines, LongUtf16AcrossDecodingPieces) {
    for (const bool big : {false, true}) {
        for (std::size_t before = 16377; before <= 16387; ++before) {
            const std::u16string text = std::u16string(before, u'a') + u"\U0001F600\r\n" +
                                        u"\xD800\xD800\U0001F600b\r" + std::u16string(9, u'c') +
                                        u"\r\r\n\xDBFF";
            const Lines want = {std::u16string(before, u'a') + u"\U0001F600",
                                u"\uFFFD\uFFFD\U0001F600b", std::u16string(9, u'c'), u"",
                                u"\uFFFD"};
            std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
            for (const char16_t c : text) {
                const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
                bytes += big ? high : low;
                bytes += big ? low : high;
            }
            for (const std::size_t block :
                 {std::size_t{0}, std::size_t{4097}, std::size_t{32769}}) {
                Lines lines;
                EXPECT_EQ(ReadTextLines(
                              bytes, block, [](const TTextStart&) {},
                              [&](std::u16string_view line) { lines.emplace_back(line); }),
                          TReadResult::Read);
                EXPECT_TRUE(lines == want) << before << " units before, in blocks of " << block
                                           << (big ? " big-endian" : "");
            }
        }
    }
}

TEST(SaveTextLines, Utf8WithSignatureAndCrLf) {
    TScratchFolder dir;
    const std::u16string name = dir.Name(u"\u51FA\u529B.txt");
    const Lines lines = {u"hd", u"", u"\u3042 \U0001F600", u"ci 0 0 1"};
    ASSERT_TRUE(SaveTextLines(name, lines, true));
    EXPECT_EQ(dir.Read(u"\u51FA\u529B.txt"),
              "\xEF\xBB\xBFhd\r\n\r\n\xE3\x81\x82 \xF0\x9F\x98\x80\r\nci 0 0 1\r\n");
    const TTextLoad back = LoadTextLines(name);
    EXPECT_EQ(back.result, TReadResult::Read);
    EXPECT_EQ(back.encoding, TTextEncoding::Utf8);
    EXPECT_EQ(back.lines, lines);

    ASSERT_TRUE(SaveTextLines(name, {}, true));
    EXPECT_EQ(dir.Read(u"\u51FA\u529B.txt"), "\xEF\xBB\xBF");
}

TEST(SaveTextLines, AnsiReplacesTheFile) {
    if (!AnsiIsCp932()) GTEST_SKIP() << "the ANSI code page is not CP932";
    TScratchFolder dir;
    const std::u16string name = dir.Name(u"out.txt");
    dir.Write(u"out.txt", std::string(1000, 'x')); // longer than what replaces it
    const Lines lines = {u"hd", u"\u56F3\u5F62", u""};
    ASSERT_TRUE(SaveTextLines(name, lines, false));
    EXPECT_EQ(dir.Read(u"out.txt"), "hd\r\n\x90\x7D\x8C\x60\r\n\r\n");
    const TTextLoad back = LoadTextLines(name);
    EXPECT_EQ(back.encoding, TTextEncoding::Ansi);
    EXPECT_EQ(back.lines, lines);

    ASSERT_TRUE(SaveTextLines(name, {}, false));
    EXPECT_EQ(dir.Read(u"out.txt"), "");
}

// The text is encoded and written a chunk at a time: the bytes must be those of the whole text
// encoded at once, wherever a chunk ends (inside a character of a line that is not ASCII, or
// several times inside one line longer than a chunk). The lines come through the line-by-line
// form, from views into one text.
TEST(SaveTextLines, ChunksDoNotChangeTheBytes) {
    TScratchFolder dir;
    // ASCII pieces first: a line of those alone takes the path that copies it as it is.
    // Characters of one, two and three bytes, each held by both encodings.
    const std::u16string pieces[] = {u"ci 0 0 1", u"x", u"\u56F3\u5F62", u"\uFF71", u"\u2460"};
    std::mt19937 rng(802);
    std::u16string all;
    std::vector<std::pair<std::size_t, std::size_t>> spans; // offset and length in all
    const auto addLine = [&](std::size_t pieceCount, bool ascii) {
        const std::size_t start = all.size();
        for (std::size_t k = 0; k < pieceCount; ++k)
            all += pieces[rng() % (ascii ? 2 : std::size(pieces))];
        spans.emplace_back(start, all.size() - start);
    };
    const auto addLines = [&](int n) {
        for (int i = 0; i < n; ++i) addLine(rng() % 30, rng() % 2 == 0);
    };
    addLines(40000);
    addLine(500000, false); // about 2 MB in either encoding
    addLines(40000);
    addLine(500000, true);
    addLines(40000);

    std::u16string joined;
    for (const auto& [start, length] : spans) joined += all.substr(start, length) + u"\r\n";
    const auto line = [&](std::size_t i) {
        return std::u16string_view(all).substr(spans[i].first, spans[i].second);
    };
    const std::u16string name = dir.Name(u"out.txt");
    ASSERT_TRUE(SaveTextLines(name, spans.size(), line, true));
    EXPECT_TRUE(dir.Read(u"out.txt") == "\xEF\xBB\xBF" + TextToUtf8(joined));
    ASSERT_TRUE(SaveTextLines(name, spans.size(), line, false));
    EXPECT_TRUE(dir.Read(u"out.txt") == TextToAnsi(joined));
}

// A character the encoding cannot hold stops the save: nothing is written, the old file stays
// byte for byte, no new file is left behind, and the caller learns the character.
TEST(SaveTextLines, RefusesACharacterTheEncodingCannotHold) {
    const bool cp932 = AnsiIsCp932();
    const std::u16string lone{u'c', u'h', u' ', u'\xDC00'};
    const struct Row {
        bool utf8;
        Lines lines;
        char32_t first; // 0: saved
    } rows[] = {
        {false, {u"hd", u"ch \u00E9", u"ch \u2603"}, 0xE9},
        {false, {u"hd", u"ch \U00020BB7"}, 0x20BB7},
        {false, {lone}, 0xDC00},
        {false, {u"ch \u2603", u"ch \u00E9"}, 0x2603},
        {false, {u"ch \u5409\u91CE\u5BB6"}, 0}, // the kanji that CP932 does hold
        {true, {u"hd", lone}, 0xDC00},
        {true, {std::u16string{u'a', u'\xD800'}}, 0xD800},
        {true, {u"\U00020BB7\u00E9\u2603"}, 0}, // UTF-8 holds every character
    };
    for (const Row& row : rows) {
        if (!row.utf8 && !cp932) continue;
        const std::string where = (row.utf8 ? "UTF-8 " : "ANSI ") + Show(row.lines);
        TScratchFolder dir;
        const std::u16string name = dir.Name(u"JWC_TEMP.TXT");
        const std::string old = "hq\r\nold\r\n";
        dir.Write(u"JWC_TEMP.TXT", old);
        char32_t first = 1;
        EXPECT_EQ(SaveTextLines(name, row.lines, row.utf8, &first), row.first == 0) << where;
        EXPECT_EQ(first, row.first) << where;
        if (row.first == 0) {
            EXPECT_EQ(LoadTextLines(name).lines, row.lines) << where;
            continue;
        }
        EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"), old) << where;
        // Line by line, with a line after the refused one that is never asked for.
        std::size_t asked = 0;
        first = 1;
        const auto line = [&](std::size_t i) -> TLineToWrite {
            asked = i + 1;
            return i < row.lines.size() ? std::u16string_view(row.lines[i]) : u"ci 0 0 1";
        };
        EXPECT_FALSE(SaveTextLines(name, row.lines.size() + 1, line, row.utf8, &first)) << where;
        EXPECT_EQ(first, row.first) << where;
        EXPECT_LE(asked, row.lines.size()) << where;
        EXPECT_EQ(dir.Read(u"JWC_TEMP.TXT"), old) << where;
        // Without a file before, none after.
        fs::remove(dir.Path(u"JWC_TEMP.TXT"));
        EXPECT_FALSE(SaveTextLines(name, row.lines, row.utf8)) << where;
        EXPECT_TRUE(fs::is_empty(dir.Path())) << where;
    }
}

// The writer tells the character from the line that held it on, until the lines are dropped.
TEST(TextFileWriter, RemembersTheFirstUnencodableCharacter) {
    TScratchFolder dir;
    const std::u16string name = dir.Name(u"out.txt");
    dir.Write(u"out.txt", "old");
    const std::u16string bad = std::u16string(u"ch ") + u'\xD800' + u"x";
    for (const bool utf8 : {true, false}) {
        TTextFileWriter w;
        ASSERT_TRUE(w.Open(name, utf8));
        w.Line("hd");
        w.Line(std::u16string_view(u"ch \u56F3"));
        EXPECT_EQ(w.Unencodable(), 0u);
        w.Line(std::u16string_view(bad));
        EXPECT_EQ(w.Unencodable(), 0xD800u);
        w.Line(std::u16string_view(u"ch \U0001F600")); // a later one does not replace it
        w.Line("ci 0 0 1");
        EXPECT_EQ(w.Unencodable(), 0xD800u);
        EXPECT_FALSE(w.Commit());
        EXPECT_EQ(w.Unencodable(), 0xD800u);
        EXPECT_EQ(dir.Read(u"out.txt"), "old");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);

        // Lines dropped by Restart take their character with them.
        ASSERT_TRUE(w.Open(name, utf8));
        EXPECT_EQ(w.Unencodable(), 0u);
        w.Line(std::u16string_view(bad));
        w.Restart();
        EXPECT_EQ(w.Unencodable(), 0u);
        w.Line("hq");
        EXPECT_TRUE(w.Commit());
        EXPECT_EQ(dir.Read(u"out.txt"), utf8 ? "\xEF\xBB\xBFhq\r\n" : "hq\r\n");
        dir.Write(u"out.txt", "old");
    }
}

TEST(SaveTextLines, ReportsFailure) {
    TScratchFolder dir;
    fs::create_directory(dir.Path(u"folder"));
    EXPECT_FALSE(SaveTextLines(dir.Name(u"missing/out.txt"), {u"a"}, true));
    EXPECT_FALSE(SaveTextLines(dir.Name(u"folder"), {u"a"}, false));
    EXPECT_FALSE(SaveTextLines(u"", {u"a"}, true));
    EXPECT_FALSE(fs::exists(dir.Path(u"missing")));
}

} // namespace
} // namespace k802
