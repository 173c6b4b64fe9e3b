/*
 * Tables of UTF-16 input and expected result drive three text helpers. One rewrites its string in
 * place, one fills a separate output string, and one returns a position and passes the character
 * found there back through a pointer. A failing row prints its input as UTF-8 so that it can be
 * told from the others.
 */
#include <gtest/gtest.h>

#include <lxutil/CQ_Util.h>

#include <string>

namespace {

struct TextCase {
    const char16_t* pcuzInput;
    const char16_t* pcuzExpected;
};

TEST(AnalyzeString, ReplacesTheCodesAndLeavesEverythingElse) {
    const TextCase aCases[] = {
        {u"", u""},
        {u"plain text", u"plain text"},
        {u"^p", u"\r\n"},
        {u"a^tb", u"a\tb"},
        {u"^^", u"^"},
        {u"^^p", u"^p"},  // the escaped caret is not read again
        {u"^^^p", u"^\r\n"},
        {u"^x ^", u"^x ^"},  // unknown code and a caret at the end stay
        {u"^P^T", u"^P^T"},  // the codes are lower case
        {u"{\\b ^p}", u"{\\b \r\n}"},
        {u"<br/>^p&amp;", u"<br/>\r\n&amp;"},
        {u"string('^p')", u"string('\r\n')"},
    };
    for (const TextCase& c : aCases) {
        // The helper changes the string it is given, so the row's text is copied first and stays
        // available for the failure message.
        CQ_UString coText(c.pcuzInput);
        CQ_Util::sv_AnalyzeString(coText);
        EXPECT_EQ(coText, c.pcuzExpected) << CQ_UString(c.pcuzInput).co_GetUtf8();
    }
}

TEST(ConvertBstrToANSI7, EscapesEveryCodeUnitAbove127) {
    // The escape carries the code unit as a signed 16-bit decimal: 0x8FD9 is 36825, and 36825 -
    // 65536 gives -28711. A character above U+FFFF becomes two escapes, one for each surrogate.
    const TextCase aCases[] = {
        {u"plain <a href=\"x\">{\\b}</a>", u"plain <a href=\"x\">{\\b}</a>"},
        {u"\u007f", u"\u007f"},
        {u"\u00e9t\u00e9", u"\\u233?t\\u233?"},
        {u"\u0080", u"\\u128?"},
        {u"\u20ac", u"\\u8364?"},
        {u"\u8fd9", u"\\u-28711?"},  // above 0x7FFF: negative
        {u"\uffff", u"\\u-1?"},
        {u"\U0001F600", u"\\u-10179?\\u-8704?"},  // the two surrogates
    };
    for (const TextCase& c : aCases) {
        // The output starts with text in it, so a converter that appended instead of replacing
        // would fail.
        CQ_UString coOut(u"left over");
        CQ_Util::sv_ConvertBstrToANSI7(CQ_UString(c.pcuzInput), coOut);
        EXPECT_EQ(coOut, c.pcuzExpected) << CQ_UString(c.pcuzInput).co_GetUtf8();
        for (const char16_t u : coOut.vw_Get()) {
            EXPECT_LE(u, 127);
        }
    }
}

TEST(FindNonXmlCharacter, FindsWhatAnXmlDocumentCannotHold) {
    struct Case {
        std::u16string text;
        long at;
        char32_t character;
    };
    // Positions count UTF-16 code units from 0. The NUL row passes its length, because building
    // from the pointer alone would stop before the NUL.
    const Case cases[] = {
        {u"tab\t, line ends\r\n and \u00E9\uFFFD", -1, 0},
        {u"a pair \xD83D\xDE00 is one character", -1, 0},
        {u"form\ffeed", 4, 0xC},
        {u"ab\x1A", 2, 0x1A},
        {std::u16string(u"nul\0", 4), 3, 0},
        {u"x\uFFFE", 1, 0xFFFE},
        {u"lone \xD83D high", 5, 0xD83D},
        {u"lone \xDE00 low", 5, 0xDE00},
        {u"high at the end \xD83D", 16, 0xD83D},
    };
    for (const Case& c : cases) {
        char32_t character = 0;
        EXPECT_EQ(CQ_Util::sn_FindNonXmlCharacter(c.text, &character), c.at)
            << CQ_UString(c.text).co_GetUtf8();
        if (c.at >= 0) {
            EXPECT_EQ(character, c.character) << c.at;
        }
    }
}

}  // namespace
