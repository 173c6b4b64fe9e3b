/*
 * Leaves error information on the calling thread, either built from texts or passed on from a
 * caught _com_error, whose code then becomes the method's failing HRESULT.
 */
#include <errorslib/CQ_LxErrorsLib.h>

void CQ_LxErrorsLib::sv_SetErrorInfo(const OLECHAR* puzSource, const OLECHAR* puzDescription,
                                     REFGUID guid) {
    ICreateErrorInfo* pCreate = nullptr;
    // Without an error object the thread's slot is cleared, so the caller does not take an earlier
    // failure's text for this one.
    if (FAILED(CreateErrorInfo(&pCreate)) || !pCreate) {
        SetErrorInfo(0, nullptr);
        return;
    }
    if (puzSource) {
        pCreate->SetSource(const_cast<LPOLESTR>(puzSource));
    }
    pCreate->SetDescription(const_cast<LPOLESTR>(puzDescription ? puzDescription : u""));
    pCreate->SetGUID(guid);
    IErrorInfo* pInfo = nullptr;
    if (SUCCEEDED(pCreate->QueryInterface(lxcom::uuidof<IErrorInfo>(),
                                          reinterpret_cast<void**>(&pInfo)))) {
        SetErrorInfo(0, pInfo);
        // The thread holds its own reference after SetErrorInfo, so both local ones are given
        // back.
        pInfo->Release();
    }
    pCreate->Release();
}

HRESULT CQ_LxErrorsLib::shr_ReturnComError(const _com_error& error) {
    if (IErrorInfo* pInfo = error.ErrorInfo()) {
        SetErrorInfo(0, pInfo);
        // ErrorInfo() answers a reference that belongs to the caller.
        pInfo->Release();
    } else {
        const std::u16string description = lxcom::to_utf16(error.ErrorMessage());
        sv_SetErrorInfo(nullptr, description.c_str(), error.GUID());
    }
    return FAILED(error.Error()) ? error.Error() : E_FAIL;
}
