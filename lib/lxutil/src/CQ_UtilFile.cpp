/*
 * Finds out whether a file can be written by trying it, with one path for a file that exists and
 * one for a name that stat cannot find.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <lxutil/CQ_Util.h>

BOOL CQ_Util::sb_CheckFileCreation(const CQ_String& coPath) {
    if (coPath.b_IsEmpty()) {
        return FALSE;
    }
    const std::string coUtf8 = coPath.co_GetUtf8();
    struct stat oStat {};
    if (::stat(coUtf8.c_str(), &oStat) == 0) {
        if (!S_ISREG(oStat.st_mode)) {
            return FALSE;
        }
        // An existing file is only opened, never truncated: the export replaces it later.
        const int nFile = ::open(coUtf8.c_str(), O_WRONLY | O_CLOEXEC);
        if (nFile < 0) {
            return FALSE;
        }
        ::close(nFile);
        return TRUE;
    }
    // O_EXCL makes the open fail if the name has come into existence since the stat call, so the
    // unlink below removes only a file that this call created.
    const int nFile = ::open(coUtf8.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (nFile < 0) {
        return FALSE;
    }
    ::close(nFile);
    ::unlink(coUtf8.c_str());
    return TRUE;
}
