#pragma once

#include <string>

#include <basis/CQ_String.h>

// Questions and changes of the file system. Paths are UTF-16, given to the system in UTF-8.
class CQ_FileSystem {
public:
    // True when something (a file or a folder) exists under that name.
    static bool sb_IsExistent(const CQ_String& path);
    // The name as the system takes it (UTF-8); false for a name that has no such form (an
    // embedded zero, or a lone surrogate, which would otherwise name another file).
    static bool sb_GetSystemPath(const CQ_String& path, std::string& out);
};
