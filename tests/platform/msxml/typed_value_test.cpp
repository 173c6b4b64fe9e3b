// Typed values by the data-type attribute dt:dt.
#include "dom_test_support.h"

using namespace MSXML2;
using dom_test::error_of;
using dom_test::load;
using dom_test::u8;

namespace {

// Builds a document holding one element v and returns that element. A null type leaves the dt:dt
// attribute off, while any other type is written into it. Both strings go into the markup
// unescaped, so a row must not contain quotes in its type, or an ampersand or angle bracket in its
// text.
IXMLDOMNodePtr typed(const char16_t* type, const char16_t* text) {
    std::u16string xml = u"<v xmlns:dt='urn:schemas-microsoft-com:datatypes'";
    if (type)
        xml += std::u16string(u" dt:dt='") + type + u"'";
    xml += std::u16string(u">") + text + u"</v>";
    // The element keeps its tree alive after the document object is gone.
    return load(xml.c_str())->GetdocumentElement();
}

}  // namespace

TEST(TypedValueTest, ReadsTheTextInItsDataType) {
    struct Case {
        const char16_t* type;
        const char16_t* text;
        VARTYPE vt;
        double value;  // booleans as -1 / 0
    };
    // The rows include spellings a plain number parser could miss: spaces around a boolean, a
    // leading plus sign, an exponent for float, and the lowest 32-bit value.
    const Case cases[] = {
        {u"boolean", u"1", VT_BOOL, -1},    {u"boolean", u"0", VT_BOOL, 0},
        {u"boolean", u"true", VT_BOOL, -1}, {u"boolean", u" false ", VT_BOOL, 0},
        {u"i4", u"291", VT_I4, 291},        {u"i4", u"-1", VT_I4, -1},
        {u"int", u"+7", VT_I4, 7},          {u"i4", u"-2147483648", VT_I4, -2147483648.0},
        {u"i2", u"-5", VT_I2, -5},          {u"ui1", u"255", VT_UI1, 255},
        {u"r8", u"1.5", VT_R8, 1.5},        {u"float", u"-2e3", VT_R8, -2000},
    };
    for (const Case& c : cases) {
        _variant_t value = typed(c.type, c.text)->GetnodeTypedValue();
        // A wrong variant type ends the test here, because the numeric comparison below would say
        // little about it.
        ASSERT_EQ(value.vt, c.vt) << u8(c.type) << " " << u8(c.text);
        _variant_t number;
        // Converting to a double lets one column hold the expected value for every type, and a
        // true boolean becomes -1. The listed values are exact in binary, so comparing doubles
        // with EXPECT_EQ holds.
        number.ChangeType(VT_R8, &value);
        EXPECT_EQ(number.dblVal, c.value) << u8(c.type) << " " << u8(c.text);
    }
    // The cast gives both list items the same pointer type; a bare nullptr would leave the list
    // without a common element type. Text typed as string and text without a type must both keep
    // their outer spaces.
    for (const char16_t* type : {u"string", static_cast<const char16_t*>(nullptr)}) {
        _variant_t value = typed(type, u" 12 ")->GetnodeTypedValue();
        ASSERT_EQ(value.vt, VT_BSTR);
        EXPECT_EQ(u8(_bstr_t(value)), " 12 ");
    }
}

// Several rows sit just past a limit: 2147483648 is one above the largest i4, 40000 exceeds the
// 32767 of i2, and -1 lies below the zero of ui1. The boolean text -1 is refused, although a true
// value carries -1 in its variant.
TEST(TypedValueTest, TextThatDoesNotFitItsTypeRaises) {
    const struct {
        const char16_t* type;
        const char16_t* text;
    } cases[] = {
        {u"boolean", u"yes"}, {u"boolean", u""}, {u"boolean", u"-1"},
        {u"i4", u"12a"},      {u"i4", u""},      {u"i4", u"2147483648"},
        {u"ui1", u"-1"},      {u"i2", u"40000"}, {u"r8", u"one"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_of([&] { typed(c.type, c.text)->GetnodeTypedValue(); }), E_FAIL)
            << u8(c.type) << " " << u8(c.text);
    }
    // A dateTime gets its own error code, so callers can tell an unsupported type from text that
    // does not fit.
    EXPECT_EQ(error_of([&] { typed(u"dateTime", u"2020-01-01")->GetnodeTypedValue(); }), E_NOTIMPL);
}

TEST(TypedValueTest, WritesValuesInTheTypesSpellingAndTheyReadBack) {
    IXMLDOMDocument2Ptr document = load(u"<d/>");
    IXMLDOMElementPtr root = document->GetdocumentElement();
    const struct {
        const char16_t* type;
        _variant_t value;
        const char* text;
    } cases[] = {
        {u"boolean", _variant_t(true), "1"}, {u"boolean", _variant_t(false), "0"},
        {u"i4", _variant_t(-1L), "-1"},      {u"i4", _variant_t(u"291"), "291"},
        {u"r8", _variant_t(0.25), "0.25"},   {u"string", _variant_t(u" kept "), " kept "},
    };
    for (const auto& c : cases) {
        IXMLDOMElementPtr key = document->createElement(u"Key");
        root->appendChild(key);
        // The type has to be set before the value, because it decides the spelling: true becomes 1
        // under boolean.
        key->PutdataType(c.type);
        key->PutnodeTypedValue(c.value);
        EXPECT_EQ(u8(key->Gettext()), c.text) << u8(c.type);
        EXPECT_EQ(u8(_bstr_t(key->GetdataType())), u8(c.type));
    }
    // Only the first element declares the namespace it needs.
    EXPECT_EQ(u8(root->GetfirstChild()->Getxml()),
              "<Key xmlns:dt=\"urn:schemas-microsoft-com:datatypes\" dt:dt=\"boolean\">1</Key>");

    // Reloading from the serialized text proves that the attributes and texts alone carry the
    // types. The indexes follow the row order above, so item 3, written from the string 291, comes
    // back as a number.
    IXMLDOMDocument2Ptr reloaded = load(static_cast<const OLECHAR*>(document->Getxml()));
    IXMLDOMNodeListPtr keys = reloaded->GetdocumentElement()->GetchildNodes();
    EXPECT_EQ(keys->Getitem(0)->GetnodeTypedValue().boolVal, VARIANT_TRUE);
    EXPECT_EQ(keys->Getitem(1)->GetnodeTypedValue().boolVal, VARIANT_FALSE);
    EXPECT_EQ(keys->Getitem(2)->GetnodeTypedValue().lVal, -1);
    EXPECT_EQ(keys->Getitem(3)->GetnodeTypedValue().lVal, 291);
    EXPECT_EQ(keys->Getitem(4)->GetnodeTypedValue().dblVal, 0.25);
}

TEST(TypedValueTest, DataTypeRules) {
    IXMLDOMDocument2Ptr document = load(u"<d a='1'>x</d>");
    IXMLDOMElementPtr root = document->GetdocumentElement();
    EXPECT_EQ(root->GetdataType().vt, VT_NULL);
    EXPECT_EQ(error_of([&] { root->PutdataType(u"nonsense"); }), E_INVALIDARG);
    // The first child is the text x, so a valid type name still fails on a node that is not an
    // element.
    EXPECT_EQ(error_of([&] { root->GetfirstChild()->PutdataType(u"i4"); }), E_FAIL);
    root->PutdataType(u"i4");
    EXPECT_EQ(error_of([&] { root->PutnodeTypedValue(_variant_t(u"not a number")); }),
              DISP_E_TYPEMISMATCH);
    // 1e12 is a number but exceeds the i4 range, hence overflow instead of a type mismatch.
    EXPECT_EQ(error_of([&] { root->PutnodeTypedValue(_variant_t(1e12)); }), DISP_E_OVERFLOW);
    // An empty type name removes the data type again.
    root->PutdataType(u"");
    EXPECT_EQ(root->GetdataType().vt, VT_NULL);
    // Attributes have no data type of their own: their typed value is their text.
    EXPECT_EQ(u8(_bstr_t(root->getAttributeNode(u"a")->GetnodeTypedValue())), "1");
}
