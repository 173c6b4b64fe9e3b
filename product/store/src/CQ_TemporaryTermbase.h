#pragma once
// The file that an import writes beside its target, "TARGET.importing-XXXXXX", and puts in the
// target's place only when the termbase in it is complete and on disk.
//
// While an import runs it holds an exclusive lock on its file. A file of that name that nobody
// holds was left by an import that was killed; the next import of the same target removes it.

#include <string>
#include <vector>

namespace lxproduct {

class CQ_TemporaryTermbase {
public:
    // Makes this import's file. Raises CQ_StoreError when it cannot be made.
    explicit CQ_TemporaryTermbase(const std::string& termbasePath);
    // Removes the file unless it was put in place.
    ~CQ_TemporaryTermbase();
    CQ_TemporaryTermbase(const CQ_TemporaryTermbase&) = delete;
    CQ_TemporaryTermbase& operator=(const CQ_TemporaryTermbase&) = delete;

    const std::string& co_Path() const { return m_coPath; }

    // Syncs the file, renames it to the target and syncs the folder, so that after a power loss
    // the target names either the old termbase or the complete new one. Call it after the file
    // was written and closed. Raises CQ_StoreError.
    void v_PutInPlace();

    // Removes the files that killed imports of the target left: files of the name that no
    // running import holds, but none of `keep` (the files an import read, compared as files).
    static void sv_RemoveLeftovers(const std::string& termbasePath,
                                   const std::vector<std::string>& keep);

    // Whether a name in the target's folder is that of a temporary file of this target.
    static bool sb_IsTemporaryName(const std::string& termbaseName, const std::string& name);

private:
    std::string m_coTarget;
    std::string m_coPath;
    int m_nFd = -1;  // open for the whole import: it holds the lock
    bool m_bInPlace = false;
};

}  // namespace lxproduct
