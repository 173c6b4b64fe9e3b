/*
 * Turns the outcome of file operations into HRESULTs that callers can test and raise. Opening,
 * writing and flushing each pass their errno through one mapping to a Win32 code, with a fallback
 * for causes it does not list. Writing and flushing can also hand back the raw errno, from which
 * the path-and-reason text is built for messages.
 */
#include "FileAccess.h"

#include <cerrno>
#include <optional>
#include <system_error>

#include <basis/CQ_ErrorManager.h>

namespace engine_files {
namespace {

constexpr DWORD snc_ErrorPathNotFound = 3;
constexpr DWORD snc_ErrorAccessDenied = 5;
constexpr DWORD snc_ErrorSharingViolation = 32;
constexpr DWORD snc_ErrorDiskFull = 112;
constexpr DWORD snc_ErrorInvalidName = 123;
constexpr DWORD snc_ErrorNameTooLong = 206;

}  // namespace

// Several causes share one code: ENOSPC, EDQUOT and EFBIG all give 112, which becomes 0x80070070.
// An nErrno of 0 or an unlisted one gives nDefault, which must be nonzero, since
// HRESULT_FROM_WIN32(0) is S_OK.
HRESULT hr_FromErrno(long nErrno, DWORD nDefault) {
    switch (nErrno) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return HRESULT_FROM_WIN32(snc_ErrorDiskFull);
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return HRESULT_FROM_WIN32(snc_ErrorAccessDenied);
        case ENOENT:
        case ENOTDIR:
            return HRESULT_FROM_WIN32(snc_ErrorPathNotFound);
        // The case label is the file class's own code, delivered in errno's place; the result uses
        // this file's Win32 constant.
        case CQ_File::snc_ErrorSharingViolation:
            return HRESULT_FROM_WIN32(snc_ErrorSharingViolation);
        case EILSEQ:
            return HRESULT_FROM_WIN32(snc_ErrorInvalidName);
        case ENAMETOOLONG:
            return HRESULT_FROM_WIN32(snc_ErrorNameTooLong);
        default:
            return HRESULT_FROM_WIN32(nDefault);
    }
}

std::string co_Reason(int nErrno) {
    if (nErrno == CQ_File::snc_ErrorSharingViolation) {
        return "the file is open elsewhere";
    }
    return std::generic_category().message(nErrno);
}

CQ_UString co_PathAndReason(const CQ_String& coPath, int nErrno) {
    CQ_UString coText(coPath.vw_Get());
    coText.v_Append(u": ");
    coText.v_AppendUtf8(co_Reason(nErrno));
    return coText;
}

HRESULT hr_OpenForWriting(CQ_WinFile& coFile, bool bBuffered) {
    coFile.vv_Open(CQ_File::ec_Write, CQ_File::ec_CreateAlways, CQ_File::ec_ShareNone,
                   bBuffered ? 1 : 0, 0);
    if (coFile.b_IsOpen()) {
        return S_OK;
    }
    // The error stays in the manager here, unlike in hr_Write and hr_Flush, so clearing it is left
    // to the caller.
    const long nErrno = CQ_ErrorManager::spco_Get()->n_GetErrorCode();
    return hr_FromErrno(nErrno, snc_ErrorCannotMake);
}

// pnErrno may be null and is set only on failure; success leaves its earlier value.
HRESULT hr_Write(CQ_WinFile& coFile, const void* pData, std::size_t nBytes, int* pnErrno) {
    if (!coFile.b_IsOpen()) {
        if (pnErrno != nullptr) {
            *pnErrno = EBADF;
        }
        return HRESULT_FROM_WIN32(snc_ErrorWriteFault);
    }
    try {
        coFile.vv_Write(pData, nBytes);
    } catch (const CQ_FileException& error) {
        // The result and pnErrno now carry the failure; left in the manager, it could be taken for
        // a later operation's.
        CQ_ErrorManager::spco_Get()->v_ClearError();
        if (pnErrno != nullptr) {
            *pnErrno = error.n_GetError();
        }
        return hr_FromErrno(error.n_GetError(), snc_ErrorWriteFault);
    }
    return S_OK;
}

HRESULT hr_Flush(CQ_WinFile& coFile, int* pnErrno) {
    if (!coFile.b_IsOpen()) {
        if (pnErrno != nullptr) {
            *pnErrno = EBADF;
        }
        return HRESULT_FROM_WIN32(snc_ErrorWriteFault);
    }
    try {
        coFile.vv_Flush();
    } catch (const CQ_FileException& error) {
        CQ_ErrorManager::spco_Get()->v_ClearError();
        if (pnErrno != nullptr) {
            *pnErrno = error.n_GetError();
        }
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
