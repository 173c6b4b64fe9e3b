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

// Long ASCII stretches take a quicker way than the rest; where the two meet, text converts as
// anywhere else: accents, pairs and lone surrogates next to and across the stretches.
TEST(Utf, TextConvertsTheSameAcrossAsciiStretches) {
    const std::u16string x15(15, u'x');
    const std::u16string y16(16, u'y');
    const std::string x15u8(15, 'x');
    const std::string y16u8(16, 'y');
    struct Case {
        std::u16string text;
        std::string utf8;
    };
    const Case cases[] = {
        {y16 + u"\u00e9" + y16, y16u8 + "\xC3\xA9" + y16u8},
        {x15 + u"\U0001F600" + y16 + u"z", x15u8 + "\xF0\x9F\x98\x80" + y16u8 + "z"},
        {x15 + char16_t(0xD800) + y16, x15u8 + "\xEF\xBF\xBD" + y16u8},
        {y16 + char16_t(0xDC00) + y16, y16u8 + "\xEF\xBF\xBD" + y16u8},
        {y16 + y16, y16u8 + y16u8},
        {y16 + char16_t(0xD83D), y16u8 + "\xEF\xBF\xBD"},  // a pair cut off at the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lxcom::to_utf8(c.text), c.utf8);
    }
}

TEST(Utf, EmbeddedZerosAreKept) {
    const std::string withZero("a\0b", 3);
    EXPECT_EQ(lxcom::to_utf16(withZero), std::u16string(u"a\0b", 3));
}

}  // namespace
