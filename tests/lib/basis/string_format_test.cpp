#include <basis/CQ_UString.h>

#include <gtest/gtest.h>

namespace {

TEST(StringFormatTest, Conversions) {
    const CQ_UString language(u"English");
    CQ_UString s;

    s.v_Format(u"languageGrp[language/@type='%s' and language/@lang='%s']/termGrp/term", language,
               u"EN-US");
    EXPECT_EQ(s, u"languageGrp[language/@type='English' and language/@lang='EN-US']/termGrp/term");

    s.v_Format(u"%d|%i|%u|%c|%%|%s", -42, 7L, 3000000000u, u'\u00C9', "utf-8 \xC3\xA9");
    EXPECT_EQ(s, u"-42|7|3000000000|É|%|utf-8 é");

    s.v_Format(u"[%5d][%-5d][%05d][%3s][%-3s][%x][%X][%ld]", 42, 42, -42, u"a", u"b", 255, 255,
               123456789012L);
    EXPECT_EQ(s, u"[   42][42   ][-0042][  a][b  ][ff][FF][123456789012]");

    s.v_Format(u"%c", 0x1F600);  // a code point beyond the BMP
    EXPECT_EQ(s, u"\U0001F600");
}

TEST(StringFormatTest, MismatchedOrMissingArgumentsAreSafe) {
    CQ_UString s;
    s.v_Format(u"%s and %d", 12, u"text");  // each argument written as its own type gives it
    EXPECT_EQ(s, u"12 and text");

    s.v_Format(u"a%sb%dc");  // missing arguments write nothing
    EXPECT_EQ(s, u"abc");

    s.v_Format(u"%q %5", 1);  // unknown and unfinished conversions stay as they are
    EXPECT_EQ(s, u"%q %5");

    s.v_Format(u"%s", static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(s, u"");
}

TEST(StringFormatTest, FormattingFromItself) {
    CQ_UString s(u"<%s>");
    s.v_Format(s, s);
    EXPECT_EQ(s, u"<<%s>>");
}

}  // namespace
