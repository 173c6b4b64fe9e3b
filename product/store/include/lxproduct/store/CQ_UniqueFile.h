#pragma once

#include <string>

namespace lxproduct {

// Creates a file that did not exist yet, as mkostemp does: the pattern's last six characters,
// "XXXXXX", are replaced by random letters and digits, and the name is taken only when no file
// has it. Unlike mkostemp the file gets the permissions of any new file (0666 less the
// process's umask, or the folder's default ACL), applied by the kernel: reading the umask
// would change it for every thread of the process. Answers the descriptor, open for reading
// and writing and closed on exec, with the name taken in the pattern; or -1 with errno set.
int n_CreateUniqueFile(std::string& pattern);

}  // namespace lxproduct
