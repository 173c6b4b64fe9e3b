#pragma once

#include <cstddef>

#include <basis/CQ_UString.h>
#include <basis/CQ_WinFile.h>
#include <lxcom/com.h>

// The export and log files as the engine opens and writes them, with every failure turned
// into an HRESULT that says why (disk full, access denied, missing folder).
namespace engine_files {

// The flags value every file object of the module is given.
inline constexpr unsigned int snc_FileFlags = 0x4000;

// Creates the file for writing from its start, replacing one of that name; buffered.
HRESULT hr_OpenForWriting(CQ_WinFile& coFile);
HRESULT hr_Write(CQ_WinFile& coFile, const void* pData, std::size_t nBytes);
HRESULT hr_Flush(CQ_WinFile& coFile);
void v_Close(CQ_WinFile& coFile);
// The file name's extension with its leading dot.
CQ_UString co_GetExtension(const CQ_WinFile& coFile);

}  // namespace engine_files
