#pragma once

#include <string>
#include <string_view>

// ICU helpers shared by the string and code-page classes. Conversion between UTF-16 and UTF-8
// is the COM layer's (lxcom::to_utf8, lxcom::to_utf16).
namespace basis_detail {

bool is_valid_utf8(std::string_view bytes);
// ICU measures lengths in int32_t; longer texts cannot be converted.
int icu_length(std::size_t n);

}  // namespace basis_detail
