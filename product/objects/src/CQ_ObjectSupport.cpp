/*
 * Carries text and failures across the COM boundary for the object classes. Method bodies run
 * inside hr_CallGuarded, which maps what they throw to an HRESULT, while hr_PutText and co_Text
 * convert between BSTR and UTF-16 strings. The module's single lock count is kept here too.
 */
#include "CQ_ObjectSupport.h"

#include <lxproduct/kernel/CQ_KernelError.h>
#include <lxproduct/store/CQ_StoreError.h>
#include <lxproduct/store/CQ_TextConversion.h>

#include <new>

namespace lxproduct {

lxcom::LockCount& rco_ModuleLocks() {
    static lxcom::LockCount s_locks;
    return s_locks;
}

HRESULT hr_Fail(HRESULT hr, const std::string& message) noexcept {
    try {
        return lxcom::set_error_info(hr, co_ToUtf16(message));
    } catch (...) {
        return hr;
    }
}

HRESULT hr_CallGuarded(const char* operation, const std::function<HRESULT()>& body) noexcept {
    try {
        // A message left by an earlier call on this thread must not be read as belonging to this
        // one.
        lxcom::clear_error_info();
        return body();
    } catch (const CQ_KernelError& e) {
        HRESULT hr = E_FAIL;
        if (e.e_GetKind() == CQ_KernelError::et_Kind::ec_InvalidArgument) {
            hr = E_INVALIDARG;
        } else if (e.e_GetKind() == CQ_KernelError::et_Kind::ec_NotReady) {
            hr = E_UNEXPECTED;
        }
        return hr_Fail(hr, std::string(operation) + ": " + e.what());
    } catch (const _com_error& e) {
        return e.Error();  // error information of the failed call stays in place
    } catch (const std::bad_alloc&) {
        // bad_alloc is a std::exception as well, so this handler must come before that one.
        return E_OUTOFMEMORY;
    } catch (const std::exception& e) {  // CQ_StoreError and the file system's errors
        return hr_Fail(E_FAIL, std::string(operation) + ": " + e.what());
    } catch (...) {
        return hr_Fail(E_FAIL, std::string(operation) + " failed");
    }
}

HRESULT hr_PutText(BSTR* out, std::u16string_view text) noexcept {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    // A null result means out of memory only when there was text to copy.
    return *out != nullptr || text.empty() ? S_OK : E_OUTOFMEMORY;
}

std::u16string co_Text(BSTR text) {
    return text != nullptr ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

}  // namespace lxproduct
