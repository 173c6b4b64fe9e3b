// The wizard on the window layer (Qt's offscreen platform): which pages a user walks through
// for each processing option and choice, and the welcome, name and finish pages' part in it.
#include "WizardPageFixture.h"

#include <gtest/gtest.h>
#include <lxexport/ILxExport.h>
#include <mfc/application.h>
#include <mfc/combobox.h>
#include <mfc/resource_module.h>
#include <mfc/resources.h>
#include <mfc/testing/messagebox_script.h>
#include <mfc/testing/user_script.h>
#include <resources/resource.h>
#include <wizard/CQ_ExportWizard.h>
#include <wizard/HelpTopics.h>
#include <wizard/WizardPages.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Unlike the page tests, these runs keep the process page, so a walk may export.
class PageFlowTest : public wizard_test::WizardPageTest {
protected:
    // Runs `user` inside the wizard's modal loop once the first page shows; answers the
    // dialog result. A user that leaves the wizard open fails the test and cancels it.
    INT_PTR Run(CQ_ExportWizard& wizard, const std::function<void()>& user) {
        // DoModal blocks until the wizard closes, so the callback is posted first and then runs
        // from the modal loop. Its captures by reference hold because this function is still
        // waiting in DoModal at that time.
        lxmfc::PostToWindowThread([&] {
            // The current page is negative until one is shown. The wait ends after five seconds so
            // that a wizard without a page fails the test and does not hang it.
            const bool shown =
                lxmfc::PumpWindowMessagesUntil([&] { return wizard.i_GetCurrentPage() >= 0; }, 5s);
            EXPECT_TRUE(shown) << "no page showed";
            if (shown) {
                user();
            }
            // Reached as well when no page showed or when a fatal assertion left the user callback
            // early. Cancelling lets DoModal return, so one failed test does not block those after
            // it.
            if (!m_ended) {
                ADD_FAILURE() << "the wizard is still open";
                wizard.v_CancelDialog();
            }
        });
        return wizard.DoModal();
    }

    static void Click(CWnd* pWindow, int nID) { lxmfc::user::Click(*pWindow, nID); }
    // Clicks the check box until it shows the state.
    static void SetCheck(CWnd* pPage, int nID, UINT nState) {
        // One click at most, and none when the box already shows the state, since a click would
        // then turn it the wrong way.
        if (pPage->IsDlgButtonChecked(nID) != nState) {
            Click(pPage, nID);
        }
        // Checked even without a click, so a box that refuses the change fails here with its
        // control ID.
        EXPECT_EQ(pPage->IsDlgButtonChecked(nID), nState) << nID;
    }
    static void Retype(CWnd* pPage, int nID, const char16_t* text) {
        EXPECT_TRUE(lxmfc::user::Retype(*pPage, nID, text)) << nID;
    }
    // Next, and whether it ended the wizard.
    void Next(CQ_ExportWizard& wizard) {
        // The page is read before the click, because afterwards the wizard has moved on or closed.
        // Next on the finish page is what counts as ending it.
        const bool last = wizard.i_GetCurrentPage() == ec_PageFinish;
        Click(&wizard, CQ_BaseWizard::snc_NextButton);
        // Once set, the flag stays set, whatever later clicks do.
        m_ended = m_ended || last;
    }
    // A file in the test's folder, named for an edit.
    std::u16string InFolder(std::u16string_view name) const {
        return lxcom::to_utf16(m_folder.path().string()) + u"/" + std::u16string(name);
    }
    // The process page lets the user go on once the run has finished.
    static void WaitForRunEnd(CQ_ExportWizard& wizard) {
        // An enabled Next tells that the run is over, not that it succeeded. Callers that care
        // about the result look for the export file.
        EXPECT_TRUE(lxmfc::user::WaitUntil([&] {
            return Enabled(&wizard, CQ_BaseWizard::snc_NextButton);
        })) << "the run did not finish";
    }
    // Sorts by the termbase's English index: a language placeholder, which may come first in
    // the list, runs only with the host's languages.
    static void SortByEnglish(CWnd* pPage) {
        const auto* pList = static_cast<CComboBox*>(pPage->GetDlgItem(IDC_OUTPUT_INDEX_LIST));
        // The search starts at the top of the list and compares whole entries, so the position of
        // the index does not matter and a longer name that begins with "English" is not picked.
        EXPECT_TRUE(lxmfc::user::Pick(*pPage, IDC_OUTPUT_INDEX_LIST,
                                      pList->FindStringExact(-1, u"English")));
    }
    static bool Enabled(CWnd* pWindow, int nID) {
        // The control has to exist on the window, since the pointer is used without a test. Where
        // a control may be absent, the tests call GetDlgItem themselves and compare with nullptr.
        return pWindow->GetDlgItem(nID)->IsWindowEnabled() != FALSE;
    }
    static bool Visible(CWnd* pWindow, int nID) {
        return pWindow->GetDlgItem(nID)->IsWindowVisible() != FALSE;
    }

    // Tells Run that the wizard was closed on purpose. Next sets it on the finish page, and a test
    // that cancels sets it itself. A test that calls Run more than once resets it to false before
    // each new round.
    bool m_ended = false;
};

// The flow table fills this by position, so the order of the members matters: {false, false, 290,
// true} leaves the run box alone, clicks button 290 and sorts by index. Members left out keep the
// defaults given here.
struct Choices {
    bool bTickProcess = false;
    bool bClearProcess = false;
    int nType = 0;  // 0: the type the page chose
    bool bSortByIndex = false;
    const char16_t* pcuzOutput = u"terms.xml";
};

// One row of the flow table: the processing option the wizard starts with, what the user does on
// the way, and the page numbers that must then show, in order. The name becomes part of the test's
// name.
struct FlowCase {
    const char* name;
    LONG nProcessing;
    Choices choices;
    std::vector<int> pages;
};

class PageFlowByOptionTest : public PageFlowTest, public testing::WithParamInterface<FlowCase> {
protected:
    // Walks the wizard with Next, giving each page what it needs; the pages shown, in order.
    std::vector<int> Walk(CQ_ExportWizard& wizard, const Choices& c) {
        std::vector<int> shown;
        // Finish ends the loop through m_ended. The limit of 20 is well above the ten pages of the
        // longest flow and stops a walk that goes round in circles.
        while (!m_ended && shown.size() < 20) {
            const int nPage = wizard.i_GetCurrentPage();
            // The same page twice in a row means Next was refused, for instance because an input
            // is missing. Going on would press the same button until the limit, so the walk stops
            // and Run cancels the wizard.
            if (!shown.empty() && shown.back() == nPage) {
                ADD_FAILURE() << "Next did not leave page " << nPage;
                break;
            }
            shown.push_back(nPage);
            CWnd* pPage = wizard.p_GetPage(nPage);
            switch (nPage) {
                case ec_PageWelcome:
                    // With neither flag set, the box stays as the processing option set it, which
                    // is itself part of what the flows check.
                    if (c.bTickProcess) {
                        SetCheck(pPage, IDC_INTRO_PROCESS, BST_CHECKED);
                    }
                    if (c.bClearProcess) {
                        SetCheck(pPage, IDC_INTRO_PROCESS, BST_UNCHECKED);
                    }
                    break;
                case ec_PageDefinitionName:
                    // Next stays disabled on this page until there is a name.
                    Retype(pPage, IDC_NAME_EDIT, u"Sample definition");
                    break;
                case ec_PageExportSettings:
                    // The ending of the file name matters: "terms.rtf" brings up the custom pages
                    // with no type clicked.
                    Retype(pPage, IDC_OUTPUT_FILE, InFolder(c.pcuzOutput).c_str());
                    Retype(pPage, IDC_OUTPUT_LOG_FILE, InFolder(u"terms.log").c_str());
                    if (c.bSortByIndex) {
                        // The box is ticked before the index is picked. Together with a custom
                        // type it adds page 7 to the walk.
                        Click(pPage, IDC_OUTPUT_SORT_BY_INDEX);
                        SortByEnglish(pPage);
                    }
                    break;
                case ec_PageExportType:
                    // nType is the ID of the button to click. Zero keeps the type that the page
                    // chose on its own.
                    if (c.nType != 0) {
                        Click(pPage, c.nType);
                    }
                    break;
                case ec_PageProcess:
                    // Next is disabled while the export runs, so clicking it too early would look
                    // like a page that cannot be left.
                    WaitForRunEnd(wizard);
                    break;
                default:
                    break;
            }
            Next(wizard);
        }
        return shown;
    }
};

TEST_P(PageFlowByOptionTest, NextWalksTheEnabledPagesAndFinishEndsWithOk) {
    const FlowCase& c = GetParam();
    auto wizard = NewWizard(c.nProcessing);
    std::vector<int> shown;
    // The walk fills shown from inside the modal loop, and it is read after Run has returned. IDOK
    // means Finish closed the wizard, as a cancel would give IDCANCEL.
    EXPECT_EQ(Run(*wizard, [&] { shown = Walk(*wizard, c.choices); }), IDOK);
    EXPECT_EQ(shown, c.pages);
    // Finish wrote the definition back, whether or not an export ran.
    CQ_UString definition;
    CQ_UString name;
    CQ_UString description;
    wizard->v_GetDefinition(definition, name, description);
    // The definition is searched for the bare file name, so the check does not depend on how the
    // folder in front of it is written.
    EXPECT_NE(std::u16string_view(definition.qcuz_Get()).find(c.choices.pcuzOutput),
              std::u16string_view::npos);
    // An export file is written exactly when the process page was on the way.
    const bool bRan = std::find(shown.begin(), shown.end(), ec_PageProcess) != shown.end();
    // An equality covers both directions: a missing export fails a flow with the process page, and
    // a file that should not exist fails a flow without it.
    EXPECT_EQ(std::filesystem::exists(lxcom::to_utf8(InFolder(c.choices.pcuzOutput))), bRan);
}

// Page 4 needs a partial or custom export, pages 5 and 6 a custom one, and page 7 a custom one
// sorted by index. Page 8 shows when the run is on, so "PerformRunCleared" gives 0, 1, 2, 3, 9.
// The run-only option shows 2, 8, 9 whatever the choices say: button 290 in "OnlyProcessByIndex"
// is not clicked, as page 3 does not come up. A new page changes these numbers throughout the
// table.
const FlowCase kFlows[] = {
    {"PerformComplete", ec_PerformProcess, {}, {0, 1, 2, 3, 8, 9}},
    {"PerformCompleteChosen", ec_PerformProcess, {false, false, 288}, {0, 1, 2, 3, 8, 9}},
    {"PerformPartial", ec_PerformProcess, {false, false, 289}, {0, 1, 2, 3, 4, 8, 9}},
    {"PerformCustomByEntryNumber",
     ec_PerformProcess,
     {false, false, 290},
     {0, 1, 2, 3, 4, 5, 6, 8, 9}},
    {"PerformCustomByIndex",
     ec_PerformProcess,
     {false, false, 290, true},
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {"PerformRtfIsCustom",
     ec_PerformProcess,
     {false, false, 0, false, u"terms.rtf"},
     {0, 1, 2, 3, 4, 5, 6, 8, 9}},
    {"PerformRunCleared", ec_PerformProcess, {false, true}, {0, 1, 2, 3, 9}},
    {"PerformCustomRunCleared", ec_PerformProcess, {false, true, 290}, {0, 1, 2, 3, 4, 5, 6, 9}},
    {"NoProcessComplete", ec_NoPerformProcess, {}, {0, 1, 2, 3, 9}},
    {"NoProcessCustomByEntryNumber",
     ec_NoPerformProcess,
     {false, false, 291},
     {0, 1, 2, 3, 4, 5, 6, 9}},
    {"NoProcessCustomByIndex",
     ec_NoPerformProcess,
     {false, false, 290, true},
     {0, 1, 2, 3, 4, 5, 6, 7, 9}},
    {"NoProcessButRunTicked", ec_NoPerformProcess, {true}, {0, 1, 2, 3, 8, 9}},
    {"OnlyProcess", ec_OnlyPerformProcess, {}, {2, 8, 9}},
    {"OnlyProcessByIndex", ec_OnlyPerformProcess, {false, false, 290, true}, {2, 8, 9}},
};

// The test framework accepts letters, digits and underscores in these names and wants each one
// once, so a new row needs a name of its own in that form.
INSTANTIATE_TEST_SUITE_P(Options, PageFlowByOptionTest, testing::ValuesIn(kFlows),
                         [](const testing::TestParamInfo<FlowCase>& flow) {
                             return std::string(flow.param.name);
                         });

TEST_F(PageFlowTest, OnlyProcessStartsOnTheSettingsPageWithBackDisabled) {
    auto wizard = NewWizard(ec_OnlyPerformProcess);
    EXPECT_EQ(Run(*wizard,
                  [&] {
                      // The welcome and name pages are skipped, which makes the settings page the
                      // first one, so there is nothing to go back to.
                      EXPECT_EQ(wizard->i_GetCurrentPage(), ec_PageExportSettings);
                      EXPECT_FALSE(Enabled(wizard.get(), CQ_BaseWizard::snc_BackButton));
                      // Set before the click, so that Run does not report the wizard as still
                      // open.
                      m_ended = true;
                      Click(wizard.get(), CQ_BaseWizard::snc_CancelButton);
                  }),
              IDCANCEL);
    // Cancelling a run-only wizard leaves the save flag on.
    EXPECT_TRUE(wizard->b_GetSaveDefinition());
}

TEST_F(PageFlowTest, TheRunBoxStartsAsTheProcessPageAndClearedNoWayBackRunsTheExport) {
    // The first round starts with the run box ticked, the second with it clear. After clearing,
    // both must behave the same.
    for (const LONG nProcessing : {ec_PerformProcess, ec_NoPerformProcess}) {
        auto wizard = NewWizard(nProcessing);
        // Both rounds share one fixture object, so the flag left by the first Finish has to be
        // taken back. Otherwise Run would no longer notice a wizard that stays open.
        m_ended = false;
        std::vector<int> shown;
        EXPECT_EQ(Run(*wizard,
                      [&] {
                          CWnd* pWelcome = wizard->p_GetPage(ec_PageWelcome);
                          // The box is compared with the state of the process page and not with a
                          // fixed value, so one check serves both options.
                          EXPECT_EQ(pWelcome->IsDlgButtonChecked(IDC_INTRO_PROCESS) == BST_CHECKED,
                                    wizard->b_IsPageEnabled(ec_PageProcess))
                              << nProcessing;
                          // With ec_NoPerformProcess the box is already clear, so this clicks
                          // nothing there.
                          SetCheck(pWelcome, IDC_INTRO_PROCESS, BST_UNCHECKED);
                          // To the finish page, back to the type page and on again.
                          while (wizard->i_GetCurrentPage() != ec_PageFinish && shown.size() < 9) {
                              // The page is recorded before Next, so the finish page that ends the
                              // loop is not in the list. The limit of nine keeps a page that
                              // cannot be left from looping forever.
                              const int nPage = wizard->i_GetCurrentPage();
                              shown.push_back(nPage);
                              CWnd* pPage = wizard->p_GetPage(nPage);
                              if (nPage == ec_PageDefinitionName) {
                                  Retype(pPage, IDC_NAME_EDIT, u"Sample definition");
                              } else if (nPage == ec_PageExportSettings) {
                                  Retype(pPage, IDC_OUTPUT_FILE, InFolder(u"terms.xml").c_str());
                                  Retype(pPage, IDC_OUTPUT_LOG_FILE,
                                         InFolder(u"terms.log").c_str());
                              }
                              Next(*wizard);
                          }
                          Click(wizard.get(), CQ_BaseWizard::snc_BackButton);
                          // Back has to skip the disabled pages as Next does: from page 9 it lands
                          // on page 3, not on the process page.
                          EXPECT_EQ(wizard->i_GetCurrentPage(), ec_PageExportType);
                          Next(*wizard);
                          EXPECT_EQ(wizard->i_GetCurrentPage(), ec_PageFinish);
                          Next(*wizard);
                      }),
                  IDOK);
        EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3})) << nProcessing;
        // The name entered on the settings page alone must not create a file. The log is checked
        // too, since a run that was started and failed might leave one.
        EXPECT_FALSE(std::filesystem::exists(m_folder.path() / "terms.xml")) << nProcessing;
        EXPECT_FALSE(std::filesystem::exists(m_folder.path() / "terms.log")) << nProcessing;
    }
}

TEST_F(PageFlowTest, WelcomeCheckBoxesKeepOneTickedAndSteerSavingAndProcessing) {
    // Hides the fixture's Click function inside this test, so the boxes are operated through
    // SetCheck. The state is the one wanted after the step, not a number of clicks.
    struct Click {
        int nID;
        UINT nState;
    };
    struct Case {
        const char* name;
        std::vector<Click> clicks;
        // These two are read from the page while it is open. The two flags below are read from the
        // wizard once it has closed.
        UINT nSaveAfter, nProcessAfter;
        BOOL bSaveFlag, bProcessPage;
    };
    // Every case starts with save ticked and run clear. In the second, run is ticked, save is
    // cleared, which is allowed while run is on, and then run is cleared. That would leave both
    // clear, so save comes back: save ends ticked and run clear.
    const Case cases[] = {
        {"clearing save while run is clear ticks run",
         {{IDC_INTRO_SAVE_DEFINITION, BST_UNCHECKED}},
         BST_UNCHECKED,
         BST_CHECKED,
         FALSE,
         TRUE},
        {"clearing run while save is clear ticks save",
         {{IDC_INTRO_PROCESS, BST_CHECKED},
          {IDC_INTRO_SAVE_DEFINITION, BST_UNCHECKED},
          {IDC_INTRO_PROCESS, BST_UNCHECKED}},
         BST_CHECKED,
         BST_UNCHECKED,
         TRUE,
         FALSE},
        {"run ticked under no-processing switches the process page on",
         {{IDC_INTRO_PROCESS, BST_CHECKED}},
         BST_CHECKED,
         BST_CHECKED,
         TRUE,
         TRUE},
    };
    for (const Case& c : cases) {
        auto wizard = NewWizard(ec_NoPerformProcess);
        m_ended = false;
        Run(*wizard, [&] {
            CWnd* pPage = wizard->p_GetPage(ec_PageWelcome);
            // On the first page Back is both hidden and disabled. The two are checked apart, since
            // a hidden button could still be enabled.
            EXPECT_FALSE(Visible(wizard.get(), CQ_BaseWizard::snc_BackButton));
            EXPECT_FALSE(Enabled(wizard.get(), CQ_BaseWizard::snc_BackButton));
            EXPECT_EQ(pPage->IsDlgButtonChecked(IDC_INTRO_SAVE_DEFINITION), BST_CHECKED);
            EXPECT_EQ(pPage->IsDlgButtonChecked(IDC_INTRO_PROCESS), BST_UNCHECKED);
            for (const Click& click : c.clicks) {
                // SetCheck verifies the box it clicked. What happened to the other box is checked
                // after the loop.
                SetCheck(pPage, click.nID, click.nState);
            }
            EXPECT_EQ(pPage->IsDlgButtonChecked(IDC_INTRO_SAVE_DEFINITION), c.nSaveAfter) << c.name;
            EXPECT_EQ(pPage->IsDlgButtonChecked(IDC_INTRO_PROCESS), c.nProcessAfter) << c.name;
            m_ended = true;
            wizard->v_CancelDialog();
        });
        // The choices live in the wizard, so they can still be read after the dialog has closed,
        // and a cancel does not undo them.
        EXPECT_EQ(wizard->b_GetSaveDefinition(), c.bSaveFlag) << c.name;
        EXPECT_EQ(wizard->b_IsPageEnabled(ec_PageProcess), c.bProcessPage) << c.name;
    }
}

TEST_F(PageFlowTest, NamePageNeedsANameAndHandsItOnTrimmed) {
    auto wizard = NewWizard(ec_NoPerformProcess);
    Run(*wizard, [&] {
        Next(*wizard);
        CWnd* pPage = wizard->p_GetPage(ec_PageDefinitionName);
        ASSERT_EQ(wizard->i_GetCurrentPage(), ec_PageDefinitionName);
        EXPECT_FALSE(Enabled(wizard.get(), CQ_BaseWizard::snc_NextButton));
        // Blanks and tabs alone do not count as a name.
        Retype(pPage, IDC_NAME_EDIT, u" \t ");
        EXPECT_FALSE(Enabled(wizard.get(), CQ_BaseWizard::snc_NextButton));
        // Enter while Next is disabled does nothing.
        lxmfc::user::Press(*wizard, lxmfc::user::Key::kEnter);
        EXPECT_EQ(wizard->i_GetCurrentPage(), ec_PageDefinitionName);
        Retype(pPage, IDC_NAME_EDIT, u"  Glossary ");
        // The description goes in with a bare line feed and a blank at its end, to show below what
        // the edit and the page make of them.
        Retype(pPage, IDC_NAME_DESCRIPTION_EDIT, u"line one\nline two ");
        EXPECT_TRUE(Enabled(wizard.get(), CQ_BaseWizard::snc_NextButton));
        Next(*wizard);
        EXPECT_EQ(wizard->i_GetCurrentPage(), ec_PageExportSettings);
        m_ended = true;
        Click(wizard.get(), CQ_BaseWizard::snc_CancelButton);
    });
    CQ_UString definition;
    CQ_UString name;
    CQ_UString description;
    wizard->v_GetDefinition(definition, name, description);
    // Blanks are cut from both ends of the name. The description keeps its last blank, and its
    // line break comes back as carriage return and line feed.
    EXPECT_EQ(name, u"Glossary");
    EXPECT_EQ(description, u"line one\r\nline two ");
    EXPECT_TRUE(definition.b_IsEmpty());  // cancelled: nothing written back
}

TEST_F(PageFlowTest, FinishPageCaptionsNextAndHidesCancelUntilBack) {
    // The run-only option is the shortest way to the finish page: settings, process, finish.
    auto wizard = NewWizard(ec_OnlyPerformProcess);
    EXPECT_EQ(Run(*wizard,
                  [&] {
                      CWnd* pPage = wizard->p_GetPage(ec_PageExportSettings);
                      Retype(pPage, IDC_OUTPUT_FILE, InFolder(u"a.xml").c_str());
                      Retype(pPage, IDC_OUTPUT_LOG_FILE, InFolder(u"a.log").c_str());
                      Next(*wizard);
                      WaitForRunEnd(*wizard);
                      Next(*wizard);
                      // A failure here leaves the callback with m_ended still false, and Run then
                      // cancels the wizard.
                      ASSERT_EQ(wizard->i_GetCurrentPage(), ec_PageFinish);
                      std::u16string caption;
                      wizard->GetDlgItemText(CQ_BaseWizard::snc_NextButton, caption);
                      EXPECT_EQ(caption, u"&Finish");
                      EXPECT_FALSE(Visible(wizard.get(), CQ_BaseWizard::snc_CancelButton));
                      Click(wizard.get(), CQ_BaseWizard::snc_BackButton);
                      EXPECT_EQ(wizard->i_GetCurrentPage(), ec_PageProcess);
                      // Back must restore the caption, or the process page would offer "Finish" on
                      // a button that just goes on.
                      wizard->GetDlgItemText(CQ_BaseWizard::snc_NextButton, caption);
                      EXPECT_EQ(caption, u"&Next >");
                      // There is no wait this time: the run is over, and Next must be usable at
                      // once on coming back to the process page.
                      Next(*wizard);
                      wizard->GetDlgItemText(CQ_BaseWizard::snc_NextButton, caption);
                      EXPECT_EQ(caption, u"&Finish");
                      Next(*wizard);
                  }),
              IDOK);
}

TEST_F(PageFlowTest, HelpTellsWhatThePageShownAsksFor) {
    // Help appears in message boxes. The script collects them, so it has to exist before the first
    // click on Help and is read after the wizard has closed.
    lxmfc::ScopedMessageBoxScript boxes;
    auto wizard = NewWizard(ec_NoPerformProcess);
    Run(*wizard, [&] {
        // The same button is used on the welcome page and then on the name page, and the two texts
        // must differ according to the page shown.
        Click(wizard.get(), CQ_BaseWizard::snc_HelpButton);
        Next(*wizard);
        Click(wizard.get(), CQ_BaseWizard::snc_HelpButton);
        m_ended = true;
        wizard->v_CancelDialog();
    });
    // Fatal, because the checks below index the first two boxes.
    ASSERT_EQ(boxes.ShownCount(), 2u);
    EXPECT_NE(boxes.Shown()[0].text.find(u"Keep \"Save the export definition\" ticked"),
              std::u16string::npos);
    EXPECT_NE(boxes.Shown()[1].text.find(u"Give the definition a name"), std::u16string::npos);
    // The topic constant must hold its own name as text.
    EXPECT_EQ(CQ_UString(LXExportWizard_PartialCustomExportFieldSelection),
              u"LXExportWizard_PartialCustomExportFieldSelection");
}

TEST_F(PageFlowTest, ADefinitionThatCannotBeReadEndsTheWizardWithItsError) {
    auto wizard = NewWizard(ec_PerformProcess);
    // Replaces the definition the fixture set with one whose elements are not closed, so it cannot
    // be parsed as XML.
    wizard->v_SetObject(m_termbase, engine_test::bstr_TermbaseName(m_termbase),
                        CQ_UString(u"<ExportDefinition><Output>"), ec_PerformProcess);
    // DoModal is called directly and not through Run. Run posts its callback first, and if the
    // exception came before that callback ran, it would be left with references to a call that has
    // ended.
    EXPECT_THROW(wizard->DoModal(), _com_error);
    // The wizard can be destroyed and another one shown afterwards.
    wizard = NewWizard(ec_OnlyPerformProcess);
    // The new wizard was created before the assignment destroyed the failed one, so the two
    // existed together for a moment. This run shows that neither the failure nor the destruction
    // disturbs it.
    EXPECT_EQ(Run(*wizard,
                  [&] {
                      m_ended = true;
                      wizard->v_CancelDialog();
                  }),
              IDCANCEL);
}

TEST_F(PageFlowTest, TheModulesOwnCopyShowsItsPagesWithoutTheControlsItLacks) {
    // Has to come before the wizard is created, so that its pages are built from these templates.
    AfxSetResourceHandle(nullptr);  // no language module: the module's own templates
    auto wizard = NewWizard(ec_PerformProcess);
    EXPECT_EQ(Run(*wizard,
                  [&] {
                      // The module's own welcome template has no run box, so looking it up gives
                      // nullptr. The page still has to open and let the user go on.
                      EXPECT_EQ(wizard->p_GetPage(ec_PageWelcome)->GetDlgItem(IDC_INTRO_PROCESS),
                                nullptr);
                      Next(*wizard);
                      Retype(wizard->p_GetPage(ec_PageDefinitionName), IDC_NAME_EDIT, u"Own");
                      Next(*wizard);
                      CWnd* pPage = wizard->p_GetPage(ec_PageExportSettings);
                      ASSERT_EQ(wizard->i_GetCurrentPage(), ec_PageExportSettings);
                      // Just the output file is filled in, as this template has no edit for the
                      // log file. The wizard is cancelled afterwards, so the bare name is not
                      // exported to.
                      Retype(pPage, IDC_OUTPUT_FILE, u"own.xml");
                      // Without the log file's edit the page cannot be completed.
                      EXPECT_FALSE(Enabled(wizard.get(), CQ_BaseWizard::snc_NextButton));
                      m_ended = true;
                      // Escape must cancel like the Cancel button, which the IDCANCEL below
                      // confirms.
                      lxmfc::user::Press(*wizard, lxmfc::user::Key::kEscape);
                  }),
              IDCANCEL);
}

// Pictures of every page as shown, for a reader to look at: wizard-pages/ in the build folder.
TEST_F(PageFlowTest, EveryPageIsPicturedAsShown) {
    const std::filesystem::path folder = std::filesystem::path(LX_PICTURE_FOLDER);
    // Creates missing parent folders too, and an existing folder is no error, so the test can be
    // repeated in the same build folder.
    std::filesystem::create_directories(folder);
    auto wizard = NewWizard(ec_PerformProcess);
    std::vector<int> pictured;
    Run(*wizard, [&] {
        // Notes the page number and puts it in the file name: the welcome page gives
        // "page0-welcome.png". The number comes from the wizard, so a picture under a wrong label
        // would still carry the right page.
        const auto picture = [&](const char* name) {
            const int nPage = wizard->i_GetCurrentPage();
            pictured.push_back(nPage);
            const std::string file =
                (folder / ("page" + std::to_string(nPage) + "-" + name + ".png")).string();
            EXPECT_TRUE(lxmfc::user::SavePicture(*wizard, file)) << file;
        };
        CWnd* pPage = wizard->p_GetPage(ec_PageWelcome);
        picture("welcome");
        Next(*wizard);
        pPage = wizard->p_GetPage(ec_PageDefinitionName);
        Retype(pPage, IDC_NAME_EDIT, u"Glossary for print");
        Retype(pPage, IDC_NAME_DESCRIPTION_EDIT, u"All entries, sorted by the English index.");
        // Taken after the edits are filled, so that the picture shows the page as in use and not
        // empty.
        picture("name");
        Next(*wizard);
        pPage = wizard->p_GetPage(ec_PageExportSettings);
        // No type is clicked on page 3, yet pages 4 to 7 must show with this .html output sorted
        // by index. Another file name or sort order may leave some of them out and break the list
        // at the end.
        Retype(pPage, IDC_OUTPUT_FILE, InFolder(u"glossary.html").c_str());
        Retype(pPage, IDC_OUTPUT_LOG_FILE, InFolder(u"glossary.log").c_str());
        Click(pPage, IDC_OUTPUT_SORT_BY_INDEX);
        SortByEnglish(pPage);
        picture("settings");
        // One label for each page from 3 to 9, in the order Next reaches them. A page added
        // between them needs a label here as well.
        const char* names[] = {"type",     "fields",  "options", "header-footer",
                               "advanced", "process", "finish"};
        for (const char* name : names) {
            Next(*wizard);
            // Waiting before the picture shows the process page with its run finished, and it also
            // lets the next round leave the page.
            if (wizard->i_GetCurrentPage() == ec_PageProcess) {
                WaitForRunEnd(*wizard);
            }
            picture(name);
        }
        // This is Next on the finish page, which closes the wizard and sets m_ended.
        Next(*wizard);
    });
    // Each page has to be pictured exactly once and in order, so a skipped page fails the test
    // even if every file was saved.
    EXPECT_EQ(pictured, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

}  // namespace
