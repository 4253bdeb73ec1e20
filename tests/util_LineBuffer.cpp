// TLineBuffer against the array of texts it stands for, over enough text to fill many blocks:
// lines that end a block exactly, lines longer than any block, storing back into an earlier block
// (which drops the later ones), skipping ahead, shortening, copying and clearing; ASCII lines
// (held as bytes) mixed with lines of other characters (held as UTF-16), and both saved.
#include "support/ScratchFolder.h"

#include "util/LineBuffer.h"
#include "util/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace k802 {
namespace {

// The rules of the buffer on a plain array of texts.
struct TModel {
    std::vector<std::u16string> lines; // the stored ones
    std::size_t length = 0;

    void Set(std::size_t i, const std::u16string& s) {
        lines.resize(i);
        lines.push_back(s);
        length = std::max(length, i + 1);
    }
    void Resize(std::size_t n) {
        if (n < lines.size()) lines.resize(n);
        length = n;
    }
};

bool AllAscii(const std::u16string& s) {
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c < 0x80; });
}

void ExpectSame(const TLineBuffer& b, const TModel& m) {
    ASSERT_EQ(b.size(), m.length);
    ASSERT_EQ(b.Stored(), m.lines.size());
    for (std::size_t i = 0; i < m.length + 2; ++i) {
        const std::u16string want = i < m.lines.size() ? m.lines[i] : std::u16string();
        ASSERT_TRUE(b[i] == want) << "line " << i << " of " << m.lines.size();
        const TLineToWrite line = b.Line(i);
        ASSERT_EQ(line.Wide(), !AllAscii(want)) << "line " << i;
        const std::u16string held = line.Wide()
                                        ? std::u16string(line.Text())
                                        : std::u16string(line.Ascii().begin(), line.Ascii().end());
        ASSERT_TRUE(held == want) << "line " << i;
    }
}

// Random lines, now and then with characters beyond ASCII: the lowest of them, Japanese, a
// surrogate pair and a lone surrogate (which must come back as it went in).
class TTexts {
public:
    // others: the units put into a wide text.
    explicit TTexts(std::u16string_view others = u"\x80\u3042\xD83D\xDE00\xD800\xFFFF")
        : others_(others) {}
    std::u16string operator()(std::size_t n, bool wide) {
        std::u16string s(n, u'a');
        for (char16_t& c : s) c = static_cast<char16_t>(u'a' + rng_() % 26);
        if (wide && n > 0)
            for (int k = 0; k < 3; ++k) s[rng_() % n] = others_[rng_() % others_.size()];
        if (n > 0 && rng_() % 50 == 0) s[rng_() % n] = u'\x7F';
        return s;
    }
    std::mt19937 rng_{802};

private:
    std::u16string_view others_;
};

TEST(LineBuffer, BehavesAsAnArrayOfTexts) {
    TTexts text;
    std::mt19937& rng = text.rng_;
    TLineBuffer b;
    TModel m;
    for (int round = 0; round < 4; ++round) {
        for (int k = 0; k < 25000; ++k) {
            const unsigned pick = rng() % 1000;
            const std::size_t count = m.lines.size();
            std::size_t i = count; // mostly appends
            std::size_t n = rng() % 120;
            if (pick < 5) i -= std::min<std::size_t>(count, rng() % 50); // back a little
            if (pick >= 5 && pick < 10) i += rng() % 1500;               // skipping ahead
            if (k == 5000) i = rng() % (count + 1);                      // back anywhere
            if (k == 8000) n = 1100000;                                  // longer than any block
            const std::u16string s = text(n, rng() % 10 == 0 || (k == 8000 && round % 2 == 1));
            // An ASCII line comes as text or, as the command writer gives most lines, as bytes.
            const std::string bytes(s.begin(), s.end());
            if (AllAscii(s) && rng() % 2 == 0)
                b.Set(i, bytes);
            else
                b.Set(i, s);
            m.Set(i, s);
        }
        ExpectSame(b, m);
        const TLineBuffer copy = b;
        ExpectSame(copy, m);
        const std::size_t n = m.lines.size() / 2 + rng() % (m.lines.size() / 2 + 1000);
        b.resize(n);
        m.Resize(n);
        ExpectSame(b, m);
    }
    // Lines that fill the rest of a block exactly, each followed by one that does not fit: the
    // first block holds 8192 bytes, the next 16384; a UTF-16 line takes two bytes a character.
    b.clear();
    m = TModel();
    ExpectSame(b, m);
    const struct {
        std::size_t n;
        bool wide;
    } lines[] = {{4000, true}, {96, true}, {1, false}, {0, false}, {16383, false}, {1, true}};
    for (const auto& line : lines) {
        const std::u16string s = line.wide ? text(line.n, true) : std::u16string(line.n, u'x');
        b.Set(m.lines.size(), s);
        m.Set(m.lines.size(), s);
    }
    ExpectSame(b, m);
}

// Saved with its ASCII lines handed over as bytes, as the command writer saves it, the buffer
// gives the bytes of its lines saved as texts, in UTF-8 and in the ANSI code page.
TEST(LineBuffer, SavesAsItsTexts) {
    const test::TScratchFolder dir;
    const std::u16string file = dir.Name("saved.txt");
    const auto read = [&dir] { return dir.Read("saved.txt"); };
    TTexts text(u"\u3042\u56F3\uFF71"); // characters that both encodings hold
    TLineBuffer b;
    std::vector<std::u16string> lines;
    for (int k = 0; k < 20000; ++k) {
        lines.push_back(text(text.rng_() % 60, text.rng_() % 5 == 0));
        b.Set(lines.size() - 1, lines.back());
    }
    const auto line = [&](std::size_t i) { return b.Line(i); };
    for (const bool utf8 : {true, false}) {
        ASSERT_TRUE(SaveTextLines(file, lines, utf8));
        const std::string want = read();
        ASSERT_TRUE(SaveTextLines(file, b.Stored(), line, utf8));
        EXPECT_TRUE(read() == want) << "utf8 " << utf8;
    }
}

} // namespace
} // namespace k802
