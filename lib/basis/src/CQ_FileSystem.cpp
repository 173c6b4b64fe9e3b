/*
 * Examines, creates and removes file system entries after basis_detail::system_path has converted
 * their paths. The queries report a failure just as false, while creating and removing also record
 * it as a system error.
 */
#include <basis/CQ_FileSystem.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "SystemError.h"

namespace {

bool stat_path(const CQ_String& path, struct stat& info) {
    std::string system;
    if (path.b_IsEmpty() || !basis_detail::system_path(path, system)) {
        return false;
    }
    // stat follows symbolic links, so a link whose target is missing counts as not existent.
    return ::stat(system.c_str(), &info) == 0;
}

}  // namespace

bool CQ_FileSystem::sb_IsExistent(const CQ_String& path) {
    struct stat info {};
    return stat_path(path, info);
}

bool CQ_FileSystem::sb_IsDirectory(const CQ_String& path) {
    struct stat info {};
    return stat_path(path, info) && S_ISDIR(info.st_mode);
}

bool CQ_FileSystem::sb_CreateDirectory(const CQ_String& path) {
    std::string system;
    if (path.b_IsEmpty() || !basis_detail::system_path(path, system)) {
        basis_detail::record_system_error("create the folder", path, EINVAL);
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(system, error);
    // The outcome decides, not the error code: a folder that was there before, or that another
    // process made meanwhile, is a success.
    if (sb_IsDirectory(path)) {
        return true;
    }
    // ENOTDIR is recorded when the call reported no error and yet the path is no folder.
    basis_detail::record_system_error("create the folder", path, error ? error.value() : ENOTDIR);
    return false;
}

bool CQ_FileSystem::sb_Remove(const CQ_String& path) {
    std::string system;
    if (path.b_IsEmpty() || !basis_detail::system_path(path, system)) {
        basis_detail::record_system_error("remove", path, EINVAL);
        return false;
    }
    std::error_code error;
    // A path that does not exist sets no error and so answers true; a folder is removed only when
    // empty.
    std::filesystem::remove(system, error);
    if (error) {
        basis_detail::record_system_error("remove", path, error.value());
        return false;
    }
    return true;
}

bool CQ_FileSystem::sb_GetSystemPath(const CQ_String& path, std::string& out) {
    return basis_detail::system_path(path, out);
}
