// Helpers for objects that report errors through error information.
#pragma once

#include <string_view>

#include "interfaces.h"

namespace lxcom {

// Records error information for the calling thread and answers hr, so a method can end with
// "return lxcom::set_error_info(E_FAIL, u"...")".
HRESULT set_error_info(HRESULT hr, std::u16string_view description, REFGUID guid = GUID_NULL,
                       std::u16string_view source = {}) noexcept;
void clear_error_info() noexcept;

// ISupportErrorInfo answering S_OK for the listed interfaces and S_FALSE for every other.
template <class... Interfaces>
class SupportErrorInfoImpl : public ISupportErrorInfo {
public:
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override {
        return ((iid == uuidof<Interfaces>()) || ...) ? S_OK : S_FALSE;
    }
};

}  // namespace lxcom
