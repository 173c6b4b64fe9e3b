#pragma once
// UTF-8 and UTF-16 conversion for the places where libxml2, SQLite messages or the terminal need
// UTF-8. Invalid sequences become U+FFFD.

#include <string>
#include <string_view>

namespace lxproduct {

std::u16string co_ToUtf16(std::string_view utf8);
std::string co_ToUtf8(std::u16string_view utf16);

}  // namespace lxproduct
