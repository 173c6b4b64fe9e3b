/*
 * Writes values as child elements of a settings root and reads them back, for typed variants,
 * plain texts and whole sub-documents. Most tests write into one document, serialise it, parse it
 * into a second one and read from there, so what is checked has passed through real XML text. The
 * same calls serve both directions, chosen by the mode argument. Failures are expected as
 * _com_error.
 */
#include <gtest/gtest.h>

#include <string>

#include <lxutil/CQ_Util.h>

namespace {

constexpr int R = CQ_Util::snc_SerializeRead;
constexpr int W = CQ_Util::snc_SerializeWrite;

std::u16string co_Text(const _bstr_t& bstr) {
    return std::u16string(static_cast<const OLECHAR*>(bstr), bstr.length());
}

// The order of the members matters: they are initialised as declared, and xoRoot is created by
// xoDocument. The constructor body then attaches the root.
struct Definition {
    Definition() { xoDocument->appendChild(xoRoot); }
    // The written text parsed again, as the page handler reads it.
    MSXML2::IXMLDOMElementPtr xo_Reread() const {
        xoReread->Putasync(VARIANT_FALSE);
        // Must be set before loading. Otherwise the parser may drop text made only of blanks, such
        // as the single space that one test writes.
        xoReread->PutpreserveWhiteSpace(VARIANT_TRUE);
        EXPECT_NE(xoReread->loadXML(xoDocument->Getxml()), VARIANT_FALSE);
        return xoReread->GetdocumentElement();
    }
    MSXML2::IXMLDOMDocument2Ptr xoDocument = MSXML2::CreateDOMDocument();
    MSXML2::IXMLDOMElementPtr xoRoot = xoDocument->createElement(u"Settings");
    MSXML2::IXMLDOMDocument2Ptr xoReread = MSXML2::CreateDOMDocument();
};

TEST(SerializeItem, FlagsAndNumbersAreTypedAndReadBackAsTheirType) {
    Definition d;
    CQ_Util::svar_SerializeItem(d.xoRoot, W, CQ_UString(u"Flag"), _variant_t(true));
    // The smallest 32-bit value is written as a subtraction because 2147483648 alone does not fit
    // an int before the minus is applied.
    CQ_Util::svar_SerializeItem(d.xoRoot, W, CQ_UString(u"Number"),
                                _variant_t(LONG(-2147483647 - 1), VT_I4));

    const std::u16string coXml = co_Text(d.xoDocument->Getxml());
    EXPECT_NE(coXml.find(u"urn:schemas-microsoft-com:datatypes"), std::u16string::npos);
    MSXML2::IXMLDOMElementPtr xoRoot = d.xo_Reread();
    EXPECT_EQ(co_Text(xoRoot->selectSingleNode(u"Flag")->Gettext()), u"1");
    EXPECT_EQ(co_Text(xoRoot->selectSingleNode(u"Number")->Gettext()), u"-2147483648");

    // The value passed in is false and the stored one true, so the result must come from the
    // document. The number below is read with a 0 in the same way.
    const _variant_t varFlag =
        CQ_Util::svar_SerializeItem(xoRoot, R, CQ_UString(u"Flag"), _variant_t(false));
    EXPECT_EQ(varFlag.vt, VT_BOOL);
    EXPECT_EQ(varFlag.boolVal, VARIANT_TRUE);
    const _variant_t varNumber =
        CQ_Util::svar_SerializeItem(xoRoot, R, CQ_UString(u"Number"), _variant_t(LONG(0), VT_I4));
    EXPECT_EQ(varNumber.vt, VT_I4);
    EXPECT_EQ(varNumber.lVal, -2147483647 - 1);
}

TEST(SerializeItem, MissingOrUnreadableElementsRaise) {
    Definition d;
    // The element exists, but its text cannot be read as the VT_I4 asked for below.
    MSXML2::IXMLDOMElementPtr xoBad = d.xoDocument->createElement(u"Number");
    xoBad->Puttext(u"twelve");
    d.xoRoot->appendChild(xoBad);
    CQ_UString coText;
    EXPECT_THROW(CQ_Util::sv_SerializeItem(d.xoRoot, R, CQ_UString(u"Missing"), coText),
                 _com_error);
    EXPECT_THROW(CQ_Util::svar_SerializeItem(d.xoRoot, R, CQ_UString(u"Missing"), _variant_t(true)),
                 _com_error);
    EXPECT_THROW(
        CQ_Util::svar_SerializeItem(d.xoRoot, R, CQ_UString(u"Number"), _variant_t(LONG(0), VT_I4)),
        _com_error);
    EXPECT_THROW(CQ_Util::sv_SerializeObject(d.xoRoot, R, CQ_UString(u"Missing"), coText, 1),
                 _com_error);
    EXPECT_THROW(CQ_Util::sv_SerializeItem(d.xoRoot, 2, CQ_UString(u"Number"), coText), _com_error);
}

TEST(SerializeItem, TextsKeepLineBreaksBlanksAndMarkup) {
    Definition d;
    for (const char16_t* pcuz :
         {u"  indented\r\nsecond line\r\n", u"\r\n", u" ", u"a < b & \"c\"", u"\u00e9\U0001F600"}) {
        // XML parsers turn a raw CR LF into one line feed, so getting \r\n back shows that the
        // carriage return was written in a form that survives parsing.
        Definition one;
        CQ_UString coValue(pcuz);
        CQ_Util::sv_SerializeItem(one.xoRoot, W, CQ_UString(u"Text"), coValue);
        // Starts with other text to show that reading replaces the content and does not append to
        // it.
        CQ_UString coRead(u"left over");
        CQ_Util::sv_SerializeItem(one.xo_Reread(), R, CQ_UString(u"Text"), coRead);
        EXPECT_EQ(coRead, pcuz) << coValue.co_GetUtf8();
    }
}

TEST(SerializeItem, TextThatXmlCannotHoldIsRefused) {
    // Two control characters, the noncharacter U+FFFF and half a surrogate pair: XML 1.0 allows
    // none of them, not even as character references.
    for (const char16_t* pcuz : {u"a\u0001b", u"\u001f", u"\uffff", u"lone \xd800 surrogate"}) {
        Definition d;
        CQ_UString coValue(pcuz);
        EXPECT_THROW(CQ_Util::sv_SerializeItem(d.xoRoot, W, CQ_UString(u"Text"), coValue),
                     _com_error);
        // A refused text leaves no empty element behind.
        EXPECT_FALSE(d.xoRoot->hasChildNodes());
    }
}

TEST(SerializeObject, SubDocumentsStandAsElementsAndOtherTextsAsText) {
    Definition d;
    CQ_UString coTree(u"<?xml version=\"1.0\"?><Tree><Node Name=\"a&amp;b\"/></Tree>");
    CQ_UString coBroken(u"<Tree><Node>");
    CQ_UString coEmpty;
    // With 1 as the last argument a text that parses becomes a nested element, while a broken or
    // empty one is still accepted. With 0 even well-formed XML stays text.
    CQ_Util::sv_SerializeObject(d.xoRoot, W, CQ_UString(u"Tree"), coTree, 1);
    CQ_Util::sv_SerializeObject(d.xoRoot, W, CQ_UString(u"Broken"), coBroken, 1);
    CQ_Util::sv_SerializeObject(d.xoRoot, W, CQ_UString(u"Empty"), coEmpty, 1);
    CQ_Util::sv_SerializeObject(d.xoRoot, W, CQ_UString(u"Plain"), coTree, 0);

    MSXML2::IXMLDOMElementPtr xoRoot = d.xo_Reread();
    EXPECT_TRUE(xoRoot->selectSingleNode(u"Tree/Tree/Node[@Name='a&b']"));
    EXPECT_FALSE(xoRoot->selectSingleNode(u"Plain/Tree"));

    CQ_UString coRead;
    CQ_Util::sv_SerializeObject(xoRoot, R, CQ_UString(u"Tree"), coRead, 1);
    // The XML declaration is gone, as only the element was stored. The Plain item below keeps its
    // declaration because it was stored as characters.
    EXPECT_EQ(coRead, u"<Tree><Node Name=\"a&amp;b\"/></Tree>");
    CQ_Util::sv_SerializeObject(xoRoot, R, CQ_UString(u"Broken"), coRead, 1);
    EXPECT_EQ(coRead, coBroken);
    // coRead still holds the broken text here, so an empty item must clear it.
    CQ_Util::sv_SerializeObject(xoRoot, R, CQ_UString(u"Empty"), coRead, 1);
    EXPECT_TRUE(coRead.b_IsEmpty());
    CQ_Util::sv_SerializeObject(xoRoot, R, CQ_UString(u"Plain"), coRead, 0);
    EXPECT_EQ(coRead, coTree);
}

}  // namespace
