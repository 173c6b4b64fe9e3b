#include "FileAccess.h"

#include <cerrno>

#include <basis/CQ_ErrorManager.h>

namespace engine_files {
namespace {

constexpr DWORD snc_ErrorPathNotFound = 3;
constexpr DWORD snc_ErrorAccessDenied = 5;
constexpr DWORD snc_ErrorWriteFault = 29;
constexpr DWORD snc_ErrorCannotMake = 82;
constexpr DWORD snc_ErrorDiskFull = 112;

HRESULT hr_FromErrno(long nErrno, DWORD nDefault) {
    switch (nErrno) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return HRESULT_FROM_WIN32(snc_ErrorDiskFull);
        case EACCES:
        case EPERM:
        case EROFS:
            return HRESULT_FROM_WIN32(snc_ErrorAccessDenied);
        case ENOENT:
        case ENOTDIR:
            return HRESULT_FROM_WIN32(snc_ErrorPathNotFound);
        default:
            return HRESULT_FROM_WIN32(nDefault);
    }
}

}  // namespace

HRESULT hr_OpenForWriting(CQ_WinFile& coFile) {
    coFile.vv_Open(CQ_File::ec_Write, CQ_File::ec_CreateAlways, CQ_File::ec_ShareNone, 1, 0);
    if (coFile.b_IsOpen()) {
        return S_OK;
    }
    const long nErrno = CQ_ErrorManager::spco_Get()->n_GetErrorCode();
    return hr_FromErrno(nErrno, snc_ErrorCannotMake);
}

HRESULT hr_Write(CQ_WinFile& coFile, const void* pData, std::size_t nBytes) {
    if (!coFile.b_IsOpen()) {
        return HRESULT_FROM_WIN32(snc_ErrorWriteFault);
    }
    try {
        coFile.vv_Write(pData, nBytes);
    } catch (const CQ_FileException& error) {
        CQ_ErrorManager::spco_Get()->v_ClearError();
        return hr_FromErrno(error.n_GetError(), snc_ErrorWriteFault);
    }
    return S_OK;
}

HRESULT hr_Flush(CQ_WinFile& coFile) {
    if (!coFile.b_IsOpen()) {
        return HRESULT_FROM_WIN32(snc_ErrorWriteFault);
    }
    try {
        coFile.vv_Flush();
    } catch (const CQ_FileException& error) {
        CQ_ErrorManager::spco_Get()->v_ClearError();
        return hr_FromErrno(error.n_GetError(), snc_ErrorWriteFault);
    }
    return S_OK;
}

void v_Close(CQ_WinFile& coFile) {
    coFile.vv_Close();
}

CQ_UString co_GetExtension(const CQ_WinFile& coFile) {
    return CQ_UString(coFile.pcco_GetExtension());
}

}  // namespace engine_files
