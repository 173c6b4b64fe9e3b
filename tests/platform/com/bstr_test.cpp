/*
 * Exercises the raw BSTR functions: a length stored with the text, a terminator after it, and
 * allocation, reallocation and release by hand. Each successful allocation is freed in its test,
 * since no wrapper owns it.
 */
#include <gtest/gtest.h>
#include <lxcom/com.h>

#include <cstring>

namespace {

TEST(Bstr, LengthPrefixedAndZeroTerminated) {
    BSTR text = SysAllocString(u"K\u00f6ln");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 4u);
    // Four UTF-16 units of two bytes each make 8; the terminator is not counted.
    EXPECT_EQ(SysStringByteLen(text), 8u);
    EXPECT_EQ(text[4], u'\0');
    SysFreeString(text);
}

TEST(Bstr, NullReadsAsEmptyAndFreesSafely) {
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    SysFreeString(nullptr);
}

TEST(Bstr, ExplicitLengthKeepsEmbeddedZeros) {
    const char16_t source[] = {u'a', u'\0', u'b'};
    BSTR text = SysAllocStringLen(source, 3);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(text[2], u'b');
    EXPECT_EQ(text[3], u'\0');
    SysFreeString(text);

    BSTR blank = SysAllocStringLen(nullptr, 2);  // room without text is zeroed
    EXPECT_EQ(blank[0], u'\0');
    EXPECT_EQ(SysStringLen(blank), 2u);
    SysFreeString(blank);
}

TEST(Bstr, OddByteLengthIsKeptAndTerminated) {
    BSTR bytes = SysAllocStringByteLen("abc", 3);
    EXPECT_EQ(SysStringByteLen(bytes), 3u);
    // Three bytes hold one whole unit, 3 / 2 = 1, and the odd byte remains visible only through
    // the byte length.
    EXPECT_EQ(SysStringLen(bytes), 1u);
    EXPECT_EQ(std::memcmp(bytes, "abc\0", 4), 0);
    SysFreeString(bytes);
}

TEST(Bstr, ReallocationReplacesText) {
    BSTR text = SysAllocString(u"old");
    ASSERT_TRUE(SysReAllocString(&text, u"newer"));
    EXPECT_EQ(std::u16string(text), u"newer");
    ASSERT_TRUE(SysReAllocStringLen(&text, u"ne", 2));
    EXPECT_EQ(SysStringLen(text), 2u);
    // Reallocating from the text's own characters must not read freed memory.
    ASSERT_TRUE(SysReAllocString(&text, text));
    EXPECT_EQ(std::u16string(text), u"ne");
    SysFreeString(text);
    // Without a slot to store the new text in, the call reports failure.
    EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
}

TEST(Bstr, ImpossibleLengthFailsInsteadOfOverflowing) {
    // In 32-bit arithmetic twice 0xFFFFFFFF wraps to 0xFFFFFFFE, and a few bytes for length and
    // terminator would then wrap to a tiny size. The call has to return null instead of a short
    // block.
    EXPECT_EQ(SysAllocStringLen(nullptr, 0xFFFFFFFFu), nullptr);
    EXPECT_EQ(SysAllocStringByteLen(nullptr, 0xFFFFFFFFu), nullptr);
}

}  // namespace
