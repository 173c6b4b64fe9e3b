/*
 * Maps file operations with Windows-style share modes and an optional write buffer onto POSIX
 * descriptors. Opening fills the members only after the system open, the share registration and
 * any truncation have succeeded, so a failed open leaves the object closed. Buffered bytes wait in
 * m_buffer until it would overflow, or until a read, sync, flush or close sends them on. Failed
 * reads, writes and syncs throw CQ_FileException, while failures of open, close and the size query
 * are only recorded.
 */
#include <basis/CQ_WinFile.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ShareTable.h"
#include "SystemError.h"

namespace {

int open_flags(CQ_File::et_Access access, CQ_File::et_Open open) {
    // Without O_CLOEXEC a program started by this process would inherit the descriptor, and any
    // flock lock on it would outlive the close here.
    int flags = O_CLOEXEC;
    switch (access) {
        case CQ_File::ec_Write:
            flags |= O_WRONLY;
            break;
        case CQ_File::ec_ReadWrite:
            flags |= O_RDWR;
            break;
        default:
            flags |= O_RDONLY;
            break;
    }
    switch (open) {
        case CQ_File::ec_CreateAlways:
            flags |= O_CREAT;  // emptied once the share mode is granted
            break;
        case CQ_File::ec_OpenAlways:
            flags |= O_CREAT;
            break;
        case CQ_File::ec_CreateNew:
            flags |= O_CREAT | O_EXCL;
            break;
        // No O_CREAT, so a missing file fails with ENOENT; the emptying is left to ftruncate in
        // vv_Open.
        case CQ_File::ec_TruncateExisting:
            break;
        case CQ_File::ec_Append:
            flags |= O_CREAT | O_APPEND;
            break;
        default:
            break;
    }
    return flags;
}

bool can_write(CQ_File::et_Access access) {
    return access == CQ_File::ec_Write || access == CQ_File::ec_ReadWrite;
}

bool can_read(CQ_File::et_Access access) {
    return access == CQ_File::ec_Read || access == CQ_File::ec_ReadWrite;
}

}  // namespace

CQ_WinFile::~CQ_WinFile() {
    // Nothing can be reported from here; callers that care close the file themselves.
    if (m_nFd >= 0) {
        // Writes with its own loop instead of vv_Flush, which can throw; an exception leaving a
        // destructor would end the program. The first real error drops the remaining bytes.
        if (!m_buffer.empty()) {
            const char* p = m_buffer.data();
            std::size_t n = m_buffer.size();
            while (n > 0) {
                const ssize_t written = ::write(m_nFd, p, n);
                if (written < 0 && errno == EINTR) {
                    continue;
                }
                if (written <= 0) {
                    break;
                }
                p += written;
                n -= static_cast<std::size_t>(written);
            }
        }
        basis_detail::n_CloseShared(m_nFd, this);
    }
}

void CQ_WinFile::vv_Set(const CQ_String& path, unsigned int nFlags) {
    // Must come before the path changes: pending bytes belong to the old file, and a close error
    // is recorded under its name.
    vv_Close();
    CQ_File::vv_Set(path, nFlags);
}

void CQ_WinFile::vv_Open(et_Access eAccess, et_Open eOpen, et_Share eShare, unsigned int uBuffered,
                         unsigned int) {
    vv_Close();
    std::string path;
    if (rco_GetPath().b_IsEmpty()) {
        basis_detail::record_system_error("open", rco_GetPath(), ENOENT);
        return;
    }
    if (!basis_detail::system_path(rco_GetPath(), path)) {
        // An embedded zero, or a lone surrogate that no file name of the system can hold.
        const int nError = rco_GetPath().n_Find(u'\0') >= 0 ? EINVAL : EILSEQ;
        basis_detail::record_system_error("open", rco_GetPath(), nError);
        return;
    }
    const bool truncates = eOpen == ec_CreateAlways || eOpen == ec_TruncateExisting;
    if (truncates && !can_write(eAccess)) {
        // Emptying a file opened only for reading would lose its content unasked.
        basis_detail::record_system_error("open", rco_GetPath(), EINVAL);
        return;
    }
    // A file opened only for reading is opened without waiting: a FIFO would otherwise hold
    // the caller until a writer comes. Reads wait again once it is open.
    const int nNoWait = can_write(eAccess) ? 0 : O_NONBLOCK | O_NOCTTY;
    int fd = -1;
    do {
        fd = ::open(path.c_str(), open_flags(eAccess, eOpen) | nNoWait, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        basis_detail::record_system_error("open", rco_GetPath(), errno);
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Saved first because close may overwrite errno.
        const int nError = errno;
        ::close(fd);
        basis_detail::record_system_error("open", rco_GetPath(), nError);
        return;
    }
    // Clears only O_NONBLOCK and keeps the other status flags; opens with write access never set
    // it and skip this.
    if (nNoWait != 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        const int nError = errno;
        ::close(fd);
        basis_detail::record_system_error("open", rco_GetPath(), nError);
        return;
    }
    if (const int nError = basis_detail::n_AcquireShare(fd, info, this, eAccess, eShare)) {
        ::close(fd);
        if (nError == snc_ErrorSharingViolation) {
            basis_detail::record_sharing_violation(rco_GetPath());
        } else {
            basis_detail::record_system_error("open", rco_GetPath(), nError);
        }
        return;
    }
    // Runs after the share check so that a refused open leaves the content untouched. Devices and
    // pipes are skipped, as ftruncate would fail on them.
    if (truncates && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
        const int nError = errno;
        // From here on the open is registered, so a plain close would leave its entry in the share
        // table.
        basis_detail::n_CloseShared(fd, this);
        basis_detail::record_system_error("open", rco_GetPath(), nError);
        return;
    }
    m_nFd = fd;
    m_eAccess = eAccess;
    // A read-only open ignores uBuffered, so its m_buffer stays empty.
    m_bBuffered = uBuffered != 0 && can_write(eAccess);
    m_buffer.clear();
    if (m_bBuffered) {
        m_buffer.reserve(snc_BufferSize);
    }
}

// Records the error, then throws with the recorded text. It never returns, and callers rely on
// that to stop after a failed check.
void CQ_WinFile::v_Fail(const char* action, int nError) const {
    throw CQ_FileException(basis_detail::record_system_error(action, rco_GetPath(), nError),
                           nError);
}

// write may accept fewer bytes than asked: if 4 of 10 are taken, p moves on by 4 and the loop
// continues with 6.
void CQ_WinFile::v_WriteThrough(const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t written = ::write(m_nFd, p, n);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            v_Fail("write to", errno);
        }
        // Treated as an error because retrying without progress could loop forever.
        if (written == 0) {
            v_Fail("write to", EIO);
        }
        p += written;
        n -= static_cast<std::size_t>(written);
    }
}

void CQ_WinFile::vv_Write(const void* pBuffer, std::size_t nBytes) {
    if (m_nFd < 0 || !can_write(m_eAccess)) {
        v_Fail("write to", EBADF);
    }
    if (nBytes == 0) {
        return;
    }
    const char* p = static_cast<const char*>(pBuffer);
    if (!m_bBuffered) {
        v_WriteThrough(p, nBytes);
        return;
    }
    // A write that exactly fills the buffer is still stored. One that would overflow it first
    // flushes the older bytes, which keeps the order, and then bypasses the buffer if it is at
    // least snc_BufferSize long.
    if (m_buffer.size() + nBytes > snc_BufferSize) {
        vv_Flush();
        if (nBytes >= snc_BufferSize) {
            v_WriteThrough(p, nBytes);
            return;
        }
    }
    m_buffer.insert(m_buffer.end(), p, p + nBytes);
}

// Answers what a single successful read delivers, which may be less than nBytes and is 0 at the
// end of the file.
std::size_t CQ_WinFile::vn_Read(void* pBuffer, std::size_t nBytes) {
    if (m_nFd < 0 || !can_read(m_eAccess)) {
        v_Fail("read", EBADF);
    }
    // Pending writes must reach the file first, or the read would miss them and use a file
    // position that ignores them. A failure here throws as a write error.
    vv_Flush();
    for (;;) {
        const ssize_t n = ::read(m_nFd, pBuffer, nBytes);
        if (n >= 0) {
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) {
            v_Fail("read", errno);
        }
    }
}

void CQ_WinFile::vv_Flush() {
    if (m_buffer.empty()) {
        return;
    }
    // The bytes are handed on once: after a failure they are not written again later.
    std::vector<char> pending;
    pending.swap(m_buffer);
    // The swap left m_buffer without its reserved space; restoring it before the write keeps it
    // even if the write throws.
    m_buffer.reserve(snc_BufferSize);
    v_WriteThrough(pending.data(), pending.size());
}

// Does nothing on a closed file, so repeated calls are harmless. The members are reset even when
// flushing or closing fails, so the descriptor is never closed twice.
void CQ_WinFile::vv_Close() {
    if (m_nFd < 0) {
        return;
    }
    try {
        vv_Flush();
    } catch (const CQ_FileException&) {
        // Recorded in the error manager; the file is closed all the same.
    }
    if (const int nError = basis_detail::n_CloseShared(m_nFd, this); nError != 0) {
        basis_detail::record_system_error("close", rco_GetPath(), nError);
    }
    m_nFd = -1;
    m_eAccess = ec_AccessNone;
    m_bBuffered = false;
    m_buffer.clear();
}

void CQ_WinFile::v_Sync() {
    if (m_nFd < 0) {
        v_Fail("write to", EBADF);
    }
    // fsync sees only what the system already has, so the buffer goes first.
    vv_Flush();
    while (::fsync(m_nFd) != 0) {
        if (errno == EINVAL || errno == EROFS) {
            return;  // a device or pipe: nothing to put on a disk
        }
        if (errno != EINTR) {
            v_Fail("write to", errno);
        }
    }
}

bool CQ_WinFile::b_IsRegularFile() const {
    struct stat info {};
    return m_nFd >= 0 && ::fstat(m_nFd, &info) == 0 && S_ISREG(info.st_mode);
}

long long CQ_WinFile::n_GetSize() const {
    struct stat info {};
    if (m_nFd >= 0) {
        if (::fstat(m_nFd, &info) == 0) {
            // Pending bytes count too: 100 stored and 20 buffered answer 120.
            return static_cast<long long>(info.st_size) + static_cast<long long>(m_buffer.size());
        }
        basis_detail::record_system_error("read the size of", rco_GetPath(), errno);
        return -1;
    }
    // With no open descriptor the size is looked up by path, so it can be asked before opening.
    std::string path;
    if (!basis_detail::system_path(rco_GetPath(), path)) {
        basis_detail::record_system_error("read the size of", rco_GetPath(), EINVAL);
        return -1;
    }
    if (::stat(path.c_str(), &info) != 0) {
        basis_detail::record_system_error("read the size of", rco_GetPath(), errno);
        return -1;
    }
    return static_cast<long long>(info.st_size);
}
