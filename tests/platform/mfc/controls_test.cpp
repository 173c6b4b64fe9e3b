/*
 * Drives check boxes, radio buttons, edits, combo boxes, an animation and a progress bar in a real
 * modal dialog. Simulated user input and direct calls on the controls alternate, and the dialog's
 * message map turns notifications into text entries. Tests look at control state while the dialog
 * is open and compare the recorded entries once it has closed. That shows both what a control does
 * and which changes it reports to its parent.
 */
#include <string>
#include <vector>

#include "window_test_support.h"

namespace lxmfc::testing {
namespace {

// Records the notifications of the controls dialog.
class ControlsDialog : public CDialog {
public:
    ControlsDialog() : CDialog(kControlsDialog) {}
    // Kept in the order of arrival and still readable after the dialog has closed, as the object
    // outlives its window.
    std::vector<std::string> notes;

protected:
    afx_msg void OnClick(UINT id) { notes.push_back("clicked " + std::to_string(id)); }
    afx_msg void OnChange(UINT id) { notes.push_back("changed " + std::to_string(id)); }
    afx_msg void OnSelect() { notes.push_back("selected"); }

    DECLARE_MESSAGE_MAP()
};

// The range handlers receive the control's id, so one function serves many controls: 288 to 329
// takes in the radio buttons and check boxes used here, 418 to 1004 both edits.
BEGIN_MESSAGE_MAP(ControlsDialog, CDialog)
ON_CONTROL_RANGE(BN_CLICKED, 288, 329, &ControlsDialog::OnClick)
ON_CONTROL_RANGE(EN_CHANGE, 418, 1004, &ControlsDialog::OnChange)
ON_CBN_SELCHANGE(272, &ControlsDialog::OnSelect)
END_MESSAGE_MAP()

using ControlsTest = WindowTest;

// Runs `check` inside the controls dialog, then closes it.
template <class Check>
void WithControls(ControlsDialog& dialog, Check check) {
    // An ASSERT that fails inside check returns only from check, so EndDialog still runs and the
    // modal loop ends.
    EXPECT_EQ(WindowTest::RunModal(dialog,
                                   [&] {
                                       check();
                                       dialog.EndDialog(IDOK);
                                   }),
              IDOK);
}

TEST_F(ControlsTest, CheckBoxesFollowTheirStyleAndNotifyClicksOnly) {
    ControlsDialog dialog;
    std::vector<UINT> states;
    WithControls(dialog, [&] {
        // 326 and 329 change state by themselves when clicked; 327 leaves that to its owner, so
        // its click is reported but its state stays 0.
        for (int id : {326, 326, 327, 329, 329, 329}) {
            user::Click(dialog, id);
            states.push_back(dialog.IsDlgButtonChecked(id));
        }
        dialog.CheckDlgButton(327, BST_INDETERMINATE);
        states.push_back(dialog.IsDlgButtonChecked(327));
        auto* save = static_cast<CButton*>(dialog.GetDlgItem(326));
        save->SetCheck(BST_CHECKED);
        states.push_back(static_cast<UINT>(save->GetCheck()));
    });
    // Auto: 1, 0; plain: stays 0; auto three-state: 1, 2, 0; set by code: 2, 1.
    EXPECT_EQ(states, (std::vector<UINT>{1, 0, 0, 1, 2, 0, 2, 1}));
    // Two clicks on 326, one on 327 and three on 329 make six; the two states set by code add no
    // entry.
    EXPECT_EQ(dialog.notes.size(), 6u);
    EXPECT_EQ(dialog.notes[2], "clicked 327");
}

TEST_F(ControlsTest, RadioButtonsClearTheirGroupOnly) {
    ControlsDialog dialog;
    WithControls(dialog, [&] {
        // Clicked first, so that the later clicks on 288 and 289 would clear it if groups were not
        // kept apart.
        user::Click(dialog, 300);
        user::Click(dialog, 288);
        user::Click(dialog, 289);
        EXPECT_EQ(dialog.IsDlgButtonChecked(288), BST_UNCHECKED);
        EXPECT_EQ(dialog.IsDlgButtonChecked(289), BST_CHECKED);
        EXPECT_EQ(dialog.IsDlgButtonChecked(300), BST_CHECKED);  // another group
        EXPECT_EQ(dialog.GetCheckedRadioButton(288, 291), 289);

        dialog.CheckRadioButton(288, 291, 290);
        EXPECT_EQ(dialog.GetCheckedRadioButton(288, 291), 290);
        EXPECT_EQ(dialog.IsDlgButtonChecked(289), BST_UNCHECKED);
        // No button in the range has the id 0, so all of them are cleared, and 0 is then the
        // answer for "none checked".
        dialog.CheckRadioButton(288, 291, 0);
        EXPECT_EQ(dialog.GetCheckedRadioButton(288, 291), 0);
    });
    EXPECT_EQ(dialog.notes,
              (std::vector<std::string>{"clicked 300", "clicked 288", "clicked 289"}));
}

TEST_F(ControlsTest, EditsLimitTypingAndNotifyAsOnWindows) {
    ControlsDialog dialog;
    WithControls(dialog, [&] {
        auto* name = static_cast<CEdit*>(dialog.GetDlgItem(1004));
        auto* description = static_cast<CEdit*>(dialog.GetDlgItem(418));
        name->LimitText(5);
        description->LimitText(6);

        // With the limit of 5, "abcde" is accepted and "f" and "g" are refused; a refused
        // keystroke sends no change notification.
        user::Type(dialog, 1004, u"abcdefg");  // two keystrokes refused
        std::u16string text;
        name->GetWindowText(text);
        EXPECT_EQ(text, u"abcde");
        name->SetWindowText(u"longer than five");  // code is not bound by the limit
        name->GetWindowText(text);
        EXPECT_EQ(text, u"longer than five");

        description->SetWindowText(u"one\r\ntwo");
        description->GetWindowText(text);
        EXPECT_EQ(text, u"one\r\ntwo");
        description->SetWindowText(u"");
        // With the limit of 6, "ab" takes 2, the break 2 as a carriage return and line feed, and
        // "cd" the last 2, so "e" and "f" are refused.
        user::Type(dialog, 418, u"ab\ncdef");  // a line break counts two
        description->GetWindowText(text);
        EXPECT_EQ(text, u"ab\r\ncd");
    });
    std::vector<std::string> expected(5, "changed 1004");  // typed
    expected.push_back("changed 1004");                    // set by code
    // The two SetWindowText calls on 418 leave no entry, while the one on 1004 does.
    expected.insert(expected.end(), 5, "changed 418");     // typed: a, b, break, c, d
    EXPECT_EQ(dialog.notes, expected);
}

TEST_F(ControlsTest, ComboBoxesKeepItemDataAndSearchByPrefixIgnoringCase) {
    ControlsDialog dialog;
    WithControls(dialog, [&] {
        auto* list = static_cast<CComboBox*>(dialog.GetDlgItem(272));
        EXPECT_EQ(list->AddString(u"Source"), 0);
        EXPECT_EQ(list->AddString(u"Target"), 1);
        EXPECT_EQ(list->AddString(u"second"), 2);
        // Inserting at the front moves the others up: English 0, Source 1, Target 2, second 3. The
        // indexes below count on this order.
        EXPECT_EQ(list->InsertString(0, u"English"), 0);
        EXPECT_EQ(list->GetCurSel(), CB_ERR);  // adding selects nothing
        list->SetItemData(3, 42);
        EXPECT_EQ(list->GetItemData(3), 42u);
        EXPECT_EQ(list->GetItemData(0), 0u);

        // "Source" does not begin with "se", so the first match is "second" at 3.
        EXPECT_EQ(list->FindString(-1, u"SE"), 3);
        // The search starts behind the given index: past the end it goes on with English at 0 and
        // finds Source at 1.
        EXPECT_EQ(list->FindString(3, u"s"), 1);  // after 3 the search wraps round
        EXPECT_EQ(list->FindString(-1, u"x"), CB_ERR);
        EXPECT_EQ(list->FindStringExact(-1, u"TARGET"), 2);
        EXPECT_EQ(list->SelectString(-1, u"tar"), 2);
        EXPECT_EQ(list->SelectString(-1, u"none"), CB_ERR);
        EXPECT_EQ(list->GetCurSel(), 2);  // a failed search leaves the selection
        std::u16string text;
        list->GetWindowText(text);
        EXPECT_EQ(text, u"Target");
        list->GetLBText(0, text);
        EXPECT_EQ(text, u"English");

        user::Pick(dialog, 272, 3);
        EXPECT_EQ(list->GetCurSel(), 3);
        list->ResetContent();
        EXPECT_EQ(list->GetCount(), 0);
    });
    // SelectString changed the selection as well, but selections made by code are not notified.
    EXPECT_EQ(dialog.notes, (std::vector<std::string>{"selected"}));  // the user's pick only
}

TEST_F(ControlsTest, TheAnimationRepeatsUntilStoppedAndSeeks) {
    ControlsDialog dialog;
    WithControls(dialog, [&] {
        CAnimateCtrl animation;
        animation.SubclassDlgItem(287, &dialog);
        EXPECT_FALSE(animation.Open(999));
        ASSERT_TRUE(animation.Open(112));
        EXPECT_EQ(animation.GetCurrentFrame(), 0);
        // The arguments are first frame, last frame and repeat count; -1 stands for the last frame
        // of the clip and for endless repetition.
        ASSERT_TRUE(animation.Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1)));
        EXPECT_TRUE(user::WaitUntil([&] { return animation.GetCurrentFrame() == 3; }));
        // Seeing frame 0 after frame 3 shows that playback started over rather than stopping at
        // the end.
        EXPECT_TRUE(user::WaitUntil([&] { return animation.GetCurrentFrame() == 0; }));
        EXPECT_TRUE(animation.IsPlaying());
        // Stopping has to come before seeking, or the running clip could move on from frame 0
        // before it is checked.
        animation.Stop();
        animation.Seek(0);
        EXPECT_FALSE(animation.IsPlaying());
        EXPECT_EQ(animation.GetCurrentFrame(), 0);
    });
}

TEST_F(ControlsTest, AProgressBarMadeOverAPlaceholder) {
    ControlsDialog dialog;
    WithControls(dialog, [&] {
        CProgressCtrl bar;
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 30}, &dialog, 9000));
        // The dialog finds the very object that created the window, not a temporary wrapper.
        EXPECT_EQ(dialog.GetDlgItem(9000), &bar);
        RECT place{};
        bar.GetWindowRect(&place);
        // GetWindowRect answers in screen coordinates, while Create took them relative to the
        // dialog's client area, so they are converted before comparing.
        dialog.ScreenToClient(&place);
        EXPECT_EQ(place.left, 10);
        EXPECT_EQ(place.bottom - place.top, 20);
        bar.SetRange(0, 100);
        // SetPos returns the previous position: 0 at first, then the 40 set here.
        EXPECT_EQ(bar.SetPos(40), 0);
        EXPECT_EQ(bar.SetPos(140), 40);
        EXPECT_EQ(bar.SetBarColor(RGB(0, 0, 128)), RGB(0, 0, 128));
        bar.SetShowPercent(TRUE);
    });
}

}  // namespace
}  // namespace lxmfc::testing
