#include "exchange/Tokens.h"
#include "support/ReaderTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace k802 {
namespace {

using test::Utf8;

std::vector<std::u16string> Split(std::u16string_view line) {
    auto tokens = std::make_unique<TTempTokens>();
    SplitTokens(line, *tokens);
    return {tokens->slot.begin(), tokens->slot.begin() + tokens->n};
}

TEST(SplitTokens, WorkedExamplesAndNeighbours) {
    struct Row {
        std::u16string_view line;
        std::vector<std::u16string> tokens; // empty: the line is ignored
    };
    const Row rows[] = {
        {u"ci 0 0 5", {u"ci", u"0", u"0", u"5"}},
        {u"   ci    0   0 5", {u"ci", u"0", u"0", u"5"}},
        {u"ci\t0\t0\t5", {u"ci", u"0", u"0", u"5"}},
        {u"ch 0 0 10 0 \"A  B=C", {u"ch", u"0", u"0", u"10", u"0", u"A  B=C"}},
        {u"file=C:\\Data\\new plan.jww", {u"file=C:\\Data\\new plan.jww"}},
        {u"cn\"$ＭＳ ゴシック", {u"cn$ＭＳ ゴシック"}},
        {u"lg3 1", {u"lg3", u"1"}},
        // A trailing blank or tab leaves an empty last token, and it counts.
        {u"ci 0 0 5 ", {u"ci", u"0", u"0", u"5", u""}},
        {u"ci 0 0 5\t\t", {u"ci", u"0", u"0", u"5", u""}},
        // Only the first quote or equals sign is special; later ones are kept.
        {u"ch 1 \"a \"b\" c=d", {u"ch", u"1", u"a \"b\" c=d"}},
        {u"a=b \"c", {u"a=b \"c"}},
        {u"a\"b c", {u"ab c"}}, // a quote inside a token continues it
        {u"a \"", {u"a", u""}}, // a quote after a blank starts an empty token
        // Control characters are dropped; a tab too once the switch is off.
        {u"c\x01i 0\x7F", {u"ci", u"0\x7F"}},
        {u"ch \"x\ty\x1Fz", {u"ch", u"xyz"}},
        // A surrogate pair stays one character, also at the edges of a token.
        {u"ch \U0002000B\U0002000B x\U0002000B", {u"ch", u"\U0002000B\U0002000B", u"x\U0002000B"}},
        // Nothing to read: the line is ignored.
        {u"", {}},
        {u"    \t ", {}},
        {u"\"", {}},
        {u"  \"", {}},
        {u"\x01\x02", {}},
    };
    for (const Row& r : rows) EXPECT_EQ(Split(r.line), r.tokens) << Utf8(r.line);
}

std::u16string Numbers(int count, bool trailingBlank) {
    std::u16string line;
    for (int i = 0; i < count; ++i) {
        if (i) line += u' ';
        line += u't' + std::u16string(1, char16_t(u'0' + i % 10));
    }
    if (trailingBlank) line += u' ';
    return line;
}

// The token array has 400 slots: a longer line keeps its first 400 tokens and loses the rest
// instead of writing beyond the array.
TEST(SplitTokens, KeepsTheFirst400Tokens) {
    struct Row {
        int count;
        bool trailingBlank;
        int n;
        std::u16string_view last;
    };
    const Row rows[] = {
        {399, false, 399, u"t8"}, {399, true, 400, u""}, // the empty 400th token still has a slot
        {400, false, 400, u"t9"}, {400, true, 400, u"t9"},
        {401, false, 400, u"t9"}, {5000, true, 400, u"t9"},
    };
    auto tokens = std::make_unique<TTempTokens>();
    for (const Row& r : rows) {
        const std::u16string line = Numbers(r.count, r.trailingBlank); // the tokens view it
        SplitTokens(line, *tokens);
        EXPECT_EQ(tokens->n, r.n) << r.count << ' ' << r.trailingBlank;
        EXPECT_EQ(tokens->slot[static_cast<size_t>(r.n - 1)], r.last) << r.count;
    }
    // A quoted rest after the 400th token is lost with the rest of the line.
    const std::u16string quoted = Numbers(400, true) + u"\"x y";
    SplitTokens(quoted, *tokens);
    EXPECT_EQ(tokens->n, 400);
    EXPECT_EQ(tokens->slot[399], u"t9");
}

// One set of slots serves a whole file: a short line after a long one sees no leftovers.
TEST(SplitTokens, ReusedSlotsStartEmpty) {
    auto tokens = std::make_unique<TTempTokens>();
    const std::u16string longLine = Numbers(300, false);
    SplitTokens(longLine, *tokens);
    SplitTokens(u"ci 1 2 3", *tokens);
    EXPECT_EQ(tokens->n, 4);
    EXPECT_EQ(tokens->slot[3], u"3");
    for (size_t i = 4; i < tokens->slot.size(); ++i) EXPECT_TRUE(tokens->slot[i].empty()) << i;
    SplitTokens(u"   ", *tokens);
    EXPECT_EQ(tokens->n, 0);
    EXPECT_TRUE(tokens->slot[0].empty());
}

} // namespace
} // namespace k802
