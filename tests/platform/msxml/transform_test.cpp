// transformNode: output methods, compiled stylesheets that follow their document, failures,
// and what a stylesheet may not reach.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "dom_test_support.h"

using namespace MSXML2;
using dom_test::description_of;
using dom_test::error_of;
using dom_test::load;
using dom_test::u8;

namespace {

std::u16string stylesheet(const std::u16string& body) {
    return u"<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'"
           u" xmlns:exsl='http://exslt.org/common' xmlns:msxsl='urn:schemas-microsoft-com:xslt'"
           u" exclude-result-prefixes='exsl msxsl'>" +
           body + u"</xsl:stylesheet>";
}

// The temporary string lives until the end of the full expression, so its pointer stays valid
// while load parses it.
IXMLDOMDocument2Ptr load_stylesheet(const std::u16string& body) {
    return load(stylesheet(body).c_str());
}

// The ampersand shows whether an output method escapes, and the accented letter whether characters
// beyond ASCII survive: U+00E9 becomes the bytes C3 A9 in the expected UTF-8 texts.
const char16_t* kEntry = u"<entry><term>Fish &amp; Chips</term><term>caf\u00e9</term></entry>";

}  // namespace

// Runs one entry through a table of stylesheets. Results are compared as UTF-8, although the
// declaration in them may say UTF-16: u8 converts the returned string and leaves its text alone.
TEST(TransformTest, WritesTheResultAsTheOutputMethodAsks) {
    IXMLDOMDocument2Ptr entry = load(kEntry);
    // The cases differ in what decides the form of the result. Text drops the b tags and does not
    // escape, html writes br without a slash, and a result whose root is html gets the html form
    // with no xsl:output at all. An empty result has no XML declaration either.
    const struct {
        const char16_t* body;
        const char* expected;
    } cases[] = {
        {u"<xsl:output method='text'/><xsl:template match='/'>"
         u"<xsl:value-of select='//term[1]'/>|<b><xsl:value-of select='//term[2]'/></b>"
         u"</xsl:template>",
         "Fish & Chips|caf\xC3\xA9"},
        {u"<xsl:template match='/'><t a='{//term[2]}'><xsl:value-of select='//term[1]'/></t>"
         u"</xsl:template>",
         "<?xml version=\"1.0\" encoding=\"UTF-16\"?><t a=\"caf\xC3\xA9\">Fish &amp; Chips</t>"},
        {u"<xsl:output method='xml' encoding='UTF-8' omit-xml-declaration='yes'/>"
         u"<xsl:template match='/'><t/><u/></xsl:template>",
         "<t/><u/>"},
        {u"<xsl:output method='xml'/><xsl:template match='/'>"
         u"<xsl:value-of select='//term[1]'/></xsl:template>",
         "<?xml version=\"1.0\" encoding=\"UTF-16\"?>Fish &amp; Chips"},
        {u"<xsl:output method='html'/><xsl:template match='/'>"
         u"<p><xsl:value-of select='//term[1]'/><br/>caf\u00e9</p></xsl:template>",
         "<p>Fish &amp; Chips<br>caf\xC3\xA9</p>"},
        {u"<xsl:template match='/'><html><head/><body><xsl:value-of select='//term[1]'/></body>"
         u"</html></xsl:template>",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-16\">"
         "</head><body>Fish &amp; Chips</body></html>"},
        {u"<xsl:template match='/'/>", ""},
        {u"<xsl:template match='/'><r><xsl:copy-of select='msxsl:node-set(//term)[2]'/></r>"
         u"</xsl:template>",
         "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r><term>caf\xC3\xA9</term></r>"},
    };
    for (const auto& c : cases) {
        // Compiled anew for each case, while the entry is shared, so a transformation that altered
        // its source would show in the cases after it.
        IXMLDOMDocument2Ptr sheet = load_stylesheet(c.body);
        EXPECT_EQ(u8(entry->transformNode(sheet->GetdocumentElement())), c.expected) << u8(c.body);
    }
}

// Edits a stylesheet between transformations in three ways: a node is added, an attribute is
// changed, and the whole text is replaced. After each edit the next result must follow the
// document as it now stands, not a form compiled earlier.
TEST(TransformTest, ChangedStylesheetIsCompiledAgain) {
    IXMLDOMDocument2Ptr entry = load(kEntry);
    // Template T starts out empty, so the brackets have nothing between them until the test gives
    // it content.
    IXMLDOMDocument2Ptr sheet = load_stylesheet(
        u"<xsl:output method='text'/><xsl:template match='/'>[<xsl:call-template name='T'/>]"
        u"</xsl:template><xsl:template name='T'/>");
    IXMLDOMElementPtr root = sheet->GetdocumentElement();
    EXPECT_EQ(u8(entry->transformNode(root)), "[]");
    // The document and its root element are both accepted as the stylesheet and must give the same
    // result.
    EXPECT_EQ(u8(entry->transformNode(sheet)), "[]");

    // Needed for the xsl prefix in the query below; the declaration inside the stylesheet text is
    // not what the query is given.
    sheet->setProperty(u"SelectionNamespaces", _variant_t(dom_test::kXslNamespaces));
    IXMLDOMNodePtr tmpl = root->selectSingleNode(u"xsl:template[@name='T']");
    // No namespace is passed, just the prefixed name. The "[x]" below shows that the appended
    // element still acts as an XSLT instruction.
    IXMLDOMElementPtr value = sheet->createElement(u"xsl:value-of");
    value->setAttribute(u"select", _variant_t(u"string('x')"));
    tmpl->appendChild(value);
    EXPECT_EQ(u8(entry->transformNode(root)), "[x]");
    // No node comes or goes here, so a check that watched just the shape of the tree would miss
    // this change.
    value->setAttribute(u"select", _variant_t(u"string('y')"));
    EXPECT_EQ(u8(entry->transformNode(root)), "[y]");
    // Replaces the tree, while root still refers to the element of the old one. That is why the
    // root is fetched again for the next transformation.
    sheet->loadXML(stylesheet(u"<xsl:output method='text'/><xsl:template match='/'>new"
                              u"</xsl:template>")
                       .c_str());
    EXPECT_EQ(u8(entry->transformNode(sheet->GetdocumentElement())), "new");
}

// Checks both sides of working on a copy: whitespace stripping must not reach the caller's
// document, and an element below the root must be transformed as if it were a root.
TEST(TransformTest, TransformsAnElementAndLeavesTheSourceAsItWas) {
    IXMLDOMDocument2Ptr entry = load(u"<r>\n <a> x </a> <a>y</a>\n</r>");
    // The property acts when text is parsed, so the document is loaded again after setting it. The
    // first load, under the default, does not keep the whitespace-only nodes that this test needs.
    entry->PutpreserveWhiteSpace(VARIANT_TRUE);
    entry->loadXML(u"<r>\n <a> x </a> <a>y</a>\n</r>");
    // Held across the transformation, to show that the node itself stays usable and not merely
    // that an equal one exists later.
    IXMLDOMNodePtr space = entry->GetdocumentElement()->GetfirstChild();
    IXMLDOMDocument2Ptr sheet = load_stylesheet(
        u"<xsl:strip-space elements='*'/><xsl:output method='text'/>"
        u"<xsl:template match='/'><xsl:value-of select='count(/*/node())'/></xsl:template>");
    // The r element has five children: whitespace, a, whitespace, a, whitespace. Stripping removes
    // the three whitespace nodes, so the stylesheet counts 2, while the document must still count
    // 5.
    EXPECT_EQ(u8(entry->transformNode(sheet)), "2");
    // xsl:strip-space worked on a copy: the document and its held text node are unchanged.
    EXPECT_EQ(entry->GetdocumentElement()->GetchildNodes()->Getlength(), 5);
    EXPECT_EQ(u8(space->Gettext()), "\n ");
    // An element is transformed as the root of a document of its own.
    IXMLDOMNodePtr second = entry->selectSingleNode(u"r/a[2]");
    IXMLDOMDocument2Ptr names = load_stylesheet(
        u"<xsl:output method='text'/><xsl:template match='/*'><xsl:value-of select='.'/>"
        u"</xsl:template>");
    EXPECT_EQ(u8(second->transformNode(names)), "y");
}

// A sorted transformation followed by a move must not leave stale ordering behind: a later union
// query has to return its nodes in the order they now have.
TEST(TransformTest, DocumentOrderHoldsAfterATransformAndAnEdit) {
    IXMLDOMDocument2Ptr entry = load(u"<r><x>1</x><x>2</x><x>3</x></r>");
    IXMLDOMDocument2Ptr sheet = load_stylesheet(
        u"<xsl:output method='text'/><xsl:template match='/'>"
        u"<xsl:for-each select='//x'><xsl:sort select='.' order='descending'/>"
        u"<xsl:value-of select='.'/></xsl:for-each></xsl:template>");
    EXPECT_EQ(u8(entry->transformNode(sheet)), "321");
    IXMLDOMElementPtr root = entry->GetdocumentElement();
    // Appending a node that is already in the tree moves it, so the x elements now read 2, 3, 1.
    root->appendChild(root->GetfirstChild());
    // The union is sorted by document order, not by the order of its operands: r comes first, then
    // 2, 3 and 1. Hence item 1 is "2" and item 3 is "1".
    IXMLDOMNodeListPtr xs = entry->selectNodes(u"//x | //r");
    // An ASSERT, so that a wrong length ends the test before the items are read by index.
    ASSERT_EQ(xs->Getlength(), 4);
    EXPECT_EQ(u8(xs->Getitem(1)->Gettext()), "2");
    EXPECT_EQ(u8(xs->Getitem(3)->Gettext()), "1");
}

// Transformation contexts are kept and reused from one transformation to the next: what one
// transformation leaves must not show in another's result.
TEST(TransformTest, ManyTransformationsGiveOnTheLastEntryWhatTheyGaveOnTheFirst) {
    // Each stylesheet leans on a different kind of state that a transformation builds up:
    // variables, loaded documents, keys, generated ids and numbering.
    const char16_t* sheets[] = {
        // Global variables and parameters, one of them a tree fragment, and adjacent text.
        u"<xsl:output method='text'/><xsl:param name='p' select='//t'/>"
        u"<xsl:variable name='v'><x><xsl:value-of select='//t'/></x></xsl:variable>"
        u"<xsl:template match='/'><xsl:value-of select='$p'/>-<xsl:value-of select='$p'/>"
        u"<xsl:text>|</xsl:text><xsl:value-of select='msxsl:node-set($v)/x'/></xsl:template>",
        // The stylesheet itself through document('').
        u"<xsl:output method='text'/><xsl:template match='/'>"
        u"<xsl:value-of select='count(document(\"\")//xsl:template)'/>:<xsl:value-of select='//t'/>"
        u"</xsl:template>",
        // Keys, built per source document.
        u"<xsl:output method='text'/><xsl:key name='k' match='t' use='.'/>"
        u"<xsl:template match='/'><xsl:value-of select='count(key(\"k\", //t))'/>"
        u"<xsl:value-of select='key(\"k\", \"e1\")'/></xsl:template>",
        // generate-id, numbered per transformation.
        u"<xsl:output method='text'/><xsl:template match='/'>"
        u"<xsl:value-of select='generate-id(//t)'/>/<xsl:value-of select='generate-id(/*)'/>"
        u"<xsl:value-of select='//t'/></xsl:template>",
        // Markup, modes and numbering.
        u"<xsl:template match='/'><r><xsl:apply-templates select='//t' mode='m'/></r>"
        u"</xsl:template><xsl:template match='t' mode='m'><n><xsl:number/>"
        u"<xsl:value-of select='.'/></n>tail</xsl:template>",
    };
    // The text depends on the last digit of i, so entry(12) equals entry(2). Results for the same
    // digit must therefore be identical however many transformations lie between them.
    auto entry = [](int i) {
        const std::u16string text =
            u"<e><t>e" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u"</t></e>";
        return load(text.c_str());
    };
    IXMLDOMDocument2Ptr failing = load_stylesheet(
        u"<xsl:template match='/'><xsl:message terminate='yes'>no</xsl:message></xsl:template>");
    for (const char16_t* body : sheets) {
        IXMLDOMDocument2Ptr sheet = load_stylesheet(body);
        IXMLDOMDocument2Ptr first = entry(1);
        // The first two results serve as the reference. With the key stylesheet, entry 1 gives
        // "1e1" and entry 2 gives "1", because the key e1 exists in the first alone.
        const std::string expected = u8(first->transformNode(sheet));
        const std::string other = u8(entry(2)->transformNode(sheet));
        // If the two references were equal, a result left over from another entry could pass
        // unnoticed, so the loop would prove nothing.
        ASSERT_NE(expected, other) << u8(body);
        for (int i = 0; i < 1500; ++i) {
            IXMLDOMDocument2Ptr e = entry(i);
            const std::string result = u8(e->transformNode(sheet));
            // Compares every tenth result, 150 of the 1500: i = 2, 12, up to 1492. The
            // transformations in between use other texts, except that the digit 1 also returns.
            if (i % 10 == 2) {
                ASSERT_EQ(result, other) << u8(body) << " at " << i;
            }
            if (i == 700) {
                // A failure in the middle of the run: the context it used must not spoil what
                // follows, and the next comparison comes at i = 702.
                EXPECT_NE(error_of([&] { e->transformNode(failing); }), S_OK);
            }
        }
        // Tried with the document kept since the start and then with a fresh one of the same text.
        // The generated ids are part of the result, so their numbering must also come out as it
        // did at first.
        EXPECT_EQ(u8(first->transformNode(sheet)), expected) << u8(body);
        EXPECT_EQ(u8(entry(1)->transformNode(sheet)), expected) << u8(body);
    }
}

// Some of these stylesheets are rejected when compiled and others fail while running. The caller
// sees E_FAIL and a description in both situations.
TEST(TransformTest, BadStylesheetsAndFailingTransformsRaise) {
    IXMLDOMDocument2Ptr entry = load(kEntry);
    const struct {
        const char* what;
        std::u16string text;
    } cases[] = {
        {"not a stylesheet", u"<html/>"},
        {"template without match or name", stylesheet(u"<xsl:template/>")},
        {"bad pattern", stylesheet(u"<xsl:template match='/['/>")},
        {"bad expression",
         stylesheet(
             u"<xsl:template match='/'><xsl:value-of select=\"string('a'b')\"/></xsl:template>")},
        {"missing template",
         stylesheet(u"<xsl:template match='/'><xsl:call-template name='none'/></xsl:template>")},
        {"terminating message", stylesheet(u"<xsl:template match='/'><xsl:message "
                                           u"terminate='yes'>stop</xsl:message></xsl:template>")},
    };
    for (const auto& c : cases) {
        IXMLDOMDocument2Ptr sheet = CreateDOMDocument();
        // The cases must be well-formed XML, so that the error comes from the transformation. A
        // text that does not load is reported and skipped instead of being mistaken for a passing
        // case.
        if (sheet->loadXML(c.text.c_str()) == VARIANT_FALSE) {
            ADD_FAILURE() << c.what << " does not load";
            continue;
        }
        EXPECT_EQ(error_of([&] { entry->transformNode(sheet); }), E_FAIL) << c.what;
        // Transforms a second time, so this also shows that a stylesheet that failed once fails
        // again with a message.
        EXPECT_NE(description_of([&] { entry->transformNode(sheet); }), "") << c.what;
    }
    // A stylesheet text that did not parse leaves no element to transform with.
    IXMLDOMDocument2Ptr broken = CreateDOMDocument();
    EXPECT_EQ(broken->loadXML(u"<xsl:stylesheet"), VARIANT_FALSE);
    // After the failed load the document has no root, so a null element is handed over. The result
    // is E_POINTER, distinct from the E_FAIL of a stylesheet that is present but wrong.
    EXPECT_EQ(error_of([&] { entry->transformNode(broken->GetdocumentElement()); }), E_POINTER);
}

// Assigning a stylesheet to the template compiles it at once, which reports errors without any
// source document. Faults that depend on running the stylesheet are not found this way.
TEST(TransformTest, TemplateCompilesAStylesheetWithoutTransformingAnything) {
    const struct {
        const char* what;
        std::u16string text;
        // True for the terminating message: its stylesheet is valid, and it stops when the
        // template is executed.
        bool compiles;
    } cases[] = {
        {"not a stylesheet", u"<html/>", false},
        {"bad pattern", stylesheet(u"<xsl:template match='/['/>"), false},
        {"bad expression",
         stylesheet(
             u"<xsl:template match='/'><xsl:value-of select=\"string('a'b')\"/></xsl:template>"),
         false},
        // Fails only when it runs.
        {"terminating message",
         stylesheet(u"<xsl:template match='/'><xsl:message terminate='yes'>stop</xsl:message>"
                    u"</xsl:template>"),
         true},
    };
    for (const auto& c : cases) {
        IXMLDOMDocument2Ptr sheet = load(c.text.c_str());
        IXSLTemplatePtr compiled = CreateXSLTemplate();
        // S_OK stands for an assignment that raised nothing, so a single variable serves both
        // outcomes.
        const HRESULT hr =
            error_of([&] { compiled->PutRefstylesheet(sheet->GetdocumentElement()); });
        if (c.compiles) {
            EXPECT_EQ(hr, S_OK) << c.what;
            EXPECT_TRUE(compiled->Getstylesheet()) << c.what;
        } else {
            EXPECT_EQ(hr, E_FAIL) << c.what;
            // The same assignment is repeated to get the text, since each helper reports one side
            // of the error. Just the common opening is compared, because the rest differs by case.
            const std::string description =
                description_of([&] { compiled->PutRefstylesheet(sheet->GetdocumentElement()); });
            EXPECT_TRUE(description.starts_with("The stylesheet is not valid")) << description;
        }
    }
    // The compiled form is the one the transformation uses.
    IXMLDOMDocument2Ptr sheet = load_stylesheet(
        u"<xsl:output method='text'/><xsl:template match='/'><xsl:value-of select='count(//term)'/>"
        u"</xsl:template>");
    // The template object is a temporary and is gone after this statement, yet the stylesheet
    // element must still transform. The entry has two term elements, hence "2".
    CreateXSLTemplate()->PutRefstylesheet(sheet->GetdocumentElement());
    EXPECT_EQ(u8(load(kEntry)->transformNode(sheet->GetdocumentElement())), "2");
}

// Gives each test a file with known content and a set of paths that do not exist yet. Tests can
// then tell a refused read by its error code and a refused write by the path still being absent.
class StylesheetSecurityTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. This is just a
        // name: the directory is not created here.
        m_dir = ::testing::TempDir() + "lxmsxml_xslt_" + std::to_string(::getpid());
        // The suffix is appended without a slash, so the file lies beside m_dir and not inside it,
        // and m_dir itself stays absent.
        m_secret = m_dir + "_secret.xml";
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before a test body runs.
        std::ofstream(m_secret) << "<secret>SECRET-CONTENT</secret>";
    }
    // Results are ignored because most of these paths should not exist. The file inside m_dir goes
    // before the directory, as rmdir removes empty directories only.
    void TearDown() override {
        std::remove(m_secret.c_str());
        std::remove((m_dir + "/out.xml").c_str());
        ::rmdir(m_dir.c_str());
        std::remove((m_dir + "_out.xml").c_str());
    }
    static bool exists(const std::string& path) {
        // The struct keyword is needed because a function of the same name hides the type.
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0;
    }
    std::u16string text(const std::string& utf8) { return lxcom::to_utf16(utf8); }

    std::string m_dir;
    std::string m_secret;
};

// Covers a write, a network address, local files named with and without a scheme, and the two ways
// of pulling in another stylesheet. Import and include are resolved during compilation and
// document() while running, but all must end in E_ACCESSDENIED.
TEST_F(StylesheetSecurityTest, WritesNetworkAndOtherFilesAreRefused) {
    IXMLDOMDocument2Ptr entry = load(kEntry);
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"xsl:document", "<xsl:template match='/'><xsl:document href='" + m_dir +
                             "_out.xml'><x/></xsl:document></xsl:template>"},
        {"network read",
         "<xsl:template match='/'><xsl:copy-of select=\"document('http://127.0.0.1:9/x.xml')\"/>"
         "</xsl:template>"},
        {"file read", "<xsl:template match='/'><xsl:copy-of select=\"document('file://" + m_secret +
                          "')\"/></xsl:template>"},
        {"relative file read", "<xsl:template match='/'><xsl:copy-of select=\"document('" +
                                   m_secret + "')\"/></xsl:template>"},
        {"import", "<xsl:import href='file://" + m_secret + "'/><xsl:template match='/'/>"},
        {"include", "<xsl:include href='" + m_secret + "'/><xsl:template match='/'/>"},
    };
    for (const auto& c : cases) {
        IXMLDOMDocument2Ptr sheet = load(stylesheet(text(c.body)).c_str());
        EXPECT_EQ(error_of([&] { entry->transformNode(sheet); }), E_ACCESSDENIED) << c.what;
    }
    // The error code alone would not show that nothing was written first, so the target is looked
    // up as well.
    EXPECT_FALSE(exists(m_dir + "_out.xml"));
    // EXSLT's extension elements are not available, so exsl:document writes nothing either.
    IXMLDOMDocument2Ptr sheet =
        load(stylesheet(text("<xsl:template match='/'><exsl:document href='" + m_dir +
                             "/out.xml' extension-element-prefixes='exsl'/></xsl:template>"))
                 .c_str());
    // The outcome of the call is deliberately not judged: whether it raises or not, what counts is
    // that nothing appears on disk.
    error_of([&] { entry->transformNode(sheet); });
    // The output path lies inside m_dir, which does not exist beforehand. Writing it would require
    // creating the directory, so its absence covers both.
    EXPECT_FALSE(exists(m_dir));
}

// The entry contains no xsl:template, so a count of 1 can come from nowhere but the stylesheet,
// which has exactly one.
TEST_F(StylesheetSecurityTest, DocumentOfTheEmptyUrlIsTheStylesheetItself) {
    IXMLDOMDocument2Ptr entry = load(kEntry);
    IXMLDOMDocument2Ptr sheet = load_stylesheet(
        u"<xsl:output method='text'/><xsl:template match='/'>"
        u"<xsl:value-of select=\"count(document('')//xsl:template)\"/></xsl:template>");
    EXPECT_EQ(u8(entry->transformNode(sheet)), "1");
}

TEST(TransformTest, ErrorsSayWhereAndWhyAndTheLibrariesPrintNothing) {
    IXMLDOMDocument2Ptr entry = load(kEntry);
    // 1 << 20 is 1,048,576 characters, far beyond the 1000 that the description may reach.
    const std::u16string huge(1 << 20, u'v');
    const struct {
        std::u16string sheet;
        std::string expected;  // the whole description, or its start when it ends in "..."
    } cases[] = {
        {stylesheet(u"\n\n<xsl:template match='/'><xsl:value-of select=\"string('a'b')\"/>"
                    u"</xsl:template>"),
         "The stylesheet is not valid: line 3: xsl:value-of: could not compile select "
         "expression 'string('a'b')' (Invalid expression)"},
        {stylesheet(u"\n<xsl:template match='/['/>"),
         "The stylesheet is not valid: line 2: failed to compile '/[' (Name expected)"},
        {stylesheet(u"\n<xsl:template match='/'><xsl:call-template name='none'/></xsl:template>"),
         "The transformation failed: line 2: The called template 'none' was not found."},
        {stylesheet(u"<xsl:template match='/' name='r'><xsl:call-template name='r'/>"
                    u"</xsl:template>"),
         "The transformation failed: line 1: A potential infinite template recursion was "
         "detected."},
        {stylesheet(u"<xsl:template match='/'><xsl:message terminate='yes'>" + huge +
                    u"</xsl:message></xsl:template>"),
         "The transformation failed: vvvv..."},
    };
    // Capturing begins before the first stylesheet is loaded and ends at the last line, so the
    // output of loading, compiling, running and the XPath query is all included.
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        IXMLDOMDocument2Ptr sheet = load(c.sheet.c_str());
        const std::string description = description_of([&] { entry->transformNode(sheet); });
        if (c.expected.ends_with("...")) {
            // Cuts the three dots off the expected text and compares the rest as a prefix. For the
            // huge message this asks for "vvvv" after the colon, and the next check limits the
            // length.
            EXPECT_TRUE(description.starts_with(c.expected.substr(0, c.expected.size() - 3)));
            EXPECT_LT(description.size(), 1000u);
        } else {
            EXPECT_EQ(description, c.expected);
        }
    }
    // An XPath error raised outside any stylesheet carries the query text and the reason too, and
    // it falls under the same capture.
    EXPECT_EQ(description_of([&] { entry->selectNodes(u"foo(1)"); }),
              "The XPath expression 'foo(1)' failed: function foo not found; Unregistered "
              "function");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
