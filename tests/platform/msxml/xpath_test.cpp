// XPath selection with the documents' namespace bindings.
#include "dom_test_support.h"

using namespace MSXML2;
using dom_test::error_of;
using dom_test::load;
using dom_test::u8;

namespace {

// Joins the texts of a list with commas, so that one comparison checks both the members and their
// order. It reads by index instead of nextNode, and an empty list gives an empty string.
std::string texts(const IXMLDOMNodeListPtr& list) {
    std::string joined;
    for (long i = 0; i < list->Getlength(); ++i) {
        if (i)
            joined += ',';
        joined += u8(list->Getitem(i)->Gettext());
    }
    return joined;
}

}  // namespace

TEST(XPathTest, SelectsInDocumentOrderFromTheContextNode) {
    IXMLDOMDocument2Ptr document = load(
        u"<conceptGrp><languageGrp><language type='English'/><termGrp><term>one</term></termGrp>"
        u"<termGrp><term>two</term></termGrp></languageGrp>"
        u"<languageGrp><language type='German'/><termGrp><term>eins</term></termGrp>"
        u"</languageGrp></conceptGrp>");
    IXMLDOMElementPtr root = document->GetdocumentElement();
    EXPECT_EQ(texts(root->selectNodes(u"languageGrp/termGrp/term")), "one,two,eins");
    // The union names eins first, yet the result must come in document order.
    EXPECT_EQ(texts(document->selectNodes(u"//term[. = 'eins'] | //term[. = 'one']")), "one,eins");
    EXPECT_EQ(texts(root->selectNodes(u"languageGrp[language/@type = \"German\"]/termGrp/term")),
              "eins");
    EXPECT_EQ(u8(root->selectSingleNode(u"languageGrp/language/@type")->Gettext()), "English");
    // No match is not an error: the single selection gives a null pointer and the list selection
    // an empty list.
    EXPECT_FALSE(root->selectSingleNode(u"nothing"));
    EXPECT_EQ(root->selectNodes(u"nothing")->Getlength(), 0);

    IXMLDOMNodePtr second = root->selectSingleNode(u"languageGrp[2]");
    // The leading dot keeps the search below the second group. In the next query the leading slash
    // starts at the document again, so the first group's terms are found although the context is
    // the second.
    EXPECT_EQ(texts(second->selectNodes(u".//term")), "eins");
    EXPECT_EQ(texts(second->selectNodes(u"/conceptGrp/languageGrp[1]//term")), "one,two");
}

TEST(XPathTest, ListCursorWalksTheSnapshot) {
    IXMLDOMDocument2Ptr document = load(u"<r><c>1</c><c>2</c></r>");
    IXMLDOMNodeListPtr list = document->selectNodes(u"r/c");
    EXPECT_EQ(u8(list->nextNode()->Gettext()), "1");
    EXPECT_EQ(u8(list->nextNode()->Gettext()), "2");
    // Past the last node the cursor yields null, and only reset brings it back to the front.
    EXPECT_FALSE(list->nextNode());
    list->reset();
    EXPECT_EQ(u8(list->nextNode()->Gettext()), "1");
    // The list keeps what it selected, also once the nodes leave the tree.
    document->GetdocumentElement()->Puttext(u"");
    // Emptying the root's text has removed both c elements from the tree, but the list still holds
    // the second one with its content.
    EXPECT_EQ(u8(list->Getitem(1)->Getxml()), "<c>2</c>");
}

TEST(XPathTest, PrefixesResolveThroughTheDocumentsOwnSelectionNamespaces) {
    const char16_t* text =
        u"<r xmlns:a='urn:first' xmlns:b='urn:second'>"
        u"<a:x>first</a:x><b:x>second</b:x></r>";
    IXMLDOMDocument2Ptr first = load(text);
    IXMLDOMDocument2Ptr second = load(text);
    first->setProperty(u"SelectionNamespaces", _variant_t(u"xmlns:p='urn:first'"));
    // This binding string also covers double quotes, two spaces between declarations and a prefix
    // that the query does not use.
    second->setProperty(u"SelectionNamespaces",
                        _variant_t(u"xmlns:q=\"urn:none\"  xmlns:p=\"urn:second\""));
    // The same expression, compiled once, means what each document binds its prefix to.
    EXPECT_EQ(u8(first->selectSingleNode(u"r/p:x")->Gettext()), "first");
    // If a compiled query were kept together with the first document's bindings, this would return
    // first instead of second.
    EXPECT_EQ(u8(second->selectSingleNode(u"r/p:x")->Gettext()), "second");
    // The prefixes of the text itself are not bindings for queries.
    IXMLDOMDocument2Ptr unbound = load(text);
    EXPECT_EQ(error_of([&] { unbound->selectSingleNode(u"r/a:x"); }), E_FAIL);
    // The failing query runs a second time to check that the error also carries a description.
    EXPECT_NE(dom_test::description_of([&] { unbound->selectSingleNode(u"r/a:x"); }), "");
}

TEST(XPathTest, BadQueriesRaise) {
    IXMLDOMDocument2Ptr document = load(u"<r/>");
    // The calls count(r) and string(r) are valid XPath but give a number and a string, not nodes,
    // so they are refused like the broken and empty queries.
    for (const char16_t* query : {u"r[", u"", u"count(r)", u"r/@", u"string(r)"}) {
        EXPECT_EQ(error_of([&] { document->selectNodes(query); }), E_FAIL) << u8(query);
        EXPECT_EQ(error_of([&] { document->selectSingleNode(query); }), E_FAIL) << u8(query);
    }
    // A text with a double quote inside a double-quoted literal breaks the query.
    const std::u16string query = u"ec[id/text() = \"a\"b\"]";
    // The literal already ends after the a, which leaves b and a stray quote that cannot be
    // parsed.
    EXPECT_EQ(error_of([&] { document->selectSingleNode(query.c_str()); }), E_FAIL);
}

TEST(XPathTest, SelectionAfterEditsFollowsTheTree) {
    IXMLDOMDocument2Ptr classes = load(
        u"<list><ec><id>1</id><name>Standard</name></ec><ec><id>2</id><name>Special</name>"
        u"</ec></list>");
    IXMLDOMElementPtr list = classes->GetdocumentElement();
    // The second query is relative to the ec element found by the first, so it reads the name
    // beside id 2.
    EXPECT_EQ(
        u8(list->selectSingleNode(u"ec[id/text() = \"2\"]")->selectSingleNode(u"name")->Gettext()),
        "Special");
    IXMLDOMElementPtr added = classes->createElement(u"ec");
    IXMLDOMElementPtr id = classes->createElement(u"id");
    id->Puttext(u"0");
    added->appendChild(id);
    // The new element was created last but goes in first, so its 0 must lead the result.
    list->insertBefore(added, list->GetfirstChild());
    EXPECT_EQ(texts(list->selectNodes(u"ec/id")), "0,1,2");
    list->removeChild(added);
    // The variable still holds the removed element, but a search from the document must no longer
    // reach it.
    EXPECT_EQ(texts(list->selectNodes(u"//id")), "1,2");
}
