// Raising the DOM's failures as _com_error, with error information that describes them.
#pragma once

#include <string_view>

#include <lxcom/com.h>

namespace MSXML2::detail {

[[noreturn]] void raise(HRESULT hr, std::string_view description);

}  // namespace MSXML2::detail
