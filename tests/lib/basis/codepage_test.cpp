#include <basis/CQ_CString.h>
#include <basis/CQ_Codepage.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodepageTest, NarrowStringInTheAnsiCodePage) {
    // One byte per character: the RTF writer relies on it.
    const CQ_CString ansi(CQ_UString(u"caf\u00E9 \u20AC \u4E2D \U0001F600"));
    EXPECT_EQ(ansi.vw_Get(), std::string_view("caf\xE9 \x80 ? ?"));
    EXPECT_EQ(ansi.co_Decode(), u"café € ? ?");

    const CQ_CString utf8(CQ_UString(u"\u00E9"), CQ_Codepage::ec_Utf8);
    EXPECT_EQ(utf8, "\xC3\xA9");
    EXPECT_EQ(utf8.qcz_Get()[utf8.vn_GetLength()], '\0');
}

TEST(CodepageTest, EncodeAndDecodeEachCodePage) {
    const CQ_UString text(u"A\u00E9\U0001F600");
    struct {
        CQ_Codepage::et_Codepage codepage;
        std::string bytes;
        std::u16string back;
    } cases[] = {
        {CQ_Codepage::ec_Utf8, "A\xC3\xA9\xF0\x9F\x98\x80", u"A\u00E9\U0001F600"},
        {CQ_Codepage::ec_Utf16LE, std::string("A\0\xE9\0\x3D\xD8\x00\xDE", 8),
         u"A\u00E9\U0001F600"},
        {CQ_Codepage::ec_Utf16BE, std::string("\0A\0\xE9\xD8\x3D\xDE\x00", 8),
         u"A\u00E9\U0001F600"},
        {CQ_Codepage::ec_Latin1, "A\xE9?", u"A\u00E9?"},
        {CQ_Codepage::ec_Ascii, "A??", u"A??"},
    };
    for (const auto& c : cases) {
        const CQ_Codepage codepage(c.codepage);
        EXPECT_EQ(codepage.co_Encode(text.vw_Get()), c.bytes) << c.codepage;
        EXPECT_EQ(codepage.co_Decode(c.bytes), c.back) << c.codepage;
    }
    // An odd last byte of UTF-16 is not lost silently.
    EXPECT_EQ(CQ_Codepage(CQ_Codepage::ec_Utf16LE).co_Decode(std::string("A\0B", 3)), u"A\uFFFD");
}

TEST(CodepageTest, DetectionByByteOrderMarkThenUtf16ThenUtf8ThenAnsi) {
    const CQ_Codepage detect(CQ_Codepage::ec_Detect);
    struct {
        std::string bytes;
        CQ_Codepage::et_Codepage resolved;
        std::u16string text;
    } cases[] = {
        {"\xEF\xBB\xBFh\xC3\xA9", CQ_Codepage::ec_Utf8, u"hé"},
        {std::string("\xFF\xFEh\0\xE9\0", 6), CQ_Codepage::ec_Utf16LE, u"hé"},
        {std::string("\xFE\xFF\0h\0\xE9", 6), CQ_Codepage::ec_Utf16BE, u"hé"},
        {"h\xC3\xA9", CQ_Codepage::ec_Utf8, u"hé"},
        {"h\xE9", CQ_Codepage::ec_Ansi, u"hé"},
        // Without a byte-order mark UTF-16 shows by the zero bytes of its Latin characters.
        {std::string("<\0p\0>\0\xE9\0\x10\x04", 10), CQ_Codepage::ec_Utf16LE, u"<p>é\u0410"},
        {std::string("\0<\0p\0>\0\xE9\x04\x10", 10), CQ_Codepage::ec_Utf16BE, u"<p>é\u0410"},
        {"", CQ_Codepage::ec_Utf8, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detect.e_Resolve(c.bytes), c.resolved);
        EXPECT_EQ(detect.co_Decode(c.bytes), c.text);
    }
}

}  // namespace
