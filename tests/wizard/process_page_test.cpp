// The process page: a run that has finished lets the user go on and is not repeated when the
// user comes back to the page; Cancel after the run ends the wizard without asking.
#include "WizardPageFixture.h"

#include <wizard/CQ_WizardProcess.h>

#include <filesystem>

namespace wizard_test {
namespace {

using namespace std::chrono_literals;

class ProcessPageTest : public WizardPageTest {
protected:
    // As Run, with the process page taking part.
    static INT_PTR RunWithExport(CQ_ExportWizard& wizard, const std::function<void()>& user) {
        lxmfc::PostToWindowThread([&] {
            if (lxmfc::user::WaitUntil([&] { return wizard.i_GetCurrentPage() >= 0; }, 5s)) {
                user();
            }
            if (wizard.IsWindowVisible()) {
                ADD_FAILURE() << "the wizard is still open";
                wizard.v_CancelDialog();
            }
        });
        return wizard.DoModal();
    }
    static CQ_WizardProcess& ProcessPage(const CQ_ExportWizard& wizard) {
        return *static_cast<CQ_WizardProcess*>(wizard.p_GetPage(ec_PageProcess));
    }
    // Next, Back and Cancel: enabled or not.
    static std::vector<bool> Buttons(const CQ_ExportWizard& wizard) {
        return {Enabled(wizard, CQ_BaseWizard::snc_NextButton),
                Enabled(wizard, CQ_BaseWizard::snc_BackButton),
                Enabled(wizard, CQ_BaseWizard::snc_CancelButton)};
    }
};

TEST_F(ProcessPageTest, AFinishedRunLetsTheUserOnAndIsNotRepeatedAfterBack) {
    const std::u16string log = Path("terms.log");
    std::unique_ptr<CQ_ExportWizard> wizard =
        NewWizard(ec_OnlyPerformProcess, Definition([&](CQ_ExportData& data) {
                      const CQ_UString output(Path("terms.xml").c_str());
                      const CQ_UString logFile(log.c_str());
                      data.v_SetOutput(&output);
                      data.v_SetLog(&logFile);
                      data.v_SetCheckedButton(CQ_ExportData::snc_TypeComplete);
                  }));
    const std::filesystem::path logPath = m_folder.path() / "terms.log";
    EXPECT_EQ(
        RunWithExport(*wizard,
                      [&] {
                          Next(*wizard);
                          ASSERT_EQ(wizard->i_GetCurrentPage(), ec_PageProcess);
                          CQ_WizardProcess& page = ProcessPage(*wizard);
                          ASSERT_TRUE(lxmfc::user::WaitUntil(
                              [&] { return Enabled(*wizard, CQ_BaseWizard::snc_NextButton); }));
                          // Finished: only Next, the bar full, the animation on its
                          // first frame.
                          EXPECT_EQ(Buttons(*wizard), (std::vector<bool>{true, false, false}));
                          EXPECT_EQ(page.n_GetPercent(), 100u);
                          EXPECT_FALSE(page.ro_GetAnimation().IsPlaying());
                          EXPECT_EQ(page.ro_GetAnimation().GetCurrentFrame(), 0);
                          Next(*wizard);
                          ASSERT_EQ(wizard->i_GetCurrentPage(), ec_PageFinish);
                          wizard->v_WaitForExportRun();
                          const auto logWritten = std::filesystem::last_write_time(logPath);
                          Back(*wizard);
                          ASSERT_EQ(wizard->i_GetCurrentPage(), ec_PageProcess);
                          EXPECT_EQ(Buttons(*wizard), (std::vector<bool>{true, false, true}));
                          EXPECT_EQ(page.n_GetPercent(), 100u);
                          lxmfc::user::WaitUntil([] { return false; }, 100ms);
                          EXPECT_EQ(std::filesystem::last_write_time(logPath), logWritten)
                              << "the run was repeated";
                          // After the run Cancel asks nothing (an unexpected box fails).
                          Click(*wizard, CQ_BaseWizard::snc_CancelButton);
                      }),
        IDCANCEL);
}

}  // namespace
}  // namespace wizard_test
