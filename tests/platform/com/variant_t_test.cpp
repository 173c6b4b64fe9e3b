/*
 * Checks _variant_t as an owning wrapper around VARIANT: which type a constructor picks, how
 * values convert, and who owns the text or object inside. Failed conversions surface as
 * _com_error, and the tests look at the error code or at the value left behind. The object test
 * counts references on a Thing to show that copies take and give back their share.
 */
#include <gtest/gtest.h>
#include <lxcom/com.h>

#include "test_objects.h"

namespace {

TEST(VariantT, ValueConstructorsPickTheirTypes) {
    EXPECT_EQ(_variant_t(true).vt, VT_BOOL);
    EXPECT_EQ(_variant_t(true).boolVal, VARIANT_TRUE);
    EXPECT_EQ(_variant_t(false).boolVal, VARIANT_FALSE);
    EXPECT_EQ(_variant_t(static_cast<short>(3)).vt, VT_I2);
    EXPECT_EQ(_variant_t(5).vt, VT_I4);
    EXPECT_EQ(_variant_t(5L).vt, VT_I4);
    EXPECT_EQ(_variant_t(2.5).vt, VT_R8);
    EXPECT_EQ(_variant_t(u"t").vt, VT_BSTR);
    EXPECT_EQ(_variant_t(_bstr_t(u"t")).vt, VT_BSTR);
    EXPECT_EQ(_variant_t(static_cast<const OLECHAR*>(nullptr)).bstrVal, nullptr);
}

TEST(VariantT, LongWithTypeAcceptsOnlyI4ErrorAndBool) {
    EXPECT_EQ(_variant_t(-1L, VT_I4).lVal, -1);
    const _variant_t error(static_cast<LONG>(E_FAIL), VT_ERROR);
    EXPECT_EQ(error.vt, VT_ERROR);
    EXPECT_EQ(error.scode, E_FAIL);
    // Any nonzero number becomes VARIANT_TRUE, which is -1, so 291 is not kept as such.
    EXPECT_EQ(_variant_t(291, VT_BOOL).boolVal, VARIANT_TRUE);
    EXPECT_EQ(_variant_t(0, VT_BOOL).boolVal, VARIANT_FALSE);
    for (VARTYPE vt : {VT_I2, VT_UI4, VT_INT, VT_R8, VT_BSTR, VT_EMPTY, VT_I8}) {
        try {
            _variant_t rejected(1, vt);
            ADD_FAILURE() << "type " << vt << " accepted";
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Error(), E_INVALIDARG) << vt;
        }
    }
}

TEST(VariantT, WideLongOutOfRangeOverflows) {
    // The value is 2^32: it fits a 64-bit long but not the 32-bit LONG of VT_I4, where cutting it
    // down would leave 0.
    EXPECT_THROW(_variant_t(0x100000000L), _com_error);
}

TEST(VariantT, ExtractorsConvertOrRaise) {
    EXPECT_EQ(static_cast<long>(_variant_t(u"-17")), -17);
    EXPECT_TRUE(static_cast<bool>(_variant_t(u"True")));
    EXPECT_FALSE(static_cast<bool>(_variant_t(0)));
    // VARIANT_TRUE is stored as -1, and the conversion to int keeps that number instead of giving
    // 1.
    EXPECT_EQ(static_cast<int>(_variant_t(true)), -1);
    EXPECT_EQ(static_cast<double>(_variant_t(u"0.5")), 0.5);
    const _bstr_t text = _variant_t(42);
    EXPECT_EQ(std::u16string(text), u"42");
    try {
        (void)static_cast<long>(_variant_t(u"forty"));
        ADD_FAILURE();
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), DISP_E_TYPEMISMATCH);
    }
}

TEST(VariantT, ChangeTypeInPlaceAndFromSource) {
    _variant_t v(u"12");
    v.ChangeType(VT_I4);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 12);
    const _variant_t source(true);
    // With a separate source the old content of v, the number 12, is replaced by the converted
    // source: true becomes -1 and then the text.
    v.ChangeType(VT_BSTR, &source);
    EXPECT_EQ(std::u16string(v.bstrVal), u"-1");
    EXPECT_THROW(v.ChangeType(VT_DISPATCH), _com_error);
    EXPECT_EQ(v.vt, VT_BSTR);  // unchanged after the failure
}

TEST(VariantT, CopyMoveAttachDetachOwnTheValue) {
    _variant_t a(u"value");
    _variant_t b = a;
    EXPECT_NE(a.bstrVal, b.bstrVal);
    _variant_t c = std::move(b);
    EXPECT_EQ(b.vt, VT_EMPTY);
    // Detach hands the string to raw without freeing it, and Attach takes it from there and
    // empties raw. At each step one variant owns the string, so it is freed once.
    VARIANT raw = c.Detach();
    EXPECT_EQ(c.vt, VT_EMPTY);
    _variant_t d;
    d.Attach(raw);
    EXPECT_EQ(raw.vt, VT_EMPTY);
    EXPECT_EQ(std::u16string(d.bstrVal), u"value");
    EXPECT_TRUE(a == d);
    d.Clear();
    EXPECT_EQ(d.vt, VT_EMPTY);
}

TEST(VariantT, ObjectsAreReferenced) {
    lxcom_test::Thing thing;
    {
        _variant_t v(static_cast<IDispatch*>(&thing));
        EXPECT_EQ(v.vt, VT_DISPATCH);
        EXPECT_EQ(thing.refs, 2u);
        _variant_t copy = v;
        EXPECT_EQ(thing.refs, 3u);
        // The conversion gives a plain pointer without a reference for the caller to release: the
        // count is back at 1 once v and copy are gone.
        IUnknown* unknown = v;
        EXPECT_EQ(unknown, static_cast<IDispatch*>(&thing));
    }
    EXPECT_EQ(thing.refs, 1u);
}

}  // namespace
