#pragma once
// Pieces of the resource script's syntax that the string tables and the dialog templates share.

#include <string>
#include <string_view>

namespace lxmfc::script {

std::string_view Trim(std::string_view s);

// Decodes the quoted text at the start of `rest` ("..." with the escapes \n \r \t \" \\ and
// \uXXXX) into `text` and moves `rest` past the closing quote. False with `what` set when the
// text is malformed.
bool DecodeQuoted(std::string_view& rest, std::u16string& text, std::string& what);

}  // namespace lxmfc::script
