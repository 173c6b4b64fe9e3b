#include <basis/CQ_UString.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(StringTest, SettingFromTheVariousSources) {
    CQ_UString s;
    EXPECT_EQ(s.vn_GetLength(), 0);
    EXPECT_EQ(s.qcuz_Get()[0], u'\0');

    s.v_Set(static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(s.b_IsEmpty());

    // A BSTR-like buffer with an embedded zero keeps its whole length and stays terminated.
    const char16_t bstr[] = {u'a', u'\0', u'b'};
    CQ_UString withZero(bstr, 3);
    EXPECT_EQ(withZero.vn_GetLength(), 3);
    EXPECT_EQ(withZero.u_GetAt(2), u'b');
    EXPECT_EQ(withZero.qcuz_Get()[3], u'\0');

    // Copying a zero-terminated pointer stops at the first zero.
    s.v_Set(withZero.qcuz_Get());
    EXPECT_EQ(s, u"a");
}

TEST(StringTest, SetWithCodePointAndCount) {
    CQ_UString s(u"not empty");
    s.v_Set(0, 1);  // the settings object's initial extension: must end up empty
    EXPECT_EQ(s.vn_GetLength(), 0);
    EXPECT_EQ(s.qcuz_Get()[0], u'\0');

    s.v_Set(u'x', 3);
    EXPECT_EQ(s, u"xxx");
    s.v_Set(0x1F600u, 2);
    EXPECT_EQ(s, u"\U0001F600\U0001F600");
    s.v_Set(u'x', -1);
    EXPECT_TRUE(s.b_IsEmpty());
    s.v_Set(0xD800u, 1);  // a lone surrogate is no character
    EXPECT_EQ(s, u"\uFFFD");
}

TEST(StringTest, CopiesAreIndependentAndMovesLeaveAValidString) {
    CQ_UString a(u"text");
    CQ_UString b = a;
    b.v_Set(u"next");
    EXPECT_EQ(a, u"text");
    EXPECT_EQ(b, u"next");

    CQ_UString c = std::move(b);
    EXPECT_EQ(c, u"next");
    b.v_Set(u"again");  // a moved-from string can be reused
    EXPECT_EQ(b, u"again");

    // Through the base class, as the header and footer setters receive their texts.
    const CQ_String& base = c;
    CQ_UString copy;
    copy = base;
    EXPECT_EQ(copy, u"next");
}

TEST(StringTest, GetAtOutsideTheTextAnswersZero) {
    CQ_UString empty;
    EXPECT_EQ(empty.u_GetAt(0), u'\0');
    CQ_UString s(u"ab");
    EXPECT_EQ(s.u_GetAt(-1), u'\0');
    EXPECT_EQ(s.u_GetAt(2), u'\0');
}

struct CompareCase {
    std::u16string a;
    std::u16string b;
    int mode;
    long length;
    long start;
    int expected;
};

TEST(StringTest, CompareModesLengthsAndStart) {
    const CompareCase cases[] = {
        {u"Apple", u"Apple", 0, -1, 0, 0},
        {u"Apple", u"apple", 0, -1, 0, -1},
        {u"apple", u"Apple", 0, -1, 0, 1},
        {u"Apple", u"apple", 1, -1, 0, 0},
        {u"Straße", u"STRASSE", 1, -1, 0, 0},  // full case folding
        {u"ÉCOLE", u"école", 1, -1, 0, 0},
        {u"Apple", u"Applesauce", 0, -1, 0, -1},  // a prefix sorts first
        {u"Applesauce", u"Apple", 0, 5, 0, 0},    // only the first five units
        {u"xxApple", u"Apple", 0, -1, 2, 0},      // from position 2 of this text
        {u"xxApple", u"apple", 1, 5, 2, 0},
        {u"", u"", 0, -1, 0, 0},
        {u"a", u"", 0, -1, 0, 1},
        {u"abc", u"abd", 0, -1, 9, -1},  // a start past the end compares the empty text
        // Code point order: a supplementary character sorts after U+FFFD.
        {u"\U0001F600", u"\uFFFD", 0, -1, 0, 1},
        {u"Apple", u"apple", 7, -1, 0, -1},  // an unknown mode compares case-sensitively
    };
    for (const CompareCase& c : cases) {
        CQ_UString a(c.a);
        EXPECT_EQ(a.vi_Compare(CQ_UString(c.b), c.mode, c.length, c.start), c.expected)
            << CQ_UString(c.a).co_GetUtf8() << " vs " << CQ_UString(c.b).co_GetUtf8();
    }
    // The call of the export settings page: further arguments 0, -1 and 0.
    EXPECT_NE(CQ_UString(u"/tmp/Out.xml").vi_Compare(u"/tmp/out.xml", 0, -1, 0), 0);
}

TEST(StringTest, UpperCaseFollowsUnicodeRules) {
    struct {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"", u""},
        {u"abc", u"ABC"},
        {u"élan", u"ÉLAN"},
        {u"straße", u"STRASSE"},     // grows by one unit
        {u"istanbul", u"ISTANBUL"},  // root rules, not Turkish, whatever the environment
        {u"ǆ", u"Ǆ"},
        {u"𐐨", u"𐐀"},  // Deseret: a surrogate pair
        {u"123-\u00B5", u"123-\u039C"},
    };
    for (const auto& c : cases) {
        CQ_UString s(c.in);
        s.vv_ToUpper();
        EXPECT_EQ(s, c.out) << CQ_UString(c.in).co_GetUtf8();
    }
    CQ_UString empty;
    empty.vv_ToUpper();
    EXPECT_EQ(empty.u_GetAt(0), u'\0');
}

TEST(StringTest, Utf8ConversionRoundTripsAndReplacesLoneSurrogates) {
    CQ_UString s(u"a\u00E9\u20AC\U0001F600");
    EXPECT_EQ(s.co_GetUtf8(), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(CQ_UString::sco_FromUtf8(s.co_GetUtf8()), s);

    const char16_t broken[] = {u'x', 0xD800, u'y'};
    EXPECT_EQ(CQ_UString(broken, 3).co_GetUtf8(), "x\xEF\xBF\xBDy");
}

TEST(StringTest, AppendingAndConcatenation) {
    CQ_UString s(u"ab");
    s += u"cd";
    s += CQ_UString(u"ef");
    s += u'g';
    s.v_AppendUtf8("\xC3\xA9");
    EXPECT_EQ(s, u"abcdefgé");
    s += s.vw_Get();  // appending a string to itself
    EXPECT_EQ(s, u"abcdefgéabcdefgé");

    const CQ_UString joined = u"<" + CQ_UString(u"x") + u">";
    EXPECT_EQ(joined, u"<x>");
}

TEST(StringTest, OrderingAndEquality) {
    EXPECT_TRUE(CQ_UString(u"a") < CQ_UString(u"b"));
    EXPECT_TRUE(CQ_UString(u"a") == u"a");
    EXPECT_TRUE(u"a" == CQ_UString(u"a"));
    EXPECT_TRUE(CQ_UString(u"a") != CQ_UString(u"A"));
    EXPECT_TRUE(CQ_UString(u"b") > u"a");
}

TEST(StringTest, EditingByPosition) {
    CQ_UString s(u"  Glossary.final.rtf \t");
    s.vv_Trim();
    EXPECT_EQ(s, u"Glossary.final.rtf");
    EXPECT_EQ(s.n_Find(u"."), 8);
    EXPECT_EQ(s.n_Find(u'.', 9), 14);
    EXPECT_EQ(s.n_Find(u"none"), -1);
    EXPECT_EQ(s.co_Left(8), u"Glossary");
    EXPECT_EQ(s.co_Mid(9, 5), u"final");
    EXPECT_EQ(s.co_Mid(99), u"");

    s.v_Replace(8, 6, u"");
    EXPECT_EQ(s, u"Glossary.rtf");
}

}  // namespace
