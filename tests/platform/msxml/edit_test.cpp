// Inserting, moving, removing and copying nodes, and what stays valid afterwards.
#include <functional>

#include "dom_test_support.h"

using namespace MSXML2;
using dom_test::error_of;
using dom_test::load;
using dom_test::u8;

namespace {

// Serialises from the document element down, so the document must have one. Comments or processing
// instructions beside the root do not appear in the result.
std::string root_xml(const IXMLDOMDocument2Ptr& document) {
    return u8(document->GetdocumentElement()->Getxml());
}

}  // namespace

// Builds nodes detached from the tree, then places them with appendChild and insertBefore and
// compares the serialised root after each group of edits.
TEST(EditTest, CreatesAndInsertsNodes) {
    IXMLDOMDocument2Ptr document = load(u"<root><first/><last/></root>");
    IXMLDOMElementPtr root = document->GetdocumentElement();
    // The new element belongs to the document but has no place in the tree until appendChild
    // below; its text and attribute can be set before that.
    IXMLDOMElementPtr cid = document->createElement(u"cid");
    cid->Puttext(u"12");
    // The value is passed unescaped. Quotes and ampersand become &quot; and &amp; only when the
    // element is serialised.
    cid->setAttribute(u"term", _variant_t(u"a \"b\" & c"));
    root->appendChild(cid);
    root->insertBefore(document->createTextNode(u"t"), root->selectSingleNode(u"last"));
    // An empty variant as the reference means "before nothing", so the comment goes to the end,
    // after cid.
    root->insertBefore(document->createComment(u"c"), _variant_t());
    EXPECT_EQ(root_xml(document),
              "<root><first/>t<last/><cid term=\"a &quot;b&quot; &amp; c\">12</cid>"
              "<!--c--></root>");
    // Inserting an existing child moves it; adjacent texts stay separate nodes.
    root->insertBefore(root->selectSingleNode(u"cid"), root->GetfirstChild());
    // Two separate text nodes placed side by side. The serialised "uv" cannot show whether they
    // were merged, which is why the child count is checked too.
    root->appendChild(document->createTextNode(u"u"));
    root->appendChild(document->createTextNode(u"v"));
    EXPECT_EQ(root_xml(document),
              "<root><cid term=\"a &quot;b&quot; &amp; c\">12</cid><first/>t<last/><!--c-->uv"
              "</root>");
    // The seven are cid, first, the text t, last, the comment, and the texts u and v. Merged texts
    // would give 6.
    EXPECT_EQ(root->GetchildNodes()->Getlength(), 7);
}

// Runs one illegal edit per row against the same document and compares the HRESULT. In these rows
// E_FAIL stands for a node or name that is not allowed, E_INVALIDARG for a node that is not a
// child of the one called, and E_POINTER for a null child.
TEST(EditTest, RefusesInsertionsThatBreakTheTree) {
    IXMLDOMDocument2Ptr document = load(u"<root><a><b/></a></root>");
    IXMLDOMElementPtr root = document->GetdocumentElement();
    IXMLDOMNodePtr a = root->selectSingleNode(u"a");
    IXMLDOMNodePtr b = root->selectSingleNode(u"a/b");
    // A second document, needed only for the row that tries to insert a whole document as a child.
    IXMLDOMDocument2Ptr other = load(u"<o/>");
    const struct {
        const char* what;
        // std::function lets lambdas with different bodies share one array. They capture the nodes
        // above by reference, so they must run while this scope is alive.
        std::function<void()> call;
        HRESULT expected;
    } cases[] = {
        {"ancestor under descendant", [&] { b->appendChild(a); }, E_FAIL},
        {"node under itself", [&] { a->appendChild(a); }, E_FAIL},
        {"second document element", [&] { document->appendChild(document->createElement(u"x")); },
         E_FAIL},
        {"text at the top", [&] { document->appendChild(document->createTextNode(u"x")); }, E_FAIL},
        {"document as child", [&] { root->appendChild(other); }, E_FAIL},
        {"attribute as child", [&] { root->appendChild(document->createAttribute(u"x")); }, E_FAIL},
        {"child of a text",
         [&] { document->createTextNode(u"t")->appendChild(document->createElement(u"x")); },
         E_FAIL},
        {"reference not a child", [&] { root->insertBefore(document->createElement(u"x"), b); },
         E_INVALIDARG},
        {"removing a non-child", [&] { root->removeChild(b); }, E_INVALIDARG},
        {"null child", [&] { root->appendChild(nullptr); }, E_POINTER},
        {"invalid element name", [&] { document->createElement(u"1x"); }, E_FAIL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_of(c.call), c.expected) << c.what;
    // Checked once after all rows: a refused call must leave no partial change, for example a node
    // already taken from its old place when the insertion fails.
    EXPECT_EQ(root_xml(document), "<root><a><b/></a></root>");
}

// Keeps a single pointer to a removed node while every other pointer to its document goes away,
// then reads the node and its owner.
TEST(EditTest, RemovedNodeOutlivesItsDocument) {
    IXMLDOMNodePtr removed;
    {
        // These pointers end with the inner block, so the checks after it depend on nothing but
        // the removed node.
        IXMLDOMDocument2Ptr document = load(u"<r><a>text</a><b/></r>");
        IXMLDOMElementPtr root = document->GetdocumentElement();
        // removeChild hands back the node it took out; keeping that pointer is what keeps the node
        // usable.
        removed = root->removeChild(root->GetfirstChild());
        // Gives the document object a new tree while the removed node still belongs to the old
        // one.
        document->loadXML(u"<other/>");
    }
    EXPECT_EQ(u8(removed->Getxml()), "<a>text</a>");
    EXPECT_FALSE(removed->GetparentNode());
    // Its owner is the tree it came from, as that tree is now.
    IXMLDOMDocumentPtr owner = removed->GetownerDocument();
    // An assertion that stops the test, because the next line uses the owner.
    ASSERT_TRUE(owner);
    // The answer is the old tree without a, not <other/>: loading new text replaced the document's
    // tree and did not rewrite the one the removed node came from.
    EXPECT_EQ(u8(owner->GetdocumentElement()->Getxml()), "<r><b/></r>");
}

// The prefix p is declared on a, while its child b and the attribute p:x use it. The test takes a
// away and checks that both still know their namespace.
TEST(EditTest, RemovedNodeKeepsNamespacesDeclaredByAFreedAncestor) {
    IXMLDOMDocument2Ptr document = load(u"<r><a xmlns:p='urn:p'><p:b p:x='1'><p:c/></p:b></a></r>");
    IXMLDOMElementPtr root = document->GetdocumentElement();
    IXMLDOMNodePtr a = root->GetfirstChild();
    IXMLDOMNodePtr b = a->GetfirstChild();
    // getAttributeNode belongs to the element interface, so the node pointer is first converted to
    // an element pointer.
    IXMLDOMAttributePtr x = IXMLDOMElementPtr(b)->getAttributeNode(u"p:x");
    // b leaves a before a is dropped, so b is no longer part of the subtree that goes away with a.
    a->removeChild(b);
    root->removeChild(a);
    a = nullptr;  // the element that declared the prefix is freed here
    // Detaches the attribute after a is gone, so x too must keep its namespace without a declaring
    // element above it.
    IXMLDOMElementPtr(b)->removeAttributeNode(x);
    // No ancestor supplies p any more, so the declaration is written on b itself.
    EXPECT_EQ(u8(b->Getxml()), "<p:b xmlns:p=\"urn:p\"><p:c/></p:b>");
    EXPECT_EQ(u8(b->GetnamespaceURI()), "urn:p");
    EXPECT_EQ(u8(x->GetnamespaceURI()), "urn:p");
    // Inserted again, it is declared where it lands.
    root->appendChild(b);
    // r never declared p, so the declaration stays on p:b after the insertion.
    EXPECT_EQ(root_xml(document), "<r><p:b xmlns:p=\"urn:p\"><p:c/></p:b></r>");
}

// Moves an element from one document into another, lets the first document go, and checks that
// content, namespace and owner are right in the second.
TEST(EditTest, NodesMoveBetweenDocuments) {
    IXMLDOMDocument2Ptr target = load(u"<target/>");
    IXMLDOMNodePtr moved;
    {
        IXMLDOMDocument2Ptr source = load(u"<s xmlns:p='urn:p'><p:item>x</p:item></s>");
        moved = source->GetdocumentElement()->GetfirstChild();
        // Appending is enough to move the node: it is taken out of the source without a
        // removeChild call, as the next check shows.
        target->GetdocumentElement()->appendChild(moved);
        // The source keeps its own declaration of p although nothing in it uses the prefix now.
        EXPECT_EQ(u8(source->GetdocumentElement()->Getxml()), "<s xmlns:p=\"urn:p\"/>");
    }
    // Read after the source pointer has gone out of scope. The target has no declaration of p, so
    // the moved element carries one.
    EXPECT_EQ(root_xml(target), "<target><p:item xmlns:p=\"urn:p\">x</p:item></target>");
    IXMLDOMDocumentPtr owner = moved->GetownerDocument();
    // Compares object identity: the owner must be the very document object held in target, not
    // another wrapper around the same tree.
    EXPECT_TRUE(owner == target);
    // The moved node now behaves as a node of its new document.
    target->GetdocumentElement()->removeChild(moved);
    EXPECT_EQ(root_xml(target), "<target/>");
}

// An element made with a prefixed name has no namespace until it is inserted where the prefix is
// declared. createNode, in contrast, is given the namespace at once.
TEST(EditTest, PrefixedNamesAreBoundWhereTheyAreInserted) {
    IXMLDOMDocument2Ptr stylesheet = load(
        u"<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
        u"<xsl:template name='T'/></xsl:stylesheet>");
    // XPath queries resolve prefixes through this property, so it must be set before the first
    // query that uses xsl.
    stylesheet->setProperty(u"SelectionNamespaces", _variant_t(dom_test::kXslNamespaces));
    IXMLDOMNodePtr tmpl =
        stylesheet->GetdocumentElement()->selectSingleNode(u"xsl:template[@name='T']");
    // The name is split into prefix and base name straight away, but with no tree around the
    // element there is nothing to resolve xsl against, so its URI is empty.
    IXMLDOMElementPtr value = stylesheet->createElement(u"xsl:value-of");
    EXPECT_EQ(u8(value->Getprefix()), "xsl");
    EXPECT_EQ(u8(value->GetbaseName()), "value-of");
    EXPECT_EQ(u8(value->GetnamespaceURI()), "");
    value->setAttribute(u"select", _variant_t(u"string('a&b')"));
    tmpl->appendChild(value);
    EXPECT_EQ(u8(value->GetnamespaceURI()), "http://www.w3.org/1999/XSL/Transform");
    // Serialised on its own, the template needs the declaration that its parent holds in the tree.
    // The inserted value-of repeats none, being inside that scope.
    EXPECT_EQ(u8(tmpl->Getxml()),
              "<xsl:template xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" name=\"T\">"
              "<xsl:value-of select=\"string('a&amp;b')\"/></xsl:template>");
    // XPath matches by namespace and not by spelling, so finding the element proves that insertion
    // really bound it.
    EXPECT_TRUE(tmpl->selectSingleNode(u"xsl:value-of"));

    // createNode with a namespace declares it only where the scope lacks it.
    IXMLDOMNodePtr made = stylesheet->createNode(_variant_t(long{NODE_ELEMENT}), u"xsl:text",
                                                 u"http://www.w3.org/1999/XSL/Transform");
    tmpl->appendChild(made);
    // The node type may be given by name, "element", as well as by number as in the call above.
    IXMLDOMNodePtr foreign = stylesheet->createNode(_variant_t(u"element"), u"q:e", u"urn:q");
    tmpl->appendChild(foreign);
    // xsl:text needs no declaration because xsl is in scope here; q is unknown in this tree, so
    // q:e brings its own.
    EXPECT_EQ(u8(tmpl->Getxml()),
              "<xsl:template xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" name=\"T\">"
              "<xsl:value-of select=\"string('a&amp;b')\"/><xsl:text/>"
              "<q:e xmlns:q=\"urn:q\"/></xsl:template>");
}

// Removes the child elements one at a time and leaves text and comments alone.
TEST(EditTest, EmptyingATemplateOfItsElementsKeepsOtherChildren) {
    IXMLDOMDocument2Ptr document = load(u"<t>a<x/>b<y><z/></y><!--c--></t>");
    IXMLDOMElementPtr t = document->GetdocumentElement();
    // The query is run again after each removal, so no list is walked while the tree under it
    // changes. Here it takes two passes: x goes first, then y together with its child z, which the
    // pattern does not select by itself.
    for (IXMLDOMNodeListPtr list = t->selectNodes(u"*"); list->Getlength() > 0;
         list = t->selectNodes(u"*")) {
        t->removeChild(list->Getitem(0));
    }
    // The texts a and b are neighbours now that x is gone, and print as "ab".
    EXPECT_EQ(u8(t->Getxml()), "<t>ab<!--c--></t>");
}

// Setting the text of an element drops its children, but a child that someone still holds stays
// readable with its own content.
TEST(EditTest, TextReplacesChildrenAndHeldChildrenStayValid) {
    IXMLDOMDocument2Ptr document = load(u"<d>(1) <b>bold</b> tail</d>");
    IXMLDOMElementPtr d = document->GetdocumentElement();
    IXMLDOMNodePtr bold = d->selectSingleNode(u"b");
    // The old text, "(1) bold tail", is read and joined to the new prefix before Puttext replaces
    // the children it came from.
    d->Puttext(_bstr_t(u"(2) ") + d->Gettext());
    EXPECT_EQ(u8(d->Getxml()), "<d>(2) (1) bold tail</d>");
    EXPECT_EQ(u8(bold->Getxml()), "<b>bold</b>");
    EXPECT_FALSE(bold->GetparentNode());
    // Empty text leaves no child at all, not an empty text node, so the element prints as <d/> and
    // hasChildNodes is false.
    d->Puttext(u"");
    EXPECT_EQ(u8(d->Getxml()), "<d/>");
    EXPECT_EQ(d->hasChildNodes(), VARIANT_FALSE);
}

// Works on the same attributes in three ways: by name on the element, as attribute nodes, and
// through the element's attribute map.
TEST(EditTest, AttributesByNameAndAsNodes) {
    IXMLDOMDocument2Ptr document = load(u"<e id='7' bidi='x' pos='1' keep='k'/>");
    IXMLDOMElementPtr e = document->GetdocumentElement();
    // A missing attribute is reported as a VT_NULL variant, which keeps it apart from an attribute
    // whose value is empty.
    EXPECT_EQ(e->getAttribute(u"missing").vt, VT_NULL);
    EXPECT_EQ(u8(_bstr_t(e->getAttribute(u"keep"))), "k");
    // Held before the loop below removes it, so the node can be read afterwards.
    IXMLDOMAttributePtr pos = e->getAttributeNode(u"pos");
    // "absent" is in the list on purpose: removing an attribute that does not exist must raise
    // nothing.
    for (const char16_t* name : {u"id", u"bidi", u"pos", u"absent"})
        e->removeAttribute(name);
    EXPECT_EQ(u8(e->Getxml()), "<e keep=\"k\"/>");
    EXPECT_EQ(u8(pos->Getxml()), "pos=\"1\"");  // the removed attribute is still readable

    // The number is stored as its text, so it prints as "42"; the existing attribute is
    // overwritten, not doubled.
    e->setAttribute(u"keep", _variant_t(42L));
    // Has to come before n:a, because a prefixed attribute name is accepted only when its prefix
    // is declared. The undeclared prefix below fails with E_FAIL.
    e->setAttribute(u"xmlns:n", _variant_t(u"urn:n"));
    e->setAttribute(u"n:a", _variant_t(u"v"));
    EXPECT_EQ(u8(e->Getxml()), "<e xmlns:n=\"urn:n\" keep=\"42\" n:a=\"v\"/>");
    EXPECT_EQ(u8(_bstr_t(e->getAttribute(u"xmlns:n"))), "urn:n");
    EXPECT_EQ(error_of([&] { e->setAttribute(u"undeclared:a", _variant_t(u"v")); }), E_FAIL);

    IXMLDOMNamedNodeMapPtr attributes = e->Getattributes();
    // Counts keep and n:a. The declaration xmlns:n is not in the map, although getAttribute above
    // can read it.
    EXPECT_EQ(attributes->Getlength(), 2);
    EXPECT_EQ(u8(attributes->getNamedItem(u"n:a")->Gettext()), "v");
    // Looks the attribute up by base name and namespace URI, independent of the prefix.
    EXPECT_EQ(u8(attributes->getQualifiedItem(u"a", u"urn:n")->Gettext()), "v");
    IXMLDOMAttributePtr made = document->createAttribute(u"made");
    made->Putvalue(_variant_t(u"m"));
    // Attaches the node to e itself, as the getAttribute call after it confirms.
    attributes->setNamedItem(made);
    EXPECT_EQ(u8(_bstr_t(e->getAttribute(u"made"))), "m");
    EXPECT_TRUE(attributes->removeNamedItem(u"made"));
    // The map follows the element: one added and one removed brings it back to 2 without fetching
    // it again.
    EXPECT_EQ(attributes->Getlength(), 2);
}

// Replaces first a child and then the whole root, while the old root is still held.
TEST(EditTest, ReplacesChildrenAndTheDocumentElement) {
    IXMLDOMDocument2Ptr document = load(u"<old><a/><b/></old>");
    IXMLDOMElementPtr old = document->GetdocumentElement();
    // The new node comes first and the one it replaces second; c takes the place of a, before b.
    old->replaceChild(document->createElement(u"c"), old->selectSingleNode(u"a"));
    EXPECT_EQ(root_xml(document), "<old><c/><b/></old>");
    document->PutRefdocumentElement(document->createElement(u"new"));
    EXPECT_EQ(root_xml(document), "<new/>");
    // The replaced root keeps its whole subtree, including the earlier edit.
    EXPECT_EQ(u8(old->Getxml()), "<old><c/><b/></old>");
}

// A deep clone copies the subtree, a shallow one the element and its attributes only.
TEST(EditTest, ClonesDeepAndShallow) {
    IXMLDOMDocument2Ptr document = load(u"<r xmlns:p='urn:p'><p:a k='v'><b/></p:a></r>");
    IXMLDOMNodePtr a = document->GetdocumentElement()->GetfirstChild();
    // The clone stands outside the tree, so p, declared on r, has to be written on the clone.
    EXPECT_EQ(u8(a->cloneNode(VARIANT_TRUE)->Getxml()),
              "<p:a xmlns:p=\"urn:p\" k=\"v\"><b/></p:a>");
    EXPECT_EQ(u8(a->cloneNode(VARIANT_FALSE)->Getxml()), "<p:a xmlns:p=\"urn:p\" k=\"v\"/>");
    IXMLDOMDocumentPtr copy(document->cloneNode(VARIANT_TRUE));
    // Edits the copied document only; the unchanged original below shows that the two trees share
    // no nodes.
    copy->GetdocumentElement()->removeChild(copy->GetdocumentElement()->GetfirstChild());
    EXPECT_EQ(root_xml(document), "<r xmlns:p=\"urn:p\"><p:a k=\"v\"><b/></p:a></r>");
}

// Walks one element with four kinds of children and checks names, types, sibling links and object
// identity.
TEST(EditTest, NavigationNamesAndIdentity) {
    IXMLDOMDocument2Ptr document = load(u"<r><a/>text<!--c--><?pi data?></r>");
    IXMLDOMElementPtr r = document->GetdocumentElement();
    IXMLDOMNodeListPtr children = r->GetchildNodes();
    // Parallel to the types array below: entry i of each describes child i. A processing
    // instruction is named by its target, here pi.
    const char* names[] = {"a", "#text", "#comment", "pi"};
    const DOMNodeType types[] = {NODE_ELEMENT, NODE_TEXT, NODE_COMMENT,
                                 NODE_PROCESSING_INSTRUCTION};
    // Stops the test on a wrong count, since the loop uses each child by index without checking
    // it.
    ASSERT_EQ(children->Getlength(), 4);
    for (long i = 0; i < 4; ++i) {
        EXPECT_EQ(u8(children->Getitem(i)->GetnodeName()), names[i]);
        EXPECT_EQ(children->Getitem(i)->GetnodeType(), types[i]);
    }
    // An index one past the end gives a null pointer and raises nothing.
    EXPECT_FALSE(children->Getitem(4));
    // The child list is live.
    r->appendChild(document->createElement(u"z"));
    EXPECT_EQ(children->Getlength(), 5);
    // A node reached twice is the same object.
    EXPECT_TRUE(r->GetfirstChild() == r->selectSingleNode(u"a"));
    // From z, the last child, two steps back pass pi and reach the comment; one step forward is pi
    // again, which is item 3.
    EXPECT_TRUE(r->GetlastChild()->GetpreviousSibling()->GetpreviousSibling()->GetnextSibling() ==
                children->Getitem(3));
    EXPECT_TRUE(r->GetparentNode() == document);
    EXPECT_FALSE(document->GetownerDocument());
    EXPECT_EQ(u8(document->GetnodeName()), "#document");
    EXPECT_EQ(u8(r->GetnodeTypeString()), "element");
}
