/*
 * Creates, locks and finally renames the file that an import writes beside its target, and clears
 * away such files when their import is gone. The advisory lock on the open descriptor marks a file
 * as in use: the constructor takes it, and it is kept until the destructor closes the descriptor.
 * Cleaning and creating can run at the same time in different processes, so both check after
 * locking that the name still refers to the file they have open.
 */
#include "CQ_TemporaryTermbase.h"

#include <lxfiles/replace_file.h>
#include <lxproduct/store/CQ_StoreError.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace lxproduct {

namespace {

constexpr const char* g_pszInfix = ".importing-";
constexpr std::size_t g_nRandomLength = 6;  // the letters and digits create_unique_file adds

std::string co_Reason(int error) {
    return std::strerror(error);
}

std::filesystem::path co_Folder(const std::string& termbasePath) {
    std::filesystem::path folder = std::filesystem::path(termbasePath).parent_path();
    // A bare file name such as "a.tb" has an empty parent path, which stands for the current
    // folder.
    return folder.empty() ? std::filesystem::path(".") : folder;
}

bool sb_SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the name still refers to the file that fd has open.
bool sb_NameIsFile(const std::string& path, int fd) {
    struct stat named {};
    struct stat opened {};
    // lstat does not follow a symbolic link, so a link put at this name does not count as the open
    // file.
    return lstat(path.c_str(), &named) == 0 && fstat(fd, &opened) == 0 &&
           sb_SameFile(named, opened);
}

// Removes the file when it is a regular file of this user that no running import holds.
void v_RemoveIfLeftOver(const std::string& path, const std::vector<std::string>& keep) {
    struct stat named {};
    if (lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != geteuid()) {
        return;
    }
    for (const std::string& kept : keep) {
        struct stat file {};
        // stat follows links here, unlike the check above, so a kept file is recognised even when
        // its path in the list is a symbolic link to it.
        if (stat(kept.c_str(), &file) == 0 && sb_SameFile(file, named)) {
            return;
        }
    }
    // The name may have been given to something else since lstat: O_NOFOLLOW refuses a link, and
    // O_NONBLOCK keeps the open from waiting on a FIFO.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    // Only the holder of the lock removes a file, so the name cannot change under us.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && sb_NameIsFile(path, fd)) {
        unlink(path.c_str());
    }
    close(fd);
}

}  // namespace

bool CQ_TemporaryTermbase::sb_IsTemporaryName(const std::string& termbaseName,
                                              const std::string& name) {
    std::string prefix = termbaseName + g_pszInfix;
    // For the termbase "a.tb" the prefix "a.tb.importing-" has 15 characters, so only names of
    // exactly 21 characters go on to the check of their last six.
    if (name.size() != prefix.size() + g_nRandomLength || !name.starts_with(prefix)) {
        return false;
    }
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

void CQ_TemporaryTermbase::sv_RemoveLeftovers(const std::string& termbasePath,
                                              const std::vector<std::string>& keep) {
    std::filesystem::path folder = co_Folder(termbasePath);
    std::string termbaseName = std::filesystem::path(termbasePath).filename().string();
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        // Cleaning is optional work: a folder that cannot be opened is left alone without an
        // error.
        return;
    }
    while (const dirent* item = readdir(dir)) {
        if (sb_IsTemporaryName(termbaseName, item->d_name)) {
            v_RemoveIfLeftOver((folder / item->d_name).string(), keep);
        }
    }
    closedir(dir);
}

CQ_TemporaryTermbase::CQ_TemporaryTermbase(const std::string& termbasePath)
    : m_coTarget(termbasePath) {
    // Another import's cleaning may remove a new file before it is locked; then take another.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A termbase gets the permissions of any new file.
        std::string pattern;
        int fd = lxfiles::create_unique_file(termbasePath + g_pszInfix, pattern);
        if (fd < 0) {
            throw CQ_StoreError("cannot create a file beside '" + termbasePath +
                                "': " + co_Reason(errno));
        }
        if (flock(fd, LOCK_EX) != 0) {
            // unlink and close may overwrite errno, so the reason is saved first.
            int error = errno;
            unlink(pattern.c_str());
            close(fd);
            throw CQ_StoreError("cannot lock the file '" + pattern + "': " + co_Reason(error));
        }
        if (sb_NameIsFile(pattern, fd)) {
            m_coPath = pattern;
            m_nFd = fd;
            return;
        }
        close(fd);
    }
    throw CQ_StoreError("cannot create a file beside '" + termbasePath + "'");
}

CQ_TemporaryTermbase::~CQ_TemporaryTermbase() {
    if (!m_bInPlace) {
        // The file is removed while its lock is still held; closing the descriptor then releases
        // the lock.
        unlink(m_coPath.c_str());
    }
    close(m_nFd);
}

void CQ_TemporaryTermbase::v_PutInPlace() {
    auto fail = [&](const std::string& what) {
        throw CQ_StoreError("cannot write the termbase '" + m_coTarget + "': " + what);
    };
    // The contents must reach the disk before the rename. In the other order a power loss could
    // leave the target's name on an incomplete file.
    if (fsync(m_nFd) != 0) {
        fail(co_Reason(errno));
    }
    if (std::rename(m_coPath.c_str(), m_coTarget.c_str()) != 0) {
        fail(co_Reason(errno));
    }
    // Set before the folder is synced: if that sync fails, the exception leaves the new termbase
    // at the target, and the destructor has no temporary name left to remove.
    m_bInPlace = true;
    int folder = open(co_Folder(m_coTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // EINVAL: a file system that has no way to sync a folder.
    if (folder < 0 || (fsync(folder) != 0 && errno != EINVAL)) {
        int error = errno;
        if (folder >= 0) {
            close(folder);
        }
        throw CQ_StoreError(
            "the termbase '" + m_coTarget +
            "' was written, but its folder could not be synced to disk: " + co_Reason(error));
    }
    close(folder);
}

}  // namespace lxproduct
