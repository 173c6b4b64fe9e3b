#pragma once

#include <string>

#include <basis/CQ_String.h>

// The file operations' error reports: a readable text naming the file and the system's
// reason, recorded in the thread's CQ_ErrorManager.
namespace basis_detail {

std::string system_error_text(const char* action, const CQ_String& path, int nError);
// Records the error and answers its text.
std::string record_system_error(const char* action, const CQ_String& path, int nError);
// Records that an open conflicts with the share mode of another open of the file.
std::string record_sharing_violation(const CQ_String& path);
// The path for the system (UTF-8); false for a path that has no such form: an embedded zero,
// or a lone surrogate, which would otherwise name another file.
bool system_path(const CQ_String& path, std::string& out);

}  // namespace basis_detail
