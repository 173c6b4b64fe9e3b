// Tree views on the offscreen platform: items and their handles, the selection and check boxes
// with their notifications, right clicks with a popup menu, drags, and reflected notifications.
#include <mfc/afx.h>

#include <string>
#include <vector>

#include "window_test_support.h"

namespace lxmfc::testing {
namespace {

// These numbers are repeated as plain text in the script below and must stay in step with it.
constexpr UINT kTreeDialog = 600;
constexpr int kDragTree = 162;
constexpr int kCheckTree = 168;

// The two trees differ on purpose: 162 allows drags and has no check boxes, 168 has check boxes
// and refuses drags, so each test can show a behaviour on one tree and its absence on the other.
const char* const kTreeScript = R"(
600 DIALOGEX 0, 0, 260, 160
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Trees"
FONT 8, "MS Shell Dlg"
BEGIN
    CONTROL "", 162, "SysTreeView32", TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 7, 120, 140
    CONTROL "", 168, "SysTreeView32", TVS_HASBUTTONS | TVS_LINESATROOT | TVS_DISABLEDRAGDROP | TVS_CHECKBOXES | WS_BORDER | WS_TABSTOP, 133, 7, 120, 140
END
)";

// Codes without a name come back as decimal text, so an unexpected notification still shows up in
// a failed comparison instead of vanishing.
std::string Name(UINT code) {
    switch (code) {
        case NM_CLICK:
            return "click";
        case NM_RCLICK:
            return "rclick";
        case TVN_SELCHANGING:
            return "changing";
        case TVN_SELCHANGED:
            return "changed";
        case TVN_DELETEITEM:
            return "delete";
        case TVN_BEGINDRAG:
            return "begindrag";
        case TVN_KEYDOWN:
            return "key";
        default:
            return std::to_string(code);
    }
}

// The tree bound to 162: sees its own selection changes first (the parent still does) and
// takes the mouse after a drag began, as a field tree does.
class OwnTree : public CTreeCtrl {
public:
    // Borrowed from the dialog, whose constructor sets it; the handlers use it unchecked. Sharing
    // one list puts the tree's own entries and the parent's in a single order that the tests
    // compare.
    std::vector<std::string>* notes = nullptr;
    // In client coordinates, as the mouse message delivers them, so it can go straight into
    // HitTest. It stays at -1, -1 until a drag ends.
    POINT lastUp{-1, -1};
    bool dragging = false;

protected:
    // FALSE passes the notification on to the parent, which is why "own changed" is followed by a
    // "changed 162 ..." entry. TRUE would keep it here.
    afx_msg BOOL OnSelChanged(NMHDR*, LRESULT*) {
        notes->push_back("own changed");
        return FALSE;
    }
    // The plain reflect entry has no result to pass the notification on with, so it ends here and
    // the parent's TVN_BEGINDRAG entry for 162 is not reached.
    afx_msg void OnBeginDrag(NMHDR*, LRESULT*) {
        notes->push_back("own begindrag");
        dragging = true;
    }
    afx_msg void OnMouseMove(UINT, POINT) {
        // A run of moves collapses into one entry, so the expected notes don't depend on how many
        // steps the simulated drag takes.
        if (dragging && (notes->empty() || notes->back() != "own move")) {
            notes->push_back("own move");
        }
    }
    afx_msg void OnLButtonUp(UINT, POINT point) {
        // A release without a drag is ignored, so ordinary clicks leave lastUp alone.
        if (dragging) {
            lastUp = point;
            dragging = false;
        }
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(OwnTree, CTreeCtrl)
ON_NOTIFY_REFLECT_EX(TVN_SELCHANGED, &OwnTree::OnSelChanged)
ON_NOTIFY_REFLECT(TVN_BEGINDRAG, &OwnTree::OnBeginDrag)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

class TreeDialog : public CDialog {
public:
    TreeDialog() : CDialog(kTreeDialog) { own.notes = &notes; }

    // Declared before the tree that points to it, so it is destroyed after that tree.
    std::vector<std::string> notes;
    OwnTree own;
    // Becomes the result of TVN_SELCHANGING for tree 162; nonzero refuses the change, whether it
    // came from code or from the mouse.
    LRESULT refuseChanging = 0;
    // Answers a right click with this popup menu when set (TPM_RETURNCMD), noting the pick.
    std::vector<std::u16string> menu;

    // This tree has no member bound to it and is looked up by id on each call. The result is
    // dereferenced unchecked, so call it only while the dialog's window exists.
    CTreeCtrl& Checks() { return *static_cast<CTreeCtrl*>(GetDlgItem(kCheckTree)); }

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        CDialog::DoDataExchange(pDX);
        // Binds the member to the control's window; without this the reflected notifications and
        // mouse messages would not reach OwnTree's handlers.
        DDX_Control(pDX, kDragTree, own);
    }

    // Turns a notification into one line of text: name, control id, then details for some codes. A
    // click that selects Nuts gives "changed 162 Nuts by mouse" and later "click 162". When a menu
    // is set, a right click also runs it from in here, before the handler returns.
    void Note(NMHDR* header, LRESULT* result) {
        auto* tree = static_cast<CTreeCtrl*>(CWnd::FromHandle(header->hwndFrom));
        std::string note = Name(header->code);
        note.append(" ").append(std::to_string(header->idFrom));
        // These codes arrive with an NMTREEVIEW behind the header. The cast would read past the
        // smaller structure of the click codes, so a new code belongs here only if it carries that
        // structure.
        if (header->code == TVN_SELCHANGING || header->code == TVN_SELCHANGED ||
            header->code == TVN_DELETEITEM || header->code == TVN_BEGINDRAG) {
            const auto* view = reinterpret_cast<const NMTREEVIEW*>(header);
            // A deletion describes its item in itemOld, the others in itemNew. The text can still
            // be fetched because the deletion is told while the item exists.
            const HTREEITEM item =
                header->code == TVN_DELETEITEM ? view->itemOld.hItem : view->itemNew.hItem;
            const std::u16string text = tree->GetItemText(item);
            note.append(" ").append(text.begin(), text.end());
            if (header->code == TVN_SELCHANGED && view->action == TVC_BYMOUSE) {
                note += " by mouse";
            }
        }
        if (header->code == NM_CLICK && tree->GetSafeHwnd() == Checks().GetSafeHwnd()) {
            // The click is told before the box changes.
            HTREEITEM first = Checks().GetRootItem();
            // The suffix describes the first root item, One in tree 168, whichever item was
            // clicked.
            note += Checks().GetCheck(first) ? " (was checked)" : " (was clear)";
        }
        if (header->code == TVN_KEYDOWN) {
            // The virtual key is written as a decimal number: the up arrow gives "key 162 38".
            note.append(" ").append(
                std::to_string(reinterpret_cast<const NMTVKEYDOWN*>(header)->wVKey));
        }
        // Stored before the menu opens, so "rclick 162" precedes the "menu on ..." entry.
        notes.push_back(note);
        *result = header->code == TVN_SELCHANGING ? refuseChanging : 0;
        if (header->code == NM_RCLICK && !menu.empty()) {
            // The right-click notification carries no position, so it is taken from the message
            // being handled. That is a screen position and needs converting before HitTest; the
            // signed macros keep coordinates left of or above the primary monitor intact.
            const DWORD pos = GetMessagePos();
            POINT point{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
            tree->ScreenToClient(&point);
            const std::u16string under = tree->GetItemText(tree->HitTest(point));
            CMenu popup;
            popup.CreatePopupMenu();
            for (std::size_t i = 0; i < menu.size(); ++i) {
                // Ids start at 1 because TrackPopupMenu with TPM_RETURNCMD answers 0 when nothing
                // is picked. A separator uses up a number too: in Add, separator, Delete the last
                // entry has index 2 and id 3.
                popup.AppendMenu(menu[i].empty() ? MF_SEPARATOR : MF_STRING, i + 1,
                                 menu[i].c_str());
            }
            // Read again because ScreenToClient changed the first point in place, and the menu
            // wants screen coordinates.
            POINT screen{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
            const BOOL picked =
                popup.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, tree);
            std::string pickNote = "menu on ";
            pickNote.append(under.begin(), under.end()).append(" picked ");
            notes.push_back(pickNote.append(std::to_string(picked)));
        }
    }

    DECLARE_MESSAGE_MAP()
};

// Tree 168 has just three entries, so its changing, delete and key notifications leave no note and
// refuseChanging does not affect it. Its TVN_BEGINDRAG entry is there so that an unwanted drag
// would be seen.
BEGIN_MESSAGE_MAP(TreeDialog, CDialog)
ON_NOTIFY(NM_CLICK, kDragTree, &TreeDialog::Note)
ON_NOTIFY(NM_RCLICK, kDragTree, &TreeDialog::Note)
ON_NOTIFY(TVN_SELCHANGING, kDragTree, &TreeDialog::Note)
ON_NOTIFY(TVN_SELCHANGED, kDragTree, &TreeDialog::Note)
ON_NOTIFY(TVN_DELETEITEM, kDragTree, &TreeDialog::Note)
ON_NOTIFY(TVN_BEGINDRAG, kDragTree, &TreeDialog::Note)
ON_NOTIFY(TVN_KEYDOWN, kDragTree, &TreeDialog::Note)
ON_NOTIFY(NM_CLICK, kCheckTree, &TreeDialog::Note)
ON_NOTIFY(TVN_SELCHANGED, kCheckTree, &TreeDialog::Note)
ON_NOTIFY(TVN_BEGINDRAG, kCheckTree, &TreeDialog::Note)
END_MESSAGE_MAP()

class TreeTest : public WindowTest {
protected:
    // The base runs first, then the resource handle is pointed at this fixture's module so that
    // template 600 is found. The member is separate from the base's private one of the same name.
    // A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        WindowTest::SetUp();
        std::string error;
        m_module = ResourceModule::Parse(kTreeScript, "tree tests", &error);
        ASSERT_TRUE(m_module) << error;
        AfxSetResourceHandle(m_module.get());
    }
    void TearDown() override {
        // Cleared before the fixture, and with it the module behind the handle, is destroyed.
        AfxSetResourceHandle(nullptr);
        WindowTest::TearDown();
    }

    // Runs `check` in the dialog with the trees: 162 holds Fruit (Apple, Pear) and Nuts, 168
    // holds One and Two.
    template <class Check>
    void WithTrees(TreeDialog& dialog, Check check) {
        // The items are inserted from inside the modal loop because the tree windows don't exist
        // before the dialog is created.
        RunModal(dialog, [&] {
            CTreeCtrl& tree = dialog.own;
            m_fruit = tree.InsertItem(u"Fruit");
            m_apple = tree.InsertItem(u"Apple", m_fruit);
            m_pear = tree.InsertItem(u"Pear", m_fruit);
            m_nuts = tree.InsertItem(u"Nuts");
            // Expanded so that Apple and Pear are visible rows; the up arrow from Nuts then lands
            // on Pear and not on Fruit.
            tree.Expand(m_fruit, TVE_EXPAND);
            m_one = dialog.Checks().InsertItem(u"One");
            m_two = dialog.Checks().InsertItem(u"Two");
            // Drops whatever the setup caused, so a test's expected list starts with its own
            // actions.
            dialog.notes.clear();
            // A failed ASSERT inside `check` returns from that lambda alone, so EndDialog is still
            // reached and the dialog closes.
            check(tree);
            dialog.EndDialog(IDOK);
        });
    }

    std::unique_ptr<ResourceModule> m_module;
    // Filled anew by each WithTrees call; the handles mean something only while that dialog is
    // open.
    HTREEITEM m_fruit = nullptr, m_apple = nullptr, m_pear = nullptr, m_nuts = nullptr;
    HTREEITEM m_one = nullptr, m_two = nullptr;
};

// Lists the direct children in display order and does not descend; TVI_ROOT as parent gives the
// top level.
std::vector<std::u16string> Texts(CTreeCtrl& tree, HTREEITEM parent) {
    std::vector<std::u16string> texts;
    for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
        texts.push_back(tree.GetItemText(item));
    }
    return texts;
}

TEST_F(TreeTest, ItemsAreInsertedWhereAskedAndDeletedHandlesStayInvalid) {
    TreeDialog dialog;
    WithTrees(dialog, [&](CTreeCtrl& tree) {
        EXPECT_EQ(tree.InsertItem(u"Cherry", m_fruit, TVI_FIRST) != nullptr, true);
        // The third argument names the sibling to insert after, so Fig lands between Apple and
        // Pear.
        EXPECT_NE(tree.InsertItem(u"Fig", m_fruit, m_apple), nullptr);
        // A place that is no child of the parent, and a parent that is no item.
        EXPECT_EQ(tree.InsertItem(u"Lost", m_fruit, m_nuts), nullptr);
        EXPECT_EQ(tree.InsertItem(u"Lost", reinterpret_cast<HTREEITEM>(4711)), nullptr);
        EXPECT_EQ(Texts(tree, m_fruit),
                  (std::vector<std::u16string>{u"Cherry", u"Apple", u"Fig", u"Pear"}));
        EXPECT_EQ(Texts(tree, TVI_ROOT), (std::vector<std::u16string>{u"Fruit", u"Nuts"}));
        // Four fruits plus Fruit and Nuts; the two refused inserts added nothing.
        EXPECT_EQ(tree.GetCount(), 6u);
        EXPECT_EQ(tree.GetParentItem(m_apple), m_fruit);
        EXPECT_EQ(tree.GetParentItem(m_fruit), nullptr);

        // Selecting Pear makes the deletion below remove the selected item. Because that list is
        // compared whole, it also shows that losing the selection this way sends no selection
        // notes.
        ASSERT_TRUE(tree.SelectItem(m_pear));
        dialog.notes.clear();
        // The branch goes, children before their parent; the selection with it.
        EXPECT_TRUE(tree.DeleteItem(m_fruit));
        EXPECT_EQ(dialog.notes, (std::vector<std::string>{"delete 162 Cherry", "delete 162 Apple",
                                                          "delete 162 Fig", "delete 162 Pear",
                                                          "delete 162 Fruit"}));
        EXPECT_EQ(tree.GetSelectedItem(), nullptr);
        EXPECT_EQ(tree.GetCount(), 1u);
        // A deleted handle names nothing, also after new items came.
        tree.InsertItem(u"Seeds");
        EXPECT_FALSE(tree.DeleteItem(m_apple));
        EXPECT_EQ(tree.GetItemText(m_apple), u"");
        EXPECT_FALSE(tree.SelectItem(m_pear));
        EXPECT_TRUE(tree.DeleteAllItems());
        EXPECT_EQ(tree.GetCount(), 0u);
        EXPECT_EQ(tree.GetRootItem(), nullptr);
    });
}

TEST_F(TreeTest, SelectionChangesAreToldBeforeAndAfterAndMayBeRefused) {
    TreeDialog dialog;
    WithTrees(dialog, [&](CTreeCtrl& tree) {
        ASSERT_TRUE(tree.SelectItem(m_apple));
        EXPECT_TRUE(tree.SelectItem(m_apple));  // already selected: nothing told
        // One change makes three entries: the parent is asked, the tree hears the result, then the
        // parent does. A selection made by code has no "by mouse".
        EXPECT_EQ(dialog.notes, (std::vector<std::string>{"changing 162 Apple", "own changed",
                                                          "changed 162 Apple"}));
        dialog.notes.clear();
        ASSERT_TRUE(user::ClickTreeItem(dialog, kDragTree, m_nuts));
        EXPECT_EQ(tree.GetSelectedItem(), m_nuts);
        EXPECT_EQ(dialog.notes,
                  (std::vector<std::string>{"changing 162 Nuts", "own changed",
                                            "changed 162 Nuts by mouse", "click 162"}));
        dialog.refuseChanging = 1;
        dialog.notes.clear();
        EXPECT_FALSE(tree.SelectItem(m_pear));
        user::ClickTreeItem(dialog, kDragTree, m_pear);
        EXPECT_EQ(tree.GetSelectedItem(), m_nuts);
        // One "changing" comes from SelectItem and one from the click. The refusal suppresses both
        // "changed" entries, yet the click itself is still told.
        EXPECT_EQ(dialog.notes, (std::vector<std::string>{"changing 162 Pear", "changing 162 Pear",
                                                          "click 162"}));
        dialog.refuseChanging = 0;
        dialog.notes.clear();
        // Keys move the selection and are told first.
        user::Press(dialog, user::Key::kUp);
        EXPECT_EQ(tree.GetSelectedItem(), m_pear);
        // Just the first entry is compared, since the selection entries follow it.
        EXPECT_EQ(dialog.notes.front(), "key 162 38");
    });
}

TEST_F(TreeTest, CheckBoxesChangeAfterTheClickIsToldAndLeaveTheSelection) {
    TreeDialog dialog;
    WithTrees(dialog, [&](CTreeCtrl& tree) {
        CTreeCtrl& checks = dialog.Checks();
        EXPECT_FALSE(checks.GetCheck(m_one));
        // Another item is selected first, so that a click on One's box that moved the selection
        // would be noticed.
        ASSERT_TRUE(checks.SelectItem(m_two));
        dialog.notes.clear();
        ASSERT_TRUE(user::ClickTreeCheckBox(dialog, kCheckTree, m_one));
        EXPECT_TRUE(checks.GetCheck(m_one));
        EXPECT_EQ(checks.GetSelectedItem(), m_two);
        ASSERT_TRUE(user::ClickTreeCheckBox(dialog, kCheckTree, m_one));
        EXPECT_FALSE(checks.GetCheck(m_one));
        EXPECT_EQ(dialog.notes,
                  (std::vector<std::string>{"click 168 (was clear)", "click 168 (was checked)"}));
        // The state image index sits in the bits from 12 up: 1 is the clear box, 2 the ticked one.
        EXPECT_EQ(checks.GetItemState(m_one, TVIS_STATEIMAGEMASK), 1u << 12);
        // Space ticks the selected item.
        user::Press(dialog, user::Key::kSpace);
        EXPECT_TRUE(checks.GetCheck(m_two));

        // A tree without the style has no boxes until it is given them.
        EXPECT_FALSE(tree.SetCheck(m_apple, TRUE));
        EXPECT_FALSE(user::ClickTreeCheckBox(dialog, kDragTree, m_apple));
        // Adding the style later is enough: items already present get boxes, and Pear's starts
        // clear.
        tree.ModifyStyle(0, TVS_CHECKBOXES);
        EXPECT_TRUE(tree.SetCheck(m_apple, TRUE));
        EXPECT_TRUE(tree.GetCheck(m_apple));
        EXPECT_FALSE(tree.GetCheck(m_pear));
    });
}

TEST_F(TreeTest, RightClickOpensAMenuAtTheItemWithoutSelectingIt) {
    TreeDialog dialog;
    dialog.menu = {u"&Add", u"", u"&Delete"};
    WithTrees(dialog, [&](CTreeCtrl& tree) {
        tree.SelectItem(m_nuts);
        dialog.notes.clear();
        std::vector<std::u16string> offered;
        EXPECT_TRUE(user::RightClickTreeItem(dialog, kDragTree, m_pear, u"Delete", &offered));
        // The offered texts come without the mnemonic mark, and a separator reads as an empty
        // text.
        EXPECT_EQ(offered, (std::vector<std::u16string>{u"Add", u"", u"Delete"}));
        EXPECT_EQ(dialog.notes, (std::vector<std::string>{"rclick 162", "menu on Pear picked 3"}));
        EXPECT_EQ(tree.GetSelectedItem(), m_nuts);
        dialog.notes.clear();
        // Left without a pick.
        EXPECT_TRUE(user::RightClickTreeItem(dialog, kDragTree, m_apple));
        // An entry the menu doesn't hold makes the helper answer false, but the menu is still
        // closed without a pick, so the notes match the call before.
        EXPECT_FALSE(user::RightClickTreeItem(dialog, kDragTree, m_apple, u"Rename"));
        EXPECT_EQ(dialog.notes, (std::vector<std::string>{"rclick 162", "menu on Apple picked 0",
                                                          "rclick 162", "menu on Apple picked 0"}));
    });
}

TEST_F(TreeTest, ADragIsToldAndTheTreeTakesTheMouseUntilItIsDropped) {
    TreeDialog dialog;
    WithTrees(dialog, [&](CTreeCtrl& tree) {
        ASSERT_TRUE(user::DragTreeItem(dialog, kDragTree, m_pear, m_apple));
        // The parent hears of the drag only when the tree's own map does not keep it.
        EXPECT_EQ(dialog.notes, (std::vector<std::string>{"changing 162 Pear", "own changed",
                                                          "changed 162 Pear by mouse",
                                                          "own begindrag", "own move"}));
        // The release point lies on Apple, the drop target, not on Pear where the drag began.
        EXPECT_EQ(tree.HitTest(dialog.own.lastUp), m_apple);
        dialog.notes.clear();
        // A tree with TVS_DISABLEDRAGDROP tells of no drag.
        ASSERT_TRUE(user::DragTreeItem(dialog, kCheckTree, m_two, m_one));
        // Searched rather than compared whole, because the press may leave selection or click
        // notes.
        for (const std::string& note : dialog.notes) {
            EXPECT_EQ(note.find("begindrag"), std::string::npos) << note;
        }
    });
}

// The strip is 4 pixels wide and the list's images are 2, so one Add makes 4 / 2 = 2 images and
// answers the index of the first, 0.
TEST(ImageListTest, AStripMakesOneImagePerWidthWithItsMaskColourClear) {
    const std::uint32_t red = 0xFFFF0000u;
    const std::uint32_t magenta = 0xFFFF00FFu;
    const std::uint32_t pixels[] = {red, magenta, magenta, red};  // two images of 2 x 1
    CBitmap strip;
    ASSERT_TRUE(strip.CreateBitmap(4, 1, 1, 32, pixels));
    CImageList images;
    ASSERT_TRUE(images.Create(2, 1, ILC_COLOR32 | ILC_MASK, 2, 0));
    EXPECT_EQ(images.Add(&strip, RGB(255, 0, 255)), 0);
    EXPECT_EQ(images.GetImageCount(), 2);
    // Pixels 0 and 1 are red and magenta, pixels 2 and 3 the reverse. Where the mask colour stood
    // the whole value is 0, alpha included, although the colour passed to Add carries no alpha.
    EXPECT_EQ(images.Image(0), (std::vector<std::uint32_t>{red, 0}));
    EXPECT_EQ(images.Image(1), (std::vector<std::uint32_t>{0, red}));
    CBitmap tall;
    ASSERT_TRUE(tall.CreateBitmap(2, 2, 1, 32, nullptr));
    // Two rows don't fit a list of images one pixel high, so Add refuses the bitmap.
    EXPECT_EQ(images.Add(&tall, CLR_NONE), -1);
    EXPECT_FALSE(CBitmap().CreateBitmap(2, 2, 1, 24, nullptr));
}

}  // namespace
}  // namespace lxmfc::testing
