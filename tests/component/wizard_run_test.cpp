// Whole wizard runs through ShowWizard, as a host shows the wizard: a scripted user walks the
// pages on Qt's offscreen platform against termbases made in the test, while the engine's
// workers hand their messages to the process page. The export a wizard run writes is the one
// lxexport export writes with the definition the wizard saved.

#include <basis/CQ_Forum.h>
#include <component/CLxExport.h>
#include <definition/CQ_ExportData.h>
#include <engine/CQ_Kernel.h>
#include <gtest/gtest.h>
#include <lxcom/com.h>
#include <lxproduct/store/CQ_TermbaseImporter.h>
#include <lxwizard/CQ_PageHandler.h>
#include <mfc/application.h>
#include <mfc/testing/filedialog_script.h>
#include <mfc/testing/messagebox_script.h>
#include <mfc/testing/user_script.h>
#include <resources/resource.h>
#include <wizard/CQ_ExportWizard.h>
#include <wizard/CQ_Order.h>
#include <wizard/CQ_Special.h>
#include <wizard/CQ_WizardProcess.h>
#include <wizard/WizardPages.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "script_run_support.h"

namespace {

using namespace component_test;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The bytes of a file unchanged, byte-order mark and line ends included. A missing file gives an
// empty string just as an empty one does, so a comparison with "" does not show that the file is
// there.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A log with its times replaced, so two runs compare.
std::string WithoutTimes(std::string log) {
    // A 0 in the pattern stands for any digit, the other characters for themselves. Only the shape
    // counts and not the range, so 12/34/5678 90:12:34 is replaced as well. Pattern and
    // replacement are both 19 characters long, which keeps the length of the log and the positions
    // in it.
    static constexpr std::string_view kPattern = "00/00/0000 00:00:00";
    // The bound keeps the whole pattern inside the log, and a log of fewer than 19 characters is
    // left as it is. After a replacement the scan goes on one character further, through text
    // without digits, so it cannot match there again.
    for (std::size_t at = 0; at + kPattern.size() <= log.size(); ++at) {
        bool matches = true;
        for (std::size_t i = 0; i < kPattern.size() && matches; ++i) {
            // std::isdigit takes the values of unsigned char and EOF only, so a byte above 127 has
            // to be cast before the call.
            const auto c = static_cast<unsigned char>(log[at + i]);
            matches = kPattern[i] == '0' ? std::isdigit(c) != 0 : log[at + i] == kPattern[i];
        }
        if (matches) {
            log.replace(at, kPattern.size(), "DD/MM/YYYY hh:mm:ss");
        }
    }
    return log;
}

// Blocks the engine's worker at the n-th progress message until released, so that the user
// can act while the run is surely under way.
class ProgressGate : public CQ_Forum {
public:
    explicit ProgressGate(int nStopAt) : m_nStopAt(nStopAt) {}
    // Releasing comes first, so that a worker still held at the gate goes on when a test ends
    // early; it would otherwise wait for a release that no one gives any more.
    ~ProgressGate() override {
        v_Release();
        v_Detach();
    }
    // Runs on the thread that sends the message, for progress the engine's worker, so waiting in
    // here holds the export and not the window. Other messages pass without touching the lock.
    void vv_Listen(CQ_Forum*, unsigned int uMessage, va_list) override {
        if (uMessage != CQ_Kernel::ec_MsgProgress) {
            return;
        }
        std::unique_lock lock(m_mutex);
        // Only the message with exactly this number stops: with 5, messages 1 to 4 and those from
        // 6 on are counted and pass. If the gate was released beforehand, the wait below returns
        // at once, because its condition already holds.
        if (++m_nSeen == m_nStopAt) {
            m_bWaiting = true;
            m_changed.notify_all();
            // The wait gives up the mutex while it sleeps, so the window thread can ask
            // b_WorkerWaiting and call v_Release meanwhile. The condition sends the worker back to
            // sleep after a wake-up without a release.
            m_changed.wait(lock, [this] { return m_bReleased; });
        }
    }
    // Polled from the window thread. Once true it stays true, also after the release: it tells
    // that the gate was reached, not that the worker still stands there.
    bool b_WorkerWaiting() {
        std::lock_guard lock(m_mutex);
        return m_bWaiting;
    }
    void v_Release() {
        std::lock_guard lock(m_mutex);
        m_bReleased = true;
        m_changed.notify_all();
    }

private:
    const int m_nStopAt;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // The counter and the two flags are shared between the worker and the window thread, so the
    // methods touch them under m_mutex. The gate works once, as nothing sets the flags back; a
    // further run needs a new gate.
    int m_nSeen = 0;
    bool m_bWaiting = false;
    bool m_bReleased = false;
};

// Drives an export object made in this process, so a test can reach the wizard's window, its pages
// and its kernel while ShowWizard is running. A test makes a termbase, hands ShowWizard a
// processing mode, a definition and a user's script, and afterwards checks the files, the
// definition the object holds and the error information.
class WizardRunTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The last argument 0 keeps a platform already chosen in the environment. Qt reads the
        // variable when the application object is made, so it has to be set before the next call.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        std::string why;
        ASSERT_TRUE(lxmfc::EnsureWindowApplication(&why)) << why;
    }

    void SetUp() override {
        // Process id and test name keep test processes that run side by side out of one another's
        // files. What an earlier run under the same name left is removed before the folder is
        // made.
        m_folder = fs::temp_directory_path() /
                   ("lxexport_wizard_" + std::to_string(::getpid()) + "_" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        // Has to be set before v_RegisterProduct, so that the classes are registered in this
        // test's own file. The 1 replaces a value that comes from outside.
        setenv("LX_REGISTRY", (m_folder / "registry.xml").c_str(), 1);
        v_RegisterProduct();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        lxcom::Object<CLxExport>* pObject = nullptr;
        ASSERT_EQ(lxcom::Object<CLxExport>::create_instance(&pObject), S_OK);
        m_export.Attach(static_cast<ILxExport*>(pObject));
    }
    void TearDown() override {
        // Both objects go while COM is still up. The folder goes last, after the termbase in it
        // has been let go.
        m_export = nullptr;
        m_termbase = nullptr;
        CoUninitialize();
        unsetenv("LX_REGISTRY");
        fs::remove_all(m_folder);
    }

    void MakeTermbase(int entries) {
        // The path is kept beside the open object, because the command-line export opens the
        // termbase by its file.
        m_termbasePath = co_MakeTermbase(m_folder, entries);
        m_termbase = xo_OpenTermbase(m_termbasePath, m_termbaseName);
    }

    // Shows the wizard through ShowWizard with `user` acting once the first page shows.
    HRESULT ShowWizard(LONG nProcessing, const _bstr_t& definition,
                       const std::function<void(CQ_ExportWizard&)>& user) {
        EXPECT_EQ(m_export->InitConnection(m_termbase, m_termbaseName,
                                           static_cast<et_Processing>(nProcessing)),
                  S_OK);
        EXPECT_EQ(m_export->InitObject(definition), S_OK);
        // ShowWizard comes back only when the wizard has ended, so the user's part is posted first
        // and runs inside the wizard's message loop. The references it captures belong to this
        // call, which is still waiting in the return statement while they are used.
        lxmfc::PostToWindowThread([&] {
            CQ_ExportWizard* pWizard = nullptr;
            // The posted work can run before the window is up. It waits until the main window is
            // the wizard and a page shows; a negative index counts as no page yet.
            const bool shown = lxmfc::user::WaitUntil([&] {
                pWizard = dynamic_cast<CQ_ExportWizard*>(AfxGetMainWnd());
                return pWizard && pWizard->i_GetCurrentPage() >= 0;
            });
            ASSERT_TRUE(shown) << "the wizard did not show";
            user(*pWizard);
            // A failed assertion in a user's script returns from the script only and leaves the
            // wizard open. Cancelling it here lets ShowWizard come back, so the test ends with a
            // failure instead of hanging.
            if (!Ended(*pWizard)) {
                ADD_FAILURE() << "the wizard is still open";
                pWizard->v_CancelDialog();
            }
        });
        return m_export->ShowWizard();
    }

    // The wizard has ended (its loop returns once the user's script does).
    static bool Ended(CQ_ExportWizard& wizard) { return wizard.IsWindowVisible() == FALSE; }
    // On the finish page the same button ends the wizard, which is how the walks below come to
    // their end.
    static void Next(CQ_ExportWizard& wizard) {
        lxmfc::user::Click(wizard, CQ_BaseWizard::snc_NextButton);
    }
    static bool NextEnabled(CQ_ExportWizard& wizard) {
        return wizard.GetDlgItem(CQ_BaseWizard::snc_NextButton)->IsWindowEnabled() != FALSE;
    }
    static void WaitForRunEnd(CQ_ExportWizard& wizard) {
        // Next is disabled while the run goes on and enabled again at its end. The 60 seconds
        // cover the whole export; past them the failure is recorded and the script goes on.
        EXPECT_TRUE(lxmfc::user::WaitUntil([&] { return NextEnabled(wizard); }, 60s))
            << "the run did not finish";
    }

    // Walks the wizard with Next to its end: a name on the name page, the export and log files
    // on the settings page, the defaults elsewhere. Answers the pages shown.
    std::vector<int> WalkToTheEnd(CQ_ExportWizard& wizard) {
        std::vector<int> shown;
        // The page is asked for anew at each turn, since the mode and the export type decide which
        // one follows Next. The wizard has ten pages, 0 to 9, so a straight walk stays below 12. A
        // wizard that goes round in circles or will not leave a page stops there and is then
        // reported as still open.
        while (!Ended(wizard) && shown.size() < 12) {
            const int nPage = wizard.i_GetCurrentPage();
            shown.push_back(nPage);
            CWnd* pPage = wizard.p_GetPage(nPage);
            if (nPage == ec_PageDefinitionName) {
                lxmfc::user::Retype(*pPage, IDC_NAME_EDIT, u"Wizard glossary");
                lxmfc::user::Retype(*pPage, IDC_NAME_DESCRIPTION_EDIT, u"Every entry");
            } else if (nPage == ec_PageExportSettings) {
                lxmfc::user::Retype(*pPage, IDC_OUTPUT_FILE, Utf16(Output()));
                lxmfc::user::Retype(*pPage, IDC_OUTPUT_LOG_FILE, Utf16(Log()));
            } else if (nPage == ec_PageProcess) {
                // The click on Next below would meet a disabled button before the run has ended.
                WaitForRunEnd(wizard);
            }
            Next(wizard);
        }
        return shown;
    }

    // The report ShowWizard leaves in the error information (with the report's source) on what
    // became of the export file; empty when it left none or something else.
    static std::string TakeRunReport() {
        std::u16string description;
        std::u16string source;
        GUID guid{};
        // Taking the information clears it, so a report can be read once for each run. Information
        // from another source is taken off the thread here as well, and gives an empty text.
        if (!b_TakeErrorInfo(description, guid, &source) || source != kLxExportRunReportSource) {
            return {};
        }
        return lxcom::to_utf8(description);
    }

    fs::path Output() const { return m_folder / "wizard.xml"; }
    fs::path Log() const { return m_folder / "wizard.log"; }
    static std::u16string Utf16(const fs::path& path) { return lxcom::to_utf16(path.string()); }

    // What the export object holds now: the saved definition after Finish, the one handed in after
    // a cancel. The string is the caller's to free, and a null one counts as empty.
    std::u16string GetObject() {
        BSTR text = nullptr;
        EXPECT_EQ(m_export->GetObject(&text), S_OK);
        const std::u16string value = text ? std::u16string(text) : std::u16string();
        SysFreeString(text);
        return value;
    }
    std::u16string GetDefinitionName() {
        BSTR text = nullptr;
        EXPECT_EQ(m_export->GetDefinitionName(&text), S_OK);
        const std::u16string value = text ? std::u16string(text) : std::u16string();
        SysFreeString(text);
        return value;
    }

    // lxexport export of the termbase with a definition file; its exit status.
    int RunExportCommand(const fs::path& definition, const fs::path& output, const fs::path& log) {
        // LC_ALL=C takes the tester's own locale out of the comparison. The single quotes hold
        // paths with spaces together, so a path must not contain a single quote itself. Both
        // output streams go to err.txt, which has to stay empty under --quiet.
        const std::string command = "LC_ALL=C '" + std::string(LX_PROGRAM) +
                                    "' export --quiet --termbase '" + m_termbasePath.string() +
                                    "' --definition '" + definition.string() + "' --output '" +
                                    output.string() + "' --log '" + log.string() + "' >'" +
                                    (m_folder / "err.txt").string() + "' 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_EQ(Read(m_folder / "err.txt"), "");
        // std::system answers a wait status and not the exit code itself: a normal exit with 3
        // gives 3 here, while another kind of end gives -1 and so cannot be taken for success.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path m_folder;
    fs::path m_termbasePath;
    ILxExportPtr m_export;
    ILxTermbasePtr m_termbase;
    _bstr_t m_termbaseName;
};

TEST_F(WizardRunTest, PerformedRunExportsWhatLxexportExportsWithTheSavedDefinition) {
    MakeTermbase(40);
    std::vector<int> shown;
    EXPECT_EQ(ShowWizard(ec_PerformProcess, _bstr_t(u""),
                         [&](CQ_ExportWizard& wizard) { shown = WalkToTheEnd(wizard); }),
              S_OK);
    // Pages 0 to 3 are the welcome, the name, the settings and the export type, 8 is the run and 9
    // the finish. The type is left at complete, which passes over 4 to 7, where fields and formats
    // are chosen.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 8, 9}));
    EXPECT_EQ(GetDefinitionName(), u"Wizard glossary");

    // The saved definition holds the settings chosen on the pages.
    const std::u16string definition = GetObject();
    CQ_PageHandler handler;
    auto* pData = new CQ_ExportData();
    // The handler reads into the data object set on it, so this call has to come before
    // v_ReadDataFromObject; pData then shows what the text held.
    handler.v_SetPageData(pData);
    handler.v_ReadDataFromObject(CQ_UString(definition.c_str()));
    EXPECT_EQ(pData->co_GetOutput(), CQ_UString(Utf16(Output()).c_str()));
    EXPECT_EQ(pData->co_GetLog(), CQ_UString(Utf16(Log()).c_str()));
    EXPECT_EQ(pData->i_GetCheckedButton(), CQ_ExportData::snc_TypeComplete);

    const std::string wizardExport = Read(Output());
    const std::string wizardLog = co_ReadUtf16(Log());
    EXPECT_EQ(n_Count(co_ReadUtf16(Output()), "<conceptGrp"), 40u);
    EXPECT_NE(wizardLog.find("Export definition: Wizard glossary\r\n"), std::string::npos);
    EXPECT_NE(wizardLog.find("Total number of exported entries: 40"), std::string::npos);

    // lxexport export with that definition, into the same files, writes the same.
    const fs::path definitionFile = m_folder / "saved.xml";
    std::ofstream(definitionFile, std::ios::binary) << lxcom::to_utf8(definition);
    // Moves the wizard's files away, so that the command can write to the very names the
    // definition holds and what is read afterwards can only be its work. The contents to compare
    // with were read above.
    fs::rename(Output(), m_folder / "wizard-run.xml");
    fs::rename(Log(), m_folder / "wizard-run.log");
    ASSERT_EQ(RunExportCommand(definitionFile, Output(), Log()), 0);
    EXPECT_EQ(Read(Output()), wizardExport);
    // The run without the wizard names the definition after its file, which keeps no name.
    std::string expectedLog = WithoutTimes(wizardLog);
    // The one line that may differ: the command gets the definition as saved.xml and logs "Export
    // definition: saved". With that line exchanged and the times masked on both sides, the rest of
    // the two logs is compared character for character.
    const std::string named = "Export definition: Wizard glossary";
    expectedLog.replace(expectedLog.find(named), named.size(), "Export definition: saved");
    EXPECT_EQ(WithoutTimes(co_ReadUtf16(Log())), expectedLog);
}

TEST_F(WizardRunTest, OnlyProcessRunsTheHandedDefinitionFromTheSettingsPage) {
    MakeTermbase(12);
    std::vector<int> shown;
    // A definition that is only to be processed starts at the settings page, without welcome, name
    // and export type. The walk types the same two file names over the ones it finds there.
    EXPECT_EQ(ShowWizard(ec_OnlyPerformProcess, co_CompleteDefinition(Output(), Log()),
                         [&](CQ_ExportWizard& wizard) { shown = WalkToTheEnd(wizard); }),
              S_OK);
    EXPECT_EQ(shown, (std::vector<int>{2, 8, 9}));
    EXPECT_EQ(n_Count(co_ReadUtf16(Output()), "<conceptGrp"), 12u);
    EXPECT_NE(GetObject().find(Utf16(Output())), std::u16string::npos);
}

TEST_F(WizardRunTest, NoProcessSavesTheDefinitionWithoutExporting) {
    MakeTermbase(12);
    std::vector<int> shown;
    // The walk is that of a performed run without page 8. The file names typed on the settings
    // page therefore end in the definition, while neither file is made.
    EXPECT_EQ(ShowWizard(ec_NoPerformProcess, _bstr_t(u""),
                         [&](CQ_ExportWizard& wizard) { shown = WalkToTheEnd(wizard); }),
              S_OK);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 9}));
    EXPECT_FALSE(fs::exists(Output()));
    EXPECT_FALSE(fs::exists(Log()));
    EXPECT_NE(GetObject().find(Utf16(Output())), std::u16string::npos);
}

TEST_F(WizardRunTest, CancelDuringTheRunAsksAndEndsTheRunWithItsFooterAndTrailer) {
    MakeTermbase(60);
    const _bstr_t definition = co_CompleteDefinition(Output(), Log());
    // The answers are given in this order: the first question gets No, the second Yes.
    lxmfc::ScopedMessageBoxScript boxes{IDNO, IDYES};
    // Declared outside the call of ShowWizard, so the gate outlives the wizard and the run that
    // sends to it.
    ProgressGate gate(5);
    EXPECT_EQ(
        ShowWizard(ec_OnlyPerformProcess, definition,
                   [&](CQ_ExportWizard& wizard) {
                       // The gate has to listen before Next starts the run; added later, it could
                       // miss messages, and the fifth it sees would not be the fifth of the run.
                       wizard.p_GetKernel()->vv_AddListener(&gate);
                       Next(wizard);
                       ASSERT_EQ(wizard.i_GetCurrentPage(), ec_PageProcess);
                       // With the worker held at its fifth message the run over 60 entries cannot
                       // end, so the checks that follow meet a run that is surely under way and do
                       // not race with it.
                       ASSERT_TRUE(lxmfc::user::WaitUntil([&] { return gate.b_WorkerWaiting(); }));
                       // Only Cancel while the run goes on, the animation playing.
                       EXPECT_FALSE(NextEnabled(wizard));
                       auto& page =
                           static_cast<CQ_WizardProcess&>(*wizard.p_GetPage(ec_PageProcess));
                       EXPECT_TRUE(page.ro_GetAnimation().IsPlaying());
                       const auto cancel = [&] {
                           lxmfc::user::Click(wizard, CQ_BaseWizard::snc_CancelButton);
                       };
                       cancel();  // No: the run goes on, the wizard stays
                       EXPECT_EQ(boxes.ShownCount(), 1u);
                       EXPECT_EQ(wizard.i_GetCurrentPage(), ec_PageProcess);
                       cancel();  // Yes: the engine ends the run, then closes the wizard
                       EXPECT_EQ(boxes.ShownCount(), 2u);
                       // Released only after Yes has been answered, so the engine meets the cancel
                       // as soon as it goes on and has to stop short of the 60 entries.
                       gate.v_Release();
                       EXPECT_TRUE(lxmfc::user::WaitUntil([&] { return Ended(wizard); }, 60s));
                   }),
        S_FALSE);
    ASSERT_EQ(boxes.ShownCount(), 2u);
    EXPECT_NE(boxes.Shown()[0].text.find(u"Are you sure you want to cancel"), std::u16string::npos);
    // Cancelled: the definition handed in stays as it was.
    EXPECT_EQ(GetObject(), std::u16string(static_cast<const OLECHAR*>(definition)));
    // The run stopped early, yet its file and log are complete.
    const std::string exported = co_ReadUtf16(Output());
    // The number is taken from the file, because it is not fixed how many entries still pass
    // before the engine stops. The log and the report to the host have to name the same number.
    const std::size_t nExported = n_Count(exported, "<conceptGrp");
    EXPECT_LT(nExported, 60u);
    EXPECT_NE(exported.rfind("</lxf>"), std::string::npos);
    // The line end belongs to the search: without it a count of 5 would also be found in a log
    // that says 57.
    EXPECT_NE(co_ReadUtf16(Log()).find(
                  "Total number of exported entries: " + std::to_string(nExported) + "\r\n"),
              std::string::npos);
    // The host, which gets back no definition naming that file, learns what became of it.
    EXPECT_EQ(TakeRunReport(), "The export was cancelled after " + std::to_string(nExported) +
                                   " entries: the export file " + Output().string() +
                                   " holds only those.");
}

TEST_F(WizardRunTest, AWizardClosedAfterItsRunTellsTheHostThatTheExportWasWritten) {
    MakeTermbase(12);
    const _bstr_t definition = co_CompleteDefinition(Output(), Log());
    // One run closed without Finish: Next on the settings page starts it, the wait ends with the
    // export complete, and close then leaves the wizard in the way under test. ShowWizard answers
    // S_FALSE for it although the export is whole, so the report is what tells the host about the
    // file.
    const auto runThen = [&](const std::function<void(CQ_ExportWizard&)>& close) {
        // Each run makes its files anew, so the settings page asks nothing.
        fs::remove(Output());
        fs::remove(Log());
        return ShowWizard(ec_OnlyPerformProcess, definition, [&](CQ_ExportWizard& wizard) {
            Next(wizard);
            WaitForRunEnd(wizard);
            close(wizard);
            EXPECT_TRUE(lxmfc::user::WaitUntil([&] { return Ended(wizard); }));
        });
    };
    // The same text is expected for three ways of leaving the wizard, so each of them has to
    // report the full 12 entries.
    const std::string written =
        "The export was written before the wizard was closed: 12 "
        "entries in the export file " +
        Output().string() + ".";
    // Escape on the full bar, and the title bar's close button on the finish page.
    EXPECT_EQ(runThen([](CQ_ExportWizard& wizard) {
                  lxmfc::user::Press(wizard, lxmfc::user::Key::kEscape);
              }),
              S_FALSE);
    EXPECT_EQ(TakeRunReport(), written);
    EXPECT_EQ(runThen([](CQ_ExportWizard& wizard) {
                  Next(wizard);
                  ASSERT_EQ(wizard.i_GetCurrentPage(), ec_PageFinish);
                  lxmfc::user::CloseWindow(wizard);
              }),
              S_FALSE);
    EXPECT_EQ(TakeRunReport(), written);
    // A cancel answered while the last entry is written cuts nothing off.
    {
        lxmfc::ScopedMessageBoxScript boxes{IDYES};
        // Twelve entries and a gate at the twelfth message: Yes is answered when no further entry
        // is to come, so the cancel finds nothing to stop. The report has to be that of a written
        // export and not that of a cancelled one.
        ProgressGate gate(12);
        fs::remove(Output());
        fs::remove(Log());
        EXPECT_EQ(ShowWizard(ec_OnlyPerformProcess, definition,
                             [&](CQ_ExportWizard& wizard) {
                                 wizard.p_GetKernel()->vv_AddListener(&gate);
                                 Next(wizard);
                                 ASSERT_TRUE(lxmfc::user::WaitUntil(
                                     [&] { return gate.b_WorkerWaiting(); }));
                                 lxmfc::user::Click(wizard, CQ_BaseWizard::snc_CancelButton);
                                 gate.v_Release();
                                 EXPECT_TRUE(lxmfc::user::WaitUntil([&] { return Ended(wizard); }));
                             }),
                  S_FALSE);
        EXPECT_EQ(boxes.ShownCount(), 1u);
    }
    EXPECT_EQ(TakeRunReport(), written);
    // Finish hands the definition back, which names the files: nothing to tell.
    fs::remove(Output());
    fs::remove(Log());
    EXPECT_EQ(ShowWizard(ec_OnlyPerformProcess, definition,
                         [&](CQ_ExportWizard& wizard) { WalkToTheEnd(wizard); }),
              S_OK);
    std::u16string description;
    GUID guid{};
    // Asked for directly and not through TakeRunReport, which would also give an empty text for
    // information from another source.
    EXPECT_FALSE(b_TakeErrorInfo(description, guid));
}

TEST_F(WizardRunTest, AnEmptyTermbaseIsToldAndTheWizardEndsAsCancelled) {
    MakeTermbase(0);
    const _bstr_t definition = co_CompleteDefinition(Output(), Log());
    // No answer is queued for the box; it is still counted and its text recorded.
    lxmfc::ScopedMessageBoxScript boxes;
    EXPECT_EQ(ShowWizard(ec_OnlyPerformProcess, definition,
                         [&](CQ_ExportWizard& wizard) {
                             // Nothing is clicked after Next: the wizard closes by itself once it
                             // has told that there is nothing to export. The host sees the same as
                             // after a cancel, S_FALSE and its definition unchanged.
                             Next(wizard);
                             EXPECT_TRUE(lxmfc::user::WaitUntil([&] { return Ended(wizard); }));
                         }),
              S_FALSE);
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find(u"The termbase is empty."), std::u16string::npos);
    EXPECT_EQ(GetObject(), std::u16string(static_cast<const OLECHAR*>(definition)));
    EXPECT_FALSE(fs::exists(Output()));
}

TEST_F(WizardRunTest, WhatWentWrongInTheRunIsShownAndLeftInTheErrorInformation) {
    MakeTermbase(5);
    // A partial export whose field selection stops at entries 2 and 4.
    auto* pData = new CQ_ExportData();
    const CQ_UString output(Output().string());
    const CQ_UString log(Log().string());
    // The template copies an entry whole unless its number is even. Of entries 1 to 5, 2 and 4 end
    // in the message and 1, 3 and 5 reach the file, so one failing entry does not end the run for
    // those behind it.
    const CQ_UString order(
        u"<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        u"<xsl:template match=\"/conceptGrp\"><xsl:if test=\"concept mod 2 = 0\">"
        u"<xsl:message terminate=\"yes\">even entry</xsl:message></xsl:if>"
        u"<xsl:copy-of select=\".\"/></xsl:template></xsl:stylesheet>");
    pData->v_SetOutput(&output);
    pData->v_SetLog(&log);
    pData->v_SetCheckedButton(CQ_ExportData::snc_TypePartial);
    pData->v_SetOrderXSLT(&order);
    CQ_PageHandler handler;
    handler.v_SetPageData(pData);
    lxmfc::ScopedMessageBoxScript boxes{IDOK};
    // Clears older information, so that what is taken below was left by this run.
    SetErrorInfo(0, nullptr);
    // Entries lost to errors do not turn the answer into a failure: the user finished the wizard,
    // so it stays S_OK. The loss is told twice with the same text, in the box and in the error
    // information.
    EXPECT_EQ(ShowWizard(ec_OnlyPerformProcess, handler.xo_SaveData2XML()->Getxml(),
                         [&](CQ_ExportWizard& wizard) { WalkToTheEnd(wizard); }),
              S_OK);
    // Told when the user finished the wizard, and to the host afterwards.
    ASSERT_EQ(boxes.ShownCount(), 1u);
    const std::string shown = lxcom::to_utf8(boxes.Shown()[0].text);
    EXPECT_TRUE(
        shown.starts_with("Entries not exported because of errors: 2. The first, entry 2: "))
        << shown;
    std::u16string description;
    GUID guid{};
    ASSERT_TRUE(b_TakeErrorInfo(description, guid));
    EXPECT_EQ(lxcom::to_utf8(description), shown);
    EXPECT_EQ(n_Count(co_ReadUtf16(Output()), "<conceptGrp"), 3u);

    // A run without problems leaves none.
    fs::remove(Output());
    fs::remove(Log());
    EXPECT_EQ(ShowWizard(ec_OnlyPerformProcess, co_CompleteDefinition(Output(), Log()),
                         [&](CQ_ExportWizard& wizard) { WalkToTheEnd(wizard); }),
              S_OK);
    // The first run's information was taken above, so anything found here would come from the
    // second run.
    EXPECT_FALSE(b_TakeErrorInfo(description, guid));
}

TEST_F(WizardRunTest, ARunRefusedAtItsStartIsToldAndLeadsBackToTheSettingsWithTheWorkKept) {
    MakeTermbase(6);
    lxmfc::ScopedMessageBoxScript boxes{IDOK};
    std::vector<int> shown;
    bool bRefused = false;
    EXPECT_EQ(ShowWizard(ec_PerformProcess, _bstr_t(u""),
                         [&](CQ_ExportWizard& wizard) {
                             // The way leads twice through pages 2, 3 and 8 and counts nine pages
                             // in all, so the limit is set higher than the 12 of the plain walks.
                             while (!Ended(wizard) && shown.size() < 16) {
                                 const int nPage = wizard.i_GetCurrentPage();
                                 shown.push_back(nPage);
                                 CWnd& page = *wizard.p_GetPage(nPage);
                                 if (nPage == ec_PageDefinitionName) {
                                     lxmfc::user::Retype(page, IDC_NAME_EDIT, u"Kept name");
                                 } else if (nPage == ec_PageExportSettings && !bRefused) {
                                     lxmfc::user::Retype(page, IDC_OUTPUT_FILE, Utf16(Output()));
                                     lxmfc::user::Retype(page, IDC_OUTPUT_LOG_FILE, Utf16(Log()));
                                     // The host gave no languages: the source index names none.
                                     lxmfc::user::Click(page, IDC_OUTPUT_SORT_BY_INDEX);
                                     lxmfc::user::Pick(page, IDC_OUTPUT_INDEX_LIST, 0);
                                 } else if (nPage == ec_PageExportSettings) {
                                     // Back after the refusal, with what was typed.
                                     std::u16string typed;
                                     page.GetDlgItemText(IDC_OUTPUT_FILE, typed);
                                     EXPECT_EQ(typed, Utf16(Output()));
                                     // Sorting by entry number needs no language, so the second
                                     // run can start. Nothing else is typed again, and the export
                                     // below shows that the kept file names were used.
                                     lxmfc::user::Click(page, IDC_OUTPUT_SORT_BY_ENTRY_NUMBER);
                                 } else if (nPage == ec_PageProcess && !bRefused) {
                                     // The wizard goes back by itself after the box. Seeing the
                                     // settings page sets the flag, and the flag decides which
                                     // branch the second visits to pages 2 and 8 take.
                                     bRefused = lxmfc::user::WaitUntil([&] {
                                         return wizard.i_GetCurrentPage() == ec_PageExportSettings;
                                     });
                                     ASSERT_TRUE(bRefused) << "the wizard did not go back";
                                     // Skips the Next below: the settings page already shows and
                                     // has to pass through the loop from its top, where it is
                                     // noted and corrected.
                                     continue;
                                 } else if (nPage == ec_PageProcess) {
                                     WaitForRunEnd(wizard);
                                 }
                                 Next(wizard);
                             }
                         }),
              S_OK);
    // The refused way is 0, 1, 2, 3, 8; the one after it is 2, 3, 8, 9. Welcome and name do not
    // come again, so the name checked below is the one typed the first time.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 8, 2, 3, 8, 9}));
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_EQ(lxcom::to_utf8(boxes.Shown()[0].text),
              "The export is sorted by the index of the source language, but no source language "
              "was given.");
    EXPECT_EQ(boxes.Shown()[0].type, MB_OK | MB_ICONEXCLAMATION);
    // The second run exported, and Finish saved what the pages made.
    EXPECT_EQ(n_Count(co_ReadUtf16(Output()), "<conceptGrp"), 6u);
    EXPECT_EQ(GetDefinitionName(), u"Kept name");
    EXPECT_NE(GetObject().find(Utf16(Output())), std::u16string::npos);
}

TEST_F(WizardRunTest, AStylesheetThatDoesNotCompileIsToldAndTheWizardStaysOpen) {
    MakeTermbase(3);
    auto* pData = new CQ_ExportData();
    const CQ_UString output(Output().string());
    const CQ_UString log(Log().string());
    // The lone bracket in select is not a complete XPath expression, so the stylesheet already
    // fails when it is compiled, before an entry is reached.
    const CQ_UString order(
        u"<xsl:stylesheet version=\"1.0\" "
        u"xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        u"<xsl:template match=\"/\"><xsl:value-of select=\"(\"/>"
        u"</xsl:template></xsl:stylesheet>");
    pData->v_SetOutput(&output);
    pData->v_SetLog(&log);
    pData->v_SetCheckedButton(CQ_ExportData::snc_TypePartial);
    pData->v_SetOrderXSLT(&order);
    CQ_PageHandler handler;
    handler.v_SetPageData(pData);
    lxmfc::ScopedMessageBoxScript boxes{IDOK};
    EXPECT_EQ(ShowWizard(ec_OnlyPerformProcess, handler.xo_SaveData2XML()->Getxml(),
                         [&](CQ_ExportWizard& wizard) {
                             Next(wizard);
                             // Only the settings page comes before the run in this wizard.
                             EXPECT_TRUE(lxmfc::user::WaitUntil([&] {
                                 // Both conditions are waited for together, since the box can be
                                 // counted before the wizard is back on its settings page.
                                 return boxes.ShownCount() == 1 &&
                                        wizard.i_GetCurrentPage() == ec_PageExportSettings;
                             }));
                             EXPECT_FALSE(Ended(wizard));
                             // No second answer is queued: cancelling while no run goes on asks
                             // nothing, as the count of 1 below confirms.
                             lxmfc::user::Click(wizard, CQ_BaseWizard::snc_CancelButton);
                         }),
              S_FALSE);
    ASSERT_EQ(boxes.ShownCount(), 1u);
    EXPECT_TRUE(lxcom::to_utf8(boxes.Shown()[0].text)
                    .starts_with("The field-selection stylesheet cannot be used: "))
        << lxcom::to_utf8(boxes.Shown()[0].text);
}

// Wizard runs that make a definition on every page a user passes, with helpers for what the user
// does there: the pages walked with Next, fields added to the field selection, items found in a
// field tree, and the export files compared with the committed ones.
class WizardScriptedRunTest : public WizardRunTest {
protected:
    // Walks the wizard with Next to its end as WalkToTheEnd does, typing `output` and `log` on
    // the settings page, with `onPage` acting on a page before its Next. Answers the pages shown.
    std::vector<int> Walk(CQ_ExportWizard& wizard, std::u16string_view output,
                          std::u16string_view log, const std::function<void(int, CWnd&)>& onPage) {
        // The usual input comes first, then onPage, then Next, so onPage can add to what was typed
        // or overrule it. The two file names go into the edits exactly as given, which lets a test
        // type relative ones. Here too, a walk that does not end is stopped after 12 pages.
        std::vector<int> shown;
        while (!Ended(wizard) && shown.size() < 12) {
            const int nPage = wizard.i_GetCurrentPage();
            shown.push_back(nPage);
            CWnd& page = *wizard.p_GetPage(nPage);
            if (nPage == ec_PageDefinitionName) {
                lxmfc::user::Retype(page, IDC_NAME_EDIT, u"Glossary");
            } else if (nPage == ec_PageExportSettings) {
                lxmfc::user::Retype(page, IDC_OUTPUT_FILE, output);
                lxmfc::user::Retype(page, IDC_OUTPUT_LOG_FILE, log);
            } else if (nPage == ec_PageProcess) {
                WaitForRunEnd(wizard);
            }
            onPage(nPage, page);
            Next(wizard);
        }
        return shown;
    }
    std::vector<int> Walk(CQ_ExportWizard& wizard, const fs::path& output,
                          const std::function<void(int, CWnd&)>& onPage) {
        return Walk(wizard, Utf16(output), Utf16(Log()), onPage);
    }

    // Adds `field` under `hParent` of the field selection tree as a user does, with a right
    // click on the parent and the field picked from its menu; answers the new item.
    static HTREEITEM AddField(CWnd& page, HTREEITEM hParent, const char16_t* field) {
        CQ_MyTreeCtrl& tree = static_cast<CQ_Order&>(page).rco_GetTree();
        EXPECT_TRUE(lxmfc::user::RightClickTreeItem(page, IDC_ORDER_TREE, hParent, field))
            << CQ_UString(field).co_GetUtf8();
        HTREEITEM hLast = nullptr;
        // A newly picked field is expected behind its brothers, so the last child is the answer.
        // It is null when the parent has no children, which happens when the pick above failed on
        // an empty parent.
        for (HTREEITEM h = tree.GetChildItem(hParent); h; h = tree.GetNextSiblingItem(h)) {
            hLast = h;
        }
        return hLast;
    }
    static HTREEITEM RootItem(CWnd& page) {
        return static_cast<CQ_Order&>(page).rco_GetTree().n_GetRootItem();
    }

    // Looks at direct children only. The text Term stands below more than one language, so a term
    // is found in two calls, first the language below the root and then Term below that.
    static HTREEITEM Item(CQ_MyTreeCtrl& tree, HTREEITEM hFrom, const char16_t* text) {
        for (HTREEITEM h = tree.GetChildItem(hFrom); h; h = tree.GetNextSiblingItem(h)) {
            if (tree.GetItemText(h) == text) {
                return h;
            }
        }
        ADD_FAILURE() << "no item " << CQ_UString(text).co_GetUtf8();
        // The failure is already recorded; answering the starting item gives the caller an item
        // that exists to go on with.
        return hFrom;
    }

    // Selects the item of the custom options page's tree, types the texts into the edits given
    // by their ids and, when `bLabelOff`, clears the export of the item's label.
    static void EditItem(CWnd& page, HTREEITEM hItem,
                         const std::vector<std::pair<int, std::u16string>>& texts, bool bLabelOff) {
        // Selecting comes first, because the edits and boxes of this page show the item selected
        // in the tree. Edits that are not listed in texts keep what they hold.
        ASSERT_TRUE(lxmfc::user::ClickTreeItem(page, IDC_SPECIAL_TREE, hItem));
        for (const auto& [nID, text] : texts) {
            lxmfc::user::Retype(page, nID, text);
        }
        // A click turns the box over. It clears the label only while the box is ticked, as it is
        // for a newly added field, so a second call for the same item with bLabelOff would tick it
        // again.
        if (bLabelOff) {
            lxmfc::user::Click(page, IDC_SPECIAL_EXPORT_FIELD_LABEL);
        }
    }

    // The advanced options page with every typesetting aid on: letter headings, numbered
    // homonyms, synonyms and cross-references, each with its texts.
    struct Typesetting {
        // The tests fill this with braced lists, so the order of the members matters: two
        // neighbours exchanged would still compile. The views do not own their texts; the string
        // literals given here outlive them.
        std::u16string_view beforeInitial, afterInitial;
        std::u16string_view beforeNumber, afterNumber;
        std::u16string_view beforeSynonym, afterSynonym;
        int nReExportOption;
        std::u16string_view beforeCrossReference, afterCrossReference;
    };
    static void SetTypesetting(CWnd& page, const Typesetting& t) {
        using lxmfc::user::Click;
        using lxmfc::user::Retype;
        // The clicks take for granted that these aids are off at the start, as in a new
        // definition. It is therefore meant to be called once for a definition. The
        // cross-references start on, which is why they are checked further down and not clicked.
        Click(page, IDC_SYNTAX_INITIAL);
        Retype(page, IDC_SYNTAX_BEFORE_INITIAL, t.beforeInitial);
        Retype(page, IDC_SYNTAX_AFTER_INITIAL, t.afterInitial);
        Click(page, IDC_SYNTAX_HOMONYMS);
        Click(page, IDC_SYNTAX_ENTRY_NUMBERS);
        Retype(page, IDC_SYNTAX_BEFORE_HOMONYMS, t.beforeNumber);
        Retype(page, IDC_SYNTAX_AFTER_HOMONYMS, t.afterNumber);
        Click(page, IDC_SYNTAX_SYNONYMS);
        Retype(page, IDC_SYNTAX_BEFORE_SYNONYMS, t.beforeSynonym);
        Retype(page, IDC_SYNTAX_AFTER_SYNONYMS, t.afterSynonym);
        EXPECT_TRUE(lxmfc::user::Pick(page, IDC_SYNTAX_REEXPORT_OPTION, t.nReExportOption));
        // Cross-references are on for a new definition.
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_SYNTAX_CROSS_REFERENCE),
                  static_cast<UINT>(BST_CHECKED));
        EXPECT_TRUE(lxmfc::user::Pick(page, IDC_SYNTAX_CROSS_OPTION, 0));
        Retype(page, IDC_SYNTAX_BEFORE_CROSS_REFERENCE, t.beforeCrossReference);
        Retype(page, IDC_SYNTAX_AFTER_CROSS_REFERENCE, t.afterCrossReference);
    }

    // The saved definition into a file, then lxexport export of it into `output`.
    void ExportWithTheSavedDefinition(const fs::path& output) {
        // The tests that come here have only saved a definition in the wizard, so the export is
        // made by the command. What the pages were told reaches the file through the saved text
        // alone, and the command's log stays apart from the one the definition names.
        const fs::path definitionFile = m_folder / "saved.xml";
        std::ofstream(definitionFile, std::ios::binary) << lxcom::to_utf8(GetObject());
        ASSERT_EQ(RunExportCommand(definitionFile, output, m_folder / "command.log"), 0);
    }

    // The text compared byte for byte with the committed file; LX_WRITE_EXPECTED=1 writes it
    // instead, to be read over before it is committed.
    static void ExpectAsCommitted(const std::string& text, const fs::path& committed) {
        // Being set is enough, whatever the value. The comparison below then reads back what was
        // just written and passes, so a run with the variable tells nothing about the text.
        if (std::getenv("LX_WRITE_EXPECTED")) {
            std::ofstream(committed, std::ios::binary) << text;
        }
        ASSERT_TRUE(fs::exists(committed)) << committed;
        EXPECT_EQ(text, Read(committed)) << committed;
    }
    static void ExpectAsCommitted(const fs::path& written, const std::string& name) {
        ExpectAsCommitted(Read(written), fs::path(LX_EXPECTED_FOLDER) / name);
    }
};

// A small bilingual glossary made in the test: two readings of "bank", a concept with a synonym
// and words under three initial letters, all of the one entry class, so a dictionary shows its
// headings, its reading numbers and its cross-references.
class WizardDictionaryRunTest : public WizardScriptedRunTest {
protected:
    void SetUp() override {
        // Folder, registry and export object come from WizardRunTest; the glossary below takes the
        // place of MakeTermbase and fills the same three members.
        WizardRunTest::SetUp();
        const fs::path source = m_folder / "glossary.xml";
        // Concepts 1 and 3 share the term bank, and concept 2 has two English terms. The stream
        // closes at the end of the statement, before the importer reads the file.
        std::ofstream(source)
            << "<termbase name=\"Glossary\"><index name=\"English\" locale=\"EN-US\"/>"
               "<index name=\"German\" locale=\"DE-DE\"/><entryClass id=\"1\" name=\"General\"/>\n"
            << Concept(1, {"bank"}, "Bank") << Concept(2, {"car", "automobile"}, "Auto")
            << Concept(3, {"bank"}, "Ufer") << Concept(4, {"apple"}, "Apfel") << "</termbase>\n";
        m_termbasePath = m_folder / "glossary.lxtb";
        lxproduct::CQ_TermbaseImporter::sco_Import(source.string(), m_termbasePath.string());
        m_termbase = xo_OpenTermbase(m_termbasePath, m_termbaseName);
    }
    // The terms keep the order of the list, so in {"car", "automobile"} the second one is the
    // synonym. The texts are put in as they are and must not hold characters that XML needs
    // escaped.
    static std::string Concept(int number, std::vector<std::string> english,
                               const std::string& german) {
        std::string text = "<conceptGrp><concept>" + std::to_string(number) +
                           "</concept><system type=\"entryClass\">1</system><languageGrp>"
                           "<language type=\"English\" lang=\"EN-US\"/>";
        for (const std::string& term : english) {
            text += "<termGrp><term>" + term + "</term></termGrp>";
        }
        text +=
            "</languageGrp><languageGrp><language type=\"German\" lang=\"DE-DE\"/><termGrp>"
            "<term>" +
            german + "</term></termGrp></languageGrp></conceptGrp>\n";
        return text;
    }

    // The field selection of the concept number and the English and German terms.
    static void SelectFields(CWnd& page) {
        const HTREEITEM hRoot = RootItem(page);
        AddField(page, hRoot, u"Concept number");
        // The inner call answers the new language item and the outer one hangs Term below it. The
        // order of these lines is the order of the fields in the tree.
        AddField(page, AddField(page, hRoot, u"English"), u"Term");
        AddField(page, AddField(page, hRoot, u"German"), u"Term");
    }
};

TEST_F(WizardDictionaryRunTest, APartialExportOfTheConceptNumberAndTheTermsExports) {
    const fs::path output = m_folder / "partial.xml";
    std::vector<int> shown;
    EXPECT_EQ(ShowWizard(ec_NoPerformProcess, _bstr_t(u""),
                         [&](CQ_ExportWizard& wizard) {
                             shown = Walk(wizard, output, [&](int nPage, CWnd& page) {
                                 if (nPage == ec_PageExportType) {
                                     lxmfc::user::Click(page, IDC_TYPE_PARTIAL);
                                 } else if (nPage == ec_PageFieldSelection) {
                                     SelectFields(page);
                                 }
                             });
                         }),
              S_OK);
    // The partial type brings in page 4. Pages 5 to 7 belong to the custom type and stay out, and
    // 8 is missing because nothing is performed.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 9}));
    ExportWithTheSavedDefinition(output);
    ExpectAsCommitted(output, "wizard-partial.xml");
}

TEST_F(WizardDictionaryRunTest, ACustomHtmlDictionaryWithEveryTypesettingAidExports) {
    const fs::path output = m_folder / "dictionary.html";
    const fs::path header = m_folder / "header.txt";
    const fs::path footer = m_folder / "footer.txt";
    // Puts a zero byte behind each character after the mark FF FE, so "A" becomes 41 00. That is
    // right for ASCII texts only, as the two below are.
    const auto writeUtf16 = [](const fs::path& path, std::string_view text) {
        std::string bytes = "\xFF\xFE";
        for (char c : text) {
            bytes += c;
            bytes += '\0';
        }
        std::ofstream(path, std::ios::binary) << bytes;
    };
    writeUtf16(header, "<html>\r\n<body>\r\n<h1>Glossary</h1>\r\n");
    writeUtf16(footer, "</body>\r\n</html>\r\n");
    lxmfc::ScopedFileDialogScript files;
    // The file dialogs are answered in this order, so the header's browse button has to be clicked
    // before the footer's.
    files.QueueFile(Utf16(header));
    files.QueueFile(Utf16(footer));
    std::u16string preview;
    std::vector<int> shown;
    EXPECT_EQ(
        ShowWizard(ec_NoPerformProcess, _bstr_t(u""),
                   [&](CQ_ExportWizard& wizard) {
                       shown = Walk(wizard, output, [&](int nPage, CWnd& page) {
                           using lxmfc::user::Click;
                           using lxmfc::user::Pick;
                           switch (nPage) {
                               case ec_PageExportSettings:
                                   Click(page, IDC_OUTPUT_SORT_BY_INDEX);
                                   EXPECT_TRUE(Pick(page, IDC_OUTPUT_INDEX_LIST, 2));  // English
                                   break;
                               case ec_PageExportType:
                                   Click(page, IDC_TYPE_CUSTOM);
                                   break;
                               case ec_PageFieldSelection:
                                   SelectFields(page);
                                   break;
                               case ec_PageCustomOptions: {
                                   CQ_MyTreeCtrl& tree =
                                       static_cast<CQ_Special&>(page).rco_GetTree();
                                   const HTREEITEM hRoot = tree.n_GetRootItem();
                                   // The structure texts of the root enclose a whole entry. Its
                                   // label is switched off, as the words "Concept level" would
                                   // otherwise be written into each article.
                                   EditItem(page, hRoot,
                                            {{IDC_SPECIAL_BEFORE_STRUCTURE, u"<p>"},
                                             {IDC_SPECIAL_AFTER_STRUCTURE, u"</p>^p"}},
                                            true);
                                   EditItem(page, Item(tree, hRoot, u"Concept number"),
                                            {{IDC_SPECIAL_AFTER_CONTENTS, u". "}}, true);
                                   const HTREEITEM hEnglish = Item(tree, hRoot, u"English");
                                   // No text is typed here; the call is made to switch off the
                                   // label, so that an article starts its term without the
                                   // language name.
                                   EditItem(page, hEnglish, {}, true);
                                   EditItem(page, Item(tree, hEnglish, u"Term"),
                                            {{IDC_SPECIAL_BEFORE_CONTENTS, u"<b>"},
                                             {IDC_SPECIAL_AFTER_CONTENTS, u"</b> "}},
                                            true);
                                   // A typed label text holding both quotes, "<" and "&".
                                   const HTREEITEM hGerman = Item(tree, hRoot, u"German");
                                   // The label stays on for German, so the two texts are written
                                   // round the language name and the term follows. The quotes, the
                                   // bracket and the ampersand have to come through the saved XML
                                   // unchanged.
                                   EditItem(page, hGerman,
                                            {{IDC_SPECIAL_BEFORE_NAME, u"<i>"},
                                             {IDC_SPECIAL_AFTER_NAME, u"</i> 'de' \"&<\": "}},
                                            false);
                                   EditItem(page, Item(tree, hGerman, u"Term"),
                                            {{IDC_SPECIAL_AFTER_CONTENTS, u" "}}, true);
                                   // The click on the preview button returns only when the preview
                                   // is closed, so its user is posted beforehand. That part waits
                                   // until another window than the wizard is the main one, copies
                                   // the text and presses OK, which lets the click come back.
                                   lxmfc::PostToWindowThread([&] {
                                       ASSERT_TRUE(lxmfc::user::WaitUntil(
                                           [&] { return AfxGetMainWnd() != &wizard; }));
                                       CWnd* pPreview = AfxGetMainWnd();
                                       pPreview->GetDlgItemText(IDC_PREVIEW_TEXT, preview);
                                       lxmfc::user::Click(*pPreview, IDOK);
                                   });
                                   Click(page, IDC_SPECIAL_PREVIEW);
                                   break;
                               }
                               case ec_PageHeaderFooter:
                                   Click(page, IDC_ENCLOSE_BROWSE_HEADER);
                                   Click(page, IDC_ENCLOSE_BROWSE_FOOTER);
                                   break;
                               case ec_PageAdvancedOptions:
                                   // In the order of Typesetting: the texts round the initial, the
                                   // reading number and the synonym, then the re-export option and
                                   // the texts round the cross-reference.
                                   SetTypesetting(page, {u"<h2>", u"</h2>^p", u"<sup>", u"</sup> ",
                                                         u"(", u")", 1, u"<i>see</i> ", u" "});
                                   break;
                               default:
                                   break;
                           }
                       });
                   }),
        S_OK);
    // The custom type passes through pages 4 to 7 as well; the run, page 8, is the only one
    // missing, since the definition is just saved.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 9}));
    EXPECT_EQ(files.Shown().size(), 2u);
    // The preview shows the sample entry in the format as it was typed.
    const std::string shownPreview = lxcom::to_utf8(preview);
    EXPECT_NE(shownPreview.find("<p>"), std::string::npos) << shownPreview;
    EXPECT_NE(shownPreview.find("<b>English term</b> "), std::string::npos) << shownPreview;
    EXPECT_NE(shownPreview.find("<i>German</i> 'de' \"&<\": "), std::string::npos) << shownPreview;

    ExportWithTheSavedDefinition(output);
    // The typed label reaches the export as typed.
    EXPECT_NE(co_ReadUtf16(output).find("<i>German</i> 'de' \"&<\": "), std::string::npos);
    ExpectAsCommitted(output, "wizard-dictionary.html");
}

TEST_F(WizardDictionaryRunTest, OnlyProcessingWithBothLanguagesSortsByThePlaceholdersLanguage) {
    CQ_PageHandler handler;
    auto* pData = new CQ_ExportData();
    handler.v_SetPageData(pData);
    // Starts from a complete export and changes the sort setting alone: the text is read into
    // pData, altered there and written out again by the handler.
    handler.v_ReadDataFromObject(
        CQ_UString(static_cast<const OLECHAR*>(co_CompleteDefinition(Output(), Log()))));
    const CQ_UString source(u"Source"), none;
    // The language is the word Source and the locale is left empty, so the definition names the
    // placeholder and not a language of the termbase.
    pData->v_SetSortLang(TRUE, &source, &none);
    const _bstr_t definition = handler.xo_SaveData2XML()->Getxml();
    // German, the second index of the glossary, is made the source. A sort that fell back on
    // English would then show in the order of the entries below.
    ASSERT_EQ(m_export->SetSourceTarget(_bstr_t(u"German"), nullptr, _bstr_t(u"English"), nullptr),
              S_OK);
    std::u16string shownIndex;
    std::vector<int> shown;
    EXPECT_EQ(ShowWizard(ec_OnlyPerformProcess, definition,
                         [&](CQ_ExportWizard& wizard) {
                             shown = Walk(wizard, Output(), [&](int nPage, CWnd& page) {
                                 if (nPage == ec_PageExportSettings) {
                                     page.GetDlgItemText(IDC_OUTPUT_INDEX_LIST, shownIndex);
                                 }
                             });
                         }),
              S_OK);
    EXPECT_EQ(shown, (std::vector<int>{2, 8, 9}));
    EXPECT_EQ(shownIndex, u"Source (German)");
    // The German order: Apfel, Auto, Bank, Ufer; the English one would give car's entry twice.
    const std::string exported = co_ReadUtf16(Output());
    std::string numbers;
    for (std::size_t at = exported.find("<concept>"); at != std::string::npos;
         at = exported.find("<concept>", at + 1)) {
        // The opening tag is 9 characters long, so at + 9 is where the number begins. One
        // character is enough, because the glossary's entries are numbered 1 to 4. The closing
        // bracket in the pattern keeps conceptGrp out of the search.
        numbers += exported.substr(at + 9, 1);
    }
    // Apfel belongs to entry 4, Auto to 2, Bank to 1 and Ufer to 3. By the English index, apple,
    // automobile, bank, bank and car would give 42132.
    EXPECT_EQ(numbers, "4213");
    // The definition keeps the placeholder.
    handler.v_ReadDataFromObject(CQ_UString(GetObject().c_str()));
    CQ_UString language, locale;
    // The run sorted by German, yet the saved text still has to say Source, so that it can serve
    // with other languages the next time.
    EXPECT_TRUE(pData->b_GetSortLang(&language, &locale));
    EXPECT_EQ(language.co_GetUtf8(), "Source");
}

// What the custom options page shows of an item, in the order of its controls: the six texts
// and the two export boxes ("label" / "contents" when ticked).
std::vector<std::u16string> Shown(CWnd& page, HTREEITEM hItem) {
    // Clicking the item loads its values into the page's controls, so the call also moves the
    // selection. The result has eight places, empty where nothing is typed or ticked, and can be
    // compared directly with that of Stored.
    EXPECT_TRUE(lxmfc::user::ClickTreeItem(page, IDC_SPECIAL_TREE, hItem));
    std::vector<std::u16string> shown;
    for (int nID :
         {IDC_SPECIAL_BEFORE_STRUCTURE, IDC_SPECIAL_AFTER_STRUCTURE, IDC_SPECIAL_BEFORE_NAME,
          IDC_SPECIAL_AFTER_NAME, IDC_SPECIAL_BEFORE_CONTENTS, IDC_SPECIAL_AFTER_CONTENTS}) {
        shown.emplace_back();
        page.GetDlgItemText(nID, shown.back());
    }
    shown.push_back(
        page.IsDlgButtonChecked(IDC_SPECIAL_EXPORT_FIELD_LABEL) == BST_CHECKED ? u"label" : u"");
    shown.push_back(page.IsDlgButtonChecked(IDC_SPECIAL_EXPORT_FIELD_CONTENTS) == BST_CHECKED
                        ? u"contents"
                        : u"");
    return shown;
}

// The same of an item of a stored field tree, found by its path of names.
std::vector<std::u16string> Stored(const CQ_UString& tree, const std::u16string& path) {
    // The path is an XPath from the top of the stored document: /Tree/Node is the concept level, a
    // Node below it a field or a language. The attributes are read in the order in which Shown
    // reads the controls, so the two results match place by place.
    MSXML2::IXMLDOMDocument2Ptr document = MSXML2::CreateDOMDocument();
    EXPECT_NE(document->loadXML(_bstr_t(tree.qcuz_Get())), VARIANT_FALSE);
    MSXML2::IXMLDOMElementPtr item = document->selectSingleNode(_bstr_t(path.c_str()));
    std::vector<std::u16string> stored;
    // A path that leads nowhere gives an empty vector, which also fails the comparison with the
    // eight expected values.
    if (!item) {
        ADD_FAILURE() << lxcom::to_utf8(path);
        return stored;
    }
    auto attribute = [&](const char16_t* name) {
        // An attribute that is not there does not come back as a string, and counts as empty like
        // an edit without text.
        const _variant_t value = item->getAttribute(_bstr_t(name));
        return value.vt == VT_BSTR ? std::u16string(value.bstrVal) : std::u16string();
    };
    for (const char16_t* name : {u"BeforeStructure", u"AfterStructure", u"BeforeName", u"AfterName",
                                 u"BeforeContents", u"AfterContents"}) {
        stored.push_back(attribute(name));
    }
    stored.push_back(attribute(u"FieldName") == u"1" ? u"label" : u"");
    stored.push_back(attribute(u"FieldContents") == u"1" ? u"contents" : u"");
    return stored;
}

TEST_F(WizardDictionaryRunTest, BackAndNextAcrossTheFormatPagesKeepEveryEditAsThePagesShowedIt) {
    const fs::path output = m_folder / "dictionary.html";
    using Values = std::vector<std::u16string>;
    // Eight places each: the texts before and after the structure, the name and the contents, then
    // the two boxes. The root, for example, has its structure texts, no label and its contents
    // ticked. The same five lists are checked against the page and against the saved tree.
    const Values root{u"<p>", u"</p>^p", u"", u"", u"", u"", u"", u"contents"};
    const Values english{u"", u"", u"", u"", u"", u"", u"", u""};
    const Values englishTerm{u"", u"", u"", u"", u"<b>", u"</b> ", u"", u"contents"};
    const Values german{u"", u"", u"<i>", u"</i> ", u"", u"", u"label", u""};
    const Values germanTerm{u"", u"", u"", u"", u"", u" ", u"", u"contents"};
    std::vector<int> shown;
    Values onLastShow[5];
    bool bNumberChecked = true;
    EXPECT_EQ(
        ShowWizard(
            ec_NoPerformProcess, _bstr_t(u""),
            [&](CQ_ExportWizard& wizard) {
                using lxmfc::user::Click;
                // Takes one step, notes the page it led to and tells whether it is the expected
                // one. A plain function pointer is enough, since Next is static and back captures
                // nothing. The callers assert the answer, because the edits that follow would
                // otherwise go to a wrong page.
                auto go = [&](void (*step)(CQ_ExportWizard&), int nExpected) {
                    step(wizard);
                    shown.push_back(wizard.i_GetCurrentPage());
                    return wizard.i_GetCurrentPage() == nExpected;
                };
                auto back = [](CQ_ExportWizard& w) {
                    lxmfc::user::Click(w, CQ_BaseWizard::snc_BackButton);
                };
                auto page = [&](int nPage) -> CWnd& { return *wizard.p_GetPage(nPage); };
                auto tree = [&]() -> CQ_MyTreeCtrl& {
                    return static_cast<CQ_Special&>(page(ec_PageCustomOptions)).rco_GetTree();
                };
                // Without a parent the search starts at the root, and without a name the parent
                // itself is meant: two nulls give the root, English and null the language, English
                // and Term its term. Items are looked up at each use, so no handle is kept across
                // a change of page.
                auto item = [&](const char16_t* parent, const char16_t* name) {
                    const HTREEITEM hRoot = tree().n_GetRootItem();
                    const HTREEITEM hParent = parent ? Item(tree(), hRoot, parent) : hRoot;
                    return name ? Item(tree(), hParent, name) : hParent;
                };
                // Pages 0 to 3: sorted by the English index, a custom export.
                Next(wizard);
                lxmfc::user::Retype(page(ec_PageDefinitionName), IDC_NAME_EDIT, u"Glossary");
                Next(wizard);
                CWnd& settings = page(ec_PageExportSettings);
                lxmfc::user::Retype(settings, IDC_OUTPUT_FILE, Utf16(output));
                lxmfc::user::Retype(settings, IDC_OUTPUT_LOG_FILE, Utf16(Log()));
                Click(settings, IDC_OUTPUT_SORT_BY_INDEX);
                EXPECT_TRUE(lxmfc::user::Pick(settings, IDC_OUTPUT_INDEX_LIST, 2));  // English
                Next(wizard);
                Click(page(ec_PageExportType), IDC_TYPE_CUSTOM);
                ASSERT_TRUE(go(Next, ec_PageFieldSelection));
                SelectFields(page(ec_PageFieldSelection));

                // 5: the concept level's structure, the English language and term.
                ASSERT_TRUE(go(Next, ec_PageCustomOptions));
                CWnd& options = page(ec_PageCustomOptions);
                EditItem(options, item(nullptr, nullptr),
                         {{IDC_SPECIAL_BEFORE_STRUCTURE, u"<p>"},
                          {IDC_SPECIAL_AFTER_STRUCTURE, u"</p>^p"}},
                         true);
                EditItem(options, item(u"English", nullptr), {}, true);
                EditItem(
                    options, item(u"English", u"Term"),
                    {{IDC_SPECIAL_BEFORE_CONTENTS, u"<b>"}, {IDC_SPECIAL_AFTER_CONTENTS, u"</b> "}},
                    true);

                // 4: the concept number left out.
                ASSERT_TRUE(go(back, ec_PageFieldSelection));
                CWnd& fields = page(ec_PageFieldSelection);
                CQ_MyTreeCtrl& fieldTree = static_cast<CQ_Order&>(fields).rco_GetTree();
                // The field is unticked but stays in the tree, so it has to be found again, still
                // unticked, on the next page and in the saved definition.
                EXPECT_TRUE(lxmfc::user::ClickTreeCheckBox(
                    fields, IDC_ORDER_TREE,
                    Item(fieldTree, fieldTree.n_GetRootItem(), u"Concept number")));

                // 5: the German label's texts; the earlier edits are still shown.
                ASSERT_TRUE(go(Next, ec_PageCustomOptions));
                // Page 5 was left and entered again with a changed field selection in between. The
                // texts typed before have to outlast that, although the concept number is no
                // longer ticked.
                EXPECT_EQ(Shown(options, item(nullptr, nullptr)), root);
                EXPECT_EQ(Shown(options, item(u"English", u"Term")), englishTerm);
                EditItem(options, item(u"German", nullptr),
                         {{IDC_SPECIAL_BEFORE_NAME, u"<i>"}, {IDC_SPECIAL_AFTER_NAME, u"</i> "}},
                         false);

                // 6, 7 and back to 5: the German term's text.
                ASSERT_TRUE(go(Next, ec_PageHeaderFooter));
                ASSERT_TRUE(go(Next, ec_PageAdvancedOptions));
                SetTypesetting(page(ec_PageAdvancedOptions),
                               {u"<h2>", u"</h2>^p", u"<sup>", u"</sup> ", u"(", u")", 1,
                                u"<i>see</i> ", u" "});
                // Two steps back from 7 enter page 5 from its other side, so edits are tested
                // against both ways of coming to the page.
                ASSERT_TRUE(go(back, ec_PageHeaderFooter));
                ASSERT_TRUE(go(back, ec_PageCustomOptions));
                EditItem(options, item(u"German", u"Term"), {{IDC_SPECIAL_AFTER_CONTENTS, u" "}},
                         true);
                // Every item as the page shows it when the user leaves for good.
                onLastShow[0] = Shown(options, item(nullptr, nullptr));
                // Nothing is typed on this page after these reads, so the saved tree has to hold
                // exactly the values read here.
                onLastShow[1] = Shown(options, item(u"English", nullptr));
                onLastShow[2] = Shown(options, item(u"English", u"Term"));
                onLastShow[3] = Shown(options, item(u"German", nullptr));
                onLastShow[4] = Shown(options, item(u"German", u"Term"));
                bNumberChecked = tree().b_GetCheck(item(u"Concept number", nullptr)) != FALSE;
                ASSERT_TRUE(go(Next, ec_PageHeaderFooter));
                ASSERT_TRUE(go(Next, ec_PageAdvancedOptions));
                ASSERT_TRUE(go(Next, ec_PageFinish));
                Next(wizard);
            }),
        S_OK);
    // Forward to 4 and 5, back to 4, forward over 5 and 6 to 7, back over 6 to 5, and forward
    // again over 6 and 7 to 9. There is no 8, because nothing is performed.
    EXPECT_EQ(shown, (std::vector<int>{4, 5, 4, 5, 6, 7, 6, 5, 6, 7, 9}));
    EXPECT_EQ(onLastShow[0], root);
    EXPECT_EQ(onLastShow[1], english);
    EXPECT_EQ(onLastShow[2], englishTerm);
    EXPECT_EQ(onLastShow[3], german);
    EXPECT_EQ(onLastShow[4], germanTerm);
    EXPECT_FALSE(bNumberChecked);

    // The saved definition holds the tree as the pages showed it last.
    CQ_PageHandler handler;
    auto* pData = new CQ_ExportData();
    handler.v_SetPageData(pData);
    handler.v_ReadDataFromObject(CQ_UString(GetObject().c_str()));
    const CQ_UString tree = pData->co_GetTextObject();
    const std::u16string level = u"/Tree/Node";
    EXPECT_EQ(Stored(tree, level), root);
    EXPECT_EQ(Stored(tree, level + u"/Node[@Name='English']"), english);
    EXPECT_EQ(Stored(tree, level + u"/Node[@Name='English']/Node"), englishTerm);
    EXPECT_EQ(Stored(tree, level + u"/Node[@Name='German']"), german);
    EXPECT_EQ(Stored(tree, level + u"/Node[@Name='German']/Node"), germanTerm);
    // The definition keeps two trees, one for the field selection and one for the formats, and the
    // concept number has to be unticked in both. The search relies on the two attributes standing
    // side by side in this order.
    for (const CQ_UString& stored : {tree, pData->co_GetOrderObject()}) {
        EXPECT_NE(stored.co_GetUtf8().find("Element=\"concept\" Check=\"0\""), std::string::npos)
            << stored.co_GetUtf8();
    }

    // And the export made with it writes that format, no forced label or language name.
    ExportWithTheSavedDefinition(output);
    const std::string exported = co_ReadUtf16(output);
    // Entry 4 traced: the root's text opens the paragraph, English has no label, apple stands
    // between the bold tags and a blank follows, German stands between the italic ones, Apfel gets
    // its blank, and the root closes. The number 4 is not written, as its box was cleared.
    EXPECT_NE(exported.find("<p><b>apple</b> <i>German</i> Apfel </p>"), std::string::npos)
        << exported;
    EXPECT_EQ(exported.find("Concept level"), std::string::npos) << exported;
    EXPECT_EQ(exported.find("EnglishEnglish"), std::string::npos) << exported;
}

}  // namespace

// The bundled example definitions are made by the wizard on the bundled sample termbase, as a
// user makes them with lxexport wizard. The user types file names with a relative folder, so
// the settings page keeps them as typed and the definitions hold nothing of this machine; the
// run goes on in the test's folder, where those names lead.
class BundledExampleRunTest : public WizardScriptedRunTest {
protected:
    void SetUp() override {
        WizardRunTest::SetUp();
        m_termbasePath = m_folder / "sample.lxtb";
        lxproduct::CQ_TermbaseImporter::sco_Import(
            std::string(LX_EXAMPLES) + "/sample-termbase.xml", m_termbasePath.string());
        m_termbase = xo_OpenTermbase(m_termbasePath, m_termbaseName);
        // Noted just before the change of folder. As long as it is empty, TearDown knows that the
        // setup did not get this far.
        m_previousFolder = fs::current_path();
        fs::current_path(m_folder);
    }
    void TearDown() override {
        // Goes back before WizardRunTest::TearDown removes the folder, since the process would
        // otherwise still stand in the folder being deleted.
        if (!m_previousFolder.empty()) {
            fs::current_path(m_previousFolder);
        }
        WizardRunTest::TearDown();
    }

    // The definition the wizard saved, as lxexport wizard writes it to its file.
    void ExpectTheCommittedExample(const char* name) {
        // The whole text is compared, so a path of this machine in the definition would make the
        // test fail on another one.
        ExpectAsCommitted(lxcom::to_utf8(GetObject()), fs::path(LX_EXAMPLES) / name);
    }

    fs::path m_previousFolder;
};

TEST_F(BundledExampleRunTest, ThePartialExampleIsTheWizardsFieldSelectionOfTheFruit) {
    std::vector<int> shown;
    EXPECT_EQ(
        ShowWizard(
            ec_NoPerformProcess, _bstr_t(u""),
            [&](CQ_ExportWizard& wizard) {
                shown = Walk(
                    wizard, u"./sample-partial.xml", u"./sample-partial.log",
                    [&](int nPage, CWnd& page) {
                        using lxmfc::user::Click;
                        using lxmfc::user::Pick;
                        if (nPage == ec_PageExportSettings) {
                            Click(page, IDC_OUTPUT_APPLY_FILTER);
                            EXPECT_TRUE(Pick(page, IDC_OUTPUT_FILTER_LIST, 0));
                        } else if (nPage == ec_PageExportType) {
                            Click(page, IDC_TYPE_PARTIAL);
                        } else if (nPage == ec_PageFieldSelection) {
                            const HTREEITEM hRoot = RootItem(page);
                            AddField(page, hRoot, u"Concept number");
                            AddField(page, hRoot, u"Definition");
                            // Each language is added below the root and Term below the item just
                            // made. The three pairs follow the number and the definition in the
                            // order of this list.
                            for (const char16_t* language : {u"English", u"German", u"French"}) {
                                AddField(page, AddField(page, hRoot, language), u"Term");
                            }
                        }
                    });
            }),
        S_OK);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 9}));
    ExpectTheCommittedExample("partial-export.xml");
}

TEST_F(BundledExampleRunTest, TheCustomExampleIsTheWizardsHtmlDictionaryOfTheSourceLanguage) {
    // A small HTML page around the articles, loaded from files on the header and footer page.
    std::ofstream(m_folder / "header.html")
        << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<title>Sample Dictionary</title>\n"
           "<style>\nbody { font-family: serif; max-width: 42em; margin: 1em auto; }\n"
           "h2 { border-bottom: 1px solid #999; }\n"
           "p { margin: 0.4em 0; }\nimg { float: right; height: 4em; }\n</style>\n</head>\n"
           "<body>\n<h1>Sample Dictionary</h1>\n";
    // Header and footer are plain bytes without a mark here, while the glossary's dictionary test
    // loads UTF-16 files. The streams close with their statements, so the page finds both files
    // complete.
    std::ofstream(m_folder / "footer.html") << "</body>\n</html>\n";
    lxmfc::ScopedFileDialogScript files;
    files.QueueFile(Utf16(m_folder / "header.html"));
    files.QueueFile(Utf16(m_folder / "footer.html"));
    // The languages the placeholders stand for, as lxexport wizard --source English --target
    // German hands them in.
    ASSERT_EQ(m_export->SetSourceTarget(_bstr_t(u"English"), _bstr_t(u"EN-US"), _bstr_t(u"German"),
                                        _bstr_t(u"DE-DE")),
              S_OK);
    std::vector<int> shown;
    EXPECT_EQ(
        ShowWizard(
            ec_NoPerformProcess, _bstr_t(u""),
            [&](CQ_ExportWizard& wizard) {
                shown = Walk(
                    wizard, u"./sample-dictionary.html", u"./sample-dictionary.log",
                    [&](int nPage, CWnd& page) {
                        using lxmfc::user::Click;
                        using lxmfc::user::Pick;
                        switch (nPage) {
                            case ec_PageExportSettings:
                                Click(page, IDC_OUTPUT_SORT_BY_INDEX);
                                EXPECT_TRUE(Pick(page, IDC_OUTPUT_INDEX_LIST, 0));  // Source
                                break;
                            case ec_PageExportType:
                                Click(page, IDC_TYPE_CUSTOM);
                                break;
                            case ec_PageFieldSelection: {
                                // The order of these calls is the order of the fields in an
                                // article: term, definition, picture, translation. Source and
                                // Target are picked instead of English and German, so the saved
                                // definition is not tied to two languages.
                                const HTREEITEM hRoot = RootItem(page);
                                AddField(page, AddField(page, hRoot, u"Source"), u"Term");
                                AddField(page, hRoot, u"Definition");
                                AddField(page, hRoot, u"Picture");
                                AddField(page, AddField(page, hRoot, u"Target"), u"Term");
                                break;
                            }
                            case ec_PageCustomOptions: {
                                CQ_MyTreeCtrl& tree = static_cast<CQ_Special&>(page).rco_GetTree();
                                const HTREEITEM hRoot = tree.n_GetRootItem();
                                EditItem(page, hRoot,
                                         {{IDC_SPECIAL_BEFORE_STRUCTURE, u"<p>"},
                                          {IDC_SPECIAL_AFTER_STRUCTURE, u"</p>^p"}},
                                         true);
                                const HTREEITEM hSource = Item(tree, hRoot, u"Source");
                                // Only the label is switched off, which leaves the name of the
                                // source language out of the article.
                                EditItem(page, hSource, {}, true);
                                EditItem(page, Item(tree, hSource, u"Term"),
                                         {{IDC_SPECIAL_BEFORE_CONTENTS, u"<b>"},
                                          {IDC_SPECIAL_AFTER_CONTENTS, u"</b>"}},
                                         true);
                                // With the label off, the dash typed here stands directly between
                                // the bold term and the definition.
                                EditItem(page, Item(tree, hRoot, u"Definition"),
                                         {{IDC_SPECIAL_BEFORE_CONTENTS, u" &#8212; "}}, true);
                                // The texts before and after the contents make up an image
                                // element, with the contents of the field as its src. A label
                                // would put its words next to the picture, so it is off as well.
                                EditItem(page, Item(tree, hRoot, u"Picture"),
                                         {{IDC_SPECIAL_BEFORE_CONTENTS, u"<img src=\""},
                                          {IDC_SPECIAL_AFTER_CONTENTS, u"\" alt=\"\">"}},
                                         true);
                                const HTREEITEM hTarget = Item(tree, hRoot, u"Target");
                                // The one label kept in this article: the two texts put the name
                                // on a new line in small type with a colon behind it, and the term
                                // follows without a label of its own.
                                EditItem(page, hTarget,
                                         {{IDC_SPECIAL_BEFORE_NAME, u"<br><small>"},
                                          {IDC_SPECIAL_AFTER_NAME, u":</small> "}},
                                         false);
                                EditItem(page, Item(tree, hTarget, u"Term"), {}, true);
                                break;
                            }
                            case ec_PageHeaderFooter:
                                Click(page, IDC_ENCLOSE_BROWSE_HEADER);
                                Click(page, IDC_ENCLOSE_BROWSE_FOOTER);
                                break;
                            case ec_PageAdvancedOptions:
                                // Re-export option 2: a synonym's article leads to the
                                // entry's first term.
                                SetTypesetting(page, {u"<h2>", u"</h2>^p", u"<sup>", u"</sup>",
                                                      u", ", u"", 2, u" <i>see</i> ", u""});
                                break;
                            default:
                                break;
                        }
                    });
            }),
        S_OK);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 9}));
    EXPECT_EQ(files.Shown().size(), 2u);
    ExpectTheCommittedExample("custom-export.xml");
}

// Keys alone, as a user without a mouse: Enter takes each page on from the focus it gives, Tab
// moves between its controls, the arrow keys choose, and the Menu key or Shift+F10 opens the
// field tree's menu on the selected item.
class WizardKeyboardRunTest : public WizardDictionaryRunTest {
protected:
    using Key = lxmfc::user::Key;

    // Keys go to the control with the focus, so the first typing on a page relies on the focus the
    // page itself gives: the name on page 1, the export file on page 2. onPage has to leave the
    // focus where Enter means Next, as Enter is pressed right after it.
    std::vector<int> WalkByKeys(CQ_ExportWizard& wizard, const fs::path& output,
                                const std::function<void(int, CWnd&)>& onPage) {
        using lxmfc::user::Press;
        using lxmfc::user::PressKeys;
        std::vector<int> shown;
        while (!Ended(wizard) && shown.size() < 12) {
            const int nPage = wizard.i_GetCurrentPage();
            shown.push_back(nPage);
            CWnd& page = *wizard.p_GetPage(nPage);
            if (nPage == ec_PageDefinitionName) {
                PressKeys(wizard, u"Glossary");
            } else if (nPage == ec_PageExportSettings) {
                PressKeys(wizard, Utf16(output));
                TabTo(wizard, IDC_OUTPUT_LOG_FILE);
                PressKeys(wizard, Utf16(Log()));
            } else if (nPage == ec_PageProcess) {
                WaitForRunEnd(wizard);
            }
            onPage(nPage, page);
            Press(wizard, Key::kEnter);
        }
        return shown;
    }

    static std::u16string IndexShown(CWnd& page) {
        std::u16string text;
        page.GetDlgItemText(IDC_OUTPUT_INDEX_LIST, text);
        return text;
    }

    // Tab until the control has the focus.
    static void TabTo(CWnd& wizard, int nID) {
        // Presses nothing when the control already has the focus. Tab goes round the page and its
        // buttons in a circle, so controls in front of the current one are reached too. Twenty
        // steps are the limit; a control not met by then fails the assertion below.
        for (int n = 0; n < 20 && lxmfc::user::FocusedControl(wizard) != nID; ++n) {
            lxmfc::user::Press(wizard, Key::kTab);
        }
        ASSERT_EQ(lxmfc::user::FocusedControl(wizard), nID);
    }

    // Selects the first item below the root (the root itself for an empty text) whose text is
    // `text`, with Home and Down.
    static void SelectByKeys(CWnd& wizard, CQ_MyTreeCtrl& tree, std::u16string_view text) {
        // Home goes to the root, so the search begins at the same place whatever was selected
        // before. An empty text ends the loop before its first step and leaves the root selected.
        lxmfc::user::Press(wizard, Key::kHome);
        // The items are met from top to bottom, so the first of several with the same text is
        // taken: Term gives the one below English as long as English stands above German.
        for (int n = 0; n < 20 && !text.empty() && tree.GetItemText(tree.GetSelectedItem()) != text;
             ++n) {
            // Right opens a closed item, so that Down reaches its children.
            const HTREEITEM hItem = tree.GetSelectedItem();
            const bool bClosed =
                tree.GetChildItem(hItem) && !tree.GetItemState(hItem, TVIS_EXPANDED);
            lxmfc::user::Press(wizard, bClosed ? Key::kRight : Key::kDown);
        }
        ASSERT_EQ(tree.GetItemText(tree.GetSelectedItem()),
                  text.empty() ? tree.GetItemText(tree.GetRootItem()) : std::u16string(text));
    }

    // The field selection of the concept number and the English and German terms, by keys.
    static void SelectFieldsByKeys(CWnd& wizard, CWnd& page) {
        CQ_MyTreeCtrl& tree = static_cast<CQ_Order&>(page).rco_GetTree();
        // Finds the parent by its text, opens its menu with the given key and picks the field. The
        // parents used below are the root and the two languages, whose texts occur once in the
        // tree, so the search cannot stop at a wrong item.
        const auto add = [&](std::u16string_view parent, Key key, std::u16string_view field) {
            SelectByKeys(wizard, tree, parent);
            EXPECT_TRUE(lxmfc::user::PressForMenu(wizard, key, field))
                << lxcom::to_utf8(std::u16string(field));
        };
        // The root's menu is opened with the Menu key as well as with Shift+F10, so both are
        // tried. The fields end in the same order as in SelectFields, which the comparison with
        // the file made by mouse needs.
        add(u"", Key::kMenu, u"Concept number");
        add(u"", Key::kShiftF10, u"English");
        add(u"English", Key::kMenu, u"Term");
        add(u"", Key::kShiftF10, u"German");
        add(u"German", Key::kMenu, u"Term");
    }
};

TEST_F(WizardKeyboardRunTest, KeysAloneMakeAPartialAndACustomExportThroughEveryPage) {
    // The partial export: the same file as the one made with the mouse.
    const fs::path partial = m_folder / "partial.xml";
    std::vector<int> shown;
    EXPECT_EQ(ShowWizard(ec_PerformProcess, _bstr_t(u""),
                         [&](CQ_ExportWizard& wizard) {
                             shown = WalkByKeys(wizard, partial, [&](int nPage, CWnd& page) {
                                 if (nPage == ec_PageWelcome) {
                                     // From Next round the buttons, the page's boxes, and back.
                                     std::vector<int> order;
                                     // The focus starts on Next. Five presses visit Cancel, Help
                                     // and the two boxes and come back to Next, so the Enter that
                                     // WalkByKeys presses afterwards still takes the page on.
                                     for (int n = 0; n < 5; ++n) {
                                         lxmfc::user::Press(wizard, Key::kTab);
                                         order.push_back(lxmfc::user::FocusedControl(wizard));
                                     }
                                     EXPECT_EQ(order,
                                               (std::vector<int>{CQ_BaseWizard::snc_CancelButton,
                                                                 CQ_BaseWizard::snc_HelpButton,
                                                                 IDC_INTRO_SAVE_DEFINITION,
                                                                 IDC_INTRO_PROCESS,
                                                                 CQ_BaseWizard::snc_NextButton}));
                                 } else if (nPage == ec_PageExportType) {
                                     lxmfc::user::Press(wizard, Key::kDown);  // Partial
                                 } else if (nPage == ec_PageFieldSelection) {
                                     SelectFieldsByKeys(wizard, page);
                                 }
                             });
                         }),
              S_OK);
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 8, 9}));
    // The mouse test compares with the same file, so both ways have to choose the same fields in
    // the same order. Here the wizard's own run writes the export, there the command does it from
    // the saved definition.
    ExpectAsCommitted(partial, "wizard-partial.xml");

    // The custom export, sorted by the English index, on all ten pages.
    const fs::path custom = m_folder / "dictionary.html";
    // The first run has written this log and the second one uses its name again, so it is removed
    // to keep the settings page from asking. The two export files have different names.
    fs::remove(Log());
    EXPECT_EQ(ShowWizard(
                  ec_PerformProcess, _bstr_t(u""),
                  [&](CQ_ExportWizard& wizard) {
                      using lxmfc::user::Press;
                      using lxmfc::user::PressKeys;
                      shown = WalkByKeys(wizard, custom, [&](int nPage, CWnd& page) {
                          switch (nPage) {
                              case ec_PageExportSettings:
                                  // Sorting by entry number is the choice the page starts with, so
                                  // Tab can reach it. Down then moves the choice on to sorting by
                                  // index, and the next Tab steps lead to the list.
                                  TabTo(wizard, IDC_OUTPUT_SORT_BY_ENTRY_NUMBER);
                                  Press(wizard, Key::kDown);
                                  TabTo(wizard, IDC_OUTPUT_INDEX_LIST);
                                  // Down is pressed until the list shows English, five times at
                                  // most, so the test does not count the placeholders that stand
                                  // in front of the languages.
                                  for (int n = 0; n < 5 && IndexShown(page) != u"English"; ++n) {
                                      Press(wizard, Key::kDown);
                                  }
                                  break;
                              case ec_PageExportType:
                                  // The choice starts on complete: one step down is partial, the
                                  // second one custom.
                                  Press(wizard, Key::kDown);
                                  Press(wizard, Key::kDown);  // Custom
                                  break;
                              case ec_PageFieldSelection:
                                  SelectFieldsByKeys(wizard, page);
                                  break;
                              case ec_PageCustomOptions:
                                  // The first Term from the top is the one below English, so the
                                  // brackets typed next enclose the English terms and leave the
                                  // German ones bare.
                                  SelectByKeys(wizard, static_cast<CQ_Special&>(page).rco_GetTree(),
                                               u"Term");
                                  TabTo(wizard, IDC_SPECIAL_BEFORE_CONTENTS);
                                  PressKeys(wizard, u"[");
                                  TabTo(wizard, IDC_SPECIAL_AFTER_CONTENTS);
                                  PressKeys(wizard, u"]");
                                  break;
                              case ec_PageHeaderFooter:
                                  // Enter in the header's text is a new line: Tab on to Next.
                                  TabTo(wizard, CQ_BaseWizard::snc_NextButton);
                                  break;
                              case ec_PageAdvancedOptions:
                                  TabTo(wizard, IDC_SYNTAX_INITIAL);
                                  // Space ticks the box as a click would. The two texts typed
                                  // after it stand round each initial letter, A, B and C in this
                                  // glossary.
                                  Press(wizard, Key::kSpace);
                                  TabTo(wizard, IDC_SYNTAX_BEFORE_INITIAL);
                                  PressKeys(wizard, u"<h2>");
                                  TabTo(wizard, IDC_SYNTAX_AFTER_INITIAL);
                                  PressKeys(wizard, u"</h2>");
                                  break;
                              default:
                                  break;
                          }
                      });
                  }),
              S_OK);
    // The custom type and a performed run together show each of the ten pages. In the file, labels
    // were left on, so an entry begins with "Concept levelConcept number" and its number. The
    // English index gives apple, entry 4, under A, bank, entries 1 and 3, under B and car, entry
    // 2, under C. Automobile stands inside entry 2 as its second term and gets no article of its
    // own under A.
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // The typed texts, the headings of the advanced page and the order of the English index.
    EXPECT_EQ(
        co_ReadUtf16(custom),
        "<h2>A</h2>Concept levelConcept number4EnglishTerm[apple]GermanTermApfel"
        "<h2>B</h2>Concept levelConcept number1EnglishTerm[bank]GermanTermBank"
        "Concept levelConcept number3EnglishTerm[bank]GermanTermUfer"
        "<h2>C</h2>Concept levelConcept number2EnglishTerm[car]Term[automobile]GermanTermAuto");
}
