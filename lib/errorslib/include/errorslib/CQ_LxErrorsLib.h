#pragma once
// COM error information: what a failing COM method leaves for its caller on the thread.

#include <lxcom/com.h>

class CQ_LxErrorsLib {
public:
    // Records error information for the calling thread: source (null: none), description
    // (null reads as empty) and the GUID of the interface that failed.
    static void sv_SetErrorInfo(const OLECHAR* puzSource, const OLECHAR* puzDescription,
                                REFGUID guid);

    // The HRESULT a COM method answers for a COM error raised inside it. The error's own
    // error information goes to the thread; without any, a description of the HRESULT does,
    // so the caller never reads a stale one. A COM error that carries no failure code (it
    // never should) answers E_FAIL, so the failure is not reported as a success.
    static HRESULT shr_ReturnComError(const _com_error& error);
};
