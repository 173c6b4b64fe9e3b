// The typesetting texts written into a custom-format stylesheet's named templates, checked by
// what the stylesheet then writes.
#include <gtest/gtest.h>

#include <string>

#include <wizard/CQ_StylesheetTemplates.h>

namespace {

// Writes, as text, the synonym and number texts and then every cross-reference of the entry.
const char16_t* const s_cuzStylesheet =
    u"<?xml version=\"1.0\"?><xsl:stylesheet version=\"1.0\" "
    u"xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"><xsl:output method=\"text\"/>"
    u"<xsl:template match=\"/r\"><xsl:call-template name=\"BeginSynonym\"/>|<xsl:call-template "
    u"name=\"EndSynonym\"/>|<xsl:call-template name=\"BeginNumbers\"/>|<xsl:call-template "
    u"name=\"EndNumbers\"/>|<xsl:for-each select=\"ex-xref\"><xsl:call-template "
    u"name=\"EncloseCrossReference\"/>;</xsl:for-each></xsl:template>"
    u"<xsl:template name=\"BeginSynonym\"/><xsl:template name=\"EndSynonym\"/>"
    u"<xsl:template name=\"BeginNumbers\"/><xsl:template name=\"EndNumbers\"/>"
    u"<xsl:template name=\"EncloseCrossReference\"><xsl:value-of select=\"'old'\"/>"
    u"</xsl:template></xsl:stylesheet>";

// The first link has a colon and a term that differs from the element's text, so an expected
// string shows whether "apple (fruit)" or "apple" was written. The second link has no colon.
const char16_t* const s_cuzEntry =
    u"<r><ex-xref Tlink=\"English:apple\">apple (fruit)</ex-xref><ex-xref "
    u"Tlink=\"pear\">pear</ex-xref></r>";

// Runs the stylesheet element over the sample entry and returns the output as UTF-8, so the tests
// can compare whole results with narrow literals.
std::string co_Run(MSXML2::IXMLDOMNodePtr xoStylesheet) {
    MSXML2::IXMLDOMDocument2Ptr xoEntry = MSXML2::CreateDOMDocument();
    xoEntry->Putasync(VARIANT_FALSE);
    EXPECT_NE(xoEntry->loadXML(_bstr_t(s_cuzEntry)), VARIANT_FALSE);
    const _bstr_t bstrOut = xoEntry->transformNode(xoStylesheet);
    return CQ_UString(static_cast<const char16_t*>(bstrOut), bstrOut.length()).co_GetUtf8();
}

TEST(StylesheetTemplates, CrossReferencesAsTheOptionsSay) {
    struct Case {
        BOOL bEnclose;
        LONG nOption;
        BOOL bAddIndex;
        // The leading "||||" is the four separators around the synonym and number texts, which
        // stay empty here because only the cross-reference template is patched. Each
        // cross-reference then ends with a semicolon.
        const char* pszExpected;
    };
    for (const Case& c : {
             // With enclosing off, the option, the index flag and the three surrounding texts have
             // no effect: the element's text stands alone.
             Case{FALSE, 1, TRUE, "||||apple (fruit);pear;"},
             Case{TRUE, 0, FALSE, "||||see apple (fruit).;see pear.;"},
             Case{TRUE, 1, FALSE,
                  "||||see <xref Tlink=\"English:apple\">apple (fruit)</xref>.;"
                  "see <xref Tlink=\"pear\">pear</xref>.;"},
             // Without a colon in the link both parts are empty.
             Case{TRUE, 2, TRUE, "||||see English: apple.;see : .;"},
             Case{TRUE, 2, FALSE, "||||see apple.;see .;"},
             Case{TRUE, 7, TRUE, "||||see .;see .;"},
         }) {
        CQ_ExportData coData;
        coData.v_SetEncloseCrossRef(c.bEnclose);
        coData.v_SetCrossOption(c.nOption);
        coData.v_SetAddXrefIndex(c.bAddIndex);
        const CQ_UString coBefore(u"see "), coAfter(u"."), coAfterIndex(u": ");
        coData.v_SetBeforeEncloseCrossRef(&coBefore);
        coData.v_SetAfterEncloseCrossRef(&coAfter);
        coData.v_SetAfterXrefIndex(&coAfterIndex);
        // Each case starts from a fresh stylesheet whose template still writes 'old'. No expected
        // string contains it, so the patch has to remove the earlier content.
        MSXML2::IXMLDOMDocument2Ptr xoDocument =
            CQ_StylesheetTemplates::sxo_LoadStylesheet(CQ_UString(s_cuzStylesheet));
        // A second patch rebuilds the template rather than adding to it.
        CQ_StylesheetTemplates::sv_PatchCrossReferenceTemplate(xoDocument->GetdocumentElement(),
                                                               coData);
        CQ_StylesheetTemplates::sv_PatchCrossReferenceTemplate(xoDocument->GetdocumentElement(),
                                                               coData);
        // If the second patch appended, the TRUE/0 case would give "see apple (fruit).see apple
        // (fruit).;" here. The streamed options identify the failing case.
        EXPECT_EQ(co_Run(xoDocument->GetdocumentElement()), c.pszExpected)
            << c.bEnclose << " " << c.nOption << " " << c.bAddIndex;
    }
}

TEST(StylesheetTemplates, AnyTypedTextIsCarriedAsTypedAndWrittenOnce) {
    MSXML2::IXMLDOMDocument2Ptr xoDocument =
        CQ_StylesheetTemplates::sxo_LoadStylesheet(CQ_UString(s_cuzStylesheet));
    MSXML2::IXMLDOMNodePtr xoStylesheet = xoDocument->GetdocumentElement();
    // The second round would double every text if filling did not replace what the first one
    // wrote.
    for (int nTimes = 0; nTimes < 2; ++nTimes) {
        // An XPath 1.0 literal has no escape for its own delimiter, so a text with both an
        // apostrophe and quotes cannot be a single literal. In the second text "^p" is a code and
        // comes out as CR LF, while the apostrophe after it is plain text.
        CQ_StylesheetTemplates::sv_PatchSynonymTemplates(
            xoStylesheet, CQ_UString(u"it's \"so\" <&"), CQ_UString(u"^p'"));
        CQ_StylesheetTemplates::sv_PatchNumberTemplates(xoStylesheet, CQ_UString(u""),
                                                        CQ_UString(u"\""));
    }
    // The third field is empty because the text before numbers is empty. Text output leaves < and
    // & unescaped, and "old" remains because these two patches do not touch the cross-reference
    // template.
    EXPECT_EQ(co_Run(xoStylesheet), "it's \"so\" <&|\r\n'||\"|old;old;");

    // The stored text carries the expressions escaped as XML, and reads back the same.
    MSXML2::IXMLDOMDocument2Ptr xoReloaded = CQ_StylesheetTemplates::sxo_LoadStylesheet(CQ_UString(
        static_cast<const char16_t*>(xoStylesheet->Getxml()), xoStylesheet->Getxml().length()));
    // An XML parser turns a raw line break inside an attribute into a space, so getting CR LF back
    // shows that the serialized expression preserves it.
    EXPECT_EQ(co_Run(xoReloaded->GetdocumentElement()), "it's \"so\" <&|\r\n'||\"|old;old;");
}

TEST(StylesheetTemplates, TheCrossReferenceUpdateAddsTheTextAndAnswersTheStylesheetAlone) {
    const _bstr_t bstrUpdated =
        CQ_StylesheetTemplates::sbstr_UpdateCrossReferenceTemplate(_bstr_t(s_cuzStylesheet));
    const CQ_UString coUpdated(static_cast<const char16_t*>(bstrUpdated), bstrUpdated.length());
    // The input starts with an XML declaration. Finding the 15 characters of the element's start
    // tag first shows that the declaration is not returned.
    EXPECT_EQ(coUpdated.co_Left(15), CQ_UString(u"<xsl:stylesheet"));
    MSXML2::IXMLDOMDocument2Ptr xoDocument = CQ_StylesheetTemplates::sxo_LoadStylesheet(coUpdated);
    // Unlike sv_PatchCrossReferenceTemplate, the update keeps the template's content and adds the
    // element's text after it, hence "old" before each text.
    EXPECT_EQ(co_Run(xoDocument->GetdocumentElement()), "||||oldapple (fruit);oldpear;");
}

TEST(StylesheetTemplates, AMissingTemplateRaisesAfterWhatWasFilledBeforeIt) {
    std::u16string coWithout(s_cuzStylesheet);
    const std::u16string coEnd(u"<xsl:template name=\"EndSynonym\"/>");
    // If the template text were not found, erase would throw std::out_of_range, so the test cannot
    // go on with an intact stylesheet.
    coWithout.erase(coWithout.find(coEnd), coEnd.size());
    MSXML2::IXMLDOMDocument2Ptr xoDocument =
        CQ_StylesheetTemplates::sxo_LoadStylesheet(CQ_UString(std::u16string_view(coWithout)));
    MSXML2::IXMLDOMNodePtr xoStylesheet = xoDocument->GetdocumentElement();
    try {
        CQ_StylesheetTemplates::sv_PatchSynonymTemplates(xoStylesheet, CQ_UString(u"("),
                                                         CQ_UString(u")"));
        ADD_FAILURE() << "no error";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_POINTER);
    }
    // The serialized XML is searched instead of running the stylesheet, because its main template
    // still calls the removed EndSynonym.
    EXPECT_NE(
        CQ_UString(static_cast<const char16_t*>(xoStylesheet->Getxml()))
            .vw_Get()
            .find(u"<xsl:template name=\"BeginSynonym\"><xsl:value-of select=\"string('(')\"/>"),
        std::u16string_view::npos);

    // Neither the empty text nor the unfinished tag parses, so the document has no element and the
    // call must raise.
    for (const char16_t* pcuzBroken : {u"", u"<xsl:stylesheet"}) {
        try {
            CQ_StylesheetTemplates::sbstr_UpdateCrossReferenceTemplate(_bstr_t(pcuzBroken));
            ADD_FAILURE() << "no error";
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), E_POINTER);
        }
    }
}

}  // namespace
