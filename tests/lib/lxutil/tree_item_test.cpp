/*
 * Small XML snippets are parsed into DOM elements, and the CQ_Util helpers that read and write
 * tree item attributes run on them. Results are checked either through the helper's return value
 * or by reading the attribute back from the same element. The last test works on text instead: a
 * termbase definition goes in and a sample entry built from it comes out.
 */
#include <gtest/gtest.h>

#include <lxutil/CQ_Util.h>

namespace {

MSXML2::IXMLDOMElementPtr xo_Item(const char16_t* pcuzXml) {
    MSXML2::IXMLDOMDocument2Ptr xoDocument = MSXML2::CreateDOMDocument();
    // With asynchronous loading off, the document is complete when the load returns, so its root
    // element can be taken at once.
    xoDocument->Putasync(VARIANT_FALSE);
    // This has to be EXPECT: the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_NE(xoDocument->loadXML(_bstr_t(pcuzXml)), VARIANT_FALSE);
    return xoDocument->GetdocumentElement();
}

CQ_UString co_Attribute(MSXML2::IXMLDOMElementPtr xoElement, const char16_t* pcuzName) {
    const _variant_t varValue = xoElement->getAttribute(_bstr_t(pcuzName));
    // A missing attribute comes back as a variant that is not a string. Mapping it to "(none)"
    // keeps it distinct from an attribute that is present but empty.
    return varValue.vt == VT_BSTR ? CQ_UString(varValue.bstrVal) : CQ_UString(u"(none)");
}

TEST(TreeItem, NodeTypeAndConditionReadTheNumberOnly) {
    struct Case {
        const char16_t* pcuzItem;
        CQ_Util::et_NodeType eType;
        BOOL bConceptOrLanguage;  // sb_Condition(..., 0, 2, -1)
    };
    // The whole attribute must be a number from 0 up: "2x" is not read as 2, and "10" is neither 1
    // nor 0. The "-1" row matters for the condition too, since -1 ends the value list and must not
    // match as a value.
    for (const Case& c : {
             Case{u"<Node NodeType=\"0\"/>", CQ_Util::ec_ConceptLevel, TRUE},
             Case{u"<Node NodeType=\"2\"/>", CQ_Util::ec_Language, TRUE},
             Case{u"<Node NodeType=\"10\"/>", CQ_Util::ec_AnyIndex, FALSE},
             Case{u"<Node NodeType=\"4\"/>", CQ_Util::ec_Term, FALSE},
             Case{u"<Node/>", CQ_Util::ec_NoNodeType, FALSE},
             Case{u"<Node NodeType=\"\"/>", CQ_Util::ec_NoNodeType, FALSE},
             Case{u"<Node NodeType=\"2x\"/>", CQ_Util::ec_NoNodeType, FALSE},
             Case{u"<Node NodeType=\"-1\"/>", CQ_Util::ec_NoNodeType, FALSE},
         }) {
        MSXML2::IXMLDOMElementPtr xoItem = xo_Item(c.pcuzItem);
        EXPECT_EQ(CQ_Util::sn_GetNodeType(xoItem), c.eType) << CQ_UString(c.pcuzItem).co_GetUtf8();
        EXPECT_EQ(CQ_Util::sb_Condition(xoItem, CQ_UString(u"NodeType"), 0, 2, -1),
                  c.bConceptOrLanguage)
            << CQ_UString(c.pcuzItem).co_GetUtf8();
    }
    // The list ends at -1: values after it do not count.
    EXPECT_FALSE(CQ_Util::sb_Condition(xo_Item(u"<Node NodeType=\"2\"/>"), CQ_UString(u"NodeType"),
                                       0, -1, 2));
}

TEST(TreeItem, AddDataValueWritesFlagsAsDigitsAndKeepsAValueUnlessReplacing) {
    // BeforeName already has a value here while the other attributes are new, so both outcomes of
    // the last argument can be seen.
    MSXML2::IXMLDOMElementPtr xoItem = xo_Item(u"<Node Name=\"Definition\" BeforeName=\"old\"/>");
    CQ_Util::sxo_AddDataValue(xoItem, CQ_UString(u"Check"), _variant_t(true), 1);
    CQ_Util::sxo_AddDataValue(xoItem, CQ_UString(u"FieldContents"), _variant_t(false), 1);
    // With 0 as the last argument an existing value wins, so BeforeName stays "old". The same call
    // with 1 further down replaces it with "<b>".
    CQ_Util::sxo_AddDataValue(xoItem, CQ_UString(u"BeforeName"), _variant_t(u"<b>"), 0);
    // Quotes and the ampersand are passed unescaped and must be read back unescaped; escaping
    // belongs to the written XML, not to the attribute's value.
    CQ_Util::sxo_AddDataValue(xoItem, CQ_UString(u"AfterName"), _variant_t(u"'\"&"), 1);
    EXPECT_EQ(co_Attribute(xoItem, u"Check"), CQ_UString(u"1"));
    EXPECT_EQ(co_Attribute(xoItem, u"FieldContents"), CQ_UString(u"0"));
    EXPECT_EQ(co_Attribute(xoItem, u"BeforeName"), CQ_UString(u"old"));
    EXPECT_EQ(co_Attribute(xoItem, u"AfterName"), CQ_UString(u"'\"&"));
    CQ_Util::sxo_AddDataValue(xoItem, CQ_UString(u"BeforeName"), _variant_t(u"<b>"), 1);
    EXPECT_EQ(co_Attribute(xoItem, u"BeforeName"), CQ_UString(u"<b>"));
    EXPECT_EQ(CQ_Util::sco_GetNodeName(xoItem), CQ_UString(u"Definition"));

    struct Case {
        const char16_t* pcuzValue;
        BOOL bFlag;
    };
    // Flags are accepted as numbers and as words: -1 is the numeric form of VARIANT_TRUE, and
    // "True" shows that a capital letter is allowed. Other text such as "yes" does not set the
    // flag.
    for (const Case& c : {Case{u"1", TRUE}, Case{u"-1", TRUE}, Case{u"True", TRUE},
                          Case{u"0", FALSE}, Case{u"false", FALSE}, Case{u"yes", FALSE}}) {
        xoItem->setAttribute(_bstr_t(u"Check"), _variant_t(c.pcuzValue));
        EXPECT_EQ(CQ_Util::sb_GetDataFlag(xoItem, CQ_UString(u"Check"), FALSE), c.bFlag)
            << CQ_UString(c.pcuzValue).co_GetUtf8();
    }
    // The default is TRUE here, so the answer for an absent attribute can only come from the
    // default.
    EXPECT_TRUE(CQ_Util::sb_GetDataFlag(xoItem, CQ_UString(u"Missing"), TRUE));
}

TEST(SampleEntry, CarriesEveryFieldOfTheDefinitionOnce) {
    // Two languages and two entry classes show what is repeated and what is not. The ampersand in
    // the second index name checks that names are escaped again on output, both in an attribute
    // and in text.
    const CQ_UString coDefinition(
        u"<termbaseDefinition name=\"Fruit\"><indexes>"
        u"<index name=\"English\" locale=\"EN-US\"/><index name=\"Deutsch &amp; Co\" "
        u"locale=\"DE\"/>"
        u"</indexes><entryClasses><entryClass id=\"1\" name=\"General\"/>"
        u"<entryClass id=\"2\" name=\"Technical\"/></entryClasses>"
        u"<conceptLevel><field type=\"descrip\" name=\"Definition\"/></conceptLevel>"
        u"<languageLevel><field type=\"descrip\" name=\"Note\"/></languageLevel>"
        u"<termLevel><field type=\"descrip\" name=\"Part of speech\"/></termLevel>"
        u"</termbaseDefinition>");
    CQ_UString coEntry;
    CQ_Util::sv_GetDummyEntryFromObject(coDefinition, coEntry);
    // The entry takes the first entry class only, while the language and term fields are repeated
    // under both languages. A field's sample content is its own name, and a term is the index name
    // followed by " term".
    EXPECT_EQ(
        coEntry,
        CQ_UString(u"<conceptGrp><concept>1</concept><system type=\"entryClass\">General</system>"
                   u"<descripGrp><descrip type=\"Definition\">Definition</descrip></descripGrp>"
                   u"<languageGrp><language type=\"English\" lang=\"EN-US\"/>"
                   u"<descripGrp><descrip type=\"Note\">Note</descrip></descripGrp>"
                   u"<termGrp><term>English term</term><descripGrp><descrip type=\"Part of "
                   u"speech\">Part of speech</descrip></descripGrp></termGrp></languageGrp>"
                   u"<languageGrp><language type=\"Deutsch &amp; Co\" lang=\"DE\"/>"
                   u"<descripGrp><descrip type=\"Note\">Note</descrip></descripGrp>"
                   u"<termGrp><term>Deutsch &amp; Co term</term><descripGrp><descrip "
                   u"type=\"Part of speech\">Part of speech</descrip></descripGrp></termGrp>"
                   u"</languageGrp></conceptGrp>"));

    // coEntry still holds the previous entry. A definition that does not parse must replace it
    // with the minimal entry, not leave it or add to it.
    CQ_Util::sv_GetDummyEntryFromObject(CQ_UString(u"<broken"), coEntry);
    EXPECT_EQ(coEntry, CQ_UString(u"<conceptGrp><concept>1</concept></conceptGrp>"));
}

}  // namespace
