#pragma once
// The files that lxexport reads (the termbase, the definition), checked before use so that a
// failure says what is wrong with the file rather than what the reader made of it.

#include <string>

namespace host_files {

// Empty when `path` names a regular file that this process may read; otherwise why not:
// "no such termbase file", "a folder, not a termbase file", "cannot be read: Permission
// denied". `kind` names the file in those texts ("termbase", "definition").
std::string co_WhyNotReadable(const std::string& path, const char* kind);

}  // namespace host_files
