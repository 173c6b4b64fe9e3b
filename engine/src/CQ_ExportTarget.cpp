#include "CQ_ExportTarget.h"

#include <cerrno>
#include <filesystem>
#include <regex>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <basis/CQ_ErrorManager.h>
#include <basis/CQ_FileSystem.h>
#include <lxfiles/replace_file.h>

#include "FileAccess.h"

namespace {

namespace fs = std::filesystem;

using engine_files::snc_ErrorCannotMake;
using engine_files::snc_ErrorWriteFault;
constexpr int snc_TemporaryAttempts = 100;
// Room for the dot, the random part and ".tmp" within a file name of 255 bytes.
constexpr std::size_t snc_LongestKeptName = 200;

// The file a name leads to when its last parts are symbolic links.
std::string co_FollowLinks(std::string path) {
    std::error_code error;
    // The limit of 40 ends a cycle such as a -> b -> a. A path that does not exist is no link, so
    // a dangling link yields the name of its missing target.
    for (int nLinks = 0; nLinks < 40 && fs::is_symlink(fs::symlink_status(path, error)); ++nLinks) {
        const fs::path target = fs::read_symlink(path, error);
        if (error) {
            break;
        }
        // A relative target counts from the link's own folder: /exp/out.xml -> data/a.xml gives
        // /exp/data/a.xml.
        path = (target.is_absolute() ? target : fs::path(path).parent_path() / target).string();
    }
    return path;
}

// Whether the name stands for an open file descriptor (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N), itself or through the symbolic links on the way to its file: the file is
// the one the descriptor has open, which a rename over its name would not replace.
bool b_NamesDescriptor(const std::string& path) {
    static const std::regex s_descriptorFolder("/proc/[0-9]+(/task/[0-9]+)?/fd");
    std::error_code error;
    fs::path current = fs::absolute(path, error);
    for (int nLinks = 0; !error && nLinks < 40; ++nLinks) {
        const fs::path folder = fs::canonical(current.parent_path(), error);
        if (!error && std::regex_match(folder.string(), s_descriptorFolder)) {
            return true;
        }
        if (!fs::is_symlink(fs::symlink_status(current, error))) {
            return false;
        }
        const fs::path target = fs::read_symlink(current, error);
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return false;
}

// NAME of ".NAME.XXXXXX.tmp": the file's name, cut (at a character boundary) when it is long.
std::string co_TemporaryStem(const std::string& target) {
    std::string name = fs::path(target).filename().string();
    if (name.size() > snc_LongestKeptName) {
        std::size_t nKeep = snc_LongestKeptName;
        while (nKeep > 0 && (static_cast<unsigned char>(name[nKeep]) & 0xC0) == 0x80) {
            --nKeep;
        }
        name.resize(nKeep);
    }
    return name;
}

// ".NAME.XXXXXX.tmp" beside the file.
std::string co_TemporaryName(const std::string& target) {
    const std::string temporary =
        "." + co_TemporaryStem(target) + "." + lxfiles::random_suffix() + ".tmp";
    return (fs::path(target).parent_path() / temporary).string();
}

bool b_IsTemporaryNameOf(const std::string& stem, std::string_view name) {
    const std::string prefix = "." + stem + ".";
    if (name.size() != prefix.size() + lxfiles::kRandomLength + 4 || !name.starts_with(prefix) ||
        !name.ends_with(".tmp")) {
        return false;
    }
    const std::string_view random = name.substr(prefix.size(), lxfiles::kRandomLength);
    return random.find_first_not_of(lxfiles::kRandomLetters) == std::string_view::npos;
}

// Removes the temporary files that killed runs left beside the export file: regular files of
// this user that no running export holds (each holds its own locked).
void v_RemoveLeftovers(const std::string& target) {
    const fs::path folder = fs::path(target).parent_path();
    const std::string stem = co_TemporaryStem(target);
    DIR* pFolder = ::opendir(folder.empty() ? "." : folder.c_str());
    if (pFolder == nullptr) {
        return;
    }
    while (const dirent* pItem = ::readdir(pFolder)) {
        if (!b_IsTemporaryNameOf(stem, pItem->d_name)) {
            continue;
        }
        const std::string path = (folder / pItem->d_name).string();
        struct stat named {};
        if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) ||
            named.st_uid != ::geteuid()) {
            continue;
        }
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // Only while holding the lock, and only the file that was opened.
        struct stat opened {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
            named.st_ino == opened.st_ino) {
            ::unlink(path.c_str());
        }
        ::close(fd);
    }
    ::closedir(pFolder);
}

// Takes the code of the file operation that just failed and clears it, so call it once per failure
// and keep the result.
int n_LastFileError() {
    CQ_ErrorManager* pErrors = CQ_ErrorManager::spco_Get();
    const int nErrno = static_cast<int>(pErrors->n_GetErrorCode());
    pErrors->v_ClearError();
    return nErrno;
}

}  // namespace

CQ_ExportTarget::~CQ_ExportTarget() {
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
    }
}

// The reason names m_coPath, which is why hr_Open stores the path before its first check.
HRESULT CQ_ExportTarget::hr_Fail(int nErrno, DWORD nDefault) {
    m_coReason = engine_files::co_PathAndReason(m_coPath, nErrno);
    return engine_files::hr_FromErrno(nErrno, nDefault);
}

HRESULT CQ_ExportTarget::hr_FailInFolder(int nErrno) {
    std::string folder = fs::path(m_target).parent_path().string();
    if (folder.empty()) {
        folder = ".";
    }
    m_coReason = m_coPath;
    m_coReason.v_AppendUtf8(": its folder " + folder + " does not allow new files (" +
                            engine_files::co_Reason(nErrno) +
                            "), and the export is written as a new file there");
    return engine_files::hr_FromErrno(nErrno, snc_ErrorCannotMake);
}

HRESULT CQ_ExportTarget::hr_Open(const CQ_UString& coPath, CQ_WinFile& coFile) {
    m_coPath = coPath;
    std::string path;
    if (coPath.b_IsEmpty()) {
        return hr_Fail(ENOENT, snc_ErrorCannotMake);
    }
    if (!CQ_FileSystem::sb_GetSystemPath(coPath, path)) {
        return hr_Fail(EILSEQ, snc_ErrorCannotMake);
    }
    if (b_NamesDescriptor(path)) {
        // Written into the descriptor's file or pipe as it is; its media are left out.
        m_bInPlace = true;
        coFile.vv_Set(coPath, engine_files::snc_FileFlags);
        const HRESULT hr = engine_files::hr_OpenForWriting(coFile);
        return FAILED(hr) ? hr_Fail(n_LastFileError(), snc_ErrorCannotMake) : hr;
    }
    m_target = co_FollowLinks(path);

    struct stat info {};
    if (::stat(m_target.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            return hr_Fail(EISDIR, snc_ErrorCannotMake);
        }
        if (!S_ISREG(info.st_mode)) {
            m_bInPlace = true;
            coFile.vv_Set(coPath, engine_files::snc_FileFlags);
            const HRESULT hr = engine_files::hr_OpenForWriting(coFile);
            return FAILED(hr) ? hr_Fail(n_LastFileError(), snc_ErrorCannotMake) : hr;
        }
        // Held, not emptied: it keeps its content until the new file replaces it.
        m_coHeld.vv_Set(CQ_UString::sco_FromUtf8(m_target), engine_files::snc_FileFlags);
        m_coHeld.vv_Open(CQ_File::ec_Write, CQ_File::ec_OpenExisting, CQ_File::ec_ShareNone, 0, 0);
        if (m_coHeld.b_IsOpen()) {
            m_bHadPrevious = true;
        } else if (const int nErrno = n_LastFileError(); nErrno != ENOENT) {
            return hr_Fail(nErrno, snc_ErrorCannotMake);
        }
    } else if (errno != ENOENT) {
        return hr_Fail(errno, snc_ErrorCannotMake);
    }

    v_RemoveLeftovers(m_target);
    for (int nAttempt = 0; nAttempt < snc_TemporaryAttempts; ++nAttempt) {
        const std::string temporary = co_TemporaryName(m_target);
        coFile.vv_Set(CQ_UString::sco_FromUtf8(temporary), engine_files::snc_FileFlags);
        coFile.vv_Open(CQ_File::ec_Write, CQ_File::ec_CreateNew, CQ_File::ec_ShareNone, 1, 0);
        if (coFile.b_IsOpen()) {
            m_temporary = temporary;
            if (m_bHadPrevious) {
                // The replacement keeps the permissions the export file had.
                (void)::chmod(m_temporary.c_str(), info.st_mode & 07777);
            }
            return S_OK;
        }
        if (const int nErrno = n_LastFileError(); nErrno != EEXIST) {
            m_coHeld.vv_Close();
            if (m_bHadPrevious && (nErrno == EACCES || nErrno == EPERM || nErrno == EROFS)) {
                // The file may be writable, but the run writes a new file beside it.
                return hr_FailInFolder(nErrno);
            }
            return hr_Fail(nErrno, snc_ErrorCannotMake);
        }
    }
    m_coHeld.vv_Close();
    return hr_Fail(EEXIST, snc_ErrorCannotMake);
}

HRESULT CQ_ExportTarget::hr_Commit(CQ_WinFile& coFile) {
    try {
        coFile.v_Sync();
    } catch (const CQ_FileException& error) {
        CQ_ErrorManager::spco_Get()->v_ClearError();
        return hr_Fail(error.n_GetError(), snc_ErrorWriteFault);
    }
    if (m_bInPlace) {
        return S_OK;
    }
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        return hr_Fail(errno, snc_ErrorWriteFault);
    }
    m_temporary.clear();
    lxfiles::sync_folder(m_target);
    m_coHeld.vv_Close();
    CQ_ErrorManager::spco_Get()->v_ClearError();
    return S_OK;
}

void CQ_ExportTarget::v_Discard(CQ_WinFile& coFile) {
    if (m_bInPlace) {
        return;  // what was written is in the device or pipe already
    }
    coFile.vv_Close();
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
    // The hold on the old export file ends only after the temporary file is gone.
    m_coHeld.vv_Close();
    CQ_ErrorManager::spco_Get()->v_ClearError();
    m_bDiscarded = true;
}
