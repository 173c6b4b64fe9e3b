/*
 * Trees of nested Node elements are searched by two helpers, one that lists the languages present
 * and one that looks for the placeholder names Source and Target. The list helper takes the tree
 * as text and fills a vector, whereas the placeholder check takes a node that was already parsed.
 * Both are also given input without a tree: empty or broken text for the first, a null node for
 * the second.
 */
#include <gtest/gtest.h>

#include <vector>

#include <lxutil/CQ_Util.h>

namespace {

// English occurs twice, with NodeType 2 and 10, to test that duplicates are dropped. German occurs
// only with type 10, and Source has a language type but is a placeholder.
const char16_t* const s_cuzTree =
    u"<Tree><Node Name=\"Concept level\" NodeType=\"0\">"
    u"<Node Name=\"Definition\" NodeType=\"1\"/>"
    u"<Node Name=\"English\" NodeType=\"2\" Locale=\"EN-US\"><Node Name=\"Term\" NodeType=\"4\"/>"
    u"</Node><Node Name=\"Source\" NodeType=\"2\"/><Node Name=\"German\" NodeType=\"10\"/>"
    u"<Node Name=\"English\" NodeType=\"10\"/></Node></Tree>";

TEST(PresentLanguages, ListsEachLanguageNodeOnceWithoutPlaceholders) {
    // The vector starts filled, so the expected two names also prove that old content is cleared.
    std::vector<CQ_UString> vco{CQ_UString(u"left over")};
    CQ_Util::sv_GetPresentLanguages(CQ_UString(s_cuzTree), vco);
    EXPECT_EQ(vco, (std::vector<CQ_UString>{CQ_UString(u"English"), CQ_UString(u"German")}));

    CQ_Util::sv_GetPresentLanguages(CQ_UString(), vco);
    EXPECT_TRUE(vco.empty());
    CQ_Util::sv_GetPresentLanguages(CQ_UString(u"<Tree>"), vco);
    EXPECT_TRUE(vco.empty());
}

TEST(CheckSourceTargetInObject, FalseWhenTheTreeNamesAPlaceholder) {
    struct Case {
        const char16_t* pcuzTree;
        BOOL bExpected;
    };
    // The search goes below the node passed in, as the nested Target shows, and compares whole
    // names, so "Sources" is not a placeholder.
    for (const Case& c :
         {Case{s_cuzTree, FALSE},
          Case{u"<Tree><Node Name=\"x\"><Node Name=\"Target\"/></Node></Tree>", FALSE},
          Case{u"<Tree><Node Name=\"English\"/></Tree>", TRUE},
          Case{u"<Tree><Node Name=\"Sources\"/></Tree>", TRUE}}) {
        MSXML2::IXMLDOMDocument2Ptr xoTree = MSXML2::CreateDOMDocument();
        xoTree->Putasync(VARIANT_FALSE);
        ASSERT_NE(xoTree->loadXML(_bstr_t(c.pcuzTree)), VARIANT_FALSE);
        MSXML2::IXMLDOMElementPtr xoNode =
            xoTree->GetdocumentElement()->selectSingleNode(_bstr_t(u"Node"));
        EXPECT_EQ(CQ_Util::sb_CheckSourceTargetInObject(xoNode), c.bExpected)
            << CQ_UString(c.pcuzTree).co_GetUtf8();
    }
    // Without a node there is no placeholder to find, so the answer is TRUE.
    EXPECT_EQ(CQ_Util::sb_CheckSourceTargetInObject(nullptr), TRUE);
}

TEST(CheckSourceTargetInObject, OnlyPlaceholdersOfMissingLanguagesCount) {
    MSXML2::IXMLDOMDocument2Ptr xoTree = MSXML2::CreateDOMDocument();
    ASSERT_NE(xoTree->loadXML(u"<Tree><Node Name=\"Source\"/></Tree>"), VARIANT_FALSE);
    MSXML2::IXMLDOMElementPtr xoNode = xoTree->GetdocumentElement()->selectSingleNode(u"Node");
    // The same Source node is accepted when the flags are TRUE, FALSE and rejected when they are
    // FALSE, TRUE, so the order of the two arguments matters.
    EXPECT_EQ(CQ_Util::sb_CheckSourceTargetInObject(xoNode, TRUE, FALSE), TRUE);
    EXPECT_EQ(CQ_Util::sb_CheckSourceTargetInObject(xoNode, FALSE, TRUE), FALSE);
}

}  // namespace
