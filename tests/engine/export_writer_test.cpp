// The export file: its frame, the output of each export type, RTF and markup mode.
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineTestSupport.h"

using namespace engine_test;

namespace {

const char* const sc_Declaration = "<?xml version='1.0' encoding='UTF-16' ?>";

// The entries of these tests as the termbase stores them, and as the engine writes them once
// the entry class is resolved.
std::vector<Entry> co_FishEntries() {
    return {Entry{1, {{"English", {"Fish"}}, {"German", {"Fisch"}}}},
            Entry{2, {{"English", {"Chips"}}}, 2}};
}
const char* const sc_FishEntry =
    "<conceptGrp><concept>1</concept><system type=\"entryClass\">General</system>"
    "<languageGrp><language type=\"English\" lang=\"EN-US\"/><termGrp><term>Fish</term>"
    "</termGrp></languageGrp><languageGrp><language type=\"German\" lang=\"DE-DE\"/><termGrp>"
    "<term>Fisch</term></termGrp></languageGrp></conceptGrp>";
const char* const sc_ChipsEntry =
    "<conceptGrp><concept>2</concept><system type=\"entryClass\">Technical</system>"
    "<languageGrp><language type=\"English\" lang=\"EN-US\"/><termGrp><term>Chips</term>"
    "</termGrp></languageGrp></conceptGrp>";

std::string co_Stylesheet(const std::string& output, const std::string& body) {
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
           "<xsl:output " +
           output + "/><xsl:template match=\"/conceptGrp\">" + body +
           "</xsl:template></xsl:stylesheet>";
}

// English term with " &amp; more" behind it, as markup.
const std::string sc_AmpersandXslt =
    co_Stylesheet("method=\"xml\" omit-xml-declaration=\"yes\"",
                  "<p><xsl:value-of select=\"languageGrp[language/@type='English']/termGrp/term\"/>"
                  " &amp; more</p>");

class ExportWriter : public ::testing::Test {
protected:
    void SetUp() override {
        termbase = xo_MakeTermbase(folder, co_TermbaseSource(co_FishEntries()));
    }

    void Custom(LONG type, const std::string& exportName, const std::string& textXslt,
                const std::string& header = "", const std::string& footer = "") {
        v_SetFiles(data, folder, exportName);
        data.v_SetCheckedButton(type);
        const CQ_UString text(textXslt);
        data.v_SetTextXSLT(&text);
        const CQ_UString head(header);
        const CQ_UString foot(footer);
        data.v_SetHeaderText(&head);
        data.v_SetFooterText(&foot);
    }

    std::string Run(const std::string& exportName) {
        const RunResult result = run_Export(termbase, data, TRUE);
        EXPECT_TRUE(result.started);
        return co_ReadBytes(folder / exportName);
    }

    TempFolder folder;
    ILxTermbasePtr termbase;
    CQ_ExportData data;
};

std::string co_Bom() {
    return "\xFF\xFE";
}
std::string co_Utf16(const std::string& utf8) {
    return co_Utf16Bytes(lxcom::to_utf16(utf8));
}

}  // namespace

TEST_F(ExportWriter, CompleteExportIsTheEntriesInTheXmlFrame) {
    v_SetFiles(data, folder, "terms.xml");
    data.v_SetCheckedButton(288);

    EXPECT_EQ(Run("terms.xml"), co_Bom() + co_Utf16(std::string(sc_Declaration) + "<lxf>" +
                                                    sc_FishEntry + sc_ChipsEntry + "</lxf>"));
}

TEST_F(ExportWriter, PartialExportWritesTheOrderTransformAndSkipsEmptyResults) {
    v_SetFiles(data, folder, "terms.xml");
    data.v_SetCheckedButton(289);
    // Only the German language group: the second entry has none, so its result is empty.
    const CQ_UString order(
        co_Stylesheet("method=\"xml\" omit-xml-declaration=\"yes\"",
                      "<conceptGrp><xsl:copy-of select=\"languageGrp[language/@type='German']\"/>"
                      "</conceptGrp>"));
    data.v_SetOrderXSLT(&order);

    EXPECT_EQ(Run("terms.xml"),
              co_Bom() + co_Utf16(std::string(sc_Declaration) +
                                  "<lxf><conceptGrp><languageGrp><language type=\"German\" "
                                  "lang=\"DE-DE\"/><termGrp><term>Fisch</term></termGrp>"
                                  "</languageGrp></conceptGrp></lxf>"));
    // The empty entry still went through the writer.
    EXPECT_EQ(co_ReadLogLines(folder / "export.log").back(), "Total number of exported entries: 2");
}

TEST_F(ExportWriter, EntryWhoseFieldSelectionFailsIsDroppedNotWrittenWhole) {
    v_SetFiles(data, folder, "terms.xml");
    data.v_SetCheckedButton(289);
    // The German groups only; the selection of the second entry stops with a message.
    const CQ_UString order(co_Stylesheet(
        "method=\"xml\" omit-xml-declaration=\"yes\"",
        "<xsl:if test=\"concept = 2\"><xsl:message terminate=\"yes\">no selection for 2"
        "</xsl:message></xsl:if>"
        "<conceptGrp><xsl:copy-of select=\"languageGrp[language/@type='German']\"/>"
        "</conceptGrp>"));
    data.v_SetOrderXSLT(&order);

    EXPECT_EQ(Run("terms.xml"),
              co_Bom() + co_Utf16(std::string(sc_Declaration) +
                                  "<lxf><conceptGrp><languageGrp><language type=\"German\" "
                                  "lang=\"DE-DE\"/><termGrp><term>Fisch</term></termGrp>"
                                  "</languageGrp></conceptGrp></lxf>"));
    const std::vector<std::string> log = co_ReadLogLines(folder / "export.log");
    const std::string prefix =
        "Entry 2 could not be exported because of an error and was omitted during export: ";
    const auto line = std::find_if(
        log.begin(), log.end(), [&](const std::string& text) { return text.starts_with(prefix); });
    ASSERT_NE(line, log.end());
    EXPECT_NE(line->find("no selection for 2"), std::string::npos) << *line;
    EXPECT_EQ(log.back(), "Total number of exported entries: 1");
}

TEST_F(ExportWriter, CustomExportFramesTheTransformsWithHeaderAndFooter) {
    Custom(290, "list.txt", sc_AmpersandXslt, "HEAD^p", "^tEND");

    // Entity references are replaced outside markup mode; the codes of the enclosing texts
    // are worked out.
    EXPECT_EQ(Run("list.txt"),
              co_Bom() + co_Utf16("HEAD\r\n<p>Fish & more</p><p>Chips & more</p>\tEND"));
}

TEST_F(ExportWriter, StylesheetMayDeclareEntitiesInItsInternalSubset) {
    Custom(290, "list.txt",
           "<!DOCTYPE xsl:stylesheet [<!ENTITY nbsp \"&#160;\">]>" +
               co_Stylesheet("method=\"text\"", "<xsl:value-of select=\"concept\"/>&nbsp;|"));

    EXPECT_EQ(Run("list.txt"), co_Bom() + co_Utf16("1\u00A0|2\u00A0|"));
}

TEST_F(ExportWriter, AmpersandStaysEscapedInMarkupMode) {
    struct Case {
        LONG type;
        const char* file;
    };
    for (const Case& c : {Case{290, "list.html"}, Case{290, "list.htm"}, Case{290, "list.xml"},
                          Case{291, "list.txt"}, Case{291, "list.rtf"}}) {
        SCOPED_TRACE(c.file);
        Custom(c.type, c.file, sc_AmpersandXslt);
        EXPECT_EQ(Run(c.file),
                  co_Bom() + co_Utf16("<p>Fish &amp; more</p><p>Chips &amp; more</p>"));
    }
}

TEST_F(ExportWriter, RtfModeWritesSevenBitBytesWithoutByteOrderMark) {
    termbase =
        xo_MakeTermbase(folder, co_TermbaseSource({Entry{1, {{"English", {"café"}}}}}), "accents");
    const std::string xslt = co_Stylesheet(
        "method=\"text\"", "<xsl:value-of select=\"languageGrp/termGrp/term\"/>\\par ");
    Custom(290, "dict.rtf", xslt, "{\\rtf1 ", "}");

    EXPECT_EQ(Run("dict.rtf"), "{\\rtf1 caf\\u233?\\par }");
}

TEST_F(ExportWriter, RtfModeEscapesEveryCharacterOutsideSevenBitsAfterTheTransform) {
    // Names outside 7 bits (an index, a field, an element and an attribute): the stylesheet
    // sees the entry as it is, and everything written, header and heading included, carries
    // such characters as \uN? escapes.
    Entry entry{1, {{"French", {"\xC3\xA9t\xC3\xA9"}}}};
    entry.extra =
        "<descripGrp><descrip type=\"D\xC3\xA9\x66inition\" \xC3\xA9tat=\"x\">saison chaude"
        "</descrip></descripGrp><descripGrp><remarque_\xC3\xA9>vu</remarque_\xC3\xA9>"
        "</descripGrp>";
    std::string source = co_TermbaseSource({entry});
    for (std::size_t at = source.find("\"French\""); at != std::string::npos;
         at = source.find("\"French\"", at)) {
        source.replace(at, 8, "\"Fran\xC3\xA7\x61is\"");
    }
    termbase = xo_MakeTermbase(folder, source, "accents");
    const std::string xslt = co_Stylesheet(
        "method=\"text\"",
        "<xsl:value-of select=\"languageGrp[language/@type='Fran\xC3\xA7\x61is']/termGrp/term\"/>|"
        "<xsl:value-of select=\"descripGrp/descrip[@type='D\xC3\xA9\x66inition']\"/>|"
        "<xsl:value-of select=\"name(descripGrp/*[starts-with(name(), 'remarque')])\"/>|"
        "<xsl:value-of select=\"descripGrp/descrip/@\xC3\xA9tat\"/>|"
        "<xsl:text>\xCE\xA9\\par </xsl:text>");
    Custom(290, "dict.rtf", xslt, "{\\rtf1 W\xC3\xB6rterbuch \xE8\xAF\x8D\xE5\x85\xB8 ", "}");
    const CQ_UString language(u"Fran\u00e7ais");
    const CQ_UString locale(u"FR-FR");
    data.v_SetSortLang(FALSE, &language, &locale);
    data.v_SetInitial(TRUE);
    const CQ_UString before(u"{\\b ");
    const CQ_UString after(u"}");
    data.v_SetBeforeInitial(&before);
    data.v_SetAfterInitial(&after);

    EXPECT_EQ(Run("dict.rtf"),
              "{\\rtf1 W\\u246?rterbuch \\u-29747?\\u20856? {\\b \\u201?}"
              "\\u233?t\\u233?|saison chaude|remarque_\\u233?|x|\\u937?\\par }");
    EXPECT_EQ(co_ReadLogLines(folder / "export.log").back(), "Total number of exported entries: 1");
}

TEST_F(ExportWriter, RtfFileWithoutTextStylesheetIsTheUtf16XmlItDeclares) {
    // Without a stylesheet there is no RTF to write: the entries' XML is written as its
    // declaration says.
    Custom(290, "terms.rtf", "");
    EXPECT_EQ(Run("terms.rtf"), co_Bom() + co_Utf16(std::string(sc_Declaration) + "<lxf>" +
                                                    sc_FishEntry + sc_ChipsEntry + "</lxf>"));
}

TEST_F(ExportWriter, RtfModeNeedsTheLowerCaseExtensionAndTypeCustom) {
    termbase =
        xo_MakeTermbase(folder, co_TermbaseSource({Entry{1, {{"English", {"café"}}}}}), "accents");
    const std::string xslt =
        co_Stylesheet("method=\"text\"", "<xsl:value-of select=\"languageGrp/termGrp/term\"/>");
    for (const auto& [type, file] : {std::pair<LONG, const char*>{290, "dict.RTF"},
                                     std::pair<LONG, const char*>{291, "dict.rtf"}}) {
        SCOPED_TRACE(file);
        Custom(type, file, xslt, "{", "}");
        EXPECT_EQ(Run(file), co_Bom() + co_Utf16("{café}"));
    }
}

TEST_F(ExportWriter, CompleteExportWithAStylesheetLeftOverIsTextFramed) {
    // A custom stylesheet kept from an earlier set-up frames the file, but a complete export
    // does not apply it.
    Custom(288, "terms.txt", sc_AmpersandXslt, "<<", ">>");

    EXPECT_EQ(Run("terms.txt"),
              co_Bom() + co_Utf16(std::string("<<") + sc_FishEntry + sc_ChipsEntry + ">>"));
}

TEST_F(ExportWriter, XmlDeclarationOfAnEntryIsRemovedOnlyInsideTheXmlFrame) {
    const std::string declared = co_Stylesheet(
        "method=\"text\"",
        "<xsl:text>&lt;?xml version=\"1.0\" encoding=\"UTF-16\"?&gt;&lt;e&gt;</xsl:text>"
        "<xsl:value-of select=\"concept\"/><xsl:text>&lt;/e&gt;</xsl:text>");

    // Text frame: the declaration is the stylesheet's output and stays.
    Custom(291, "list.html", declared);
    EXPECT_EQ(Run("list.html"),
              co_Bom() + co_Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><e>1</e>"
                                  "<?xml version=\"1.0\" encoding=\"UTF-16\"?><e>2</e>"));

    // XML frame (no text stylesheet): an order transform whose output is no XML ends the order
    // stage with that output as the entry's text, and the declaration in it is taken out.
    data = CQ_ExportData();
    v_SetFiles(data, folder, "terms.xml");
    data.v_SetCheckedButton(289);
    const CQ_UString order(
        co_Stylesheet("method=\"text\"",
                      "<xsl:text>&lt;?xml version=\"1.0\" encoding=\"UTF-16\"?&gt;entry </xsl:text>"
                      "<xsl:value-of select=\"concept\"/><xsl:text>;</xsl:text>"));
    data.v_SetOrderXSLT(&order);
    EXPECT_EQ(Run("terms.xml"),
              co_Bom() + co_Utf16(std::string(sc_Declaration) + "<lxf>entry 1;entry 2;</lxf>"));
}

TEST_F(ExportWriter, StylesheetsGetTheRunsLanguagesAndTheTermbasesLocales) {
    // The order stylesheet keeps the source language group and the German group the field
    // tree names; its German locale is made anew from the termbase (DE-DE). The text stylesheet
    // gets the same renaming, the source placeholder and SOURCE_INDEX.
    v_SetFiles(data, folder, "list.txt");
    data.v_SetCheckedButton(290);
    const CQ_UString tree(
        u"<Tree><Node Name=\"Concept level\" NodeType=\"1\">"
        u"<Node Name=\"German\" NodeType=\"2\" Locale=\"XX-XX\"/>"
        u"<Node Name=\"Source\" NodeType=\"2\"/></Node></Tree>");
    data.v_SetOrderObject(&tree);
    const std::string german = "language[@type='German' and @lang='XX-XX']";
    const CQ_UString order(co_Stylesheet(
        "method=\"xml\" omit-xml-declaration=\"yes\"",
        "<conceptGrp><xsl:copy-of select=\"concept | languageGrp[language[@type='Source']] | "
        "languageGrp[" +
            german + "]\"/></conceptGrp>"));
    data.v_SetOrderXSLT(&order);
    const CQ_UString text(co_Stylesheet(
        "method=\"text\"",
        "<xsl:text>SOURCE_INDEX:</xsl:text><xsl:value-of "
        "select=\"languageGrp[language[@type='Source']]/termGrp/term\"/><xsl:text>/</xsl:text>"
        "<xsl:value-of select=\"languageGrp[" +
            german + "]/termGrp/term\"/><xsl:text>;</xsl:text>"));
    data.v_SetTextXSLT(&text);

    EXPECT_EQ(Run("list.txt"), co_Bom() + co_Utf16("English:Fish/Fisch;English:Chips/;"));
}

TEST(UnescapeXml, ReplacesThePredefinedReferencesAmpersandLast) {
    struct Case {
        std::u16string input;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"Fish &amp; Chips", u"Fish & Chips"},
        {u"&lt;b&gt; &quot;x&quot; &apos;y&apos;", u"<b> \"x\" 'y'"},
        {u"&amp;amp;", u"&"},       // formed anew within the pass of "amp"
        {u"&amp;lt;", u"&lt;"},     // "lt" came before "amp": stays
        {u"&lt;&lt;&lt;", u"<<<"},  // every occurrence
        {u"&nbsp; &#38; &amp", u"&nbsp; &#38; &amp"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        CQ_UString output(u"old");
        CQ_Kernel::sv_UnescapeXml(CQ_UString(c.input), output);
        EXPECT_EQ(output, c.expected) << lxcom::to_utf8(c.input);
    }
}
