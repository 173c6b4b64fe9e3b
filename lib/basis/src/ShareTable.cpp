/*
 * Emulates share modes for open files with a table for this process and flock towards others.
 * n_Acquire compares a new opener with the recorded ones, takes the lock and then records the
 * opener; n_Close undoes this and closes the descriptor. One mutex guards both maps, and each
 * successful claim must be matched by one n_Close with the same owner.
 */
#include "ShareTable.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <sys/file.h>
#include <unistd.h>

#include <basis/CQ_File.h>

namespace basis_detail {
namespace {

using FileKey = std::pair<dev_t, ino_t>;

// One claim on a file; pOwner serves only as an identity and is never dereferenced.
struct Opener {
    const void* pOwner;
    int nAccess;
    int nShare;
};

bool b_Reads(int nAccess) {
    return (nAccess & CQ_File::ec_Read) != 0;
}
bool b_Writes(int nAccess) {
    return (nAccess & CQ_File::ec_Write) != 0;
}
bool b_SharesRead(int nShare) {
    return (nShare & CQ_File::ec_ShareRead) != 0;
}
bool b_SharesWrite(int nShare) {
    return (nShare & CQ_File::ec_ShareWrite) != 0;
}

// Each open must share what the other one does.
bool b_Compatible(const Opener& a, const Opener& b) {
    // Checked both ways: if a reads and shares only reading, a writer b is refused even when b
    // shares everything.
    auto allows = [](const Opener& holder, const Opener& other) {
        return (!b_Reads(other.nAccess) || b_SharesRead(holder.nShare)) &&
               (!b_Writes(other.nAccess) || b_SharesWrite(holder.nShare));
    };
    return allows(a, b) && allows(b, a);
}

class ShareTable {
public:
    static ShareTable& instance() {
        // Never destroyed: files closed by static destructors still find it.
        static ShareTable* const s_pTable = new ShareTable;
        return *s_pTable;
    }

    int n_Acquire(int fd, const struct stat& info, const Opener& opener) {
        // Pipes, devices and the like are neither recorded nor locked, so n_Close must cope with
        // an owner it does not know.
        if (!S_ISREG(info.st_mode)) {
            return 0;
        }
        const FileKey key(info.st_dev, info.st_ino);
        // Held from the check to the recording, so two threads cannot both pass the check with
        // conflicting claims.
        std::lock_guard lock(m_mutex);
        auto found = m_files.find(key);
        if (found != m_files.end()) {
            for (const Opener& other : found->second) {
                if (!b_Compatible(other, opener)) {
                    return CQ_File::snc_ErrorSharingViolation;
                }
            }
        }
        // Towards other processes only the exclusive case is told apart; the finer read and write
        // sharing is judged by the table.
        const int nLock = opener.nShare == CQ_File::ec_ShareNone ? LOCK_EX : LOCK_SH;
        // LOCK_NB makes a conflict fail at once; waiting here would hold the mutex and stall other
        // opens and closes.
        while (::flock(fd, nLock | LOCK_NB) != 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno == EWOULDBLOCK) {
                return CQ_File::snc_ErrorSharingViolation;
            }
            if (errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) {
                break;  // a file system without locks: this process's table still holds
            }
            return errno;
        }
        // Recorded last, so a refused claim leaves no trace. An owner has one key in m_owners, so
        // it must close before claiming again.
        m_files[key].push_back(opener);
        m_owners[opener.pOwner] = key;
        return 0;
    }

    int n_Close(int fd, const void* pOwner) {
        std::lock_guard lock(m_mutex);
        if (auto owned = m_owners.find(pOwner); owned != m_owners.end()) {
            auto file = m_files.find(owned->second);
            std::erase_if(file->second, [&](const Opener& o) { return o.pOwner == pOwner; });
            // Dropping empty lists keeps m_files limited to files that are open, which matters
            // because the system can reuse an inode number.
            if (file->second.empty()) {
                m_files.erase(file);
            }
            m_owners.erase(owned);
        }
        // Linux releases the descriptor also when close reports an error; EINTR is no failure.
        if (::close(fd) != 0 && errno != EINTR) {
            return errno;
        }
        return 0;
    }

private:
    std::mutex m_mutex;
    std::map<FileKey, std::vector<Opener>> m_files;
    // Leads from an owner to its file, since n_Close gets no device or inode.
    std::map<const void*, FileKey> m_owners;
};

}  // namespace

int n_AcquireShare(int fd, const struct stat& info, const void* pOwner, int nAccess, int nShare) {
    return ShareTable::instance().n_Acquire(fd, info, Opener{pOwner, nAccess, nShare});
}

int n_CloseShared(int fd, const void* pOwner) {
    return ShareTable::instance().n_Close(fd, pOwner);
}

}  // namespace basis_detail
