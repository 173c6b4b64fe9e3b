// Two script-mode runs in one process, each on its own thread with its own export object, as
// two hosts in one process run them: a cancel in one run leaves the other untouched.

#include <gtest/gtest.h>
#include <lxcom/com.h>
#include <lxexport/ILxExport.h>

#include <latch>
#include <thread>

#include "event_test_support.h"
#include "module_test_support.h"
#include "script_run_support.h"

namespace {

using namespace component_test;
namespace fs = std::filesystem;

struct RunResult {
    HRESULT hr = E_UNEXPECTED;
    std::string file;
    std::string log;
};

// One host thread: its own apartment, termbase object, export object and sink.
RunResult RunOnOwnThread(const fs::path& termbase, const fs::path& output,
                         std::function<void(VARIANT_BOOL*)> answer) {
    RunResult result;
    EXPECT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    {
        _bstr_t name;
        ILxTermbasePtr xoTermbase = xo_OpenTermbase(termbase, name);
        ILxExportPtr xoExport = xo_CreateExport();
        IConnectionPointContainerPtr container(xoExport);
        IConnectionPointPtr point;
        EXPECT_EQ(container->FindConnectionPoint(lxcom::uuidof<_ICommonEvents>(), &point), S_OK);
        auto sink = RecordingSink::make();
        sink->answer = std::move(answer);
        DWORD cookie = 0;
        EXPECT_EQ(point->Advise(static_cast<IDispatch*>(sink.GetInterfacePtr()), &cookie), S_OK);

        fs::path log = output;
        log.replace_extension(".log");
        EXPECT_EQ(xoExport->InitConnection(xoTermbase, name, ec_ScriptProcess), S_OK);
        EXPECT_EQ(xoExport->InitObject(co_CompleteDefinition(output, log)), S_OK);
        result.hr = xoExport->ShowWizard();
        point->Unadvise(cookie);
        result.file = co_ReadUtf16(output);
        result.log = co_ReadUtf16(log);
    }
    CoUninitialize();
    return result;
}

class ConcurrentRunsTest : public TempRegistry {
protected:
    void SetUp() override {
        TempRegistry::SetUp();
        v_RegisterProduct();
    }
};

TEST_F(ConcurrentRunsTest, CancellingOneRunLeavesTheOtherRunning) {
    constexpr int kEntries = 250;  // three batches
    const fs::path termbase = co_MakeTermbase(m_folder, kEntries);

    // The second run cancels at its first progress event while the first run is held in its
    // own first event; the first run goes on only once the second has ended.
    std::latch firstRunning(1);
    std::latch secondEnded(1);
    bool bHeld = false;
    RunResult first;
    std::thread firstThread([&] {
        first = RunOnOwnThread(termbase, m_folder / "first.xml", [&](VARIANT_BOOL*) {
            if (!bHeld) {
                bHeld = true;
                firstRunning.count_down();
                secondEnded.wait();
            }
        });
    });
    firstRunning.wait();
    const RunResult second = RunOnOwnThread(termbase, m_folder / "second.xml",
                                            [](VARIANT_BOOL* cancel) { *cancel = VARIANT_TRUE; });
    secondEnded.count_down();
    firstThread.join();

    EXPECT_EQ(second.hr, S_FALSE);
    EXPECT_EQ(n_Count(second.file, "<conceptGrp"), 1u);  // the entry in hand is still written
    EXPECT_TRUE(second.file.ends_with("</lxf>"));
    EXPECT_NE(second.log.find("Total number of exported entries: 1\r\n"), std::string::npos);

    EXPECT_EQ(first.hr, S_FALSE);
    EXPECT_EQ(n_Count(first.file, "<conceptGrp"), static_cast<std::size_t>(kEntries));
    EXPECT_TRUE(first.file.ends_with("</lxf>"));
    EXPECT_NE(first.log.find("Total number of exported entries: 250\r\n"), std::string::npos);
}

}  // namespace
