#pragma once
// UTF conversion for the platform layer (ICU); invalid sequences become U+FFFD.

#include <string>
#include <string_view>

namespace lxmfc::detail {

std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

}  // namespace lxmfc::detail
