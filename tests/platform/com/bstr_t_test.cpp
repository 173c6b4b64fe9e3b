/*
 * Exercises the reference-counted string wrapper: null against empty text, conversion from UTF-8,
 * sharing between copies, and who owns a BSTR after it is attached, detached or filled through an
 * address. Tests read content through one helper and compare raw pointers only where sharing or
 * null matters.
 */
#include <gtest/gtest.h>
#include <lxcom/com.h>

namespace {

// Building the string needs a non-null pointer, so this relies on the conversion giving empty text
// for a null _bstr_t.
std::u16string str(const _bstr_t& b) {
    return static_cast<const OLECHAR*>(b);
}

TEST(BstrT, NullAndEmptyReadAsEmptyText) {
    const _bstr_t none;
    const _bstr_t blank(u"");
    EXPECT_EQ(str(none), u"");
    EXPECT_EQ(none.length(), 0u);
    EXPECT_TRUE(!none);
    EXPECT_FALSE(!blank);
    EXPECT_EQ(none, blank);
    EXPECT_EQ(static_cast<BSTR>(none), nullptr);  // passes as a null [in] BSTR
    EXPECT_EQ(none.copy(), nullptr);
}

TEST(BstrT, Utf8ConstructionAndReading) {
    const _bstr_t text("K\xC3\xB6ln");
    EXPECT_EQ(str(text), u"K\u00f6ln");
}

TEST(BstrT, CopiesShareUntilOneIsWritten) {
    _bstr_t a(u"shared");
    _bstr_t b = a;
    EXPECT_EQ(static_cast<BSTR>(a), static_cast<BSTR>(b));
    BSTR& slot = b.GetBSTR();  // unshares b before handing out its slot
    // Reallocation may free the old buffer, which would leave a with a dangling pointer if the two
    // still shared it.
    SysReAllocString(&slot, u"changed");
    EXPECT_EQ(str(a), u"shared");
    EXPECT_EQ(str(b), u"changed");
}

TEST(BstrT, DetachOfSharedTextLeavesOtherCopiesIntact) {
    _bstr_t a(u"text");
    _bstr_t b = a;
    // The caller must free the result, so while a still holds the text, b has to hand out a
    // separate copy.
    BSTR owned = b.Detach();
    EXPECT_EQ(std::u16string(owned), u"text");
    EXPECT_EQ(str(a), u"text");
    EXPECT_EQ(b.length(), 0u);
    SysFreeString(owned);

    BSTR sole = a.Detach();  // the only holder hands over the very BSTR
    EXPECT_EQ(std::u16string(sole), u"text");
    SysFreeString(sole);
}

TEST(BstrT, AttachAndAddressTakeOwnership) {
    _bstr_t b;
    b.Attach(SysAllocString(u"one"));
    EXPECT_EQ(str(b), u"one");
    _bstr_t other = b;
    *b.GetAddress() = SysAllocString(u"two");  // as an [out] argument fills it
    EXPECT_EQ(str(b), u"two");
    EXPECT_EQ(str(other), u"one");
    // With false the wrapper takes over the BSTR instead of copying it, so the test does not free
    // it.
    _bstr_t taken(SysAllocString(u"three"), false);
    EXPECT_EQ(str(taken), u"three");
}

TEST(BstrT, ConcatenationAndComparison) {
    _bstr_t a(u"ab");
    a += _bstr_t(u"c");
    EXPECT_EQ(str(a), u"abc");
    EXPECT_EQ(str(u"x" + a), u"xabc");
    EXPECT_EQ(str("y" + a), u"yabc");
    EXPECT_EQ(str(a + _bstr_t()), u"abc");
    EXPECT_TRUE(_bstr_t(u"ab") < _bstr_t(u"abc"));
    EXPECT_TRUE(_bstr_t() < _bstr_t(u"a"));
    EXPECT_NE(a, _bstr_t(u"abd"));
    EXPECT_TRUE(a == u"abc");
}

TEST(BstrT, FromVariantConvertsTheValue) {
    EXPECT_EQ(str(_bstr_t(_variant_t(291L))), u"291");
    EXPECT_EQ(str(_variant_t(u"t")), u"t");
    // A null interface pointer has no text form, so the conversion throws instead of giving an
    // empty string.
    EXPECT_THROW(_bstr_t(_variant_t(static_cast<IUnknown*>(nullptr))), _com_error);
}

}  // namespace
