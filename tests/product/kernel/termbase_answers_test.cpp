// The XML answers carry every text escaped, so terms and names with markup characters survive.

#include <lxproduct/kernel/CQ_TermbaseAnswers.h>

#include <gtest/gtest.h>

namespace lxproduct {
namespace {

// Compares the XML strings of the answer builders with exact literals, so element order, attribute
// quoting and escaping are all fixed here.
TEST(TermbaseAnswers, ListsWithEscapedTexts) {
    EXPECT_EQ(co_EntryIdsXml({3, 7}), u"<entryIds><cid>3</cid><cid>7</cid></entryIds>");
    // An empty list still gives the wrapper element, not an empty string.
    EXPECT_EQ(co_EntryIdsXml({}), u"<entryIds></entryIds>");
    EXPECT_EQ(co_IndexHitsXml({{12, u"fish & <chips>"}}),
              u"<indexHits><hits><hit><concept>12</concept><term>fish &amp; &lt;chips&gt;</term>"
              u"</hit></hits></indexHits>");
    EXPECT_EQ(co_EntryClassesXml({{1, u"Food & Kitchen"}}),
              u"<entryClasses><ec><id>1</id><name>Food &amp; Kitchen</name></ec></entryClasses>");
    // The third value, true(), does not appear in the list, and quotes are escaped even in element
    // text.
    EXPECT_EQ(co_FiltersXml({{2, u"\"Fruit\"", u"true()"}}),
              u"<filters><filter ObjID=\"2\">&quot;Fruit&quot;</filter></filters>");
    EXPECT_EQ(co_IndexListXml({{1, u"English", u"EN-US"}}),
              u"<indexList><ListValue locale=\"EN-US\">English</ListValue></indexList>");
}

}  // namespace
}  // namespace lxproduct
