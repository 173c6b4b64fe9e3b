// Stylesheets made from field trees, applied to entries as the export applies them.

#include <lxproduct/kernel/CQ_KernelError.h>
#include <lxproduct/kernel/CQ_StylesheetMaker.h>

#include <lxcom/com.h>
#include <msxml/msxml.h>

#include <gtest/gtest.h>

#include <string>

namespace lxproduct {
namespace {

// Built so that order and escaping show in the results: Definition stands before Subject, English
// before German before French, the definition holds an ampersand, and only the first of the two
// English terms has a pos field.
const char16_t* const s_cuzEntry =
    u"<conceptGrp><concept>7</concept><system type=\"entryClass\">General</system>"
    u"<descripGrp><descrip type=\"Definition\">Fish &amp; Chips</descrip></descripGrp>"
    u"<descripGrp><descrip type=\"Subject\">Food</descrip></descripGrp>"
    u"<languageGrp><language type=\"English\" lang=\"EN-US\"/>"
    u"<descripGrp><descrip type=\"Note\">British</descrip></descripGrp>"
    u"<termGrp><term>chips</term><descripGrp><descrip type=\"pos\">noun</descrip></descripGrp>"
    u"</termGrp><termGrp><term>fries</term></termGrp></languageGrp>"
    u"<languageGrp><language type=\"German\" lang=\"DE-DE\"/>"
    u"<termGrp><term>Pommes</term></termGrp></languageGrp>"
    u"<languageGrp><language type=\"French\" lang=\"FR-FR\"/>"
    u"<termGrp><term>frites</term></termGrp></languageGrp></conceptGrp>";

// Serves for entries and stylesheets alike. A text that does not load fails the test but still
// returns the document, so the caller goes on with an empty one.
MSXML2::IXMLDOMDocument2Ptr xo_Load(std::u16string_view text) {
    MSXML2::IXMLDOMDocument2Ptr document = MSXML2::CreateDOMDocument();
    // Loading must be finished when loadXML returns, because callers use the document at once.
    document->Putasync(VARIANT_FALSE);
    // Without this binding the xsl: prefix in the query of v_Fill would be unknown and the
    // selection would fail.
    document->setProperty(_bstr_t(u"SelectionNamespaces"),
                          _variant_t(u"xmlns:xsl='http://www.w3.org/1999/XSL/Transform'"));
    // The view need not end in a null character, so it is copied into a string that does before
    // its pointer is handed on.
    EXPECT_NE(document->loadXML(_bstr_t(std::u16string(text).c_str())), VARIANT_FALSE)
        << lxcom::to_utf8(text);
    return document;
}

// Gives a named template of the stylesheet the value of an XPath expression, as the export
// wizard fills them.
// Appends a value to the named template; `asTyped` writes it unescaped.
void v_Fill(MSXML2::IXMLDOMDocument2Ptr stylesheet, const char16_t* name, const char16_t* select,
            bool asTyped = false) {
    // For BeginSynonym this gives xsl:template[@name='BeginSynonym']. The name goes in unescaped,
    // so it must not contain a single quote.
    std::u16string query = u"xsl:template[@name='";
    query += name;
    query += u"']";
    MSXML2::IXMLDOMNodePtr target =
        stylesheet->GetdocumentElement()->selectSingleNode(_bstr_t(query.c_str()));
    // A failed assertion leaves only this function, which is why it returns void; the calling test
    // carries on with the template unfilled.
    ASSERT_TRUE(target) << lxcom::to_utf8(name);
    // Type 1 is an element. The namespace has to be given at creation, since the xsl: prefix by
    // itself would not make the node an XSLT instruction.
    MSXML2::IXMLDOMElementPtr value = stylesheet->createNode(
        _variant_t(1), _bstr_t(u"xsl:value-of"), _bstr_t(u"http://www.w3.org/1999/XSL/Transform"));
    value->setAttribute(_bstr_t(u"select"), _variant_t(select));
    if (asTyped) {
        value->setAttribute(_bstr_t(u"disable-output-escaping"), _variant_t(u"yes"));
    }
    // Appending means that repeated calls for one template add up, and their values are written in
    // the order of the calls.
    target->appendChild(value);
}

std::string co_Transform(MSXML2::IXMLDOMDocument2Ptr stylesheet, std::u16string_view entry) {
    // The stylesheet is handed over as its root element, not as the document. The result stays in
    // a named variable because the view made below points into it.
    const _bstr_t result = xo_Load(entry)->transformNode(stylesheet->GetdocumentElement());
    return lxcom::to_utf8(
        std::u16string_view(static_cast<const char16_t*>(result), result.length()));
}

// Takes the whole path of an export: the tree becomes stylesheet text, the text is loaded as a
// document, and that document transforms the entry.
std::string co_Apply(const std::u16string& tree, int mode, std::u16string_view entry = s_cuzEntry) {
    return co_Transform(xo_Load(co_MakeStylesheet(tree, mode)), entry);
}

// The outermost node has FieldName set to 0, so its own label, "Concept level", stays out of the
// output and the expected texts show the given items alone.
std::u16string co_Tree(const std::u16string& items) {
    return u"<Tree><Node Name=\"Concept level\" NodeType=\"0\" FieldName=\"0\">" + items +
           u"</Node></Tree>";
}

TEST(CustomFormat, WritesEveryCheckedItemInTreeOrderWithItsTexts) {
    struct Case {
        const char* what;
        std::u16string items;
        std::string expected;
    };
    // In the second case German and its term have their labels off and give "Pommes"; Entry has
    // its contents off and gives "Entry ". English opens with "[", then each term closes with ";".
    // The pos item adds " (pos noun)" to chips, while fries has no such field and so gets none of
    // the texts around it either. In the fourth case Subject and English have items of their own,
    // so Any Field is left with Definition, and Any Index with German and French in entry order.
    const Case cases[] = {
        {"label and contents enclosed, data escaped, typed texts as typed",
         u"<Node Name=\"Definition\" NodeType=\"1\" BeforeName=\"&lt;b&gt;\" "
         u"AfterName=\"&lt;/b&gt;: \" BeforeContents=\"'&quot;&lt;&amp;\" AfterContents=\"|\"/>",
         "<b>Definition</b>: '\"<&Fish &amp; Chips|"},
        {"tree order, not entry order; flags leave out the label or the contents",
         u"<Node Name=\"German\" NodeType=\"2\" Locale=\"DE-DE\" FieldName=\"0\">"
         u"<Node Name=\"Term\" NodeType=\"4\" FieldName=\"0\"/></Node>"
         u"<Node Name=\"Entry\" NodeType=\"6\" FieldContents=\"0\" AfterName=\" \"/>"
         u"<Node Name=\"English\" NodeType=\"2\" Locale=\"EN-US\" BeforeStructure=\"[\" "
         u"AfterStructure=\"]\" AfterName=\": \"><Node Name=\"Term\" NodeType=\"4\" "
         u"FieldName=\"0\" "
         u"AfterStructure=\";\"><Node Name=\"pos\" NodeType=\"5\" BeforeName=\" (\" "
         u"AfterName=\" \" AfterContents=\")\"/></Node></Node>",
         "PommesEntry [English: chips (pos noun);fries;]"},
        {"unchecked items and items that do not fit their level write nothing",
         u"<Node Name=\"Definition\" NodeType=\"1\" Check=\"0\"/>"
         u"<Node Name=\"Term\" NodeType=\"4\"/>"
         u"<Node Name=\"English\" NodeType=\"2\" Check=\"0\"><Node Name=\"Term\" "
         u"NodeType=\"4\"/></Node>"
         u"<Node Name=\"Class\" NodeType=\"7\" FieldName=\"0\"/>",
         "General"},
        {"Any Field and Any Index take the others, labelled by their own names",
         u"<Node Name=\"Subject\" NodeType=\"1\" FieldName=\"0\" AfterContents=\";\"/>"
         u"<Node Name=\"Any Field\" NodeType=\"8\" AfterName=\"=\" AfterContents=\";\"/>"
         u"<Node Name=\"English\" NodeType=\"2\" FieldName=\"0\"/>"
         u"<Node Name=\"Any Index\" NodeType=\"10\" Locale=\"\" AfterName=\":\">"
         u"<Node Name=\"Term\" NodeType=\"4\" FieldName=\"0\" BeforeStructure=\" \"/></Node>",
         "Food;Definition=Fish &amp; Chips;German: PommesFrench: frites"},
        {"a placeholder language is selected by its name until the export puts the language in",
         u"<Node Name=\"Source\" NodeType=\"2\"/>", ""},
    };
    for (const Case& c : cases) {
        // Modes 3 and 5 must give the same text for the same tree.
        EXPECT_EQ(co_Apply(co_Tree(c.items), 3), c.expected) << c.what;
        EXPECT_EQ(co_Apply(co_Tree(c.items), 5), c.expected) << c.what;
    }
}

TEST(CustomFormat, TheNamedTemplatesEncloseSynonymsNumbersAndCrossReferences) {
    // One stylesheet object serves the whole test, so the values filled in below stay in force for
    // every later transformation. The tree gives English no Locale and the entries give no lang
    // attribute, so the language is found by its name.
    MSXML2::IXMLDOMDocument2Ptr stylesheet = xo_Load(co_MakeStylesheet(
        co_Tree(u"<Node Name=\"Definition\" NodeType=\"1\" FieldName=\"0\" AfterContents=\"|\"/>"
                u"<Node Name=\"English\" NodeType=\"2\" FieldName=\"0\"><Node Name=\"Term\" "
                u"NodeType=\"4\" FieldName=\"0\" AfterStructure=\"|\"/></Node>"),
        3));
    // Unfilled, the templates write nothing.
    const std::u16string numbered =
        u"<conceptGrp><descripGrp><descrip type=\"Definition\">&lt;sup&gt;2&lt;/sup&gt; a &amp; "
        u"b</descrip></descripGrp><languageGrp><language type=\"English\"/><termGrp><term>chips"
        u"</term></termGrp><termGrp><term>&lt;sup&gt;2&lt;/sup&gt; fries</term></termGrp>"
        u"<termGrp><ex-xref Tlink=\"\">R&amp;D "
        u"x&lt;y</ex-xref></termGrp></languageGrp></conceptGrp>";
    // Number marks are ordinary data while the templates are empty, so they come out escaped. The
    // cross-reference writes nothing itself, but its term group still writes the closing "|",
    // hence the two bars at the end.
    EXPECT_EQ(co_Transform(stylesheet, numbered),
              "&lt;sup&gt;2&lt;/sup&gt; a &amp; b|chips|&lt;sup&gt;2&lt;/sup&gt; fries||");

    // These two enclose terms after the first one of a language: chips stays bare and fries
    // becomes "(...)", with the number's marks inside the parentheses.
    v_Fill(stylesheet, u"BeginSynonym", u"string('(')");
    v_Fill(stylesheet, u"EndSynonym", u"string(')')");
    // Filled without asTyped, yet the expected result has real <sup> tags, so the stylesheet has
    // to write the content of the number templates unescaped by itself.
    v_Fill(stylesheet, u"BeginNumbers", u"string('<sup>')");
    v_Fill(stylesheet, u"EndNumbers", u"string('</sup>')");
    // The order of the two calls is the order in the output. Only the typed prefix is written
    // unescaped; the text of the reference stays escaped, so R&D x<y cannot turn into markup.
    v_Fill(stylesheet, u"EncloseCrossReference", u"string('<i>see</i> ')", true);
    // text() is relative, so it yields the referred term only if the template runs with the
    // cross-reference as its current node.
    v_Fill(stylesheet, u"EncloseCrossReference", u"text()");
    // The enclosing texts become markup; the field's own text and the referred term stay text.
    EXPECT_EQ(co_Transform(stylesheet, numbered),
              "<sup>2</sup> a &amp; b|chips|(<sup>2</sup> fries)|<i>see</i> R&amp;D x&lt;y|");
    // Only an earlier term makes a term a synonym: cross-references before it, even right
    // before it, do not.
    EXPECT_EQ(co_Transform(stylesheet,
                           u"<conceptGrp><languageGrp><language type=\"English\"/><termGrp>"
                           u"<ex-xref Tlink=\"\">a</ex-xref></termGrp><termGrp><term>b</term>"
                           u"</termGrp><termGrp><ex-xref Tlink=\"\">c</ex-xref></termGrp>"
                           u"<termGrp><term>d</term></termGrp></languageGrp></conceptGrp>"),
              "<i>see</i> a|b|<i>see</i> c|(d)|");
    // A text that only looks like a number's start is left as text.
    EXPECT_EQ(co_Transform(stylesheet,
                           u"<conceptGrp><descripGrp><descrip type=\"Definition\">&lt;sup&gt;x"
                           u"</descrip></descripGrp></conceptGrp>"),
              "&lt;sup&gt;x|");
}

TEST(FieldSelection, KeepsTheCheckedFieldsOfEachLevelInTheEntrysOwnForm) {
    struct Case {
        const char* what;
        std::u16string items;
        std::string expected;
    };
    // Here the tree only chooses and the entry sets the order: the first case lists German,
    // English and then the concept number, and gets the number, English and German. A chosen
    // language keeps its language element even if nothing below it is chosen, as the Any Index
    // case shows. Any Field covers the concept level alone there, so the English note is missing.
    // With nothing checked the root remains, empty.
    const Case cases[] = {
        {"the concept number and the English and German terms",
         u"<Node Name=\"German\" NodeType=\"2\" Locale=\"DE-DE\"><Node Name=\"Term\" "
         u"NodeType=\"4\"/>"
         u"</Node><Node Name=\"English\" NodeType=\"2\" Locale=\"EN-US\"><Node Name=\"Term\" "
         u"NodeType=\"4\"/></Node><Node Name=\"Concept number\" NodeType=\"6\"/>",
         "<conceptGrp><concept>7</concept><languageGrp><language type=\"English\" "
         "lang=\"EN-US\"/><termGrp><term>chips</term></termGrp><termGrp><term>fries</term>"
         "</termGrp></languageGrp><languageGrp><language type=\"German\" lang=\"DE-DE\"/>"
         "<termGrp><term>Pommes</term></termGrp></languageGrp></conceptGrp>"},
        {"fields by level; unchecked ones and their branches are left out",
         u"<Node Name=\"Subject\" NodeType=\"1\"/><Node Name=\"Definition\" NodeType=\"1\" "
         u"Check=\"0\"/><Node Name=\"English\" NodeType=\"2\"><Node Name=\"Note\" NodeType=\"3\"/>"
         u"<Node Name=\"Term\" NodeType=\"4\"><Node Name=\"pos\" NodeType=\"5\"/></Node></Node>"
         u"<Node Name=\"German\" NodeType=\"2\" Check=\"0\"><Node Name=\"Term\" NodeType=\"4\"/>"
         u"</Node>",
         "<conceptGrp><descripGrp><descrip type=\"Subject\">Food</descrip></descripGrp>"
         "<languageGrp><language type=\"English\" lang=\"EN-US\"/><descripGrp><descrip "
         "type=\"Note\">British</descrip></descripGrp><termGrp><term>chips</term><descripGrp>"
         "<descrip type=\"pos\">noun</descrip></descripGrp></termGrp><termGrp><term>fries</term>"
         "</termGrp></languageGrp></conceptGrp>"},
        {"Any Index and Any Field keep the others",
         u"<Node Name=\"Any Field\" NodeType=\"8\"/><Node Name=\"French\" NodeType=\"2\"/>"
         u"<Node Name=\"Any Index\" NodeType=\"10\"/>",
         "<conceptGrp><descripGrp><descrip type=\"Definition\">Fish &amp; Chips</descrip>"
         "</descripGrp><descripGrp><descrip type=\"Subject\">Food</descrip></descripGrp>"
         "<languageGrp><language type=\"English\" lang=\"EN-US\"/></languageGrp><languageGrp>"
         "<language type=\"German\" lang=\"DE-DE\"/></languageGrp><languageGrp><language "
         "type=\"French\" lang=\"FR-FR\"/></languageGrp></conceptGrp>"},
        {"nothing checked", u"", "<conceptGrp/>"},
    };
    for (const Case& c : cases) {
        // Mode 2 yields XML with the entry's own elements, unlike the plain text of modes 3 and 5.
        EXPECT_EQ(co_Apply(co_Tree(c.items), 2), c.expected) << c.what;
    }
}

TEST(Stylesheets, NamesWithAnyQuotesStayLiteralsAndOnlyKnownModesAreMade) {
    // A language and a field whose names hold both quotes.
    const char16_t* entry =
        u"<conceptGrp><descripGrp><descrip type=\"a'b&quot;c\">x</descrip></descripGrp>"
        u"<languageGrp><language type=\"Ga'a &quot;1&quot;\"/><termGrp><term>y</term></termGrp>"
        u"</languageGrp></conceptGrp>";
    // XPath 1.0 literals have no escape character, so a name holding both kinds of quotes cannot
    // be written as one literal. With the labels off, "xy" is the field's content followed by the
    // term, which appear only if both names match exactly.
    EXPECT_EQ(co_Apply(co_Tree(u"<Node Name=\"a'b&quot;c\" NodeType=\"1\" FieldName=\"0\"/>"
                               u"<Node Name=\"Ga'a &quot;1&quot;\" NodeType=\"2\" FieldName=\"0\">"
                               u"<Node Name=\"Term\" NodeType=\"4\" FieldName=\"0\"/></Node>"),
                       3, entry),
              "xy");
    // The text is cut at the apostrophe: 'it', then the apostrophe in double quotes, then the rest
    // in single quotes, where the double quotes do no harm.
    EXPECT_EQ(co_XPathLiteral(u"it's \"so\""), u"concat('it', \"'\", 's \"so\"')");

    // The numbers around the working modes 2, 3 and 5, and a negative one to show that the sign is
    // not dropped.
    for (const int mode : {0, 1, 4, 6, -2}) {
        EXPECT_THROW(co_MakeStylesheet(u"<Tree/>", mode), CQ_KernelError) << mode;
    }
    // Mode 3 is a known one, so the refusal must come from the tree: an empty text, an unclosed
    // root, and well-formed XML whose root is a Node instead of a Tree.
    for (const char16_t* tree : {u"", u"<Tree>", u"<Node NodeType=\"0\"/>"}) {
        EXPECT_THROW(co_MakeStylesheet(tree, 3), CQ_KernelError) << lxcom::to_utf8(tree);
    }
}

}  // namespace
}  // namespace lxproduct
