// A field tree made into stylesheets by the product's kernel object, completed by the custom
// pages' template operations and exported by the engine, as a wizard-made definition runs.
#include <gtest/gtest.h>

#include <lxproduct/ILxCommon.h>
#include <wizard/CQ_StylesheetTemplates.h>

#include "EngineTestSupport.h"

using namespace engine_test;

namespace {

// Builds stylesheets from field trees with the kernel object, exports a few entries with them and
// compares the whole output file. The termbase comes first, because the kernel is bound to it
// before it is asked for a stylesheet. Custom runs pass the stylesheet through the cross-reference
// update, typeset runs also through the synonym and cross-reference patches, and data then carries
// it into the export. The methods share folder, termbase, kernel and data, so an option set for
// one run is still set for the next one in the same test.
std::vector<Entry> co_Entries() {
    Entry apple{1, {{"English", {"apple"}}, {"German", {"Apfel"}}}};
    // This is XML source, so the ampersand and the less-than sign have to be entities here. Where
    // a test expects them bare, the export has unescaped them.
    apple.extra =
        "<descripGrp><descrip type=\"Definition\">a fruit with 'pips' &amp; \"seeds\" &lt;3"
        "</descrip></descripGrp>";
    // Two English terms in one entry supply the synonym and the cross-reference that the
    // index-sorted run needs. There is no extra markup, so this entry's paragraph ends right after
    // its terms.
    return {apple, Entry{2, {{"English", {"banana", "plantain"}}, {"German", {"Banane"}}}, 2}};
}

// The concept level writes a paragraph per entry; the English terms follow each other, then the
// definition with a typed label holding both quotes, "<" and "&".
const char16_t* const s_cuzCustomTree =
    u"<Tree><Node Name=\"Concept level\" NodeType=\"0\" Check=\"1\" FieldName=\"0\" "
    u"BeforeStructure=\"&lt;p&gt;\" AfterStructure=\"&lt;/p&gt;^p\">"
    u"<Node Name=\"Source\" NodeType=\"2\" Check=\"1\" FieldName=\"0\" FieldContents=\"0\">"
    u"<Node Name=\"Term\" NodeType=\"4\" Check=\"1\" FieldName=\"0\" FieldContents=\"1\" "
    u"AfterStructure=\"; \"/></Node>"
    u"<Node Name=\"Definition\" NodeType=\"1\" Check=\"1\" FieldName=\"1\" FieldContents=\"1\" "
    u"BeforeName=\"&lt;b&gt;\" AfterName=\"&lt;/b&gt; '&quot;&lt;&amp;: \" BeforeContents=\"\" "
    u"AfterContents=\"\"/>"
    u"<Node Name=\"German\" NodeType=\"2\" Locale=\"DE-DE\" Check=\"0\" FieldName=\"1\"/>"
    u"</Node></Tree>";

class WizardMadeDefinition : public ::testing::Test {
protected:
    void SetUp() override { v_MakeTermbase(co_Entries()); }

    // Can be called again after SetUp to change the entries: the kernel is created anew and bound
    // to the new termbase, so the two stay a pair. The assertion leaves this method alone, not the
    // calling test.
    void v_MakeTermbase(const std::vector<Entry>& entries) {
        termbase = xo_MakeTermbase(folder, co_TermbaseSource(entries));
        ASSERT_EQ(kernel.CreateInstance(lxcom::uuidof<LXC::LxCommon>()), S_OK);
        kernel->SetTermbase(termbase->GetTermbaseInfo(bstr_TermbaseName(termbase)));
    }

    // The custom general options page's Next: the stylesheet with its plain cross-reference.
    CQ_UString co_CustomStylesheet(const char16_t* pcuzTree) {
        const _bstr_t bstrMade = kernel->GetStylesheet(_bstr_t(pcuzTree), 3);
        const _bstr_t bstrDone =
            CQ_StylesheetTemplates::sbstr_UpdateCrossReferenceTemplate(bstrMade);
        return CQ_UString(static_cast<const char16_t*>(bstrDone), bstrDone.length());
    }

    // Returns the whole export file as UTF-8 text. The extension in exportName matters: with
    // ".html" the entries' escapes stay, with ".txt" they are resolved. A failed start is
    // recorded, but the file is still read.
    std::string co_RunCustom(const CQ_UString& coStylesheet, const std::string& exportName) {
        v_SetFiles(data, folder, exportName);
        data.v_SetCheckedButton(290);
        data.v_SetTextXSLT(&coStylesheet);
        EXPECT_TRUE(run_Export(termbase, data, TRUE).started);
        return co_ReadUtf16File(folder / exportName);
    }

    // The advanced options page's Next on the custom general page's stylesheet: synonyms in
    // brackets, a cross-reference after "<i>see</i> " in the form of the option.
    CQ_UString co_TypesetStylesheet(LONG nCrossOption) {
        // Both patches below change this one document in place, so its text must be taken after
        // them.
        MSXML2::IXMLDOMDocument2Ptr xoStylesheet =
            CQ_StylesheetTemplates::sxo_LoadStylesheet(co_CustomStylesheet(s_cuzCustomTree));
        // These options stay in data when the method returns, and the export that co_RunCustom
        // starts afterwards reads the same object.
        data.v_SetEncloseSynonyms(TRUE);
        data.v_SetReExportOption(1);
        data.v_SetEncloseCrossRef(TRUE);
        data.v_SetCrossOption(nCrossOption);
        const CQ_UString coSee(u"<i>see</i> ");
        data.v_SetBeforeEncloseCrossRef(&coSee);
        const CQ_UString coSource(u"Source");
        data.v_SetSortLang(TRUE, &coSource, nullptr);
        CQ_StylesheetTemplates::sv_PatchSynonymTemplates(xoStylesheet->GetdocumentElement(),
                                                         CQ_UString(u"("), CQ_UString(u")"));
        CQ_StylesheetTemplates::sv_PatchCrossReferenceTemplate(xoStylesheet->GetdocumentElement(),
                                                               data);
        // Taking the root element's text instead of the document's leaves out any XML declaration.
        const _bstr_t bstrPatched = xoStylesheet->GetdocumentElement()->Getxml();
        return CQ_UString(static_cast<const char16_t*>(bstrPatched), bstrPatched.length());
    }

    // Declared first and therefore destroyed last, after the kernel and the termbase that was made
    // in it.
    TempFolder folder;
    ILxTermbasePtr termbase;
    LXC::ILxCommonPtr kernel;
    CQ_ExportData data;
};

// The same stylesheet is exported twice, so the extension alone explains the difference. "^p" in
// the tree comes out as a line end, and "; " follows each term, which is why the second paragraph
// ends in "plantain; ". The unchecked German node writes nothing.
TEST_F(WizardMadeDefinition, ACustomFormatWritesTypedTextsAsTypedAndTheEntriesTextsAsText) {
    const CQ_UString coStylesheet = co_CustomStylesheet(s_cuzCustomTree);
    // In HTML the typed markup stands as typed and the entry's "&" and "<" are escaped.
    EXPECT_EQ(co_RunCustom(coStylesheet, "dictionary.html"),
              "<p>apple; <b>Definition</b> '\"<&: a fruit with 'pips' &amp; \"seeds\" &lt;3</p>"
              "\r\n<p>banana; plantain; </p>\r\n");
    // In a text file the entry's texts are unescaped.
    EXPECT_EQ(co_RunCustom(coStylesheet, "dictionary.txt"),
              "<p>apple; <b>Definition</b> '\"<&: a fruit with 'pips' & \"seeds\" <3</p>"
              "\r\n<p>banana; plantain; </p>\r\n");
}

// "plantain" shows up twice: in brackets as a synonym of "banana", and in a paragraph of its own
// that refers back to "banana". The "; " of the term field follows the closing bracket.
TEST_F(WizardMadeDefinition, SynonymsAndCrossReferencesOfAnIndexSortedRunUseTheFilledTemplates) {
    EXPECT_EQ(co_RunCustom(co_TypesetStylesheet(0), "dictionary.html"),
              "<p>apple; <b>Definition</b> '\"<&: a fruit with 'pips' &amp; \"seeds\" &lt;3</p>"
              "\r\n<p>banana; (plantain); </p>\r\n<p>plantain; <i>see</i> banana; </p>\r\n");
}

TEST_F(WizardMadeDefinition, ACrossReferencedTermIsWrittenAsTextAsInItsOwnEntry) {
    // Both terms need escaping, so the synonym, the sorted term and the reference are all put to
    // the test by one entry.
    v_MakeTermbase({Entry{1, {{"English", {"R&D", "x<y"}}}}});
    struct Case {
        LONG nCrossOption;
        const char* pszReference;
    };
    // Option 0 writes the bare term and option 1 wraps it in an xref element. Each pass sets every
    // typeset option again before the export starts, so nothing but the cross option differs.
    for (const Case& c :
         {Case{0, "<i>see</i> R&amp;D"}, Case{1, "<i>see</i> <xref Tlink=\"\">R&amp;D</xref>"}}) {
        EXPECT_EQ(co_RunCustom(co_TypesetStylesheet(c.nCrossOption), "dictionary.html"),
                  std::string("<p>R&amp;D; (x&lt;y); </p>\r\n<p>x&lt;y; ") + c.pszReference +
                      "; </p>\r\n")
            << c.nCrossOption;
    }
}

// Nodes without a Check attribute count as selected; the Gender node says "0" and is dropped.
TEST_F(WizardMadeDefinition, AFieldSelectionKeepsExactlyTheCheckedFields) {
    // The concept number and the English and German terms; the entry class, the definition and
    // an unchecked German field are left out.
    const _bstr_t bstrOrder = kernel->GetStylesheet(
        _bstr_t(u"<Tree><Node Name=\"Concept level\" NodeType=\"0\">"
                u"<Node Name=\"Concept number\" NodeType=\"6\"/>"
                u"<Node Name=\"English\" NodeType=\"2\" Locale=\"EN-US\">"
                u"<Node Name=\"Term\" NodeType=\"4\"/></Node>"
                u"<Node Name=\"German\" NodeType=\"2\" Locale=\"DE-DE\">"
                u"<Node Name=\"Term\" NodeType=\"4\"><Node Name=\"Gender\" NodeType=\"5\" "
                u"Check=\"0\"/></Node></Node></Node></Tree>"),
        2);
    const CQ_UString coOrder(static_cast<const char16_t*>(bstrOrder), bstrOrder.length());
    v_SetFiles(data, folder, "partial.xml");
    // This export type takes its stylesheet from the order XSLT, and the kernel's result goes in
    // without the cross-reference update.
    data.v_SetCheckedButton(289);
    data.v_SetOrderXSLT(&coOrder);
    ASSERT_TRUE(run_Export(termbase, data, TRUE).started);
    EXPECT_EQ(co_ReadUtf16File(folder / "partial.xml"),
              "<?xml version='1.0' encoding='UTF-16' ?><lxf>"
              "<conceptGrp><concept>1</concept><languageGrp><language type=\"English\" "
              "lang=\"EN-US\"/><termGrp><term>apple</term></termGrp></languageGrp><languageGrp>"
              "<language type=\"German\" lang=\"DE-DE\"/><termGrp><term>Apfel</term></termGrp>"
              "</languageGrp></conceptGrp>"
              "<conceptGrp><concept>2</concept><languageGrp><language type=\"English\" "
              "lang=\"EN-US\"/><termGrp><term>banana</term></termGrp><termGrp><term>plantain"
              "</term></termGrp></languageGrp><languageGrp><language type=\"German\" "
              "lang=\"DE-DE\"/><termGrp><term>Banane</term></termGrp></languageGrp></conceptGrp>"
              "</lxf>");
}

}  // namespace
