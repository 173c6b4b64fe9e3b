/*
 * Throws a COM error that carries a description and a source along with its code.
 */
#include <string>

#include <lxutil/CQ_Util.h>

void CQ_Util::sv_RaiseError(HRESULT hr, std::u16string_view coDescription) {
    IErrorInfo* pInfo = nullptr;
    lxcom::ComPtr<ICreateErrorInfo> xoCreate;
    if (SUCCEEDED(CreateErrorInfo(&xoCreate))) {
        // A view need not end in a zero, and SetDescription needs a terminated text.
        std::u16string coText(coDescription);
        xoCreate->SetDescription(coText.data());
        xoCreate->SetSource(const_cast<LPOLESTR>(u"LexicorLxUtil"));
        xoCreate->QueryInterface(lxcom::uuidof<IErrorInfo>(), reinterpret_cast<void**>(&pInfo));
    }
    // The exception takes over the reference in pInfo, so it is not released here; if null, the
    // error carries its code alone.
    throw _com_error(hr, pInfo);
}
