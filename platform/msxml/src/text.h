// Text between the DOM's UTF-16 strings and libxml2's UTF-8.
#pragma once

#include <libxml/xmlstring.h>

#include <string>
#include <string_view>

#include <lxcom/com.h>

namespace MSXML2::detail {

std::string to_utf8(const _bstr_t& text);
// A BSTR as UTF-8 (a null BSTR is empty).
std::string bstr_to_utf8(const OLECHAR* text);
// A variant's value as text (VT_EMPTY and VT_NULL give ""); raises when it has none.
std::string variant_to_utf8(const _variant_t& value);
std::u16string_view view(const _bstr_t& text) noexcept;

// A BSTR made straight from UTF-8, without an intermediate string; invalid sequences become
// U+FFFD.
_bstr_t to_bstr(std::string_view utf8);
inline _bstr_t to_bstr(const xmlChar* utf8) {
    return to_bstr(utf8 ? std::string_view(reinterpret_cast<const char*>(utf8))
                        : std::string_view());
}

inline const xmlChar* xml_chars(const std::string& text) noexcept {
    return reinterpret_cast<const xmlChar*>(text.c_str());
}
inline std::string_view chars(const xmlChar* text) noexcept {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

}  // namespace MSXML2::detail
