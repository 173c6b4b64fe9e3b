/*
 * Finds out why an input file cannot be used, going from the general to the specific so that the
 * first matching reason is the one told.
 */
#include "CQ_InputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace host_files {

std::string co_WhyNotReadable(const std::string& path, const char* kind) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error && error != std::errc::no_such_file_or_directory) {
        return "cannot be read: " + error.message();  // a folder on the way that may not be read
    }
    if (!fs::exists(status)) {
        return std::string("no such ") + kind + " file";
    }
    if (fs::is_directory(status)) {
        return std::string("a folder, not a ") + kind + " file";
    }
    if (!fs::is_regular_file(status)) {
        return std::string("not a ") + kind + " file";
    }
    // Only opening shows whether this process has access. The check for a regular file comes
    // first, since opening a pipe could block.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::string("cannot be read: ") + std::strerror(errno);
    }
    ::close(fd);
    return {};
}

}  // namespace host_files
