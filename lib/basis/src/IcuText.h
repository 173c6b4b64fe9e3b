#pragma once

#include <string>
#include <string_view>

// Conversions between UTF-16 and UTF-8 through ICU, shared by the string classes. Invalid
// input never fails: lone surrogates and broken byte sequences become U+FFFD.
namespace basis_detail {

std::string utf16_to_utf8(std::u16string_view text);
std::u16string utf8_to_utf16(std::string_view utf8);
bool is_valid_utf8(std::string_view bytes);
// ICU measures lengths in int32_t; longer texts cannot be converted.
int icu_length(std::size_t n);

}  // namespace basis_detail
