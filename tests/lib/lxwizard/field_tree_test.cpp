// The field tree on the window layer (Qt's offscreen platform): its XML form, check states,
// the right click's fields, deleting and moving items, and what the page hears of each.
#include <lxutil/CQ_Util.h>
#include "TemplateScriptTest.h"

#include <lxwizard/CQ_PageBase.h>
#include <lxwizard/CQ_TreeHandler.h>
#include <mfc/afx.h>
#include <mfc/testing/user_script.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The page and tree numbers must match dialog 510 and control 162 in the script.
constexpr UINT kTreePage = 510;
constexpr int kTree = 162;

// The template is a popup with a caption, not a child window, because the page runs here as a
// modal dialog of its own without a wizard around it.
const char kScript[] = R"(
510 DIALOGEX 0, 0, 220, 160
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Field tree"
FONT 8, "MS Shell Dlg"
BEGIN
    CONTROL "",162,"SysTreeView32",TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,7,7,206,146
END
)";

// The right-click menus are built from this definition. Each level has fields with names of its
// own, so an offered list shows which level it was taken from.
const char16_t kDefinition[] =
    u"<termbaseDefinition name='Glossary'><indexes><index name='English' locale='EN-US'/>"
    u"<index name='German' locale='DE-DE'/></indexes><entryClasses/>"
    u"<conceptLevel><field type='descrip' name='Subject'/></conceptLevel>"
    u"<languageLevel><field type='descrip' name='Definition'/></languageLevel>"
    u"<termLevel><field type='descrip' name='Grammar'/><field type='descrip' name='Usage'/>"
    u"</termLevel></termbaseDefinition>";

// A page with a field tree that notes the tree's calls by the items' texts.
class TreePage : public CQ_PageBase {
public:
    // The handler is given the tree's address before the tree has a window. The tree is declared
    // ahead of the handler, so the object itself already exists at this point.
    explicit TreePage(UINT nFlags)
        : CQ_PageBase(kTreePage, nullptr), handler(&tree, nFlags, this) {}

    void vv_ShowPage(int) override {}
    UINT vn_GetDialogID() override { return kTreePage; }
    CQ_UString vco_GetHelpTopic() override { return CQ_UString(); }
    void vv_SetPageState(int) override {}
    int vi_GetPageState() override { return 0; }

    void vv_ScreenToItem(HTREEITEM hItem) override { Note("save", hItem); }
    void vv_ItemToScreen(HTREEITEM hItem) override { Note("show", hItem); }
    void vv_AddedChild(HTREEITEM hItem) override { Note("added", hItem); }
    void vv_RemovedChild(HTREEITEM hItem) override { Note("removed from", hItem); }
    // The question is noted before the answer is given, so refused deletions show up in the notes
    // too.
    BOOL vb_OnDeleteItem(HTREEITEM hItem) override {
        Note("delete?", hItem);
        return bAllowDelete;
    }
    BOOL vb_OnBeforeInsertItem(HTREEITEM hItem) override {
        Note("insert?", hItem);
        return bAllowInsert;
    }

    BOOL OnInitDialog() override {
        // The base call comes first: it runs the data exchange that binds the tree object to
        // control 162, and the handler needs a live control for the icons.
        CQ_PageBase::OnInitDialog();
        handler.v_InitTreeIcons();
        // The definition is set before any tree is read, so it is in place for the menus that the
        // tests open.
        handler.v_SetTermbaseDefinition(CQ_UString(kDefinition));
        return TRUE;
    }

    std::vector<std::string> notes;
    BOOL bAllowDelete = TRUE;
    BOOL bAllowInsert = TRUE;
    CQ_MyTreeCtrl tree;
    CQ_TreeHandler handler;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        CQ_PageBase::DoDataExchange(pDX);
        DDX_Control(pDX, kTree, tree);
    }

private:
    void Note(const char* what, HTREEITEM hItem) {
        // A null item is noted as "(top)". The text is narrowed one code unit at a time, which is
        // enough for the ASCII names used in these tests.
        const std::u16string text = hItem ? tree.GetItemText(hItem) : u"(top)";
        notes.push_back(std::string(what) + " " + std::string(text.begin(), text.end()));
    }
};

// The item with this text (depth first).
HTREEITEM Find(CTreeCtrl& tree, const std::u16string& text, HTREEITEM hFrom = nullptr) {
    // Without a start item the search covers the whole tree; with one it covers only the items
    // below it, and the start item itself is not compared. An item is tested before its children,
    // so the topmost of several equal texts is returned.
    for (HTREEITEM h = hFrom ? tree.GetChildItem(hFrom) : tree.GetRootItem(); h;
         h = tree.GetNextSiblingItem(h)) {
        if (tree.GetItemText(h) == text) {
            return h;
        }
        // For an item without children the inner call finds nothing to loop over and returns null,
        // which ends the recursion.
        if (HTREEITEM hFound = Find(tree, text, h)) {
            return hFound;
        }
    }
    return nullptr;
}

// Comparing two char16_t pointers would compare addresses; a string object makes EXPECT_EQ compare
// the text.
std::u16string Xml(const char16_t* text) {
    return std::u16string(text);
}

class FieldTreeTest : public TemplateScriptTest {
protected:
    static void SetUpTestSuite() { SetUpTemplates(kScript); }

    // Runs `user` in the page with the tree built from `xml`, then closes it.
    void Run(TreePage& page, const char16_t* xml, const std::function<void()>& user) {
        // The steps are posted because DoModal blocks, and the tree can be filled only once the
        // dialog and its control exist.
        lxmfc::PostToWindowThread([&] {
            page.handler.v_RefreshTree(CQ_UString(xml));
            // Notes made while the tree was built are dropped, so a test sees only what its own
            // actions cause.
            page.notes.clear();
            user();
            // A failed ASSERT inside `user` leaves only that function. The dialog is therefore
            // still closed here and DoModal returns.
            page.EndDialog(IDOK);
        });
        page.DoModal();
    }
};

// Five items, with English unchecked above a checked Term. That difference makes it visible
// whether a check state comes from the item itself or from its parent.
const char16_t kTreeXml[] =
    u"<Tree><Node Name=\"Concept level\" NodeType=\"0\" Check=\"1\">"
    u"<Node Name=\"Concept number\" NodeType=\"6\" Check=\"1\"/>"
    u"<Node Name=\"English\" NodeType=\"2\" Locale=\"EN-US\" Check=\"0\" "
    u"BeforeName=\"&lt;b&gt; &quot;&amp;&apos;\">"
    u"<Node Name=\"Term\" NodeType=\"4\" Check=\"1\"/></Node>"
    u"<Node Name=\"German\" NodeType=\"2\" Locale=\"DE-DE\" Check=\"1\"/>"
    u"</Node></Tree>";

TEST_F(FieldTreeTest, TheXmlFormComesBackAsItWasReadWithTheCheckBoxesShowingCheck) {
    TreePage page(CQ_TreeHandler::snc_FieldSelection);
    Run(page, kTreeXml, [&] {
        CQ_MyTreeCtrl& tree = page.tree;
        EXPECT_EQ(tree.n_GetCount(), 5u);
        const HTREEITEM hEnglish = Find(tree, u"English");
        EXPECT_FALSE(tree.b_GetCheck(hEnglish));
        EXPECT_TRUE(tree.b_GetCheck(Find(tree, u"Term")));
        // The item data is the XML element behind the item, so the name is checked there as well
        // as in the visible text.
        EXPECT_EQ(CQ_Util::sco_GetNodeName(tree.xo_GetItemData(hEnglish)), u"English");
        EXPECT_EQ(tree.GetParentItem(Find(tree, u"Term")), hEnglish);
        CQ_UString xml = page.handler.co_GetDataXML();
        // Read once more and written again: the same text.
        page.handler.v_RefreshTree(xml);
        // The written form is compared with a second pass through the reader, not with kTreeXml,
        // because writing normalises the escapes: "&apos;" comes back as a plain apostrophe.
        EXPECT_EQ(page.handler.co_GetDataXML(), xml);
        // Inside double quotes the apostrophe needs no escape, while the angle brackets, the quote
        // and the ampersand keep theirs.
        EXPECT_NE(
            std::u16string_view(xml.qcuz_Get()).find(u"BeforeName=\"&lt;b&gt; &quot;&amp;'\""),
            std::u16string_view::npos)
            << std::string(xml.qcuz_Get(), xml.qcuz_Get() + xml.vn_GetLength());
        // Empty, truncated and non-XML text each leave an empty tree. The first of them also shows
        // that the five items read before are removed.
        for (const char16_t* bad : {u"", u"<Tree><Node", u"not xml"}) {
            page.handler.v_RefreshTree(CQ_UString(bad));
            EXPECT_EQ(tree.n_GetCount(), 0u);
            EXPECT_EQ(page.handler.co_GetDataXML(), u"<Tree/>");
        }
    });
}

TEST_F(FieldTreeTest, CheckStatesGoBetweenBoxesAndItemsWithOrWithoutTheirBranch) {
    struct Case {
        // nToItems picks the direction: 0 sets the boxes from the Check attributes, 1 sets the
        // attributes from the boxes. nWithBranch set to 1 makes the items below take the state of
        // the item above them.
        int nToItems, nWithBranch;
        bool bTickEnglishFirst;  // the box, before the refresh
        bool bEnglish, bTerm;    // boxes after
        const char16_t* termCheck;
    };
    // In the second row English's Check of 0 clears its own box and Term's box, yet Term's
    // attribute stays "1". In the last row the clear English box writes "0" to Term's attribute,
    // while Term's box stays ticked.
    const Case cases[] = {
        {0, 0, true, false, true, u"1"},   // boxes from the items: English stays clear
        {0, 1, true, false, false, u"1"},  // its term's box follows it, not its item
        {1, 0, true, true, true, u"1"},    // items from the boxes: English now checked
        {1, 1, false, false, true, u"0"},  // the term's item follows English, not its box
    };
    for (const Case& c : cases) {
        // The refresh changes boxes or attributes, so each row starts from a new page and tree.
        TreePage page(CQ_TreeHandler::snc_FieldSelection);
        Run(page, kTreeXml, [&] {
            CQ_MyTreeCtrl& tree = page.tree;
            const HTREEITEM hEnglish = Find(tree, u"English");
            const HTREEITEM hTerm = Find(tree, u"Term");
            // This changes the box alone. If it also wrote the attribute, the first row would find
            // Check set and leave English ticked.
            tree.v_SetCheck(hEnglish, c.bTickEnglishFirst);
            page.handler.v_RefreshCheckStateFromTree(tree.n_GetRootItem(), c.nToItems,
                                                     c.nWithBranch);
            SCOPED_TRACE(std::to_string(c.nToItems) + std::to_string(c.nWithBranch));
            EXPECT_EQ(tree.b_GetCheck(hEnglish) != FALSE, c.bEnglish);
            EXPECT_EQ(tree.b_GetCheck(hTerm) != FALSE, c.bTerm);
            // Box and attribute of English agree after the refresh in either direction, so one
            // expected value serves for both.
            EXPECT_EQ(CQ_Util::sb_GetDataFlag(tree.xo_GetItemData(hEnglish), CQ_UString(u"Check"),
                                              TRUE) != FALSE,
                      c.bEnglish);
            const _variant_t check = tree.xo_GetItemData(hTerm)->getAttribute(_bstr_t(u"Check"));
            // The attribute is compared as raw text, because the branch cases expect it to differ
            // from Term's box.
            EXPECT_EQ(std::u16string(check.bstrVal), c.termCheck);
        });
    }
}

TEST_F(FieldTreeTest, ARightClickOffersTheFieldsOfTheClickedLevelAndAddsTheChosenOne) {
    TreePage page(CQ_TreeHandler::snc_FieldSelection);
    Run(page, kTreeXml, [&] {
        CQ_MyTreeCtrl& tree = page.tree;
        std::vector<std::u16string> offered;
        // The click on the concept level offers its fields first, then an empty entry as
        // separator, then the languages. German is offered although the tree already has one.
        ASSERT_TRUE(lxmfc::user::RightClickTreeItem(page, kTree, tree.n_GetRootItem(), u"German",
                                                    &offered));
        EXPECT_EQ(offered, (std::vector<std::u16string>{
                               u"Concept number", u"Entry class", u"Subject", u"Any Field", u"",
                               u"Source", u"Target", u"English", u"German", u"Any Index"}));
        // The concept level cannot be deleted.
        EXPECT_EQ(page.notes, (std::vector<std::string>{"insert? Concept level", "added German"}));
        // Find returns the German that was there first, so the new item must be its next sibling,
        // at the end of the level.
        const HTREEITEM hAdded = tree.GetNextSiblingItem(Find(tree, u"German"));
        ASSERT_NE(hAdded, nullptr);
        MSXML2::IXMLDOMElementPtr xoAdded = tree.xo_GetItemData(hAdded);
        EXPECT_EQ(CQ_Util::sn_GetNodeType(xoAdded), CQ_Util::ec_Language);
        // The new element brings its Locale along; DE-DE is the locale of the German index in the
        // definition.
        EXPECT_EQ(std::u16string(_bstr_t(xoAdded->getAttribute(_bstr_t(u"Locale")))), u"DE-DE");

        offered.clear();
        // A language offers the field of the language level plus Term. Unlike the concept level it
        // can be deleted, so the menu ends with Delete.
        ASSERT_TRUE(lxmfc::user::RightClickTreeItem(page, kTree, Find(tree, u"English"),
                                                    u"Any Field", &offered));
        EXPECT_EQ(offered, (std::vector<std::u16string>{u"Definition", u"Any Field", u"Term", u"",
                                                        u"Delete"}));
        // The search starts at English, so an "Any Field" added elsewhere in the tree would not
        // count.
        EXPECT_NE(Find(tree, u"Any Field", Find(tree, u"English")), nullptr);
        offered.clear();
        // With an empty choice the menu is opened and read, but nothing is picked.
        lxmfc::user::RightClickTreeItem(page, kTree, Find(tree, u"Term"), {}, &offered);
        EXPECT_EQ(offered, (std::vector<std::u16string>{u"Grammar", u"Usage", u"Any Field", u"",
                                                        u"Delete"}));
        // A page that refuses the insert keeps the tree as it is.
        page.bAllowInsert = FALSE;
        // The two insertions above have brought the tree from five items to seven, so the count is
        // taken here rather than fixed.
        const UINT nBefore = tree.n_GetCount();
        lxmfc::user::RightClickTreeItem(page, kTree, Find(tree, u"Term"), u"Usage");
        EXPECT_EQ(tree.n_GetCount(), nBefore);
    });
}

TEST_F(FieldTreeTest, WithoutFlagsTheTreeOnlyShowsSelectsAndTicks) {
    // Flags of 0 take away the menu, the Delete key and dragging, which the next steps try in
    // turn.
    TreePage page(0);
    Run(page, kTreeXml, [&] {
        CQ_MyTreeCtrl& tree = page.tree;
        std::vector<std::u16string> offered;
        EXPECT_TRUE(
            lxmfc::user::RightClickTreeItem(page, kTree, Find(tree, u"English"), {}, &offered));
        EXPECT_TRUE(offered.empty());
        lxmfc::user::Press(page, lxmfc::user::Key::kDelete);
        EXPECT_TRUE(lxmfc::user::DragTreeItem(page, kTree, Find(tree, u"German"),
                                              Find(tree, u"Concept number")));
        EXPECT_EQ(tree.n_GetCount(), 5u);
        // A drop that worked would have put German in front of Concept number. English directly
        // after the first child shows that the order is unchanged.
        EXPECT_EQ(tree.GetNextSiblingItem(tree.GetChildItem(tree.n_GetRootItem())),
                  Find(tree, u"English"));
        // Selecting tells the page to save the item left and show the one chosen.
        page.notes.clear();
        // The notes expect German to be saved, so it was the selected item after the attempted
        // drag.
        lxmfc::user::ClickTreeItem(page, kTree, Find(tree, u"Term"));
        EXPECT_EQ(page.notes, (std::vector<std::string>{"save German", "show Term"}));
    });
}

TEST_F(FieldTreeTest, ItemsAreDeletedWhenThePageAgreesAndMoveWithinTheirLevel) {
    TreePage page(CQ_TreeHandler::snc_FieldSelection);
    Run(page, kTreeXml, [&] {
        CQ_MyTreeCtrl& tree = page.tree;
        const HTREEITEM hRoot = tree.n_GetRootItem();
        // German dropped on Concept number takes its place; English keeps its branch.
        ASSERT_TRUE(lxmfc::user::DragTreeItem(page, kTree, Find(tree, u"German"),
                                              Find(tree, u"Concept number")));
        // The order before the drag was Concept number, English, German. The dropped item goes in
        // front of its target and the others move down.
        std::vector<std::u16string> order;
        for (HTREEITEM h = tree.GetChildItem(hRoot); h; h = tree.GetNextSiblingItem(h)) {
            order.push_back(tree.GetItemText(h));
        }
        EXPECT_EQ(order, (std::vector<std::u16string>{u"German", u"Concept number", u"English"}));
        EXPECT_EQ(tree.GetItemText(tree.GetChildItem(Find(tree, u"English"))), u"Term");
        EXPECT_TRUE(tree.b_GetCheck(Find(tree, u"German")));
        // The moved item keeps its element as well as its tick, so nothing is lost when the tree
        // is written.
        EXPECT_EQ(CQ_Util::sco_GetNodeName(tree.xo_GetItemData(Find(tree, u"German"))), u"German");
        // Dropped on another level's item: nothing moves.
        lxmfc::user::DragTreeItem(page, kTree, Find(tree, u"Term"), Find(tree, u"German"));
        EXPECT_EQ(tree.GetParentItem(Find(tree, u"Term")), Find(tree, u"English"));

        page.notes.clear();
        page.bAllowDelete = FALSE;
        lxmfc::user::RightClickTreeItem(page, kTree, Find(tree, u"English"), u"Delete");
        EXPECT_NE(Find(tree, u"English"), nullptr);
        page.bAllowDelete = TRUE;
        // Deleting English takes Term with it, and the page is not asked about Term.
        lxmfc::user::RightClickTreeItem(page, kTree, Find(tree, u"English"), u"Delete");
        EXPECT_EQ(Find(tree, u"English"), nullptr);
        EXPECT_EQ(Find(tree, u"Term"), nullptr);
        // Both attempts ask the page, but only the accepted one is reported. The report names the
        // parent that lost a child, since the deleted item is gone by then.
        EXPECT_EQ(page.notes, (std::vector<std::string>{"delete? English", "delete? English",
                                                        "removed from Concept level"}));
        // The Delete key deletes the selected item, never the concept level.
        tree.v_SelectItem(Find(tree, u"German"));
        lxmfc::user::Press(page, lxmfc::user::Key::kDelete);
        EXPECT_EQ(Find(tree, u"German"), nullptr);
        // The root is selected explicitly, so the key press is aimed at the concept level and its
        // survival is not due to an empty selection.
        tree.v_SelectItem(hRoot);
        lxmfc::user::Press(page, lxmfc::user::Key::kDelete);
        EXPECT_EQ(tree.n_GetRootItem(), hRoot);
        // The written XML shows that the deletions removed the elements too, not just the visible
        // items.
        EXPECT_EQ(std::u16string(page.handler.co_GetDataXML().qcuz_Get()),
                  Xml(u"<Tree><Node Name=\"Concept level\" NodeType=\"0\" Check=\"1\">"
                      u"<Node Name=\"Concept number\" NodeType=\"6\" Check=\"1\"/></Node></Tree>"));
    });
}

}  // namespace
