#pragma once

#include <condition_variable>
#include <cstdarg>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <basis/CQ_Forum.h>
#include <basis/CQ_UString.h>
#include <definition/CQ_ExportData.h>
#include <engine/CQ_Kernel.h>
#include <engine/CQ_LxComEventProcessor.h>
#include <lxcom/com.h>
#include <lxproduct/ILxTermbase.h>

namespace engine_test {

// A folder of its own for each test, removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// One entry of a termbase source: number, entry class and, per language, its terms.
struct Entry {
    using Languages = std::vector<std::pair<std::string, std::vector<std::string>>>;
    Entry(long n, Languages l, int c = 1) : number(n), languages(std::move(l)), entryClass(c) {}

    long number;
    Languages languages;
    int entryClass;
    std::string extra;  // raw XML placed inside the concept group after the system field
};

// A termbase source in the import format with English (EN-US), German (DE-DE) and French
// (FR-FR) indexes and the entry classes 1 "General" and 2 "Technical".
// filters: (id, name, XPath condition) written as the source's filters.
std::string co_TermbaseSource(
    const std::vector<Entry>& entries,
    const std::vector<std::tuple<int, std::string, std::string>>& filters = {});
// n entries numbered 1..n, each with one English term "term<number>" (zero-padded to 5).
std::vector<Entry> co_NumberedEntries(int n);

// Makes a termbase file from a source with the product's importer and opens it.
ILxTermbasePtr xo_MakeTermbase(const TempFolder& folder, const std::string& source,
                               const std::string& name = "tb");
// The name the termbase object answers to.
_bstr_t bstr_TermbaseName(ILxTermbase* termbase);

// File contents.
std::string co_ReadBytes(const std::string& path);
// The text of a UTF-16 LE file after its byte-order mark, as UTF-8; fails the test when the
// mark is missing.
std::string co_ReadUtf16File(const std::string& path);
// The lines of a UTF-16 log (CR LF after each).
std::vector<std::string> co_ReadLogLines(const std::string& path);
std::string co_Utf16Bytes(const std::u16string& text);
// The names in a folder, leftovers of a run (dot-prefixed temporary files) included.
std::set<std::string> co_FolderNames(const TempFolder& folder);

// A listener that records the engine's messages, with the percent of each progress message.
class RecordingListener : public CQ_Forum {
public:
    ~RecordingListener() override { v_Detach(); }
    void vv_Listen(CQ_Forum* pSender, unsigned int uMessage, va_list args) override;

    std::vector<int> Progress() const;
    int Count(unsigned int uMessage) const;
    std::vector<unsigned int> Messages() const;
    // Waits until message uMessage has arrived; false after the time-out.
    bool WaitFor(unsigned int uMessage, int nSeconds = 60) const;
    // Called on the speaker's thread for every progress message, with its running number.
    std::function<void(int nProgressCount)> onProgress;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<unsigned int> m_messages;
    std::vector<int> m_progress;
};

// A progress callback that records its calls and the thread of each, and answers FALSE at
// the n-th one, or at the first that repeats the percent before it (a call made while the run
// waits for a long transformation).
class RecordingProgress : public CQ_LxComEventProcessor {
public:
    BOOL vb_OnProgress(LONG nProcessed, LONG nTotal) override;
    int nStopAtCall = 0;
    bool bStopWhenAskedAgain = false;
    std::vector<std::pair<LONG, LONG>> calls;
    std::vector<std::thread::id> threads;
};

// A definition with the export and log files in the folder.
void v_SetFiles(CQ_ExportData& data, const TempFolder& folder, const std::string& exportName,
                const std::string& logName = "export.log");

// Runs one export and destroys the engine, so every file is complete afterwards.
struct RunResult {
    BOOL started = FALSE;
    std::vector<int> progress;
    std::vector<unsigned int> messages;
};
// nJobs 0 leaves the engine's number of threads as it is set for the process.
RunResult run_Export(ILxTermbase* termbase, CQ_ExportData& data, BOOL bScriptMode,
                     CQ_LxComEventProcessor* pProgress = nullptr, unsigned nJobs = 0);

}  // namespace engine_test
