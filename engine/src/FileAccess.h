#pragma once

#include <cstddef>
#include <string>

#include <basis/CQ_UString.h>
#include <basis/CQ_WinFile.h>
#include <lxcom/com.h>

// The export and log files as the engine opens and writes them, with every failure turned
// into an HRESULT that says why (disk full, access denied, missing folder, file in use).
namespace engine_files {

// The flags value every file object of the module is given.
inline constexpr unsigned int snc_FileFlags = 0x4000;
// The Windows error codes a file that cannot be made or written falls back on.
inline constexpr DWORD snc_ErrorCannotMake = 82;
inline constexpr DWORD snc_ErrorWriteFault = 29;

// Creates the file for writing from its start, exclusively (no other open of it may exist),
// replacing one of that name; buffered or with every write going straight to the file.
HRESULT hr_OpenForWriting(CQ_WinFile& coFile, bool bBuffered = true);
// pnErrno, when given, receives the system's error code of a failed write.
HRESULT hr_Write(CQ_WinFile& coFile, const void* pData, std::size_t nBytes, int* pnErrno = nullptr);
HRESULT hr_Flush(CQ_WinFile& coFile, int* pnErrno = nullptr);
void v_Close(CQ_WinFile& coFile);
// The file name's extension with its leading dot.
CQ_UString co_GetExtension(const CQ_WinFile& coFile);

// The HRESULT of a system error code of a file operation.
HRESULT hr_FromErrno(long nErrno, DWORD nDefault);
// The system's reason for an error code, "the file is open elsewhere" for a sharing conflict.
std::string co_Reason(int nErrno);
// "PATH: REASON", for the log and the caller.
CQ_UString co_PathAndReason(const CQ_String& coPath, int nErrno);

}  // namespace engine_files
