// TLineBuffer against the array of texts it stands for, over enough text to fill many blocks:
// lines that end a block exactly, lines longer than any block, storing back into an earlier block
// (which drops the later ones), skipping ahead, shortening, copying and clearing.
#include "util/LineBuffer.h"

#include <gtest/gtest.h>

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

void ExpectSame(const TLineBuffer& b, const TModel& m) {
    ASSERT_EQ(b.size(), m.length);
    ASSERT_EQ(b.Stored(), m.lines.size());
    for (std::size_t i = 0; i < m.length + 2; ++i) {
        const std::u16string want = i < m.lines.size() ? m.lines[i] : std::u16string();
        ASSERT_TRUE(b[i] == want) << "line " << i << " of " << m.lines.size();
    }
}

TEST(LineBuffer, BehavesAsAnArrayOfTexts) {
    std::mt19937 rng(802);
    TLineBuffer b;
    TModel m;
    const auto text = [&](std::size_t n) {
        std::u16string s(n, u'a');
        for (char16_t& c : s) c = static_cast<char16_t>(u'a' + rng() % 26);
        return s;
    };
    for (int round = 0; round < 4; ++round) {
        for (int k = 0; k < 25000; ++k) {
            const unsigned pick = rng() % 1000;
            const std::size_t count = m.lines.size();
            std::size_t i = count; // mostly appends
            std::size_t n = rng() % 120;
            if (pick < 5) i -= std::min<std::size_t>(count, rng() % 50); // back a little
            if (pick >= 5 && pick < 10) i += rng() % 1500;               // skipping ahead
            if (k == 5000) i = rng() % (count + 1);                      // back anywhere
            if (k == 8000) n = 600000;                                   // longer than any block
            const std::u16string s = text(n);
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
    // A line that fills the rest of a block exactly, then one that does not fit.
    b.clear();
    m = TModel();
    ExpectSame(b, m);
    for (std::size_t n : {4000u, 96u, 1u, 0u, 8192u}) {
        b.Set(m.lines.size(), text(n));
        m.Set(m.lines.size(), std::u16string(b[m.lines.size()]));
    }
    ExpectSame(b, m);
}

} // namespace
} // namespace k802
