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

bool CQ_FileSystem::sb_GetSystemPath(const CQ_String& path, std::string& out) {
    return basis_detail::system_path(path, out);
}
