/*
 * Checks the C-style VARIANT functions: clearing, copying, following references and changing
 * types. Small factory functions build the source values, and a table runs them through
 * VariantChangeType with the expected code and result. The tests own the variants they make, so
 * those holding text or objects are cleared by hand or consumed by an in-place conversion.
 * Reference counts on a Thing show that object variants take and release their share.
 */
#include <gtest/gtest.h>
#include <lxcom/com.h>

#include "test_objects.h"

namespace {

// Sets only the type tag. Except for VT_EMPTY and VT_NULL, which carry no value, the caller must
// fill in the matching member before the variant is read or cleared.
VARIANT make(VARTYPE vt) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    return v;
}

// The variant owns the new string, so the caller must pass it to VariantClear or convert it in
// place.
VARIANT text(const char16_t* value) {
    VARIANT v = make(VT_BSTR);
    v.bstrVal = SysAllocString(value);
    return v;
}

TEST(Variant, ClearFreesTextAndReleasesObjects) {
    lxcom_test::Thing thing;
    VARIANT v = make(VT_DISPATCH);
    // This reference belongs to the variant: the count goes from 1 to 2 here, and VariantClear
    // brings it back to 1.
    thing.AddRef();
    v.pdispVal = &thing;
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(thing.refs, 1u);

    VARIANT t = text(u"x");
    EXPECT_EQ(VariantClear(&t), S_OK);  // the sanitizer build catches a leak here
}

TEST(Variant, CopyIsDeep) {
    VARIANT source = text(u"abc");
    VARIANT copy = make(VT_EMPTY);
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    // Different pointers mean that both variants can be cleared below without freeing one string
    // twice.
    EXPECT_NE(copy.bstrVal, source.bstrVal);
    EXPECT_EQ(std::u16string(copy.bstrVal), u"abc");
    VariantClear(&source);
    VariantClear(&copy);
}

TEST(Variant, CopyIndFollowsReferences) {
    LONG value = 7;
    VARIANT ref = make(VT_BYREF | VT_I4);
    ref.plVal = &value;
    VARIANT copy = make(VT_EMPTY);
    // The copy holds the number itself and drops VT_BYREF, so it no longer depends on the local
    // variable.
    ASSERT_EQ(VariantCopyInd(&copy, &ref), S_OK);
    EXPECT_EQ(copy.vt, VT_I4);
    EXPECT_EQ(copy.lVal, 7);
}

// One row of the conversion table. The source is a function rather than a value, so each row gets
// a fresh variant that the loop may clear, even when several rows use the same source.
struct Conversion {
    VARIANT (*source)();
    VARTYPE target;
    HRESULT expected;
    const char16_t* asText;  // the result converted on to VT_BSTR, when expected succeeds
};

VARIANT i4_minus5() {
    VARIANT v = make(VT_I4);
    v.lVal = -5;
    return v;
}
VARIANT r8_2_5() {
    VARIANT v = make(VT_R8);
    v.dblVal = 2.5;
    return v;
}
VARIANT r8_3_5() {
    VARIANT v = make(VT_R8);
    v.dblVal = 3.5;
    return v;
}
VARIANT r8_big() {
    VARIANT v = make(VT_R8);
    v.dblVal = 1e20;
    return v;
}
VARIANT bool_true() {
    VARIANT v = make(VT_BOOL);
    v.boolVal = VARIANT_TRUE;
    return v;
}
VARIANT ui4_max() {
    VARIANT v = make(VT_UI4);
    v.ulVal = 0xFFFFFFFFu;
    return v;
}
VARIANT empty() {
    return make(VT_EMPTY);
}
VARIANT null() {
    return make(VT_NULL);
}
VARIANT text_number() {
    return text(u" 291 ");
}
VARIANT text_real() {
    return text(u"-1.25");
}
VARIANT text_true() {
    return text(u"TRUE");
}
VARIANT text_word() {
    return text(u"abc");
}
VARIANT text_empty() {
    return text(u"");
}
VARIANT text_huge() {
    return text(u"99999999999");
}

// Rows pair a source with a target type. Text is trimmed before it is read, so " 291 " gives 291,
// and as a boolean it is true because it is nonzero. Empty text is a mismatch, whereas VT_EMPTY
// counts as 0. A number out of range overflows instead of wrapping: -5 has no VT_UI4 form.
TEST(Variant, ChangeTypeTable) {
    const Conversion cases[] = {
        {i4_minus5, VT_I2, S_OK, u"-5"},
        {i4_minus5, VT_BOOL, S_OK, u"-1"},
        {i4_minus5, VT_BSTR, S_OK, u"-5"},
        {i4_minus5, VT_R8, S_OK, u"-5"},
        {i4_minus5, VT_UI4, DISP_E_OVERFLOW, nullptr},
        {r8_2_5, VT_I4, S_OK, u"2"},  // half to even
        {r8_3_5, VT_I4, S_OK, u"4"},
        {r8_2_5, VT_BSTR, S_OK, u"2.5"},
        {r8_big, VT_BSTR, S_OK, u"1E+20"},
        {r8_big, VT_I4, DISP_E_OVERFLOW, nullptr},
        {bool_true, VT_I4, S_OK, u"-1"},
        {bool_true, VT_INT, S_OK, u"-1"},
        {ui4_max, VT_I4, DISP_E_OVERFLOW, nullptr},
        {ui4_max, VT_BSTR, S_OK, u"4294967295"},
        {empty, VT_I4, S_OK, u"0"},
        {empty, VT_BSTR, S_OK, u""},
        {empty, VT_BOOL, S_OK, u"0"},
        {null, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        {null, VT_BSTR, DISP_E_TYPEMISMATCH, nullptr},
        {text_number, VT_I4, S_OK, u"291"},
        {text_number, VT_I2, S_OK, u"291"},
        {text_real, VT_R8, S_OK, u"-1.25"},
        {text_real, VT_I4, S_OK, u"-1"},
        {text_true, VT_BOOL, S_OK, u"-1"},
        {text_number, VT_BOOL, S_OK, u"-1"},
        {text_word, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        {text_word, VT_BOOL, DISP_E_TYPEMISMATCH, nullptr},
        {text_empty, VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        {text_huge, VT_I4, DISP_E_OVERFLOW, nullptr},
        {text_huge, VT_UI4, DISP_E_OVERFLOW, nullptr},
    };
    for (const Conversion& c : cases) {
        VARIANT source = c.source();
        // Starts as VT_EMPTY so that the check after a failure can tell an untouched target from
        // one that was written.
        VARIANT result = make(VT_EMPTY);
        const HRESULT hr = VariantChangeType(&result, &source, 0, c.target);
        SCOPED_TRACE(testing::Message() << "source vt " << source.vt << " to " << c.target);
        EXPECT_EQ(hr, c.expected);
        if (SUCCEEDED(hr)) {
            EXPECT_EQ(result.vt, c.target);
            VARIANT asText = make(VT_EMPTY);
            // A second conversion to text lets one column check results of all types. For -5 to
            // VT_BOOL the result is VARIANT_TRUE, which reads "-1"; for 2.5 to VT_I4 it is 2,
            // which reads "2".
            ASSERT_EQ(VariantChangeType(&asText, &result, 0, VT_BSTR), S_OK);
            EXPECT_EQ(std::u16string(asText.bstrVal), c.asText);
            VariantClear(&asText);
        } else {
            EXPECT_EQ(result.vt, VT_EMPTY);  // a failed conversion leaves the target alone
        }
        VariantClear(&result);
        VariantClear(&source);
    }
}

TEST(Variant, ChangeTypeInPlaceReplacesTheText) {
    VARIANT v = text(u"12");
    // Source and target are the same variant, so the text must be read before it is freed and
    // overwritten. The number left behind owns nothing and needs no clearing.
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 12);
}

TEST(Variant, ChangeTypeFollowsReferences) {
    VARIANT_BOOL flag = VARIANT_TRUE;
    VARIANT ref = make(VT_BYREF | VT_BOOL);
    ref.pboolVal = &flag;
    VARIANT result = make(VT_EMPTY);
    ASSERT_EQ(VariantChangeType(&result, &ref, 0, VT_I4), S_OK);
    EXPECT_EQ(result.lVal, -1);
}

TEST(Variant, AlphaBoolWritesWords) {
    VARIANT source = bool_true();
    VARIANT result = make(VT_EMPTY);
    // The flag selects the word; without it a true boolean turns into "-1", as the table above
    // shows.
    ASSERT_EQ(VariantChangeType(&result, &source, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
    EXPECT_EQ(std::u16string(result.bstrVal), u"True");
    VariantClear(&result);
}

TEST(Variant, ObjectConversionsQueryTheObject) {
    lxcom_test::Thing thing;
    VARIANT unk = make(VT_UNKNOWN);
    unk.punkVal = static_cast<IDispatch*>(&thing);
    thing.AddRef();
    VARIANT disp = make(VT_EMPTY);
    // The conversion asks the object for IDispatch and keeps the reference it gets: 1 at the
    // start, 2 with unk, 3 with disp. Clearing both variants returns the count to 1.
    ASSERT_EQ(VariantChangeType(&disp, &unk, 0, VT_DISPATCH), S_OK);
    EXPECT_EQ(disp.pdispVal, static_cast<IDispatch*>(&thing));
    EXPECT_EQ(thing.refs, 3u);
    VARIANT number = make(VT_EMPTY);
    // The failed conversion must not leave a reference behind either, which the final count would
    // reveal.
    EXPECT_EQ(VariantChangeType(&number, &unk, 0, VT_I4), DISP_E_TYPEMISMATCH);
    VariantClear(&disp);
    VariantClear(&unk);
    EXPECT_EQ(thing.refs, 1u);
}

}  // namespace
