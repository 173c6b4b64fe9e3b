#pragma once

#include <cerrno>
#include <cstddef>
#include <stdexcept>
#include <string>

#include <basis/CQ_UString.h>

// A failing read, write or flush. The text names the file and the system's reason; the same
// error is also recorded in the thread's CQ_ErrorManager.
class CQ_FileException : public std::runtime_error {
public:
    CQ_FileException(const std::string& what, int nError)
        : std::runtime_error(what), m_nError(nError) {}
    int n_GetError() const noexcept { return m_nError; }

private:
    int m_nError;
};

// The file base: a path with its flags, and the operations every kind of file offers.
//
// How failures are reported: opening and closing record their error in the thread's
// CQ_ErrorManager (b_IsOpen then tells whether the open worked); reading, writing and
// flushing throw CQ_FileException, so bytes are never lost without the caller knowing. A
// buffered file may report a failed write only at the next write, flush or close; call
// vv_Flush before vv_Close to get it as an exception. The destructor closes an open file but
// can report nothing: close files explicitly.
class CQ_File {
public:
    enum et_Access {
        ec_AccessNone = 0,
        ec_Read = 1,
        ec_Write = 2,
        ec_ReadWrite = 3,
    };
    enum et_Open {
        ec_OpenExisting = 1,      // fails when the file does not exist
        ec_CreateAlways = 2,      // creates the file, or empties an existing one
        ec_OpenAlways = 3,        // opens the file, creating it when missing
        ec_CreateNew = 4,         // fails when the file exists
        ec_TruncateExisting = 5,  // empties an existing file, fails when missing
        ec_Append = 6,            // opens or creates it; writes go to its end
    };
    // What other opens of the same file may do while this one is open. The rules are those of
    // Windows: an open fails when it asks for an access that an earlier open does not share, or
    // does not share an access that an earlier open has; ec_ShareNone makes the open exclusive.
    // Within this process they hold in full; between processes an exclusive open conflicts
    // with any other (advisory flock locks). Devices and pipes have no share modes.
    enum et_Share {
        ec_ShareNone = 0,
        ec_ShareRead = 1,
        ec_ShareWrite = 2,
        ec_ShareReadWrite = 3,
    };

    // The error code recorded when an open conflicts with another open of the file.
    static constexpr int snc_ErrorSharingViolation = EBUSY;

    CQ_File() = default;
    // The flags value is kept as given (the module passes 0x4000 for every file); no flag
    // changes the behaviour here.
    CQ_File(const CQ_String& path, unsigned int nFlags) { CQ_File::vv_Set(path, nFlags); }
    CQ_File(const CQ_File&) = delete;
    CQ_File& operator=(const CQ_File&) = delete;
    virtual ~CQ_File() = default;

    // Names the file; an open file is closed first.
    virtual void vv_Set(const CQ_String& path, unsigned int nFlags);

    const CQ_UString& rco_GetPath() const noexcept { return m_coPath; }
    const char16_t* qcuz_GetPath() const noexcept { return m_coPath.qcuz_Get(); }
    unsigned int n_GetFlags() const noexcept { return m_nFlags; }
    // The extension of the file's name with its leading dot (".rtf"), as given, letter case
    // unchanged; the empty text when the name has none. Valid until the path changes.
    const char16_t* pcco_GetExtension() const noexcept { return m_coExtension.qcuz_Get(); }

    // A file is emptied (ec_CreateAlways, ec_TruncateExisting) only once its share mode has
    // been granted, so a refused open leaves the file as it was. A failure is recorded in the
    // thread's CQ_ErrorManager, a conflict of share modes as snc_ErrorSharingViolation.
    // uBuffered: 1 keeps written bytes in a buffer until it is full, flushed or closed, 0
    // writes each call straight through. uAttributes: the attributes of a created file,
    // which POSIX does not have; permissions follow the process's umask.
    virtual void vv_Open(et_Access eAccess, et_Open eOpen, et_Share eShare, unsigned int uBuffered,
                         unsigned int uAttributes) = 0;
    virtual bool b_IsOpen() const noexcept = 0;
    // Appends nBytes bytes (at the file position; at the end in append mode).
    virtual void vv_Write(const void* pBuffer, std::size_t nBytes) = 0;
    // Reads up to nBytes bytes; answers how many, 0 at the end of the file.
    virtual std::size_t vn_Read(void* pBuffer, std::size_t nBytes) = 0;
    virtual void vv_Flush() = 0;
    // Closes the file (nothing happens when it is not open); a failure, also of the last
    // flush, is recorded in the thread's CQ_ErrorManager, and the file is closed anyway.
    virtual void vv_Close() = 0;

private:
    CQ_UString m_coPath;
    CQ_UString m_coExtension;
    unsigned int m_nFlags = 0;
};
