// The process page: a run that has finished lets the user go on and is not repeated when the
// user comes back to the page; Cancel after the run ends the wizard without asking.
#include "WizardPageFixture.h"

#include <wizard/CQ_WizardProcess.h>

#include "SpyTermbase.h"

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

// What goes wrong in a run reaches the user on screen, and the definition made on the pages is
// still saved with Finish.
class ProcessPageProblemTest : public ProcessPageTest {
protected:
    // A wizard that exports every entry of a termbase of `entries`, through `spy`.
    std::unique_ptr<CQ_ExportWizard> SpiedWizard(int entries,
                                                 const std::function<void(SpyTermbase&)>& spy) {
        ILxTermbasePtr real = engine_test::xo_MakeTermbase(
            m_folder, engine_test::co_TermbaseSource(engine_test::co_NumberedEntries(entries)));
        auto* pSpy = new SpyTermbase(real);
        spy(*pSpy);
        m_spied.Attach(pSpy);
        auto wizard = std::make_unique<CQ_ExportWizard>(CQ_ExportWizard::snc_DialogId, nullptr);
        wizard->v_SetObject(m_spied, engine_test::bstr_TermbaseName(real),
                            Definition([&](CQ_ExportData& data) {
                                const CQ_UString output(Path("terms.xml").c_str());
                                const CQ_UString log(Path("terms.log").c_str());
                                data.v_SetOutput(&output);
                                data.v_SetLog(&log);
                                data.v_SetCheckedButton(CQ_ExportData::snc_TypeComplete);
                            }),
                            ec_OnlyPerformProcess);
        return wizard;
    }
    // Next from the settings page, then waits until the run lets the user go on.
    static void RunTheExport(CQ_ExportWizard& wizard) {
        Next(wizard);
        ASSERT_EQ(wizard.i_GetCurrentPage(), ec_PageProcess);
        EXPECT_TRUE(lxmfc::user::WaitUntil(
            [&] { return Enabled(wizard, CQ_BaseWizard::snc_NextButton); }, 30s));
    }

    ILxTermbasePtr m_spied;
};

TEST_F(ProcessPageProblemTest, ARunThatAnErrorEndsIsToldAndTheDefinitionIsStillSaved) {
    // The second batch of entry numbers cannot be read: the run stops after the first.
    auto wizard = SpiedWizard(150, [](SpyTermbase& spy) { spy.nFailEntryIdsCall = 2; });
    lxmfc::ScopedMessageBoxScript boxes{IDOK};
    EXPECT_EQ(RunWithExport(*wizard,
                            [&] {
                                RunTheExport(*wizard);
                                ASSERT_TRUE(lxmfc::user::WaitUntil(
                                    [&] { return boxes.ShownCount() == 1; }, 30s));
                                // The wizard stays, for Finish or Cancel.
                                EXPECT_EQ(wizard->i_GetCurrentPage(), ec_PageProcess);
                                EXPECT_EQ(Buttons(*wizard), (std::vector<bool>{true, false, true}));
                                Next(*wizard);
                                Next(*wizard);  // Finish: nothing more to tell
                            }),
              IDOK);
    ASSERT_EQ(boxes.ShownCount(), 1u);
    const std::string told = CQ_UString(boxes.Shown()[0].text).co_GetUtf8();
    EXPECT_NE(told.find("Unspecified error"), std::string::npos) << told;
    EXPECT_NE(told.find("was not created"), std::string::npos) << told;
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() / "terms.xml"));
    CQ_UString definition;
    CQ_UString name;
    CQ_UString description;
    wizard->v_GetDefinition(definition, name, description);
    EXPECT_NE(std::u16string_view(definition.qcuz_Get()).find(u"terms.xml"),
              std::u16string_view::npos);
}

TEST_F(ProcessPageProblemTest, EntriesThatErrorsKeptOutAreToldWhenTheWizardFinishes) {
    auto wizard = SpiedWizard(5, [](SpyTermbase& spy) { spy.aFailEntries = {2, 4}; });
    lxmfc::ScopedMessageBoxScript boxes{IDOK};
    EXPECT_EQ(RunWithExport(*wizard,
                            [&] {
                                RunTheExport(*wizard);
                                Next(*wizard);
                                EXPECT_EQ(boxes.ShownCount(), 0u);  // the run finished
                                Next(*wizard);
                            }),
              IDOK);
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(CQ_UString(boxes.Shown()[0].text).co_GetUtf8(),
              "Entries not exported because of errors: 2. The first, entry 2: Unspecified error");
}

}  // namespace
}  // namespace wizard_test
