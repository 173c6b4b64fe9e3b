// The field selection page: the tree it starts with, the defaults of items the user adds from
// the right-click menu, and what Next and Back store.
#include <lxutil/CQ_Util.h>
#include <lxwizard/CQ_TreeHandler.h>
#include <wizard/CQ_Order.h>

#include <filesystem>
#include <functional>

#include "WizardPageFixture.h"

namespace wizard_test {
namespace {

// Each test body runs as a callback handed to Run, and the helpers below act on the live pages in
// the way a user would, through clicks and menus. Results are then read from the tree control,
// from the XML element behind a tree item, or from the wizard's export data.
class FieldSelectionPageTest : public WizardPageTest {
protected:
    // Walks to the field selection page with a partial export chosen.
    void ToFieldSelection(CQ_ExportWizard& wizard) {
        // The type page has to be left with the partial type chosen, because a complete export
        // goes from there past the field selection page.
        WalkTo(wizard, ec_PageExportType);
        Click(Page(wizard, ec_PageExportType), IDC_TYPE_PARTIAL);
        Next(wizard);
        // A fatal assertion leaves this helper but not its caller, so the calling lambda still
        // runs on after a failure here.
        ASSERT_EQ(wizard.i_GetCurrentPage(), ec_PageFieldSelection);
    }
    // The cast is unchecked and holds because the page asked for is the field selection page. The
    // reference is to the wizard's own page, so it must not outlive the wizard.
    static CQ_Order& Order(CQ_ExportWizard& wizard) {
        return static_cast<CQ_Order&>(Page(wizard, ec_PageFieldSelection));
    }
    static std::u16string Attribute(MSXML2::IXMLDOMElementPtr xoItem, const char16_t* name) {
        // An attribute the element lacks comes back as a variant that is no string, which becomes
        // "(none)". That keeps a missing attribute apart from an empty one: "Concept number" has
        // no Locale at all, while "Any Index" has one that is empty.
        const _variant_t value = xoItem->getAttribute(_bstr_t(name));
        return value.vt == VT_BSTR ? std::u16string(value.bstrVal) : u"(none)";
    }
    // Adds a child to the item from its right-click menu; answers the new item.
    static HTREEITEM Add(CQ_ExportWizard& wizard, HTREEITEM hParent, const char16_t* field) {
        CQ_MyTreeCtrl& tree = Order(wizard).rco_GetTree();
        // EXPECT is used since ASSERT cannot stand in a function that returns a value. The walk
        // below therefore runs even when the menu pick failed.
        EXPECT_TRUE(lxmfc::user::RightClickTreeItem(Order(wizard), IDC_ORDER_TREE, hParent, field))
            << CQ_UString(field).co_GetUtf8();
        // The new item is taken to be the last child. If nothing was added, the answer is the
        // child that was last before, or nullptr for an item without children, so callers that
        // depend on the item check its text.
        HTREEITEM hLast = nullptr;
        for (HTREEITEM h = tree.GetChildItem(hParent); h; h = tree.GetNextSiblingItem(h)) {
            hLast = h;
        }
        return hLast;
    }
};

TEST_F(FieldSelectionPageTest, ANewDefinitionStartsWithTheConceptLevelAndHandsOverTheKernelThread) {
    auto wizard = NewWizard(ec_NoPerformProcess);
    Run(*wizard, [&] {
        ToFieldSelection(*wizard);
        CQ_MyTreeCtrl& tree = Order(*wizard).rco_GetTree();
        // A fresh tree holds the root alone, so the checks on the root below cover everything in
        // it.
        ASSERT_EQ(tree.n_GetCount(), 1u);
        MSXML2::IXMLDOMElementPtr xoRoot = tree.xo_GetItemData(tree.n_GetRootItem());
        EXPECT_EQ(CQ_Util::sco_GetNodeName(xoRoot), u"Concept level");
        EXPECT_EQ(CQ_Util::sn_GetNodeType(xoRoot), CQ_Util::ec_ConceptLevel);
        EXPECT_TRUE(tree.b_GetCheck(tree.n_GetRootItem()));
        // With no custom format's tree in the definition, the page reports the order object as its
        // source. The last test covers the opposite case.
        EXPECT_TRUE(Order(*wizard).b_TreeFromOrderObject());
        // The marker for "no thread" and zero are ruled out separately, since either would mean
        // that no usable handle was passed on.
        EXPECT_NE(wizard->h_GetThreadHandle(), CQ_ExportWizard::snc_NoThread);
        EXPECT_NE(wizard->h_GetThreadHandle(), 0);
        EXPECT_EQ(FocusedId(), IDC_ORDER_TREE);
    });
}

TEST_F(FieldSelectionPageTest, AddedItemsGetTheirLocaleCheckAndDefaultFormatting) {
    auto wizard = NewWizard(ec_NoPerformProcess);
    Run(*wizard, [&] {
        ToFieldSelection(*wizard);
        CQ_MyTreeCtrl& tree = Order(*wizard).rco_GetTree();
        const HTREEITEM hRoot = tree.n_GetRootItem();
        // The strings are compared with what Attribute answers, so "(none)" demands that the
        // attribute is absent and an empty string demands that it is there without text.
        struct Case {
            const char16_t* field;
            const char16_t* locale;
            const char16_t* contents;
        };
        // The two index items carry a Locale and start with FieldContents 0. The other two have no
        // Locale and start with 1. English has to stay first, because the term added after the
        // loop goes under the root's first child.
        const Case cases[] = {{u"English", u"EN-US", u"0"},
                              {u"Any Index", u"", u"0"},
                              {u"Concept number", u"(none)", u"1"},
                              {u"Any Field", u"(none)", u"1"}};
        for (const Case& c : cases) {
            SCOPED_TRACE(CQ_UString(c.field).co_GetUtf8());
            const HTREEITEM hItem = Add(*wizard, hRoot, c.field);
            // Guards the checks below: had the pick failed, hItem would be the item of the round
            // before, and its attributes would be compared with the wrong row.
            ASSERT_EQ(tree.GetItemText(hItem), c.field);
            MSXML2::IXMLDOMElementPtr xoItem = tree.xo_GetItemData(hItem);
            EXPECT_EQ(Attribute(xoItem, u"Locale"), c.locale);
            EXPECT_EQ(Attribute(xoItem, u"FieldContents"), c.contents);
            EXPECT_TRUE(tree.b_GetCheck(hItem));
            EXPECT_EQ(Attribute(xoItem, u"Check"), u"1");
            EXPECT_EQ(Attribute(xoItem, u"FieldName"), u"1");
            // The six texts must exist and be empty. A missing one would read as "(none)" and
            // fail.
            for (const char16_t* text : {u"BeforeStructure", u"AfterStructure", u"BeforeName",
                                         u"AfterName", u"BeforeContents", u"AfterContents"}) {
                EXPECT_EQ(Attribute(xoItem, text), u"");
            }
        }
        // A term under the language, and its locale-free defaults.
        const HTREEITEM hTerm = Add(*wizard, tree.GetChildItem(hRoot), u"Term");
        EXPECT_EQ(Attribute(tree.xo_GetItemData(hTerm), u"FieldContents"), u"1");
    });
}

TEST_F(FieldSelectionPageTest, TheFieldMenuOpensByMouseOrKeysAndHighlightsTheItemItActsOn) {
    auto wizard = NewWizard(ec_NoPerformProcess);
    Run(*wizard, [&] {
        ToFieldSelection(*wizard);
        CQ_Order& page = Order(*wizard);
        CQ_MyTreeCtrl& tree = page.rco_GetTree();
        const HTREEITEM hRoot = tree.n_GetRootItem();
        const HTREEITEM hEnglish = Add(*wizard, hRoot, u"English");
        using lxmfc::user::Key;
        struct Case {
            const char* how;
            HTREEITEM hSelected;  // before the menu opens
            HTREEITEM hTarget;    // the item the menu acts on
            HTREEITEM hSelectedAfter;
            const char16_t* field;
            // Mouse and keyboard openers take different arguments, so each is wrapped to need just
            // the field to pick, and the loop can treat them alike.
            std::function<bool(const char16_t*)> open;
        };
        const auto rightClick = [&](const char16_t* field) {
            return lxmfc::user::RightClickTreeItem(page, IDC_ORDER_TREE, hEnglish, field);
        };
        // The key is captured by value because the parameter is gone by the time the returned
        // function runs. The page is captured by reference and outlives the table.
        const auto press = [&](Key key) {
            return [&page, key](const char16_t* field) {
                return lxmfc::user::PressForMenu(page, key, field);
            };
        };
        const Case cases[] = {
            // A right click acts on the item under the pointer, not on the selected one.
            {"right click", hRoot, hEnglish, hRoot, u"Term", rightClick},
            // The keys act on the selected item, or on the first one when none is selected.
            {"Menu key", hEnglish, hEnglish, hEnglish, u"Term", press(Key::kMenu)},
            {"Shift+F10", hEnglish, hEnglish, hEnglish, u"Term", press(Key::kShiftF10)},
            {"no selection", nullptr, hRoot, hRoot, u"Concept number", press(Key::kMenu)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.how);
            // Each case sets its own selection, as the one before may have left another. Passing
            // nullptr clears it for the last case.
            tree.v_SelectItem(c.hSelected);
            tree.SetFocus();
            // Starts as nullptr so that a callback that did not run shows up as a wrong target.
            // The callback is posted before the menu opens, because the call that opens it returns
            // once the pick is done.
            HTREEITEM hHighlighted = nullptr;
            // Runs in the menu's own loop, while it is open.
            lxmfc::PostToWindowThread([&] { hHighlighted = tree.GetDropHilightItem(); });
            const int nBefore = static_cast<int>(tree.n_GetCount());
            ASSERT_TRUE(c.open(c.field));
            EXPECT_EQ(hHighlighted, c.hTarget);
            // The highlight lasts as long as the menu. If it stayed, the tree would go on marking
            // an item that no command is acting on.
            EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
            EXPECT_EQ(tree.n_GetSelectedItem(), c.hSelectedAfter);
            EXPECT_EQ(static_cast<int>(tree.n_GetCount()), nBefore + 1);
        }
        // The count in the loop proves that something was added, not where. Three of the four
        // cases add a term to English, and the fourth adds "Concept number" to the root, so
        // exactly three terms must be found here.
        int nTerms = 0;
        for (HTREEITEM h = tree.GetChildItem(hEnglish); h; h = tree.GetNextSiblingItem(h)) {
            nTerms += tree.GetItemText(h) == u"Term" ? 1 : 0;
        }
        EXPECT_EQ(nTerms, 3);
    });
}

TEST_F(FieldSelectionPageTest, NextStoresTheTreeTwiceAndItsStylesheetBackStoresTheTreeOnly) {
    auto wizard = NewWizard(ec_NoPerformProcess);
    Run(*wizard, [&] {
        ToFieldSelection(*wizard);
        CQ_MyTreeCtrl& tree = Order(*wizard).rco_GetTree();
        const HTREEITEM hRoot = tree.n_GetRootItem();
        const HTREEITEM hEnglish = Add(*wizard, hRoot, u"English");
        Add(*wizard, hEnglish, u"Term");
        Add(*wizard, hRoot, u"Concept number");
        // English off: with it, its branch leaves the field selection.
        lxmfc::user::ClickTreeCheckBox(Order(*wizard), IDC_ORDER_TREE, hEnglish);
        // An added item starts ticked, so the single click must have cleared it. Every check on
        // the stored tree below rests on this.
        ASSERT_FALSE(tree.b_GetCheck(hEnglish));
        const std::filesystem::path folder(LX_PICTURE_FOLDER);
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(lxmfc::user::SavePicture(*wizard, (folder / "page4-field-tree.png").string()));

        Back(*wizard);
        // The same reference is read again after Next and must show the new values then, so it has
        // to refer to the wizard's live data.
        const CQ_ExportData& data = Data(*wizard);
        EXPECT_EQ(data.co_GetOrderObject(), data.co_GetTextObject());
        // Leaving by Back builds no stylesheet. One is expected further down, once the page is
        // left by Next.
        EXPECT_TRUE(data.co_GetOrderXSLT().b_IsEmpty());
        Click(Page(*wizard, ec_PageExportType), IDC_TYPE_PARTIAL);
        Next(*wizard);
        ASSERT_EQ(wizard->i_GetCurrentPage(), ec_PageFieldSelection);
        Next(*wizard);
        // The term was not clicked itself. Its Check is 0 in the stored tree because English above
        // it is off. The search is for literal text, so the order of the attributes counts too.
        const std::string order = data.co_GetOrderObject().co_GetUtf8();
        EXPECT_NE(order.find("<Node Name=\"Term\" NodeType=\"4\" Level=\"2\" Element=\"termGrp\" "
                             "Check=\"0\""),
                  std::string::npos)
            << order;
        // The tree came from the field selection: the custom format's tree is the same.
        EXPECT_EQ(data.co_GetTextObject(), data.co_GetOrderObject());
        const std::string stylesheet = data.co_GetOrderXSLT().co_GetUtf8();
        EXPECT_NE(stylesheet.find("xsl:stylesheet"), std::string::npos);
        EXPECT_NE(stylesheet.find("concept"), std::string::npos);
        // The branch that was switched off must leave no trace in the stylesheet, while the
        // concept level is still handled.
        EXPECT_EQ(stylesheet.find("English"), std::string::npos) << stylesheet;
    });
}

TEST_F(FieldSelectionPageTest, ACustomFormatsTreeIsLoadedFirstAndKeepsItsOwnChecks) {
    // The term is ticked under a language that is not, so the two stored trees must differ after
    // Next. The escaped BeforeName shows whether markup in a text survives loading and storing.
    const CQ_UString textObject(
        u"<Tree><Node Name=\"Concept level\" NodeType=\"0\" Check=\"1\">"
        u"<Node Name=\"German\" NodeType=\"2\" Locale=\"DE-DE\" Check=\"0\" "
        u"BeforeName=\"&lt;b&gt;\">"
        u"<Node Name=\"Term\" NodeType=\"4\" Check=\"1\"/></Node></Node></Tree>");
    const CQ_UString orderObject(
        u"<Tree><Node Name=\"Concept level\" NodeType=\"0\" Check=\"1\"/></Tree>");
    auto wizard = NewWizard(ec_NoPerformProcess, Definition([&](CQ_ExportData& data) {
                                // The stored button makes this a custom export, and both trees are
                                // given so that the page has to choose between them.
                                data.v_SetCheckedButton(290);
                                data.v_SetTextObject(&textObject);
                                data.v_SetOrderObject(&orderObject);
                            }));
    Run(*wizard, [&] {
        WalkTo(*wizard, ec_PageFieldSelection);
        CQ_MyTreeCtrl& tree = Order(*wizard).rco_GetTree();
        // Concept level, German and Term make three items. Loading the order object instead would
        // give one.
        EXPECT_EQ(tree.n_GetCount(), 3u);
        EXPECT_FALSE(Order(*wizard).b_TreeFromOrderObject());
        Next(*wizard);
        const CQ_ExportData& data = Data(*wizard);
        // The term keeps its own check in the custom format's tree, not in the selection.
        const std::string text = data.co_GetTextObject().co_GetUtf8();
        const std::string order = data.co_GetOrderObject().co_GetUtf8();
        EXPECT_NE(text.find("<Node Name=\"Term\" NodeType=\"4\" Check=\"1\"/>"), std::string::npos)
            << text;
        // German is off, so the selection switches its term off as well, although the same term
        // keeps Check 1 in the custom format's tree.
        EXPECT_NE(order.find("<Node Name=\"Term\" NodeType=\"4\" Check=\"0\"/>"), std::string::npos)
            << order;
        // The text must still be escaped after the round trip. Unescaped, it would break the
        // attribute's XML.
        EXPECT_NE(text.find("BeforeName=\"&lt;b&gt;\""), std::string::npos) << text;
    });
}

}  // namespace
}  // namespace wizard_test
