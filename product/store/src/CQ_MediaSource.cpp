/*
 * Finds and reads the files that references name below one folder. The constructor resolves the
 * folder once; co_Resolve resolves each reference the same way and requires the folder as its
 * prefix. co_Read checks the kind of file but not the folder, so it must be given a path that came
 * from co_Resolve.
 */
#include "CQ_MediaSource.h"

#include <lxproduct/store/CQ_StoreError.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace lxproduct {

namespace {

const char* psz_KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

std::string co_Resolved(const std::filesystem::path& path, int& error) {
    // With a null buffer, realpath allocates the result with malloc, so it has to be released with
    // free.
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr),
                                                         &std::free);
    error = resolved ? 0 : errno;
    return resolved ? std::string(resolved.get()) : std::string();
}

class CQ_FileDescriptor {
public:
    explicit CQ_FileDescriptor(int fd) : m_nFd(fd) {}
    // A failed open leaves a negative number, which is not closed.
    ~CQ_FileDescriptor() {
        if (m_nFd >= 0) {
            close(m_nFd);
        }
    }
    CQ_FileDescriptor(const CQ_FileDescriptor&) = delete;
    CQ_FileDescriptor& operator=(const CQ_FileDescriptor&) = delete;
    int n_Get() const { return m_nFd; }

private:
    int m_nFd;
};

}  // namespace

CQ_MediaSource::CQ_MediaSource(const std::filesystem::path& sourceFolder)
    : m_coFolder(sourceFolder.empty() ? std::filesystem::path(".") : sourceFolder) {
    int error = 0;
    m_coResolvedFolder = co_Resolved(m_coFolder, error);
    if (error != 0) {
        throw CQ_StoreError("the folder '" + m_coFolder.string() +
                            "' of the source cannot be resolved: " + std::strerror(error));
    }
    // The closing slash makes the prefix test stop at a folder boundary: without it, "/data/src"
    // would also match "/data/src-old/a.png". The root folder already ends in one.
    if (m_coResolvedFolder.back() != '/') {
        m_coResolvedFolder += '/';
    }
}

std::filesystem::path CQ_MediaSource::co_Resolve(const std::string& reference) const {
    // Joining an absolute path to the folder would discard the folder, so it is refused before the
    // join.
    if (!reference.empty() && reference.front() == '/') {
        throw CQ_Refused("the media reference '" + reference +
                         "' is an absolute path; media files are named by their path from "
                         "the source file's folder");
    }
    // Cancels ".." by the text alone, before any link is followed: "img/../a.png" becomes "a.png"
    // even if img does not exist.
    std::filesystem::path file = (m_coFolder / reference).lexically_normal();
    int error = 0;
    std::string resolved = co_Resolved(file, error);
    if (error == ENOENT || error == ENOTDIR) {
        throw CQ_Refused("media file '" + reference + "' not found (looked for '" + file.string() +
                         "')");
    }
    if (error != 0) {
        throw CQ_Refused("media file '" + file.string() +
                         "' cannot be read: " + std::strerror(error));
    }
    // Compared after links are resolved, so a link inside the folder that points out of it is
    // refused. The folder itself, as from the reference ".", lacks the closing slash and does not
    // match either.
    if (!resolved.starts_with(m_coResolvedFolder)) {
        throw CQ_Refused("the media reference '" + reference +
                         "' leads outside the source file's folder (to '" + resolved +
                         "'); media files lie in that folder or below it");
    }
    return resolved;
}

std::vector<unsigned char> CQ_MediaSource::co_Read(const std::filesystem::path& file) const {
    // Always throws, so the code after each call may rely on its condition being met.
    auto fail = [&](const std::string& reason) -> void {
        throw CQ_Refused("media file '" + file.string() + "' " + reason);
    };
    // Looked at before it is opened, and again once open: opening a device may do something,
    // and a FIFO opened without O_NONBLOCK waits for a writer.
    struct stat before {};
    if (stat(file.c_str(), &before) != 0) {
        fail(std::string("cannot be read: ") + std::strerror(errno));
    }
    if (!S_ISREG(before.st_mode)) {
        fail(std::string("is ") + psz_KindOf(before.st_mode) + ", not a regular file");
    }
    // O_NONBLOCK still matters after the check above, because the path may have become a FIFO in
    // between.
    CQ_FileDescriptor fd(open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (fd.n_Get() < 0 || fstat(fd.n_Get(), &opened) != 0) {
        fail(std::string("cannot be read: ") + std::strerror(errno));
    }
    // Device and inode together identify a file, so a difference means that the path now leads to
    // another one.
    if (!S_ISREG(opened.st_mode) || opened.st_dev != before.st_dev ||
        opened.st_ino != before.st_ino) {
        fail("was replaced while it was opened");
    }
    std::vector<unsigned char> data(static_cast<std::size_t>(opened.st_size));
    std::size_t length = 0;
    for (;;) {
        // A read into zero bytes returns 0, which would look like the end of the file, so there
        // must always be room. For a file of 100 bytes, the first read fills the buffer, it grows
        // to 65636, the next read returns 0, and the result is cut back to 100.
        if (length == data.size()) {
            data.resize(data.size() + 65536);  // a file that grows while it is read
        }
        ssize_t n = read(fd.n_Get(), data.data() + length, data.size() - length);
        // A signal interrupted the read before any data came; it is simply repeated.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            fail(std::string("cannot be read: ") + std::strerror(errno));
        }
        if (n == 0) {
            break;
        }
        length += static_cast<std::size_t>(n);
    }
    data.resize(length);
    return data;
}

}  // namespace lxproduct
