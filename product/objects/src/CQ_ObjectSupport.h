#pragma once
// What every COM object of the product shares: the module's lock count, and the translation of
// the product's exceptions into an HRESULT with error information for the calling thread.

#include <lxcom/com.h>
#include <lxcom/error_helpers.h>
#include <lxcom/object.h>

#include <functional>
#include <string>
#include <string_view>

namespace lxproduct {

// Live objects and server locks of libLexicorProduct, for DllCanUnloadNow.
lxcom::LockCount& rco_ModuleLocks();

// Runs body (answering an HRESULT) and turns any exception into a failure code with the
// exception's message as error information: E_INVALIDARG for the caller's input, E_FAIL else.
HRESULT hr_CallGuarded(const char* operation, const std::function<HRESULT()>& body) noexcept;

// A failure with error information, for the checks of the methods themselves.
HRESULT hr_Fail(HRESULT hr, const std::string& message) noexcept;

// A new BSTR for an out parameter.
HRESULT hr_PutText(BSTR* out, std::u16string_view text) noexcept;

std::u16string co_Text(BSTR text);

}  // namespace lxproduct
