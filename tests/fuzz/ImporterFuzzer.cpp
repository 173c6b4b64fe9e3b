// Fuzz target: a termbase source of any bytes is imported or refused with a CQ_StoreError, never
// anything else; an imported termbase holds entries that parse as XML, and no file is left
// beside it.

#include <lxproduct/store/CQ_StoreError.h>
#include <lxproduct/store/CQ_TermbaseImporter.h>
#include <lxproduct/store/CQ_TermbaseStore.h>
#include <lxproduct/store/CQ_XmlText.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void v_Fault(const std::string& what) {
    std::fprintf(stderr, "importer fault: %s\n", what.c_str());
    std::abort();
}

// The folder of the source, with media files that inputs may refer to (img/pic.png, a.png,
// media/apple.png), kept for the whole run; in memory when the system has /dev/shm, as each input
// writes a file.
const fs::path& co_Folder() {
    static const fs::path* const s_pFolder = [] {
        fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "lx-fuzz-importer-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            v_Fault("no work folder");
        }
        // Never destroyed, so that it is still there when the program's end removes the folder.
        auto* folder = new fs::path(pattern);
        fs::create_directories(*folder / "img");
        fs::create_directories(*folder / "media");
        std::ofstream(*folder / "img" / "pic.png", std::ios::binary) << "\x89PNG";
        std::ofstream(*folder / "a.png", std::ios::binary) << "a";
        std::ofstream(*folder / "media" / "apple.png", std::ios::binary) << "apple";
        return folder;
    }();
    static const bool s_bRemovedAtExit = [] {
        return std::atexit([] { fs::remove_all(*s_pFolder); }) == 0;
    }();
    (void)s_bRemovedAtExit;
    return *s_pFolder;
}

std::set<std::string> co_Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& item : fs::directory_iterator(folder)) {
        names.insert(item.path().filename().string());
    }
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& folder = co_Folder();
    const fs::path source = folder / "source.xml";
    const fs::path target = folder / "t.lxtb";
    {
        std::ofstream out(source, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::error_code ignored;
    fs::remove(target, ignored);
    const std::set<std::string> before = co_Names(folder);

    bool imported = false;
    lxproduct::CQ_ImportSummary summary;
    try {
        summary = lxproduct::CQ_TermbaseImporter::sco_Import(source.string(), target.string());
        imported = true;
    } catch (const lxproduct::CQ_StoreError&) {
    }

    std::set<std::string> after = co_Names(folder);
    if (imported) {
        after.erase("t.lxtb");
    }
    if (after != before) {
        v_Fault(imported ? "files left beside the termbase" : "files left by a refused import");
    }
    if (imported) {
        lxproduct::CQ_TermbaseStore store(target.string());
        std::vector<std::int64_t> ids = store.co_GetEntryIds(0, 100000);
        if (ids.size() != summary.n_Entries) {
            v_Fault("the termbase holds another number of entries than the import reported");
        }
        for (std::int64_t id : ids) {
            std::optional<std::u16string> entry = store.co_GetEntry(id);
            if (!entry || lxproduct::co_ParseXml(*entry) == nullptr) {
                v_Fault("entry " + std::to_string(id) + " is stored as text that is not XML");
            }
        }
    }
    return 0;
}
