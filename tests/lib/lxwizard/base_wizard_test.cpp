// The wizard library's page flow on the window layer (Qt's offscreen platform), with pages
// that answer as a test tells them.
#include "TemplateScriptTest.h"

#include <lxwizard/CQ_BaseWizard.h>
#include <mfc/application.h>
#include <mfc/resource_module.h>
#include <mfc/resources.h>
#include <mfc/testing/user_script.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// These two numbers must match the dialog numbers at the start of the templates in kScript.
constexpr UINT kWizardTemplate = 500;
constexpr UINT kPageTemplate = 501;

// The hidden static control 1000 covers 200 by 90 units, the size of page template 501, and the
// buttons sit below it at y = 100. The page template is WS_CHILD because it is shown inside the
// wizard's window.
const char kScript[] = R"(
500 DIALOGEX 0, 0, 200, 120
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
FONT 8, "MS Shell Dlg"
BEGIN
    CONTROL "",1000,"Static",SS_BLACKFRAME | NOT WS_VISIBLE,0,0,200,90
    PUSHBUTTON "< &Back",101,20,100,40,14
    DEFPUSHBUTTON "&Next >",100,60,100,40,14
    PUSHBUTTON "Cancel",103,104,100,40,14
    PUSHBUTTON "&Help",106,148,100,40,14
END
501 DIALOGEX 0, 0, 200, 90
STYLE DS_SETFONT | DS_CONTROL | WS_CHILD
FONT 8, "MS Shell Dlg"
BEGIN
    LTEXT "A page",-1,7,7,100,8
END
)";

// One log is shared by the pages of a wizard, so the order of calls across pages can be compared
// as one list.
struct PageLog {
    std::vector<std::string> calls;
};

class TestPage : public CQ_PageBase {
public:
    // The log is kept by reference and must outlive the page.
    TestPage(int nIndex, PageLog& log, CWnd* pParent)
        : CQ_PageBase(kPageTemplate, pParent), m_nIndex(nIndex), m_log(log) {}

    // Any command other than SW_SHOW is logged as "hide".
    void vv_ShowPage(int nCmdShow) override {
        ShowWindow(nCmdShow);
        m_log.calls.push_back((nCmdShow == SW_SHOW ? "show " : "hide ") + std::to_string(m_nIndex));
    }
    UINT vn_GetDialogID() override { return kPageTemplate; }
    CQ_UString vco_GetHelpTopic() override { return CQ_UString(u"topic"); }
    // Next and Back answer from a flag and leave no trace in the log; only showing, hiding and the
    // cancel question are recorded.
    BOOL vb_OnNext() override { return m_bNext; }
    BOOL vb_OnBack() override { return m_bBack; }
    BOOL vb_OnCancel() override {
        // The question is logged before the answer, so a refused cancel is recorded as well.
        m_log.calls.push_back("cancel? " + std::to_string(m_nIndex));
        return m_bCancel;
    }
    void vv_SetPageState(int nState) override { m_nState = nState; }
    int vi_GetPageState() override { return m_nState; }

    BOOL m_bNext = TRUE;
    BOOL m_bBack = TRUE;
    BOOL m_bCancel = TRUE;
    int m_nState = 0;

private:
    int m_nIndex;
    PageLog& m_log;
};

// A wizard of four pages that switches the first one off right after the base's set-up.
class TestWizard : public CQ_BaseWizard {
public:
    explicit TestWizard(PageLog& log) : CQ_BaseWizard(kWizardTemplate, nullptr) {
        for (int i = 0; i < 4; ++i) {
            v_AddPage(new TestPage(i, log, this));
        }
    }
    // Page 0 is disabled only after the base has finished its set-up. The first page must
    // therefore be chosen later than that, or page 0 would be shown and would own a window.
    BOOL OnInitDialog() override {
        CQ_BaseWizard::OnInitDialog();
        v_EnablePage(0, FALSE);
        return TRUE;
    }
    // The cast holds because the constructor adds nothing but TestPage objects.
    TestPage* Page(int nIndex) const { return static_cast<TestPage*>(p_GetPage(nIndex)); }
};

class BaseWizardTest : public TemplateScriptTest {
protected:
    static void SetUpTestSuite() { SetUpTemplates(kScript); }

    // DoModal blocks until the wizard ends, so the user's actions are posted beforehand and run
    // inside its message loop. They wait up to five seconds for a current page, and they must end
    // the wizard themselves for this call to return.
    INT_PTR Run(const std::function<void()>& user) {
        lxmfc::PostToWindowThread([&] {
            ASSERT_TRUE(lxmfc::PumpWindowMessagesUntil(
                [&] { return m_wizard.i_GetCurrentPage() >= 0; }, 5s));
            user();
        });
        return m_wizard.DoModal();
    }
    void Click(int nID) { lxmfc::user::Click(m_wizard, nID); }

    // The log is declared before the wizard, so it is built first and destroyed last, which keeps
    // the pages' references valid.
    PageLog m_log;
    TestWizard m_wizard{m_log};
};

TEST_F(BaseWizardTest, PagesTakeTurnsOverTheEnabledOnesAndTheLastNextEndsWithOk) {
    EXPECT_EQ(Run([&] {
                  // Page 0 was switched off after the set-up: page 1 is the first shown, and
                  // only its window exists.
                  EXPECT_EQ(m_wizard.i_GetCurrentPage(), 1);
                  EXPECT_EQ(m_wizard.Page(0)->GetSafeHwnd(), nullptr);
                  EXPECT_EQ(m_wizard.Page(1)->vi_GetPageState(), CQ_BaseWizard::snc_PageCreated);
                  // With page 2 off as well, Next from page 1 leads to page 3 and Back from page 3
                  // leads to page 1.
                  m_wizard.v_EnablePage(2, FALSE);
                  m_wizard.Page(1)->m_bNext = FALSE;
                  Click(CQ_BaseWizard::snc_NextButton);  // refused: stays
                  m_wizard.Page(1)->m_bNext = TRUE;
                  Click(CQ_BaseWizard::snc_NextButton);  // over the disabled page 2
                  EXPECT_EQ(m_wizard.i_GetCurrentPage(), 3);
                  m_wizard.Page(3)->m_bBack = FALSE;
                  Click(CQ_BaseWizard::snc_BackButton);  // refused: stays
                  m_wizard.Page(3)->m_bBack = TRUE;
                  Click(CQ_BaseWizard::snc_BackButton);
                  EXPECT_EQ(m_wizard.i_GetCurrentPage(), 1);
                  Click(CQ_BaseWizard::snc_BackButton);  // no enabled page before: stays
                  EXPECT_EQ(m_wizard.i_GetCurrentPage(), 1);
                  Click(CQ_BaseWizard::snc_NextButton);
                  Click(CQ_BaseWizard::snc_NextButton);  // the last enabled page
              }),
              IDOK);
    // Refused turns add no entry, so a page that stays is not hidden and shown again. There is no
    // "hide 3" at the end because the last Next closes the wizard instead of turning a page.
    const std::vector<std::string> expected = {"show 1", "hide 1", "show 3", "hide 3",
                                               "show 1", "hide 1", "show 3"};
    EXPECT_EQ(m_log.calls, expected);
}

TEST_F(BaseWizardTest, CancelAsksThePageButClosingDoesNot) {
    EXPECT_EQ(Run([&] {
                  m_wizard.Page(1)->m_bCancel = FALSE;
                  Click(CQ_BaseWizard::snc_CancelButton);  // refused: the wizard stays
                  EXPECT_EQ(m_wizard.i_GetCurrentPage(), 1);
                  m_wizard.Page(1)->m_bCancel = TRUE;
                  // Escape puts the same question to the page as the Cancel button, which accounts
                  // for the second "cancel? 1" in the log.
                  lxmfc::user::Press(m_wizard, lxmfc::user::Key::kEscape);
              }),
              IDCANCEL);
    EXPECT_EQ(m_log.calls, (std::vector<std::string>{"show 1", "cancel? 1", "cancel? 1"}));

    // The second wizard writes to the same log, so the entries of the first are removed.
    m_log.calls.clear();
    TestWizard other(m_log);
    lxmfc::PostToWindowThread([&] {
        lxmfc::PumpWindowMessagesUntil([&] { return other.i_GetCurrentPage() >= 0; }, 5s);
        // The page would refuse a cancel. The wizard still ends with IDCANCEL and no question is
        // logged, so v_CloseWizard does not consult the page.
        other.Page(1)->m_bCancel = FALSE;
        other.v_CloseWizard();
    });
    EXPECT_EQ(other.DoModal(), IDCANCEL);
    EXPECT_EQ(m_log.calls, (std::vector<std::string>{"show 1"}));
}

}  // namespace
