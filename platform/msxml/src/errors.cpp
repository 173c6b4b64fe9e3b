/*
 * Raises a failure by throwing a _com_error that pairs the HRESULT with an IErrorInfo holding the
 * description and a source name.
 */
#include "errors.h"

#include <string>

namespace MSXML2::detail {

void raise(HRESULT hr, std::string_view description) {
    ICreateErrorInfo* creator = nullptr;
    // Without an error object the failure is still raised, with its code alone.
    if (FAILED(CreateErrorInfo(&creator)) || !creator) {
        _com_issue_error(hr);
    }
    std::u16string text = lxcom::to_utf16(description);
    std::u16string source = u"msxml4.dll";
    creator->SetDescription(text.data());
    creator->SetSource(source.data());
    IErrorInfo* info = nullptr;
    creator->QueryInterface(lxcom::uuidof<IErrorInfo>(), reinterpret_cast<void**>(&info));
    creator->Release();
    throw _com_error(hr, info);
}

}  // namespace MSXML2::detail
