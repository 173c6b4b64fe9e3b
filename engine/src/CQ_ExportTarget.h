#pragma once

#include <string>

#include <basis/CQ_UString.h>
#include <basis/CQ_WinFile.h>
#include <lxcom/com.h>

// The export file of one run. The run writes a temporary file in the export file's own folder
// (".NAME.XXXXXX.tmp", recognisable as a leftover should the process be killed) and renames it
// into place when the run ends, so the previous export file stays whole until then and is
// kept as it was when the run fails. An existing export file is held open exclusively for the
// whole run: a second run onto it, in this process or another, is refused at its start, and
// where no file exists yet each run's rename puts one whole file in place. A symbolic link is
// followed, so the file it names is replaced and the link stays. A device or a pipe (no
// rename can replace it), and a name that stands for an open file descriptor (/dev/stdout),
// are written in place. Opening removes the temporary files of this export file that killed
// runs left behind.
class CQ_ExportTarget {
public:
    CQ_ExportTarget() = default;
    // Removes a temporary file that was neither put in place nor discarded.
    ~CQ_ExportTarget();
    CQ_ExportTarget(const CQ_ExportTarget&) = delete;
    CQ_ExportTarget& operator=(const CQ_ExportTarget&) = delete;

    // Opens coFile, buffered, for the run's output to the export file coPath. On a failure
    // nothing has been written or created; co_GetReason tells why.
    HRESULT hr_Open(const CQ_UString& coPath, CQ_WinFile& coFile);
    // Puts the written file in place: flush, sync, rename over the export file, sync the
    // folder. On a failure the temporary file is still there for v_Discard.
    HRESULT hr_Commit(CQ_WinFile& coFile);
    // Closes coFile and removes the temporary file; the export file stays as it was.
    void v_Discard(CQ_WinFile& coFile);

    // The output goes straight into the export file (a device or a pipe): nothing to discard.
    bool b_WritesInPlace() const { return m_bInPlace; }
    // The run's file was removed, so nothing of this run is in the export file.
    bool b_IsDiscarded() const { return m_bDiscarded; }
    // Whether an export file existed when the run started.
    bool b_HadPrevious() const { return m_bHadPrevious; }
    // "PATH: REASON" of the last failure.
    const CQ_UString& rco_GetReason() const { return m_coReason; }

private:
    HRESULT hr_Fail(int nErrno, DWORD nDefault);
    // The temporary file cannot be made in the export file's folder: the reason names it.
    HRESULT hr_FailInFolder(int nErrno);

    CQ_UString m_coPath;      // the export file as the definition names it
    std::string m_target;     // the file that is replaced (a link's target), for the system
    std::string m_temporary;  // the temporary file, empty while there is none
    CQ_WinFile m_coHeld;      // the existing export file, held exclusively while the run lasts
    CQ_UString m_coReason;
    bool m_bInPlace = false;
    bool m_bDiscarded = false;
    bool m_bHadPrevious = false;
};
