// Loading text into documents, what a failed load reports, and the XML text written back.
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "dom_test_support.h"

using namespace MSXML2;
using dom_test::load;
using dom_test::u8;

TEST(DocumentTest, WritesTextBackWithDeclarationEscapesAndLineBreaks) {
    IXMLDOMDocument2Ptr document = load(
        u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        u"<r a=\"x &amp; &quot;y&quot; \u00e9\"><t>1 &lt; 2 &amp; caf\u00e9</t><e></e></r>");
    // The encoding is not repeated (the text is Unicode); each top-level node ends a line.
    EXPECT_EQ(
        u8(document->Getxml()),
        "<?xml version=\"1.0\"?>\r\n"
        "<r a=\"x &amp; &quot;y&quot; \xC3\xA9\"><t>1 &lt; 2 &amp; caf\xC3\xA9</t><e/></r>\r\n");

    // Without a declaration in the input none is added, but the line break remains.
    IXMLDOMDocument2Ptr plain = load(u"<r/>");
    EXPECT_EQ(u8(plain->Getxml()), "<r/>\r\n");
}

TEST(DocumentTest, NodeTextCarriesTheNamespacesItUses) {
    IXMLDOMDocument2Ptr document =
        load(u"<r xmlns='urn:d' xmlns:p='urn:p' xmlns:unused='urn:u'><a><p:b/></a></r>");
    // Both declarations stand on the outer element, so the inner one must repeat them to be
    // readable alone. Only the namespaces used below it are repeated; urn:u is left out.
    EXPECT_EQ(u8(document->GetdocumentElement()->GetfirstChild()->Getxml()),
              "<a xmlns=\"urn:d\" xmlns:p=\"urn:p\"><p:b/></a>");
}

TEST(DocumentTest, CarriageReturnsInTextSurviveAWriteAndReload) {
    IXMLDOMDocument2Ptr document = load(u"<r/>");
    IXMLDOMElementPtr root = document->GetdocumentElement();
    // An XML parser turns a literal CR LF into a single LF. The text can come back unchanged only
    // if the writer emits each carriage return as a character reference.
    root->Puttext(u"\r\nfirst line\r\nsecond line\r\n");
    IXMLDOMDocument2Ptr reloaded = load(static_cast<const OLECHAR*>(document->Getxml()));
    EXPECT_EQ(u8(reloaded->GetdocumentElement()->Gettext()), "\r\nfirst line\r\nsecond line\r\n");
}

TEST(DocumentTest, LoadsTextWhoseDeclarationNamesUtf16) {
    // Transformations answer text with this declaration, and callers load it again.
    IXMLDOMDocument2Ptr document =
        load(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>\u65e5\U0001F600</r>");
    const _bstr_t text = document->GetdocumentElement()->Gettext();
    ASSERT_EQ(text.length(), 3u);  // a surrogate pair for the character beyond the BMP
    EXPECT_EQ(std::u16string(static_cast<const OLECHAR*>(text)), u"\u65e5\U0001F600");
}

TEST(DocumentTest, LoadedTextKeepsEveryCharacterWidthAndReplacesUnpairedSurrogates) {
    // Long ASCII runs around each character, so that bulk-copied runs meet single ones.
    const std::u16string run = u"abcdefghijklmnopq";
    struct Case {
        std::u16string text;
        std::u16string expected;
    };
    // The valid characters sit at the edges of the UTF-8 lengths: U+07FF is the last with two
    // bytes, U+0800 the first with three, and U+1F600 needs four. The broken ones are built from
    // single char16_t units because a string literal can't spell a lone surrogate.
    const Case cases[] = {
        {u"\u00e9", u"\u00e9"},
        {u"\u07ff\u0800", u"\u07ff\u0800"},
        {u"\uffee", u"\uffee"},
        {u"\U0001F600\U0010FFFD", u"\U0001F600\U0010FFFD"},
        {std::u16string{char16_t{0xD83D}, u'x'}, u"\uFFFDx"},                   // high alone
        {std::u16string{u'x', char16_t{0xDE00}}, u"x\uFFFD"},                   // low alone
        {std::u16string(1, char16_t{0xD83D}), u"\uFFFD"},                       // high at the end
        {std::u16string{char16_t{0xDE00}, char16_t{0xD83D}}, u"\uFFFD\uFFFD"},  // reversed
    };
    for (const Case& c : cases) {
        // The same value goes into an attribute and into element text and is read back three ways.
        // Each unpaired unit becomes one U+FFFD, so the reversed pair gives two.
        const std::u16string value = run + c.text + run;
        IXMLDOMDocument2Ptr document = load((u"<r a='" + value + u"'>" + value + u"</r>").c_str());
        IXMLDOMElementPtr root = document->GetdocumentElement();
        const std::u16string expected = run + c.expected + run;
        EXPECT_EQ(std::u16string(static_cast<const OLECHAR*>(root->Gettext())), expected);
        EXPECT_EQ(std::u16string(static_cast<const OLECHAR*>(_bstr_t(root->getAttribute(u"a")))),
                  expected);
        EXPECT_EQ(std::u16string(static_cast<const OLECHAR*>(root->Getxml())),
                  u"<r a=\"" + expected + u"\">" + expected + u"</r>");
    }
}

TEST(DocumentTest, TextThatIsNotWellFormedFailsWithReasonAndEmptiesTheDocument) {
    struct Case {
        const char16_t* text;
        long line;
    };
    const Case cases[] = {
        {u"<a><b></a>", 1},       {u"", 0},       {u"<a>\n<b>\n</a>", 3},
        {u"<a x='1' x='2'/>", 1}, {u"<p:a/>", 1},  // an undeclared prefix
        {u"<a/><b/>", 1},
    };
    for (const Case& c : cases) {
        // Starts with a valid document, so that the missing root element below proves the failed
        // load removed the old content.
        IXMLDOMDocument2Ptr document = load(u"<before/>");
        EXPECT_EQ(document->loadXML(c.text), VARIANT_FALSE) << u8(c.text);
        IXMLDOMParseErrorPtr error = document->GetparseError();
        EXPECT_NE(error->GeterrorCode(), 0) << u8(c.text);
        EXPECT_FALSE(u8(error->Getreason()).empty()) << u8(c.text);
        if (c.line > 0) {
            EXPECT_EQ(error->Getline(), c.line) << u8(c.text);
        }
        EXPECT_FALSE(document->GetdocumentElement()) << u8(c.text);
    }
    IXMLDOMDocument2Ptr document = load(u"<a/>");
    EXPECT_EQ(document->GetparseError()->GeterrorCode(), 0);
}

TEST(DocumentTest, FirstErrorOfTheTextIsTheReason) {
    IXMLDOMDocument2Ptr document = CreateDOMDocument();
    // The text has two errors: </a> closes the open <b>, and <a> is then left open at the end. The
    // first must be the one reported.
    document->loadXML(u"<a>\n  <b></a>");
    IXMLDOMParseErrorPtr error = document->GetparseError();
    EXPECT_NE(u8(error->Getreason()).find("mismatch"), std::string::npos) << u8(error->Getreason());
    EXPECT_EQ(error->Getline(), 2);
    // The source text is the failing line alone, with its indentation.
    EXPECT_EQ(u8(error->GetsrcText()), "  <b></a>");
}

// The parser reads a little past the text; an error at the text's very end is still reported
// where the text ends.
TEST(DocumentTest, ErrorAtTheEndOfTheTextIsReportedWhereTheTextEnds) {
    struct Case {
        const char16_t* text;
        long line;
        long linepos;
        const char* source;
    };
    // Positions count from 1 and point just past the last character: "  <b>" has 5 characters, so
    // the error is at 6, and the two 6-character lines give 7.
    const Case cases[] = {
        {u"<a>\n  <b>", 2, 6, "  <b>"},
        {u"<a></a", 1, 7, "<a></a"},
        {u"<a/>\n<!-- c", 2, 7, "<!-- c"},
    };
    for (const Case& c : cases) {
        IXMLDOMDocument2Ptr document = CreateDOMDocument();
        EXPECT_EQ(document->loadXML(c.text), VARIANT_FALSE) << u8(c.text);
        IXMLDOMParseErrorPtr error = document->GetparseError();
        EXPECT_EQ(error->Getline(), c.line) << u8(c.text);
        EXPECT_EQ(error->Getlinepos(), c.linepos) << u8(c.text);
        EXPECT_EQ(u8(error->GetsrcText()), c.source) << u8(c.text);
    }
    // Blanks after the document element are no part of it.
    IXMLDOMDocument2Ptr document = load(u"<a>x</a>  \n ");
    EXPECT_EQ(u8(document->Getxml()), "<a>x</a>\r\n");
}

TEST(DocumentTest, WhiteSpaceBetweenElementsIsDroppedUnlessPreserved) {
    const char16_t* text = u"<r>\n  <a>  padded  </a>\n  <b> </b>\n  <c>x <i>y</i> z</c>\n</r>";
    IXMLDOMDocument2Ptr document = load(text);
    IXMLDOMElementPtr root = document->GetdocumentElement();
    // The three elements alone; the line breaks and indentation between them made no nodes.
    EXPECT_EQ(root->GetchildNodes()->Getlength(), 3);
    // Texts are exact: neither trimmed nor collapsed.
    EXPECT_EQ(u8(root->selectSingleNode(u"a")->Gettext()), "  padded  ");
    // A blank that is an element's whole content is kept, unlike one between elements.
    EXPECT_EQ(u8(root->selectSingleNode(u"b")->Gettext()), " ");
    EXPECT_EQ(u8(root->selectSingleNode(u"c")->Gettext()), "x y z");

    IXMLDOMDocument2Ptr preserving = CreateDOMDocument();
    preserving->PutpreserveWhiteSpace(VARIANT_TRUE);
    ASSERT_EQ(preserving->loadXML(text), VARIANT_TRUE);
    // The same text now gives 3 elements and 4 blank texts: one before each element and one after
    // the last.
    EXPECT_EQ(preserving->GetdocumentElement()->GetchildNodes()->Getlength(), 7);
}

class ExternalEntityTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side from sharing a file.
        m_path = ::testing::TempDir() + "lxmsxml_secret_" + std::to_string(::getpid()) + ".txt";
        // The unnamed stream is closed at the end of this statement, so the content is on disk
        // before a test body runs.
        std::ofstream(m_path) << "SECRET-CONTENT";
    }
    void TearDown() override { std::remove(m_path.c_str()); }
    std::string m_path;
};

TEST_F(ExternalEntityTest, ExternalEntitiesAndDtdsAreNeverLoaded) {
    // These cover a general entity by URL and by plain path, a parameter entity, and an external
    // subset from a file and over HTTP.
    const std::string texts[] = {
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + m_path + "\">]><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"" + m_path + "\">]><r a='1'>&x;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://" + m_path + "\"> %p;]><r/>",
        "<!DOCTYPE r SYSTEM \"file://" + m_path + "\"><r/>",
        "<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/r.dtd\"><r/>",
    };
    for (const std::string& text : texts) {
        IXMLDOMDocument2Ptr refusing = CreateDOMDocument();
        // By default the declaration alone fails the load; the second half allows it in order to
        // reach the entity handling itself.
        EXPECT_EQ(refusing->loadXML(_bstr_t(text.c_str())), VARIANT_FALSE) << text;

        IXMLDOMDocument2Ptr document = CreateDOMDocument();
        document->setProperty(u"ProhibitDTD", _variant_t(false));
        // The load must succeed here: after a failed one the document would be empty, and the
        // missing marker would prove nothing.
        ASSERT_EQ(document->loadXML(_bstr_t(text.c_str())), VARIANT_TRUE)
            << text << ": " << u8(document->GetparseError()->Getreason());
        EXPECT_EQ(u8(document->Getxml()).find("SECRET"), std::string::npos) << text;
        EXPECT_EQ(u8(document->GetdocumentElement()->Gettext()), "") << text;
    }
}

TEST(DocumentTest, DocumentTypeDeclarationFailsTheLoadUnlessAllowed) {
    const std::string big(100000, 'x');
    std::string flood = "<!DOCTYPE r [<!ENTITY e \"" + big + "\">]><r>";
    // About 106 KB of input asks for 2000 * 100000 = 200 million characters.
    for (int i = 0; i < 2000; ++i)
        flood += "&e;";
    flood += "</r>";
    std::string laughs = "<!DOCTYPE r [<!ENTITY a0 \"ha\">";
    // Each level refers ten times to the one below, so a10 stands for 10^10 copies of "ha".
    for (int level = 1; level <= 10; ++level) {
        laughs += "<!ENTITY a" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            laughs += "&a" + std::to_string(level - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><r>&a10;</r>";
    // Declares no entities at all, which shows that the declaration itself is refused and not just
    // costly content.
    std::string plain = "<?xml version=\"1.0\"?>\n<!DOCTYPE r>\n<r/>";

    for (const std::string* text : {&flood, &laughs, &plain}) {
        IXMLDOMDocument2Ptr document = CreateDOMDocument();
        EXPECT_EQ(document->getProperty(u"ProhibitDTD").boolVal, VARIANT_TRUE);
        EXPECT_EQ(document->loadXML(_bstr_t(text->c_str())), VARIANT_FALSE);
        IXMLDOMParseErrorPtr error = document->GetparseError();
        EXPECT_NE(u8(error->Getreason()).find("document type declaration"), std::string::npos)
            << u8(error->Getreason());
        EXPECT_EQ(error->Getline(), text == &plain ? 2 : 1);
        EXPECT_FALSE(document->GetdocumentElement());
    }

    // Allowed, the entities are replaced while parsing, and libxml2's limits stop the floods.
    IXMLDOMDocument2Ptr allowing = CreateDOMDocument();
    allowing->setProperty(u"ProhibitDTD", _variant_t(false));
    EXPECT_EQ(allowing->getProperty(u"ProhibitDTD").boolVal, VARIANT_FALSE);
    // One document is reused for both floods and for the valid text after them, so a failed load
    // must not spoil the next.
    for (const std::string* text : {&flood, &laughs}) {
        EXPECT_EQ(allowing->loadXML(_bstr_t(text->c_str())), VARIANT_FALSE);
        EXPECT_NE(u8(allowing->GetparseError()->Getreason()), "");
    }
    ASSERT_EQ(
        allowing->loadXML(u"<!DOCTYPE r [<!ENTITY nbsp '&#160;'>]><r a='&nbsp;'>1&nbsp;2</r>"),
        VARIANT_TRUE);
    // The literal is split because a hex escape takes every hex digit that follows: written
    // together, \xA0 and 2 would be read as \xA02.
    EXPECT_EQ(u8(allowing->GetdocumentElement()->Gettext()),
              "1\xC2\xA0"
              "2");
    // Entities are replaced in attribute values as well as in element text.
    EXPECT_EQ(u8(_bstr_t(allowing->GetdocumentElement()->getAttribute(u"a"))), "\xC2\xA0");
    // A copy keeps the setting.
    IXMLDOMDocument2Ptr copy = allowing->cloneNode(VARIANT_FALSE);
    EXPECT_EQ(copy->getProperty(u"ProhibitDTD").boolVal, VARIANT_FALSE);
}

TEST(DocumentTest, PropertiesOfTheDocument) {
    IXMLDOMDocument2Ptr document = CreateDOMDocument();
    EXPECT_EQ(document->Getasync(), VARIANT_TRUE);
    document->Putasync(VARIANT_FALSE);
    EXPECT_EQ(document->Getasync(), VARIANT_FALSE);

    document->setProperty(u"SelectionLanguage", _variant_t(u"XPath"));
    document->setProperty(u"SelectionNamespaces", _variant_t(dom_test::kXslNamespaces));
    EXPECT_EQ(u8(_bstr_t(document->getProperty(u"SelectionNamespaces"))),
              u8(dom_test::kXslNamespaces));
    // The bindings survive loading other text.
    document->loadXML(u"<xsl:stylesheet xmlns:xsl='http://www.w3.org/1999/XSL/Transform'/>");
    // The prefix in the query is resolved through the property set above, which replacing the
    // content did not clear.
    EXPECT_TRUE(document->selectSingleNode(u"xsl:stylesheet"));

    using dom_test::error_of;
    // An unknown name gives E_INVALIDARG for reading and writing alike; a known name with an
    // unacceptable value gives E_FAIL.
    EXPECT_EQ(error_of([&] { document->setProperty(u"NoSuchProperty", _variant_t(1L)); }),
              E_INVALIDARG);
    EXPECT_EQ(error_of([&] { document->getProperty(u"NoSuchProperty"); }), E_INVALIDARG);
    EXPECT_EQ(
        error_of([&] { document->setProperty(u"SelectionLanguage", _variant_t(u"XSLPattern")); }),
        E_FAIL);
    // In turn: no xmlns, a value without quotes, a missing closing quote, and a colon with no
    // prefix after it.
    for (const char16_t* bad : {u"xsl='u'", u"xmlns:xsl=u", u"xmlns:xsl='u", u"xmlns:='u'"}) {
        EXPECT_EQ(error_of([&] { document->setProperty(u"SelectionNamespaces", _variant_t(bad)); }),
                  E_FAIL)
            << u8(bad);
    }
}
