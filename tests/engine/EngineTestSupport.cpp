#include "EngineTestSupport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <lxproduct/store/CQ_TermbaseImporter.h>

#ifdef LX_SANITIZED
// LeakSanitizer's scan of the main thread's dynamic thread-local storage can read a stale slot
// and crash after the test has passed. Leaving thread-local storage out of the roots keeps the
// check strict (memory held only there counts as leaked); glib's per-thread data, which the
// window layer's Qt keeps until the process ends, is the one such holder.
extern "C" const char* __lsan_default_options() {
    return "use_tls=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libglib-2.0.so\n";
}
#endif

namespace engine_test {
namespace {

// The product's objects are registered once per test process, in a registry file of its own.
class ProductRegistration : public ::testing::Environment {
public:
    // LX_REGISTRY is set before the module is loaded, so it is already in place when
    // DllRegisterServer runs. The process ID in the folder name keeps test processes running at
    // the same time apart. A failed ASSERT leaves this method at once, skipping the later steps.
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() /
                   ("lxengine-registry-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        const std::string registry = (m_folder / "registry.xml").string();
        ::setenv("LX_REGISTRY", registry.c_str(), 1);
        // RTLD_NOW resolves the module's symbols during loading, so a missing one is reported here
        // by dlerror and not at some later call.
        void* module = ::dlopen(LX_PRODUCT_MODULE, RTLD_NOW);
        ASSERT_NE(module, nullptr) << ::dlerror();
        using RegisterFn = HRESULT (*)();
        auto reg = reinterpret_cast<RegisterFn>(::dlsym(module, "DllRegisterServer"));
        ASSERT_NE(reg, nullptr);
        ASSERT_EQ(reg(), S_OK);
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    }
    void TearDown() override {
        CoUninitialize();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::filesystem::path m_folder;
};

// The initialiser runs before main and exists for its side effect, hence the unused pointer.
// GoogleTest takes ownership of the environment, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const g_pRegistration =
    ::testing::AddGlobalTestEnvironment(new ProductRegistration);

// Input characters are visited once, so the ampersand that begins a replacement is not escaped
// again, as could happen with successive replacements over the whole text.
std::string co_Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Any language other than German and French gets EN-US. A further language needs a case here as
// well as an index in co_TermbaseSource, or the two disagree.
const char* co_Locale(const std::string& language) {
    if (language == "German") {
        return "DE-DE";
    }
    if (language == "French") {
        return "FR-FR";
    }
    return "EN-US";
}

}  // namespace

TempFolder::TempFolder() {
    static std::atomic<int> s_nNext{0};
    m_path = std::filesystem::temp_directory_path() /
             ("lxengine-" + std::to_string(::getpid()) + "-" + std::to_string(++s_nNext));
    // Process IDs are reused, so a folder of the same name may remain from an earlier process; it
    // is cleared to let the test start empty.
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
    // The overload with an error code does not throw on a file system error, which matters in a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

// Terms, filter names and conditions are escaped, while language names and an entry's extra XML go
// in as they are, so callers must keep those well formed. Tests may replace the quoted language
// names in the result textually, so the attribute form matters.
std::string co_TermbaseSource(
    const std::vector<Entry>& entries,
    const std::vector<std::tuple<int, std::string, std::string>>& filters) {
    std::ostringstream out;
    out << "<termbase name=\"Test termbase\">"
        << "<index name=\"English\" locale=\"EN-US\"/>"
        << "<index name=\"German\" locale=\"DE-DE\"/>"
        << "<index name=\"French\" locale=\"FR-FR\"/>"
        << "<entryClass id=\"1\" name=\"General\"/>"
        << "<entryClass id=\"2\" name=\"Technical\"/>\n";
    for (const auto& [id, name, condition] : filters) {
        out << "<filter id=\"" << id << "\" name=\"" << co_Escape(name) << "\">"
            << co_Escape(condition) << "</filter>\n";
    }
    for (const Entry& entry : entries) {
        out << "<conceptGrp><concept>" << entry.number << "</concept>"
            << "<system type=\"entryClass\">" << entry.entryClass << "</system>" << entry.extra;
        // Groups follow the order given and are not merged: a language listed twice yields two
        // groups, and an entry without languages yields none.
        for (const auto& [language, terms] : entry.languages) {
            out << "<languageGrp><language type=\"" << language << "\" lang=\""
                << co_Locale(language) << "\"/>";
            for (const std::string& term : terms) {
                out << "<termGrp><term>" << co_Escape(term) << "</term></termGrp>";
            }
            out << "</languageGrp>";
        }
        out << "</conceptGrp>\n";
    }
    out << "</termbase>\n";
    return out.str();
}

// Padding makes text order match number order up to 99999: entry 7 gets term00007, which sorts
// before term00010. The buffer also holds the ten digits of the largest 32-bit int. For n of 0 the
// list is empty.
std::vector<Entry> co_NumberedEntries(int n) {
    std::vector<Entry> entries;
    for (int i = 1; i <= n; ++i) {
        char term[16];
        std::snprintf(term, sizeof term, "term%05d", i);
        entries.push_back(Entry{i, {{"English", {term}}}});
    }
    return entries;
}

ILxTermbasePtr xo_MakeTermbase(const TempFolder& folder, const std::string& source,
                               const std::string& name) {
    const std::string sourcePath = folder / (name + ".source.xml");
    const std::string termbasePath = folder / (name + ".lxtb");
    {
        // The inner scope closes the stream, so the whole source is written out before the
        // importer reads it.
        std::ofstream out(sourcePath, std::ios::binary);
        out << source;
    }
    lxproduct::CQ_TermbaseImporter::sco_Import(sourcePath, termbasePath);

    ILxTermbaseFilePtr file;
    HRESULT hr = file.CreateInstance(lxcom::uuidof<LxTermbase>());
    if (FAILED(hr)) {
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded and the caller receives a null pointer.
        ADD_FAILURE() << "the termbase object cannot be created: " << std::hex << hr;
        return ILxTermbasePtr();
    }
    file->Open(_bstr_t(termbasePath.c_str()));
    return ILxTermbasePtr(file);
}

_bstr_t bstr_TermbaseName(ILxTermbase* termbase) {
    ILxTermbaseFilePtr file(termbase);
    return file->GetName();
}

// Binary mode keeps byte-order marks and line ends untouched. A file that cannot be opened gives
// an empty string, the same as an empty file.
std::string co_ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<std::string> co_FolderNames(const TempFolder& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The low byte comes first and no byte-order mark is added: 0x20AC becomes AC 20.
std::string co_Utf16Bytes(const std::u16string& text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

std::string co_ReadUtf16File(const std::string& path) {
    const std::string bytes = co_ReadBytes(path);
    EXPECT_GE(bytes.size(), 2u) << path;
    // The size is tested again because EXPECT_GE does not stop the function, and the two bytes
    // must exist before they are indexed.
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xFE) {
        ADD_FAILURE() << "no UTF-16 byte-order mark in " << path;
        return std::string();
    }
    EXPECT_EQ(bytes.size() % 2, 0u) << path;
    std::u16string text;
    // Decoding starts behind the mark and takes whole pairs, so an odd last byte is dropped after
    // the check above has reported it. The casts to unsigned char prevent a byte such as 0xAC from
    // being sign-extended and filling the upper half.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return lxcom::to_utf8(text);
}

std::vector<std::string> co_ReadLogLines(const std::string& path) {
    const std::string text = co_ReadUtf16File(path);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        // An unterminated last line fails the test but is still returned. Text that ends in CR LF
        // adds no empty line, since start then equals the size.
        if (end == std::string::npos) {
            ADD_FAILURE() << "log line without CR LF: " << text.substr(start);
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The argument list is read only for progress messages, where an int percent is expected. The
// running number is taken under the lock, but onProgress is called after its release, so the
// callback can use Progress or Count without blocking on the same mutex. A number of 0 means the
// message was not progress.
void RecordingListener::vv_Listen(CQ_Forum*, unsigned int uMessage, va_list args) {
    int nProgressCount = 0;
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(uMessage);
        if (uMessage == CQ_Kernel::ec_MsgProgress) {
            m_progress.push_back(va_arg(args, int));
            nProgressCount = static_cast<int>(m_progress.size());
        }
    }
    m_changed.notify_all();
    if (nProgressCount != 0 && onProgress) {
        onProgress(nProgressCount);
    }
}

std::vector<int> RecordingListener::Progress() const {
    std::lock_guard lock(m_mutex);
    return m_progress;
}

std::vector<unsigned int> RecordingListener::Messages() const {
    std::lock_guard lock(m_mutex);
    return m_messages;
}

int RecordingListener::Count(unsigned int uMessage) const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (unsigned int m : m_messages) {
        n += m == uMessage ? 1 : 0;
    }
    return n;
}

bool RecordingListener::WaitFor(unsigned int uMessage, int nSeconds) const {
    std::unique_lock lock(m_mutex);
    // The predicate searches the messages recorded so far, so one that arrived before the wait
    // began is found at once.
    return m_changed.wait_for(lock, std::chrono::seconds(nSeconds), [&] {
        for (unsigned int m : m_messages) {
            if (m == uMessage) {
                return true;
            }
        }
        return false;
    });
}

BOOL RecordingProgress::vb_OnProgress(LONG nProcessed, LONG nTotal) {
    const bool bAgain = !calls.empty() && calls.back().first == nProcessed;
    calls.emplace_back(nProcessed, nTotal);
    threads.push_back(std::this_thread::get_id());
    const bool bStop =
        static_cast<int>(calls.size()) == nStopAtCall || (bStopWhenAskedAgain && bAgain);
    return bStop ? FALSE : TRUE;
}

void v_SetFiles(CQ_ExportData& data, const TempFolder& folder, const std::string& exportName,
                const std::string& logName) {
    const CQ_UString output(folder / exportName);
    const CQ_UString log(folder / logName);
    data.v_SetOutput(&output);
    data.v_SetLog(&log);
}

RunResult run_Export(ILxTermbase* termbase, CQ_ExportData& data, BOOL bScriptMode,
                     CQ_LxComEventProcessor* pProgress, unsigned nJobs) {
    RunResult result;
    // Declared outside the kernel's scope so that it outlives the kernel, which may still send
    // messages while it is being destroyed.
    RecordingListener listener;
    {
        const CQ_UString source(u"English");
        const CQ_UString sourceLocale(u"EN-US");
        const CQ_UString target(u"German");
        const CQ_UString targetLocale(u"DE-DE");
        CQ_Kernel kernel(ILxTermbasePtr(termbase), bstr_TermbaseName(termbase), &data, &source,
                         &sourceLocale, &target, &targetLocale, pProgress);
        kernel.vv_AddListener(&listener);
        if (nJobs != 0) {
            kernel.v_SetJobs(nJobs);
        }
        result.started = kernel.b_StartExport(bScriptMode);
        // Only a started run outside script mode is waited for; after a refused start the wait
        // could run into its time-out.
        if (!bScriptMode && result.started) {
            EXPECT_TRUE(listener.WaitFor(CQ_Kernel::ec_MsgFinished));
        }
    }  // the engine waits for its last worker
    // The lists are copied after the kernel is gone, so messages from its last worker are
    // included.
    result.progress = listener.Progress();
    result.messages = listener.Messages();
    return result;
}

}  // namespace engine_test
