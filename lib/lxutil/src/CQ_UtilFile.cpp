#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>

#include <lxutil/CQ_Util.h>

namespace {

namespace fs = std::filesystem;

// The name with the symbolic links of its last parts followed and made absolute, for a file
// that does not exist (yet).
fs::path co_ResolvedName(fs::path path) {
    std::error_code error;
    for (int nLinks = 0; nLinks < 40 && fs::is_symlink(fs::symlink_status(path, error)); ++nLinks) {
        const fs::path target = fs::read_symlink(path, error);
        if (error) {
            break;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? path.lexically_normal() : resolved;
}

}  // namespace

BOOL CQ_Util::sb_CheckFileCreation(const CQ_String& coPath) {
    int nErrno = 0;
    return sb_CheckFileCreation(coPath, &nErrno);
}

BOOL CQ_Util::sb_CheckFileCreation(const CQ_String& coPath, int* pnErrno) {
    int nIgnored = 0;
    int& nErrno = pnErrno ? *pnErrno : nIgnored;
    nErrno = 0;
    if (coPath.b_IsEmpty()) {
        nErrno = ENOENT;
        return FALSE;
    }
    const std::string coUtf8 = coPath.co_GetUtf8();
    struct stat oStat {};
    if (::stat(coUtf8.c_str(), &oStat) == 0) {
        if (!S_ISREG(oStat.st_mode)) {
            nErrno = S_ISDIR(oStat.st_mode) ? EISDIR : EINVAL;
            return FALSE;
        }
        // An existing file is only opened, never truncated: the export replaces it later.
        const int nFile = ::open(coUtf8.c_str(), O_WRONLY | O_CLOEXEC);
        if (nFile < 0) {
            nErrno = errno;
            return FALSE;
        }
        ::close(nFile);
        return TRUE;
    }
    const int nFile = ::open(coUtf8.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (nFile < 0) {
        nErrno = errno;
        return FALSE;
    }
    ::close(nFile);
    ::unlink(coUtf8.c_str());
    return TRUE;
}

BOOL CQ_Util::sb_IsSameFile(const CQ_String& coFirst, const CQ_String& coSecond) {
    const std::string first = coFirst.co_GetUtf8();
    const std::string second = coSecond.co_GetUtf8();
    struct stat firstInfo {};
    struct stat secondInfo {};
    const bool bFirstExists = ::stat(first.c_str(), &firstInfo) == 0;
    const bool bSecondExists = ::stat(second.c_str(), &secondInfo) == 0;
    if (bFirstExists && bSecondExists) {
        return firstInfo.st_dev == secondInfo.st_dev && firstInfo.st_ino == secondInfo.st_ino;
    }
    if (bFirstExists != bSecondExists) {
        return FALSE;
    }
    return co_ResolvedName(first) == co_ResolvedName(second);
}
