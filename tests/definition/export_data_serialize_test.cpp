/*
 * These tests pin the XML form of CQ_ExportData: which elements are written and in what order, how
 * values are typed, and what a missing, malformed or unwritable key does. Data takes two routes:
 * through a CQ_PageHandler that holds a settings object and turns it into a document or reads one
 * back, or through vv_Serialize called directly on a settings object and a root element. The
 * direct route is used where a partly read object or a partly filled root must be inspected after
 * an exception. Keys are handled in one fixed sequence, so a failure splits the settings into
 * those before it and those after it, and several tests rest on that split.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lxutil/CQ_Util.h>
#include <lxwizard/CQ_PageHandler.h>

#include "ExportDataFixture.h"

namespace {

using definition_test::v_ExpectSameSettings;
using definition_test::v_FillEverySetting;

// Order matters here, because the list is compared as a sequence with the children of a written
// root. The failure tests depend on it too: Output is sixth, so five keys precede it;
// CheckedButton follows FooterText; FilterName follows ActiveFilterID; AfterXrefIndex is last.
const std::vector<std::u16string> vco_AllKeys = {u"Initial",
                                                 u"SortLang",
                                                 u"Homonyms",
                                                 u"ReExport",
                                                 u"SortLanguage",
                                                 u"Output",
                                                 u"Log",
                                                 u"ext",
                                                 u"BeforeInitial",
                                                 u"AfterInitial",
                                                 u"BeforeHomonyms",
                                                 u"AfterHomonyms",
                                                 u"EncloseCrossRef",
                                                 u"EncloseHomonyms",
                                                 u"EncloseSynonyms",
                                                 u"AddXrefIndex",
                                                 u"BeforeEncloseCrossRef",
                                                 u"AfterEncloseCrossRef",
                                                 u"BeforeEncloseHomonyms",
                                                 u"AfterEncloseHomonyms",
                                                 u"BeforeEncloseSynonyms",
                                                 u"AfterEncloseSynonyms",
                                                 u"TextObject",
                                                 u"OrderObject",
                                                 u"OrderXSLT",
                                                 u"TextXSLT",
                                                 u"HeaderText",
                                                 u"FooterText",
                                                 u"CheckedButton",
                                                 u"ActiveFilterID",
                                                 u"FilterName",
                                                 u"ReExportOption",
                                                 u"CrossOption",
                                                 u"AfterXrefIndex"};

// The length is taken from the BSTR instead of a search for a terminator, so a null character
// inside the text would not cut the copy short.
std::u16string co_Text(const _bstr_t& bstr) {
    return std::u16string(static_cast<const OLECHAR*>(bstr), bstr.length());
}

// childNodes holds nodes of any kind, not just elements. Stray text between the keys would
// therefore appear as "#text" and break a comparison with the key list.
std::vector<std::u16string> vco_ChildNames(const MSXML2::IXMLDOMElementPtr& xoRoot) {
    std::vector<std::u16string> vco;
    MSXML2::IXMLDOMNodeListPtr xoChildren = xoRoot->GetchildNodes();
    for (long i = 0; i < xoChildren->Getlength(); ++i) {
        vco.push_back(co_Text(xoChildren->Getitem(i)->GetnodeName()));
    }
    return vco;
}

// The settings written through a page handler, as the definition's XML text.
std::u16string co_Write(const CQ_ExportData& oData) {
    // The handler works on its own heap copy. A fallback applied during writing changes that copy
    // and leaves the caller's oData as it was.
    CQ_PageHandler oHandler;
    oHandler.v_SetPageData(new CQ_ExportData(oData));
    return co_Text(oHandler.xo_SaveData2XML()->Getxml());
}

MSXML2::IXMLDOMDocument2Ptr xo_Load(const std::u16string& coXml) {
    MSXML2::IXMLDOMDocument2Ptr xoDocument = MSXML2::CreateDOMDocument();
    xoDocument->Putasync(VARIANT_FALSE);
    // loadXML reports a parse error through its return value, not by throwing. EXPECT is used
    // because ASSERT needs a function returning void, so after bad text the document is still
    // returned, without a root element.
    EXPECT_NE(xoDocument->loadXML(_bstr_t(coXml.c_str())), VARIANT_FALSE);
    return xoDocument;
}

// A written definition of every setting, without the keys named.
std::u16string co_FullDefinitionWithout(std::initializer_list<const char16_t*> lKeys) {
    CQ_ExportData oFull;
    v_FillEverySetting(oFull);
    MSXML2::IXMLDOMDocument2Ptr xoDocument = xo_Load(co_Write(oFull));
    MSXML2::IXMLDOMElementPtr xoRoot = xoDocument->GetdocumentElement();
    for (const char16_t* pcuzKey : lKeys) {
        // Each name must be a direct child of the root, since removeChild fails on a node that is
        // missing or sits deeper. An empty list gives back the full definition.
        xoRoot->removeChild(xoRoot->selectSingleNode(_bstr_t(pcuzKey)));
    }
    return co_Text(xoDocument->Getxml());
}

TEST(ExportDataXml, NewObjectWritesEveryKeyInOrderWithItsDefault) {
    CQ_PageHandler oHandler;
    oHandler.v_SetPageData(new CQ_ExportData);
    MSXML2::IXMLDOMDocumentPtr xoDocument = oHandler.xo_SaveData2XML();
    MSXML2::IXMLDOMElementPtr xoRoot = xoDocument->GetdocumentElement();
    EXPECT_EQ(co_Text(xoRoot->GetnodeName()), u"ExportDefinition");
    EXPECT_EQ(vco_ChildNames(xoRoot), vco_AllKeys);

    // One expected row: the element name, its XML data type and its text in a newly created
    // object. Booleans appear as "0" and the filter ID as "-1", so a default is written out and
    // not omitted.
    struct Typed {
        const char16_t* pcuzKey;
        const char16_t* pcuzType;
        const char16_t* pcuzText;
    };
    for (const Typed& t :
         {Typed{u"Initial", u"boolean", u"0"}, Typed{u"SortLang", u"boolean", u"0"},
          Typed{u"AddXrefIndex", u"boolean", u"0"}, Typed{u"ReExport", u"i4", u"0"},
          Typed{u"CheckedButton", u"i4", u"0"}, Typed{u"ActiveFilterID", u"i4", u"-1"},
          Typed{u"CrossOption", u"i4", u"0"}}) {
        MSXML2::IXMLDOMNodePtr xoKey = xoRoot->selectSingleNode(_bstr_t(t.pcuzKey));
        // A failure shows the length of the key as a hint to the row, for example 12 for
        // AddXrefIndex. It is not unique: SortLang and ReExport both give 8.
        ASSERT_TRUE(xoKey) << co_Text(_bstr_t(t.pcuzKey)).size();
        EXPECT_EQ(co_Text(xoKey->GetdataType().operator _bstr_t()), t.pcuzType);
        EXPECT_EQ(co_Text(xoKey->Gettext()), t.pcuzText);
    }
    for (const char16_t* pcuzText : {u"Output", u"HeaderText", u"OrderObject", u"AfterXrefIndex"}) {
        MSXML2::IXMLDOMNodePtr xoKey = xoRoot->selectSingleNode(_bstr_t(pcuzText));
        // An empty setting still gets its element, but without even an empty text node inside.
        // Here pcuzText holds the key's name.
        EXPECT_FALSE(xoKey->hasChildNodes());
    }
}

TEST(ExportDataXml, ReadingLeavesTheExtensionToTheGetter) {
    // Reading is direction 0, for which the extension is not exchanged: a stored "ext" is
    // ignored and one that is missing is not missed.
    std::u16string coXml = co_FullDefinitionWithout({u"ext"});
    CQ_PageHandler oHandler;
    oHandler.v_SetPageData(new CQ_ExportData);
    oHandler.v_ReadDataFromObject(CQ_UString(coXml));
    // The cast is needed because qcuz_GetExt is not const: it derives the extension when asked and
    // keeps the result in the object.
    auto* pData =
        const_cast<CQ_ExportData*>(static_cast<const CQ_ExportData*>(oHandler.pco_GetPageData()));
    EXPECT_EQ(CQ_UString(pData->qcuz_GetExt()), u"rtf");

    CQ_ExportData oData;
    const CQ_UString coOutput(u"/out/dict.htm");
    oData.v_SetOutput(&coOutput);
    // The getter takes "htm" from "/out/dict.htm". Writing does exchange the extension, so the
    // same value must then stand in the "ext" element.
    EXPECT_EQ(CQ_UString(oData.qcuz_GetExt()), u"htm");
    MSXML2::IXMLDOMDocument2Ptr xoWritten = xo_Load(co_Write(oData));
    EXPECT_EQ(co_Text(xoWritten->GetdocumentElement()->selectSingleNode(u"ext")->Gettext()),
              u"htm");
}

TEST(ExportDataXml, EverySettingComesBackFromTheWrittenText) {
    CQ_ExportData oWritten;
    v_FillEverySetting(oWritten);
    const std::u16string coXml = co_Write(oWritten);

    CQ_PageHandler oHandler;
    oHandler.v_SetPageData(new CQ_ExportData);
    oHandler.v_ReadDataFromObject(CQ_UString(coXml));
    const auto& oRead = *static_cast<const CQ_ExportData*>(oHandler.pco_GetPageData());
    v_ExpectSameSettings(oWritten, oRead);
    // The literal values back up the field-by-field comparison, which would also pass if both
    // objects had lost the same setting.
    EXPECT_EQ(oRead.i_GetCheckedButton(), 291);
    EXPECT_EQ(oRead.i_GetActiveFilterID(), -1);
    // An XML parser turns a literal CR LF into LF, and blank text is easily dropped. This value
    // has CR LF pairs, an indent and a trailing blank line, so it shows that the text survives
    // unchanged.
    EXPECT_EQ(oRead.co_GetHeaderText(), u"<html>\r\n  <body>\r\n\r\n");
    // -1 is also the default: read into settings holding a filter, it must replace it.
    CQ_ExportData oFiltered;
    oFiltered.v_SetActiveFilterID(4);
    oFiltered.vv_Serialize(CQ_Util::snc_SerializeRead, xo_Load(coXml)->GetdocumentElement());
    EXPECT_EQ(oFiltered.i_GetActiveFilterID(), -1);

    // The sort locale and the definition name have no key.
    CQ_UString coLanguage, coLocale;
    // The flag is the return value, while language and locale come back through the two pointers.
    EXPECT_EQ(oRead.b_GetSortLang(&coLanguage, &coLocale), 1);
    EXPECT_TRUE(coLocale.b_IsEmpty());
    EXPECT_TRUE(oRead.co_GetDefinitionName().b_IsEmpty());
}

TEST(ExportDataXml, FieldTreeAndStylesheetsStandAsElements) {
    CQ_ExportData oData;
    v_FillEverySetting(oData);
    const std::u16string coXml = co_Write(oData);
    // An escaped "&lt;Tree" would mean the tree was stored as plain text. Its absence, and the
    // path queries below, show that the markup is nested as real elements.
    EXPECT_EQ(coXml.find(u"&lt;Tree"), std::u16string::npos);
    MSXML2::IXMLDOMElementPtr xoRoot = xo_Load(coXml)->GetdocumentElement();
    MSXML2::IXMLDOMElementPtr xoNode = xoRoot->selectSingleNode(u"OrderObject/Tree/Node");
    ASSERT_TRUE(xoNode);
    EXPECT_EQ(co_Text(_bstr_t(xoNode->getAttribute(u"Name"))), u"Concept level");
    EXPECT_TRUE(xoRoot->selectSingleNode(u"TextObject/Tree"));

    MSXML2::IXMLDOMDocument2Ptr xoQuery = xo_Load(coXml);
    // A prefix in an XPath query is resolved from this property, not from the declarations inside
    // the document. Without it the query for xsl:stylesheet would fail even though the element is
    // there.
    xoQuery->setProperty(u"SelectionNamespaces",
                         _variant_t(u"xmlns:xsl='http://www.w3.org/1999/XSL/Transform'"));
    EXPECT_TRUE(xoQuery->GetdocumentElement()->selectSingleNode(u"TextXSLT/xsl:stylesheet"));
}

TEST(ExportDataXml, SortLangReadsTheBooleanTypedValue) {
    struct Case {
        const char16_t* pcuzValue;
        BOOL bExpected;
    };
    for (const Case& c : {Case{u"1", 1}, Case{u"0", 0}, Case{u"true", 1}, Case{u"false", 0}}) {
        MSXML2::IXMLDOMDocument2Ptr xoDocument = xo_Load(co_FullDefinitionWithout({}));
        // Replacing the text leaves the element's boolean type in place, so the reader gets a
        // typed value. Both spellings must work: "1" and "true" give 1, "0" and "false" give 0.
        xoDocument->GetdocumentElement()->selectSingleNode(u"SortLang")->Puttext(c.pcuzValue);
        CQ_PageHandler oHandler;
        oHandler.v_SetPageData(new CQ_ExportData);
        oHandler.v_ReadDataFromObject(CQ_UString(co_Text(xoDocument->Getxml())));
        CQ_UString coLanguage, coLocale;
        EXPECT_EQ(static_cast<const CQ_ExportData*>(oHandler.pco_GetPageData())
                      ->b_GetSortLang(&coLanguage, &coLocale),
                  c.bExpected)
            << co_Text(_bstr_t(c.pcuzValue)).size();
    }
}

TEST(ExportDataXml, FlagOtherThanOneIsWrittenFalse) {
    CQ_ExportData oData;
    // The value 7 is non-zero but not 1. The expected "0" shows that a flag counts as set when it
    // equals 1, not when it is merely non-zero.
    oData.v_SetInitial(7);
    MSXML2::IXMLDOMElementPtr xoRoot = xo_Load(co_Write(oData))->GetdocumentElement();
    EXPECT_EQ(co_Text(xoRoot->selectSingleNode(u"Initial")->Gettext()), u"0");
}

// Reading: a guarded key that is missing gives its fallback, and the keys after it are read.
TEST(ExportDataXml, MissingGuardedKeyReadsAsEmptyAndTheRestIsRead) {
    // One guarded key near the start and the one at the very end. With Log missing, BeforeInitial,
    // CrossOption and AfterXrefIndex all come later and prove that reading went on.
    for (const char16_t* pcuzKey : {u"Log", u"AfterXrefIndex"}) {
        CQ_ExportData oRead;
        // Both fields start with a value, so an empty result means the fallback was stored and not
        // that the field was left untouched.
        const CQ_UString coOld(u"old value");
        oRead.v_SetLog(&coOld);
        oRead.v_SetAfterXrefIndex(&coOld);
        MSXML2::IXMLDOMElementPtr xoRoot =
            xo_Load(co_FullDefinitionWithout({pcuzKey}))->GetdocumentElement();
        oRead.vv_Serialize(CQ_Util::snc_SerializeRead, xoRoot);

        CQ_ExportData oFull;
        v_FillEverySetting(oFull);
        // The comparison goes through a string_view because comparing the pointers would compare
        // addresses, not characters.
        const bool bLog = std::u16string_view(pcuzKey) == u"Log";
        EXPECT_EQ(oRead.co_GetLog(), bLog ? CQ_UString() : oFull.co_GetLog());
        EXPECT_EQ(oRead.co_GetAfterXrefIndex(), bLog ? oFull.co_GetAfterXrefIndex() : CQ_UString());
        EXPECT_EQ(oRead.co_GetBeforeInitial(), oFull.co_GetBeforeInitial());
        EXPECT_EQ(oRead.i_GetCrossOption(), oFull.i_GetCrossOption());
    }
}

// Writing: a text that XML cannot hold fails its key; a guarded key takes its fallback.
TEST(ExportDataXml, GuardedKeyThatCannotBeWrittenTakesItsFallback) {
    // XML 1.0 does not allow the character U+0001, not even as a character reference.
    const CQ_UString coBad(u"bad\u0001text");
    CQ_ExportData oData;
    v_FillEverySetting(oData);
    oData.v_SetLog(&coBad);
    oData.v_SetAfterXrefIndex(&coBad);
    // The extension is derived once and kept, so it can hold what the export file held.
    const CQ_UString coBadOutput(u"/out/dict.r\u0001f"), coOutput(u"/out/dict.rtf");
    oData.v_SetOutput(&coBadOutput);
    oData.qcuz_GetExt();
    oData.v_SetOutput(&coOutput);

    const std::u16string coXml = co_Write(oData);
    CQ_PageHandler oHandler;
    // co_Write discards the copy it wrote, so a second write uses a handler kept here, whose
    // settings can be examined afterwards.
    oHandler.v_SetPageData(new CQ_ExportData(oData));
    MSXML2::IXMLDOMDocumentPtr xoDocument = oHandler.xo_SaveData2XML();
    const auto& oAfter = *static_cast<const CQ_ExportData*>(oHandler.pco_GetPageData());
    EXPECT_TRUE(oAfter.co_GetLog().b_IsEmpty());
    EXPECT_TRUE(oAfter.co_GetAfterXrefIndex().b_IsEmpty());
    // The fallbacks land in the settings object itself, and they differ: Log and AfterXrefIndex
    // become empty, the extension becomes "xml".
    EXPECT_EQ(CQ_UString(const_cast<CQ_ExportData&>(oAfter).qcuz_GetExt()), u"xml");

    // The rest is written, and the written text reads back.
    CQ_ExportData oRead;
    oRead.vv_Serialize(CQ_Util::snc_SerializeRead, xo_Load(coXml)->GetdocumentElement());
    EXPECT_TRUE(oRead.co_GetLog().b_IsEmpty());
    EXPECT_EQ(oRead.co_GetFilterName(), oData.co_GetFilterName());
    EXPECT_EQ(oRead.i_GetCrossOption(), 1);
}

TEST(ExportDataXml, FailingKeyStopsReadingWithTheEarlierKeysRead) {
    CQ_ExportData oFull;
    v_FillEverySetting(oFull);
    CQ_ExportData oRead;
    MSXML2::IXMLDOMElementPtr xoRoot =
        xo_Load(co_FullDefinitionWithout({u"Output"}))->GetdocumentElement();
    // Output has no fallback, so its absence raises an error instead of reading as empty.
    EXPECT_THROW(oRead.vv_Serialize(CQ_Util::snc_SerializeRead, xoRoot), _com_error);

    CQ_UString coLanguage, coLocale, coFullLanguage;
    EXPECT_EQ(oRead.b_GetInitial(), 1);
    EXPECT_EQ(oRead.b_GetSortLang(&coLanguage, &coLocale), 1);
    EXPECT_EQ(oRead.b_GetHomonyms(), 1);
    EXPECT_EQ(oRead.i_GetReExport(), 5);
    // This call is made for the expected language; its flag is ignored and coLocale is merely
    // reused as a place for the second result.
    oFull.b_GetSortLang(&coFullLanguage, &coLocale);
    EXPECT_EQ(coLanguage, coFullLanguage);
    EXPECT_TRUE(oRead.co_GetOutput().b_IsEmpty());
    // Log has a fallback of its own, but reading ended at the key before it. The later fields keep
    // the values of a new object, such as 0 for CheckedButton where the full definition holds 291.
    EXPECT_TRUE(oRead.co_GetLog().b_IsEmpty());
    EXPECT_TRUE(oRead.co_GetHeaderText().b_IsEmpty());
    EXPECT_EQ(oRead.i_GetCheckedButton(), 0);
    EXPECT_EQ(oRead.i_GetActiveFilterID(), -1);
}

TEST(ExportDataXml, UnreadableTypedValueStopsReading) {
    MSXML2::IXMLDOMDocument2Ptr xoDocument = xo_Load(co_FullDefinitionWithout({}));
    // Setting the text is accepted as it is. The error comes when the reader asks for the value as
    // an i4, which "many" cannot give.
    xoDocument->GetdocumentElement()->selectSingleNode(u"CheckedButton")->Puttext(u"many");
    CQ_ExportData oRead;
    EXPECT_THROW(oRead.vv_Serialize(CQ_Util::snc_SerializeRead, xoDocument->GetdocumentElement()),
                 _com_error);
    EXPECT_FALSE(oRead.co_GetFooterText().b_IsEmpty()) << "keys before it are read";
    EXPECT_EQ(oRead.i_GetActiveFilterID(), -1) << "keys after it keep their defaults";
}

TEST(ExportDataXml, FailingKeyStopsWritingWithTheEarlierKeysWritten) {
    CQ_ExportData oData;
    v_FillEverySetting(oData);
    const CQ_UString coBad(u"\u0002");
    oData.v_SetFilterName(&coBad);
    CQ_PageHandler oHandler;
    oHandler.v_SetPageData(new CQ_ExportData(oData));
    // The handler lets the error through and returns no document, so what was written up to then
    // cannot be seen by this route.
    EXPECT_THROW(oHandler.xo_SaveData2XML(), _com_error);

    MSXML2::IXMLDOMDocument2Ptr xoDocument = MSXML2::CreateDOMDocument();
    // A root owned by the test keeps the elements added before the exception.
    MSXML2::IXMLDOMElementPtr xoRoot = xoDocument->createElement(u"ExportDefinition");
    xoDocument->appendChild(xoRoot);
    EXPECT_THROW(oData.vv_Serialize(CQ_Util::snc_SerializeWrite, xoRoot), _com_error);
    const std::vector<std::u16string> vcoNames = vco_ChildNames(xoRoot);
    // Stops the test here if nothing was written, because back() on an empty vector is undefined.
    ASSERT_FALSE(vcoNames.empty());
    // ActiveFilterID comes directly before FilterName. Finding it last shows that the earlier keys
    // stay and that the failing key leaves no element of its own.
    EXPECT_EQ(vcoNames.back(), u"ActiveFilterID");
}

}  // namespace
