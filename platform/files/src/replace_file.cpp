#include <lxfiles/replace_file.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace lxfiles {

namespace {

constexpr int kAttempts = 100;

bool write_all(int fd, std::string_view bytes) {
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Nothing written without an error: the device is full.
            errno = n == 0 ? ENOSPC : errno;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Syncs the written file, renames it over the target, then syncs the folder; a folder that
// cannot be synced (some file systems refuse) is left to the system's own write-back.
FileResult put_in_place(int fd, const std::string& temporary, const std::string& target) {
    if (::fsync(fd) != 0) {
        return {FileResult::Step::kWrite, errno};
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        return {FileResult::Step::kReplace, errno};
    }
    sync_folder(target);
    return {};
}

}  // namespace

int create_unique_file(const std::string& stem, std::string& path) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string candidate = stem + random_suffix();
        // O_EXCL makes the name this call's alone; the kernel applies the umask to 0666.
        const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            path = std::move(candidate);
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

std::string random_suffix() {
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kRandomLetters.size() - 1);
    std::string suffix(kRandomLength, 'X');
    for (char& c : suffix) {
        c = kRandomLetters[pick(generator)];
    }
    return suffix;
}

void sync_folder(const std::string& file) {
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

FileResult replace_file(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path folder =
        path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    std::string temporary;
    const int fd =
        create_unique_file((folder / ("." + path.filename().string() + ".")).string(), temporary);
    if (fd < 0) {
        return {FileResult::Step::kCreate, errno};
    }
    FileResult result;
    struct stat existing = {};
    if (!write_all(fd, bytes) ||
        (::lstat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode) &&
         ::fchmod(fd, existing.st_mode & 07777) != 0)) {
        result = {FileResult::Step::kWrite, errno};
    } else {
        result = put_in_place(fd, temporary, path.string());
    }
    // Once the file is synced, closing it has nothing left to report.
    ::close(fd);
    if (!result) {
        ::unlink(temporary.c_str());
    }
    return result;
}

}  // namespace lxfiles
