// The shared text: copies share one text and stay values of their own.
#include "util/SharedText.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace k802 {
namespace {

TEST(TSharedText, CopiesShareUntilOneIsGivenAnotherText) {
    TSharedText a = std::u16string(300, u'F');
    TSharedText b = a;
    EXPECT_TRUE(b.SharesWith(a));
    EXPECT_EQ(b.data(), a.data()); // one text, not two
    b = u"other";
    EXPECT_FALSE(b.SharesWith(a));
    EXPECT_EQ(a, std::u16string(300, u'F'));
    EXPECT_EQ(b, u"other");
    // Moved from, a copy is empty and the text lives on in the other.
    TSharedText c = std::move(a);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(c.size(), 300u);
}

TEST(TSharedText, ComparesAsItsText) {
    const TSharedText apart1 = std::u16string(u"ＭＳ 明朝"),
                      apart2 = std::u16string_view(u"ＭＳ 明朝");
    EXPECT_FALSE(apart1.SharesWith(apart2));
    EXPECT_EQ(apart1, apart2);
    EXPECT_TRUE(apart1 == std::u16string(u"ＭＳ 明朝") && u"ＭＳ 明朝" == apart1);
    EXPECT_TRUE(apart1 != u"ＭＳ" && std::u16string_view(u"<>") != apart1);
    const std::u16string& asString = apart1;
    EXPECT_EQ(asString, u"ＭＳ 明朝");
    // The empty text, however it is made, holds nothing and equals every other empty text.
    const TSharedText none, madeEmpty = std::u16string(), assigned = u"";
    for (const TSharedText* t : {&none, &madeEmpty, &assigned}) {
        EXPECT_TRUE(t->empty());
        EXPECT_TRUE(t->SharesWith(none));
        EXPECT_EQ(*t, u"");
        EXPECT_EQ(t->str().c_str()[0], u'\0');
    }
}

} // namespace
} // namespace k802
