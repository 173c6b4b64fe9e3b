#include <gtest/gtest.h>
#include <lxcom/com.h>

namespace {

TEST(Utf, RoundTripsAllPlanes) {
    const std::u16string text = u"a\u00e9\u4e2d\U0001F600";
    const std::string utf8 = lxcom::to_utf8(text);
    EXPECT_EQ(utf8, "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    EXPECT_EQ(lxcom::to_utf16(utf8), text);
    EXPECT_EQ(lxcom::to_utf8(u""), "");
    EXPECT_EQ(lxcom::to_utf16(""), u"");
}

TEST(Utf, InvalidSequencesBecomeReplacementCharacters) {
    EXPECT_EQ(lxcom::to_utf16("a\xFF"
                              "b"),
              u"a\uFFFDb");
    EXPECT_EQ(lxcom::to_utf16("\xE4\xB8"), u"\uFFFD");  // truncated sequence at the end
    const char16_t lone[] = {u'x', 0xD800, u'y', 0};
    EXPECT_EQ(lxcom::to_utf8(lone), "x\xEF\xBF\xBDy");
}

TEST(Utf, EmbeddedZerosAreKept) {
    const std::string withZero("a\0b", 3);
    EXPECT_EQ(lxcom::to_utf16(withZero), std::u16string(u"a\0b", 3));
}

}  // namespace
