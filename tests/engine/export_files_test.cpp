// The export and log files of a run: never the termbase, never one file for both, the export
// file put in place only when the run ends, and a log whose failure is reported.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "EngineTestSupport.h"

using namespace engine_test;
namespace fs = std::filesystem;

namespace {

std::string co_Description(const _com_error& error) {
    return lxcom::to_utf8(std::u16string(static_cast<const char16_t*>(error.Description())));
}

// Runs the export and answers the error it raised (S_OK and an empty text when it raised none).
std::pair<HRESULT, std::string> co_RunForError(ILxTermbase* termbase, CQ_ExportData& data,
                                               BOOL bScriptMode = TRUE) {
    // Only _com_error is turned into a result. Any other exception passes through and fails the
    // calling test.
    try {
        run_Export(termbase, data, bScriptMode);
    } catch (const _com_error& error) {
        return {error.Error(), co_Description(error)};
    }
    return {S_OK, std::string()};
}

// Takes whole paths and passes them on as spelled, so a test can try odd spellings, links or a
// device outside the test folder.
void v_SetPaths(CQ_ExportData& data, const std::string& output, const std::string& log) {
    const CQ_UString coOutput = CQ_UString::sco_FromUtf8(output);
    const CQ_UString coLog = CQ_UString::sco_FromUtf8(log);
    data.v_SetOutput(&coOutput);
    data.v_SetLog(&coLog);
}

// Builds the exact text that the 288 export of the first nEntries numbered entries must have, so a
// comparison with it finds missing, doubled, reordered and foreign entries alike. Entry 7, for
// example, has concept 7 and the term "term00007".
std::string co_CompleteExportOf(int nEntries) {
    std::string text = "<?xml version='1.0' encoding='UTF-16' ?><lxf>";
    for (int i = 1; i <= nEntries; ++i) {
        char entry[256];
        // An entry comes to about 200 characters. snprintf would cut a longer one off without an
        // error, so the buffer must grow along with the format.
        std::snprintf(entry, sizeof entry,
                      "<conceptGrp><concept>%d</concept><system type=\"entryClass\">General"
                      "</system><languageGrp><language type=\"English\" lang=\"EN-US\"/>"
                      "<termGrp><term>term%05d</term></termGrp></languageGrp></conceptGrp>",
                      i, i);
        text += entry;
    }
    return text + "</lxf>";
}

class ExportFiles : public ::testing::Test {
protected:
    void SetUp() override {
        termbase = xo_MakeTermbase(folder, co_TermbaseSource(co_NumberedEntries(3)));
        // This setting covers only the fixture's own data. A test that makes another CQ_ExportData
        // has to set 288 again to get the text of co_CompleteExportOf.
        data.v_SetCheckedButton(288);
    }

    // The order of declaration matters: members are destroyed from last to first, so the termbase
    // pointer is released before its folder goes.
    TempFolder folder;
    ILxTermbasePtr termbase;
    CQ_ExportData data;
};

}  // namespace

TEST_F(ExportFiles, TheTermbaseIsNeverTheExportOrTheLogFile) {
    const std::string tb = folder / "tb.lxtb";
    // The folder has to exist, or the spelling "sub/../tb.lxtb" would not lead to the termbase on
    // disk.
    fs::create_directory(folder.path() / "sub");
    fs::create_symlink(tb, folder.path() / "link.lxtb");
    fs::create_hard_link(tb, folder.path() / "hard.lxtb");
    // The bytes and names are taken after the links are made, so a later difference can only come
    // from a run.
    const std::string before = co_ReadBytes(tb);
    const std::set<std::string> names = co_FolderNames(folder);
    // The same file by its plain path, by two detours, by a symbolic link and by a hard link.
    // Comparing path texts would miss the links, and resolving symbolic links would still miss the
    // hard link, which is a name in its own right.
    const std::string spellings[] = {tb, folder / "./tb.lxtb", folder / "sub/../tb.lxtb",
                                     folder / "link.lxtb", folder / "hard.lxtb"};

    for (const std::string& spelling : spellings) {
        // The log path is a good one here, but export.log is not in names, so a log begun before
        // the refusal would show up as a new file.
        v_SetPaths(data, spelling, folder / "export.log");
        auto [hr, text] = co_RunForError(termbase, data);
        EXPECT_EQ(hr, E_INVALIDARG) << spelling;
        EXPECT_EQ(text, "The export file cannot be the termbase file: " + spelling);

        v_SetPaths(data, folder / "terms.xml", spelling);
        // The log case runs with script mode off, where the error must reach the caller just the
        // same.
        std::tie(hr, text) = co_RunForError(termbase, data, FALSE);
        EXPECT_EQ(hr, E_INVALIDARG) << spelling;
        EXPECT_EQ(text, "The log file cannot be the termbase file: " + spelling);

        // Refused before anything was written: the termbase is as it was, no file is new.
        EXPECT_EQ(co_ReadBytes(tb), before) << spelling;
        EXPECT_EQ(co_FolderNames(folder), names) << spelling;
    }
}

TEST_F(ExportFiles, OneFileCannotBeBothTheExportAndTheLog) {
    std::ofstream(folder / "out.xml") << "the previous export";
    fs::create_symlink(folder / "out.xml", folder.path() / "link.xml");
    fs::create_hard_link(folder / "out.xml", folder.path() / "hard.xml");
    const std::set<std::string> names = co_FolderNames(folder);
    // The last pair names a file that does not exist, by way of a folder x that does not exist
    // either. No file can be looked up for it, so the two paths have to be found equal by their
    // text.
    const std::pair<std::string, std::string> cases[] = {
        {"out.xml", "out.xml"},  {"out.xml", "./out.xml"},    {"out.xml", "link.xml"},
        {"hard.xml", "out.xml"}, {"new.xml", "x/../new.xml"},
    };

    for (const auto& [output, log] : cases) {
        v_SetPaths(data, folder / output, folder / log);
        const auto [hr, text] = co_RunForError(termbase, data);
        EXPECT_EQ(hr, E_INVALIDARG) << output << " " << log;
        EXPECT_EQ(text, "The export and log file cannot be the same.");
        EXPECT_EQ(co_ReadBytes(folder / "out.xml"), "the previous export");
        EXPECT_EQ(co_FolderNames(folder), names) << output << " " << log;
    }
}

TEST_F(ExportFiles, AFailedStartKeepsThePreviousExportAndCountsNoIndexThatIsNot) {
    std::ofstream(folder / "terms.xml") << "the previous export";
    v_SetFiles(data, folder, "terms.xml");
    const CQ_UString language(u"Spanish");
    const CQ_UString locale(u"ES-ES");
    // The numbered entries hold English terms only, so sorting by Spanish makes the start fail.
    data.v_SetSortLang(TRUE, &language, &locale);
    const std::string kept =
        "The export file " + (folder / "terms.xml") + " was left as it was before the export.";

    const auto [hr, text] = co_RunForError(termbase, data);

    EXPECT_TRUE(FAILED(hr));
    EXPECT_TRUE(text.ends_with(kept)) << text;
    EXPECT_EQ(co_ReadBytes(folder / "terms.xml"), "the previous export");
    // The log stays, but no temporary export file may be left behind.
    EXPECT_EQ(co_FolderNames(folder),
              (std::set<std::string>{"export.log", "terms.xml", "tb.lxtb", "tb.source.xml"}));
    const auto log = co_ReadLogLines(folder / "export.log");
    EXPECT_NE(std::find(log.begin(), log.end(), kept), log.end());
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("Total number of terms"), std::string::npos) << line;
    }
    // Even a failed start ends its log with the closing count, here 0.
    EXPECT_EQ(log.back(), "Total number of exported entries: 0");
}

TEST_F(ExportFiles, AnExportThroughASymbolicLinkReplacesTheFileItNames) {
    std::ofstream(folder / "real.xml") << "the previous export";
    // Mode 640 differs from the 644 a new file gets under the common umask 022, so the check below
    // shows that the replaced file's permissions were carried over.
    fs::permissions(folder.path() / "real.xml",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The target is relative and counts from the link's own folder, not from the working
    // directory.
    fs::create_symlink("real.xml", folder.path() / "link.xml");
    v_SetFiles(data, folder, "link.xml");

    run_Export(termbase, data, TRUE);

    EXPECT_TRUE(fs::is_symlink(folder.path() / "link.xml"));
    EXPECT_EQ(co_ReadUtf16File(folder / "real.xml"), co_CompleteExportOf(3));
    EXPECT_EQ(fs::status(folder.path() / "real.xml").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(co_FolderNames(folder), (std::set<std::string>{"export.log", "link.xml", "real.xml",
                                                             "tb.lxtb", "tb.source.xml"}));
}

// Two runs onto one export file: while the first holds an existing file, the second is refused;
// where there is none yet, each run puts its whole file in place and the last one stays.
TEST_F(ExportFiles, TwoRunsOntoOneExportFileNeverMixTheirEntries) {
    TempFolder other;
    // The sizes differ, 2 entries against 250, so the text of the export file tells which run
    // wrote it.
    ILxTermbasePtr small = xo_MakeTermbase(other, co_TermbaseSource(co_NumberedEntries(2)));
    ILxTermbasePtr large =
        xo_MakeTermbase(other, co_TermbaseSource(co_NumberedEntries(250)), "big");

    for (const bool bExisting : {true, false}) {
        SCOPED_TRACE(bExisting ? "existing export file" : "new export file");
        const std::string output = folder / (bExisting ? "existing.xml" : "new.xml");
        if (bExisting) {
            std::ofstream(output) << "the previous export";
        }
        CQ_ExportData first;
        first.v_SetCheckedButton(288);
        v_SetPaths(first, output, folder / "first.log");
        CQ_ExportData second;
        second.v_SetCheckedButton(288);
        v_SetPaths(second, output, folder / "second.log");

        // The first run stops at its fifth entry until the second has done its part.
        RecordingListener listener;
        std::mutex mutex;
        std::condition_variable changed;
        bool bHolding = false;
        bool bGoOn = false;
        // Runs inside the first export and blocks it there: bHolding tells the test that the fifth
        // entry is reached, and bGoOn lets the run continue. The mutex guards both flags.
        listener.onProgress = [&](int nCount) {
            if (nCount != 5) {
                return;
            }
            std::unique_lock lock(mutex);
            bHolding = true;
            changed.notify_all();
            changed.wait(lock, [&] { return bGoOn; });
        };
        {
            const CQ_UString language(u"English");
            CQ_Kernel kernel(large, bstr_TermbaseName(large), &first, &language, &language,
                             &language, &language, nullptr);
            kernel.vv_AddListener(&listener);
            // This call has to return while the export is still running, because the same thread
            // sets bGoOn further down.
            ASSERT_TRUE(kernel.b_StartExport(FALSE));
            {
                std::unique_lock lock(mutex);
                // The time limit turns a run that never reaches its fifth entry into a failed
                // assertion.
                ASSERT_TRUE(
                    changed.wait_for(lock, std::chrono::seconds(60), [&] { return bHolding; }));
            }

            const auto [hr, text] = co_RunForError(small, second);
            if (bExisting) {
                EXPECT_EQ(hr, HRESULT_FROM_WIN32(32));  // a sharing violation
                EXPECT_EQ(text, "The export file cannot be created. " + output +
                                    ": the file is open elsewhere");
                EXPECT_EQ(co_ReadBytes(output), "the previous export");
            } else {
                // The first run is five entries in but has put nothing under the final name yet,
                // so the second finds no file in its way.
                EXPECT_EQ(hr, S_OK) << text;
                EXPECT_EQ(co_ReadUtf16File(output), co_CompleteExportOf(2));
            }

            {
                // Must happen before the kernel's scope ends, since its end waits for the worker,
                // which in turn waits for this flag. Setting it under the mutex keeps the worker
                // from missing the wake-up.
                std::lock_guard lock(mutex);
                bGoOn = true;
            }
            changed.notify_all();
        }  // the engine waits for its last worker, which puts its file in place
        EXPECT_EQ(co_ReadUtf16File(output), co_CompleteExportOf(250));
    }
}

// A run killed in the middle leaves the previous export file whole, and its log, written as
// the run went, never claims a finished run.
TEST_F(ExportFiles, AKilledRunLeavesThePreviousExportFileWhole) {
    TempFolder work;
    // The returned pointer is dropped at once. Only the file tb.lxtb is needed, which the child
    // opens for itself.
    xo_MakeTermbase(work, co_TermbaseSource(co_NumberedEntries(300)));
    std::ofstream(work / "terms.xml") << "the previous export";
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);

    const pid_t child = ::fork();
    if (child == 0) {
        // The child opens the termbase anew and stops in the middle of its second batch.
        ILxTermbaseFilePtr file;
        file.CreateInstance(lxcom::uuidof<LxTermbase>());
        file->Open(_bstr_t((work / "tb.lxtb").c_str()));
        ILxTermbasePtr own(file);
        CQ_ExportData childData;
        childData.v_SetCheckedButton(288);
        v_SetFiles(childData, work, "terms.xml");
        struct Stop : CQ_LxComEventProcessor {
            int fd = -1;
            int nCalls = 0;
            BOOL vb_OnProgress(LONG, LONG) override {
                // The 150th call, halfway through the 300 entries, sends one byte to the parent
                // and then sleeps until the kill, so the run always dies at a known point.
                if (++nCalls == 150) {
                    (void)::write(fd, "x", 1);
                    ::pause();
                }
                return TRUE;
            }
        } stop;
        stop.fd = pipe[1];
        try {
            run_Export(own, childData, TRUE, &stop);
        } catch (...) {
        }
        // _exit skips destructors and exit handlers, so the child neither carries on with the
        // remaining tests nor clears away folders the parent still uses.
        _exit(1);
    }
    char c = 0;
    // Waits for the child's byte, so the kill cannot come before the run is under way.
    ASSERT_EQ(::read(pipe[0], &c, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipe[0]);
    ::close(pipe[1]);
    // A child that got to its _exit would have ended normally, and the checks below would prove
    // nothing about a killed run.
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(co_ReadBytes(work / "terms.xml"), "the previous export");
    const auto log = co_ReadLogLines(work / "export.log");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "Export log information");
    for (const std::string& line : log) {
        EXPECT_EQ(line.find("Total number of exported entries"), std::string::npos);
    }
    // What remains of the run is a temporary file that says what it is.
    std::set<std::string> leftovers = co_FolderNames(work);
    for (const char* name : {"export.log", "terms.xml", "tb.lxtb", "tb.source.xml"}) {
        leftovers.erase(name);
    }
    // Exactly one file may remain, named after the export file: a dot, "terms.xml", a part that is
    // left open here, and ".tmp".
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_TRUE(leftovers.begin()->starts_with(".terms.xml.")) << *leftovers.begin();
    EXPECT_TRUE(leftovers.begin()->ends_with(".tmp")) << *leftovers.begin();
}

TEST_F(ExportFiles, ALogThatCannotBeWrittenIsReportedAfterTheExport) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full to stand for a full disk";
    }
    // On Linux /dev/full can be opened, but each write to it fails for lack of space, so the log
    // fails only once it is written.
    v_SetPaths(data, folder / "terms.xml", "/dev/full");

    const auto [hr, text] = co_RunForError(termbase, data);

    EXPECT_EQ(hr, HRESULT_FROM_WIN32(112));  // the disk is full
    EXPECT_EQ(text,
              "The export file was written, but the log file could not be written: /dev/full: "
              "No space left on device");
    // The error is raised although the export is complete, so a caller must not take it to mean
    // that there is no export file.
    EXPECT_EQ(co_ReadUtf16File(folder / "terms.xml"), co_CompleteExportOf(3));
}
